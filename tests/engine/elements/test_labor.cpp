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
