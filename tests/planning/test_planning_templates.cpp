// The planning module templates of the data folder: each reads with the module reader and holds
// the children its dialogs, the table commit and the production-line build look for; a factory
// from the default product module with a station read from its template builds at run
// preparation and its deliveries book their components at the station.
#include "../engine/run/support.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "engine/model/WordList.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/SystemFunctions.h"
#include "explorer/ModuleImport.h"
#include "persistence/ModelFiles.h"
#include "planning/PlanningTables.h"
#include "planning/StationLine.h"
#include "platform/automation/Convert.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/vbscript/ScriptControl.h"

namespace kova::test {
namespace {

using namespace Model_base;

// A file of the program's data folder (the build lays the repository's beside the tests).
QString dataFile(const char* name)
{
    // A function that returns a value cannot use the fatal ASSERT macros, so a missing file is
    // recorded as a failure here and the path is handed on regardless; the read that follows then
    // fails in its own check.
    const textfile::FileResult found = textfile::findPath(QStringLiteral("\\data\\") + QString::fromLatin1(name));
    EXPECT_TRUE(found.ok()) << name;
    return found.path;
}

double num(const Variant& v)
{
    return vb::toDouble(v);
}

// Fixture for tests that read the real template files into the model tree. Its helpers find
// children by base name, because table names carry their dimensions in brackets.
class PlanningTemplates : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        reset_RunDispatch();
        // The hook that run preparation calls is wrapped, not replaced: it counts the call and
        // returns the real build's result, so a test can tell both that the line was built and how
        // often.
        prepare_Calls().build_StationLine = [this] {
            ++preparations_;
            return build_StationLine();
        };
        ASSERT_TRUE(Model_function::build_SystemFunctionModule(root()));
    }
    // Reads one template under the main node and returns its top node. A failed read is only
    // recorded here, so callers assert the pointer before they use it.
    static ModelPtr readTemplate(const char* file)
    {
        // open_ModelMDL has no path argument; the file is chosen through this global, which must
        // be set before each read.
        cur_FilePath = dataFile(file);
        ModelPtr top;
        EXPECT_EQ(open_ModelMDL(model_MainNode, top), ReadResult::Done) << file;
        return top;
    }
    // Compares only the part of a name before the bracket, so "BOM_infoStr" finds a node called
    // "BOM_infoStr(2,9)". The first match wins, and null means there is none.
    static model* child(const model& owner, const QString& base)
    {
        // Child_Head is a list head and not a child, so the walk starts at the node after it.
        for (model* c = owner.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c->name.section(QLatin1Char('('), 0, 0) == base)
                return c;
        return nullptr;
    }
    // Writes rows of texts from cell (1,1) on: rows[0][3] lands in row 1, column 4. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void fill(model& owner, const char* table, const std::vector<QStringList>& rows)
    {
        model* t = child(owner, QString::fromLatin1(table));
        ASSERT_TRUE(t && t->data) << table;
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ASSERT_TRUE(put_Cell(*t->data, int(r) + 1, c + 1, rows[r][c])) << table;
    }
    static void set(model& owner, const char* name, const char* value)
    {
        set_ChildValue(owner, QString::fromLatin1(name), QString::fromLatin1(value));
    }
};

// What each child must be: a scalar, a table of a cell kind with its count column, a list, a
// module or an element.
enum class Shape { Scalar, Table, List, Module, Machine, Buffer, Part, Function };
// One expected child. Kind matters for tables and lists only: scalars are always checked as
// VarReal, and the other shapes imply their node kind.
struct Want {
    const char* base;
    Shape shape;
    NodeKind kind = NodeKind::VarReal;
    int countColumn = 1000;  // the table editor's count column (1000: none)
    // 0 leaves the width unchecked. The fields are filled by position, so an entry that gives a
    // width must write the count column too, even when it is 1000, as for peipan_Record.
    int columns = 0;
};

// Checks that each wanted child exists and has the right shape. Children beyond the list are not
// reported. A failed ASSERT ends the whole function, so the wants after it go unchecked while the
// calling test carries on.
void expectChildren(const model& m, const std::vector<Want>& wants)
{
    for (const Want& w : wants) {
        SCOPED_TRACE(w.base);
        const model* c = nullptr;
        // The loop stops at the first node with the base name, as the fixture's child() does.
        for (const model* k = m.Child_Head->NextNode.get(); k && !c; k = k->NextNode.get())
            if (k->name.section(QLatin1Char('('), 0, 0) == QLatin1String(w.base))
                c = k;
        ASSERT_TRUE(c);
        switch (w.shape) {
        case Shape::Scalar:
            EXPECT_EQ(c->type_ID, NodeKind::VarReal);
            ASSERT_TRUE(c->data);
            // n_Dim is 1 for a scalar, 2 for a list with one index and 3 for a table with rows and
            // columns.
            EXPECT_EQ(c->data->n_Dim, 1);
            break;
        case Shape::Table:
            EXPECT_EQ(c->type_ID, w.kind);
            ASSERT_TRUE(c->data);
            EXPECT_EQ(c->data->n_Dim, 3);
            EXPECT_EQ(c->data->beng_ID, w.countColumn);
            if (w.columns > 0) {
                EXPECT_EQ(c->data->n_Dim2, w.columns);
            }
            break;
        case Shape::List:
            EXPECT_EQ(c->type_ID, w.kind);
            ASSERT_TRUE(c->data);
            EXPECT_EQ(c->data->n_Dim, 2);
            break;
        case Shape::Module: EXPECT_EQ(c->type_ID, NodeKind::Module); break;
        // The node kind alone is not enough for an element: ele_ID must also lead to a filled
        // slot, otherwise the node was read without its machine. Buffers and parts are checked the
        // same way.
        case Shape::Machine:
            EXPECT_EQ(c->type_ID, NodeKind::Machine);
            EXPECT_TRUE(machine_At(c->ele_ID));
            break;
        case Shape::Buffer:
            EXPECT_EQ(c->type_ID, NodeKind::Buffer);
            EXPECT_TRUE(buffer_At(c->ele_ID));
            break;
        case Shape::Part: {
            EXPECT_EQ(c->type_ID, NodeKind::Part);
            const Part* p = part_At(c->ele_ID);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->prt_Type, 2);  // passive: it makes parts only when taken from
            break;
        }
        case Shape::Function: EXPECT_EQ(c->type_ID, NodeKind::FuncVoid); break;
        }
    }
}

// Used twice: for the plan template itself and for the Plan child inside the station template that
// has one. A child added here is therefore required in both files.
const std::vector<Want> kPlanChildren = {
    {"Mplan_info", Shape::Table, NodeKind::VarText, 1, 3},     {"Wplan_info", Shape::Table, NodeKind::VarText, 1, 3},
    {"Dplan_infoStr", Shape::Table, NodeKind::VarText, 1, 3},  {"Dplan_info", Shape::Table, NodeKind::VarInteger, 1, 3},
    {"num_Mplan", Shape::Scalar},  {"num_Wplan", Shape::Scalar},  {"num_Dplan", Shape::Scalar},
    {"edit_Mplan", Shape::Scalar}, {"edit_Wplan", Shape::Scalar}, {"edit_Dplan", Shape::Scalar},
    {"plan_Interval", Shape::Scalar}, {"plan_Days", Shape::Scalar}, {"prt_Qty", Shape::Scalar},
    {"product_Type", Shape::Table, NodeKind::VarInteger},      {"product_batchM", Shape::Table, NodeKind::VarInteger},
    {"product_batchW", Shape::Table, NodeKind::VarInteger},    {"product_batchD", Shape::Table, NodeKind::VarInteger},
    {"product_Round", Shape::Table, NodeKind::VarInteger},     {"product_Remain", Shape::Table, NodeKind::VarInteger},
    {"product_Class", Shape::Table, NodeKind::VarInteger},     {"product_numPrt", Shape::List, NodeKind::VarInteger},
    {"cur_day", Shape::Scalar},
};

TEST_F(PlanningTemplates, EachHoldsTheChildrenOfItsKind)
{
    const ModelPtr bom = readTemplate("bom.KVmdl");
    // Everything below dereferences the node, so a failed read has to end the test here.
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->initial_ValueS, QStringLiteral("Bom"));
    expectChildren(*bom, {{"num_Product", Shape::Scalar},
                          {"BOM_infoStr", Shape::Table, NodeKind::VarText, 3, 9},
                          {"BOM_info", Shape::Table, NodeKind::VarReal, 3, 9},
                          {"edit_BOM", Shape::Scalar},
                          {"num_Buf", Shape::Scalar},
                          {"num_BufPrt", Shape::Scalar},
                          {"num_Prt", Shape::Scalar},
                          {"prt_INDEX", Shape::Table, NodeKind::VarInteger},
                          {"prt_outINDEX", Shape::Table, NodeKind::VarInteger},
                          {"prt_QTY", Shape::Table, NodeKind::VarInteger},
                          {"prt_outQTY", Shape::Table, NodeKind::VarInteger},
                          {"prt_planQTY", Shape::Table, NodeKind::VarInteger},
                          {"prt_BOM", Shape::List, NodeKind::VarText},
                          {"prt_NAME", Shape::List, NodeKind::VarText},
                          {"prt_overQTY", Shape::List, NodeKind::VarInteger},
                          {"Delivery", Shape::Module},
                          {"deliver_Prt", Shape::Function}});
    // The factory's size matches its materials x stations tables.
    EXPECT_EQ(child(*bom, QStringLiteral("num_Buf"))->initial_Value, float(child(*bom, QStringLiteral("prt_outQTY"))->data->n_Dim2));
    // Materials are the first dimension and stations the second: num_BufPrt must equal the length
    // of prt_BOM, and num_Buf the column count of prt_outQTY. Resizing the tables in the template
    // without these scalars fails here.
    EXPECT_EQ(child(*bom, QStringLiteral("num_BufPrt"))->initial_Value, float(child(*bom, QStringLiteral("prt_BOM"))->data->n_Dim1));

    const ModelPtr plan = readTemplate("plan.KVmdl");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->initial_ValueS, QStringLiteral("Plan"));
    expectChildren(*plan, kPlanChildren);

    // The last number is how many built-in variables the kind has. It also selects the name list
    // below and decides whether a Plan child is expected.
    for (const auto& [file, kind, type, attrs] :
         {std::tuple{"sta.KVmdl", "Station", "1", 47}, std::tuple{"tui_sta.KVmdl", "TStation", "2", 49}}) {
        SCOPED_TRACE(file);
        const ModelPtr s = readTemplate(file);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->initial_ValueS, QString::fromLatin1(kind));
        // 47 + 5 = 52 children for sta.KVmdl and 49 + 5 = 54 for tui_sta.KVmdl. The loop further
        // down checks only the first 47 or 49 by name, so this count covers the five that follow.
        EXPECT_EQ(s->num_Child, attrs + 5);
        expectChildren(*s, {{"Sta_infoStr", Shape::Table, NodeKind::VarText, 9, 13},
                            {"Sta_info", Shape::Table, NodeKind::VarReal, 9, 13},
                            {"Sta_INDEX", Shape::List, NodeKind::VarInteger},
                            {"Peipan_infoStr", Shape::Table, NodeKind::VarText, 7, 15},
                            {"Peipan_info", Shape::Table, NodeKind::VarReal, 7, 15},
                            {"Peipan_INDEX", Shape::List, NodeKind::VarInteger},
                            {"Brk_info", Shape::Table, NodeKind::VarText, 1, 3},
                            {"peipan_Record", Shape::Table, NodeKind::VarReal, 1000, 6},
                            {"id", Shape::Scalar},
                            {"num_workM", Shape::Scalar},
                            {"work_M", Shape::Machine},
                            {"oper_Camp", Shape::Buffer},
                            {"input_Buf", Shape::Buffer},
                            {"package_Buf", Shape::Buffer},
                            {"GPBorder_Prt", Shape::Part}});
        EXPECT_EQ(child(*s, QStringLiteral("sta_TYPE"))->initial_ValueS, QString::fromLatin1(type));
        // Every built-in variable is there, in its list order.
        int i = 0;
        // The loop also ends when the children run out, so a short list would pass unnoticed here;
        // the num_Child check above catches that case.
        for (const model* c = s->Child_Head->NextNode.get(); c && i < attrs; c = c->NextNode.get(), ++i)
            EXPECT_EQ(c->name.section(QLatin1Char('('), 0, 0), QString::fromLatin1(station_AttrNames(attrs == 49)[size_t(i)]));
        // Of the two kinds only TStation carries its own plan, which must hold the same children
        // as the separate plan template.
        if (attrs == 49) {
            const model* p = child(*s, QStringLiteral("Plan"));
            ASSERT_TRUE(p);
            EXPECT_EQ(p->fullName(), s->fullName() + QStringLiteral("_Plan"));
            expectChildren(*p, kPlanChildren);
        }
        // Takes the station out of the tree again, so the next template is not read beside it.
        unlink_Node(s);
    }
    // Reading must not raise a single message box, which a child check alone would not show.
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// The factory delivers component A to station 1 every 10 (3 at a time, the bill's column 6); the
// pull station read from its template makes H of A, so the line builds and the deliveries add up
// in the station's input stock of A.
TEST_F(PlanningTemplates, AFactoryAndAStationFromTheTemplatesBuildAndDeliver)
{
    cur_FilePath = dataFile("product.KVmdl");
    ModelPtr product;
    ASSERT_EQ(open_ModelMDL(model_MainNode, product), ReadResult::Done);
    // build_StationLine takes no arguments; the factory reaches it through this global, so it is
    // set before the run.
    product_Node = product;
    // One bill row: product P needs component A, delivered 3 at a time (column 6) every 10 (column
    // 7) to station 1 (column 9).
    fill(*product, "BOM_infoStr", {{"成品", "P", "1", "钢板", "A", "3", "10", "", "1"}});
    // The numeric table repeats 3, 10 and 1 in the same columns as the text table. Column 5 starts
    // at 0; the line build puts the component's catalogue index there.
    fill(*product, "BOM_info", {{"0", "0", "1", "0", "0", "3", "10", "0", "1"}});
    set(*product, "num_Product", "1");
    // The delivery parts are made from the bill, so its rows must be filled before this call.
    create_DeliveryPrts(*child(*product, QStringLiteral("BOM_infoStr")), 1);

    ModelPtr s;
    ASSERT_TRUE(place_Station(model_MainNode, false, QStringLiteral("S1"), s));
    // The station makes H (column 2) with a cycle time between 2 and 3 (columns 4 and 5) from
    // material A (column 10). Column 12 holds the input quantity 2, with which the stock of A
    // starts.
    fill(*s, "Sta_infoStr", {{"", "H", "1", "2", "3", "1", "", "50", "1", "A", "", "2"}});
    set(*s, "num_Product", "1");

    // 35 lies between the third delivery at 30 and the next one at 40, so exactly three deliveries
    // are booked.
    setRunLength(QStringLiteral("35"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    // Preparation must run the build once only.
    EXPECT_EQ(preparations_, 1);
    // The catalogue: A and P from the bill, H from the station.
    EXPECT_EQ(child(*product, QStringLiteral("num_Prt"))->initial_ValueS, QStringLiteral(" 3"));
    // Station 1's input stock of A: the input quantity 2 the build wrote, and three deliveries of 3
    // (at 10, 20 and 30; the first arrival at 0 books nothing).
    EXPECT_EQ(num(frmMDI::mysc().eval(QStringLiteral("MM_Model_Product_prt_QTY(1, 1)"))), 2 + 3 * 3);
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

}  // namespace
}  // namespace kova::test
