/*
 * Edits one variable definition at a time: Form_Load keeps the node in node_, and the other
 * functions reach its table through table(), doing little or nothing when there is none. Heading
 * changes go straight into the table, while the initialisation mode waits in excel_usedID until
 * Command3_Click writes it to the node. Command8_Click rebuilds the table with another column
 * count, and workbook_Click only prepares a request for chooser_Call. The selected column and the
 * mode are shared state that outlives a closed dialog.
 */
#include "grid/VariableDialog.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/TreeSync.h"
#include "engine/script/WorkbookVars.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kova::init_varable {

int excel_usedID = 0;
int initial_numCol = 0;
int sel_Col = 0;
std::function<void(const ChooserRequest&)> chooser_Call;

namespace {

ModelPtr node_;
// Set when a node loads with a parameter column already chosen; Option1_Click then ignores clicks
// until another load or a reset clears it.
bool locked_ = false;

// Text that vb::val rejects counts as 0, so the range checks of the callers deal with it and no
// VbError leaves the dialog.
double number(const QString& text)
{
    try {
        return vb::val(text);
    } catch (const VbError&) {
        return 0.0;
    }
}

QString numberText(double v)
{
    return vb::formatDouble(v);
}

// The pointer is borrowed from the node's data, so it must not be kept beyond a change of node_.
// Null covers both a missing node and a node without a table.
Mdata* table()
{
    return node_ && node_->data ? node_->data.get() : nullptr;
}

QStringList columnNames(const Mdata& d)
{
    QStringList names;
    for (int c = 1; c <= d.num_Col; ++c) {
        QString name;
        int kind = 0;
        d.get_colItem(Variant(int16_t(c)), name, kind);
        names << name;
    }
    return names;
}

// The mode of a list or table from its node (every value, so a derived table keeps its own).
void takeMode(View& v, bool withParameter)
{
    // The mode is stored as a floating-point number, hence the rounding back to a whole one.
    // table() is used unchecked below, so callers must have tested it first.
    const int mode = static_cast<int>(vb::roundBankers(node_->initial_Value));
    excel_usedID = mode;
    v.customInput = mode == 2;
    v.importLit = mode == 1;
    v.exportLit = mode == 4;
    // A beng_ID below 1000 is the number of the parameter column; 1000 is what Command3_Click
    // stores when there is none.
    if (withParameter && mode == 2 && table()->beng_ID < 1000) {
        v.optionOn = true;
        v.parameterText = QString::number(table()->beng_ID);
        v.parameterLocked = true;
        locked_ = true;
    }
}

void swapItems(Mdata& d, int a, int b)
{
    // Both headings are read before either is written, otherwise the second write would copy the
    // first one back.
    QString nameA, nameB;
    int kindA = 0, kindB = 0;
    d.get_colItem(Variant(int16_t(a)), nameA, kindA);
    d.get_colItem(Variant(int16_t(b)), nameB, kindB);
    d.set_colItem(a, nameB, kindB);
    d.set_colItem(b, nameA, kindA);
}

// sel_Col survives closing, so it can exceed the columns of the next node: 5 selected in a
// six-column table is out of range in a three-column one.
bool selectedInRange()
{
    const Mdata* d = table();
    return d && sel_Col >= 1 && sel_Col <= d->num_Col;
}

void reportTableError(const VbError& e)
{
    desktop().msgBox(QStringLiteral("变量") + node_->fullName() + QStringLiteral("定义有误，请核查！错误描述：") + e.description);
}

// Every row's text of column c (rows 1..all_Chuguan) set to text.
void setColumnText(Mdata& d, int c, const QString& text)
{
    for (int r = 1; r <= d.all_Chuguan; ++r)
        d.set_Data(7, 3, r, c, 0, text);
}

// Only the base is used; the sizes get_Var also returns are dropped because Command8_Click appends
// new ones.
QString baseOf(const QString& name)
{
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    Model_base::get_Var(name, shape, size1, size2, base);
    return base;
}

// The path goes into display item 2 of the root's second child; if the tree lacks that node or
// item, nothing is stored.
void setDataWorkbook(const QString& path)
{
    const ModelPtr& root = Model_base::model_Root;
    if (!root || !root->Child_Head || !root->Child_Head->NextNode)
        return;
    if (drawings* d = Model_drawings::item(root->Child_Head->NextNode->get_displayItem(2)))
        d->str = path;
}

}  // namespace

QStringList combo_Items()
{
    return {QStringLiteral("none"), QStringLiteral("正常（数值数据）"), QStringLiteral("日期（年：月：日）"),
            QStringLiteral("时间（时：分）")};
}

const ModelPtr& node()
{
    return node_;
}

View Form_Load(const ModelPtr& node)
{
    // Cleared before takeMode runs, which may set it again. initial_numCol is zeroed here too, so
    // a caller wanting a redefinition must set it after this call.
    locked_ = false;
    initial_numCol = 0;
    node_ = node;
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_varable] = 100;
    View v;
    const Mdata* d = table();
    if (!d)
        return v;
    if (d->n_Dim == 1) {
        v.single = true;
        v.initialText = node_->initial_ValueS;
        v.importLit = node_->N == 2;
        v.exportLit = node_->N == 3;
        return v;
    }
    v.optionEnabled = d->n_Dim == 3;
    takeMode(v, true);
    v.columns = columnNames(*d);
    return v;
}

void Form_Activate(View& v)
{
    if (!node_ || !table())
        return;
    Model_base::cur_EditNode = node_;
    if (table()->n_Dim == 1) {
        v.importLit = node_->N == 2;
        v.exportLit = node_->N == 3;
        return;
    }
    // Without the parameter part, the option, its text and the lock stay as the user left them,
    // while excel_usedID is overwritten with the node's mode.
    takeMode(v, false);
}

void List1_Click(int i, QString& name, int& comboIndex)
{
    const Mdata* d = table();
    if (!d || i < 0 || i >= d->num_Col)
        return;
    // List entries count from 0 and columns from 1. The item box has "none" at entry 0, so a date
    // column (kind 1) shows entry 2. An entry out of range leaves the selection and both outputs
    // untouched.
    sel_Col = i + 1;
    int kind = 0;
    d->get_colItem(Variant(int16_t(sel_Col)), name, kind);
    comboIndex = kind + 1;
}

bool Command1_Click(const QString& name, int comboIndex, QStringList& columns)
{
    if (comboIndex < 1 || comboIndex > 3 || name.isEmpty()) {
        desktop().msgBox(QStringLiteral("请填写列名 或 选择正确的数据项！"));
        return false;
    }
    if (!selectedInRange())
        return false;
    table()->set_colItem(sel_Col, name, comboIndex - 1);
    columns = columnNames(*table());
    return true;
}

bool Command9_Click(QStringList& columns)
{
    if (!selectedInRange())
        return false;
    if (sel_Col == 1) {
        desktop().msgBox(QStringLiteral("已到最上！"));
        return false;
    }
    swapItems(*table(), sel_Col, sel_Col - 1);
    // The selection follows the moved heading, so repeated clicks carry it on: with A, B, C and
    // column 3 selected, the order becomes A, C, B and column 2 is selected.
    sel_Col = sel_Col - 1;
    columns = columnNames(*table());
    return true;
}

bool Command10_Click(QStringList& columns)
{
    if (!selectedInRange())
        return false;
    if (sel_Col == table()->num_Col) {
        desktop().msgBox(QStringLiteral("已到最下！"));
        return false;
    }
    swapItems(*table(), sel_Col, sel_Col + 1);
    sel_Col = sel_Col + 1;
    columns = columnNames(*table());
    return true;
}

void Option1_Click(View& v, bool on)
{
    if (locked_)
        return;
    v.optionOn = on;
}

bool Command3_Click(const QString& initialText, bool customInput, const QString& parameterText, bool optionOn)
{
    Mdata* d = table();
    if (!d)
        return true;
    if (d->n_Dim == 1) {
        const double v = number(initialText);
        // The value is held twice, as number and text, in the table and in the node; all four are
        // written together so they agree.
        d->data = float(v);
        d->data_S = initialText;
        node_->initial_Value = float(v);
        node_->initial_ValueS = initialText;
        return true;
    }
    // A ticked box overrides the mode; an unticked one leaves whatever loading or a workbook
    // button set.
    if (customInput)
        excel_usedID = 2;
    if (excel_usedID == 2 && d->n_Dim == 3) {
        const double p = number(parameterText);
        const int c = d->n_Dim2;
        if (p > c) {
            desktop().msgBox(QStringLiteral("参数列号应大于0 且 少于等于数组列的数量，请核查！"));
            return false;
        }
        const bool redefining = initial_numCol > 0;
        try {
            // Opened normally with the option off, an existing parameter column is given up: with
            // beng_ID 2, column 2 is emptied in the rows and beng_ID becomes 1000. With the option
            // on and "3" typed, beng_ID becomes 3 and column 3 is filled with "1". During a
            // redefinition an existing parameter column is left alone and a new one is accepted
            // only if beng_ID is 1000.
            if (!redefining && d->beng_ID < 1000 && !optionOn) {
                // The clearing must come first, since beng_ID still names the column to empty.
                setColumnText(*d, d->beng_ID, QString());
                d->beng_ID = 1000;
            } else if (optionOn && p >= 1 && (!redefining || d->beng_ID == 1000)) {
                d->beng_ID = static_cast<int>(vb::roundBankers(p));
                setColumnText(*d, d->beng_ID, QStringLiteral("1"));
            }
        } catch (const VbError& e) {
            reportTableError(e);
            return false;
        }
    }
    // takeMode reads this number back at the next load or activation. The failure returns above
    // come earlier, so the node then keeps its former mode.
    node_->initial_Value = float(excel_usedID);
    node_->initial_ValueS = QString::number(excel_usedID);
    return true;
}

bool Command8_Click(const QString& newCount, const QString& parameterText, bool optionOn, QStringList& columns)
{
    Mdata* d = table();
    if (!d || d->n_Dim < 2 || d->n_Dim > 3)
        return false;
    const double typed = number(newCount);
    const int old = d->num_Col;
    const double p = number(parameterText);
    if (typed > 50) {
        desktop().msgBox(QStringLiteral("列数超限，应少于50，请核查！"));
        return false;
    }
    if (typed == old) {
        desktop().msgBox(QStringLiteral("列数相同，数组重定义无效，请核查！"));
        return false;
    }
    // The parameter column has to survive a shrink: parameter column 4 refuses a new count of 3
    // but allows 4.
    if (optionOn && p > typed) {
        desktop().msgBox(QStringLiteral("重定义列数应大于：") + numberText(p));
        return false;
    }
    const int m = static_cast<int>(vb::roundBankers(typed));
    // Unreadable text arrives as 0, and 0.5 also rounds to 0; both stop here, before the table is
    // touched.
    if (m < 1) {
        desktop().msgBox(QStringLiteral("列数应大于0，请核查！"));
        return false;
    }
    // A list keeps its column count in the first dimension and is treated as one row; a table has
    // rows first and columns second.
    const bool list = d->n_Dim == 2;
    const int rows = list ? 1 : d->n_Dim1;
    // Going from 5 columns to 3 keeps 3, and from 3 to 5 also keeps 3; only these are copied
    // across.
    const int keep = std::min(old, m);
    struct Item {
        QString name;
        int kind = 0;
    };
    std::vector<Item> items(size_t(old) + 1);
    std::vector<QString> texts;
    std::vector<int> lineCounts;
    std::vector<std::pair<int, int>> sections;
    const int sects = d->num_Sect;
    const int guan = d->num_Guan;
    // Everything needed later is copied out before Redefine, so the refill does not depend on what
    // Redefine preserves. A read error ends here with the table unchanged.
    try {
        for (int c = 1; c <= old; ++c)
            d->get_colItem(Variant(int16_t(c)), items[size_t(c)].name, items[size_t(c)].kind);
        // Texts are stored row by row: with 3 kept columns, row 2 column 1 is texts[3]. The refill
        // must loop in the same order.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= keep; ++c)
                texts.push_back(vb::toString(list ? d->get_Data(7, 2, c, 0, 0) : d->get_Data(7, 3, r, c, 0)));
        for (int r = 1; r <= guan; ++r)
            lineCounts.push_back(d->get_guanBeng(Variant(int16_t(r))));
        for (int s = 1; s <= sects; ++s) {
            int last = 0, first = 0;
            d->get_splitSE(Variant(int16_t(s)), last, first);
            // The pair keeps get_splitSE's order, last before first, which set_splitSE expects
            // back.
            sections.emplace_back(last, first);
        }
    } catch (const VbError& e) {
        reportTableError(e);
        return false;
    }
    columns.clear();
    // Columns past the old count get a numbered name in the returned list, so 3 to 5 adds "列4" and
    // "列5".
    for (int c = 1; c <= m; ++c)
        columns << (c <= old ? items[size_t(c)].name : QStringLiteral("列") + QString::number(c));
    try {
        d->Redefine(static_cast<int>(node_->type_ID), d->n_Dim, list ? m : rows, list ? 0 : m, 0);
        for (int c = 1; c <= keep; ++c)
            d->set_colItem(c, items[size_t(c)].name, items[size_t(c)].kind);
        size_t t = 0;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= keep; ++c, ++t) {
                if (list)
                    d->set_Data(7, 2, c, 0, 0, texts[t]);
                else
                    d->set_Data(7, 3, r, c, 0, texts[t]);
            }
        // The row count did not change, so the saved line counts and page bounds still fit.
        // Redefine_guanBeng comes before the counts are put back.
        d->num_Sect = sects;
        d->num_Guan = guan;
        d->Redefine_guanBeng(guan);
        for (int r = 1; r <= guan; ++r)
            d->set_guanBeng(Variant(int16_t(r)), lineCounts[size_t(r - 1)]);
        for (int s = 1; s <= sects; ++s)
            d->set_splitSE(Variant(int16_t(s)), sections[size_t(s - 1)].first, sections[size_t(s - 1)].second);
    } catch (const VbError& e) {
        reportTableError(e);
        return false;
    }
    // The name carries the sizes and must follow the table: base A with 3 rows and 6 columns
    // becomes "A(3,6)", a six-column list "A(6)".
    const QString base = baseOf(node_->name);
    QString name = list ? base + QStringLiteral("(") + QString::number(m) + QStringLiteral(")")
                        : base + QStringLiteral("(") + QString::number(rows) + QStringLiteral(",") + QString::number(m)
                              + QStringLiteral(")");
    Model_base::rename_VarSizes(*node_, name);
    Model_base::tidy_modelTree(node_);
    Model_base::rebuild_NodeList();
    return true;
}

void workbook_Click(bool single, bool import)
{
    if (!chooser_Call || !table())
        return;
    const Mdata& d = *table();
    if (!single && (d.n_Dim == 1 || d.n_Dim > 3)) {
        desktop().msgBox(QStringLiteral("EXCEL数据导入仅用于3维以下数组变量，请定义数组变量！"));
        return;
    }
    ChooserRequest request;
    request.filePath = Model_continuos::get_excelFile();
    if (single && import) {
        request.sheetName = node_->data_EXCEL_sheetName;
        request.rangeName = node_->data_EXCEL_rangeName;
    }
    // The file is asked for when no workbook is known or xl_LocateID is 2; choosing one resets
    // that to 0.
    if (request.filePath.isEmpty() || Model_base::xl_LocateID == 2) {
        const QString chosen = desktop().openFileName(QString(), QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam"));
        if (chosen.isEmpty())
            return;
        request.filePath = chosen;
        setDataWorkbook(chosen);
        Model_base::xl_LocateID = 0;
    }
    // Set only once the file is settled, so a cancelled choice leaves the mode as it was.
    excel_usedID = single ? (import ? 2 : 3) : (import ? 1 : 4);
    request.mode = excel_usedID;
    request.caption = QStringLiteral("变量") + d.name + (import ? QStringLiteral("数据导入定义：") : QStringLiteral("数据导出定义："));
    chooser_Call(request);
}

void Form_Unload()
{
    // node_ is kept, so node() still answers after closing.
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_varable] = 0;
}

// chooser_Call stays installed, and the open flag is left to Form_Unload.
void reset_VariableDialog()
{
    excel_usedID = 0;
    initial_numCol = 0;
    sel_Col = 0;
    node_.reset();
    locked_ = false;
}

}  // namespace kova::init_varable
