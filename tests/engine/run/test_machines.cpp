// Whole runs of machine lines through the run command: the rules as typed, translated by the run
// preparation, and the element classes' own handlers.
#include "support.h"

#include "../handling/labor_support.h"

#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeFactory.h"

namespace kova::test {
namespace {

class MachineRunTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // every class answered by its element
    }
    static machine& machineNode(model& parent, const QString& name, int kind, const QString& ct, const QString& input,
                                const QString& pull, const QString& push)
    {
        ModelPtr node = make(parent, name, Model_base::CreateKind::Machine);
        EXPECT_TRUE(Model_base::create_MachineEle(*node, kind, ct, input, QStringLiteral("1"), {}, {}, {}, {}, pull, push));
        return *Model_base::all_Machine[node->ele_ID];
    }
    static Part& activeSource(const QString& name, const QString& interval, int32_t maxNum, const QString& push)
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Part);
        EXPECT_TRUE(Model_base::create_PartEle(*node, name, 1, interval, 0.0f, maxNum, {}, {}, push));
        return *Model_base::all_Part[node->ele_ID];
    }
};

TEST_F(MachineRunTest, ALineOfAMachineAndAnAssemblyRunsToTheEnd)
{
    // Six parts, one every 2 from 0; the machine works each for 1.5 and the assembly makes a
    // product of every two in 1 and ships it.
    buf(QStringLiteral("In"));
    buf(QStringLiteral("Mid"));
    ModelPtr productNode = make(main(), QStringLiteral("Product"), Model_base::CreateKind::Part);
    Model_base::create_PartEle(*productNode, QStringLiteral("Product"), 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {});
    machine& work = machineNode(main(), QStringLiteral("Work"), MachineType::Production, QStringLiteral("1.5"),
                                QStringLiteral("1"), QStringLiteral("pull_from = array(MM_Model_In)"),
                                QStringLiteral("push_to = array(MM_Model_Mid)"));
    machine& assemble = machineNode(main(), QStringLiteral("Assemble"), MachineType::Assembly, QStringLiteral("1"),
                                    QStringLiteral("2"), QStringLiteral("pull_from = array(MM_Model_Mid)"),
                                    QStringLiteral("push_to = array(ship)"));
    assemble.newPrt_Name = QStringLiteral("MM_Model_Product");
    Part& s = activeSource(QStringLiteral("Src"), QStringLiteral("2"), 6, QStringLiteral("push_to = array(MM_Model_In)"));
    setRunLength(QStringLiteral("50"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    const Part& product = *Model_base::all_Part[productNode->ele_ID];
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 6);  // consumed by the assembly
    EXPECT_EQ(Model_base::prt_Serial[product.p_ID], 3);
    EXPECT_EQ(Model_base::prt_Shipped[product.p_ID], 3);
    EXPECT_EQ(work.Operation_Num, 6);
    EXPECT_EQ(work.work_T, 9.0f);
    EXPECT_EQ(assemble.Operation_Num, 3);
    EXPECT_EQ(assemble.work_T, 3.0f);
    // Pairs arrive at 1.5 and 3.5, 5.5 and 7.5, 9.5 and 11.5: from 0 to the first input, then
    // the time between the inputs and from each release to the next first input.
    EXPECT_EQ(assemble.wait_T, 9.5f);
    EXPECT_EQ(assemble.status_ID, MachineStatus::WaitingPart);
    EXPECT_EQ(Model_base::n_retryEvent(), 2);  // both machines wait for parts
}

// An input quantity below 1 is refused when the first part is offered, as 0 is: the run stops
// there with the message (with -1 the machine never started, and the run went on to its end).
TEST_F(MachineRunTest, AnInputQuantityBelowOneStopsTheRunAtTheFirstPart)
{
    buf(QStringLiteral("B"), BufferMode::Max, QStringLiteral("push_to = array(MM_Model_M)"));
    machine& m = machineNode(main(), QStringLiteral("M"), MachineType::Production, QStringLiteral("1"),
                             QStringLiteral("-1"), {}, QStringLiteral("push_to = array(ship)"));
    activeSource(QStringLiteral("Src"), QStringLiteral("5"), 0, QStringLiteral("push_to = array(MM_Model_B)"));
    setRunLength(QStringLiteral("50"));
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M 的零件输入数量为-1，输入数量须为1到32767之间的数，请核查！"));
    EXPECT_NE(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    EXPECT_EQ(Model_base::simu_Clock, 0.0f);
    EXPECT_EQ(m.Operation_Num, 0);
}

TEST_F(MachineRunTest, TwoMachinesServedFromTwoCampsRunToTheEnd)
{
    install_LaborAnswers();
    LaborGroup crew = make_LaborGroup(main(), QStringLiteral("Crew"));
    buffer& campA = buf(QStringLiteral("CampA"));
    buffer& campB = buf(QStringLiteral("CampB"));
    PartPtr u1 = crew.unitIn(campA);
    PartPtr u2 = crew.unitIn(campB);
    buffer& w1 = buf(QStringLiteral("W1"));
    buffer& w2 = buf(QStringLiteral("W2"));
    buf(QStringLiteral("In"));
    machine& m1 = machineNode(main(), QStringLiteral("M1"), MachineType::Production, QStringLiteral("4"),
                              QStringLiteral("1"), QStringLiteral("pull_from = array(MM_Model_In)"),
                              QStringLiteral("push_to = array(ship)"));
    machine& m2 = machineNode(main(), QStringLiteral("M2"), MachineType::Production, QStringLiteral("4"),
                              QStringLiteral("1"), QStringLiteral("pull_from = array(MM_Model_In)"),
                              QStringLiteral("push_to = array(ship)"));
    m1.num_Labor = m2.num_Labor = 1;
    m1.set_Labor(1, crew.node->fullName(), 1, QStringLiteral("MM_Model_W1"));
    m2.set_Labor(1, crew.node->fullName(), 1, QStringLiteral("MM_Model_W2"));
    Part& s = activeSource(QStringLiteral("Src"), QStringLiteral("10"), 4, QStringLiteral("push_to = array(MM_Model_In)"));
    // The group's own run preparation: its answer machine knows the group, its camps are listed.
    Model_base::prepare_Calls().init_Labor = [&crew](model& node, int32_t position) {
        if (&node != crew.node.get())
            return;
        crew.answer->model_ID = position;
        crew.table("num_Call").data = 0.0f;
        crew.table("num_Camp").data = 0.0f;
        add_GroupCamp(node, QStringLiteral("MM_Model_CampA"));
        add_GroupCamp(node, QStringLiteral("MM_Model_CampB"));
    };
    setRunLength(QStringLiteral("100"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);

    // Parts at 0, 10, 20, 30 go to M1, M2, M1, M2. Each machine's first call is served from a
    // camp (M1's at the tick of 1, M2's in its own event at 10), its second from its own work
    // place, where its unit stayed.
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 4);
    EXPECT_EQ(m1.Operation_Num, 2);
    EXPECT_EQ(m2.Operation_Num, 2);
    EXPECT_EQ(m1.wait_laborT, 1.0f);
    EXPECT_EQ(m2.wait_laborT, 0.0f);
    EXPECT_EQ(m1.work_T, 8.0f);
    EXPECT_EQ(crew.answer->Operation_Num, 2);
    EXPECT_EQ(crew.sort->Operation_Num, 2);
    EXPECT_EQ(crew.calls(), 0);
    EXPECT_EQ(Model_base::n_laborCall, 4);
    ASSERT_EQ(crew.camps(), 4);
    EXPECT_EQ(crew.camp(3), QStringLiteral("MM_Model_W1"));
    EXPECT_EQ(crew.camp(4), QStringLiteral("MM_Model_W2"));
    EXPECT_EQ(campA.Nparts() + campB.Nparts(), 0);
    EXPECT_EQ(w1.head->NextNode, u1);
    EXPECT_EQ(w2.head->NextNode, u2);
    for (const PartPtr& u : {u1, u2}) {
        EXPECT_EQ(u->occupied_ID, 0);
        EXPECT_EQ(u->num_Jobs, 2);
        EXPECT_EQ(u->work_T, 8.0f);
        EXPECT_EQ(u->used_workT, 8.0f);
    }
}

}  // namespace
}  // namespace kova::test
