// The table editor's commit: slot 5 back into the edited variable's table, and the planning
// tables derived from it.
#include "grid/TableEditor.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace kova::init_array {

using Module1::GridSlot;
using Module1::grid_Slot;
using Module1::kTableEditor;

namespace {

QString baseName(const QString& name)
{
    // get_Var also reports the shape and sizes held in the name; only the base is wanted here.
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    Model_base::get_Var(name, shape, size1, size2, base);
    return base;
}

// A sibling of the edited table by its exact name or by its base name.
model* childNamed(const model& parent, const QString& name)
{
    // Child_Head is not compared itself: the children begin at its NextNode.
    for (model* c = parent.Child_Head ? parent.Child_Head->NextNode.get() : nullptr; c; c = c->NextNode.get())
        if (c->name == name)
            return c;
    return nullptr;
}

model* childBased(const model& parent, const QString& base)
{
    // Sizes in the name are ignored, so a table is still found after derive has renamed it, say to
    // BOM_info(12,8).
    for (model* c = parent.Child_Head ? parent.Child_Head->NextNode.get() : nullptr; c; c = c->NextNode.get())
        if (baseName(c->name) == base)
            return c;
    return nullptr;
}

ModelPtr sharedOf(model* node)
{
    if (!node)
        return nullptr;
    // Parent and child links are followed as raw pointers, while tidying and removal need the
    // shared one. It is looked up in the node list, so a node not listed there gives null.
    for (int32_t i = 1; i <= Model_base::n_Node; ++i)
        if (Model_base::all_Node[i].get() == node)
            return Model_base::all_Node[i];
    return nullptr;
}

// A number into a single-value sibling: its initial value and its table's value, as number and text.
void writeNumber(model* node, float v)
{
    if (!node)
        return;
    // Number and text are set together, on the node and on its table, so that the two forms agree
    // whichever is read. A missing sibling is passed over.
    const QString text = vb::formatSingle(v);
    node->initial_Value = v;
    node->initial_ValueS = text;
    if (node->data) {
        node->data->data = v;
        node->data->data_S = text;
    }
}

QString sizedName(const QString& base, int a, int b)
{
    // For example BOM_info with 12 and 8 gives "BOM_info(12,8)".
    QString name = base + QStringLiteral("(") + QString::number(a) + QStringLiteral(",") + QString::number(b) + QStringLiteral(")");
    name.remove(QLatin1Char(' '));
    return name;
}

QString sizedName(const QString& base, int a)
{
    QString name = base + QStringLiteral("(") + QString::number(a) + QStringLiteral(")");
    name.remove(QLatin1Char(' '));
    return name;
}

void renameTidy(model& node, const QString& name)
{
    Model_base::rename_VarSizes(node, name);
    if (ModelPtr p = sharedOf(&node))
        Model_base::tidy_modelTree(p);
}

// A derived table redefined to the grid's sizes, renamed, marked derived (initial value 3) and,
// with a kind, filled from the edited table's texts.
void derive(model* node, int kind, int shape, int size1, int size2, const Mdata& from, bool fill)
{
    // A module need not have the derived table; without it the step is skipped.
    if (!node || !node->data)
        return;
    Mdata& d = *node->data;
    d.Redefine(kind, shape, size1, size2, 0);
    const QString base = baseName(node->name);
    // Shape 2 is a list and takes one size, shape 3 takes two. Six rows give Sta_INDEX(6); nine
    // lines of four columns give Sta_info(9,4).
    renameTidy(*node, shape == 2 ? sizedName(base, size1) : sizedName(base, size1, size2));
    // Without the fill only sizes and name change; the node keeps its initial value.
    if (!fill)
        return;
    node->initial_Value = 3;
    node->initial_ValueS = QStringLiteral("3");
    // Runs over the source's own sizes, which is why writeTable has to bring the edited table to
    // the new line count before this is called.
    for (int i = 1; i <= from.n_Dim1; ++i)
        for (int j = 1; j <= from.n_Dim2; ++j)
            d.set_Data(kind, 3, i, j, 0, vb::toString(from.get_Data(7, 3, i, j, 0)));
}

// The module "Delivery" under the bill of materials made anew: the old one taken out with its
// part sources (their slots and arrival events), the new one empty.
model* renewDelivery(model& bom)
{
    // The shared pointer keeps the old module alive until its last step. Its elements are freed
    // and its tree entry removed while its full name can still be formed.
    if (ModelPtr old = sharedOf(childNamed(bom, QStringLiteral("Delivery")))) {
        Model_base::free_Elements(old);
        Model_base::model_tree().remove(old->fullName());
        std::vector<ModelPtr> nodes;
        WalkQueue q;
        q.start(old);
        ModelPtr n;
        // The walk ends before the first deletion, so no node is removed from under it; the nodes
        // then go in reverse order, the last reached first.
        while (q.next(n))
            nodes.push_back(n);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            Model_base::delete_Node(*it);
        Model_base::rebuild_NodeList();
    }
    ModelPtr made;
    if (!Model_base::create_Node(bom, QStringLiteral("Delivery"), Model_base::CreateKind::Module, 0, {}, made))
        return nullptr;
    return made.get();
}

struct PlanningTable {
    const char* parentKind;  // "Bom", "PushPlan" (the plan module of a push station), "Station", "Plan"
    const char* table;
    const char* count;
    // True where the count variable must match by its full name; otherwise its base name is
    // enough.
    bool countExact;
    const char* flag;
};
constexpr PlanningTable kPlanning[] = {
    {"Bom", "BOM_infoStr", "num_Product", false, "edit_BOM"},
    {"PushPlan", "Mplan_info", "num_Mplan", false, "edit_Mplan"},
    {"PushPlan", "Wplan_info", "num_Wplan", false, "edit_Wplan"},
    {"PushPlan", "Dplan_infoStr", "num_Dplan", false, "edit_Dplan"},
    {"Station", "Sta_infoStr", "num_Product", false, "edit_Stainfo"},
    {"Station", "Peipan_infoStr", "num_Peipan", false, "edit_Peipaninfo"},
    {"Station", "Brk_info", "num_Brk", true, "edit_Brkinfo"},
    {"Plan", "Mplan_info", "num_Mplan", false, "edit_Mplan"},
    {"Plan", "Wplan_info", "num_Wplan", false, "edit_Wplan"},
    {"Plan", "Dplan_infoStr", "num_Dplan", false, "edit_Dplan"},
};

// The planning kind of the edited table's parent, in the order the commit tests them.
QString planningKind(const model& parent)
{
    if (parent.type_ID != NodeKind::Module)
        return QString();
    if (parent.initial_ValueS == QLatin1String("Bom"))
        return QStringLiteral("Bom");
    // Must come before the tests below: a module valued "Plan" under a "TStation" is a push plan,
    // and the later test would take it for an ordinary plan.
    if (parent.parent && parent.parent->initial_ValueS == QLatin1String("TStation"))
        return QStringLiteral("PushPlan");
    if (parent.initial_ValueS == QLatin1String("Station") || parent.initial_ValueS == QLatin1String("TStation"))
        return QStringLiteral("Station");
    if (parent.initial_ValueS == QLatin1String("Plan"))
        return QStringLiteral("Plan");
    return QString();
}

// The edited variable's table written from slot 5.
void writeTable(model& node, int lines, int rows)
{
    Mdata& T = *node.data;
    const GridSlot& g = grid_Slot(kTableEditor);
    const grid::GridWindow& w = grid();
    T.num_Guan = rows;
    T.sec_NUM = g.grid_pageRows;
    T.num_Sect = g.grid_numPage;
    T.all_Chuguan = lines;
    T.cur_Sect = w.cur_Sec;
    // set_splitSE takes the page's end before its start, the reverse of GridSlot::setPage.
    for (int p = 1; p <= g.grid_numPage; ++p)
        T.set_splitSE(Variant(int16_t(p)), g.pageEnd(p), g.pageStart(p));
    // The line counts are resized before they are written, since the number of rows may have
    // changed.
    T.Redefine_guanBeng(rows);
    for (int r = 1; r <= rows; ++r)
        T.set_guanBeng(Variant(int16_t(r)), g.rowValue(r));
    if (T.n_Dim == 3) {
        // The three stores, n_Dim1 and the size in the name have to change together. Going from 10
        // to 12 lines with 5 columns, the name ends in (12,5), and the node list is rebuilt after
        // the rename.
        if (lines != T.n_Dim1) {
            T.Redefine_dataStr(lines, T.n_Dim2);
            T.Redefine_dataInt(lines, T.n_Dim2);
            T.Redefine_dataSingle(lines, T.n_Dim2);
            T.n_Dim1 = lines;
            renameTidy(node, sizedName(baseName(node.name), lines, T.n_Dim2));
            Model_base::rebuild_NodeList();
        }
        for (int i = 1; i <= lines; ++i)
            for (int j = 1; j <= T.n_Dim2; ++j)
                T.set_Data(7, 3, i, j, 0, g.cell(j, i));
    } else if (T.n_Dim == 2) {
        for (int i = 1; i <= T.n_Dim1; ++i)
            T.set_Data(7, 2, i, 0, 0, g.cell(i, 1));
    }
}

}  // namespace

CommitEnd commit_table()
{
    grid::GridWindow& w = grid();
    GridSlot& g = grid_Slot(kTableEditor);
    Module1::grid_FormUsed[kTableEditor] = 0;
    frmMDI::frm_OpenID[frmMDI::DialogSlot::init_array] = 0;
    // Asked before the cells are cleared below, because the count and flag written at the end
    // depend on it.
    const bool empty = w.is_Empty() == 1;
    // Brings text still only on the screen into the slot, so that the line count and writeTable
    // see it.
    w.save_screenData();
    const int lines = w.find_allChuguan();
    const int rows = g.grid_rowTotal;
    const ModelPtr node = Model_base::cur_VarNode;
    // Forgets the node being edited on both ways out; the local shared pointer keeps the node
    // alive for the steps after it.
    const auto finish = [] {
        Model_base::cur_EditNode.reset();
        Model_base::sel_TreeNode = 0;
    };
    if (!node || !node->data || !is_VariableKind(node->type_ID)) {
        finish();
        return CommitEnd::Layout;
    }
    try {
        writeTable(*node, lines, rows);
    } catch (const VbError& e) {
        desktop().msgBox(QStringLiteral("变量") + node->fullName() + QStringLiteral("定义有误，请核查！错误描述：") + e.description);
    }
    // The slot is emptied only after writeTable has copied it, using the line count taken earlier.
    for (int l = 1; l <= lines; ++l)
        for (int c = 1; c <= w.num_col; ++c)
            g.setCell(c, l, QString());

    model* parent = node->parent;
    const QString kind = parent ? planningKind(*parent) : QString();
    const QString base = baseName(node->name);
    const PlanningTable* table = nullptr;
    // At most one entry fits, since no pair of parent kind and table name occurs twice.
    for (const PlanningTable& t : kPlanning)
        if (kind == QLatin1String(t.parentKind) && base == QLatin1String(t.table))
            table = &t;
    finish();
    if (!table)
        return CommitEnd::Layout;

    const Mdata& T = *node->data;
    const int columns = T.n_Dim2;
    try {
        // Only a "Bom" parent has this table in kPlanning, so the name alone decides.
        // Dplan_infoStr stands under two kinds, and only the push plan derives from it.
        if (base == QLatin1String("BOM_infoStr"))
            derive(childBased(*parent, QStringLiteral("BOM_info")), 6, 3, lines, columns, T, true);
        if (kind == QLatin1String("PushPlan") && base == QLatin1String("Dplan_infoStr"))
            derive(childBased(*parent, QStringLiteral("Dplan_info")), 5, 3, lines, columns, T, true);
        if (base == QLatin1String("Sta_infoStr")) {
            // The index table has one item per row, the info table one line per grid line: 3 rows
            // of 2 lines give Sta_INDEX(3) and 6 lines in Sta_info.
            derive(childBased(*parent, QStringLiteral("Sta_INDEX")), 5, 2, rows, 0, T, false);
            derive(childBased(*parent, QStringLiteral("Sta_info")), 6, 3, lines, columns, T, true);
        }
        if (base == QLatin1String("Peipan_infoStr")) {
            derive(childBased(*parent, QStringLiteral("Peipan_INDEX")), 5, 2, rows, 0, T, false);
            derive(childBased(*parent, QStringLiteral("Peipan_info")), 6, 3, lines, columns, T, true);
        }
    } catch (const VbError& e) {
        desktop().msgBox(QStringLiteral("变量") + node->fullName() + QStringLiteral("定义有误，请核查！错误描述：") + e.description);
    }
    model* count = table->countExact ? childNamed(*parent, QLatin1String(table->count))
                                     : childBased(*parent, QLatin1String(table->count));
    model* flag = childNamed(*parent, QLatin1String(table->flag));
    // A plan module counts its rows even when the table is empty.
    const bool zero = empty && kind != QLatin1String("Plan");
    // An empty table of one row writes 0 to count and flag in a station, but a count of 1 in a
    // plan module.
    writeNumber(count, zero ? 0.0f : float(rows));
    writeNumber(flag, zero ? 0.0f : float(w.input_Change));

    if (kind == QLatin1String("Bom")) {
        // Read back after writeNumber, so an empty bill of materials gives 0 products; a missing
        // count variable gives 0 too.
        const int products = count && count->data ? static_cast<int>(count->data->data) : 0;
        // The old module has to go first, so that create_DeliveryPrts starts from an empty
        // "Delivery".
        renewDelivery(*parent);
        Model_base::create_DeliveryPrts(*node, products);
        return CommitEnd::Bom;
    }
    return kind == QLatin1String("Plan") ? CommitEnd::Plan : CommitEnd::Station;
}

}  // namespace kova::init_array
