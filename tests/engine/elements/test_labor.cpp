// The machine's side of labour calls: the call at the start of an operation, the presence test,
// the answering pass of a Labor group's answer machine and the release at the finish.
#include "support.h"
#include "../handling/labor_support.h"

#include "engine/model/ModelTree.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
class Labor : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        install_LaborAnswers();
        crew_ = make_LaborGroup(main(), QStringLiteral("Crew"));
    }
    // A work place serving m, with its role and machine list as the run preparation leaves them.
    buffer& workPlace(const QString& name, machine& m, int quantity)
    {
        buffer& w = buf(name, BufferMode::Default, 10);
        w.used_ID = BufferRole::WorkPlace;
        w.dim_machineID(1);
        w.set_MachineID(1, m.mac_ID);
        m.set_Labor(++m.num_Labor, crew_.node->fullName(), quantity, QStringLiteral("MM_Model_") + name);
        return w;
    }
    static int nodeId(const QString& fullName) { return all_Node[position(fullName)]->id; }
    LaborGroup crew_;
};
}  // namespace

TEST_F(Labor, UnitsStandingAtTheWorkPlaceStartTheCycleAtOnce)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    buffer& w = workPlace(QStringLiteral("W"), m, 2);
    PartPtr u1 = crew_.unitIn(w), u2 = crew_.unitIn(w);
    m.actOnStartStr = QStringLiteral("typed = typed + 1\r\n");
    m.actOnStartStr0 = QStringLiteral("translated = 1\r\n");
    renumber_Nodes();
    simu_Clock = 5.0f;
    m.action_on_Start();
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m.start_T, 5.0f);
    EXPECT_EQ(m.wait_laborT, 0.0f);
    EXPECT_EQ(crew_.calls(), 0);  // the row was given up at once
    for (const PartPtr& u : {u1, u2}) {
        EXPECT_EQ(u->occupied_ID, 1);
        EXPECT_EQ(u->calling_IDD, m.mac_ID);
        EXPECT_EQ(u->destination_ID, nodeId(QStringLiteral("MM_Model_W")));
    }
    EXPECT_EQ(u1->calling_Serial, u2->calling_Serial);  // one call took both
    EXPECT_EQ(countEvents(EventClass::Machine, m.mac_ID), 2);  // its first start and the finish
    EXPECT_EQ(global("typed"), QStringLiteral("1"));
    EXPECT_EQ(global("translated"), QString());
    EXPECT_EQ(m.check_Labor(), 1);
}

TEST_F(Labor, AMissingUnitLeavesAPendingCall)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    buffer& w = workPlace(QStringLiteral("W"), m, 3);
    PartPtr u = crew_.unitIn(w);
    renumber_Nodes();
    simu_Clock = 2.0f;
    m.action_on_Start();
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingLabor);
    EXPECT_EQ(m.startT_forLabor, 2.0f);
    EXPECT_EQ(u->occupied_ID, 1);
    ASSERT_EQ(crew_.calls(), 1);
    EXPECT_EQ(crew_.call(1, 1), QStringLiteral("MM_Model_W"));
    EXPECT_EQ(crew_.call(2, 1), QStringLiteral("2"));
    EXPECT_EQ(crew_.call(4, 1), QString::number(m.mac_ID));
    EXPECT_EQ(crew_.call(5, 1), QStringLiteral("2"));
    EXPECT_EQ(m.check_Labor(), 0);
}

TEST_F(Labor, APassServesOneCallFromOneCampAndClosesUpTheTable)
{
    machine& m1 = mac(QStringLiteral("M1"), QStringLiteral("4"), QStringLiteral("1"));
    machine& m2 = mac(QStringLiteral("M2"), QStringLiteral("4"), QStringLiteral("1"));
    workPlace(QStringLiteral("W1"), m1, 2);
    workPlace(QStringLiteral("W2"), m2, 1);
    buf(QStringLiteral("CampA"), BufferMode::Default, 10);
    buffer& campB = buf(QStringLiteral("CampB"), BufferMode::Default, 10);
    crew_.addCamp(*all_Node[position(QStringLiteral("MM_Model_CampA"))]);
    crew_.addCamp(*all_Node[position(QStringLiteral("MM_Model_CampB"))]);
    PartPtr unit = crew_.unitIn(campB);
    renumber_Nodes();
    crew_.answer->model_ID = position(crew_.node->fullName());
    simu_Clock = 3.0f;
    m1.action_on_Start();  // wants 2 at W1
    m2.action_on_Start();  // wants 1 at W2
    ASSERT_EQ(crew_.calls(), 2);
    // The answer machine's start answers the calls instead of a pull rule, then takes what it
    // handed over from reserved buffer 3.
    EXPECT_EQ(crew_.answer->Start_Action(), HandlerResult::Done);
    // The first call got the one unit of the second camp; the pass stopped there.
    EXPECT_EQ(crew_.answer->input_Num(), 1);
    EXPECT_EQ(crew_.answer->input_Type, 2);
    EXPECT_EQ(crew_.answer->input_Index, 3);
    EXPECT_EQ(queue(*crew_.answer).head->NextNode, unit);
    EXPECT_EQ(buffer_At(3)->Nparts(), 0);
    EXPECT_EQ(campB.Nparts(), 0);
    EXPECT_EQ(unit->calling_IDD, m1.mac_ID);
    EXPECT_EQ(unit->destination_ID, nodeId(QStringLiteral("MM_Model_W1")));
    ASSERT_EQ(crew_.calls(), 2);
    EXPECT_EQ(crew_.call(1, 1), QStringLiteral("MM_Model_W1"));
    EXPECT_EQ(crew_.call(2, 1), QStringLiteral("1"));
    EXPECT_EQ(crew_.call(1, 2), QStringLiteral("MM_Model_W2"));
    EXPECT_EQ(crew_.camp(3), QStringLiteral("MM_Model_W1"));  // the work place is a camp now

    // A pass that finds no free unit changes nothing: the answer machine waits.
    crew_.answer->status_ID = MachineStatus::WaitingPart;
    EXPECT_EQ(crew_.answer->Start_Action(), HandlerResult::Blocked);
    EXPECT_EQ(crew_.answer->input_Num(), 0);
    EXPECT_EQ(crew_.calls(), 2);
    EXPECT_EQ(crew_.call(2, 1), QStringLiteral("1"));
}

TEST_F(Labor, TheFinishReleasesOnlyTheUnitsOfItsCall)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    buffer& w = workPlace(QStringLiteral("W"), m, 1);
    PartPtr earlier = crew_.unitIn(w);
    PartPtr called = crew_.unitIn(w);
    renumber_Nodes();
    // The earlier unit was released by the last operation: it keeps its caller.
    earlier->calling_IDD = m.mac_ID;
    earlier->calling_typeID = 2;
    earlier->work_T = 3.0f;
    called->calling_IDD = m.mac_ID;
    called->calling_typeID = 2;
    called->occupied_ID = 1;
    called->destination_ID = nodeId(QStringLiteral("MM_Model_W"));
    called->on_dutyT = 10.0f;
    called->work_T = 1.0f;
    EXPECT_EQ(m.check_Labor(), 1);
    m.cycle_T = 4.0f;
    simu_Clock = 16.0f;
    m.push_withLabor = 1;
    m.release_Labor();  // units that carry the output are released where it arrives
    EXPECT_EQ(called->occupied_ID, 1);
    m.push_withLabor = 0;
    m.action_on_Finish();
    EXPECT_EQ(called->occupied_ID, 0);
    EXPECT_EQ(called->destination_ID, 0);
    EXPECT_EQ(called->work_T, 7.0f);
    EXPECT_EQ(called->used_workT, 4.0f);
    EXPECT_EQ(called->calling_IDD, m.mac_ID);
    EXPECT_EQ(earlier->work_T, 3.0f);  // not booked twice
    EXPECT_EQ(earlier->used_workT, 0.0f);
    EXPECT_EQ(m.check_Labor(), 0);
    EXPECT_EQ(w.Nparts(), 2);  // they stay at the work place
}

TEST_F(Labor, NamesThatResolveNothingStopTheRunAtTheStart)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    m.num_Labor = 1;
    m.set_Labor(1, QStringLiteral("MM_Model_Nobody"), 1, QStringLiteral("MM_Model_Nowhere"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_M action_on_Start 规则语法错误，请核查: 错误行号："), vbOK);
    m.action_on_Start();
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingLabor);
    // Other roles with a labour list call nobody.
    run_OK = 1;
    m.used_ID = 2;
    m.status_ID = MachineStatus::WaitingPart;
    m.action_on_Start();
    EXPECT_EQ(m.status_ID, MachineStatus::WaitingPart);
    EXPECT_EQ(run_OK, 1);
}

TEST_F(Labor, DeletingARequirementKeepsAWorkPlaceAnotherStillNames)
{
    machine& m1 = mac(QStringLiteral("M1"), QStringLiteral("4"), QStringLiteral("1"));
    machine& m2 = mac(QStringLiteral("M2"), QStringLiteral("4"), QStringLiteral("1"));
    buffer& w = workPlace(QStringLiteral("W"), m1, 1);
    m2.set_Labor(++m2.num_Labor, crew_.node->fullName(), 1, QStringLiteral("MM_Model_W"));
    m1.del_Labor(crew_.node->fullName());
    EXPECT_EQ(m1.num_Labor, 0);
    EXPECT_EQ(w.used_ID, BufferRole::WorkPlace);
    m2.del_Labor(crew_.node->fullName());
    EXPECT_EQ(w.used_ID, BufferRole::Ordinary);
}

// A machine with a labour list whose unit already stands free at the work place starts at once
// when its inputs are complete: one operation, one finish event, whichever way it was started
// (the labour call starts the cycle; no start path schedules a finish of its own before it).
TEST_F(Labor, OneOperationHasOneFinishEventOnEveryStartPath)
{
    const char* paths[] = {"own start", "part source", "buffer", "part-change setup"};
    int i = 0;
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const std::string p = path;
        const QString name = QStringLiteral("M") + QString::number(++i);
        machine& m = mac(name, QStringLiteral("4"), QStringLiteral("1"));
        const QString full = QStringLiteral("MM_Model_") + name;
        buffer& w = workPlace(name + QStringLiteral("W"), m, 1);
        PartPtr unit = crew_.unitIn(w);
        Part& src = source(name + QStringLiteral("S"), QStringLiteral("100"), 0.0f, 0, 2);
        buffer& b = buf(name + QStringLiteral("B"), p == "buffer" ? BufferMode::Max : BufferMode::Default, 10);
        renumber_Nodes();
        simu_Clock = 10.0f;
        PartPtr part = src.make_Part();
        b.add_Node(part);
        if (p == "part source") {
            b.del_Node(part);
            src.pushStr0 = pushToNode(full);
            EXPECT_EQ(src.Start_Action(), HandlerResult::Done);
        } else if (p == "buffer") {
            b.pushStr0 = pushToNode(full);
            EXPECT_EQ(b.exit_Action(part->cre_ID, part->serial), HandlerResult::Done);
        } else {
            m.pullStr = m.pullStr0 = pullFromNode(full + QStringLiteral("B"));
            if (p == "part-change setup") {
                // The last operation took another part type: a part-change setup of 2, then the
                // cycle; the units are called when the setup ends.
                m.num_Setup = 1;
                m.set_modeStr(1, QStringLiteral("Partchanged"));
                m.set_setupTime(1, QStringLiteral("2"));
                m.cur_prt = src.p_ID + 1;
            }
            EXPECT_EQ(m.Start_Action(), HandlerResult::Done);
            if (p == "part-change setup") {
                EXPECT_EQ(m.status_ID, MachineStatus::Setup);
                EXPECT_EQ(unit->occupied_ID, 0);  // not called during the setup
                simu_Clock = 12.0f;
                m.restart_action(EventClass::MachineSetupEnd, 1);
            }
        }
        EXPECT_EQ(m.status_ID, MachineStatus::Busy);
        EXPECT_EQ(unit->occupied_ID, 1);
        EXPECT_EQ(m.start_T, simu_Clock);
        int finishes = 0;
        for (const EventRecord& e : calendar())
            if (e.eventClass == EventClass::Machine && e.element == m.mac_ID && e.subKind == 3) {
                EXPECT_EQ(e.time, simu_Clock + 4.0f);
                ++finishes;
            }
        EXPECT_EQ(finishes, 1);
    }
}

// A work place or camp in the group's tables that no node has any more (renamed or deleted since
// the call): the answer machine stops the run, naming itself and the name.
TEST_F(Labor, AnsweringANameNoNodeHasStopsTheRun)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("4"), QStringLiteral("1"));
    workPlace(QStringLiteral("W"), m, 1);
    buf(QStringLiteral("Camp"), BufferMode::Default, 10);
    renumber_Nodes();
    crew_.answer->model_ID = position(crew_.node->fullName());
    const QString answerName = crew_.node->fullName() + QStringLiteral("_GPBanswer_Mac");
    const auto call = [this](const QString& place) {
        crew_.table("num_Call").data = 1.0f;
        Mdata& t = crew_.table("calling_INFO(5,500)");
        t.set_Data(7, 3, 1, 1, 0, place);
        t.set_Data(7, 3, 2, 1, 0, QStringLiteral("1"));
        t.set_Data(7, 3, 4, 1, 0, QStringLiteral("1"));
        t.set_Data(7, 3, 5, 1, 0, QStringLiteral("2"));
    };
    const struct {
        const char* place;
        const char* camp;
        const char* message;
    } cases[] = {
        {"MM_Model_Gone", "MM_Model_Camp", " 的Labor呼叫工作地点：MM_Model_Gone 有误，找不到该节点，请核查！"},
        {"MM_Model_W", "MM_Model_OldCamp", " 的Labor营地：MM_Model_OldCamp 有误，找不到该节点，请核查！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        call(QString::fromUtf8(c.place));
        crew_.table("num_Camp").data = 0.0f;
        add_GroupCamp(*crew_.node, QString::fromUtf8(c.camp));
        crew_.answer->status_ID = MachineStatus::WaitingPart;
        test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：") + answerName + QString::fromUtf8(c.message));
        EXPECT_EQ(crew_.answer->Start_Action(), HandlerResult::Stop);
    }
    // Tables that are no tables any more: the run stops as well, with the group's machine named.
    ModelPtr calls;
    find_ChildByName(*crew_.node, QStringLiteral("calling_INFO(5,500)"), calls);
    calls->data.reset();
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：") + answerName + QStringLiteral(" 应答Labor呼叫出错："), vbOK);
    EXPECT_EQ(crew_.answer->Start_Action(), HandlerResult::Stop);
}
