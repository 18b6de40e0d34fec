/*
 * Lets the user pick a sheet and a defined name of a workbook and acts on the choice by the mode
 * given at loading: it stores a binding in a model node, writes a result list into the workbook or
 * imports shift rows from it. Form_Load comes first, as it sets the mode, the node and the kept
 * lists that the other calls rely on. Command1_Click may then run repeatedly until it returns
 * true, and Form_Unload ends the round and tells the windows what to show next. A binding is
 * checked against the kept lists alone, while the other two modes work on the workbook left open
 * by Form_Load.
 */
#include "workbook/SheetChooser.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "grid/ShiftTable.h"
#include "grid/VariableView.h"
#include "optimisation/ResultsList.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "workbook/Exchange.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace kova::init_Import {

int save_ID = 0;
QString imp_FileName;

namespace {

using namespace ChooserMode;

// Set at loading and still needed by Form_Unload, which chooses its answer by it; 0 is none of the
// modes.
int mode_ = 0;
// The node under edit at loading. It is held here so that the binding goes to this node even if
// cur_EditNode changes while the chooser is open.
ModelPtr node_;
// The experiment export's workbook, open from loading until its confirmation or the closing.
std::unique_ptr<xl::Application> xlApp2;
xl::WorkbookPtr xlBook2;

// Fills the name list of a sheet without names, so that the list has at least one entry.
const QString kNone = QStringLiteral("None");
// An inclusive limit for sheets, names and the cells of one range: 32767 passes, 32768 is refused.
constexpr int kMaxCount = 32767;

// Alerts go off before quitting so that no question about unsaved changes holds it up; changes not
// saved by then are dropped. A second call finds both pointers empty and does nothing.
void closeBook()
{
    if (xlApp2) {
        xlApp2->displayAlerts = false;
        xlApp2->quit();
    }
    xlBook2.reset();
    xlApp2.reset();
}

int& openFlag()
{
    return frmMDI::frm_OpenID[frmMDI::DialogSlot::init_Import];
}

// The range a defined name stands for: a sheet's own name on its sheet, a workbook name in the
// workbook; an invalid range when it is no range on a sheet.
xl::Range rangeOf(xl::Workbook& book, const xl::DefinedName& n)
{
    if (!n.sheet.isEmpty()) {
        const xl::WorksheetPtr sheet = book.worksheet(n.sheet);
        if (!sheet)
            return xl::Range();
        // Asking the sheet rather than the workbook finds the right range when several sheets
        // define the same name.
        xl::Result<xl::Range> r = sheet->range(n.name);
        return r ? *r : xl::Range();
    }
    xl::Result<xl::Range> r = book.range(n.name);
    return r ? *r : xl::Range();
}

QString countLimit()
{
    return QString::number(kMaxCount);
}

// The sheets and names of the workbook at path into the kept lists; the reason when it cannot be
// read (a name that is no range, or counts beyond the 16-bit limits, make the whole workbook
// unusable here, as they did for the original's lists).
xl::Status readLists(xl::Workbook& book, const QString& path)
{
    // Filled apart from the shared lists and moved over at the very end, so a failure on the way
    // leaves the former kept lists whole.
    KeptLists lists;
    lists.book = path;
    lists.written = QFileInfo(path).lastModified();
    for (const xl::WorksheetPtr& s : book.worksheets())
        lists.sheets.push_back(s->name());
    if (lists.sheets.size() > size_t(kMaxCount) || book.names().size() > size_t(kMaxCount))
        return xl::Status::failure(QStringLiteral("工作表或定义名称的数量超过") + countLimit());
    for (const xl::DefinedName& n : book.names()) {
        const xl::Range r = rangeOf(book, n);
        if (!r.valid())
            return xl::Status::failure(QStringLiteral("定义名称") + n.name + QStringLiteral("（=") + n.refersTo
                                       + QStringLiteral("）不是工作表上的数据区域"));
        if (r.count() > kMaxCount)
            return xl::Status::failure(QStringLiteral("定义名称") + n.name + QStringLiteral("的数据区域超过") + countLimit()
                                       + QStringLiteral("个单元格"));
        KeptName k;
        k.name = n.name;
        k.sheet = r.worksheet()->name();
        k.cells = int(r.count());
        // A single cell keeps rows and cols at 0. confirmBinding looks at the cell count first and
        // refuses it for arrays, before rows and cols matter.
        if (k.cells >= 2) {
            k.rows = r.rows();
            k.cols = r.columns();
        }
        lists.names.push_back(k);
    }
    kept = std::move(lists);
    return {};
}

// Goes by the sheet the range lies on, so a workbook-wide name is listed under the sheet it points
// to.
QStringList namesOn(const QString& sheet)
{
    QStringList names;
    for (const KeptName& n : kept.names)
        if (n.sheet.compare(sheet, Qt::CaseInsensitive) == 0)
            names << n.name;
    if (names.isEmpty())
        names << kNone;
    return names;
}

// The optimisation results: row i of the list (the best row first), its cells after the row
// number in columns 1 .. N + 2.
bool writeResults(xl::Worksheet& sheet, int32_t top, int32_t left)
{
    const auto& rows = init_OPTview::rows;
    // The smaller of the line counter and the real row count, so the index below stays inside the
    // rows: a counter of 12 with 10 rows writes 10 lines.
    const int32_t lines = std::min<int32_t>(init_OPTview::num_Line, int32_t(rows.size()));
    const int cells = init_OPTview::sub_ItemCount();
    for (int32_t i = 1; i <= lines; ++i)
        for (int j = 1; j <= cells; ++j)
            if (!sheet.setValue(top + i - 1, left + j - 1, cell_Value(init_OPTview::sub_Item(rows[size_t(i - 1)], j)))
                     .ok())
                return false;
    return true;
}

// The experiment list: line i, column j is sub-item j of the list's line i.
bool writeExperiment(xl::Worksheet& sheet, int32_t top, int32_t left)
{
    // Any save_ID other than 1 or 2 writes nothing and still counts as success.
    if (save_ID == 1)
        return writeResults(sheet, top, left);
    if (save_ID != 2)
        return true;
    const auto& rows = init_VARview::rows;
    const int32_t lines = std::min<int32_t>(init_VARview::num_Line, int32_t(rows.size()));
    for (int32_t i = 1; i <= lines; ++i)
        for (int j = 1; j <= init_VARview::num_col; ++j) {
            const QStringList& line = rows[size_t(i - 1)];
            // Entry 0 of the line is not exported, as j starts at 1. A line shorter than num_col
            // is filled up with empty texts, which become empty cells.
            const QString text = j < line.size() ? line[j] : QString();
            if (!sheet.setValue(top + i - 1, left + j - 1, cell_Value(text)).ok())
                return false;
        }
    return true;
}

// The chosen range of the open workbook: a name of the sheet, else a workbook name.
xl::Range chosenRange(const QString& sheetName, const QString& rangeName)
{
    // Stays invalid when no workbook is open or neither lookup finds the name; callers must test
    // it before use.
    xl::Range anchor;
    if (xlBook2) {
        if (const xl::WorksheetPtr sheet = xlBook2->worksheet(sheetName))
            if (xl::Result<xl::Range> r = sheet->range(rangeName))
                anchor = *r;
        if (!anchor.valid())
            if (xl::Result<xl::Range> r = xlBook2->range(rangeName))
                anchor = *r;
    }
    return anchor;
}

// The workbook is closed only after a successful import. After a refusal it stays open, so the
// user can choose another range and confirm again.
bool confirmShiftImport(const QString& sheetName, const QString& rangeName)
{
    const xl::Range range = chosenRange(sheetName, rangeName);
    if (!range.valid()) {
        desktop().msgBox(QStringLiteral("工作表或区域名选择不正确，请核查！"));
        return false;
    }
    if (!init_shift::import_Range(range))
        return false;
    closeBook();
    return true;
}

bool confirmExperiment(const QString& sheetName, const QString& rangeName)
{
    const xl::Range anchor = chosenRange(sheetName, rangeName);
    // Only the upper left corner of the range counts: the list is written from there and may
    // extend past the range. A cell that cannot be written ends in the same message as a bad
    // choice, and nothing is saved.
    if (!anchor.valid() || !writeExperiment(*anchor.worksheet(), anchor.row(), anchor.column())) {
        desktop().msgBox(QStringLiteral("工作表或区域名选择不正确，请核查！"));
        return false;
    }
    // Saving must not stop at a question of the spreadsheet program, whose window may be hidden.
    xlApp2->displayAlerts = false;
    const xl::Status saved = xlBook2->save();
    if (!saved.ok()) {
        desktop().msgBox(QStringLiteral("实验数据导出失败：") + saved.error() + QStringLiteral("，请核查！"));
        return false;
    }
    closeBook();
    desktop().msgBox(QStringLiteral("实验数据导出完毕，请核查！"));
    return true;
}

// The pointer leads into kept.names and holds only until the kept lists are next changed. Null
// means that no name matches, upper and lower case being equal.
const KeptName* keptName(const QString& name)
{
    for (const KeptName& n : kept.names)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

// Takes sheet and range from the shared state, so Command1_Click must have stored them before. The
// result 2 is what makes Form_Unload report a stored binding.
void storeBinding(model& node)
{
    node.data_EXCEL_fileName = xl_FilePath;
    node.data_EXCEL_sheetName = xl_SheetName;
    node.data_EXCEL_rangeName = xl_RangeName;
    xl_ResultID = 2;
}

// A list or table's range checked for the mode; false after a refusal (nothing stored).
bool checkArray(const Mdata& d, int rows, int cols)
{
    // Only an import into an array compares sizes; an export is accepted with any shape.
    if (mode_ != ListImport)
        return true;
    // n_Dim is one more than the number of array dimensions: 1 is a single value, 2 a list, 3 a
    // table. For a list, a range of 5 by 2 is refused, while 5 by 1 is accepted.
    if (d.n_Dim == 2) {
        if (rows > 1 && cols > 1) {
            desktop().msgBox(QStringLiteral("给一维数据初始化，应选择单行或者单列的EXCEL数据区域额，而非矩形数据域，请核查！"));
            return false;
        }
        // Too few cells only bring a warning: a list of 8 bound to a 5 by 1 range is still stored
        // after the message.
        if ((rows > 1 && cols == 1 && rows < d.n_Dim1) || (rows == 1 && cols > 1 && cols < d.n_Dim1))
            desktop().msgBox(QStringLiteral("警告：EXCEL数据区域单元格数量少于数组变量维数，初始化数据不完全！"));
    } else if (d.n_Dim == 3) {
        // Rows and columns are tested separately, so a range short in both directions gives two
        // warnings.
        if (rows < d.n_Dim1)
            desktop().msgBox(QStringLiteral("警告：EXCEL数据区域行数少于数组变量维数，初始化数据不完全！"));
        if (cols < d.n_Dim2)
            desktop().msgBox(QStringLiteral("警告：EXCEL数据区域列数少于数组变量维数，初始化数据不完全！"));
    }
    return true;
}

bool confirmBinding()
{
    if (!node_ || !node_->data) {
        desktop().msgBox(QStringLiteral("工作表或区域名选择不正确，请核查！"));
        return false;
    }
    model& node = *node_;
    const Mdata& d = *node.data;
    const KeptName* k = keptName(xl_RangeName);
    const int cells = k ? k->cells : 0;
    // A single value is stored before the cell count is looked at, so a range of several cells is
    // accepted for it.
    if (d.n_Dim == 1) {
        node.N = mode_;
        storeBinding(node);
        return true;
    }
    if (cells == 1) {
        desktop().msgBox(
            QStringLiteral("工作表区域对应的是一个单元格，给数组数据初始化应选择多个单元格构成的数据区域，请核查！"));
        return false;
    }
    // Must stand before the node is changed, so that a refused range leaves the node as it was.
    if (!checkArray(d, k ? k->rows : 0, k ? k->cols : 0))
        return false;
    // An array carries its mode in the initial value, both as number and as text, and the two have
    // to agree.
    if (mode_ == ListImport || mode_ == ListExport) {
        node.initial_Value = float(mode_);
        node.initial_ValueS = QString::number(mode_);
    }
    storeBinding(node);
    return true;
}

// Empty when the mode does not fit the node, such as a list mode on a single value; the caller
// then leaves its line unchanged. The path, sheet and range are the shared ones, not those stored
// in the node.
QString bindingLine()
{
    if (!node_ || !node_->data)
        return QString();
    const bool single = node_->data->n_Dim == 1;
    const QString where = QStringLiteral("数据表名：") + xl_FilePath + QStringLiteral("表单名：") + xl_SheetName
                          + QStringLiteral("数据区域名：") + xl_RangeName;
    if ((single && mode_ == SingleImport) || (!single && mode_ == ListImport))
        return QStringLiteral("【EXCEL数据导入】") + where;
    if ((single && mode_ == SingleExport) || (!single && mode_ == ListExport))
        return QStringLiteral("【EXCEL数据导出】") + where;
    return QString();
}

}  // namespace

bool Form_Load(int mode, QStringList& sheets, QStringList& names)
{
    // A workbook left open by an earlier loading is closed before the mode changes.
    closeBook();
    mode_ = mode;
    // Stays 100 after a failed loading too, so Form_Unload has to follow in that case as well.
    openFlag() = 100;
    node_ = Model_base::cur_EditNode;
    xl_ResultID = 0;
    sheets.clear();
    names.clear();
    const bool ownBook = mode == Experiment || mode == ShiftImport;
    const QString path = mode == Experiment ? xl_ExportPath : mode == ShiftImport ? imp_FileName : xl_FilePath;
    // The kept lists serve a binding only when they are the data workbook's own.
    if (ownBook || !kept_For(path)) {
        // Kept local until the lists are read, so a failure has only this instance to quit and
        // xlApp2 stays empty.
        auto app = std::make_unique<xl::Application>();
        app->visible = false;
        xl::Result<xl::WorkbookPtr> opened = app->open(path);
        const xl::Status read = opened ? readLists(**opened, path) : xl::Status::failure(opened.error());
        if (!read) {
            app->quit();
            // The fixed text first, then what the reader found.
            desktop().msgBox(QStringLiteral("EXCEL文件打开有误，或未安装EXCEL应用，请核查！\n") + read.error());
            return false;
        }
        if (ownBook) {
            xlApp2 = std::move(app);
            xlBook2 = *opened;
        } else {
            // A binding needs just the lists, so the data workbook is not held open while the user
            // chooses.
            app->displayAlerts = false;
            app->quit();
        }
    }
    for (const QString& s : kept.sheets)
        sheets << s;
    names = namesOn(sheets.isEmpty() ? QString() : sheets.first());
    return true;
}

QStringList Combo1_Click(int i)
{
    // An index outside the list, such as -1 for no selection, gets the placeholder instead of
    // reading past the end.
    if (i < 0 || size_t(i) >= kept.sheets.size())
        return {kNone};
    return namesOn(kept.sheets[size_t(i)]);
}

void Form_Activate()
{
    Model_base::cur_EditNode = node_;
}

bool Command1_Click(const QString& sheet, const QString& range)
{
    // Stored before any check, because storeBinding reads them from here; a refused choice
    // therefore replaces the last one too.
    xl_SheetName = sheet;
    xl_RangeName = range;
    if (mode_ == Experiment)
        return confirmExperiment(sheet, range);
    if (mode_ == ShiftImport)
        return confirmShiftImport(sheet, range);
    return confirmBinding();
}

void Command2_Click()
{
    xl_ResultID = 1;
}

Closing Form_Unload()
{
    closeBook();
    openFlag() = 0;
    Closing c;
    // The kept lists now describe the export or import workbook, so they are emptied and the next
    // binding reads the data workbook again.
    if (mode_ == Experiment || mode_ == ShiftImport) {
        clear_KeptLists();
        c.showShift = mode_ == ShiftImport;
    } else if (xl_ResultID == 2) {
        c.bindingStored = true;
    } else {
        c.showVariables = true;
        c.bindingLine = bindingLine();
    }
    // Released last, since bindingLine still needs the node.
    node_.reset();
    return c;
}

// Does not touch the open flag or the kept lists.
void reset_SheetChooser()
{
    closeBook();
    mode_ = 0;
    node_.reset();
    save_ID = 0;
    imp_FileName.clear();
}

}  // namespace kova::init_Import
