// The production-line build of a factory (two components delivered to station 1, one product)
// with a pull station that makes a half product and kits it to a push station that makes the
// product on a daily plan: the catalogue and index cells, the buffers' roles and tables, the
// work machines' rules and the kitting links; and the first failing check of each kind.
#include "../engine/model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunPrepare.h"
#include "planning/PlanningTables.h"
#include "planning/StationLine.h"
#include "planning/StationReceipt.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

using Rows = std::vector<QStringList>;

// Fixture with a small complete factory built in memory, without template files. Every check of
// the build passes on it as it stands, so a test can change one value and know which check
// answers.
class StationLine : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        product_Node = make(main(), QStringLiteral("Product"));
        model& f = *product_Node;
        scalar(f, "num_Product", 1);
        // The catalogue starts empty; the build counts the materials it finds into num_Prt.
        scalar(f, "num_Prt", 0);
        for (const char* list : {"prt_NAME(10)", "prt_BOM(10)"})
            table(f, list, 2, {});
        // Ten materials by three stations. The three columns are the factory's station limit,
        // which is why the failure cases use station number 4 to go beyond it.
        for (const char* t : {"prt_QTY(10,3)", "prt_INDEX(10,3)", "prt_outINDEX(10,3)", "prt_outQTY(10,3)"})
            table(f, t, 0, {});
        // Product P has two components, and the 2 in column 3 is the number of rows its group
        // takes. The second row leaves the product columns empty and belongs to the same product.
        // A comes every 10 and B every 5, both to station 1.
        table(f, "BOM_infoStr(2,9)", 2,
              {{"成品", "P", "2", "钢板", "A", "", "10", "", "1"}, {"", "", "", "螺栓", "B", "", "5", "", "1"}});
        table(f, "BOM_info(2,9)", 1, {});

        // Station 1 makes H from 2 of A and 4 of B; column 9 says that the group has two input
        // rows. The breakdown setting 2 makes the build add a random breakdown, while the 1 of
        // station 2 adds none.
        s1_ = station("S1", "Station", 1, 2, {{"", "H", "1", "2", "3", "1", "", "50", "2", "A", "", "2"},
                                             {"", "", "", "", "", "", "", "", "", "B", "", "4"}});
        // One kit that takes H (column 8) to station 2 (column 1). This ties the two stations
        // together, since station 2 has no other source of H.
        table(*s1_, "Peipan_infoStr(1,11)", 2, {{"2", "", "5", "20", "1", "", "1", "H", "1"}});
        set(*s1_, "num_Peipan", 1);
        s2_ = station("S2", "TStation", 2, 1, {{"", "P", "1", "1", "1", "1", "", "10", "1", "H", "", "1"}});
        ModelPtr plan = make(*s2_, QStringLiteral("Plan"));
        scalar(*plan, "num_Dplan", 1);
        table(*plan, "Dplan_infoStr(1,3)", 2, {{"1", "P", "8"}});
        table(*plan, "Dplan_info(1,3)", 0, {});
        // A month's repeat counts must add up to 4 and a week's to 5, so a single row with 4 here
        // and one with 5 below pass. num_Guan is the number of groups and has to be set by hand,
        // because put_Cell only writes cells.
        table(*plan, "Mplan_info(1,3)", 2, {{"1", "1", "4"}})->data->num_Guan = 1;
        table(*plan, "Wplan_info(1,3)", 2, {{"1", "1", "5"}})->data->num_Guan = 1;
    }
    // Sets the number besides the text passed to make, as some tests read initial_Value directly.
    static ModelPtr scalar(model& owner, const char* name, float value)
    {
        ModelPtr n = make(owner, QString::fromLatin1(name), CreateKind::Variable, 0, QString::number(value));
        n->initial_Value = value;
        return n;
    }
    // Changes the number only and leaves the text initial_ValueS as it was. The lookup takes the
    // exact name, without the bracket handling of child().
    static void set(model& owner, const char* name, float value)
    {
        ModelPtr n;
        find_ChildByName(owner, QString::fromLatin1(name), n);
        ASSERT_TRUE(n) << name;
        n->initial_Value = value;
    }
    // A table (sub-kind 0 integer, 1 real, 2 text) with rows of texts from column 1.
    static ModelPtr table(model& owner, const char* name, int subKind, const Rows& rows)
    {
        // The dimensions are part of the name, as in "BOM_infoStr(2,9)". Empty texts are skipped,
        // so those cells keep what the new table holds.
        ModelPtr t = make(owner, QString::fromUtf8(name), CreateKind::Variable, subKind);
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) {
                    EXPECT_TRUE(put_Cell(*t->data, int(r) + 1, c + 1, rows[r][c])) << name;
                }
        return t;
    }
    // Makes a station with the children the build looks for. Inputs with more than one row are
    // passed as several rows of products, and both product tables are sized to match.
    static ModelPtr station(const char* name, const char* kind, int id, int breakdown, const Rows& products)
    {
        ModelPtr s = make(main(), QString::fromLatin1(name));
        s->initial_ValueS = QString::fromLatin1(kind);
        scalar(*s, "id", float(id));
        scalar(*s, "num_Product", 1);
        scalar(*s, "brkdwn_ID", float(breakdown));
        for (const char* v : {"MTBF", "MTBR_min", "MTBR_max", "setup_T", "num_Peipan", "num_Brk"})
            scalar(*s, v, 0);
        // Starts at 3 so that the 0 found after the build proves a reset and not merely an
        // untouched value.
        scalar(*s, "num_Receive", 3);
        ModelPtr m = make(*s, QStringLiteral("work_M"), CreateKind::Machine);
        // The machine gets no rules, breakdowns or setups here, so whatever a test finds on it was
        // put there by the build.
        EXPECT_TRUE(create_MachineEle(*m, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {},
                                      {}, {}));
        for (const char* b : {"input_Buf", "package_Buf"}) {
            ModelPtr n = make(*s, QString::fromLatin1(b), CreateKind::Buffer);
            EXPECT_TRUE(create_BufferEle(*n, BufferMode::Default, 100, QStringLiteral("0"), {}, {}, {}));
        }
        scalar(*s, "cur_Row", 0);
        ModelPtr orders = make(*s, QStringLiteral("GPBorder_Prt"), CreateKind::Part);
        EXPECT_TRUE(create_PartEle(*orders, orders->name, 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
        const QString rows = QString::number(products.size());
        // Two product rows give "Sta_infoStr(2,13)". The temporary byte array lives until the end
        // of the full statement, so the pointer stays valid through the call.
        table(*s, (QStringLiteral("Sta_infoStr(") + rows + QStringLiteral(",13)")).toUtf8().constData(), 2, products);
        table(*s, (QStringLiteral("Sta_info(") + rows + QStringLiteral(",13)")).toUtf8().constData(), 1, {});
        // Room for a single product group; the last failure case relies on this by adding a second
        // group.
        table(*s, "Sta_INDEX(1)", 0, {});
        table(*s, "Peipan_info(1,12)", 1, {});
        table(*s, "Peipan_INDEX(1)", 0, {});
        table(*s, "peipan_Record(6,6)", 1, {});
        return s;
    }
    static model& child(const model& owner, const char* name)
    {
        for (model* c = owner.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c->name.section(QLatin1Char('('), 0, 0) == QLatin1String(name))
                return *c;
        // A reference cannot be null, so a missing child is recorded as a failure and the owner
        // stands in for it. The checks that follow then fail too, but report the wrong node.
        ADD_FAILURE() << name;
        return const_cast<model&>(owner);
    }
    static QString cell(const model& owner, const char* name, int r, int c)
    {
        return cell_Text(*child(owner, name).data, r, c);
    }
    static QString entry(const char* list, int i) { return list_Text(*child(*product_Node, list).data, i); }
    static buffer& buf(const model& s, const char* name) { return *buffer_At(child(s, name).ele_ID); }
    static machine& work(const model& s) { return *machine_At(child(s, "work_M").ele_ID); }
    // The build stores node ids in tables such as sta_PeipanInfoID, and tests add and unlink nodes
    // beforehand, so the nodes are renumbered before every build.
    bool build()
    {
        renumber_Nodes();
        return build_StationLine();
    }

public:
    // Public because the failure cases reach these through a StationLine reference: a test body is
    // a member of a derived class, and C++ does not let it read protected members through a base
    // reference.
    ModelPtr s1_, s2_;
};

TEST_F(StationLine, TheCatalogueIndexCellsBuffersMachinesAndKitsAreBuilt)
{
    EXPECT_TRUE(prepare_Calls().build_StationLine);
    ASSERT_TRUE(build());
    // Catalogue: A and P from the first bill row, B from the second, then S1's half product H.
    EXPECT_EQ(child(*product_Node, "num_Prt").initial_ValueS, QStringLiteral(" 4"));
    // The order fixes the indexes that all later cells use: A is 1, P is 2, B is 3 and H is 4.
    // Within a bill row the component is entered before the product.
    EXPECT_EQ((QStringList{entry("prt_BOM", 1), entry("prt_BOM", 2), entry("prt_BOM", 3), entry("prt_BOM", 4)}),
              (QStringList{"A", "P", "B", "H"}));
    // Names run parallel to the codes. H has an empty name column at station 1, and its code
    // appears as its name.
    EXPECT_EQ((QStringList{entry("prt_NAME", 1), entry("prt_NAME", 2), entry("prt_NAME", 3), entry("prt_NAME", 4)}),
              (QStringList{"钢板", "成品", "螺栓", "H"}));
    const model& f = *product_Node;
    // Column 5 becomes the component's catalogue index: row 1 holds A, so 1, and row 2 holds B, so
    // 3.
    EXPECT_EQ(cell(f, "BOM_info", 1, 5), QStringLiteral("1"));
    EXPECT_EQ(cell(f, "BOM_info", 2, 5), QStringLiteral("3"));
    struct Cell {
        const char* table;
        int material, station;
        const char* value;
    };
    // The first index is the material and the second the station. Material 4 (H) is an output of
    // station 1 and an input of station 2, so it is set in prt_outINDEX(4,1) and prt_INDEX(4,2)
    // but stays 0 in prt_outINDEX(4,2). The quantities 2, 4 and 1 in prt_QTY come from column 12
    // of the station rows.
    for (const Cell& c : {Cell{"prt_INDEX", 1, 1, "1"}, Cell{"prt_INDEX", 3, 1, "1"}, Cell{"prt_INDEX", 4, 2, "1"},
                          Cell{"prt_INDEX", 2, 1, "0"}, Cell{"prt_outINDEX", 4, 1, "1"}, Cell{"prt_outINDEX", 2, 2, "1"},
                          Cell{"prt_outINDEX", 4, 2, "0"}, Cell{"prt_QTY", 1, 1, "2"}, Cell{"prt_QTY", 3, 1, "4"},
                          Cell{"prt_QTY", 4, 2, "1"}, Cell{"prt_outQTY", 4, 1, "1"}})
        EXPECT_EQ(cell(f, c.table, c.material, c.station), QString::fromLatin1(c.value))
            << c.table << "(" << c.material << "," << c.station << ")";

    // Station 1: its product and inputs indexed, its kit to station 2 linked.
    EXPECT_EQ(cell(*s1_, "Sta_info", 1, 2), QStringLiteral("4"));
    EXPECT_EQ(cell(*s1_, "Sta_info", 1, 10), QStringLiteral("1"));
    EXPECT_EQ(cell(*s1_, "Sta_info", 2, 10), QStringLiteral("3"));
    EXPECT_EQ(cell(*s1_, "Sta_info", 1, 13), QStringLiteral("0"));
    EXPECT_EQ(list_Text(*child(*s1_, "Sta_INDEX").data, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(*s1_, "Peipan_info", 1, 12), QStringLiteral("5"));
    EXPECT_EQ(cell(*s1_, "Peipan_info", 1, 8), QStringLiteral("4"));
    EXPECT_EQ(list_Text(*child(*s1_, "Peipan_INDEX").data, 1), QStringLiteral("1"));
    // The destination number 2 is resolved to the full name of the input buffer of the station
    // whose id is 2.
    EXPECT_EQ(cell(*s1_, "Peipan_infoStr", 1, 11), QStringLiteral("MM_Model_S2_input_Buf"));
    // Both global arrays are indexed by the station's id and hold node ids, not pointers.
    EXPECT_EQ(sta_PeipanInfoID[1], child(*s1_, "Peipan_info").id);
    EXPECT_EQ(sta_PeipanIndexID[1], child(*s1_, "Peipan_INDEX").id);
    EXPECT_EQ(child(*s1_, "num_Receive").initial_Value, 0.0f);
    EXPECT_EQ(child(*s2_, "num_Receive").initial_Value, 0.0f);
    // Station 2's plan: its product indexed.
    EXPECT_EQ(cell(child(*s2_, "Plan"), "Dplan_info", 1, 2), QStringLiteral("2"));

    const buffer& in = buf(*s2_, "input_Buf");
    EXPECT_EQ(in.used_ID, BufferRole::StationInput);
    EXPECT_EQ(in.sta_ID, 2);
    // Identity is compared, not content: the buffer must refer to its own station's tables and to
    // the factory's shared stock table, not to copies.
    EXPECT_EQ(in.Sta_info.get(), &child(*s2_, "Sta_info"));
    EXPECT_EQ(in.peipan_Record.get(), &child(*s2_, "peipan_Record"));
    EXPECT_EQ(in.prt_Qty.get(), &child(f, "prt_QTY"));
    const buffer& pack = buf(*s2_, "package_Buf");
    EXPECT_EQ(pack.used_ID, BufferRole::StationPackage);
    EXPECT_EQ(pack.prt_outQty.get(), &child(f, "prt_outQTY"));
    // Only the input buffer gets the kit record, as kits arrive there.
    EXPECT_EQ(pack.peipan_Record, nullptr);

    // Station 1 breaks down at random, station 2 not; both set up on a part change.
    const machine& m1 = work(*s1_);
    EXPECT_EQ(m1.num_Break, 1);
    // The times are script expressions that name the station's own variables in full: repairs are
    // uniform between MTBR_min and MTBR_max, and the intervals between breakdowns are exponential
    // with MTBF.
    EXPECT_EQ(m1.get_breakTime(1), QStringLiteral("MM_System_Math_uniform(MM_Model_S1_MTBR_min,MM_Model_S1_MTBR_max)"));
    EXPECT_EQ(m1.get_btwStr(1), QStringLiteral("MM_System_Math_negexp(MM_Model_S1_MTBF)"));
    EXPECT_EQ(m1.get_modeBreak(1), QStringLiteral("AvailableTime"));
    EXPECT_EQ(work(*s2_).num_Break, 0);
    EXPECT_EQ(m1.num_Setup, 1);
    EXPECT_EQ(m1.get_setupTime(1), QStringLiteral("MM_Model_S1_setup_T"));
    EXPECT_EQ(m1.get_modeStr(1), QStringLiteral("Partchanged"));

    // Built again: the catalogue starts over and comes out the same.
    ASSERT_TRUE(build());
    EXPECT_EQ(child(*product_Node, "num_Prt").initial_ValueS, QStringLiteral(" 4"));
}

TEST_F(StationLine, TheFirstFailingCheckIsToldAndEndsTheBuild)
{
    struct Case {
        const char* message;
        // Damages one detail of a valid factory, so that the expected message is the first one to
        // come up.
        std::function<void(StationLine&)> spoil;
    };
    auto cellOf = [](const model& owner, const char* name, int r, int c, const char* text) {
        EXPECT_TRUE(put_Cell(*child(owner, name).data, r, c, QString::fromUtf8(text)));
    };
    // Each value breaks one rule. Station id 4 exceeds the three columns, and id 0.4 counts as 0.
    // A longest cycle time of 1.5 is below the shortest, 2. Kit destination 3 is within the limit,
    // but no station has that id. P is in the catalogue but is not made at station 1, so it cannot
    // be kitted from there.
    const Case cases[] = {
        {"产品定义信息第： 1行第7列配送间隔数据为0，非法，请核查！",
         [&](StationLine&) { cellOf(*product_Node, "BOM_infoStr", 1, 7, "0"); }},
        {"产品定义信息第： 2行第9列配送工位编号 4超出工厂初始化定义中的工位数量，非法，请核查！",
         [&](StationLine&) { cellOf(*product_Node, "BOM_infoStr", 2, 9, "4"); }},
        {"工厂系统模型中的工位数量：  4大于工厂初始化定义中的工位数量，请修订此数值！",
         [](StationLine& t) { set(*t.s2_, "id", 4); }},
        {"工位：MM_Model_S1 工位序号为0，非法请核查 ！", [](StationLine& t) { set(*t.s1_, "id", 0.4f); }},
        {"工位：MM_Model_S1 制成品定义信息第： 1行第3列制成品数量为0，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s1_, "Sta_infoStr", 1, 3, "0.4"); }},  // rounded, then checked
        {"工位：MM_Model_S1 制成品定义信息第： 1行第5列制成品作业节拍最大值小于最小值，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s1_, "Sta_infoStr", 1, 5, "1.5"); }},
        {"工位：MM_Model_S2 制成品定义信息第： 1行第10列物料号找不到来源，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s2_, "Sta_infoStr", 1, 10, "X"); }},
        {"工位：MM_Model_S1 配盘定义信息第： 1行第1列配盘目的地序号与本地工位序号相同，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s1_, "Peipan_infoStr", 1, 1, "1"); }},
        {"工位：MM_Model_S1 配盘定义信息第： 1行第1列配盘目的地工位，在模型中不存在，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s1_, "Peipan_infoStr", 1, 1, "3"); }},
        {"工位：MM_Model_S1 配盘定义信息第： 1行第8列物料号： P 非来自本工位物料号不能配送，非法请核查！",
         [&](StationLine& t) { cellOf(*t.s1_, "Peipan_infoStr", 1, 8, "P"); }},
        {"工位：MM_Model_S2 计划定义信息第： 1行第3列产品计划数量为0，非法请核查！",
         [&](StationLine& t) { cellOf(child(*t.s2_, "Plan"), "Dplan_infoStr", 1, 3, "0"); }},
        {"工位： MM_Model_S2第  1 月度计划周模式循环次数之和不等于4 非法，请核查！ ",
         [&](StationLine& t) { cellOf(child(*t.s2_, "Plan"), "Mplan_info", 1, 3, "3"); }},
        {"工厂系统模型中的物料品种数量：  4 大于工厂初始化定义中的物料种类数，请修订此数值！",
         [](StationLine&) {
             // The catalogue needs four entries (A, P, B, H), so a list cut to three is too short
             // by one. The recorded size and the storage are changed together.
             Mdata& bom = *child(*product_Node, "prt_BOM").data;
             bom.n_Dim1 = 3;
             bom.Redefine(7, 2, 3, 0, 0);
         }},
        {"计划数据表 Sta_INDEX 没有第 2项，超出其定义范围，请核查！", [&](StationLine& t) {
             // A second product group at station 2 (its index list holds one entry).
             set(*t.s2_, "num_Product", 2);
             // A table's size is fixed when it is made, so one with two rows has to replace the
             // old one.
             unlink_Node(all_Node[child(*t.s2_, "Sta_infoStr").id]);
             table(*t.s2_, "Sta_infoStr(2,13)", 2,
                   {{"", "P", "1", "1", "1", "1", "", "10", "1", "H", "", "1"},
                    {"", "Q", "1", "1", "1", "1", "", "10", "1", "H", "", "1"}});
             unlink_Node(all_Node[child(*t.s2_, "Sta_info").id]);
             table(*t.s2_, "Sta_info(2,13)", 1, {});
         }},
    };
    for (const Case& c : cases) {
        // Spoiling is not undone, so each case starts from a newly built factory and is torn down
        // at the end of the loop.
        SetUp();
        // Some spoilers look nodes up in all_Node by id, so the ids must be valid before spoil
        // runs; build() renumbers again afterwards.
        renumber_Nodes();
        c.spoil(*this);
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_FALSE(build()) << c.message;
        // The count reads 0 after a failure, even when the build fails late, with materials
        // already found.
        EXPECT_EQ(child(*product_Node, "num_Prt").initial_Value, 0.0f) << c.message;
        TearDown();
    }
}

TEST_F(StationLine, AFactoryWithoutProductsBuildsNothing)
{
    set(*product_Node, "num_Product", 0);
    set(*product_Node, "num_Prt", 7);
    // An interval of 0 is refused in the failure cases above. Here the build still succeeds
    // without a message, which shows that it returns before it checks the bill.
    put_Cell(*child(*product_Node, "BOM_infoStr").data, 1, 7, QStringLiteral("0"));
    EXPECT_TRUE(build());
    // The 7 survives, so the catalogue was not reset either.
    EXPECT_EQ(child(*product_Node, "num_Prt").initial_Value, 7.0f);
    EXPECT_EQ(buf(*s1_, "input_Buf").used_ID, BufferRole::Ordinary);
}

}  // namespace

namespace {

TEST_F(StationLine, SevenKitsInAllGiveEveryStationAKitRecordOfSevenRows)
{
    ModelPtr old;
    find_ChildByName(*s1_, QStringLiteral("Peipan_infoStr(1,11)"), old);
    ASSERT_TRUE(old);
    unlink_Node(old);
    // Every row has a group count of 1, so the seven equal rows are seven kits and not one kit of
    // seven rows.
    Rows kits(7, QStringList{"2", "", "5", "20", "1", "", "1", "H", "1"});
    table(*s1_, "Peipan_infoStr(7,11)", 2, kits);
    for (const char* t : {"Peipan_info(1,12)", "Peipan_INDEX(1)"}) {
        find_ChildByName(*s1_, QString::fromLatin1(t), old);
        unlink_Node(old);
    }
    table(*s1_, "Peipan_info(7,12)", 1, {});
    table(*s1_, "Peipan_INDEX(7)", 0, {});
    set(*s1_, "num_Peipan", 6);
    // The kit table has seven rows, but num_Peipan says six, and six fit the record's existing
    // rows, so the node stays as it is.
    ASSERT_TRUE(build());
    EXPECT_EQ(child(*s1_, "peipan_Record").name, QStringLiteral("peipan_Record(6,6)"));  // 6: kept
    set(*s1_, "num_Peipan", 7);
    ASSERT_TRUE(build());
    // Station 2 has no kits of its own, yet its record grows too: the size follows the total over
    // all stations, 7 + 0 = 7.
    for (const ModelPtr& s : {s1_, s2_}) {
        // Looked up again after the build, since a larger record has a new name and its old node
        // may not be relied on.
        const model& r = child(*s, "peipan_Record");
        EXPECT_EQ(r.name, QStringLiteral("peipan_Record(7,6)"));
        EXPECT_EQ(r.data->n_Dim1, 7);
        EXPECT_EQ(r.data->n_Dim2, 6);
    }
    EXPECT_EQ(list_Text(*child(*s1_, "Peipan_INDEX").data, 7), QStringLiteral("7"));
}

}  // namespace
