// Tokens of the script language. The whole text is cut once into a token vector; identifiers keep a
// view of the source and a folded key, literals their value.
#pragma once

#include "platform/automation/Variant.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace kova::vbs::detail {

enum class Tok : uint8_t {
    End,      // end of text
    NewLine,  // end of a line (comments are dropped)
    Colon,    // statement separator
    Ident,    // identifier or keyword (kw says which)
    Number,   // numeric literal (value)
    String,   // string literal (value)
    Date,     // #date# literal (value)
    Op,       // operator or punctuation (op says which)
};

// Keywords; contextual words (Get, Let, Property, Preserve, Explicit, Error, Resume, GoTo, Default,
// Step, Erase) stay identifiers and are recognised by the parser where they matter. The reserved
// words the language does not use (As, Integer, Variant ...) and the reserved ones among the
// contextual words (Get, Let, Preserve, Resume, GoTo) are no names either (Token::reserved).
enum Kw : uint8_t {
    KwNone = 0,
    KwAnd, KwByRef, KwByVal, KwCall, KwCase, KwClass, KwConst, KwDim, KwDo, KwEach, KwElse,
    KwElseIf, KwEmpty, KwEnd, KwEqv, KwExit, KwFalse, KwFor, KwFunction, KwIf, KwImp,
    KwIn, KwIs, KwLoop, KwMe, KwMod, KwNew, KwNext, KwNot, KwNothing, KwNull, KwOn, KwOption,
    KwOr, KwPrivate, KwPublic, KwReDim, KwSelect, KwSet, KwStop, KwSub, KwThen, KwTo, KwTrue,
    KwUntil, KwWend, KwWhile, KwWith, KwXor,
};

enum Op : uint8_t {
    OpNone = 0,
    OpPlus, OpMinus, OpMul, OpDiv, OpIntDiv, OpPow, OpConcat,
    OpEq, OpNe, OpLt, OpGt, OpLe, OpGe,
    OpLParen, OpRParen, OpComma, OpDot,
};

// 64 bytes: the lexer reserves a token for every third character, and a statement's tokens up to
// about 38 characters then take one of the allocator's small cached blocks (at 96 bytes, keys and
// flags apart, a 36-character statement's 1.5 KB went the long way in and out of the allocator).
struct Token {
    Tok t = Tok::End;
    uint8_t kw = KwNone;
    uint8_t op = OpNone;
    bool dotAfterSpace : 1 = false;  // for '.': preceded by blank or start (a With member, not a member access)
    bool reserved : 1 = false;       // for an identifier: a reserved word, no name (not after a '.')
    int line = 1;
    int col = 1;
    int pos = 0;  // offset in the text
    QStringView text;  // identifier as written (its folded key is made where a name is: keyName)
    Variant value;     // literal value
};
static_assert(sizeof(Token) <= 64);

// Compile error raised by lexer, parser and compiler.
struct CompileError {
    int number;
    int line;
    int col;
};

// Cuts text into tokens; throws CompileError on an invalid character, number or unterminated string.
std::vector<Token> tokenize(const QString& text);

// Folded key of a name (lower case), used everywhere names are compared.
QString foldName(QStringView name);
// True when `name` folds to `word` (lower-case ASCII), as foldName(name) == word without the copy.
bool foldsTo(QStringView name, QLatin1StringView word);
// The folded key of an identifier token.
inline QString keyName(const Token& tk)
{
    return foldName(tk.text);
}

}  // namespace kova::vbs::detail
