/*
 * Fills model variables from workbook ranges and keeps the workbooks open between reads. While a
 * model loads, locate_InitExcel settles a missing file with the user and records the outcome in
 * xl_LocateID, which later calls and the reads obey. During preparation read_variable_from_excel
 * fetches the workbook through a table keyed by path, so variables bound to the same file share
 * one opening. close_InitWorkbooks ends that phase, and reset_WorkbookVars also forgets the user's
 * answer. AMAX and AMIN are independent of this and share one scan.
 */
#include "engine/script/WorkbookVars.h"

#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "platform/automation/Convert.h"
#include "platform/automation/Operators.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <QFileInfo>

#include <algorithm>

namespace kova {

namespace frmMDI {
std::shared_ptr<xl::Application> xlApp;
std::shared_ptr<xl::Workbook> xlBook;
}  // namespace frmMDI

namespace Model_base {

int xl_LocateID = 0;
QString xl_FileName;
QString xl_SheetName;
QString xl_RangeName;
Variant xl_RangeValues;
// One element longer than the limit because entries count from 1 and index 0 stays unused.
std::array<QString, kMaxInitBooks + 1> xl_BookName;
std::array<std::shared_ptr<xl::Workbook>, kMaxInitBooks + 1> xl_BookObj;
int xl_BookCount = 0;

namespace {

void clearBinding(model& node)
{
    node.data_EXCEL_fileName.clear();
    node.data_EXCEL_sheetName.clear();
    node.data_EXCEL_rangeName.clear();
}

// The model's data-workbook path: the second display item of the root's first child.
void clearModelWorkbookPath()
{
    // Any missing link on the way to the display item means there is no path to clear, so the
    // function just returns.
    const ModelPtr& root = model_Root;
    if (!root || !root->Child_Head || !root->Child_Head->NextNode)
        return;
    if (drawings* d = Model_drawings::item(root->Child_Head->NextNode->get_displayItem(2)))
        d->str.clear();
}

// Failure of a read step: the reason does not matter to the message.
struct ReadFailed {};

// Returns the open workbook for a path or opens it in the next free entry. Paths are compared as
// exact text, so two spellings of one file take two entries. A full table or a failed opening
// throws ReadFailed.
xl::WorkbookPtr bookFor(const QString& path)
{
    for (int i = 1; i <= xl_BookCount; ++i)
        if (xl_BookName[i] == path)
            return xl_BookObj[i];
    if (xl_BookCount >= kMaxInitBooks)
        throw ReadFailed{};
    // One hidden application serves every workbook of a preparation.
    if (!frmMDI::xlApp)
        frmMDI::xlApp = std::make_shared<xl::Application>();
    frmMDI::xlApp->visible = false;
    xl::Result<xl::WorkbookPtr> opened = frmMDI::xlApp->open(path);
    if (!opened)
        throw ReadFailed{};
    // Counted only after a successful opening, so a failed path leaves no entry and is tried again
    // by the next variable bound to it.
    ++xl_BookCount;
    xl_BookName[xl_BookCount] = path;
    xl_BookObj[xl_BookCount] = *opened;
    return *opened;
}

QString cellText(const Variant& cell)
{
    try {
        return vb::toString(cell);
    } catch (const VbError&) {
        throw ReadFailed{};
    }
}

// Shared scan for AMAX and AMIN. It starts from element 0 and replaces the result when an element
// compares greater (or less for the minimum): 3, 7, 5 with largest set goes 3, 7, 7.
float extreme(const Variant& values, bool largest, const char* message, bool* ok)
{
    if (ok)
        *ok = true;
    const Variant& v = values.deref();
    int32_t n = 0;
    // For a 0-based array the upper bound plus one is the count; anything that is not a
    // one-dimensional array leaves n at 0.
    if (v.isArray() && v.arrayRef() && v.arrayRef()->dims() == 1)
        n = v.arrayRef()->ubound(1) + 1;
    // The test of n must come first, since it keeps arrayRef from being used when there is no
    // array. A lower bound above 0 is refused because the scan reads element 0.
    if (n < 1 || v.arrayRef()->lbound(1) > 0) {
        desktop().msgBox(QString::fromUtf8(message), vbOKOnly);
        if (ok)
            *ok = false;
        return 0.0f;
    }
    SafeArray& a = *v.arrayRef();
    try {
        float result = vb::toSingle(a.at1(0));
        for (int32_t i = 0; i < n; ++i) {
            const Variant& e = a.at1(i);
            vb::CompareResult c = vb::compare(e, false, Variant(result), false);
            if (c == vb::CompareResult::Equal || c == (largest ? vb::CompareResult::Greater : vb::CompareResult::Less))
                result = vb::toSingle(e);
        }
        return result;
    } catch (const VbError&) {
        desktop().msgBox(QString::fromUtf8(message), vbOKOnly);
        if (ok)
            *ok = false;
        return 0.0f;
    }
}

}  // namespace

void locate_InitExcel(model& node)
{
    // A file was already chosen for this model, so the node is pointed to it without another
    // dialog.
    if (xl_LocateID == 1) {
        node.data_EXCEL_fileName = xl_FileName;
        return;
    }
    // The user gave up the bindings, so this node loses its own too and will not be read later.
    if (xl_LocateID == 2) {
        clearBinding(node);
        return;
    }
    xl_FileName = node.data_EXCEL_fileName;
    xl_SheetName = node.data_EXCEL_sheetName;
    xl_RangeName = node.data_EXCEL_rangeName;
    // An empty binding or an existing file needs no question and leaves xl_LocateID as it was.
    if (xl_FileName.isEmpty() || QFileInfo(xl_FileName).isFile())
        return;
    desktop().msgBox(QStringLiteral("模型初始化EXCEL数据表文件: ") + xl_FileName + QStringLiteral(" 丢失，请重新定位该文件"),
                     vbOKOnly);
    // Cancelling the file dialog leads to the confirmation, and answering no there opens the file
    // dialog again. The loop ends only with a chosen file or a confirmed refusal.
    for (;;) {
        const QString chosen =
            desktop().openFileName(QString(), QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam"));
        if (!chosen.isEmpty()) {
            xl_FileName = chosen;
            xl_LocateID = 1;
            node.data_EXCEL_fileName = chosen;
            return;
        }
        const int answer = desktop().msgBox(
            QStringLiteral("不指定模型EXCEL数据表文件，将导致模型变量初始化不能正确执行/或重新定义模型变量的初始化， 继续离开吗 "),
            vbYesNo, QStringLiteral("请确认"));
        if (answer == vbYes) {
            xl_LocateID = 2;
            xl_FileName.clear();
            clearModelWorkbookPath();
            clearBinding(node);
            return;
        }
    }
}

void read_variable_from_excel(model& node, NodeKind typeID, int nDim, int nDim1, int nDim2)
{
    if (xl_LocateID == 2)
        return;
    if (node.data_EXCEL_fileName.isEmpty()) {
        desktop().msgBox(QStringLiteral("变量：") + node.name + QStringLiteral("初始化EXCEL文件未定义，请核查！"), vbOKOnly);
        return;
    }
    xl_FileName = node.data_EXCEL_fileName;
    xl_SheetName = node.data_EXCEL_sheetName;
    xl_RangeName = node.data_EXCEL_rangeName;
    try {
        // Every failure from here on is thrown as ReadFailed and ends in the single message below,
        // so no read error leaves the function.
        if (!node.data)
            throw ReadFailed{};
        Mdata& table = *node.data;
        frmMDI::xlBook = bookFor(xl_FileName);
        xl::WorksheetPtr sheet = frmMDI::xlBook->worksheet(xl_SheetName);
        if (!sheet)
            throw ReadFailed{};
        xl::Result<xl::Range> range = sheet->range(xl_RangeName);
        if (!range)
            throw ReadFailed{};
        // A scalar keeps both the cell's text and the number read from it, in the value table and
        // as the initial value. It returns before xl_RangeValues is touched, so that still holds
        // the last array range.
        if (nDim == 1) {
            const QString v = cellText(range->value());
            const float number = static_cast<float>(vb::val(v));
            table.data = number;
            table.data_S = v;
            node.initial_Value = number;
            node.initial_ValueS = v;
            return;
        }
        xl_RangeValues = range->value();
        // Excel returns a plain value, not an array, for a one-cell range, so binding an array
        // variable to a single cell ends here as a failure.
        if (!xl_RangeValues.isArray() || !xl_RangeValues.arrayRef() || xl_RangeValues.arrayRef()->dims() != 2)
            throw ReadFailed{};
        SafeArray& cells = *xl_RangeValues.arrayRef();
        const int32_t rows = cells.ubound(1);
        const int32_t columns = cells.ubound(2);
        // Stores one cell and turns a conversion error into ReadFailed. Elements stored before the
        // failing cell keep their new values.
        auto put = [&](int i, int j, const Variant& cell) {
            try {
                table.set_Data(static_cast<int>(typeID), nDim, i, j, 0, cellText(cell));
            } catch (const VbError&) {
                throw ReadFailed{};
            }
        };
        if (nDim == 2) {
            // nDim 2 is a variable with one index, filled from a single column or a single row.
            // The shorter of range and variable sets the limit: 5 rows with nDim1 3 fill elements
            // 1 to 3.
            if (columns == 1 && rows > 1) {
                for (int32_t i = 1; i <= std::min<int32_t>(rows, nDim1); ++i)
                    put(i, 0, cells.at2(i, 1));
            } else if (rows == 1 && columns > 1) {
                for (int32_t i = 1; i <= std::min<int32_t>(columns, nDim1); ++i)
                    put(i, 0, cells.at2(1, i));
            }
        } else if (nDim == 3) {
            for (int32_t r = 1; r <= std::min<int32_t>(rows, nDim1); ++r)
                for (int32_t c = 1; c <= std::min<int32_t>(columns, nDim2); ++c)
                    put(r, c, cells.at2(r, c));
        }
    } catch (const ReadFailed&) {
        desktop().msgBox(QStringLiteral("xlreadVBS: 用于初始化数组") + node.fullName() + QStringLiteral("的EXCEL文件") + xl_FileName
                             + QStringLiteral("打开有误，不存在或未安装EXCEL应用，请核查！"),
                         vbOKOnly);
    }
}

void close_InitWorkbooks()
{
    if (xl_BookCount <= 0)
        return;
    // Workbooks are closed and released before the application quits, as they belong to it.
    for (int i = 1; i <= xl_BookCount; ++i) {
        if (xl_BookObj[i])
            xl_BookObj[i]->close();
        xl_BookObj[i].reset();
        xl_BookName[i].clear();
    }
    xl_BookCount = 0;
    frmMDI::xlBook.reset();
    if (frmMDI::xlApp) {
        frmMDI::xlApp->displayAlerts = false;
        frmMDI::xlApp->quit();
        frmMDI::xlApp.reset();
    }
}

float AMAX(const Variant& values, bool* ok)
{
    return extreme(values, true, "AMAX:参数数量不完整，请查阅", ok);
}

float AMIN(const Variant& values, bool* ok)
{
    return extreme(values, false, "AMIN:参数数量不完整，请查阅", ok);
}

void reset_WorkbookVars()
{
    close_InitWorkbooks();
    xl_LocateID = 0;
    xl_FileName.clear();
    xl_SheetName.clear();
    xl_RangeName.clear();
    xl_RangeValues = Variant();
    // close_InitWorkbooks returns early when no workbook is in the table, so both pointers are
    // dropped here as well.
    frmMDI::xlBook.reset();
    frmMDI::xlApp.reset();
}

}  // namespace Model_base
}  // namespace kova
