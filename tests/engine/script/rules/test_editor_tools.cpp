// What the rule editor's keys, edit menu and find row do to its text: indenting, comments, find
// and replace, the clipboard, the picker and the typing colours.
#include "fixture.h"

#include "engine/script/rules/EditorText.h"
#include "platform/richtext/RichTextBox.h"
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"

namespace kova::test {
namespace {

using editor::EditorText;
using richtext::kBlack;
using richtext::kBlue;
using richtext::kGreen;

class EditorToolsTest : public RuleTextTest {
protected:
    richtext::RichTextBox box;
    EditorText text{box};

    void put(const char* t, int start = 0, int length = 0)
    {
        box.setText(QString::fromUtf8(t));
        box.select(start, length);
    }
    QString all() const { return box.text(); }
};

// Tab indents the selected lines by the indent unit and keeps them selected; Shift+Tab takes
// one unit off every line or, when a line has less, changes nothing.
TEST_F(EditorToolsTest, IndentAndUnindent)
{
    struct Case {
        const char* text;
        int start, length;
        int shift;
        const char* result;  // nullptr: unchanged
    };
    const Case cases[] = {
        {"ab", 1, 0, 0, "a      b"},
        {"ab", 1, 0, 1, nullptr},
        {"a\r\nb\r\n", 0, 6, 0, "      a\r\n      b\r\n"},
        {"ab\r\ncd", 0, 5, 0, "      ab\r\n      c\r\nd"},
        {"a\r\n\r\nb", 0, 6, 0, "      a\r\n      \r\n      b\r\n"},
        {"      a\r\n      \r\n       b", 0, 25, 1, "a\r\n\r\n b\r\n"},
        {"a\r\n\r\nb", 0, 6, 1, nullptr},
        {"      a\r\n     b", 0, 15, 1, nullptr},
    };
    for (const Case& c : cases) {
        put(c.text, c.start, c.length);
        const EditorText::KeyOutcome out = text.Text1_KeyDown(9, c.shift);
        EXPECT_TRUE(out.taken) << c.text;
        const QString want = QString::fromUtf8(c.result ? c.result : c.text);
        EXPECT_EQ(all(), want) << c.text;
        if (c.result && c.length > 0) {
            EXPECT_EQ(box.selStart(), c.start) << c.text;
            EXPECT_EQ(box.selText(), want.mid(c.start, box.selLength())) << c.text;
            EXPECT_TRUE(box.selText().endsWith(QLatin1String("\r\n"))) << c.text;
        }
    }
    // "Tab 12": twelve blanks in, twelve out.
    text.m_tab12_Click();
    put("x", 0, 1);
    text.tab_Word();
    EXPECT_EQ(all(), QString(12, QLatin1Char(' ')) + QStringLiteral("x\r\n"));
    box.select(0, box.length());
    text.backSpace_Word();
    EXPECT_EQ(all(), QStringLiteral("x\r\n"));
}

// Comment marks whole lines, each once at its start, in green; line breaks stay as they were.
TEST_F(EditorToolsTest, CommentWholeLines)
{
    struct Case {
        const char* text;
        int start, length;
        const char* result;
    };
    const Case cases[] = {
        {"abcdef", 3, 0, "REM abcdef"},
        {"a\r\n\r\nb", 0, 6, "REM a\r\nREM \r\nREM b"},
        {"x = 1\r\ny = 2\r\nz", 2, 6, "REM x = 1\r\nREM y = 2\r\nz"},
        {"a\r\nb\r\n", 0, 3, "REM a\r\nb\r\n"},
        {"ab\r\nc", 0, 5, "REM ab\r\nREM c"},
        {"", 0, 0, "REM "},
    };
    for (const Case& c : cases) {
        put(c.text, c.start, c.length);
        text.m_note_Click();
        EXPECT_EQ(all(), QString::fromUtf8(c.result)) << c.text;
    }
    put("x\r\ny", 0, 1);
    text.m_note_Click();
    EXPECT_EQ(box.colorAt(0), kGreen);
    EXPECT_EQ(box.colorAt(4), kGreen);
    EXPECT_EQ(box.colorAt(7), kBlack);
    EXPECT_EQ(box.selColor(), kBlack);
}

// Uncomment takes one mark off the start of each line (after its indent); marks inside the
// line, in strings or after code stay.
TEST_F(EditorToolsTest, UncommentLeadingMarks)
{
    struct Case {
        const char* text;
        int start, length;
        const char* result;
    };
    const Case cases[] = {
        {"REM x = 'y'", 5, 0, "x = 'y'"},
        {"  ' note\r\nREM a\r\nrem b\r\nREM\r\nc", 0, 30, "   note\r\na\r\nb\r\n\r\nc"},
        {"REMARK x", 0, 8, "REMARK x"},
        {"'' twice", 0, 0, "' twice"},
        {"a = 1 ' note", 0, 12, "a = 1 ' note"},
        {"s = \"it's\"", 0, 10, "s = \"it's\""},
    };
    for (const Case& c : cases) {
        put(c.text, c.start, c.length);
        text.m_delNote_Click();
        EXPECT_EQ(all(), QString::fromUtf8(c.result)) << c.text;
    }
    // The lines are coloured anew: a keyword that came out of a comment is blue.
    put("REM then x", 0, 10);
    text.m_delNote_Click();
    EXPECT_EQ(box.colorAt(0), kBlue);
    EXPECT_EQ(box.colorAt(5), kBlack);
}

// Find and find next ignore letter case; find next goes on right after the match, so an
// adjacent one is found; replace and replace all act only after a successful find.
TEST_F(EditorToolsTest, FindAndReplace)
{
    put("abab");
    EXPECT_TRUE(text.Com4_Click(QStringLiteral("AB")));
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(editor::find_ID, 1);
    EXPECT_TRUE(text.Com5_Click(QStringLiteral("ab")));
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_EQ(box.selLength(), 2);
    desktop().expectMsgBox(vbOK, QStringLiteral("已完成查找！"));
    EXPECT_FALSE(text.Com5_Click(QStringLiteral("ab")));
    EXPECT_EQ(editor::find_ID, 0);
    text.Com6_Click(QStringLiteral("x"));
    text.Com7_Click(QStringLiteral("ab"), QStringLiteral("x"));
    EXPECT_EQ(all(), QStringLiteral("abab"));

    // Within a selection: the same match again and again.
    put("abab", 1, 3);
    EXPECT_TRUE(text.Com4_Click(QStringLiteral("ab")));
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_TRUE(text.Com4_Click(QStringLiteral("ab")));
    EXPECT_EQ(box.selStart(), 2);

    // Replace: the selection, then whatever is selected (here nothing: at the caret).
    text.Com6_Click(QStringLiteral("XY"));
    EXPECT_EQ(all(), QStringLiteral("abXY"));
    text.Com6_Click(QStringLiteral("!"));
    EXPECT_EQ(all(), QStringLiteral("abXY!"));

    // Replace all is case-sensitive and leaves the text uncoloured.
    put("REM a rem b");
    box.select(6, 3);
    box.setSelColor(kBlue);
    box.setSelStart(0);
    EXPECT_TRUE(text.Com4_Click(QStringLiteral("rem")));
    EXPECT_EQ(box.selStart(), 0);
    text.Com7_Click(QStringLiteral("rem"), QStringLiteral("x"));
    EXPECT_EQ(all(), QStringLiteral("REM a x b"));
    EXPECT_EQ(box.colorAt(6), kBlack);

    // Nothing to find: nothing happens (find next still moves the caret past the selection).
    put("abc", 0, 2);
    EXPECT_FALSE(text.Com4_Click(QString()));
    EXPECT_FALSE(text.Com5_Click(QString()));
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_EQ(box.selLength(), 0);
}

// The edit menu's find asks for a word and marks it blue; cancelled or absent, nothing happens.
TEST_F(EditorToolsTest, FindWord)
{
    put("if x then x");
    desktop().expectInputBox(QStringLiteral("THEN"));
    EXPECT_TRUE(text.m_find_Click());
    EXPECT_EQ(box.selStart(), 5);
    EXPECT_EQ(box.colorAt(5), kBlue);
    EXPECT_EQ(box.colorAt(8), kBlue);
    EXPECT_EQ(box.colorAt(10), kBlack);
    desktop().expectInputBox(std::nullopt);
    EXPECT_FALSE(text.m_find_Click());
    desktop().expectInputBox(QStringLiteral("else"));
    EXPECT_FALSE(text.m_find_Click());
    EXPECT_TRUE(desktop().messages().isEmpty());
}

// Templates go in at the caret (or over the selection) as they are.
TEST_F(EditorToolsTest, Templates)
{
    put("ab", 1, 1);
    text.insert_Template(editor::RuleTemplate::PushShip);
    EXPECT_EQ(all(), QStringLiteral("a  push_to = array(\"ship\")"));
    put("");
    text.insert_Template(editor::RuleTemplate::Attribute);
    EXPECT_EQ(all(), QStringLiteral("  match_attribute = array(Condi, Condi_Value, AttrName, Dest1, Qty1, Dest2, Qty2, ... )"));
    text.m_selectALL_Click();
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selLength(), box.length());
}

// Copy and cut put the selection on the clipboard as plain text; paste puts it in with CR LF
// line breaks, colours it by itself and leaves the caret at its start.
TEST_F(EditorToolsTest, Clipboard)
{
    put("if then", 3, 4);
    text.m_copy_Click();
    EXPECT_EQ(desktop().clipboardText(), QStringLiteral("then"));
    text.m_cut_Click();
    EXPECT_EQ(all(), QStringLiteral("if "));
    desktop().setClipboardText(QStringLiteral("then x\nif"));
    box.setSelStart(3);
    text.m_paste_Click();
    EXPECT_EQ(all(), QStringLiteral("if then x\r\nif"));
    EXPECT_EQ(box.selStart(), 3);
    EXPECT_EQ(text.sel_S, 3);
    EXPECT_EQ(text.sel_Length, 10);
    EXPECT_EQ(box.colorAt(0), kBlack);  // outside the span
    EXPECT_EQ(box.colorAt(3), kBlue);
    EXPECT_EQ(box.colorAt(8), kBlack);
    EXPECT_EQ(box.colorAt(11), kBlue);
}

// A picked entry goes in quoted, over the selection; the name blue, the quotes as the caret's
// colour, typing black after it; the picker disarms.
TEST_F(EditorToolsTest, PickerEntry)
{
    put("x = abc", 4, 3);
    text.Text1_DblClick();
    EXPECT_EQ(text.pick_ID, 1);
    text.pick(QStringLiteral("Length"));
    EXPECT_EQ(all(), QStringLiteral("x = \"Length\""));
    EXPECT_EQ(box.colorAt(4), kBlack);
    EXPECT_EQ(box.colorAt(5), kBlue);
    EXPECT_EQ(box.colorAt(10), kBlue);
    EXPECT_EQ(box.colorAt(11), kBlack);
    EXPECT_EQ(box.selStart(), 12);
    EXPECT_EQ(box.selColor(), kBlack);
    EXPECT_EQ(text.pick_ID, 0);
    EXPECT_TRUE(text.Text1_KeyDown(27, 0).hidePicker);
}

// Typing colours: an apostrophe greens the rest of its line at once, Enter returns to black, a
// blank types on in the colour in force; with the input method on nothing is handled.
TEST_F(EditorToolsTest, TypingColours)
{
    put("ab cd\r\nef", 2);
    text.Text1_KeyPress(QLatin1Char('\''));
    EXPECT_EQ(box.colorAt(1), kBlack);
    EXPECT_EQ(box.colorAt(2), kGreen);
    EXPECT_EQ(box.colorAt(4), kGreen);
    EXPECT_EQ(box.colorAt(7), kBlack);
    EXPECT_EQ(text.cur_Color, kGreen);
    EXPECT_EQ(box.selColor(), kGreen);
    text.Text1_KeyPress(QLatin1Char('\r'));
    EXPECT_EQ(text.cur_Color, kBlack);
    EXPECT_EQ(box.selColor(), kBlack);

    put("ab", 2);
    EXPECT_FALSE(text.Text1_KeyDown(9, 0, editor::InputMethod::On).taken);
    EXPECT_EQ(text.ime_ID, -1);
    text.Text1_KeyPress(QLatin1Char('\''));
    EXPECT_EQ(box.selColor(), kBlack);
    EXPECT_EQ(all(), QStringLiteral("ab"));
    EXPECT_TRUE(text.Text1_KeyDown(9, 0, editor::InputMethod::Off).taken);
    EXPECT_EQ(text.ime_ID, 0);
    EXPECT_EQ(all(), QStringLiteral("ab      "));
}

}  // namespace
}  // namespace kova::test
