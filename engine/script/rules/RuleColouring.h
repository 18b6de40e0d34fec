// The colours of a rule text in the editor's box: words the system knows blue, comments green,
// the rest black. One forward scan colours a whole text or a span and records the full names it
// meets (Module1::mm_Word); one backward scan colours the word just typed. Only formatting
// changes: the characters of the text stay as they are, and the caret ends where each operation
// says with nothing selected.
#pragma once

#include <cstdint>

namespace kova::richtext {
class RichTextBox;
}

namespace kova::editor {

// Colours the whole text and refills the full-name list; the caret stays, typing black.
void check_Word(richtext::RichTextBox& box);
// Colours the span of paste_Length characters after the first paste_S; the caret goes to paste_S.
void color_pasteWord(richtext::RichTextBox& box, int paste_S, int paste_Length);
// Refills the full-name list from the whole text and colours its comments only.
void collect_editWord(richtext::RichTextBox& box);
// Colours the word that ends just before the caret. flag becomes 1 when it is REM, else 0 (left
// as it was when there is no word to judge); cur_Color becomes the colour typing goes on in.
void sort_Word(richtext::RichTextBox& box, int& flag, int32_t& cur_Color);
// The word_Len characters after the first s blue (lightup) or black (lightdown); the caret stays.
void lightup_Word(richtext::RichTextBox& box, int s, int word_Len);
void lightdown_Word(richtext::RichTextBox& box, int s, int word_Len);
// Any colour on a span, the caret put back.
void color_Span(richtext::RichTextBox& box, int s, int length, int32_t color);

}  // namespace kova::editor
