// The line forms of the program's files: texts that can never split a record, escaped rule texts,
// and the number lines as the readers take them.
#include "persistence/FileLines.h"

#include "platform/textfile/ProgramFolder.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kova;
using namespace kova::files;

TEST(FileLines, LineBreaksBecomeABlankInTextLinesAndAnAtInEscapedLines)
{
    struct Case {
        QString text, single, escaped;
    } cases[] = {
        {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a")},
        {QString(), QString(), QString()},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b"), QStringLiteral("a@b")},
        {QStringLiteral("a\nb"), QStringLiteral("a b"), QStringLiteral("a@b")},
        {QStringLiteral("a\rb"), QStringLiteral("a b"), QStringLiteral("a@b")},
        {QStringLiteral("a\r\n\r\n"), QStringLiteral("a  "), QStringLiteral("a@@")},
        {QStringLiteral("\n\r"), QStringLiteral("  "), QStringLiteral("@@")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(single_Line(c.text), c.single);
        EXPECT_EQ(escape_Line(c.text), c.escaped);
    }
    EXPECT_EQ(unescape_Line(QStringLiteral("a@@b@")), QStringLiteral("a\r\n\r\nb\r\n"));
}

TEST(FileLines, NumberLinesReadTheirLeadingNumberIntoTheFieldsRange)
{
    struct Case {
        const char* line;
        double value;
    } cases[] = {{" 12", 12}, {"-1", -1}, {" .5", 0.5}, {" 1.5E+08", 1.5e8}, {"", 0}, {"abc", 0}, {" 3 apples", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(line_Number(QString::fromLatin1(c.line)), c.value) << c.line;
    EXPECT_EQ(to_Int16(2.5), 2);  // halves to even
    EXPECT_EQ(to_Int16(-32768), -32768);
    EXPECT_THROW(to_Int16(32768), ReadStop);
    // A count must be written as a number.
    EXPECT_EQ(count_In(QStringLiteral(" 7")), 7);
    for (const char* bad : {"", " ", "x", " -"})
        EXPECT_THROW(count_In(QString::fromLatin1(bad)), ReadStop) << bad;
}

TEST(FileLines, OnlyAPathBelowTheProgramFolderIsStoredWithoutIt)
{
    textfile::setProgramFolder(QStringLiteral("/opt/kova"));
    textfile::setUserFolder(QStringLiteral("/home/u/.kova"));
    struct Case {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/opt/kova\\Data\\ICON\\x.png", "\\Data\\ICON\\x.png"},
        {"/opt/kova/Data/ICON/x.png", "\\Data\\ICON\\x.png"},  // stored with "\" whatever it was held with
        {"/opt/kova2/x.png", "/opt/kova2/x.png"},             // a folder whose name begins the same way
        {"/opt/kovax.png", "/opt/kovax.png"},
        {"/opt/kova", "/opt/kova"},                           // the folder itself names no file below it
        {"/home/u/.kova/Data/TEMP/y.bmp", "\\Data\\TEMP\\y.bmp"},  // the user's stand-in for the folder
        {"/srv/pictures/z.jpg", "/srv/pictures/z.jpg"},
        {"relative\\p.jpg", "relative\\p.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored_ProgramPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.stored)) << c.path;
    textfile::setProgramFolder({});
    textfile::setUserFolder({});
}
