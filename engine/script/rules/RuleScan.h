// Character classes and scans shared by the rule text engine: the separators that end a word,
// the double-byte characters of the Chinese code page, and the split of a rule text into code,
// string literals and comments as the script language sees them.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kova::ruletext {

// Blank . = CR LF " ( , ) / + - * ;  (the tab, the underscore and the apostrophe are not).
bool is_Separator(QChar c);
bool is_AsciiLetter(QChar c);
bool is_AsciiDigit(QChar c);
// A character that code page 936 writes in two bytes (the Chinese characters of names).
bool is_DoubleByte(QChar c);
bool is_LineBreak(QChar c);

enum class CharClass : uint8_t { Code, String, Comment };

// The class of every character of a rule text. A double quote opens or closes a string literal
// (a doubled quote inside one closes and reopens it, which keeps the classes right); outside a
// string an apostrophe, or the word REM in any letter case (at a statement's start, after a
// separator or a colon), makes the rest of the line a comment.
// A line break ends strings and comments.
std::vector<CharClass> classify(const QString& text);

// The words of a rule text as rule translation and name expansion cut them: a word starts at an
// ASCII letter or a double-byte character and ends before the next separator. A word still open
// at the last character ends there when that character is a letter, a digit or a double-byte
// character, and is dropped otherwise.
struct Word {
    int start = 0;   // index of the first character
    int length = 0;
    int end() const { return start + length; }  // index of the separator that ended it
};
// The word that begins at or after index from; false when there is none.
bool next_Word(const QString& text, int from, Word& out);

// True when the text from index at holds a word of its own as the colouring cuts words: no letter
// stands between it and the previous separator, apostrophe or line start, and a separator, an
// apostrophe or the end of the text follows it.
bool is_WholeWordAt(const QString& text, int at, int length);

}  // namespace kova::ruletext
