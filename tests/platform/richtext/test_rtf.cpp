#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/Rtf.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>

namespace kova::richtext {
namespace {

const QString kSong = QStringLiteral("宋体");

}  // namespace

void PrintTo(const CharFormat& f, std::ostream* os)
{
    *os << "{color " << f.color << ", " << f.font.toStdString() << " " << f.size << (f.bold ? " bold" : "")
        << (f.italic ? " italic" : "") << "}";
}

namespace {

Run run(const QString& text, int32_t color, const QString& font = {}, double size = 0)
{
    Run r;
    r.text = text;
    r.format.color = color;
    r.format.font = font;
    r.format.size = size;
    return r;
}

QString fixture(const char* name)
{
    QFile f(kova::test::dataPath("/richtext/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(f.readAll());
}

// A copy as the original's rich text box wrote it: code page 936 font names and text, a colour
// table, colours switched by \cf, a \u character with its stand-in, a Western font whose bytes
// are code page 1252, and the closing paragraph mark.
TEST(Rtf, ReadsACopyInTheOriginalsForm)
{
    const std::optional<RunList> runs = read_Rtf(fixture("original_rule.rtf"));
    ASSERT_TRUE(runs);
    EXPECT_EQ(plain_Text(*runs), QStringLiteral("if MM_Model_M1.capacity > 0 then\r\n"
                                                "      push_to = array(\"零件\")\r\n"
                                                "' 注释 ก café\r\n"
                                                "end if"));
    const RunList expected = {
        run(QStringLiteral("if"), kBlue, kSong, 9),
        run(QStringLiteral(" MM_Model_M1.capacity > 0 "), kBlack, kSong, 9),
        run(QStringLiteral("then"), kBlue, kSong, 9),
        run(QStringLiteral("\r\n      push_to = array(\"零件\")\r\n"), kBlack, kSong, 9),
        run(QStringLiteral("' 注释 ก"), kGreen, kSong, 9),
        run(QStringLiteral(" café"), kGreen, QStringLiteral("Arial"), 9),
        run(QStringLiteral("\r\n"), kBlack, kSong, 9),
        run(QStringLiteral("end"), kBlue, kSong, 9),
        run(QStringLiteral(" "), kBlack, kSong, 9),
        run(QStringLiteral("if"), kBlue, kSong, 9),
    };
    ASSERT_EQ(runs->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*runs)[i].text, expected[i].text) << i;
        EXPECT_EQ((*runs)[i].format, expected[i].format) << i;
    }
}

// What our writer makes is read back as it was: colours, fonts, sizes, bold and italic, line
// breaks (also a last one and empty lines), characters of the code page and outside it, and the
// characters RTF escapes.
TEST(Rtf, OurCopiesRoundTrip)
{
    kova::richtext::Run bold = run(QStringLiteral("粗体 {x} \\ y"), 0x123456, QStringLiteral("微软雅黑"), 12);
    bold.format.bold = true;
    kova::richtext::Run italic = run(QStringLiteral("\tก😀\r\n"), kBlack);
    italic.format.italic = true;
    const std::vector<RunList> cases = {
        {},
        {run(QStringLiteral("x = 1"), kBlack)},
        {run(QStringLiteral("if"), kBlue), run(QStringLiteral(" x "), kBlack), run(QStringLiteral("then\r\n"), kBlue),
         run(QStringLiteral("' 注释\r\n\r\n"), kGreen)},
        {bold, italic, run(QStringLiteral("end"), kBlack)},
        {run(QStringLiteral("\r\n"), kBlack)},
    };
    for (const RunList& runs : cases) {
        const QString rtf = write_Rtf(runs, kSong, 9);
        const std::optional<RunList> back = read_Rtf(rtf);
        ASSERT_TRUE(back) << rtf.toStdString();
        ASSERT_EQ(back->size(), runs.size()) << rtf.toStdString();
        for (size_t i = 0; i < runs.size(); ++i) {
            CharFormat want = runs[i].format;
            if (want.font.isEmpty())
                want.font = kSong;
            if (want.size == 0)
                want.size = 9;
            EXPECT_EQ((*back)[i].text, runs[i].text) << rtf.toStdString();
            EXPECT_EQ((*back)[i].format, want) << rtf.toStdString();
        }
    }
}

// Our copies are what a Windows box reads: plain 7-bit text, Chinese as code page 936 bytes,
// other characters as \u with a stand-in, black as the automatic colour.
TEST(Rtf, OurCopiesAreInTheBoxesOwnForm)
{
    const QString rtf = write_Rtf({run(QStringLiteral("注"), kBlack), run(QStringLiteral("ก"), kGreen)}, kSong, 9);
    for (QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << rtf.toStdString();
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                                              "\\'cb\\'ce\\'cc\\'e5;}}")))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\colortbl ;\\red0\\green128\\blue0;}"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'d7\\'a2\\cf1 \\u3585?"))) << rtf.toStdString();
}

// What a rich text box may write besides text is passed over; what cannot be a whole document is
// refused.
TEST(Rtf, ReadsWhatABoxMayWriteAndRefusesTheRest)
{
    struct Case {
        const char* rtf;
        const char* text;  // nullptr: refused
    };
    const Case cases[] = {
        {"{\\rtf1}", ""},
        {"{\\rtf1 a\\par}", "a"},
        {"{\\rtf1 a\\par\\par}", "a\r\n"},
        {"{\\rtf1 a\\line b}", "a\r\nb"},
        {"{\\rtf1 {\\*\\unknown skipped}{\\pict 0123}{\\stylesheet{\\s0 Normal;}}ok}", "ok"},
        {"{\\rtf1\\uc0 \\u-3951\\u8364 x}", "\xef\x82\x91\xe2\x82\xacx"},
        {"{\\rtf1 \\u20320?!}", "你!"},
        {"{\\rtf1\\uc2 \\u20320\\'c4\\'e3!}", "你!"},
        {"{\\rtf1 a\\~b\\tab c\\{\\}\\\\}", "a\xc2\xa0" "b\tc{}\\"},
        {"{\\rtf1 \\'c4\\'e3\\'ba}", "你"},
        {"{\\rtf1 x\\bin3 {{{y}", "xy"},
        {"  {\\rtf1 lead}\r\n\0", "lead"},
        {"", nullptr},
        {"x = 1", nullptr},
        {"{\\rtf1 open", nullptr},
        {"{\\rtf1 {a}", nullptr},
        {"{\\rtf1 x\\bin99 }", nullptr},
        {"{\\rtf1 trailing\\", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<RunList> runs = read_Rtf(QString::fromUtf8(c.rtf));
        if (!c.text) {
            EXPECT_FALSE(runs) << c.rtf;
            continue;
        }
        ASSERT_TRUE(runs) << c.rtf;
        EXPECT_EQ(plain_Text(*runs), QString::fromUtf8(c.text)) << c.rtf;
    }
    // Nesting deeper than any box writes is refused, not followed.
    EXPECT_FALSE(read_Rtf(QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{'))));
}

// Copies come from model files: damaged ones are read or refused, never followed into a crash,
// and whatever is read is written and read back as the same text.
TEST(Rtf, DamagedCopiesAreReadOrRefused)
{
    const QString original = fixture("original_rule.rtf");
    const QString pieces = QStringLiteral("{}\\'*0123456789abcdefuparcfbin ;\r\n注");
    std::mt19937 rng(29);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QString damaged = original;
        const int edits = 1 + int(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            const int at = int(rng() % uint32_t(damaged.size()));
            switch (rng() % 3) {
            case 0: damaged.remove(at, 1 + int(rng() % 6)); break;
            case 1: damaged.insert(at, pieces.at(int(rng() % uint32_t(pieces.size())))); break;
            default: damaged[at] = pieces.at(int(rng() % uint32_t(pieces.size()))); break;
            }
        }
        const std::optional<RunList> runs = read_Rtf(damaged);
        if (!runs)
            continue;
        ++read;
        const std::optional<RunList> back = read_Rtf(write_Rtf(*runs, kSong, 9));
        ASSERT_TRUE(back) << damaged.toStdString();
        EXPECT_EQ(plain_Text(*back), plain_Text(*runs)) << damaged.toStdString();
    }
    EXPECT_GT(read, 100);
}

// Colour indices outside the table are black; the automatic colour is black.
TEST(Rtf, ColoursOutsideTheTableAreBlack)
{
    const std::optional<RunList> runs =
        read_Rtf(QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 r\\cf7 x\\cf0 y}"));
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[0].format.color, 0x0000FF);
    EXPECT_EQ((*runs)[1].text, QStringLiteral("xy"));
    EXPECT_EQ((*runs)[1].format.color, kBlack);
}

}  // namespace
}  // namespace kova::richtext
