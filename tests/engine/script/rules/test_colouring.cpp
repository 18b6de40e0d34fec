// The colours of rule texts in the editor's box: the forward scan over a whole text or a pasted
// span, the backward scan of the word just typed, and the full names recorded on the way.
#include "fixture.h"

#include "engine/model/ModelTree.h"
#include "engine/script/rules/RuleColouring.h"
#include "platform/richtext/RichTextBox.h"
#include "support/QtPrinters.h"

namespace kova::test {
namespace {

using richtext::kBlack;
using richtext::kBlue;
using richtext::kGreen;

// The colour of every character: b blue, g green, . black, ? anything else.
QString colours(const richtext::RichTextBox& box)
{
    QString out;
    for (int p = 0; p < box.length(); ++p) {
        const int32_t c = box.colorAt(p);
        out += c == kBlue ? QLatin1Char('b') : c == kGreen ? QLatin1Char('g') : c == kBlack ? QLatin1Char('.') : QLatin1Char('?');
    }
    return out;
}

class ColouringTest : public RuleTextTest {
protected:
    void SetUp() override
    {
        RuleTextTest::SetUp();
        m1 = machineNode(main(), "M1");
        m2 = machineNode(main(), "M2");
        Model_base::rebuild_NodeList();
    }
    ModelPtr m1, m2;
    richtext::RichTextBox box;
};

// Whole texts as the editor's load colours them (the initialize action: names relative to the
// root). Patterns worked out from the scan's rules, one character each.
TEST_F(ColouringTest, WholeTextScan)
{
    editor::use_typeID = editor::Owner::InitAction;
    struct Case {
        const char* text;
        const char* pattern;
    };
    const Case cases[] = {
        // keywords blue, other words black, separators untouched
        {"if x then\r\n", "bb...bbbb.."},
        // an apostrophe comment: the mark and the rest of its line (the line break keeps its
        // colour); the next line as usual
        {"x = 1 ' note\r\nif y", "......gggggg..bb.."},
        // REM starts a comment in any letter case; an apostrophe after it changes nothing
        {"REM it's done\r\nif a then", "ggggggggggggg..bb...bbbb"},
        {"Rem x\r\nrEM y\r\nREMARK then", "ggggg..ggggg.........bbbb"},
        // an apostrophe inside a string still starts a comment
        {"s = \"it's\" + then\r\ny", ".......gggggggggg..."},
        // a last mark with no line break after it stays black
        {"x = 1 '", "......."},
        {"x = 1 REM", "........."},
        // a tab runs one word into the next
        {"if\tthen x", "........."},
        // digits and underscores before a letter start no word
        {"_then 1then x1 then_x", ".bbbb..bbbb.........."},
        // full names: blue when in the word list, black otherwise; the small-letter form and a
        // display name by the keep-word and relative-name tests; attribute words blue
        {"MM_Model_M1.capacity = mm_model_m1 + MM_Model_Ghost + Model_M2",
         "bbbbbbbbbbb.bbbbbbbb...bbbbbbbbbbb....................bbbbbbbb"},
    };
    for (const Case& c : cases) {
        box.setText(QString::fromUtf8(c.text));
        editor::check_Word(box);
        EXPECT_EQ(colours(box), QLatin1String(c.pattern)) << c.text;
        EXPECT_EQ(box.selStart(), 0) << c.text;
        EXPECT_EQ(box.selLength(), 0) << c.text;
    }
}

// The full names met outside REM comments, in text order with repeats; words after an
// apostrophe count, the small-letter form does not.
TEST_F(ColouringTest, WholeTextScanRecordsFullNames)
{
    // (the word right before a comment's line break closes with the comment and is not judged)
    box.setText(QStringLiteral("MM_Model_M1 = MM_Ghost ' MM_Model_M2 \r\nREM MM_Model_M2\r\nmm_model_m1 MM_Model_M1"));
    editor::check_Word(box);
    QStringList names;
    for (int i = 1; i <= Module1::n_mmWord; ++i)
        names << Module1::mm_Word(i);
    EXPECT_EQ(names, QStringList({"MM_Model_M1", "MM_Ghost", "MM_Model_M2", "MM_Model_M1"}));

    // The collecting scan records the same and colours only the comments.
    box.setText(box.text());
    box.setSelStart(5);
    editor::collect_editWord(box);
    EXPECT_EQ(Module1::n_mmWord, 4);
    EXPECT_EQ(colours(box), QString(23, QLatin1Char('.')) + QString(14, QLatin1Char('g')) + QStringLiteral("..")
                                + QString(15, QLatin1Char('g')) + QStringLiteral("..") + QString(23, QLatin1Char('.')));
    EXPECT_EQ(box.selStart(), 5);
}

// Display names are judged relative to the node whose rule is edited: a sibling by its own name.
TEST_F(ColouringTest, DisplayNamesRelativeToTheEditedNode)
{
    editor::use_typeID = editor::Owner::Machine;
    editor::cur_editNode = m1;
    box.setText(QStringLiteral("M2 Model_M2 M3"));
    editor::check_Word(box);
    EXPECT_EQ(colours(box), QStringLiteral("bb............"));
}

// A pasted span is coloured by itself; the caret goes to its start.
TEST_F(ColouringTest, PastedSpan)
{
    box.setText(QStringLiteral("xthen then ' a\r\nif"));
    editor::color_pasteWord(box, 1, 9);  // "then then "
    EXPECT_EQ(colours(box), QStringLiteral(".bbbb.bbbb........"));
    EXPECT_EQ(box.selStart(), 1);

    // A comment in the span ends at the span's end at the latest.
    box.setText(QStringLiteral("a ' b c\r\nthen"));
    editor::color_pasteWord(box, 0, 5);
    EXPECT_EQ(colours(box), QStringLiteral("..ggg........"));
    editor::color_pasteWord(box, 0, 0);
}

// The word before the caret, as typing a word-ending key colours it.
TEST_F(ColouringTest, WordJustTyped)
{
    struct Case {
        const char* text;
        int caret;
        const char* pattern;
        int flag;         // -1: left as it was
        int32_t typing;   // cur_Color afterwards
    };
    const Case cases[] = {
        {"if x then", 9, ".....bbbb", 0, kBlack},
        {"x ' then", 8, "....gggg", 0, kGreen},
        {"then)", 5, "bbbb.", 0, kBlack},
        {"then))", 6, "......", 0, kBlack},
        // back to the previous separator: the underscore belongs to the word
        {"_then", 5, ".....", 0, kBlack},
        {"a _then", 7, ".......", 0, kBlack},
        // REM: the word and the rest of its line green, typing green
        {"rem more\r\nx", 3, "gggggggg...", 1, kGreen},
        {"", 0, "", -1, kBlack},
    };
    for (const Case& c : cases) {
        box.setText(QString::fromUtf8(c.text));
        box.setSelStart(c.caret);
        int flag = -1;
        int32_t typing = kBlack;
        editor::sort_Word(box, flag, typing);
        EXPECT_EQ(colours(box), QLatin1String(c.pattern)) << c.text;
        EXPECT_EQ(flag, c.flag) << c.text;
        EXPECT_EQ(typing, c.typing) << c.text;
        EXPECT_EQ(box.selStart(), c.caret) << c.text;
        EXPECT_EQ(box.selLength(), 0) << c.text;
    }
}

}  // namespace
}  // namespace kova::test
