// Text files in code page 936 with CR LF, read back line by line, and the atomic writer.
#include "platform/textfile/TextFile.h"

#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "FileErrorPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kova::textfile;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class TextFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Every entry of the folder: a temporary file left behind shows here.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

TEST_F(TextFileTest, ChineseIsWrittenInCodePage936WithCrLf)
{
    const QString path = file("a.txt");
    ASSERT_TRUE(writeLines(path, {QString::fromUtf8("中文")}));
    EXPECT_EQ(bytesOf(path), QByteArray("\xD6\xD0\xCE\xC4\r\n"));
}

TEST_F(TextFileTest, RoundTripOfSeveralLines)
{
    const QString path = file("b.txt");
    const QStringList lines{QString::fromUtf8("MM_Model"), QString(), QStringLiteral(" .5"),
                            QString::fromUtf8("开始保存布局绘图信息"), QString::fromUtf8("缓冲区1 buffer"),
                            QString::fromUtf8("a@b")};
    Writer w;
    ASSERT_TRUE(w.open(path));
    for (const QString& l : lines)
        EXPECT_TRUE(w.writeLine(l));
    EXPECT_EQ(w.linesWritten(), lines.size());
    ASSERT_TRUE(w.commit());
    EXPECT_FALSE(w.hadUnmappableCharacters());

    const QByteArray raw = bytesOf(path);
    EXPECT_EQ(raw.count("\r\n"), lines.size());
    EXPECT_EQ(raw.count('\n'), lines.size());  // no LF without its CR
    EXPECT_TRUE(raw.endsWith("\r\n"));
    EXPECT_TRUE(raw.startsWith("MM_Model\r\n\r\n .5\r\n"));

    QStringList back;
    ASSERT_TRUE(readLines(path, back));
    EXPECT_EQ(back, lines);
}

TEST_F(TextFileTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const QString path = file("c.txt");
    Writer w;
    ASSERT_TRUE(w.open(path));
    EXPECT_TRUE(w.writeLine(QString::fromUtf8("x\U0001F600y")));
    EXPECT_TRUE(w.hadUnmappableCharacters());
    EXPECT_TRUE(w.writeLine(QString::fromUtf8("中")));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(bytesOf(path), QByteArray("x?y\r\n\xD6\xD0\r\n"));
}

TEST(CodePage, EncodeAndDecode)
{
    EXPECT_EQ(encode(QString::fromUtf8("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(decode(QByteArray("\xD6\xD0\xCE\xC4")), QString::fromUtf8("中文"));
    EXPECT_EQ(decode(encode(QString::fromUtf8("机器 machine1 ①"))), QString::fromUtf8("机器 machine1 ①"));
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadTable : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTable, LinesAndEndOfFile)
{
    const ReadCase& c = GetParam();
    const QString path = file("r.txt");
    putBytes(path, c.bytes);
    Reader r;
    ASSERT_TRUE(r.open(path));
    QStringList got;
    // The language's loop: Do While Not EOF(1): Line Input #1, s
    while (!r.atEnd()) {
        QString line;
        ASSERT_TRUE(r.readLine(line));
        got << line;
        ASSERT_LE(got.size(), 100);
    }
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(r.lineNumber(), c.lines.size());
    QString past = QStringLiteral("left over");
    EXPECT_FALSE(r.readLine(past));
    EXPECT_TRUE(past.isEmpty());
    EXPECT_FALSE(r.readLine().has_value());
    EXPECT_TRUE(r.status().ok());
}

INSTANTIATE_TEST_SUITE_P(Table, ReadTable, ::testing::Values(
    ReadCase{"crlf", QByteArray("a\r\nb\r\n"), {"a", "b"}},
    ReadCase{"lf_only", QByteArray("a\nb\n"), {"a", "b"}},
    ReadCase{"mixed", QByteArray("a\r\nb\nc\r\n"), {"a", "b", "c"}},
    ReadCase{"last_line_without_end", QByteArray("a\r\nb"), {"a", "b"}},
    ReadCase{"single_line_without_end", QByteArray("only"), {"only"}},
    ReadCase{"empty_file", QByteArray(), {}},
    ReadCase{"one_empty_line", QByteArray("\r\n"), {""}},
    ReadCase{"empty_lines_inside", QByteArray("a\r\n\r\n\r\nb\r\n"), {"a", "", "", "b"}},
    ReadCase{"trailing_empty_line", QByteArray("x\n\n"), {"x", ""}},
    ReadCase{"lone_cr_stays_in_line", QByteArray("a\rb\r\n"), {"a\rb"}},
    ReadCase{"cr_cut_by_end_of_file", QByteArray("a\r"), {"a"}},
    ReadCase{"gbk_lf_only", QByteArray("\xD6\xD0\xCE\xC4\n\xD6\xD0"), {QString::fromUtf8("中文"), QString::fromUtf8("中")}},
    ReadCase{"blank_line_kept", QByteArray("  \r\n\t\r\n"), {"  ", "\t"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, ReaderTellsWhyItCannotOpen)
{
    Reader r;
    FileResult res = r.open(file("missing.txt"));
    EXPECT_EQ(res.error, FileError::NotFound);
    EXPECT_EQ(res.vbNumber(), 53);
    EXPECT_EQ(res.description(), QString::fromUtf8("文件未找到"));
    EXPECT_FALSE(r.isOpen());
    EXPECT_TRUE(r.atEnd());

    res = r.open(file("no/such/folder.txt"));
    EXPECT_EQ(res.error, FileError::PathNotFound);
    EXPECT_EQ(res.vbNumber(), 76);

    res = r.open(dir.path());
    EXPECT_EQ(res.error, FileError::AccessDenied);
    EXPECT_EQ(res.vbNumber(), 75);

    res = r.open(QString());
    EXPECT_EQ(res.error, FileError::BadName);
    EXPECT_EQ(res.vbNumber(), 52);
}

// The atomic writer: whatever goes wrong before commit, the old file stays whole.

class AtomicWriter : public TextFileTest {
protected:
    QString target;
    const QByteArray old = QByteArray("old line 1\r\nold line 2\r\n");
    void SetUp() override
    {
        target = file("model.KVsim");
        putBytes(target, old);
    }
    void expectOldFileIntact()
    {
        EXPECT_EQ(bytesOf(target), old);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("model.KVsim")}) << "temporary file left behind";
    }
};

TEST_F(AtomicWriter, CommitReplacesTheFile)
{
    Writer w;
    ASSERT_TRUE(w.open(target));
    w.writeLine(QStringLiteral("new"));
    EXPECT_EQ(bytesOf(target), old) << "the target changed before commit";
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(bytesOf(target), QByteArray("new\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("model.KVsim")});
}

TEST_F(AtomicWriter, CancelledMidwayLeavesTheOldFile)
{
    Writer w;
    ASSERT_TRUE(w.open(target));
    for (int i = 0; i < 1000; ++i)
        w.writeLine(QStringLiteral("line %1").arg(i));
    w.cancel();
    expectOldFileIntact();
    EXPECT_FALSE(w.commit()) << "commit after cancel must not report success";
    expectOldFileIntact();
}

TEST_F(AtomicWriter, AbandonedByAnErrorMidwayLeavesTheOldFile)
{
    try {
        Writer w;
        ASSERT_TRUE(w.open(target));
        for (int i = 0; i < 1000; ++i) {
            w.writeLine(QString::fromUtf8("第%1行").arg(i));
            if (i == 500)
                throw std::runtime_error("save failed");
        }
        w.commit();
    } catch (const std::runtime_error&) {
    }
    expectOldFileIntact();
}

// A write that the system refuses part way (file size limit): commit fails and says why, the old
// file stays.
// A large file fails while its lines are written, a small one only when the commit writes what
// is still buffered.
TEST_F(AtomicWriter, WriteErrorMidwayLeavesTheOldFile)
{
    const struct {
        rlim_t limit;
        int lines;
    } cases[] = {{4096, 5000}, {64, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        FileResult res;
        {
            kova::test::FileSizeLimit limit(c.limit);
            Writer w;
            ASSERT_TRUE(w.open(target));
            for (int i = 0; i < c.lines; ++i)
                w.writeLine(QStringLiteral("a line that makes the file larger than the limit %1").arg(i));
            res = w.commit();
        }
        EXPECT_FALSE(res.ok());
        EXPECT_EQ(res.error, FileError::FileTooLarge);
        EXPECT_EQ(res.vbNumber(), 57);
        EXPECT_EQ(res.description(), QStringLiteral("文件超出了允许的大小"));
        expectOldFileIntact();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A disk that fills up during the save, a file system of 16 KB of its own in a child process
// (a mount namespace, with a user namespace where the test is no superuser): the commit says the
// disk is full, the old file stays. Skipped where the system lets no process mount one.
TEST(DiskFull, AWriterOnAFullDiskSaysSoAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(77);
            auto put = [](const char* file, const QByteArray& text) {
                QFile f(QString::fromLatin1(file));
                return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
            };
            if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
                || !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
                ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("kova-test", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
            ::_exit(77);
        const QString target = dir.filePath(QStringLiteral("model.KVsim"));
        const QByteArray old("old line\r\n");
        {
            QFile f(target);
            if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size())
                ::_exit(77);
        }
        Writer w;
        if (!w.open(target))
            ::_exit(2);
        for (int i = 0; i < 2000; ++i)
            w.writeLine(QStringLiteral("a line that fills the small disk %1").arg(i));
        const FileResult res = w.commit();
        const bool told = res.error == FileError::DiskFull && res.vbNumber() == 61
                          && res.description() == QStringLiteral("磁盘已满");
        ::_exit(!told ? 3 : bytesOf(target) != old ? 4 : QDir(dir.path()).entryList(QDir::Files).size() != 1 ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2 not opened, 3 not told as a full disk, 4 old file changed, 5 file left";
}

TEST_F(AtomicWriter, ReadOnlyFolderLeavesTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    Writer w;
    FileResult res = w.open(target);
    if (res.ok()) {
        w.writeLine(QStringLiteral("new"));
        res = w.commit();
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(res.error, FileError::PermissionDenied);
    EXPECT_EQ(res.vbNumber(), 70);
    expectOldFileIntact();
}

TEST_F(AtomicWriter, MissingFolderIsReportedAndNothingIsMade)
{
    Writer w;
    FileResult res = w.open(file("nofolder/x.txt"));
    EXPECT_EQ(res.error, FileError::PathNotFound);
    EXPECT_FALSE(w.writeLine(QStringLiteral("x")));
    EXPECT_FALSE(w.commit().ok());
    EXPECT_FALSE(QFileInfo::exists(file("nofolder")));
    expectOldFileIntact();
}

TEST_F(AtomicWriter, FolderAsTargetIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    Writer w;
    EXPECT_EQ(w.open(file("sub")).error, FileError::AccessDenied);
    EXPECT_TRUE(QFileInfo(file("sub")).isDir());
}

TEST_F(AtomicWriter, WriteLinesOfAWholeFile)
{
    ASSERT_TRUE(writeLines(target, {QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(bytesOf(target), QByteArray("1\r\n2\r\n"));
    ASSERT_TRUE(writeLines(target, {}));
    EXPECT_EQ(bytesOf(target), QByteArray());
}

}  // namespace

TEST(CodePage, TheFirstCharacterTheCodePageCannotHoldIsFoundWhole)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("abc 中文 ，。"), QString()},
        {QString(), QString()},
        {QStringLiteral("x😀y한"), QStringLiteral("😀")},  // a pair of surrogates, whole
        {QStringLiteral("A한B"), QStringLiteral("한")},
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(first_Unmappable(text), first) << text.toStdString();
}
