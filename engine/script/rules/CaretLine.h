// The line that holds the caret in the rule editor's text, and whether the caret stands in a
// comment on it. Positions count from 1; the caret is the number of characters before it (the
// text box's selection start), so the character just before it is at position caret.
#pragma once

#include <QString>

namespace kova::editor {

// Bounds of the caret's line: true with line_start and line_end (1-based, inclusive) when found;
// not found for a caret below 2, an empty text, a selection start of 0, or a caret right after a
// line break.
bool get_LineText(const QString& text, int sel_start, int caret, int& line_start, int& line_end);

// 1 when the caret's line, from its start up to the caret, holds an apostrophe or the word REM
// (any letter case) standing on its own; else 0.
int is_InComment(const QString& text, int sel_start);

}  // namespace kova::editor
