// A Labor group's own side of the labour protocol: one call answered from one camp, the next
// job of a unit released with parts, the camps its units were sent to, its full tables and its
// run preparation.
#include "../elements/support.h"
#include "labor_support.h"

#include "engine/elements/ElementHooks.h"
#include "engine/handling/Labor.h"
#include "engine/model/ModelTree.h"
#include "engine/run/RunPrepare.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// One recorded route search, kept as full names so that a test can check both ends of the walk.
struct RouteAsked {
    QString from, to;
    // The path_IDD of the unit that was routed, which tells the units of one answer apart.
    int row = 0;
};

class CrewCalls : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        crew_ = make_LaborGroup(main(), QStringLiteral("Crew"));
        // Row and count are set separately: Home goes into camp 1 and num_Camp says one camp is in
        // use, so the next new place becomes camp 2.
        crew_.table("camp_INFO(100)").set_Data(7, 2, 1, 0, 0, QStringLiteral("MM_Model_Home"));
        crew_.table("num_Camp").data = 1.0f;
        home_ = &buf(QStringLiteral("Home"), BufferMode::Default, 100);
        home_->used_ID = BufferRole::LaborCamp;
        // Routes are searched by the path network; here each answers 3 links and is recorded.
        element_Hooks().findRoute = [this](const model& from, const model& to, const Part& unit) {
            // The unit's path_IDD is stored at the moment of the search. The fixed answer of 3 is
            // what num_Path must show on a unit that was routed.
            routes_.push_back({from.fullName(), to.fullName(), unit.path_IDD});
            return 3;
        };
    }
    // Finds a node by its short name under the main model. It is used after renumber_Nodes(),
    // since it goes through the node's position in all_Node.
    model& node(const QString& name) { return *all_Node[position(QStringLiteral("MM_Model_") + name)]; }
    // Puts a unit of this crew into a buffer and marks it with its own path_IDD, so that an entry
    // in routes_ can be matched to it.
    PartPtr unit(buffer& b, int row)
    {
        PartPtr u = crew_.unitIn(b);
        u->path_IDD = row;
        return u;
    }
    // Writes one open call straight into the table: place, number wanted, caller and call type 2.
    // Column 3 is left alone. The row also becomes the call count, so calls have to be opened in
    // rising order from row 1 without gaps; opening row 2 first would count an unwritten row 1.
    void openCall(int row, const QString& place, int wanted, int caller)
    {
        Mdata& t = crew_.table("calling_INFO(5,500)");
        t.set_Data(7, 3, 1, row, 0, place);
        t.set_Data(7, 3, 2, row, 0, QString::number(wanted));
        t.set_Data(7, 3, 4, row, 0, QString::number(caller));
        t.set_Data(7, 3, 5, row, 0, QStringLiteral("2"));
        crew_.table("num_Call").data = static_cast<float>(row);
    }

    LaborGroup crew_;
    buffer* home_ = nullptr;
    // Grows through the whole test in the order of the searches, so its size is checked before a
    // later call adds to it.
    std::vector<RouteAsked> routes_;
};
}  // namespace

// Five units stand in Home and two are wanted. The first two placed there must be passed over, one
// for its crew and one for being occupied, so the answer has to reach a and b and stop before c.
TEST_F(CrewCalls, AnAnswerTakesFreeUnitsOfItsCrewOnlyAndRoutesThemFromTheCamp)
{
    buffer& w = buf(QStringLiteral("W"), BufferMode::Default, 10);
    LaborGroup other = make_LaborGroup(main(), QStringLiteral("Other"));
    // Placed in the camp before the crew's own units, so a search that ignored the crew would meet
    // it first.
    PartPtr stranger = other.unitIn(*home_);
    PartPtr busy = unit(*home_, 1);
    busy->occupied_ID = 1;
    PartPtr a = unit(*home_, 2), b = unit(*home_, 3), c = unit(*home_, 4);
    renumber_Nodes();
    // Starting from 7 rather than zero shows that the serial continues the running count: this
    // answer gets 8 and the next one 9.
    n_laborCall = 7;
    simu_Clock = 12.0f;
    const int place = node(QStringLiteral("W")).id;
    // The return value is the number of units still missing: 2 wanted less 2 taken leaves 0. The
    // arguments 41 and 2 come back on each unit as calling_IDD and calling_typeID.
    EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), 2, place, 41, 2), 0);
    for (const PartPtr& u : {a, b}) {
        EXPECT_EQ(u->occupied_ID, 1);
        EXPECT_EQ(u->destination_ID, place);
        EXPECT_EQ(u->num_Jobs, 1);
        EXPECT_EQ(u->on_dutyT, 12.0f);
        EXPECT_EQ(u->calling_IDD, 41);
        EXPECT_EQ(u->calling_typeID, 2);
        EXPECT_EQ(u->calling_Serial, 8);  // one serial for the whole answer
        EXPECT_EQ(u->num_Path, 3);
    }
    EXPECT_EQ(n_laborCall, 8);
    EXPECT_EQ(c->occupied_ID, 0);
    EXPECT_EQ(stranger->occupied_ID, 0);
    // This unit was occupied from the start, so occupied_ID could not show that it had been taken;
    // its job count can.
    EXPECT_EQ(busy->num_Jobs, 0);
    ASSERT_EQ(routes_.size(), 2u);
    EXPECT_EQ(routes_[0].from, QStringLiteral("MM_Model_Home"));
    EXPECT_EQ(routes_[0].to, QStringLiteral("MM_Model_W"));
    EXPECT_EQ(routes_[0].row, 2);
    EXPECT_EQ(routes_[1].row, 3);
    // Answering also registers the work place as a camp of the crew, next after Home.
    EXPECT_EQ(crew_.camps(), 2);
    EXPECT_EQ(crew_.camp(2), QStringLiteral("MM_Model_W"));

    // Asking for more than stand free answers what is missing; the work place stays one camp.
    EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), 4, place, 42, 2), 3);
    // Only c was still free, so 4 wanted less 1 taken left 3 missing, and this second answer has
    // its own serial.
    EXPECT_EQ(c->calling_IDD, 42);
    EXPECT_EQ(c->calling_Serial, 9);
    EXPECT_EQ(crew_.camps(), 2);
    // A camp with no free unit takes nothing and counts no answer.
    EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), 1, place, 43, 2), 1);
    EXPECT_EQ(n_laborCall, 9);
    (void)w;
}

// Two reasons for sending nobody are tried in turn, a need that is not positive and a crew off
// duty, with a free unit standing ready each time.
TEST_F(CrewCalls, ANeedOfZeroOrLessOrACrewOffDutyAnswersNothing)
{
    buf(QStringLiteral("W"), BufferMode::Default, 10);
    PartPtr u = unit(*home_, 1);
    renumber_Nodes();
    const int place = node(QStringLiteral("W")).id;
    int onDuty = 0;
    // Slot 3 follows the local variable by reference, so the test can change the duty later; other
    // slots report on duty.
    element_Hooks().shiftStatus = [&onDuty](int slot) { return slot == 3 ? onDuty : 1; };
    struct Case {
        int needed;
        float shift;
        int missing;
    };
    // The need comes back unchanged, so -2 stays -2 and is not raised to 0. With shift -1 the hook
    // would report on duty, so the refusal has to come from the negative shift itself; with shift
    // 3 it comes from the hook.
    for (const Case& k : {Case{0, 0.0f, 0}, Case{-2, 0.0f, -2}, Case{1, -1.0f, 1}, Case{1, 3.0f, 1}}) {
        crew_.table("shift_ID").data = k.shift;
        EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), k.needed, place, 5, 2), k.missing)
            << k.needed << " " << k.shift;
        EXPECT_EQ(u->occupied_ID, 0);
        EXPECT_EQ(u->num_Jobs, 0);
        EXPECT_EQ(n_laborCall, 0);
        // A place nobody is sent to is not registered as a camp.
        EXPECT_EQ(crew_.camps(), 1);
    }
    onDuty = 1;  // the shift comes on duty
    // The table still holds shift 3 from the last case, so the change of duty alone lets the same
    // request through.
    EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), 1, place, 5, 2), 0);
    EXPECT_EQ(u->occupied_ID, 1);
}

TEST_F(CrewCalls, CampsAreRegisteredOnceInTheOrderOfFirstUseAndNeverPastTheHundredth)
{
    // Five registrations add three camps: A comes twice and Home is already camp 1, which makes
    // four in all. A repeated place still returns true.
    for (const char* place : {"MM_Model_A", "MM_Model_B", "MM_Model_A", "MM_Model_Home", "MM_Model_C"})
        EXPECT_TRUE(register_Camp(*crew_.node, QString::fromLatin1(place)));
    ASSERT_EQ(crew_.camps(), 4);
    EXPECT_EQ(crew_.camp(2), QStringLiteral("MM_Model_A"));
    EXPECT_EQ(crew_.camp(3), QStringLiteral("MM_Model_B"));
    EXPECT_EQ(crew_.camp(4), QStringLiteral("MM_Model_C"));
    for (int i = 5; i <= 100; ++i)
        EXPECT_TRUE(register_Camp(*crew_.node, QStringLiteral("MM_Model_P") + QString::number(i)));
    EXPECT_EQ(crew_.camps(), 100);
    EXPECT_TRUE(register_Camp(*crew_.node, QStringLiteral("MM_Model_P100")));  // already there
    EXPECT_EQ(run_OK, 1);

    // The 101st place: the run stops with the crew named, and an answer for it takes nobody.
    buf(QStringLiteral("W"), BufferMode::Default, 10);
    PartPtr u = unit(*home_, 1);
    renumber_Nodes();
    test::desktop().expectMsgBoxContaining(QStringLiteral("Labor：MM_Model_Crew 的营地表（100个）已满"), vbOK);
    // The whole need of 1 comes back as missing although a free unit stands in the camp. A place
    // that cannot be registered must leave the unit, the serial count and the table as they were.
    EXPECT_EQ(answer_LaborCall(*crew_.node, node(QStringLiteral("Home")), 1, node(QStringLiteral("W")).id, 5, 2), 1);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(crew_.camps(), 100);
    EXPECT_EQ(u->occupied_ID, 0);
    EXPECT_EQ(n_laborCall, 0);
}

// With no call open, the unit is freed and sent to camp 1 of its crew.
TEST_F(CrewCalls, AReleasedUnitWithoutOpenCallsWalksHomeWithItsJobTimeBooked)
{
    buf(QStringLiteral("Out"), BufferMode::Default, 10);
    PartPtr u = unit(*home_, 6);
    renumber_Nodes();
    u->occupied_ID = 1;
    u->on_dutyT = 4.0f;
    u->work_T = 1.0f;
    u->used_workT = 0.5f;
    u->calling_IDD = 9;
    simu_Clock = 10.0f;
    release_LaborCall(node(QStringLiteral("Out")), *u);
    EXPECT_EQ(u->occupied_ID, 0);
    // The job ran from 4 to 10, so 6 is added to both totals: 1 + 6 = 7 here and 0.5 + 6 = 6.5 for
    // used_workT.
    EXPECT_EQ(u->work_T, 7.0f);
    EXPECT_EQ(u->used_workT, 6.5f);
    EXPECT_EQ(u->destination_ID, node(QStringLiteral("Home")).id);
    EXPECT_EQ(u->num_Path, 3);
    EXPECT_EQ(u->calling_IDD, 9);
    ASSERT_EQ(routes_.size(), 1u);
    // The walk starts at the node passed to the release, not at the buffer the unit was created
    // in.
    EXPECT_EQ(routes_[0].from, QStringLiteral("MM_Model_Out"));
    EXPECT_EQ(routes_[0].to, QStringLiteral("MM_Model_Home"));
    EXPECT_EQ(routes_[0].row, 6);

    // A home camp that names no node stops the run; the unit stays where it is.
    crew_.table("camp_INFO(100)").set_Data(7, 2, 1, 0, 0, QStringLiteral("MM_Model_Gone"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("Labor：MM_Model_Crew 的营地：MM_Model_Gone 有误"), vbOK);
    release_LaborCall(node(QStringLiteral("Out")), *u);
    EXPECT_EQ(run_OK, 0);
    // The destination and path of the earlier release are cleared, so the unit does not keep a
    // route to its old home.
    EXPECT_EQ(u->destination_ID, 0);
    EXPECT_EQ(u->num_Path, 0);
}

// Two calls wait when the unit is released. It goes straight from one job to the next without
// becoming free in between, and the served row is removed once nobody more is wanted there.
TEST_F(CrewCalls, AReleasedUnitTakesTheFirstOpenCallAndTheTableClosesUp)
{
    buf(QStringLiteral("Out"), BufferMode::Default, 10);
    buf(QStringLiteral("W1"), BufferMode::Default, 10);
    buf(QStringLiteral("W2"), BufferMode::Default, 10);
    PartPtr u = unit(*home_, 2);
    renumber_Nodes();
    openCall(1, QStringLiteral("MM_Model_W1"), 1, 31);
    openCall(2, QStringLiteral("MM_Model_W2"), 2, 32);
    u->occupied_ID = 1;
    u->on_dutyT = 2.0f;
    u->num_Jobs = 1;
    u->calling_Serial = 4;
    simu_Clock = 5.0f;
    release_LaborCall(node(QStringLiteral("Out")), *u);
    EXPECT_EQ(u->occupied_ID, 1);
    EXPECT_EQ(u->destination_ID, node(QStringLiteral("W1")).id);
    EXPECT_EQ(u->num_Jobs, 2);
    // The start of duty moves to the present after the old job's 5 - 2 = 3 is booked, so that the
    // next release does not count that time again.
    EXPECT_EQ(u->on_dutyT, 5.0f);
    EXPECT_EQ(u->work_T, 3.0f);
    EXPECT_EQ(u->used_workT, 3.0f);
    EXPECT_EQ(u->calling_IDD, 31);
    EXPECT_EQ(u->calling_typeID, 2);
    EXPECT_EQ(u->calling_Serial, 4);  // a re-assignment is no new answer
    ASSERT_EQ(routes_.size(), 1u);
    EXPECT_EQ(routes_[0].from, QStringLiteral("MM_Model_Out"));
    EXPECT_EQ(routes_[0].to, QStringLiteral("MM_Model_W1"));
    EXPECT_EQ(crew_.camp(2), QStringLiteral("MM_Model_W1"));
    // The first call is served and gone; the second moved up, all five columns.
    ASSERT_EQ(crew_.calls(), 1);
    EXPECT_EQ(crew_.call(1, 1), QStringLiteral("MM_Model_W2"));
    EXPECT_EQ(crew_.call(2, 1), QStringLiteral("2"));
    EXPECT_EQ(crew_.call(4, 1), QStringLiteral("32"));
    EXPECT_EQ(crew_.call(5, 1), QStringLiteral("2"));

    // The next release lowers the remaining call; columns 2 and 3 carry the new count.
    release_LaborCall(node(QStringLiteral("Out")), *u);
    // This call wanted 2, so one unit leaves 1 and the row stays; the first call wanted 1 and fell
    // to 0.
    EXPECT_EQ(u->calling_IDD, 32);
    ASSERT_EQ(crew_.calls(), 1);
    EXPECT_EQ(crew_.call(2, 1), QStringLiteral("1"));
    EXPECT_EQ(crew_.call(3, 1), QStringLiteral("1"));
    EXPECT_EQ(crew_.camp(3), QStringLiteral("MM_Model_W2"));
}

// The call comes from a starting machine rather than from the table helper. The crew has no units,
// so the machine's need cannot be met and has to be entered as a call.
TEST_F(CrewCalls, TheFiveHundredAndFirstCallStopsTheRunNamingTheCrew)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    buffer& w = buf(QStringLiteral("W"), BufferMode::Default, 10);
    w.used_ID = BufferRole::WorkPlace;
    // The increment both raises the machine's count of labour entries and gives the row to fill.
    m.set_Labor(++m.num_Labor, crew_.node->fullName(), 1, QStringLiteral("MM_Model_W"));
    renumber_Nodes();
    for (int row = 1; row <= 500; ++row)
        openCall(row, QStringLiteral("MM_Model_W"), 1, 77);
    test::desktop().expectMsgBoxContaining(QStringLiteral("Labor：MM_Model_Crew 的呼叫表（500行）已满"), vbOK);
    m.action_on_Start();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(crew_.calls(), 500);
    // The last row still belongs to caller 77, so the rejected call has not overwritten it.
    EXPECT_EQ(crew_.call(4, 500), QStringLiteral("77"));
}

namespace {
// Adds the hidden variables that the run preparation reads and writes, and leaves a stale unit
// name for it to replace.
class CrewPreparation : public CrewCalls {
protected:
    void SetUp() override
    {
        CrewCalls::SetUp();
        ModelPtr child;
        for (const char* var : {"labor_prtID", "answer_macID"})
            EXPECT_TRUE(create_Node(*crew_.node, QString::fromLatin1(var), CreateKind::Variable, 0, {}, child));
        EXPECT_TRUE(create_Node(*crew_.node, QStringLiteral("shift_Name"), CreateKind::Variable, 2, {}, child));
        crew_.table("shift_Name").data_S = QStringLiteral("Always_Available");
        crew_.units->name = QStringLiteral("stale");
        // The children were added after the group was made, and prepare() passes the group's
        // position on.
        renumber_Nodes();
    }
    void prepare() { prepare_Calls().init_Labor(*crew_.node, position(crew_.node->fullName())); }
    // Gives the node itself and not just its data, because the preparation also sets the node's
    // initial values.
    model& shiftID() const
    {
        ModelPtr c;
        find_ChildByName(*crew_.node, QStringLiteral("shift_ID"), c);
        return *c;
    }
};
}  // namespace

// Leftovers of an earlier run, two extra camps, an open call and a shift of 4, are put in place
// first. The preparation must bring the counts back to Home alone and no calls.
TEST_F(CrewPreparation, ResetsCampsAndCallsAndWritesTheIdsOfItsHiddenElements)
{
    register_Camp(*crew_.node, QStringLiteral("MM_Model_W1"));
    register_Camp(*crew_.node, QStringLiteral("MM_Model_W2"));
    openCall(1, QStringLiteral("MM_Model_W1"), 1, 3);
    shiftID().data->data = 4.0f;
    prepare();
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(crew_.camps(), 1);
    EXPECT_EQ(crew_.table("num_Camp").data_S, QStringLiteral("1"));
    EXPECT_EQ(crew_.camp(2), QStringLiteral("MM_Model_W1"));  // kept, no longer counted
    EXPECT_EQ(crew_.calls(), 0);
    EXPECT_EQ(crew_.table("num_Call").data_S, QStringLiteral("0"));
    // The ids of the crew's unit part and answering machine are stored as numbers in the group's
    // own variables.
    EXPECT_EQ(crew_.table("labor_prtID").data, static_cast<float>(crew_.units->p_ID));
    EXPECT_EQ(crew_.table("answer_macID").data, static_cast<float>(crew_.answer->mac_ID));
    EXPECT_EQ(crew_.units->name, QStringLiteral("MM_Model_Crew"));
    EXPECT_EQ(crew_.answer->model_ID, position(QStringLiteral("MM_Model_Crew")));
    // Always_Available becomes slot 0, written as number, as text and as initial value, so the old
    // 4 survives in none of them.
    EXPECT_EQ(shiftID().data->data, 0.0f);
    EXPECT_EQ(shiftID().data->data_S, QStringLiteral("0"));
    EXPECT_EQ(shiftID().initial_ValueS, QStringLiteral("0"));
}

// The same group is prepared twice, first with a name that resolves and then with one that has no
// node. The second run must stop and keep the slot found by the first.
TEST_F(CrewPreparation, AShiftNameGivesItsSlotAndANameOfNoShiftStopsTheRun)
{
    ModelPtr shift = make(main(), QStringLiteral("Day"), CreateKind::Shift);
    shift->ele_ID = 3;  // its slot in the shift array
    renumber_Nodes();
    crew_.table("shift_Name").data_S = QStringLiteral("MM_Model_Day");
    prepare();
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(shiftID().data->data, static_cast<float>(shift->ele_ID));
    EXPECT_EQ(shiftID().initial_Value, static_cast<float>(shift->ele_ID));
    EXPECT_EQ(shiftID().data->data_S, QString::number(shift->ele_ID));

    crew_.table("shift_Name").data_S = QStringLiteral("MM_Model_Night");
    test::desktop().expectMsgBoxContaining(
        QStringLiteral("Labor：MM_Model_Crew 的班次名称：MM_Model_Night 有误，没有找到相应的班次节点"), vbOK);
    prepare();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(shiftID().data->data, static_cast<float>(shift->ele_ID));  // not rewritten
}

TEST_F(CrewPreparation, AGroupMissingAHiddenChildFailsNamingTheGroup)
{
    ModelPtr sort;
    find_ChildByName(*crew_.node, QStringLiteral("GPBsort_Mac"), sort);
    // Children are found by name, so renaming this one is enough to make it missing.
    sort->name = QStringLiteral("Renamed");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_Crew缺少内部元素GPBsort_Mac，请核查！"));
    prepare();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(crew_.answer->model_ID, 0);  // nothing prepared
}

TEST_F(CrewCalls, ANameThatIsNoLaborGroupAnswersAndReleasesNothing)
{
    buf(QStringLiteral("W"), BufferMode::Default, 10);
    PartPtr u = unit(*home_, 1);
    // The crew is looked up through the unit's name, so this makes the release find a buffer
    // instead.
    u->name = QStringLiteral("MM_Model_Home");  // a buffer, not a crew
    u->occupied_ID = 1;
    // An arbitrary mark that would change if the release sent the unit anywhere.
    u->destination_ID = 77;
    renumber_Nodes();
    release_LaborCall(node(QStringLiteral("W")), *u);
    EXPECT_EQ(u->occupied_ID, 1);
    EXPECT_EQ(u->destination_ID, 77);
    EXPECT_EQ(answer_LaborCall(node(QStringLiteral("Home")), node(QStringLiteral("Home")), 1,
                               node(QStringLiteral("W")).id, 5, 2),
              1);
    EXPECT_TRUE(routes_.empty());
    // Unlike a bad camp or a full table, this case is passed over without a message and the run
    // goes on.
    EXPECT_EQ(run_OK, 1);
}
