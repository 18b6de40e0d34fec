// The table editor's commit without its window: the grid back into the variable's table, and the
// planning tables derived from a bill of materials, a station's tables and a plan's counts.
#include "engine/model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "grid/TableEditor.h"
#include "persistence/GridStore.h"
#include "platform/automation/Convert.h"

using namespace kova;
using namespace kova::test;

namespace {

// Commits small tables, built in code, through the table editor and checks what is left in the
// model. A test builds nodes with var, mostly under a group whose tag goes with the commit end it
// expects, loads one table with open, types through Text1_Change and calls commit_table. The
// editor works on shared static state, cur_EditNode and one grid slot, so the calls must run in
// that order. Results are then read from the nodes themselves: their names, which carry the size,
// their initial values and their data.
class TableCommit : public ModelTest {
protected:
    static ModelPtr var(model& parent, const QString& name, int subKind)
    {
        return make(parent, name, Model_base::CreateKind::Variable, subKind, QStringLiteral("0"));
    }
    static ModelPtr group(const QString& name, const QString& tag)
    {
        ModelPtr g = make(main(), name);
        g->initial_ValueS = tag;
        return g;
    }
    // The editor opened on a node as its openers do (without a window).
    static void open(const ModelPtr& node)
    {
        // The node has to be set first, because Form_Load and show_Table take no argument and
        // depend on shared state.
        Model_base::cur_EditNode = node;
        // A failed ASSERT returns from this helper only; the calling test still runs on.
        ASSERT_TRUE(init_array::check_Table(*node));
        ASSERT_TRUE(init_array::fill_Slot(*node));
        init_array::Form_Load();
        init_array::show_Table();
    }
    static QString text(const model& node, int i, int j)
    {
        // The 7 asks for the text of a cell. The 3 goes with tables of two indexes; the list in
        // the last test is read with 2 and a zero for the index it lacks.
        return vb::toString(node.data->get_Data(7, 3, i, j, 0));
    }
    static float number(const model& node, int i, int j, int kind)
    {
        return static_cast<float>(vb::toDouble(node.data->get_Data(kind, 3, i, j, 0)));
    }
};

TEST_F(TableCommit, ABillOfMaterialsRebuildsItsNumbersCountAndDeliveries)
{
    ModelPtr bom = group(QStringLiteral("bom"), QStringLiteral("Bom"));
    ModelPtr table = var(*bom, QStringLiteral("BOM_infoStr(2,4)"), 2);
    // Two rows, in step with the 2 in the table's name.
    table->initial_Value = 2;
    ModelPtr numbers = var(*bom, QStringLiteral("BOM_info(2,4)"), 1);
    ModelPtr count = var(*bom, QStringLiteral("num_Product"), 0);
    ModelPtr edited = var(*bom, QStringLiteral("edit_BOM"), 0);
    ModelPtr delivery = make(*bom, QStringLiteral("Delivery"));
    // Gives the old "Delivery" a child, so that the test can tell whether its contents go as well.
    make(*delivery, QStringLiteral("old_prt"), Model_base::CreateKind::Part);
    make(*bom, QStringLiteral("deliver_Prt"), Model_base::CreateKind::Function, 0);

    open(table);
    grid::GridWindow& g = init_array::grid();
    init_array::Text1_Change(g.cellIndex(1, 1), QStringLiteral("A"));
    init_array::Text1_Change(g.cellIndex(1, 3), QStringLiteral("2"));  // a group of two rows
    init_array::Text1_Change(g.cellIndex(2, 2), QStringLiteral("1.5"));
    // The third row is left blank, yet it counts: the names go from (2,4) to (3,4) and num_Product
    // becomes 3.
    ASSERT_TRUE(g.add_Row());
    EXPECT_EQ(init_array::commit_table(), init_array::CommitEnd::Bom);

    EXPECT_EQ(table->name, QStringLiteral("BOM_infoStr(3,4)"));
    EXPECT_EQ(numbers->name, QStringLiteral("BOM_info(3,4)"));
    EXPECT_FLOAT_EQ(numbers->initial_Value, 3.0f);
    // The starting value is kept both as a number and as text, and the two must agree.
    EXPECT_EQ(numbers->initial_ValueS, QStringLiteral("3"));
    // Cells keep their position between the two tables: the text "1.5" typed at (2,2) is the
    // number 1.5 at (2,2).
    EXPECT_FLOAT_EQ(number(*numbers, 2, 2, 6), 1.5f);
    EXPECT_FLOAT_EQ(number(*numbers, 1, 1, 6), 0.0f);  // a text that is no number
    EXPECT_FLOAT_EQ(count->data->data, 3.0f);
    EXPECT_EQ(count->initial_ValueS, QStringLiteral("3"));
    // Set because cells were typed into; adding a row alone leaves such a flag at 0, as the plan's
    // test shows.
    EXPECT_FLOAT_EQ(edited->data->data, 1.0f);
    // The old "Delivery" went with its part source; the new one has the group's two sources.
    const ModelPtr fresh = named_Child(*bom, "Delivery");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, delivery);
    EXPECT_EQ(childNames(*fresh), (QStringList{"prt1", "prt2"}));
    // The child is looked up, not "Delivery" itself, since the new node has the same full name as
    // the old one and would be found.
    EXPECT_EQ(Model_base::node_ByFullName(QStringLiteral("MM_Model_bom_Delivery_old_prt")), nullptr);
    // Commit also ends the edit: no node is being edited and the editor's grid slot, number 5, is
    // marked free.
    EXPECT_EQ(Model_base::cur_EditNode, nullptr);
    EXPECT_EQ(Module1::grid_FormUsed[5], 0);
}

TEST_F(TableCommit, AnEmptyBillOfMaterialsCountsNothing)
{
    ModelPtr bom = group(QStringLiteral("bom"), QStringLiteral("Bom"));
    ModelPtr table = var(*bom, QStringLiteral("BOM_infoStr(2,3)"), 2);
    var(*bom, QStringLiteral("BOM_info(2,3)"), 1);
    ModelPtr count = var(*bom, QStringLiteral("num_Product"), 0);
    ModelPtr edited = var(*bom, QStringLiteral("edit_BOM"), 0);
    make(*bom, QStringLiteral("deliver_Prt"), Model_base::CreateKind::Function, 0);
    open(table);
    // Typing an empty text goes through the same call as any other edit, but the edit flag checked
    // below still ends at 0.
    init_array::Text1_Change(init_array::grid().cellIndex(1, 1), QString());
    EXPECT_EQ(init_array::commit_table(), init_array::CommitEnd::Bom);
    EXPECT_FLOAT_EQ(count->data->data, 0.0f);
    EXPECT_FLOAT_EQ(edited->data->data, 0.0f);
    // "Delivery" is made even where there was none.
    const ModelPtr fresh = named_Child(*bom, "Delivery");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(childNames(*fresh).isEmpty());
}

TEST_F(TableCommit, AStationsTablesTakeRowsForTheIndexAndLinesForTheNumbers)
{
    ModelPtr station = group(QStringLiteral("sta"), QStringLiteral("Station"));
    ModelPtr table = var(*station, QStringLiteral("Sta_infoStr(2,3)"), 2);
    table->initial_Value = 2;
    table->data->beng_ID = 1;
    // Column 1 holds how many lines a row spans. Both rows start at 1, so two rows take two lines.
    for (int r = 1; r <= 2; ++r)
        table->data->set_Data(7, 3, r, 1, 0, QStringLiteral("1"));
    ModelPtr index = var(*station, QStringLiteral("Sta_INDEX(2)"), 0);
    ModelPtr numbers = var(*station, QStringLiteral("Sta_info(2,3)"), 1);
    ModelPtr count = var(*station, QStringLiteral("num_Product"), 0);
    var(*station, QStringLiteral("edit_Stainfo"), 0);
    open(table);
    grid::GridWindow& g = init_array::grid();
    init_array::Text1_Change(g.cellIndex(1, 1), QStringLiteral("3"));  // row 1 spans three lines
    init_array::Text1_Change(g.cellIndex(3, 2), QStringLiteral("9"));
    EXPECT_EQ(init_array::commit_table(), init_array::CommitEnd::Station);
    // Lines are the sum of the spans, 3 + 1 = 4, and size both the text table and the number
    // table. The index has an entry per row and stays at 2.
    EXPECT_EQ(table->name, QStringLiteral("Sta_infoStr(4,3)"));
    EXPECT_EQ(index->name, QStringLiteral("Sta_INDEX(2)"));
    EXPECT_EQ(numbers->name, QStringLiteral("Sta_info(4,3)"));
    EXPECT_FLOAT_EQ(number(*numbers, 3, 2, 6), 9.0f);
    EXPECT_FLOAT_EQ(count->data->data, 2.0f);  // rows, not lines
}

TEST_F(TableCommit, APlanCountsItsRowsEvenEmptyAndDerivesNothing)
{
    ModelPtr plan = group(QStringLiteral("plan"), QStringLiteral("Plan"));
    ModelPtr table = var(*plan, QStringLiteral("Dplan_infoStr(2,2)"), 2);
    table->initial_Value = 2;
    ModelPtr numbers = var(*plan, QStringLiteral("Dplan_info(2,2)"), 0);
    ModelPtr count = var(*plan, QStringLiteral("num_Dplan"), 0);
    ModelPtr edited = var(*plan, QStringLiteral("edit_Dplan"), 0);
    open(table);
    // Adds a row without typing, which separates the row count (2 + 1 = 3) from the edit flag.
    ASSERT_TRUE(init_array::grid().add_Row());
    EXPECT_EQ(init_array::commit_table(), init_array::CommitEnd::Plan);
    EXPECT_FLOAT_EQ(count->data->data, 3.0f);
    EXPECT_FLOAT_EQ(edited->data->data, 0.0f);  // no cell was typed into
    // Unlike a bill of materials or a station, a plan leaves its number table at the old size
    // although a row was added.
    EXPECT_EQ(numbers->name, QStringLiteral("Dplan_info(2,2)"));
}

TEST_F(TableCommit, AnOrdinaryTableKeepsItsNameWhenItsLinesStayAndAListItsItems)
{
    ModelPtr t = var(main(), QStringLiteral("t(3,2)"), 1);
    // Stored as a number before the editor opens, to show that a commit of the same size does not
    // reset cells nobody touched.
    t->data->set_Data(6, 3, 2, 2, 0, QStringLiteral("4.5"));
    open(t);
    init_array::Text1_Change(init_array::grid().cellIndex(2, 1), QStringLiteral("x"));
    EXPECT_EQ(init_array::commit_table(), init_array::CommitEnd::Layout);
    EXPECT_EQ(t->name, QStringLiteral("t(3,2)"));
    EXPECT_EQ(text(*t, 2, 1), QStringLiteral("x"));
    EXPECT_FLOAT_EQ(number(*t, 2, 2, 6), 4.5f);  // the typed values stay when the size does
    EXPECT_EQ(Module1::grid_Slot(5).cell(1, 2), QString());  // the slot emptied

    ModelPtr list = var(main(), QStringLiteral("l(3)"), 2);
    open(list);
    // A list lies across one line of the grid, so item 3 is the cell in column 3.
    init_array::Text1_Change(init_array::grid().cellIndex(1, 3), QStringLiteral("c"));
    // A new line adds no item to a list, so the name stays l(3).
    ASSERT_TRUE(init_array::grid().add_Row());
    init_array::commit_table();
    EXPECT_EQ(list->name, QStringLiteral("l(3)"));
    EXPECT_EQ(vb::toString(list->data->get_Data(7, 2, 3, 0, 0)), QStringLiteral("c"));
}

}  // namespace
