// The caret's line bounds and the comment test of the rule editor.
#include "support/TestDesktop.h"

#include "shell/Reset.h"
#include "engine/script/rules/CaretLine.h"

#include <gtest/gtest.h>

using namespace kova;
using namespace kova::editor;

namespace {
class CaretLineTest : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }
};
}  // namespace

TEST_F(CaretLineTest, LineBounds)
{
    struct Case {
        QString text;
        int caret;
        bool found;
        int start;
        int end;
    } cases[] = {
        {"x = 1", 5, true, 1, 5},
        {"x = 1", 3, true, 1, 5},
        {"x = 1\r\ny = 22\r\nz", 10, true, 8, 13},  // the line ends before its CR
        {"x = 1\r\ny = 22", 13, true, 8, 13},        // the last line ends with the text
        {"x = 1\r\ny = 2", 7, false, 0, 0},          // right after a line break
        {"x = 1\ny = 2", 6, false, 0, 0},            // a line feed alone ends a line too
        {"x = 1\ry = 2", 8, true, 7, 11},            // and a carriage return alone
        {"x", 1, false, 0, 0},                       // the first character of the text
        {"", 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        const bool found = get_LineText(c.text, c.caret, c.caret, start, end);
        EXPECT_EQ(found, c.found) << c.text.toStdString() << " @" << c.caret;
        if (found && c.found) {
            EXPECT_EQ(start, c.start) << c.text.toStdString() << " @" << c.caret;
            EXPECT_EQ(end, c.end) << c.text.toStdString() << " @" << c.caret;
        }
    }
    // A selection start of 0 finds nothing, whatever the caret.
    int start = 0;
    int end = 0;
    EXPECT_FALSE(get_LineText("x = 1", 0, 4, start, end));
}

TEST_F(CaretLineTest, CommentTest)
{
    struct Case {
        QString text;
        int caret;  // -1: the end of the text
        int expected;
    } cases[] = {
        {"x = 1 ' note", -1, 1},
        {"x = 1 ' note", 5, 0},                 // before the apostrophe
        {"Rem text", -1, 1},
        {"REM text", -1, 1},
        {"rEm", -1, 1},                         // REM right before the caret
        {"premium = 2", -1, 0},
        {"x = remove(1)", -1, 0},
        {"x = REMARK", -1, 0},
        {"x = (rem)", -1, 1},
        {"MsgBox \"it's\"", -1, 1},             // an apostrophe in a literal counts too
        {"' old\r\nx = 1", -1, 0},              // earlier lines never count
        {"x = 1\r\n'", -1, 0},                  // one character of the line before the caret
        {"x = 1\r\n'a", -1, 1},
        {"'", -1, 0},                            // the first character of the text
        {"x = 1 ' a\r\n", -1, 0},               // right after the line break
    };
    for (const Case& c : cases) {
        const int caret = c.caret < 0 ? static_cast<int>(c.text.size()) : c.caret;
        EXPECT_EQ(is_InComment(c.text, caret), c.expected) << c.text.toStdString() << " @" << caret;
    }
}
