/*
 * Copies the current values of script variables into cells of an Excel workbook. One command walks
 * the model's nodes, picks those that hold variables and classes each as single value, list or
 * table; the class decides which script expressions are evaluated and what shape is written.
 * Values pass from the script control's global VBS_value through a conversion to a cell value,
 * then into the bound range. An optional text carries failures back up: empty means success, and a
 * failure costs only its own variable. The messages gathered this way are shown after the workbook
 * has been saved and the application quit.
 */
#include "workbook/VariableExport.h"

#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/vbscript/ScriptControl.h"
#include "workbook/Exchange.h"

#include <QStringList>

#include <optional>

namespace kova::Module1 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Why a variable was not written (empty: it was).
using Failure = std::optional<QString>;

// The value of one script expression, or nothing when its statement failed.
std::optional<Variant> scriptValue(const QString& expression, QString& why)
{
    vbs::ScriptControl& sc = frmMDI::mysc();
    // The expression is assigned to the global VBS_value and read back from there. Every call
    // overwrites that global, so a failed statement must return before the read, or the value of
    // an earlier expression could be taken for this one.
    if (!Model_base::execute_Statement(sc, QStringLiteral("VBS_value  = ") + expression + kCrLf)) {
        why = QStringLiteral("取值语句“") + expression + QStringLiteral("”执行错误：") + sc.error().description;
        return std::nullopt;
    }
    return sc.global(QStringLiteral("VBS_value")).deref();
}

// A list's or table's element as its text; a text that is a whole number goes in as that number,
// as the application's read-back and rewrite of the block turns it into one.
Variant cellOf(const Variant& v)
{
    try {
        return init_Import::cell_Value(vb::toString(v));
    } catch (const VbError&) {
        // A value with no text form becomes an empty text, so one such element does not fail its
        // whole block.
        return Variant(QString());
    }
}

// A single value keeps its kind: a text stays text, a number goes in as a number.
Variant scalarOf(const Variant& v)
{
    // The text "12" stays text here, whereas cellOf would make it a number in a list or table.
    // Empty and non-numeric values take the cellOf path.
    if (v.isString() || v.isEmpty() || !v.isNumeric())
        return v.isString() ? v : Variant(cellOf(v));
    try {
        return Variant(vb::toDouble(v));
    } catch (const VbError&) {
        return cellOf(v);
    }
}

Failure written(const xl::Status& s)
{
    if (s.ok())
        return std::nullopt;
    return s.error();
}

Failure exportSingle(xl::Range& range, const QString& script)
{
    QString why;
    const std::optional<Variant> v = scriptValue(script, why);
    if (!v)
        return why;
    return written(range.setValue(scalarOf(*v)));
}

// The block rows x columns whose cell (i, j) is the value of element(i, j); nothing when one of
// the statements failed.
Failure exportBlock(xl::Range& range, int rows, int columns, const std::function<QString(int, int)>& element)
{
    // The block is filled completely before the range is touched, so a failing element leaves the
    // range's earlier contents in place. Its bounds start at 1 to match the loop indices passed to
    // at2.
    ArrayPtr block = SafeArray::create({{1, rows}, {1, columns}});
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= columns; ++j) {
            QString why;
            const std::optional<Variant> v = scriptValue(element(i, j), why);
            if (!v)
                return why;
            block->at2(i, j) = cellOf(*v);
        }
    return written(range.setValue(Variant(block)));
}

// The range's shape sets only the direction; the element count comes from n. With n = 3, a column
// range receives script(1) to script(3) downwards and a row range receives them across. A one-cell
// range is neither and is refused, even when n is 1.
Failure exportList(xl::Range& range, const QString& script, int n)
{
    const bool column = range.rows() > 1 && range.columns() == 1;
    const bool row = range.rows() == 1 && range.columns() > 1;
    if (!column && !row)
        return QStringLiteral("数据区域") + range.address() + QStringLiteral("不是单行或单列区域");
    const auto element = [&](int i, int j) {
        return script + QLatin1Char('(') + QString::number(column ? i : j) + QLatin1Char(')');
    };
    return column ? exportBlock(range, n, 1, element) : exportBlock(range, 1, n, element);
}

Failure exportTable(xl::Range& range, const QString& script, int rows, int columns)
{
    return exportBlock(range, rows, columns, [&](int i, int j) {
        return script + QLatin1Char('(') + QString::number(i) + QLatin1Char(',') + QString::number(j) + QLatin1Char(')');
    });
}

enum class ExportKind { None, Single, List, Table };

// Here n_Dim is one more than the number of script indices: 1 for a plain value, 2 for a list, 3
// for a table. The node's data must not be null; the caller checks that first.
ExportKind kindOf(const model& node)
{
    const Mdata& d = *node.data;
    if (d.n_Dim == 1 && node.N == 3)
        return ExportKind::Single;
    if (node.initial_Value == 4.0f && d.n_Dim == 2)
        return ExportKind::List;
    if (node.initial_Value == 4.0f && d.n_Dim == 3)
        return ExportKind::Table;
    return ExportKind::None;
}

Failure exportNode(xl::Workbook& book, const model& node, ExportKind kind)
{
    const xl::WorksheetPtr sheet = book.worksheet(node.data_EXCEL_sheetName);
    if (!sheet)
        return QStringLiteral("工作表“") + node.data_EXCEL_sheetName + QStringLiteral("”不存在");
    xl::Result<xl::Range> range = sheet->range(node.data_EXCEL_rangeName);
    if (!range)
        return range.error();
    const Mdata& d = *node.data;
    switch (kind) {
    case ExportKind::Single:
        return exportSingle(*range, d.name);
    case ExportKind::List:
        return exportList(*range, d.name, d.n_Dim1);
    case ExportKind::Table:
        return exportTable(*range, d.name, d.n_Dim1, d.n_Dim2);
    case ExportKind::None:
        break;
    }
    return std::nullopt;
}

bool exportedKind(NodeKind t)
{
    return t == NodeKind::VarInteger || t == NodeKind::VarReal || t == NodeKind::VarText;
}

}  // namespace

void cmd_ExportExcel()
{
    if (Model_base::simu_Clock == 0.0f) {
        desktop().msgBox(QStringLiteral("当前仿真时间为0，没有收集统计数据！"));
        return;
    }
    init_Import::xl_FilePath = Model_continuos::get_excelFile();
    const QString path = init_Import::xl_FilePath;
    if (path.isEmpty()) {
        desktop().msgBox(QStringLiteral("导出数据EXCEL文件未定义，请核查！"));
        return;
    }
    xl::Application app;
    app.visible = false;
    xl::Result<xl::WorkbookPtr> opened = app.open(path);
    if (!opened) {
        desktop().msgBox(QStringLiteral("导出数据EXCEL文件打开失败：") + opened.error() + QStringLiteral("，请核查！"));
        return;
    }
    xl::Workbook& book = **opened;
    QStringList failed;
    const int32_t n = Model_base::n_Node;
    for (int32_t i = 1; i <= n; ++i) {
        // Nodes are numbered from 1 to n_Node, and an entry may be null.
        const ModelPtr& node = Model_base::all_Node[i];
        if (!node || !exportedKind(node->type_ID))
            continue;
        if (node->data_EXCEL_sheetName.isEmpty()) {
            desktop().msgBox(QStringLiteral("变量：") + node->name + QStringLiteral("初始化EXCEL文件未定义，请核查！"));
            continue;
        }
        if (!node->data)
            continue;
        const ExportKind kind = kindOf(*node);
        if (kind == ExportKind::None)
            continue;
        // A Failure that holds a text tests true, so this branch runs when the export did not
        // succeed; the loop then goes on with the next node.
        if (const Failure f = exportNode(book, *node, kind))
            failed << QStringLiteral("变量：") + node->name + QStringLiteral("（") + node->data_EXCEL_sheetName
                          + QStringLiteral("!") + node->data_EXCEL_rangeName + QStringLiteral("）") + *f;
    }
    // Alerts are turned off before the save so that no prompt can wait in an application that is
    // not visible. The save also runs when some variables failed, which keeps the ones that were
    // written.
    app.displayAlerts = false;
    const xl::Status saved = book.save();
    app.quit();
    if (!saved.ok())
        failed << QStringLiteral("数据表文件保存失败：") + saved.error();
    if (!failed.isEmpty())
        desktop().msgBox(QStringLiteral("以下数据未能导出到EXCEL文件") + path + QStringLiteral("，请核查！\r\n")
                         + failed.join(QStringLiteral("\r\n")));
}

}  // namespace kova::Module1
