// Conveyors: the group the builder makes, its run preparation (sensor layout, links, refusals),
// the entry test, the move step in both modes with the front-end release and the sensors, the
// scan that times the next step, and whole runs that carry parts over the band.
#include "../run/support.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/Conveyor.h"
#include "engine/model/Buffer.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "engine/script/NodeValues.h"

#include <vector>

namespace kova::test {
namespace {

using Model_base::CreateKind::Conveyor;
using Model_base::CreateKind::Variable;

// Follows conveyors from the builder through run preparation to single steps, scans and whole
// runs. Band holds the builder's texts; preparation turns the sensor entries into a sorted table
// and stores the child ids on the group node. The middle tests then put parts on the path buffer
// by hand and call the step or the scan directly. These two work through shared variables: the
// scan writes the time to the next step into monitor_T, and the step moves parts by speed times
// monitor_T and adds that time to move_T. A part reaches from head_Pos back to head_Pos minus
// Length.
struct Band {
    QString mode = QStringLiteral("Fixed");
    QString length = QStringLiteral("100");
    QString maxParts = QStringLiteral("10");
    QString speed = QStringLiteral("10");
    QString distance = QStringLiteral("1");
    QString spacing = QStringLiteral("1");
    QString onJoin, onFront, push = QStringLiteral("push_to = array(\"ship\")"), pull;
};

class ConveyorTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // the element classes' own handlers
    }

    static ModelPtr conveyor(const QString& name, const Band& b = {})
    {
        ModelPtr g = make(main(), name, Conveyor);
        EXPECT_TRUE(Model_base::create_ConveyorGroup(*g, b.mode, b.length, b.maxParts, b.speed, b.distance, b.spacing,
                                                     b.onJoin, b.onFront, b.push, b.pull));
        return g;
    }
    // These accessors look the child up by name at every call, so they need the names to stand as
    // the builder gave them.
    static buffer& path(const model& g) { return *Model_base::all_Buffer[named_Child(g, "GPBpath_Buf")->ele_ID]; }
    static machine& base(const model& g) { return *Model_base::all_Machine[named_Child(g, "GPBbase_Mac")->ele_ID]; }
    static machine& pull(const model& g) { return *Model_base::all_Machine[named_Child(g, "GPBpull_Mac")->ele_ID]; }
    // Sensors are kept in the setup entries of the base machine, counted from 1: the position as
    // text, one action for when the sensor is covered and one for when it is free again. Call this
    // before prepare_Run, which lays out the sensor table from these entries.
    static void sensor(const model& g, int i, const QString& pos, const QString& on = {}, const QString& off = {})
    {
        machine& m = base(g);
        m.num_Setup = std::max(m.num_Setup, i);
        m.set_valueStr(i, pos);
        m.set_modeStr(i, QStringLiteral("Cover or Uncover"));
        m.set_setupOn(i, on);
        m.set_setupResume(i, off);
    }
    static float value(const model& g, const char* name) { return Model_base::get_NodeValue(*named_Child(g, name)); }
    // Reads the variable's data table directly, while scriptEntry below goes through the node
    // value functions. Tests that use both make sure a written value is seen on either way.
    static float entry(const model& g, const char* name, int i)
    {
        return static_cast<float>(vb::toDouble(named_Child(g, name)->data->get_Data(named_Child(g, name)->data->type_ID, 2, i, 0, 0)));
    }
    static float scriptEntry(const model& g, const char* name, int i)
    {
        return Model_base::get_NodeValueDim1(*named_Child(g, name), i);
    }
    static ModelPtr counter(const QString& name) { return make(main(), name, Variable, 0); }
    static float count(const QString& name)
    {
        return Model_base::get_NodeValue(*Model_base::node_ByFullName(QStringLiteral("MM_Model_") + name));
    }

    // A part of a hand-made source standing on the band.
    PartPtr onBand(const model& g, double head, float length, float arriveT)
    {
        // The source is made at the first call and then reused, so the parts of one test share
        // their creator and differ by serial.
        if (!feeder_) {
            ModelPtr node = make(main(), QStringLiteral("Feed"), Model_base::CreateKind::Part);
            EXPECT_TRUE(Model_base::create_PartEle(*node, node->name, 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
            feeder_ = Model_base::all_Part[node->ele_ID].get();
        }
        PartPtr p = feeder_->make_Part();
        p->head_Pos = head;
        p->Length = length;
        p->arrive_T = arriveT;
        // Appends at the tail, so a test has to add its parts from the front of the band to the
        // rear.
        path(g).add_Node(p);
        return p;
    }
    static void step(const model& g) { Model_base::run_ConveyorStep(g); }
    // Sets the length of the next step in time units, the value a scan would otherwise have left.
    // At speed 2 a step of 0.5 moves the band by 1.
    static void setStep(const model& g, double m) { Model_base::assign_NodeValue(*named_Child(g, "monitor_T"), Variant(m)); }
    static std::vector<double> heads(const model& g)
    {
        std::vector<double> v;
        // The list's head is an anchor and not a part, so the walk starts behind it. The first
        // value is the part nearest the end of the band.
        for (const Part* p = path(g).head->NextNode.get(); p; p = p->NextNode.get())
            v.push_back(p->head_Pos);
        return v;
    }
    // Exits of the path buffer in the calendar: (time, part type, serial).
    static std::vector<std::tuple<float, int, int32_t>> exits(const model& g)
    {
        std::vector<std::tuple<float, int, int32_t>> v;
        for (const EventRecord& e : rows(Model_base::event_List))
            if (e.eventClass == EventClass::BufferExit && e.element == path(g).bf_ID)
                v.emplace_back(e.time, e.subKind, e.extra);
        return v;
    }

    // Not owned: the source belongs to all_Part. It starts as null in each test, since each one
    // gets a new fixture object.
    Part* feeder_ = nullptr;
};

TEST_F(ConveyorTest, TheBuilderMakesTheGroupWithItsRules)
{
    ModelPtr g = conveyor(QStringLiteral("C"));
    EXPECT_EQ(g->ele_ID, 1);
    // The list is compared in order, so a child that is added, renamed or moved in the builder has
    // to be changed here too.
    EXPECT_EQ(childNames(*g), (QStringList{"monitor_T", "move_T", "sensor_Status(100)", "sensor_Pos(100)", "num_sensor",
                                           "monitor_prtID", "base_macID", "path_bfID", "pull_macID", "GPBmonitor_Prt",
                                           "GPBrouting_Mac", "GPBpath_Buf", "GPBbase_Mac", "GPBpull_Mac"}));
    EXPECT_EQ(named_Child(*g, "monitor_T")->type_ID, NodeKind::VarReal);
    EXPECT_EQ(named_Child(*g, "monitor_T")->data->data_S, QStringLiteral("0"));
    EXPECT_EQ(named_Child(*g, "sensor_Status(100)")->type_ID, NodeKind::VarInteger);
    EXPECT_EQ(named_Child(*g, "sensor_Pos(100)")->type_ID, NodeKind::VarReal);
    const Part& monitor = *Model_base::all_Part[named_Child(*g, "GPBmonitor_Prt")->ele_ID];
    EXPECT_EQ(monitor.prt_Type, 1);
    // The interval is the name of a variable and not a number, so the spacing of the monitor's
    // arrivals follows what the scan last wrote into monitor_T.
    EXPECT_EQ(monitor.interval, QStringLiteral("MM_Model_C_monitor_T"));
    EXPECT_EQ(monitor.Max_num, 0);
    EXPECT_EQ(monitor.pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
    const buffer& b = path(*g);
    EXPECT_EQ(b.bf_Type, BufferMode::Conveyor);
    EXPECT_EQ(b.num_limit, 10);
    // The band's length is kept as text in the buffer's thre_T and its speed in the base machine's
    // ct.
    EXPECT_EQ(b.thre_T, QStringLiteral("100"));
    // Parts leave the path buffer through the routing machine, and it is that machine which
    // carries the push rule given to the builder, as the check on GPBrouting_Mac below shows.
    EXPECT_EQ(b.pushStr, QStringLiteral("push_to = array(\"MM_Model_C_GPBrouting_Mac\")\r\n"));
    const machine& m = base(*g);
    EXPECT_EQ(m.mac_typeID, 1);
    EXPECT_EQ(m.ct, QStringLiteral("10"));
    EXPECT_EQ(m.input_NumStr, QStringLiteral("1"));
    EXPECT_EQ(m.output_NumStr, QStringLiteral("1"));
    EXPECT_EQ(m.num_Setup, 0);
    EXPECT_EQ(Model_base::all_Machine[named_Child(*g, "GPBrouting_Mac")->ele_ID]->pushStr,
              QStringLiteral("push_to = array(\"ship\")"));

    // The group shows in the tree view, its children do not.
    EXPECT_NE(Model_base::model_tree().indexOf(g->fullName()), 0);
    // Children are kept out of the tree view, where indexOf gives 0 for a missing name.
    EXPECT_EQ(Model_base::model_tree().indexOf(QStringLiteral("MM_Model_C_GPBpath_Buf")), 0);
    EXPECT_EQ(Model_base::model_tree().indexOf(QStringLiteral("MM_Model_C_monitor_T")), 0);

    Band q;
    q.mode = QStringLiteral("Queing");
    q.pull = QStringLiteral("pull_from = array(\"MM_Model_S\")");
    ModelPtr g2 = conveyor(QStringLiteral("Q"), q);
    // The mode is stored as the base machine's type: 1 for a fixed band, 2 for a queuing one.
    EXPECT_EQ(base(*g2).mac_typeID, 2);
    // The pull rule goes to the pull machine, whose own push rule stays empty at this point.
    EXPECT_EQ(pull(*g2).pullStr, q.pull);
    EXPECT_TRUE(pull(*g2).pushStr.isEmpty());
}

TEST_F(ConveyorTest, ABuildWithoutRoomForItsMachinesLeavesNothing)
{
    ModelPtr g = make(main(), QStringLiteral("C"), Conveyor);
    const int32_t nodes = Model_base::n_Node;
    // Room for two machines: the pull machine, the third, cannot be made.
    std::fill(Model_base::used_MachineID.begin() + 1, Model_base::used_MachineID.end() - 2, 1);
    // Two messages follow each other: one from the machine that finds no slot, one from the build
    // being taken back.
    desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
    desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_C内部元素未能全部创建，已撤销本次创建，请核查！"));
    EXPECT_FALSE(Model_base::create_ConveyorGroup(*g, QStringLiteral("Fixed"), QStringLiteral("100"), QStringLiteral("10"),
                                                  QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("1"), {}, {},
                                                  {}, {}));
    // The children made before the failure are gone as well, and the group node counts as not
    // built again.
    EXPECT_EQ(g->ele_ID, 0);
    EXPECT_TRUE(childNames(*g).isEmpty());
    EXPECT_EQ(Model_base::n_Node, nodes);
}

TEST_F(ConveyorTest, PreparationLaysOutTheSensorsAndLinksTheGroup)
{
    ModelPtr g = conveyor(QStringLiteral("C"));
    // Entered as 30, 10, 20 on purpose. Preparation sorts them and adds the band's end at 100 as a
    // last sensor, which gives four entries.
    sensor(*g, 1, QStringLiteral("30"));
    sensor(*g, 2, QStringLiteral("10"));
    sensor(*g, 3, QStringLiteral("20"));
    ModelPtr bare = conveyor(QStringLiteral("D"));
    ASSERT_TRUE(Model_base::prepare_Run());

    EXPECT_EQ((std::vector<float>{entry(*g, "sensor_Pos(100)", 1), entry(*g, "sensor_Pos(100)", 2),
                                  entry(*g, "sensor_Pos(100)", 3), entry(*g, "sensor_Pos(100)", 4)}),
              (std::vector<float>{10, 20, 30, 100}));
    // The same entries as a script would read them, so the table and the value path must agree.
    EXPECT_EQ(scriptEntry(*g, "sensor_Pos(100)", 1), 10.0f);
    EXPECT_EQ(scriptEntry(*g, "sensor_Pos(100)", 4), 100.0f);
    EXPECT_EQ(named_Child(*g, "num_sensor")->data->data, 4.0f);
    EXPECT_EQ(g->num_Sensor, 4);
    for (int d = 1; d <= 4; ++d)
        EXPECT_EQ(scriptEntry(*g, "sensor_Status(100)", d), 0.0f);
    // A band without sensors still has one entry, its end, so the scan has something to measure
    // to.
    EXPECT_EQ(entry(*bare, "sensor_Pos(100)", 1), 100.0f);
    EXPECT_EQ(bare->num_Sensor, 1);

    // Element ids in the variables and the node, roles and the group's list position.
    const int32_t pos = g->id;
    const ModelPtr monitorNode = named_Child(*g, "GPBmonitor_Prt");
    EXPECT_EQ(named_Child(*g, "monitor_prtID")->data->data_S, QString::number(monitorNode->ele_ID));
    EXPECT_EQ(Model_base::all_Part[monitorNode->ele_ID]->used_ID, PartRole::ConveyorMonitor);
    // Stores the group's position in the node list, which leads from the monitor part back to its
    // group.
    EXPECT_EQ(Model_base::all_Part[monitorNode->ele_ID]->model_ID, pos);
    EXPECT_EQ(g->base_ID, named_Child(*g, "GPBbase_Mac")->ele_ID);
    EXPECT_EQ(named_Child(*g, "base_macID")->data->data, static_cast<float>(g->base_ID));
    // Two kinds of number are kept for the buffer: path_ID is its element slot and path_IDD its
    // position in the node list. The sensor and time variables below are kept by list position.
    // Mixing the two would address some other object.
    EXPECT_EQ(g->path_ID, named_Child(*g, "GPBpath_Buf")->ele_ID);
    EXPECT_EQ(g->path_IDD, named_Child(*g, "GPBpath_Buf")->id);
    EXPECT_EQ(g->pull_ID, named_Child(*g, "GPBpull_Mac")->ele_ID);
    EXPECT_EQ(pull(*g).used_ID, 1);
    EXPECT_EQ(pull(*g).model_ID, pos);
    EXPECT_EQ(g->sensorPos_ID, named_Child(*g, "sensor_Pos(100)")->id);
    EXPECT_EQ(g->sensorStatus_ID, named_Child(*g, "sensor_Status(100)")->id);
    EXPECT_EQ(g->monitorT_ID, named_Child(*g, "monitor_T")->id);
    EXPECT_EQ(g->moveT_ID, named_Child(*g, "move_T")->id);
    // The lookups compare exactly.
    EXPECT_EQ(Model_base::path_bfName(*g), QStringLiteral("MM_Model_C_GPBpath_Buf"));
    // Only the letter case changes, and that is enough for the lookup to answer 0.
    named_Child(*g, "GPBbase_Mac")->name = QStringLiteral("gpbbase_mac");
    EXPECT_EQ(Model_base::base_macID(*g), 0);
}

TEST_F(ConveyorTest, PreparationRefusesWhatWouldNotRun)
{
    const struct {
        const char* name;
        const char* speed;
        const char* position;  // of sensor 2 (sensor 1 at 100, the length: accepted)
        bool dropPull;
        const char* message;
    } cases[] = {
        {"beyond", "10", "100.5", false, "传送链：MM_Model_C第2个传感器位置定位大于传送链长度，非法请核查！"},
        {"zero speed", "0", "5", false, "传送链：MM_Model_C的速度必须大于0，请核查！"},
        {"negative speed", "-2", "5", false, "传送链：MM_Model_C的速度必须大于0，请核查！"},
        {"no pull machine", "10", "5", true, "组合元素：MM_Model_C缺少内部元素GPBpull_Mac，请核查！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a model of its own, since each builds a conveyor with the same name C
        // and ends in a refused preparation.
        reset_All();
        RunTest::SetUp();
        Band b;
        b.speed = QString::fromUtf8(c.speed);
        ModelPtr g = conveyor(QStringLiteral("C"), b);
        // A sensor exactly at the end of the band is allowed, so the message must name the second
        // one, which at 100.5 lies just past it.
        sensor(*g, 1, QStringLiteral("100"));
        sensor(*g, 2, QString::fromUtf8(c.position));
        // Renaming is enough to make the machine missing, because preparation finds the children
        // by name.
        if (c.dropPull)
            named_Child(*g, "GPBpull_Mac")->name = QStringLiteral("Gone");
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_FALSE(Model_base::prepare_Run());
        // A refusal also clears run_OK, besides the false that is returned.
        EXPECT_EQ(Model_base::run_OK, 0);
    }
}

TEST_F(ConveyorTest, APartJoinsOnlyBehindTheDistributionDistanceAndBelowTheLimit)
{
    Band b;
    b.maxParts = QStringLiteral("2");
    b.distance = QStringLiteral("1");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    ASSERT_TRUE(Model_base::prepare_Run());
    const int pathID = path(*g).bf_ID, baseID = base(*g).mac_ID;
    // With no part on the band there is no distance to keep.
    EXPECT_EQ(Model_base::check_ConveyorEntry(pathID, baseID), 1);  // empty
    PartPtr first = onBand(*g, 1.0, 1.0f, 0.0f);                       // rear at 0
    EXPECT_EQ(Model_base::check_ConveyorEntry(pathID, baseID), 0);
    first->head_Pos = 2.0;  // rear at 1: not beyond
    EXPECT_EQ(Model_base::check_ConveyorEntry(pathID, baseID), 0);
    // The rear is now at 2.5 - 1 = 1.5, beyond the distance of 1. At exactly 1 the part was still
    // refused, so the comparison is strict.
    first->head_Pos = 2.5;
    EXPECT_EQ(Model_base::check_ConveyorEntry(pathID, baseID), 1);
    // The last part alone would let another one in, with its rear at 7, so the refusal can only
    // come from the limit of 2.
    PartPtr second = onBand(*g, 9.0, 2.0f, 0.0f);  // the tail decides: rear 7
    EXPECT_EQ(Model_base::check_ConveyorEntry(pathID, baseID), 0);  // two parts: the limit
    // The same question asked through the element hook, which has to lead to the same test.
    EXPECT_EQ(Model_base::element_Hooks().checkConveyorEntry(pathID, baseID), 0);
}

TEST_F(ConveyorTest, AFixedBandReleasesItsFrontPartOnceAndStandsUntilItLeaves)
{
    counter(QStringLiteral("fronts"));
    Band b;
    b.length = QStringLiteral("10");
    b.speed = QStringLiteral("2");
    b.onFront = QStringLiteral("MM_Model_fronts = MM_Model_fronts + 1");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    ASSERT_TRUE(Model_base::prepare_Run());
    // Clears what preparation scheduled, so that exits shows only what the steps add.
    Model_base::event_List.clear();
    Model_base::simu_Clock = 2.0f;
    // A coarse step overshoots the end (9.5 + 2 x 0.5): the front is clamped to the end.
    PartPtr front = onBand(*g, 9.5, 1.0f, 0.0f);
    onBand(*g, 3.0, 1.0f, 0.0f);
    onBand(*g, 1.0, 1.0f, 2.0f);  // joined at this clock: stays
    // Half a time unit at speed 2 moves the band by 1: the front part would come to 10.5 and is
    // held at 10, the second goes from 3 to 4. The third arrived at the present clock of 2 and is
    // not moved, as it has spent no time on the band yet.
    setStep(*g, 0.5);
    step(*g);
    EXPECT_EQ(heads(*g), (std::vector<double>{10.0, 4.0, 1.0}));
    EXPECT_EQ(front->arrive_END, 1);
    // Exactly one exit, at the present clock, carrying the front part's creator and serial so that
    // the event can be matched to it.
    EXPECT_EQ(exits(*g), (std::vector<std::tuple<float, int, int32_t>>{{2.0f, front->cre_ID, front->serial}}));
    EXPECT_EQ(count(QStringLiteral("fronts")), 1.0f);
    EXPECT_EQ(value(*g, "move_T"), 0.5f);

    // While it waits, nothing moves, move_T keeps its value, nothing is released again.
    Model_base::simu_Clock = 2.5f;
    setStep(*g, 0.5);
    // The front part is still on the band with arrive_END set. That stops a fixed band as a whole,
    // and it keeps the front action and the exit event from being repeated.
    step(*g);
    EXPECT_EQ(heads(*g), (std::vector<double>{10.0, 4.0, 1.0}));
    EXPECT_EQ(exits(*g).size(), 1u);
    EXPECT_EQ(count(QStringLiteral("fronts")), 1.0f);
    EXPECT_EQ(value(*g, "move_T"), 0.5f);

    // In breakdown the band does not move (the front part has left).
    path(*g).del_Node(path(*g).head->NextNode);
    // The band takes its breakdown state from the pull machine. With the front part gone, this is
    // the only thing that holds it.
    pull(*g).status_ID = MachineStatus::Breakdown;
    step(*g);
    EXPECT_EQ(heads(*g), (std::vector<double>{4.0, 1.0}));
    EXPECT_EQ(value(*g, "move_T"), 0.5f);
    // The scan works during a breakdown too. The nearest distance is 6, from the front at 4 to the
    // end at 10, which would take 3 time units; the result is cut to 1.
    EXPECT_TRUE(Model_base::scan_ConveyorSensors(g->path_ID, g->base_ID, g->pull_ID, g->num_Sensor, g->sensorPos_ID,
                                                 g->monitorT_ID));
    EXPECT_EQ(value(*g, "monitor_T"), 1.0f);
    // Repaired: the step of 1 moves both parts by 2.
    pull(*g).status_ID = MachineStatus::WaitingPart;
    step(*g);
    // The last part moves now as well: the clock is at 2.5, past its arrival at 2.
    EXPECT_EQ(heads(*g), (std::vector<double>{6.0, 3.0}));
    // move_T adds up only the steps in which the band ran, 0.5 + 1, and leaves out the two it
    // stood through.
    EXPECT_EQ(value(*g, "move_T"), 1.5f);
}

TEST_F(ConveyorTest, AQueingBandClosesUpBehindItsWaitingFrontPart)
{
    Band b;
    b.mode = QStringLiteral("Queing");
    b.length = QStringLiteral("10");
    b.speed = QStringLiteral("2");
    b.spacing = QStringLiteral("2");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    ASSERT_TRUE(Model_base::prepare_Run());
    Model_base::simu_Clock = 3.0f;
    PartPtr front = onBand(*g, 10.0, 1.0f, 0.0f);
    // Marked by hand as already released, so the steps treat it as waiting at the end and do not
    // release it.
    front->arrive_END = 1;
    onBand(*g, 4.0, 1.0f, 0.0f);
    onBand(*g, 1.0, 1.0f, 0.0f);
    // Each step the band runs 1 unit; a part stops 2 behind the rear of the part in front.
    const std::vector<std::vector<double>> expected = {{10, 5, 2}, {10, 6, 3}, {10, 7, 4}, {10, 7, 4}};
    // The front part's rear is at 9, so the second part stops at 9 - 2 = 7, and the third at 7 - 1
    // - 2 = 4. Both get there in the third step and stay in the fourth.
    for (const auto& e : expected) {
        setStep(*g, 0.5);
        step(*g);
        EXPECT_EQ(heads(*g), e);
    }
    // Four steps of 0.5. Unlike a fixed band, a queuing one counts its time even while all of its
    // parts stand.
    EXPECT_EQ(value(*g, "move_T"), 2.0f);  // the band keeps running
}

TEST_F(ConveyorTest, SensorsRunTheActionsOfTheirEntryWhenCoveredAndWhenFree)
{
    // The counters must exist before preparation, since the sensor actions refer to them by name.
    for (const char* n : {"on1", "off1", "on2", "off2"})
        counter(QString::fromLatin1(n));
    Band b;
    b.length = QStringLiteral("10");
    b.speed = QStringLiteral("2");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    // Entered out of order: the sensor at 3 (the smaller) runs entry 1's actions.
    sensor(*g, 1, QStringLiteral("5"), QStringLiteral("MM_Model_on1 = MM_Model_on1 + 1"),
           QStringLiteral("MM_Model_off1 = MM_Model_off1 + 1"));
    sensor(*g, 2, QStringLiteral("3"), QStringLiteral("MM_Model_on2 = MM_Model_on2 + 1"),
           QStringLiteral("MM_Model_off2 = MM_Model_off2 + 1"));
    ASSERT_TRUE(Model_base::prepare_Run());
    Model_base::simu_Clock = 1.0f;
    // The part covers 1.5 to 2.5 at first, short of both sensors.
    onBand(*g, 2.5, 1.0f, 0.0f);
    const struct {
        double step;
        float on1, off1, on2, off2;
        float status1, status2;
    } steps[] = {
        {0.25, 1, 0, 0, 0, 1, 0},    // 2 .. 3: the front on the sensor at 3
        {0.25, 1, 0, 0, 0, 1, 0},    // 2.5 .. 3.5: still covered
        {0.5, 1, 1, 0, 0, 0, 0},     // 3.5 .. 4.5: free
        {0.25, 1, 1, 1, 0, 0, 1},    // 4 .. 5: the front on the sensor at 5
        {0.4975, 1, 1, 1, 0, 0, 1},  // 4.995 .. 5.995: the rear within 0.01 of it
        {0.5, 1, 1, 1, 1, 0, 0},     // 5.995 .. 6.995
    };
    // The expected counts are running totals over all the steps so far, not changes. A repeated
    // cover action in the second step, where the sensor stays covered, would show as on1 = 2.
    for (const auto& s : steps) {
        setStep(*g, s.step);
        step(*g);
        // The trace names the front position after the step, which tells the rows apart when one
        // fails.
        SCOPED_TRACE(heads(*g).front());
        EXPECT_EQ(count(QStringLiteral("on1")), s.on1);
        EXPECT_EQ(count(QStringLiteral("off1")), s.off1);
        EXPECT_EQ(count(QStringLiteral("on2")), s.on2);
        EXPECT_EQ(count(QStringLiteral("off2")), s.off2);
        EXPECT_EQ(scriptEntry(*g, "sensor_Status(100)", 1), s.status1);
        EXPECT_EQ(scriptEntry(*g, "sensor_Status(100)", 2), s.status2);
    }
}

TEST_F(ConveyorTest, TheScanTimesTheNextStepByTheNearestSensorAhead)
{
    ModelPtr g = conveyor(QStringLiteral("C"));  // length 100, speed 10
    sensor(*g, 1, QStringLiteral("50"));
    ASSERT_TRUE(Model_base::prepare_Run());
    // Runs a scan with the ids preparation stored on the group and returns the step time it wrote,
    // which is the nearest distance divided by the speed of 10.
    const auto scan = [&] {
        EXPECT_TRUE(Model_base::scan_ConveyorSensors(g->path_ID, g->base_ID, g->pull_ID, g->num_Sensor,
                                                     g->sensorPos_ID, g->monitorT_ID));
        return value(*g, "monitor_T");
    };
    // With no part to measure from, the step gets the upper limit of 1.
    EXPECT_EQ(scan(), 1.0f);  // empty
    PartPtr p = onBand(*g, 47.0, 1.0f, 0.0f);
    // A distance of 3 at speed 10 gives 0.3.
    EXPECT_FLOAT_EQ(scan(), 0.3f);  // the front 3 short of the sensor
    p->head_Pos = 20.0;             // 30 short: at most 1
    EXPECT_EQ(scan(), 1.0f);
    // The rear is at 49 and 1 short of the sensor, so the step is 1 / 10. The front's distance to
    // the sensor is 0 and is passed over in favour of the next one, the end.
    p->head_Pos = 50.0;             // on it: the rear's 1 counts, and the end's 50 for the front
    EXPECT_FLOAT_EQ(scan(), 0.1f);
    // One distance each for the front and the rear, kept in rising order, so entry 1 decides the
    // step.
    EXPECT_EQ(Model_base::n_sensorDist, 2);
    EXPECT_EQ(Model_base::sensor_DistAt(1), 1.0f);
    EXPECT_EQ(Model_base::sensor_DistAt(2), 50.0f);
    // A coarse precision passes over what is closer than it.
    Model_base::conv_Precision = 2.0f;
    // The rear is exactly 2 short, equal to the precision, and is passed over too: only a greater
    // distance counts.
    p->head_Pos = 49.0;  // front 1 short, rear 2 short: neither counts; the end is 51 ahead
    // The distance of 51 would take 5.1 time units and is cut to 1.
    EXPECT_EQ(scan(), 1.0f);
    EXPECT_EQ(Model_base::sensor_DistAt(1), 51.0f);
    // A speed that has turned 0 during the run stops it.
    Model_base::conv_Precision = 0.01f;
    base(*g).ct0 = base(*g).ct = QStringLiteral("0");
    desktop().expectMsgBox(vbOK, QStringLiteral("传送链：MM_Model_C的速度必须大于0，请核查！"));
    // Preparation accepted the speed of 10, so the scan has to test it again before dividing by
    // it. It returns false and clears run_OK.
    EXPECT_FALSE(Model_base::scan_ConveyorSensors(g->path_ID, g->base_ID, g->pull_ID, g->num_Sensor, g->sensorPos_ID,
                                                  g->monitorT_ID));
    EXPECT_EQ(Model_base::run_OK, 0);
}

TEST_F(ConveyorTest, SortedInsertions)
{
    // The distance list is global, so it is emptied before use.
    Model_base::clear_SensorDist();
    // Equal distances are all kept: 1 is given twice and appears twice in the result.
    for (float d : {3.0f, 1.0f, 2.0f, 1.0f, 5.0f})
        EXPECT_TRUE(Model_base::insert_SensorDist(d));
    std::vector<float> v;
    for (int i = 1; i <= Model_base::n_sensorDist; ++i)
        v.push_back(Model_base::sensor_DistAt(i));
    EXPECT_EQ(v, (std::vector<float>{1, 1, 2, 3, 5}));
    // Fills the list up to its limit with further entries, starting from the five already there.
    while (Model_base::n_sensorDist < Model_base::kMaxSensorDist)
        Model_base::insert_SensorDist(0.5f);
    // A full list refuses the new distance even though 0.1 would come first, and the entries it
    // holds stay as they are.
    EXPECT_FALSE(Model_base::insert_SensorDist(0.1f));
    EXPECT_EQ(Model_base::sensor_DistAt(1), 0.5f);

    ModelPtr g = conveyor(QStringLiteral("C"));
    // Two variables that set_arrayItem has to refuse: one with two dimensions and one with none.
    ModelPtr table = make(main(), QStringLiteral("T(2,3)"), Variable, 1);
    ModelPtr scalar = make(main(), QStringLiteral("X"), Variable, 1);
    ASSERT_TRUE(Model_base::prepare_Run());
    const model& positions = *named_Child(*g, "sensor_Pos(100)");
    // Despite its name the function inserts in order. The 5 goes to entry 1; the 2 given for entry
    // 2 is smaller, so it takes entry 1 and moves the 5 to entry 2; the 7 stays at entry 3.
    Model_base::set_arrayItem(positions, 1, 5.0f);
    Model_base::set_arrayItem(positions, 2, 2.0f);
    Model_base::set_arrayItem(positions, 3, 7.0f);
    EXPECT_EQ((std::vector<float>{entry(*g, "sensor_Pos(100)", 1), entry(*g, "sensor_Pos(100)", 2),
                                  entry(*g, "sensor_Pos(100)", 3)}),
              (std::vector<float>{2, 5, 7}));
    EXPECT_EQ(scriptEntry(*g, "sensor_Pos(100)", 1), 2.0f);
    EXPECT_EQ(scriptEntry(*g, "sensor_Pos(100)", 2), 5.0f);
    desktop().expectMsgBox(vbOK, QStringLiteral("赋值项目越界，此函数维数 ==100，请核查！"));
    // One past the size of 100 taken from the variable's name.
    Model_base::set_arrayItem(positions, 101, 1.0f);
    desktop().expectMsgBox(vbOK, QStringLiteral("赋值越界，此函数仅用于给一维数组赋值，请核查！"));
    Model_base::set_arrayItem(*table, 1, 1.0f);
    desktop().expectMsgBox(vbOK, QStringLiteral("赋值项目越界，此函数维数 ==0，请核查！"));
    // A plain variable has no entries and is reported as having size 0, so any index is out of
    // range.
    Model_base::set_arrayItem(*scalar, 1, 1.0f);
    // The refused calls left the table as it was.
    EXPECT_EQ(entry(*g, "sensor_Pos(100)", 1), 2.0f);
}

TEST_F(ConveyorTest, ARunCarriesEachPartOverTheBandAndShipsItAtTheEnd)
{
    // Parts every 5 from 0 onto a band of 10 at speed 2 (distance 1, length 1): each front runs
    // from 1 to 10 in 4.5 time units, so the parts leave at 4.5 and 9.5.
    Band b;
    b.length = QStringLiteral("10");
    b.speed = QStringLiteral("2");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(\"MM_Model_C\")"));
    s.interval = QStringLiteral("5");
    setRunLength(QStringLiteral("9"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    // Only the first part has left by time 9. The second joined at 5 with its front at 1 and has
    // run 4 time units at speed 2, which puts it at 9.
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 1);
    EXPECT_EQ(heads(*g), std::vector<double>{9.0});
    // The front has 1 left to the end, at speed 2.
    EXPECT_EQ(value(*g, "monitor_T"), 0.5f);  // the next step ends at the band's end
    setRunLength(QStringLiteral("9.5"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    // At 9.5 the second part reaches the end and is shipped at that same moment, so the run length
    // takes in events that fall exactly on it.
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 2);
    EXPECT_EQ(value(*g, "move_T"), 9.5f);  // never stopped: each part left as it arrived
    // The third part arrives only at 10, so the band is empty.
    EXPECT_EQ(path(*g).Nparts(), 0);
}

TEST_F(ConveyorTest, AQueingBandAccumulatesBehindABusyMachineAndFeedsItInTurn)
{
    // A machine of cycle 10 behind a queuing band of 10 (speed 2, spacing 0, at most 3 parts)
    // fed every 1 from a machine that pushes into the conveyor's pull machine. The first part
    // reaches the end at 4.5; from then on one part leaves every 10: shipped at 14.5 .. 94.5.
    counter(QStringLiteral("covers"));
    counter(QStringLiteral("frees"));
    Band b;
    b.mode = QStringLiteral("Queing");
    b.length = QStringLiteral("10");
    b.speed = QStringLiteral("2");
    b.spacing = QStringLiteral("0");
    // A low limit fills the band early, so that the waiting spreads back to the pull machine and
    // the feeding machine.
    b.maxParts = QStringLiteral("3");
    b.push = QStringLiteral("push_to = array(\"MM_Model_M\")");
    ModelPtr g = conveyor(QStringLiteral("C"), b);
    sensor(*g, 1, QStringLiteral("5"), QStringLiteral("MM_Model_covers = MM_Model_covers + 1"),
           QStringLiteral("MM_Model_frees = MM_Model_frees + 1"));
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(\"MM_Model_F\")"));
    machine& feed = mac(QStringLiteral("F"), {}, QStringLiteral("push_to = array(\"MM_Model_C\")"));
    machine& m = mac(QStringLiteral("M"), {}, QStringLiteral("push_to = array(\"ship\")"));
    // Both ct and ct0 are set, so the two texts of the cycle time agree.
    m.ct = m.ct0 = QStringLiteral("10");
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    // Shipped at 14.5, 24.5 and so on up to 94.5 makes nine; the tenth part is still in the
    // machine at 100.
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 9);
    // The band is full, its parts closed up from the end; the feeding chain waits.
    EXPECT_EQ(heads(*g), (std::vector<double>{10, 9, 8}));
    EXPECT_EQ(pull(*g).status_ID, MachineStatus::Blocked);
    // The feeding machine stands for want of room as well, because the pull machine it pushes into
    // cannot pass its part on.
    EXPECT_EQ(feed.status_ID, MachineStatus::Blocked);
    EXPECT_EQ(path(*g).total_In, 9 + 1 + 1 + 3);  // shipped, in M, in the routing machine, on the band
    // The sensor at 5 saw parts pass (closed-up parts pass it as one cover) and is free now.
    EXPECT_GE(count(QStringLiteral("covers")), 1.0f);
    // Fourteen parts have entered, and each can cover the sensor at most once. The exact number
    // depends on how often closed-up parts pass as one.
    EXPECT_LE(count(QStringLiteral("covers")), 14.0f);
    // Every cover has been followed by a release. The last part's rear is at 7, past the sensor at
    // 5, which agrees with the status of 0 below.
    EXPECT_EQ(count(QStringLiteral("frees")), count(QStringLiteral("covers")));
    EXPECT_EQ(scriptEntry(*g, "sensor_Status(100)", 1), 0.0f);
}

}  // namespace
}  // namespace kova::test
