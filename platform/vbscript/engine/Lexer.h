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

struct Token {
    Tok t = Tok::End;
    uint8_t kw = KwNone;
    uint8_t op = OpNone;
    bool dotAfterSpace = false;  // for '.': preceded by blank or start (a With member, not a member access)
    bool reserved = false;       // for an identifier: a reserved word, no name (not after a '.')
    int line = 1;
    int col = 1;
    int pos = 0;  // offset in the text
    QStringView text;  // identifier as written
    QString key;       // identifier folded to lower case
    Variant value;     // literal value
};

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

}  // namespace kova::vbs::detail
