#include "platform/richtext/RichTextBox.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace kova::richtext {
namespace {

// Positions count CR LF as two characters, as the box's text shows them.
TEST(RichTextBox, PositionsCountTheCrLfText)
{
    RichTextBox box;
    box.setText(QStringLiteral("ab\ncd\r\n\r\nef"));
    EXPECT_EQ(box.text(), QStringLiteral("ab\r\ncd\r\n\r\nef"));
    EXPECT_EQ(box.length(), 12);
    struct Case {
        int start, length;
        const char* selected;
    };
    const Case cases[] = {
        {0, 2, "ab"}, {4, 2, "cd"}, {1, 4, "b\r\nc"}, {2, 2, "\r\n"}, {10, 2, "ef"}, {0, 12, "ab\r\ncd\r\n\r\nef"},
        {10, 50, "ef"}, {40, 3, ""},
    };
    for (const Case& c : cases) {
        box.select(c.start, c.length);
        EXPECT_EQ(box.selText(), QString::fromLatin1(c.selected)) << c.start << "," << c.length;
        const int start = c.start > 12 ? 12 : c.start;
        EXPECT_EQ(box.selStart(), start) << c.start;
        EXPECT_EQ(box.selLength(), int(std::strlen(c.selected))) << c.start;
    }
}

// The selected text is replaced in the format of its first character; at the caret, in the
// colour set for typing.
TEST(RichTextBox, SelectedTextTakesTheFormatWhereItGoes)
{
    RichTextBox box;
    box.setText(QStringLiteral("if x then"));
    box.select(0, 2);
    box.setSelColor(kBlue);
    EXPECT_EQ(box.colorAt(0), kBlue);
    EXPECT_EQ(box.colorAt(1), kBlue);
    EXPECT_EQ(box.colorAt(2), kBlack);
    EXPECT_EQ(box.selColor(), kBlue);

    box.select(0, 2);
    box.setSelText(QStringLiteral("elseif"));
    EXPECT_EQ(box.text(), QStringLiteral("elseif x then"));
    EXPECT_EQ(box.colorAt(5), kBlue);
    EXPECT_EQ(box.selStart(), 6);
    EXPECT_EQ(box.selLength(), 0);

    box.setSelStart(box.length());
    box.setSelColor(kGreen);
    EXPECT_EQ(box.selColor(), kGreen);
    box.setSelText(QStringLiteral(" ' a\r\nb"));
    EXPECT_EQ(box.text(), QStringLiteral("elseif x then ' a\r\nb"));
    EXPECT_EQ(box.colorAt(13), kGreen);
    EXPECT_EQ(box.colorAt(19), kGreen);
    EXPECT_EQ(box.selStart(), 20);
}

// The box's copy reads back into another box with the same text and colours; a copy it cannot
// read leaves the box as it was.
TEST(RichTextBox, CopiesRoundTripThroughTheBox)
{
    RichTextBox box;
    box.document().setDefaultFont(QFont(QStringLiteral("宋体"), 9));
    box.setText(QStringLiteral("if x then\r\n' 注释\r\n"));
    box.select(0, 2);
    box.setSelColor(kBlue);
    box.select(11, 6);
    box.setSelColor(kGreen);
    box.select(13, 2);
    box.setSelFont(QStringLiteral("微软雅黑"), 12, true, false);

    RichTextBox other;
    ASSERT_TRUE(other.setTextRTF(box.textRTF()));
    EXPECT_EQ(other.text(), box.text());
    for (int p = 0; p < box.length(); ++p) {
        EXPECT_EQ(other.colorAt(p), box.colorAt(p)) << p;
        EXPECT_EQ(other.formatAt(p).bold, box.formatAt(p).bold) << p;
    }
    EXPECT_EQ(other.formatAt(13).font, QStringLiteral("微软雅黑"));
    EXPECT_EQ(other.formatAt(13).size, 12);
    EXPECT_EQ(other.formatAt(11).font, QStringLiteral("宋体"));

    EXPECT_FALSE(other.setTextRTF(QStringLiteral("x = 1")));
    EXPECT_EQ(other.text(), box.text());
}

}  // namespace
}  // namespace kova::richtext
