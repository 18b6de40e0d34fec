// The character classes and word cuts that the rule text engine shares.
#include "support/TestDesktop.h"

#include "shell/Reset.h"
#include "engine/script/rules/RuleScan.h"

#include <gtest/gtest.h>

using namespace kova::ruletext;

namespace {
class RuleScanTest : public ::testing::Test {
protected:
    void SetUp() override { kova::reset_All(); }
};

// One letter per character: c code, s string, r comment.
QString classes(const QString& text)
{
    QString out;
    for (CharClass k : classify(text))
        out += k == CharClass::Code ? QLatin1Char('c') : k == CharClass::String ? QLatin1Char('s') : QLatin1Char('r');
    return out;
}

QStringList words(const QString& text)
{
    QStringList out;
    Word w;
    int pos = 0;
    while (next_Word(text, pos, w)) {
        out << text.mid(w.start, w.length);
        pos = w.end();
    }
    return out;
}
}  // namespace

TEST_F(RuleScanTest, CodeStringsAndComments)
{
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {R"(a "b" c)", "ccssscc"},
        {R"(x "it's" ' n)", "ccsssssscrrr"},
        {R"("a""b")", "ssssss"},                    // a doubled quote stays inside the literal
        {"x ' a\r\ny", "ccrrr\r\nc"},
        {"REM a\r\nrem", "rrrrr\r\nrrr"},
        {"a:Rem b", "ccrrrrr"},                     // REM after the statement separator
        {"premium rem", "ccccccccrrr"},
        {"x \"a\r\ny", "ccss\r\nc"},                // a line break ends a literal
        {"remove(1)", "ccccccccc"},
    };
    for (Case& c : cases) {
        c.expected.replace(QLatin1Char('\r'), QLatin1Char('c')).replace(QLatin1Char('\n'), QLatin1Char('c'));
        EXPECT_EQ(classes(c.text), c.expected) << c.text.toStdString();
    }
}

TEST_F(RuleScanTest, WordsOfTheTranslation)
{
    EXPECT_EQ(words("push_to = array(1)"), QStringList({"push_to", "array"}));
    EXPECT_EQ(words("_abc 1x a:b c'd"), QStringList({"abc", "x", "a:b", "c'd"}));
    EXPECT_EQ(words(QStringLiteral("x=机器1+y_")), QStringList({"x", QStringLiteral("机器1")}));  // y_ ends the text
    EXPECT_EQ(words("a\tb"), QStringList({"a\tb"}));  // the tab is no separator
    EXPECT_EQ(words("x9"), QStringList({"x9"}));
}

TEST_F(RuleScanTest, DoubleByteCharacters)
{
    EXPECT_TRUE(is_DoubleByte(QChar(0x673A)));   // 机
    EXPECT_TRUE(is_DoubleByte(QChar(0xFF1A)));   // full-width colon
    EXPECT_FALSE(is_DoubleByte(QLatin1Char('a')));
    EXPECT_FALSE(is_DoubleByte(QChar(0xD800)));  // a lone surrogate
}

TEST_F(RuleScanTest, WholeWords)
{
    const QString t = "MM_a + MM_ab + xMM_a + _MM_a + MM_a'c + MM_a";
    struct Case {
        int at;
        int length;
        bool expected;
    } cases[] = {
        {0, 4, true},     // MM_a
        {7, 4, false},    // MM_a inside MM_ab
        {16, 4, false},   // the tail of xMM_a
        {24, 4, true},    // _MM_a: the underscore starts no word
        {31, 4, true},    // an apostrophe ends a word
        {40, 4, true},    // at the end of the text
    };
    for (const Case& c : cases) {
        ASSERT_EQ(t.mid(c.at, c.length), "MM_a") << c.at;
        EXPECT_EQ(is_WholeWordAt(t, c.at, c.length), c.expected) << c.at;
    }
}
