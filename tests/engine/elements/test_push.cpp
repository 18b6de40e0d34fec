// The part source's push rule: ship, buffers and machines, cloned groups with and without a
// member expression, Track and Path groups, and the refusals with their messages.
#include "support.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Two entry points are used: condition() runs F_condition alone, so bf_Type and dest_Index can be
// read without a part moving, while Start_Action runs a whole arrival, in which parts are
// delivered or counted as refused. Expected message boxes are registered before the call that
// raises them.
class SourcePush : public ElementTest {
protected:
    // A group of qty machines (or buffers): head plus members made through the factory.
    std::vector<int> machineGroup(const QString& name, int qty)
    {
        std::vector<int> ids;
        for (int i = 1; i <= qty; ++i) {
            ModelPtr n;
            // The head takes the bare name and later members the name with their number, so qty 3
            // for G gives G, G2 and G3. A rule names the group by its head, MM_Model_G.
            EXPECT_TRUE(create_Node(main(), i == 1 ? name : name + QString::number(i), CreateKind::Machine, 0, {}, n));
            if (i == 1)
                n->Qty = qty;
            n->N = i;
            // Each member, the head included, carries the head's full name; Qty is set on the head
            // alone.
            n->instance_Father = QStringLiteral("MM_Model_") + name;
            create_MachineEle(*n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                              {}, {}, {}, {}, {}, {});
            // The ids come back in member order: ids[0] is member 1. Each is the slot in
            // all_Machine and also the value dest_Index is compared with.
            ids.push_back(n->ele_ID);
        }
        return ids;
    }
    std::vector<int> bufferGroup(const QString& name, int qty, int capacity)
    {
        // Built like machineGroup, but the slots index all_Buffer. With a capacity of 1, one added
        // part makes a member full.
        std::vector<int> ids;
        for (int i = 1; i <= qty; ++i) {
            ModelPtr n;
            EXPECT_TRUE(create_Node(main(), i == 1 ? name : name + QString::number(i), CreateKind::Buffer, 0, {}, n));
            if (i == 1)
                n->Qty = qty;
            n->N = i;
            n->instance_Father = QStringLiteral("MM_Model_") + name;
            create_BufferEle(*n, BufferMode::Default, capacity, QStringLiteral("0"), {}, {}, {});
            ids.push_back(n->ele_ID);
        }
        return ids;
    }
    // The answer 1 means the rule was accepted, even if no destination is free (dest_Index is then
    // 0); 0 means it was refused with a message. The rule stays in pushStr0, so a later
    // Start_Action runs it again.
    int condition(Part& s, const QString& rule)
    {
        s.pushStr0 = rule;
        return s.F_condition();
    }
};
}  // namespace

TEST_F(SourcePush, DestinationsOfSingleElements)
{
    // Expected bf_Type values: 3 for ship, 2 for a machine, 1 for a buffer, 0 for an empty rule
    // and 4 for a rule that runs but names no destination. A dest_Index of 0 stands for no
    // element.
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 1);
    Part& s = source(QStringLiteral("Src"));
    struct Case {
        QString rule;
        int bfType;
        int dest;
    } cases[] = {
        {pushTo(QStringLiteral("-1\\")), 3, 0},
        {pushTo(QStringLiteral("-1")), 3, 0},
        {pushToNode(QStringLiteral("MM_Model_M")), 2, m.mac_ID},
        {pushTo(QStringLiteral("MM_Model_M")), 2, m.mac_ID},
        {pushToNode(QStringLiteral("MM_Model_B")), 1, b.bf_ID},
        {QString(), 0, 0},
        {QStringLiteral("x = 1\r\n"), 4, 0},
    };
    // One source takes all the rows in turn, so a value left from an earlier row would show: after
    // the buffer row the empty rule must bring dest_Index back to 0.
    for (const Case& c : cases) {
        EXPECT_EQ(condition(s, c.rule), 1) << c.rule.toStdString();
        EXPECT_EQ(s.bf_Type, c.bfType) << c.rule.toStdString();
        EXPECT_EQ(s.dest_Index, c.dest) << c.rule.toStdString();
    }
    // A busy machine is still the destination (the arrival tests its state); a full buffer is not.
    m.status_ID = MachineStatus::Busy;
    // The buffer was made for one part, so this fills it. The kind is still reported as 1, with
    // index 0 in place of the slot.
    b.add_Node(std::make_shared<Part>());
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_M"))), 1);
    EXPECT_EQ(s.dest_Index, m.mac_ID);
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_B"))), 1);
    EXPECT_EQ(s.bf_Type, 1);
    EXPECT_EQ(s.dest_Index, 0);
}

TEST_F(SourcePush, MachineGroupGoesToTheFirstWaitingMember)
{
    auto ids = machineGroup(QStringLiteral("G"), 3);
    all_Machine[ids[0]]->status_ID = MachineStatus::Busy;
    Part& s = source(QStringLiteral("Src"));
    s.N = 2;
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"));
    // Member 1 is busy, so the arrival goes to member 2. That machine keeps one part and the other
    // is refused, although member 3 is still waiting: the leftover part does not move on to the
    // next member.
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(s.dest_Index, ids[1]);
    EXPECT_EQ(all_inBuffer[ids[1]]->Nparts(), 1);  // it started with its one part
    EXPECT_EQ(prt_Refused[s.p_ID], 1);
    for (int slot : ids)
        all_Machine[slot]->status_ID = MachineStatus::Busy;
    // With every member busy the rule still succeeds: the kind stays 2 and the index is 0, which
    // tells this case from an error.
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_G"))), 1);
    EXPECT_EQ(s.bf_Type, 2);
    EXPECT_EQ(s.dest_Index, 0);
}

TEST_F(SourcePush, BufferGroupAllFullRefusesEveryPart)
{
    auto ids = bufferGroup(QStringLiteral("G"), 2, 1);
    for (int slot : ids)
        all_Buffer[slot]->add_Node(std::make_shared<Part>());
    Part& s = source(QStringLiteral("Src"));
    s.N = 3;
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"));
    // Full members are no error: the arrival answers Done and counts its three parts as refused.
    // Stop is for rules that cannot be carried out.
    EXPECT_EQ(s.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(s.dest_Index, 0);
    EXPECT_EQ(prt_Refused[s.p_ID], 3);
}

TEST_F(SourcePush, MemberExpressionPicksTheMemberWhateverItsState)
{
    auto ids = machineGroup(QStringLiteral("G"), 3);
    // Member 2 is made busy while member 1 waits. A search for the first waiting member would give
    // ids[0], so getting ids[1] shows that the expression decides.
    all_Machine[ids[1]]->status_ID = MachineStatus::Busy;
    Part& s = source(QStringLiteral("Src"));
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("2"))), 1);
    EXPECT_EQ(s.bf_Type, 2);
    EXPECT_EQ(s.dest_Index, ids[1]);

    // The group has members 1 to 3, so 4 lies past its end and -1 before its start. Both give the
    // message with the number as written, and the arrival stops.
    for (const char* member : {"4", "-1"}) {
        test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_G的push规则：成组元素MM_Model_G第") + QString::fromUtf8(member)
                                               + QStringLiteral("元素的设备未定义，请核查！"));
        s.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"), QString::fromUtf8(member));
        EXPECT_EQ(s.Start_Action(), HandlerResult::Stop) << member;
    }
    // Member 0 names no member: the push rule's error.
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Src push_to 规则语法错误，请核查: 错误行号："), vbOK);
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("0"));
    EXPECT_EQ(s.Start_Action(), HandlerResult::Stop);
    EXPECT_EQ(countEvents(EventClass::PartSource, s.p_ID), 1);  // nothing scheduled by the failed arrivals
}

TEST_F(SourcePush, GroupMemberWithoutElementIsRefused)
{
    auto ids = bufferGroup(QStringLiteral("G"), 2, 5);
    ModelPtr head = node_ByFullName(QStringLiteral("MM_Model_G"));
    head->Qty = 3;  // a third member was never made
    // With a limit of 0 neither made member can take a part, so the search goes on to member 3,
    // which the head's Qty counts but no element backs.
    all_Buffer[ids[0]]->num_limit = 0;
    all_Buffer[ids[1]]->num_limit = 0;
    Part& s = source(QStringLiteral("Src"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("成组元素MM_Model_G第3元素的设备未定义，请核查！"));
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_G"))), 0);
}

TEST_F(SourcePush, WaitAndWrongTargetsAreRefused)
{
    Part& s = source(QStringLiteral("Src"));
    make(main(), QStringLiteral("Speed"), CreateKind::Variable);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("part id==") + QString::number(s.p_ID)
                                           + QStringLiteral("push to Wait 为非法输出规则， 请核查！"));
    // The code -2 is wait. A machine's push rule accepts it, but a source refuses it with a
    // message and the answer 0.
    EXPECT_EQ(condition(s, pushTo(QStringLiteral("-2\\"))), 0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("prt id==") + QString::number(s.p_ID)
                                           + QStringLiteral("push to 目标为非设备类型，请核查！"));
    // The node exists, so the text decodes; it is the kind, a variable, that is refused.
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_Speed"))), 0);
    s.pushStr0 = pushTo(QStringLiteral("-2\\"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("push to Wait"), vbOK);
    // The 0 from the condition becomes Stop for the arrival, and the message appears again because
    // the rule is evaluated anew.
    EXPECT_EQ(s.Start_Action(), HandlerResult::Stop);
}

TEST_F(SourcePush, TrackTakesOnlyVehiclesAndPathTakesAnyPart)
{
    ModelPtr track = make(main(), QStringLiteral("T"), CreateKind::Track);
    // The path buffer is a child of the Track or Path node, and its slot is the expected
    // destination, not anything of the parent node.
    ModelPtr tb = make(*track, QStringLiteral("GPBpath_bf"), CreateKind::Buffer);
    create_BufferEle(*tb, BufferMode::Path, 10, QStringLiteral("5"), {}, {}, {});
    ModelPtr path = make(main(), QStringLiteral("P"), CreateKind::Path);
    ModelPtr pb = make(*path, QStringLiteral("GPBpath_bf"), CreateKind::Buffer);
    create_BufferEle(*pb, BufferMode::Path, 10, QStringLiteral("5"), {}, {}, {});
    Part& s = source(QStringLiteral("Src"));
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_P"))), 1);
    EXPECT_EQ(s.bf_Type, 1);
    EXPECT_EQ(s.dest_Index, pb->ele_ID);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前prt为非Vehicle类型，不能push to 到Track设备上去，请核查！"));
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_T"))), 0);
    // The role is read from the source itself, and the parts it makes carry it on, as the check on
    // the tail node shows.
    s.used_ID = PartRole::Vehicle;
    EXPECT_EQ(condition(s, pushToNode(QStringLiteral("MM_Model_T"))), 1);
    EXPECT_EQ(s.dest_Index, tb->ele_ID);
    // No rule is set here: the arrival runs the one left by the last condition() call, the push to
    // the Track.
    s.Start_Action();
    EXPECT_EQ(all_Buffer[tb->ele_ID]->Nparts(), 1);
    EXPECT_EQ(all_Buffer[tb->ele_ID]->tail_Node()->used_ID, PartRole::Vehicle);
}
