/*
 * Finds the line around the caret by searching for line breaks in both directions, then scans that
 * line up to the caret for a comment start.
 */
#include "engine/script/rules/CaretLine.h"

#include "engine/script/rules/RuleScan.h"

namespace kova::editor {

bool get_LineText(const QString& text, int sel_start, int caret, int& line_start, int& line_end)
{
    if (caret < 2 || text.isEmpty() || sel_start == 0)
        return false;
    const int n = static_cast<int>(text.size());
    // The caret may lie past the end of the text, so the backward search starts at the last
    // character at most.
    const int last = caret < n ? caret : n;
    int c = 0;
    for (int p = last; p >= 1; --p) {
        if (ruletext::is_LineBreak(text.at(p - 1))) {
            c = p;
            break;
        }
    }
    if (c == caret)
        return false;
    // In "ab", line break, "cd" with the caret at 4, the break is at 3, so the line runs from 4 to
    // 5.
    line_start = c + 1;
    line_end = n;
    for (int p = line_start; p <= n; ++p) {
        if (ruletext::is_LineBreak(text.at(p - 1))) {
            line_end = p - 1;
            break;
        }
    }
    return true;
}

int is_InComment(const QString& text, int sel_start)
{
    const int caret = sel_start;
    int line_start = 0;
    int line_end = 0;
    if (!get_LineText(text, sel_start, caret, line_start, line_end) || line_start >= caret)
        return 0;
    const int last = caret < static_cast<int>(text.size()) ? caret : static_cast<int>(text.size());
    // Words as the colouring cuts them: from a letter to the next separator.
    int ws = 0;
    auto isRem = [&](int from, int to) {  // positions, inclusive
        return to - from == 2
               && QStringView(text).mid(from - 1, 3).compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0;
    };
    for (int p = line_start; p <= last; ++p) {
        const QChar ch = text.at(p - 1);
        if (ch == QLatin1Char('\''))
            return 1;
        if (ruletext::is_Separator(ch)) {
            // A separator ends the word, so REM counts here but REMARK does not.
            if (ws && isRem(ws, p - 1))
                return 1;
            ws = 0;
        } else if (!ws && ruletext::is_AsciiLetter(ch)) {
            ws = p;
        }
    }
    // The word touching the caret has no separator after it yet, so it is tested separately.
    return ws && isRem(ws, last) ? 1 : 0;
}

}  // namespace kova::editor
