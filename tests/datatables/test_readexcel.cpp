// Mdata::ReadExcel on workbook fixtures written by other tools.
#include "support/TestDesktop.h"

#include "datatables/Mdata.h"
#include "platform/automation/SafeArray.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kova::Module_Mdata {
// The workbook cache of the range reader (datatables/ReadExcel.cpp).
KOVA_DATA_API extern int book_Count;
KOVA_DATA_API void reset_Books();
}  // namespace kova::Module_Mdata

using namespace kova;

namespace {

const Variant kMark(-1.0);

Variant array2(int32_t u1, int32_t u2)
{
    ArrayPtr a = SafeArray::create({ArrayBound{0, u1 + 1}, ArrayBound{0, u2 + 1}});
    for (Variant& e : a->data())
        e = kMark;
    return Variant(a);
}

Variant array1(int32_t u)
{
    ArrayPtr a = SafeArray::create({ArrayBound{0, u + 1}});
    for (Variant& e : a->data())
        e = kMark;
    return Variant(a);
}

const Variant& at(const Variant& arr, int32_t i, int32_t j)
{
    const int32_t idx[] = {i, j};
    return arr.arrayRef()->at(idx);
}

const Variant& at(const Variant& arr, int32_t i)
{
    const int32_t idx[] = {i};
    return arr.arrayRef()->at(idx);
}

// The read failure's message: the path and the range, then the reason on a line of its own.
QString failure(const QString& path, const QString& range, const QString& reason)
{
    return QStringLiteral("VBS_xlRead: 读EXCEL数据表错误。表名： ") + path + QStringLiteral(" 数据区域名： ") + range
           + QLatin1Char('\n') + reason;
}

QString missingReason(const QString& path) { return QStringLiteral("工作簿文件不存在：") + path; }

const QString kThreeDims = QStringLiteral("变量数组维数定义非法，维数大于2，请核查！");

bool isResult(const Variant& r, int16_t want)
{
    return r.type() == Variant::Type::Integer && r.intValue() == want;
}

class ReadExcel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Module_Mdata::reset_Books();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { Module_Mdata::reset_Books(); }

    // A copy of a fixture under a name of the test's own.
    QString copy(const char* fixture, const QString& name)
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QFile::copy(kova::test::dataPath("/spreadsheet/") + QString::fromUtf8(fixture), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QTemporaryDir dir_;
    std::shared_ptr<Mdata> m_ = Mdata::create();
};

}  // namespace

TEST_F(ReadExcel, ThreeByTwoRangeIntoSixBySixArray)
{
    const QString path = copy("basic.xlsx", QStringLiteral("a.xlsx"));
    Variant aa = array2(5, 5);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 1));
    for (int32_t i = 0; i <= 5; ++i) {
        for (int32_t j = 0; j <= 5; ++j) {
            Variant want = kMark;
            if (i >= 1 && i <= 3 && j == 1)
                want = Variant(double((i + 4) * 10));
            else if (i >= 1 && i <= 3 && j == 2)
                want = Variant(QStringLiteral("r%1").arg(i + 4));
            EXPECT_TRUE(at(aa, i, j).identical(want)) << i << "," << j;
        }
    }
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

TEST_F(ReadExcel, TwoByFiveRangeIntoOneDimensionTakesTheFirstRow)
{
    const QString path = copy("basic.xlsx", QStringLiteral("b.xlsx"));
    Variant aa = array1(3);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Second Sheet"), QStringLiteral("wide"), aa), 1));
    EXPECT_TRUE(at(aa, 0).identical(kMark));
    for (int32_t b = 1; b <= 3; ++b)
        EXPECT_TRUE(at(aa, b).identical(Variant(double(b)))) << b;

    // A wider target stops at the range's last column.
    Variant wide = array1(8);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Second Sheet"), QStringLiteral("wide"), wide), 1));
    EXPECT_TRUE(at(wide, 5).identical(Variant(5.0)));
    EXPECT_TRUE(at(wide, 6).identical(kMark));
}

TEST_F(ReadExcel, SameFileIsOpenedOnceAndReadAsItWasOpened)
{
    const QString path = copy("basic.xlsx", QStringLiteral("c.xlsx"));
    Variant first = array2(3, 2);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), first), 1));
    EXPECT_EQ(Module_Mdata::book_Count, 1);

    // The file changes on disk (even to another workbook): the cached one is read.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kova::test::dataPath("/spreadsheet/cached.xlsx"), path));
    std::shared_ptr<Mdata> other = Mdata::create();  // the cache is the library's, not the object's
    Variant second = array2(3, 2);
    EXPECT_TRUE(isResult(other->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), second), 1));
    EXPECT_EQ(Module_Mdata::book_Count, 1);
    EXPECT_TRUE(at(second, 3, 2).identical(Variant(QStringLiteral("r7"))));

    // Another spelling of a path is another entry.
    const QString dotted = dir_.path() + QStringLiteral("/./c.xlsx");
    Variant third = array2(3, 2);
    EXPECT_TRUE(isResult(m_->ReadExcel(dotted, QStringLiteral("Calc"), QStringLiteral("results"), third), 1));
    EXPECT_EQ(Module_Mdata::book_Count, 2);
    EXPECT_TRUE(at(third, 1, 2).identical(Variant(6.0)));
}

TEST_F(ReadExcel, FailuresShowTheMessageAndGiveZero)
{
    const QString path = copy("basic.xlsx", QStringLiteral("d.xlsx"));
    const QString garbage = dir_.filePath(QStringLiteral("garbage.xlsx"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not really a zip at all");
    }
    const QString missing = dir_.filePath(QStringLiteral("nosuch.xlsx"));
    const QString malformed = kova::test::dataPath("/spreadsheet/malformed.xlsx");
    struct Case {
        QString file;
        const char* sheet;
        const char* range;
        QString reason;
    } cases[] = {
        {missing, "Sheet1", "block", missingReason(missing)},
        {path, "NoSheet", "block", QStringLiteral("工作表不存在：NoSheet")},
        {path, "Sheet1", "nosuch", QStringLiteral("工作表 Sheet1 中没有数据区域 nosuch")},
        // a name of another sheet's range
        {path, "Sheet1", "wide", QStringLiteral("工作表 Sheet1 中没有数据区域 wide")},
        // one cell: a single value, not rows
        {path, "Sheet1", "one", QStringLiteral("数据区域只有一个单元格，不能读入数组")},
        {garbage, "Sheet1", "block", QStringLiteral("工作簿文件已损坏或不是工作簿：") + garbage},
        {malformed, "Sheet1", "block", QStringLiteral("工作簿内容格式错误：") + malformed},
    };
    for (const Case& c : cases) {
        const QString range = QString::fromUtf8(c.range);
        test::desktop().expectMsgBoxContaining(failure(c.file, range, c.reason), vbOK);
        Variant aa = array2(5, 5);
        EXPECT_TRUE(isResult(m_->ReadExcel(c.file, QString::fromUtf8(c.sheet), range, aa), 0)) << c.range;
        for (const Variant& e : aa.arrayRef()->data())
            EXPECT_TRUE(e.identical(kMark)) << c.range;
    }
    EXPECT_EQ(test::desktop().messageCount(), int(std::size(cases)));
    // Files that did not open are not cached; the good one is, once.
    EXPECT_EQ(Module_Mdata::book_Count, 1);
}

// A file that does not open says why, as the workbook chooser does: missing, a folder, over the
// reader's size limit (512 MB), no workbook.
TEST_F(ReadExcel, AFileThatDoesNotOpenSaysWhy)
{
    const QString missing = dir_.filePath(QStringLiteral("gone.xlsx"));
    const QString big = dir_.filePath(QStringLiteral("big.xlsx"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize((512ll << 20) + 1));  // sparse: nothing is written
    }
    const QString text = dir_.filePath(QStringLiteral("notes.xlsx"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text, no workbook");
    }
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {missing, missingReason(missing)},
        {dir_.path(), QStringLiteral("无法读取工作簿文件：") + dir_.path() + QStringLiteral("（这是文件夹，不是文件）")},
        {big, QStringLiteral("工作簿过大，不能读取：") + big},
        {text, QStringLiteral("工作簿文件已损坏或不是工作簿：") + text + QStringLiteral("（不是 xlsx 或 xls 格式）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        test::desktop().expectMsgBox(vbOK, failure(c.file, QStringLiteral("block"), c.reason));
        Variant aa = array2(2, 2);
        EXPECT_TRUE(isResult(m_->ReadExcel(c.file, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 0));
    }
    EXPECT_EQ(test::desktop().messageCount(), int(std::size(cases)));
    EXPECT_EQ(Module_Mdata::book_Count, 0);
}

// A path that did not open is not opened again by the same object: a good workbook put there
// afterwards still fails with the first reason, until the object forgets it; another object (the
// next run's MODEL) reads it.
TEST_F(ReadExcel, APathThatDidNotOpenIsNotReadAgain)
{
    const QString path = dir_.filePath(QStringLiteral("later.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not yet a workbook");
    }
    const QString told = failure(path, QStringLiteral("block"),
                                 QStringLiteral("工作簿文件已损坏或不是工作簿：") + path + QStringLiteral("（不是 xlsx 或 xls 格式）"));
    Variant aa = array2(3, 2);
    for (int call = 1; call <= 3; ++call) {
        test::desktop().expectMsgBox(vbOK, told);
        EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 0)) << call;
        if (call == 1) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::copy(kova::test::dataPath("/spreadsheet/basic.xlsx"), path));
        }
    }
    EXPECT_EQ(Module_Mdata::book_Count, 0);

    std::shared_ptr<Mdata> next = Mdata::create();
    EXPECT_TRUE(isResult(next->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 1));
    EXPECT_EQ(Module_Mdata::book_Count, 1);

    // Forgotten, the first object finds the path among the cached workbooks.
    m_->forget_FailedBooks();
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 1));
    EXPECT_EQ(test::desktop().messageCount(), 3);
}

TEST_F(ReadExcel, TargetThatIsNoArrayCopiesNothingButCaches)
{
    const QString path = copy("basic.xlsx", QStringLiteral("e.xlsx"));
    Variant scalar(7.0);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("one"), scalar), 1));
    EXPECT_TRUE(scalar.identical(Variant(7.0)));
    EXPECT_EQ(Module_Mdata::book_Count, 1);
}

TEST_F(ReadExcel, ThreeDimensionalTargetIsRefusedAndTheProgramGoesOn)
{
    const QString path = copy("basic.xlsx", QStringLiteral("f.xlsx"));
    ArrayPtr a = SafeArray::create({ArrayBound{0, 4}, ArrayBound{0, 4}, ArrayBound{0, 4}});
    for (Variant& e : a->data())
        e = kMark;
    Variant aa(a);
    test::desktop().expectMsgBox(vbOK, kThreeDims);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 0));
    for (const Variant& e : aa.arrayRef()->data())
        EXPECT_TRUE(e.identical(kMark));

    // With a file that does not open, the read failure comes first and alone.
    const QString missing = dir_.filePath(QStringLiteral("gone.xlsx"));
    test::desktop().expectMsgBox(vbOK, failure(missing, QStringLiteral("block"), missingReason(missing)));
    EXPECT_TRUE(isResult(m_->ReadExcel(missing, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 0));
    EXPECT_EQ(test::desktop().messageCount(), 2);
}

TEST_F(ReadExcel, CacheHoldsOneHundredWorkbooks)
{
    Variant aa = array2(1, 1);
    for (int i = 1; i <= 100; ++i) {
        const QString path = copy("basic.xlsx", QStringLiteral("n%1.xlsx").arg(i));
        ASSERT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 1)) << i;
    }
    EXPECT_EQ(Module_Mdata::book_Count, 100);
    const QString extra = copy("basic.xlsx", QStringLiteral("n101.xlsx"));
    test::desktop().expectMsgBox(vbOK, failure(extra, QStringLiteral("block"), QStringLiteral("已打开的工作簿达到100个，不能再打开")));
    EXPECT_TRUE(isResult(m_->ReadExcel(extra, QStringLiteral("Sheet1"), QStringLiteral("block"), aa), 0));
    EXPECT_EQ(Module_Mdata::book_Count, 100);
    // The cached ones still read.
    EXPECT_TRUE(isResult(m_->ReadExcel(dir_.filePath(QStringLiteral("n50.xlsx")), QStringLiteral("Sheet1"),
                                       QStringLiteral("block"), aa), 1));
}

TEST_F(ReadExcel, LegacyWorkbookAndLateBoundCall)
{
    const QString path = copy("basic.xls", QStringLiteral("g.xls"));
    // As a script calls it: the array by reference, filled in the caller's variable.
    Variant callerArray = array2(3, 2);
    Variant shared = callerArray;  // another variable holding the same array keeps its values
    std::vector<Variant> args = {Variant(path), Variant(QStringLiteral("第二页")), Variant(QStringLiteral("wide")),
                                 Variant::byRef(&callerArray)};
    const Variant r = m_->invoke(Mdata::id_ReadExcel, InvokeMethod, args);
    EXPECT_TRUE(isResult(r, 1));
    EXPECT_TRUE(at(callerArray, 2, 2).identical(Variant(200.0)));
    EXPECT_TRUE(at(callerArray, 1, 1).identical(Variant(1.0)));
    EXPECT_TRUE(at(shared, 1, 1).identical(kMark));

    Variant block = array2(3, 2);
    EXPECT_TRUE(isResult(m_->ReadExcel(path, QStringLiteral("Sheet1"), QStringLiteral("block"), block), 1));
    EXPECT_TRUE(at(block, 3, 2).identical(Variant(QStringLiteral("r7"))));
    EXPECT_EQ(Module_Mdata::book_Count, 1);
}
