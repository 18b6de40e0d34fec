// A production line as a modeller builds it: a factory whose bill of materials delivers A to the
// pull station S1 and B to the push station T2, S1 making H from A and sending it to T2 as kits,
// T2 making P from H and B by its daily plan with an operator whose shift works 240 and rests 240.
// The model is the file tests/data/planning/line.KVsim (made by the disabled test at the end,
// through the table editor's commit as the dialogs use it); it is opened and run as the program
// runs it (tests/ui/test_window_run.cpp runs it with kovarun and in the window).
#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Palette.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/script/ScriptHost.h"
#include "explorer/ModuleImport.h"
#include "grid/TableEditor.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "planning/StationStatistics.h"
#include "shell/Reset.h"
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "support/TestDesktop.h"
#include "support/TestPaths.h"

#include <algorithm>

#include <gtest/gtest.h>


namespace kova::test {
namespace {

using namespace Model_base;

const QString kLine = dataPath("/planning/line.KVsim");

// The program as kovarun and the main window start it: fresh, with the default modules.
class StationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_All();
        ASSERT_FALSE(frmMDI::load_Model());
    }
    void TearDown() override { reset_All(); }

    static double value(const QString& expression)
    {
        return vb::toDouble(frmMDI::mysc().eval(expression));
    }
    // The line as the program opens it, afresh.
    static void openLine()
    {
        reset_All();
        ASSERT_FALSE(frmMDI::load_Model());
        frmMDI::open_ModelFile(kLine);
        ASSERT_EQ(file_ErrID, 0);
    }
    static void runTo(const char* until)
    {
        frmMDI::Text2_Change(QString::fromLatin1(until));
        RunDriver::run_ToEnd();
        ASSERT_EQ(run_OK, 1);
    }
};

// Types lines into a planning table through the table editor (rows added as the "增加" command
// adds them, count column first, so that a row spans its lines) and closes it: the commit rebuilds
// what the dialogs' commit rebuilds.
void typeTable(const model& owner, const char* base, int countColumn, const std::vector<QStringList>& lines)
{
    ModelPtr table;
    for (ModelPtr c = owner.Child_Head->NextNode; c; c = c->NextNode)
        if (c->name.section(QLatin1Char('('), 0, 0) == QLatin1String(base))
            table = c;
    ASSERT_TRUE(table) << base;
    cur_EditNode = table;
    ASSERT_TRUE(init_array::check_Table(*table));
    ASSERT_TRUE(init_array::fill_Slot(*table));
    init_array::Form_Load();
    init_array::show_Table();
    grid::GridWindow& g = init_array::grid();
    const auto rows = std::count_if(lines.begin(), lines.end(), [countColumn](const QStringList& line) {
        return countColumn <= line.size() && !line[countColumn - 1].isEmpty();
    });
    while (g.num_guan < rows)
        init_array::m_add_Click();
    for (size_t l = 0; l < lines.size(); ++l)
        if (countColumn <= lines[l].size() && !lines[l][countColumn - 1].isEmpty())
            init_array::Text1_Change(g.cellIndex(int(l) + 1, countColumn), lines[l][countColumn - 1]);
    for (size_t l = 0; l < lines.size(); ++l)
        for (int c = 0; c < lines[l].size(); ++c)
            if (c + 1 != countColumn)
                init_array::Text1_Change(g.cellIndex(int(l) + 1, c + 1), lines[l][c]);
    init_array::commit_table();
}

// Worked out from the file. T2's plan: one monthly plan of week mode 1 four times, week mode 1
// of day mode 1 five times, day mode 1 asking 3 P: 20 plan days of 3 P, a day lasting 480. A P
// takes 20 (minimum and maximum takt 20), so a day's three are done within its first hour, and
// its shift (on duty inside 0-240 of every 480) holds them all. The operator is off duty at the
// day's start itself (a span's start is open): from day 2 on the day's first P waits for the
// shifts' tick one later, at 481, 961, ... The run of 8760 reaches into day 19 (8640-9120), whose
// three P are done by 8701: 19 x 3 = 57 P shipped.
TEST_F(StationRun, TheLineShipsItsPlanAndItsOperatorWorksItsShift)
{
    openLine();
    // Day 1 starts at 0 (on duty at 0): P at 0, 20 and 40.
    runTo("70");
    const ModelPtr work = node_ByFullName(QStringLiteral("MM_Model_T2_work_M"));
    ASSERT_TRUE(work);
    const machine& t2 = *machine_At(work->ele_ID);
    EXPECT_EQ(t2.Operation_Num, 3);
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_product_Remain(1, 1)")), 3.0);
    // Day 2 begins at 480 with the operator off duty; the tick at 481 brings it.
    runTo("480");
    EXPECT_EQ(t2.status_ID, MachineStatus::WaitingLabor);
    EXPECT_EQ(t2.Operation_Num, 3);
    runTo("482");
    EXPECT_EQ(t2.status_ID, MachineStatus::Busy);
    EXPECT_EQ(t2.start_T, 481.0f);
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_cur_day")), 2.0);

    runTo("8760");
    EXPECT_EQ(t2.Operation_Num, 57);
    for (int day = 1; day <= 19; ++day)
        EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_product_Remain(%1, 1)").arg(day)), 3.0) << day;
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_product_Remain(20, 1)")), 0.0);
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_cur_day")), 19.0);
    // The plan laid out for the statistics: 3 P planned each day (the catalogue: A, P and B from
    // the bill in that order, then S1's H).
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_product_Round(19, 1)")), 3.0);
    EXPECT_EQ(value(QStringLiteral("MM_Model_T2_Plan_product_Type(19, 1)")), 2.0);
    // H: T2 held 1 at the start (the input quantity the build books), used 57 and ends with the
    // 2 its kitting keeps it at (each H taken makes S1, which keeps a stock of 4, send one kit,
    // there 5 later, long before the next P): S1 sent 58 kits of 1, 58 of the 100 its definition
    // allows (batch 1 x factor 100), the last at 8681, in the day's last P.
    EXPECT_EQ(value(QStringLiteral("MM_Model_Product_prt_QTY(4, 2)")), 2.0);
    EXPECT_EQ(value(QStringLiteral("MM_Model_S1_Peipan_info(1, 15)")), 58.0);
    EXPECT_EQ(value(QStringLiteral("MM_Model_S1_Peipan_info(1, 12)")), 42.0);
    // T2's record of receipts (kept in the station's own tables): 58 from S1's definition 1.
    EXPECT_EQ(node_ByFullName(QStringLiteral("MM_Model_T2_num_Receive"))->initial_Value, 1.0f);
    const ModelPtr record = node_ByFullName(QStringLiteral("MM_Model_T2_peipan_Record(6,6)"));
    ASSERT_TRUE(record);
    for (const auto& [column, expected] : {std::pair{1, 1.0}, std::pair{2, 1.0}, std::pair{3, 58.0}})
        EXPECT_EQ(vb::toDouble(record->data->get_Data(6, 3, 1, column, 0)), expected) << column;
    EXPECT_EQ(value(QStringLiteral("MM_Model_Product_prt_outQTY(4, 1)")), 4.0);
    // The daily plan statistics of T2: days 1 to 18 done and day 19 begun, each with its 3 P
    // planned and made.
    n_staRow = 0;
    collect_plan_statistics(*node_ByFullName(QStringLiteral("MM_Model_T2")));
    ASSERT_EQ(n_staRow, 19);
    for (int r = 1; r <= 19; ++r)
        EXPECT_EQ((QStringList{sta_Cell(r, 1), sta_Cell(r, 2), sta_Cell(r, 3), sta_Cell(r, 4)}),
                  (QStringList{"1", "P", "3", "3"}))
            << r;
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// A planned stop of T2 from 470 for 30: day 2's first order, due at 480, waits for its end at
// 500 (the operator is on duty then), and starts at once.
TEST_F(StationRun, NoOrderStartsDuringAPlannedStop)
{
    openLine();
    const ModelPtr t2 = node_ByFullName(QStringLiteral("MM_Model_T2"));
    ASSERT_TRUE(t2);
    typeTable(*t2, "Brk_info", 1, {{"1", "470", "30"}});
    const machine& m = *machine_At(node_ByFullName(QStringLiteral("MM_Model_T2_work_M"))->ele_ID);
    runTo("499");
    EXPECT_EQ(m.Operation_Num, 3);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    runTo("501");
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 500.0f);
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// S1's kits wait its kitting interval in its package buffer before T2 books them. Worked out from
// the file: S1 holds one A at 0 and gets 5 more at 10, 20, ...; its H take 5 each: done at 5,
// then from 10 on at 15, 20, ... T2 holds one H, which its first P takes at 0, and wants 2 with
// the kits on their way. So kit 1 goes at 5 and kit 2 at 15 (one at T2 or on its way); kit 3 at
// 20, when T2's second P takes one. With an interval of 5 they arrive at 10 and 20; of 12, at 17,
// 27 and 32.
TEST_F(StationRun, KitsReachTheirDestinationAfterTheKittingInterval)
{
    struct Probe {
        const char* at;
        int sent;
        int received;
    };
    struct Case {
        const char* interval;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"5", {{"9", 1, 0}, {"10", 1, 1}, {"19", 2, 1}, {"20", 3, 2}}},
        {"12", {{"16", 2, 0}, {"17", 2, 1}, {"20", 3, 1}, {"26", 3, 1}, {"27", 3, 2}, {"31", 3, 2}, {"32", 3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        openLine();
        set_ChildValue(*node_ByFullName(QStringLiteral("MM_Model_S1")), QStringLiteral("peipan_Interval"),
                       QString::fromLatin1(c.interval));
        const buffer* package = buffer_At(node_ByFullName(QStringLiteral("MM_Model_S1_package_Buf"))->ele_ID);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(p.at);
            runTo(p.at);
            EXPECT_EQ(value(QStringLiteral("MM_Model_S1_Peipan_info(1, 15)")), p.sent);
            // Each kit booked takes one batch off the 100 still to deliver.
            EXPECT_EQ(value(QStringLiteral("MM_Model_S1_Peipan_info(1, 12)")), 100 - p.received);
            EXPECT_EQ(package->Nparts(), p.sent - p.received);
        }
    }
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// A kit whose destination is no buffer (a rule may set package_Dest) stops the run when it leaves.
TEST_F(StationRun, AKitForNoBufferStopsTheRun)
{
    openLine();
    runTo("6");
    const buffer* package = buffer_At(node_ByFullName(QStringLiteral("MM_Model_S1_package_Buf"))->ele_ID);
    ASSERT_EQ(package->Nparts(), 1);
    package->head->NextNode->package_Dest = QStringLiteral("MM_Model_S1_work_M");
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("元素：MM_Model_S1_package_Buf 配盘送达目的地：MM_Model_S1_work_M 不是库存元素，请核查！"));
    frmMDI::Text2_Change(QStringLiteral("20"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(simu_Clock, 10.0f);
    EXPECT_EQ(package->Nparts(), 1);
}

// A negative kitting interval is refused when the run is prepared.
TEST_F(StationRun, ANegativeKittingIntervalIsRefused)
{
    openLine();
    set_ChildValue(*node_ByFullName(QStringLiteral("MM_Model_S1")), QStringLiteral("peipan_Interval"), QStringLiteral("-1"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("工位：MM_Model_S1 配盘间隔为负数，请核查！"));
    frmMDI::Text2_Change(QStringLiteral("10"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(simu_Clock, 0.0f);
}

// T2 makes P on days 1 and 3 to 5 of each week and Q (of one B, in 20) on day 2; its set-up of 15
// comes before an order of another product than the one before, and only then. Day 1: P at 0,
// 20, 40. Day 2: Q's set-up from 480 (the set-up takes no operator), its cycle from 495, when the
// operator (on duty from 481) comes at once; Q again at 515 without a set-up. Day 3: P's set-up
// from 960, its cycle from 975. Days 2, 3, 7, 8, 12, 13, 17 and 18 begin with a set-up by 8760.
TEST_F(StationRun, AChangeOfProductMakesTheStationsSetUp)
{
    openLine();
    const ModelPtr t2 = node_ByFullName(QStringLiteral("MM_Model_T2"));
    ASSERT_TRUE(t2);
    set_ChildValue(*t2, QStringLiteral("setup_T"), QStringLiteral("15"));
    typeTable(*t2, "Sta_infoStr", 9,
              {{"工序1", "P", "1", "20", "20", "0", "", "10", "2", "H", "", "1"},
               {"", "", "", "", "", "", "", "", "", "B", "", "1"},
               {"工序2", "Q", "1", "20", "20", "0", "", "10", "1", "B", "", "1"}});
    const ModelPtr plan = node_ByFullName(QStringLiteral("MM_Model_T2_Plan"));
    ASSERT_TRUE(plan);
    typeTable(*plan, "Dplan_infoStr", 1, {{"1", "P", "3"}, {"1", "Q", "3"}});
    typeTable(*plan, "Wplan_info", 1, {{"3", "1", "1"}, {"", "2", "1"}, {"", "1", "3"}});
    const machine& m = *machine_At(node_ByFullName(QStringLiteral("MM_Model_T2_work_M"))->ele_ID);
    runTo("75");
    EXPECT_EQ(m.Operation_Num, 3);
    EXPECT_EQ(m.setup_T, 0.0f);
    runTo("490");
    EXPECT_EQ(m.status_ID, MachineStatus::Setup);
    runTo("500");
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 495.0f);
    EXPECT_EQ(m.setup_T, 15.0f);
    runTo("520");
    EXPECT_EQ(m.Operation_Num, 4);
    EXPECT_EQ(m.start_T, 515.0f);
    EXPECT_EQ(m.setup_T, 15.0f);
    runTo("970");
    EXPECT_EQ(m.status_ID, MachineStatus::Setup);
    runTo("980");
    EXPECT_EQ(m.start_T, 975.0f);
    EXPECT_EQ(m.setup_T, 30.0f);
    runTo("8760");
    EXPECT_EQ(m.Operation_Num, 57);
    EXPECT_EQ(m.setup_T, 8 * 15.0f);
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// A planned stop pauses the order whose cycle runs at its moment: day 2's first P, taken at 480,
// runs from 481 (its operator) for 20. Stopped at 490 for 30 it is down until 520 and done at 531.
// A stop from 480.5 to 490 finds it waiting for the operator: it runs at 481 and pauses at once,
// for 9, done at 510. A stop at 501 finds it ending: done at 501, the next P waits for 511.
TEST_F(StationRun, APlannedStopPausesTheOrderUnderWay)
{
    struct Case {
        const char* from;
        const char* length;
        const char* during;  // a moment of the stop
        int statusDuring;
        const char* beforeDone;
        const char* done;
        float downTime;
        const char* next;  // when the next P starts
    };
    const Case cases[] = {
        {"490", "30", "495", MachineStatus::Breakdown, "530", "531", 30.0f, "531"},
        {"480.5", "9.5", "485", MachineStatus::Breakdown, "509", "510", 9.0f, "510"},
        {"501", "10", "495", MachineStatus::Busy, "500", "501", 0.0f, "511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        openLine();
        typeTable(*node_ByFullName(QStringLiteral("MM_Model_T2")), "Brk_info", 1, {{"1", c.from, c.length}});
        const machine& m = *machine_At(node_ByFullName(QStringLiteral("MM_Model_T2_work_M"))->ele_ID);
        runTo(c.during);
        EXPECT_EQ(m.status_ID, c.statusDuring);
        runTo(c.beforeDone);
        EXPECT_EQ(m.Operation_Num, 3);
        runTo(c.done);
        EXPECT_EQ(m.Operation_Num, 4);
        EXPECT_EQ(m.break_T, c.downTime);
        runTo("600");
        EXPECT_EQ(m.Operation_Num, 6);
        // The third P of the day started 20 after the second.
        EXPECT_EQ(m.start_T, float(QString::fromLatin1(c.next).toDouble() + 20.0));
    }
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

// The stations' order sources are left out of the model tree with their built-in variables.
TEST_F(StationRun, TheOrderSourcesAreHiddenInTheModelTree)
{
    openLine();
    for (const char* station : {"MM_Model_S1", "MM_Model_T2"}) {
        const QString s = QString::fromLatin1(station);
        SCOPED_TRACE(station);
        EXPECT_GT(model_tree().indexOf(s), 0);
        EXPECT_GT(model_tree().indexOf(s + QStringLiteral("_work_M")), 0);
        EXPECT_GT(model_tree().indexOf(s + QStringLiteral("_package_Buf")), 0);
        EXPECT_TRUE(node_ByFullName(s + QStringLiteral("_GPBorder_Prt")));
        EXPECT_EQ(model_tree().indexOf(s + QStringLiteral("_GPBorder_Prt")), 0);
        EXPECT_EQ(model_tree().indexOf(s + QStringLiteral("_peipan_Interval")), 0);
    }
    // A station placed from its template hides it as well.
    ModelPtr s3;
    ASSERT_TRUE(place_Station(model_MainNode, false, QStringLiteral("S3"), s3));
    EXPECT_GT(model_tree().indexOf(QStringLiteral("MM_Model_S3_work_M")), 0);
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_S3_GPBorder_Prt")), 0);
}

// The fixture's maker (run it with --gtest_also_run_disabled_tests after a change of the
// templates; the file is then compared with the old one by hand).
TEST_F(StationRun, DISABLED_WriteTheLineModel)
{
    ModelPtr s1, t2;
    ASSERT_TRUE(place_Station(model_MainNode, false, QStringLiteral("S1"), s1));
    ASSERT_TRUE(place_Station(model_MainNode, true, QStringLiteral("T2"), t2));
    set_ChildValue(*t2, QStringLiteral("id"), QStringLiteral("2"));
    // A to S1 every 10, B to T2 every 20, 5 a delivery.
    typeTable(*product_Node, "BOM_infoStr", 3,
              {{"成品P", "P", "2", "原料A", "A", "5", "10", "", "1"}, {"", "", "", "原料B", "B", "5", "20", "", "2"}});
    // S1 makes H of one A in 5, keeping at most 4; it sends T2 kits of one H while T2 holds
    // fewer than 2, 100 in all.
    typeTable(*s1, "Sta_infoStr", 9, {{"工序1", "H", "1", "5", "5", "0", "", "4", "1", "A", "", "1"}});
    typeTable(*s1, "Peipan_infoStr", 7, {{"2", "H盘", "1", "2", "100", "", "1", "H", "1"}});
    // T2 makes P of one H and one B in 20.
    typeTable(*t2, "Sta_infoStr", 9,
              {{"工序1", "P", "1", "20", "20", "0", "", "10", "2", "H", "", "1"},
               {"", "", "", "", "", "", "", "", "", "B", "", "1"}});
    const ModelPtr plan = node_ByFullName(t2->fullName() + QStringLiteral("_Plan"));
    ASSERT_TRUE(plan);
    typeTable(*plan, "Mplan_info", 1, {{"1", "1", "4"}});
    typeTable(*plan, "Wplan_info", 1, {{"1", "1", "5"}});
    typeTable(*plan, "Dplan_infoStr", 1, {{"1", "P", "3"}});

    // The operator: a crew of one on the shift "Day", waiting in T2's operator buffer.
    ModelPtr day;
    ASSERT_TRUE(create_Node(*model_MainNode, QStringLiteral("Day"), CreateKind::Shift, 0, QString(), day));
    const int slot = new_Shift();
    ASSERT_GT(slot, 0);
    day->ele_ID = slot;
    all_Shift[size_t(slot)]->set_Sift(1, QStringLiteral("白班"), QStringLiteral("240"), QStringLiteral("240"), QString());
    all_Shift[size_t(slot)]->num_Shift = 1;
    const ModelPtr camp = node_ByFullName(t2->fullName() + QStringLiteral("_oper_Camp"));
    ASSERT_TRUE(camp);
    ModelPtr crew;
    ASSERT_TRUE(create_Node(*model_MainNode, QStringLiteral("Crew"), CreateKind::Labor, 0, QString(), crew));
    LaborSettings settings;
    settings.camp = camp->fullName();
    settings.shift = day->fullName();
    ASSERT_TRUE(create_LaborGroup(*crew, settings));
    machine& m = *machine_At(node_ByFullName(t2->fullName() + QStringLiteral("_work_M"))->ele_ID);
    m.set_Labor(++m.num_Labor, crew->fullName(), 1, camp->fullName());
    buffer_At(camp->ele_ID)->used_ID = BufferRole::WorkPlace;

    cur_FilePath = kLine;
    ASSERT_TRUE(save_ModelMDL(model_MainNode));
}

}  // namespace
}  // namespace kova::test
