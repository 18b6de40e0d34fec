// Mdata::ReadExcel: fills a script array from a named range of a workbook sheet. Workbooks it
// opened stay open in a library-wide cache of 100, so later reads of the same path (compared
// exactly) see the workbook as it was first opened and do not open it again.
#include "datatables/Mdata.h"

#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <algorithm>

namespace kova::Module_Mdata {

constexpr int kBooks = 100;

// The cache: entries 1..book_Count in use; entry 0 is never used.
KOVA_DATA_API QString book_Name[kBooks + 1];
KOVA_DATA_API std::shared_ptr<xl::Workbook> book_Obj[kBooks + 1];
KOVA_DATA_API int book_Count = 0;

// Closes every cached workbook and empties the cache.
KOVA_DATA_API void reset_Books()
{
    for (int i = 1; i <= book_Count; ++i) {
        if (book_Obj[i])
            book_Obj[i]->close();
        book_Obj[i].reset();
        book_Name[i].clear();
    }
    book_Count = 0;
}

}  // namespace kova::Module_Mdata

namespace kova {

namespace {

// The read failure's message with its reason on a line of its own, as the workbook chooser
// tells a workbook it cannot list.
Variant readFailed(const QString& S1, const QString& s3, const QString& reason)
{
    QString text = QStringLiteral("VBS_xlRead: 读EXCEL数据表错误。") + QStringLiteral("表名： ") + S1
                   + QStringLiteral(" 数据区域名： ") + s3;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    desktop().msgBox(text, vbOKOnly);
    return Variant(int16_t(0));
}

}  // namespace

const Mdata::FailedBook* Mdata::failedBook(const QString& path) const
{
    for (const FailedBook& f : failedBooks_)
        if (f.path == path)
            return &f;
    return nullptr;
}

void Mdata::noteFailedBook(const QString& path, const QString& reason)
{
    if (failedBooks_.size() < size_t(Module_Mdata::kBooks))
        failedBooks_.push_back(FailedBook{path, reason});
}

Variant Mdata::ReadExcel(const QString& S1, const QString& s2, const QString& s3, Variant& aa)
{
    using namespace Module_Mdata;

    // The shape of the target: dimensions (3 stands for three or more) and the upper bounds.
    Variant& target = aa.deref();
    int d = 0;
    int32_t U1 = 0, U2 = 0;
    if (target.isArray() && target.arrayRef()) {
        const SafeArray& a = *target.arrayRef();
        d = std::min(a.dims(), 3);
        if (d >= 1)
            U1 = a.ubound(1);
        if (d >= 2)
            U2 = a.ubound(2);
    }

    xl::WorkbookPtr book;
    for (int i = 1; i <= book_Count; ++i) {
        if (book_Name[i] == S1) {
            book = book_Obj[i];
            break;
        }
    }
    if (!book) {
        // A path that did not open before fails as it did, without reading the file again.
        if (const FailedBook* failed = failedBook(S1))
            return readFailed(S1, s3, failed->reason);
        // A full cache refuses before anything is opened, so nothing is left open behind it.
        if (book_Count >= kBooks)
            return readFailed(S1, s3, QStringLiteral("已打开的工作簿达到") + QString::number(kBooks)
                                          + QStringLiteral("个，不能再打开"));
        xl::Application app;
        app.visible = false;
        xl::Result<xl::WorkbookPtr> opened = app.open(S1);
        if (!opened) {
            noteFailedBook(S1, opened.error());
            return readFailed(S1, s3, opened.error());
        }
        ++book_Count;
        book_Name[book_Count] = S1;
        book_Obj[book_Count] = *opened;
        book = *opened;
    }

    xl::WorksheetPtr sheet = book->worksheet(s2);
    if (!sheet)
        return readFailed(S1, s3, QStringLiteral("工作表不存在：") + s2);
    xl::Result<xl::Range> range = sheet->range(s3);
    if (!range)
        return readFailed(S1, s3, range.error());
    const Variant values = range->value();

    if (d == 3) {
        // Nothing is copied and the program goes on: the caller sees 0.
        desktop().msgBox(QStringLiteral("变量数组维数定义非法，维数大于2，请核查！"), vbOKOnly);
        return Variant(int16_t(0));
    }
    if (d == 0)
        return Variant(int16_t(1));
    // A one-cell range gives a single value, which has no rows to copy.
    if (!values.isArray())
        return readFailed(S1, s3, QStringLiteral("数据区域只有一个单元格，不能读入数组"));
    const SafeArray& v = *values.arrayRef();
    const int32_t rows = v.ubound(1), cols = v.ubound(2);
    try {
        SafeArray& out = target.arrayForWrite();
        if (d == 2) {
            for (int32_t f = 1; f <= std::min(rows, U1); ++f)
                for (int32_t g = 1; g <= std::min(cols, U2); ++g)
                    out.at2(f, g) = v.data()[size_t(f - 1) + size_t(g - 1) * size_t(rows)];
        } else {
            // A one-dimensional target takes the range's first row.
            for (int32_t b = 1; b <= std::min(cols, U1); ++b)
                out.at1(b) = v.data()[size_t(b - 1) * size_t(rows)];
        }
    } catch (const VbError&) {
        // An index the target does not have (its lower bound above 1): what was copied stays.
        return readFailed(S1, s3, QStringLiteral("数组变量没有从1开始的下标"));
    }
    return Variant(int16_t(1));
}

}  // namespace kova
