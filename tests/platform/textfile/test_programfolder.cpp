// Program paths below the program folder: "\" separators, letter case ignored per component,
// ".." refused, and the user's folder for files the program folder cannot take.
#include "platform/textfile/ProgramFolder.h"

#include "support/QtPrinters.h"
#include "FileErrorPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace kova::textfile;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class ProgramFolderTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString pf;    // the program folder
    QString user;  // the user's folder

    void SetUp() override
    {
        pf = root.filePath(QStringLiteral("kova"));
        user = root.filePath(QStringLiteral("user/KOVA"));
        touch(pf + QStringLiteral("/Data/ICON/KOVA.KVicon"));
        touch(pf + QString::fromUtf8("/Data/ICON/machine图标/车床.jpg"));
        touch(pf + QStringLiteral("/Data/FailEvent_List.txt"));
        touch(pf + QStringLiteral("/Data/product.KVmdl"));
        QDir().mkpath(pf + QStringLiteral("/Data/TEMP"));
        touch(pf + QStringLiteral("/Help/help.chm"));
        touch(root.filePath(QStringLiteral("secret.txt")));
        setProgramFolder(pf);
        setUserFolder(user);
    }
    void TearDown() override
    {
        setProgramFolder(QString());
        setUserFolder(QString());
    }
};

struct PathCase {
    const char* name;
    const char* programPath;
    FileError error;
    const char* expected;  // below the program folder; "" when no path is checked
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.programPath;
}

class FindPathTable : public ProgramFolderTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FindPathTable, Resolves)
{
    const PathCase& c = GetParam();
    const FileResult r = findPath(QString::fromUtf8(c.programPath));
    EXPECT_EQ(r.error, c.error) << r.path.toStdString();
    if (*c.expected) {
        EXPECT_EQ(r.path, pf + QString::fromUtf8(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FindPathTable, ::testing::Values(
    PathCase{"exact", "\\Data\\ICON\\KOVA.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"lower_case", "\\data\\icon\\kova.kvicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"upper_case", "\\DATA\\PRODUCT.KVMDL", FileError::None, "/Data/product.KVmdl"},
    PathCase{"slashes", "/Data/ICON/KOVA.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"mixed_separators", "\\data/ICON\\kova.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"no_leading_separator", "Data\\ICON\\KOVA.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"doubled_separators", "\\\\Data\\\\ICON\\KOVA.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"dot_component", "\\Data\\.\\ICON\\KOVA.KVicon", FileError::None, "/Data/ICON/KOVA.KVicon"},
    PathCase{"chinese_folder", "\\Data\\ICON\\MACHINE图标\\车床.JPG", FileError::None, "/Data/ICON/machine图标/车床.jpg"},
    PathCase{"folder", "\\help", FileError::None, "/Help"},
    PathCase{"program_folder_itself", "\\", FileError::None, ""},
    PathCase{"missing_file", "\\Data\\ICON\\nothing.KVicon", FileError::NotFound, "/Data/ICON/nothing.KVicon"},
    PathCase{"missing_folder", "\\Data\\NOPE\\KOVA.KVicon", FileError::PathNotFound, "/Data/NOPE/KOVA.KVicon"},
    PathCase{"file_used_as_folder", "\\Data\\product.KVmdl\\x", FileError::PathNotFound, ""},
    PathCase{"dot_dot_escapes", "\\..\\secret.txt", FileError::AccessDenied, ""},
    PathCase{"dot_dot_deep", "\\Data\\..\\..\\secret.txt", FileError::AccessDenied, ""},
    PathCase{"dot_dot_inside", "\\Data\\ICON\\..\\product.KVmdl", FileError::AccessDenied, ""},
    PathCase{"dot_dot_slashes", "Data/../../secret.txt", FileError::AccessDenied, ""},
    PathCase{"empty", "", FileError::BadName, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramFolderTest, ProgramFolderInFrontIsCut)
{
    // How stored paths get their folder back: the folder's text followed by the stored path.
    FileResult r = findPath(programFolder() + QStringLiteral("\\Data\\ICON\\kova.KVicon"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, pf + QStringLiteral("/Data/ICON/KOVA.KVicon"));
    r = findPath(programFolder() + QStringLiteral("/data/product.KVmdl"));
    EXPECT_EQ(r.path, pf + QStringLiteral("/Data/product.KVmdl"));
    EXPECT_EQ(findPath(programFolder() + QStringLiteral("\\..\\secret.txt")).error, FileError::AccessDenied);
}

TEST_F(ProgramFolderTest, ExactMatchWinsOverOtherCase)
{
    touch(pf + QStringLiteral("/Data/ICON/kova.kvicon"));
    EXPECT_EQ(findPath(QStringLiteral("\\Data\\ICON\\kova.kvicon")).path, pf + QStringLiteral("/Data/ICON/kova.kvicon"));
    EXPECT_EQ(findPath(QStringLiteral("\\Data\\ICON\\KOVA.KVicon")).path, pf + QStringLiteral("/Data/ICON/KOVA.KVicon"));
}

class CreatePathTable : public ProgramFolderTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CreatePathTable, Resolves)
{
    const PathCase& c = GetParam();
    const FileResult r = createPath(QString::fromUtf8(c.programPath));
    EXPECT_EQ(r.error, c.error) << r.path.toStdString();
    if (*c.expected) {
        EXPECT_EQ(r.path, pf + QString::fromUtf8(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CreatePathTable, ::testing::Values(
    // an existing file is replaced under its own name, not doubled in another case
    PathCase{"existing_other_case", "\\data\\failEvent_list.txt", FileError::None, "/Data/FailEvent_List.txt"},
    PathCase{"new_file_keeps_its_name", "\\data\\temp\\birdView.bmp", FileError::None, "/Data/TEMP/birdView.bmp"},
    PathCase{"missing_folder", "\\Data\\NEW\\x.txt", FileError::PathNotFound, "/Data/NEW/x.txt"},
    PathCase{"folder_is_no_file", "\\Data\\TEMP", FileError::AccessDenied, ""},
    PathCase{"program_folder_is_no_file", "\\", FileError::BadName, ""},
    PathCase{"dot_dot", "\\Data\\..\\..\\evil.txt", FileError::AccessDenied, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramFolderTest, WritePathInAWritableProgramFolder)
{
    FileResult r = writePath(QStringLiteral("\\data\\TEMP\\backCopyArea.bmp"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, pf + QStringLiteral("/Data/TEMP/backCopyArea.bmp"));
    // missing folders are made in the program folder
    r = writePath(QStringLiteral("\\Data\\SNAP\\a.bmp"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, pf + QStringLiteral("/Data/SNAP/a.bmp"));
    EXPECT_TRUE(QFileInfo(pf + QStringLiteral("/Data/SNAP")).isDir());
    EXPECT_FALSE(QFileInfo::exists(user));
    EXPECT_EQ(locate(QStringLiteral("\\DATA\\FAILEVENT_LIST.TXT")).path, pf + QStringLiteral("/Data/FailEvent_List.txt"));
    EXPECT_EQ(writePath(QStringLiteral("\\..\\x")).error, FileError::AccessDenied);
}

TEST_F(ProgramFolderTest, WritePathFallsBackToTheUserFolder)
{
    // A program folder that cannot take files (here: one that does not exist).
    setProgramFolder(root.filePath(QStringLiteral("gone")));
    const FileResult r = writePath(QStringLiteral("\\Data\\failEvent_list.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, user + QStringLiteral("/Data/failEvent_list.txt"));
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/Data")).isDir());
    touch(r.path);
    // read back from where it was written, whatever the case
    EXPECT_EQ(locate(QStringLiteral("\\data\\FailEvent_List.txt")).path, r.path);
    // a second write finds the same file
    EXPECT_EQ(writePath(QStringLiteral("\\DATA\\FAILEVENT_LIST.TXT")).path, r.path);
    // what is not in the user's folder is looked for in the program folder
    EXPECT_EQ(locate(QStringLiteral("\\Data\\nothing.txt")).error, FileError::PathNotFound);
}

TEST_F(ProgramFolderTest, WritePathFallsBackWhenTheFolderIsReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString data = pf + QStringLiteral("/Data");
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    const FileResult w = writePath(QStringLiteral("\\Data\\failEvent_list.txt"));
    const FileResult l = locate(QStringLiteral("\\Data\\product.KVmdl"));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.path, user + QStringLiteral("/Data/failEvent_list.txt"));
    // files the user's folder does not have still come from the program folder
    EXPECT_EQ(l.path, pf + QStringLiteral("/Data/product.KVmdl"));
}

TEST_F(ProgramFolderTest, ToProgramPath)
{
    EXPECT_EQ(toProgramPath(pf + QStringLiteral("/Data/ICON/KOVA.KVicon")), QStringLiteral("\\Data\\ICON\\KOVA.KVicon"));
    EXPECT_EQ(toProgramPath(pf + QStringLiteral("\\Data\\ICON\\x.jpg")), QStringLiteral("\\Data\\ICON\\x.jpg"));
    EXPECT_EQ(toProgramPath(user + QStringLiteral("/Data/TEMP/a.bmp")), QStringLiteral("\\Data\\TEMP\\a.bmp"));
    EXPECT_EQ(toProgramPath(root.filePath(QStringLiteral("secret.txt"))), QString());
    EXPECT_EQ(toProgramPath(pf + QStringLiteral("/../secret.txt")), QString());
    EXPECT_EQ(toProgramPath(pf + QStringLiteral("x/file")), QString());
}

TEST(ProgramFolderDefault, IsTheFolderOfTheExecutable)
{
    setProgramFolder(QString());
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(programFolder().endsWith(QLatin1Char('/')));
    setUserFolder(QString());
    EXPECT_TRUE(userFolder().endsWith(QStringLiteral("/KOVA")));
}

}  // namespace
