// Pull rules: the first ready source of pull_from, the match family that counts every source
// before it takes, the sources' counts and takes (machines, buffers, part sources and groups),
// the count and take pairs by attribute and part fields, the after-output bookkeeping of a machine
// taken from, and the hand over of a called labour unit.
#include "support.h"

#include "engine/elements/PullTakes.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Sets up machines, buffers, part sources and groups by hand, asks for input, and checks which
// source answers and which parts have moved. Parts go in through into(), while statuses, exit
// marks and the clock are set directly, so no calendar run is needed. A pull_from rule answers
// with the chosen source and leaves its parts where they are. A match takes its parts at once into
// a numbered staging buffer and answers with that buffer. Expected message boxes must be
// registered before the call that raises them, and the script globals, run_OK and cur_Part are
// shared by all steps of a test.
class Pulls : public ElementTest {
protected:
    // Creates the source on first use and then returns the same one, so a test that never calls
    // into() has no extra source in its model, and the serials of the parts made here run on from
    // one another.
    Part& src() { return source_ ? *source_ : *(source_ = &source(QStringLiteral("Src"), QStringLiteral("1"), 0.0f, 0, 2)); }
    // Adds the part directly with add_Node and returns it, so that a test can later compare
    // identities and order. In a Min buffer such a part is not ready until the test sets its
    // exit_ID to 1.
    PartPtr into(buffer& b)
    {
        PartPtr p = src().make_Part();
        b.add_Node(p);
        return p;
    }
    // Puts the part in the machine's queue but leaves status_ID to the test, which must set it to
    // say whether the machine may give the part away.
    PartPtr into(machine& m)
    {
        PartPtr p = src().make_Part();
        queue(m).add_Node(p);
        return p;
    }
    // Runs a pull rule through the start condition: the input kind and index, and the flag.
    static std::tuple<int, int, int> pull(machine& m, const QString& rule)
    {
        m.pullStr0 = rule;
        // Neither 0 nor 1, so a flag that S_condition failed to write would show up in the
        // comparison.
        int flag = -1;
        m.S_condition(flag);
        // The input kind is 2 for a buffer, 3 for a machine and 4 for a part source, with bf_ID,
        // mac_ID or p_ID as the index. (0, 0, 1) means the rule is valid but nothing can be taken
        // now; a flag of 0 means the rule was refused.
        return {m.input_Type, m.input_Index, flag};
    }
    // The pairs alternate source and count, for example A, 2, B, 1 for two parts from A and one
    // from B.
    static QString matchAny(const QString& pairs) { return QStringLiteral("match_any = array(") + pairs + QStringLiteral(")\r\n"); }
    // Five arguments are expected: comparison code, value, attribute name, source and count.
    static QString matchAttribute(const QString& args)
    {
        return QStringLiteral("match_attribute = array(") + args + QStringLiteral(")\r\n");
    }
    // The head is only an anchor and holds no part, so the walk starts at its NextNode and lists
    // the parts from front to back.
    static std::vector<PartPtr> parts(const Part& head)
    {
        std::vector<PartPtr> v;
        for (PartPtr p = head.NextNode; p; p = p->NextNode)
            v.push_back(p);
        return v;
    }
    static ModelPtr node(const QString& fullName) { return all_Node[position(fullName)]; }
    // Not owned here: it points at the source that src() got from the fixture's source(), and is
    // null until then.
    Part* source_ = nullptr;
};
}  // namespace

TEST_F(Pulls, PullFromTakesTheFirstReadySource)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    buffer& min = buf(QStringLiteral("Min"), BufferMode::Min, 10, QStringLiteral("5"));
    machine& u = mac(QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("1"));
    Part& s = source(QStringLiteral("S"), QStringLiteral("1"), 0.0f, 0, 2);
    const QString B = quotedNode(QStringLiteral("MM_Model_B")), Min = quotedNode(QStringLiteral("MM_Model_Min")),
                  U = quotedNode(QStringLiteral("MM_Model_U")), S = quotedNode(QStringLiteral("MM_Model_S"));
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(pull(m, pullFrom(B + QStringLiteral(", ") + S)), T(4, s.p_ID, 1));  // the buffer is empty
    // The "-2\" entry ends the scan: S could give a part, as the line above shows, but is not
    // reached.
    EXPECT_EQ(pull(m, pullFrom(B + QStringLiteral(", \"-2\\\", ") + S)), T(0, 0, 1));  // wait before it
    into(min);
    EXPECT_EQ(pull(m, pullFrom(Min)), T(0, 0, 1));  // held by its minimum dwell
    // Setting the mark by hand stands for the end of the dwell, without running the calendar.
    min.head->NextNode->exit_ID = 1;
    EXPECT_EQ(pull(m, pullFrom(Min)), T(2, min.bf_ID, 1));
    u.status_ID = MachineStatus::Blocked;
    EXPECT_EQ(pull(m, pullFrom(U)), T(0, 0, 1));  // blocked with nothing
    // Finished is enough for pull_from even though the queue of U is still empty, whereas Blocked
    // with an empty queue was passed over just before.
    u.status_ID = MachineStatus::Finished;
    EXPECT_EQ(pull(m, pullFrom(U + QStringLiteral(", ") + B)), T(3, u.mac_ID, 1));
    into(b);
    u.status_ID = MachineStatus::Busy;
    EXPECT_EQ(pull(m, pullFrom(U + QStringLiteral(", ") + B)), T(2, b.bf_ID, 1));
    EXPECT_EQ(pull(m, pullFrom(QStringLiteral("\"MM_Model_B\""))), T(2, b.bf_ID, 1));  // by full name
}

TEST_F(Pulls, PullFromGroupsAndCompositeSources)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    into(b);
    auto macs = group(main(), QStringLiteral("G"), CreateKind::Machine, 2, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    // Both members share the name MM_Model_G, so each is reached through the ele_ID of its own
    // node.
    for (const ModelPtr& n : macs)
        all_Machine[n->ele_ID]->status_ID = MachineStatus::Busy;
    const QString G = quotedNode(QStringLiteral("MM_Model_G")), B = quotedNode(QStringLiteral("MM_Model_B"));
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(pull(m, pullFrom(G + QStringLiteral(", ") + B)), T(2, b.bf_ID, 1));  // every member busy: go on
    all_Machine[macs[1]->ele_ID]->status_ID = MachineStatus::Finished;
    EXPECT_EQ(pull(m, pullFrom(G + QStringLiteral(", ") + B)), T(3, macs[1]->ele_ID, 1));
    // The index is an expression evaluated by the rule: 1+1 gives member 2, which is macs[1]
    // because members count from 1.
    const QString second = quotedNode(QStringLiteral("MM_Model_G"), QStringLiteral("1+1"));
    EXPECT_EQ(pull(m, pullFrom(second)), T(3, macs[1]->ele_ID, 1));
    all_Machine[macs[1]->ele_ID]->status_ID = MachineStatus::Busy;
    all_Machine[macs[0]->ele_ID]->status_ID = MachineStatus::Finished;
    // With an index, the rule does not fall back to another member, although the first one is
    // finished. The same group without an index finds it on the next line.
    EXPECT_EQ(pull(m, pullFrom(second)), T(0, 0, 1));  // the member asked for is busy
    EXPECT_EQ(pull(m, pullFrom(G)), T(3, macs[0]->ele_ID, 1));
    // Member 3 lies outside the group of two, so the rule is refused with a message instead of
    // waiting.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_G的pull_from 规则：成组元素MM_Model_G第3元素的设备未定义，请核查！"));
    EXPECT_EQ(std::get<2>(pull(m, pullFrom(quotedNode(QStringLiteral("MM_Model_G"), QStringLiteral("3"))))), 0);

    // A path gives its first part once it has travelled; a conveyor its routing machine's parts.
    ModelPtr path = make(main(), QStringLiteral("P"), CreateKind::Path);
    // The parts of a path sit in this child buffer, so a pull from the path answers with the
    // buffer's bf_ID and not with anything of the path node.
    ModelPtr pathBuf = make(*path, QStringLiteral("GPBpath_bf"), CreateKind::Buffer);
    create_BufferEle(*pathBuf, BufferMode::Path, 10, QStringLiteral("1"), {}, {}, {});
    buffer& pb = *all_Buffer[pathBuf->ele_ID];
    into(pb);
    ModelPtr conveyor = make(main(), QStringLiteral("C"), CreateKind::Conveyor);
    // The conveyor gives its parts through this child machine in the same way, so the answer
    // carries kind 3 and the ele_ID of the machine.
    ModelPtr routing = make(*conveyor, QStringLiteral("GPBrouting_Mac"), CreateKind::Machine);
    create_MachineEle(*routing, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                      {}, {}, {}, {}, {});
    const QString P = quotedNode(QStringLiteral("MM_Model_P")), C = quotedNode(QStringLiteral("MM_Model_C"));
    // Neither can give yet: the part on the path has no exit mark and the routing machine has not
    // finished.
    EXPECT_EQ(pull(m, pullFrom(P + QStringLiteral(", ") + C)), T(0, 0, 1));
    pb.head->NextNode->exit_ID = 1;
    EXPECT_EQ(pull(m, pullFrom(P)), T(2, pb.bf_ID, 1));
    all_Machine[routing->ele_ID]->status_ID = MachineStatus::Finished;
    EXPECT_EQ(pull(m, pullFrom(C)), T(3, routing->ele_ID, 1));
    // A track is no source; nor is a name that names nothing.
    make(main(), QStringLiteral("T"), CreateKind::Track);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("pull_from 设备名称：MM_Model_T 为非法输入源，请核查！"));
    EXPECT_EQ(std::get<2>(pull(m, pullFrom(quotedNode(QStringLiteral("MM_Model_T"))))), 0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("pull_from 设备名称：MM_Model_None 为非法输入源，请核查！"));
    EXPECT_EQ(std::get<2>(pull(m, pullFrom(QStringLiteral("\"MM_Model_None\"")))), 0);
    // "ship" in a pull list names no node: an error of the rule.
    test::desktop().expectMsgBoxContaining(QStringLiteral("pull from 规则语法错误"), vbOK);
    EXPECT_EQ(std::get<2>(pull(m, pullFrom(QStringLiteral("\"-1\\\"")))), 0);
}

TEST_F(Pulls, MatchAnyCountsEverySourceBeforeItTakes)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("3"));
    buffer& a = buf(QStringLiteral("A"), BufferMode::Default, 10);
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    b.icon_ID = 12;
    // The rule needs two parts from A and one from B together; A alone could meet its share from
    // the start.
    const QString rule = matchAny(quotedNode(QStringLiteral("MM_Model_A")) + QStringLiteral(", 2, ")
                                  + quotedNode(QStringLiteral("MM_Model_B")) + QStringLiteral(", 1"));
    PartPtr a1 = into(a), a2 = into(a), a3 = into(a);
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(pull(m, rule), T(0, 0, 1));
    EXPECT_EQ(a.Nparts(), 3);  // nothing taken while B cannot give
    PartPtr b1 = into(b);
    // Index 1 is the staging buffer, neither A nor B, because the parts have already left their
    // sources.
    EXPECT_EQ(pull(m, rule), T(2, 1, 1));
    // The order is that of the rule, source by source, and from front to back within each: two
    // from A, then one from B.
    EXPECT_EQ(parts(*buffer_At(1)->head), (std::vector<PartPtr>{a1, a2, b1}));
    EXPECT_EQ(b1->source_drawID, 12);
    // source_TYPE has its own numbering: a buffer is 3 here but 2 in input_Type.
    EXPECT_EQ(b1->source_TYPE, 3);
    EXPECT_EQ(a.Nparts(), 1);
    // The start takes them from the staging buffer.
    buffer_At(1)->take_Queue();
    EXPECT_EQ(a.head->NextNode, a3);
}

TEST_F(Pulls, MatchAnyFromAPartSourceMakesNewParts)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("3"));
    Part& s = source(QStringLiteral("S"), QStringLiteral("1"), 0.0f, 0, 2);
    s.icon_ID = 4;
    // The counter holds the last serial given, so the three new parts must get 8, 9 and 10.
    prt_Serial[s.p_ID] = 7;
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(pull(m, matchAny(quotedNode(QStringLiteral("MM_Model_S")) + QStringLiteral(", 3"))), T(2, 1, 1));
    std::vector<int32_t> serials;
    for (const PartPtr& p : parts(*buffer_At(1)->head)) {
        serials.push_back(p->serial);
        EXPECT_EQ(p->source_TYPE, 4);
        EXPECT_EQ(p->source_drawID, 4);
    }
    EXPECT_EQ(serials, (std::vector<int32_t>{8, 9, 10}));
    // The start works on the input left by the pull above, so the pull has to come first. It moves
    // all three parts from the staging buffer into the queue of the machine.
    EXPECT_EQ(m.Start_Action(), HandlerResult::Done);  // three taken from the staging buffer
    EXPECT_EQ(queue(m).Nparts(), 3);
}

TEST_F(Pulls, MatchAnyRefusalsTakeNothing)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& a = buf(QStringLiteral("A"), BufferMode::Default, 10);
    make(main(), QStringLiteral("Module"));
    make(main(), QStringLiteral("Text"), CreateKind::Variable, 2);
    into(a);
    const QString A = quotedNode(QStringLiteral("MM_Model_A"));
    // countMessage stays null for the rules that raise a single message box.
    const struct {
        QString rule;
        const char* message;
        const char* countMessage = nullptr;
    } cases[] = {
        {matchAny(A), "match_any:参数数量不完整，请查阅"},
        {matchAny(A + QStringLiteral(", 1, ") + A), "match_any:参数数量不完整，请查阅"},
        {matchAny(QStringLiteral("\"-1\\\", 1")), "MM_Model_M 设备的match_any输入规则非法，请查阅"},
        {matchAny(QStringLiteral("\"MM_Model_None\", 1")), "MM_Model_M 设备的match_any输入目的地：MM_Model_None 非法，请查阅"},
        // The two refusals that went on to take: now nothing leaves A.
        {matchAny(A + QStringLiteral(", 1, ") + quotedNode(QStringLiteral("MM_Model_Module")) + QStringLiteral(", 0")),
         "MM_Model_M 设备的match_any输入目的地非法，请查阅",
         "Mparts_byNode函数输入参数：MM_Model_Module 为非Machine或Buffer类型，请核查！"},
        {matchAny(A + QStringLiteral(", ") + quotedNode(QStringLiteral("MM_Model_Text"))),
         "MM_Model_M 设备的match_any输入规则, 零件输入数量非法，请查阅"},
    };
    // The cases share one machine and one buffer. That works only because a refusal takes nothing,
    // so each case begins with the same single part in A and an empty staging buffer.
    for (const auto& c : cases) {
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        if (c.countMessage)
            test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.countMessage));
        EXPECT_EQ(std::get<2>(pull(m, c.rule)), 0) << c.message;
        EXPECT_EQ(m.input_Type, 0) << c.message;
        EXPECT_EQ(a.Nparts(), 1) << c.message;
        EXPECT_EQ(buffer_At(1)->Nparts(), 0) << c.message;
    }
}

TEST_F(Pulls, MatchAttributeTakesTheLastSatisfyingParts)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"));
    machine& u = mac(QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("1"));
    make(main(), QStringLiteral("Color"), CreateKind::Attribute, 1);
    std::vector<PartPtr> held;
    // Two parts have colour 1 with a part of colour 2 between them, so the result shows both the
    // choice and the order.
    for (int color : {1, 2, 1}) {
        held.push_back(into(u));
        held.back()->set_Attr(QStringLiteral("MM_Model_Color"), Variant(float(color)));
    }
    u.status_ID = MachineStatus::Blocked;
    const QString rule = matchAttribute(QStringLiteral("1, 1, \"MM_Model_Color\", ") + quotedNode(QStringLiteral("MM_Model_U"))
                                        + QStringLiteral(", 2"));
    using T = std::tuple<int, int, int>;
    u.status_ID = MachineStatus::Busy;
    EXPECT_EQ(pull(m, rule), T(0, 0, 1));  // a busy machine gives nothing
    u.status_ID = MachineStatus::Blocked;
    EXPECT_EQ(pull(m, rule), T(2, 1, 1));
    // A match by attribute takes from the back: the third part comes before the first. This is the
    // reverse of match_any, which takes from the front.
    EXPECT_EQ(parts(*buffer_At(1)->head), (std::vector<PartPtr>{held[2], held[0]}));
    EXPECT_EQ(parts(*queue(u).head), (std::vector<PartPtr>{held[1]}));
    // One part is still in the queue, so the machine is not freed.
    EXPECT_EQ(u.status_ID, MachineStatus::Blocked);

    test::desktop().expectMsgBox(vbOK, QStringLiteral("MM_Model_M ：match_attribute:参数数量不完整，请核查"));
    // Only four arguments, since the count is missing; the arguments are checked before the source
    // is looked up.
    EXPECT_EQ(std::get<2>(pull(m, matchAttribute(QStringLiteral("1, 1, \"C\", \"MM_Model_U\"")))), 0);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("MM_Model_M：match_attribute: 输入参数非法，请核查"));
    EXPECT_EQ(std::get<2>(pull(m, matchAttribute(QStringLiteral("1, 1, \"C\", \"MM_Model_None\", 1")))), 0);
    // A part source counts -1 after its own message: the match answers 0.
    source(QStringLiteral("S"), QStringLiteral("1"), 0.0f, 0, 2);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Mparts_attribute函数输入参数：MM_Model_S为非Machine或Buffer类型，请核查！"));
    EXPECT_EQ(std::get<2>(pull(m, matchAttribute(QStringLiteral("1, 1, \"C\", \"MM_Model_S\", 1")))), 0);
}

TEST_F(Pulls, AttributeConditionsAndReadyParts)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    buffer& min = buf(QStringLiteral("Min"), BufferMode::Min, 10, QStringLiteral("5"));
    make(main(), QStringLiteral("Size"), CreateKind::Attribute, 1);
    const QString size = QStringLiteral("MM_Model_Size");
    for (float v : {6.0f, 5.0f, 4.0f})
        into(b)->set_Attr(size, Variant(v));
    into(b);  // without the attribute: its key is empty, like 0
    const model& B = *node(QStringLiteral("MM_Model_B"));
    // The four parts have sizes 6, 5, 4 and none. Against 5, code 1 (equal) finds the 5, code 2
    // (greater) the 6, and code 3 (less) the 4 and the part without a size. Code 4 matches
    // nothing. Code 1 against 0 finds the part without a size.
    const struct {
        int code;
        float value;
        int count;
    } cases[] = {{1, 5, 1}, {2, 5, 1}, {3, 5, 2}, {4, 5, 0}, {1, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Mparts_attribute(c.code, c.value, size, B), c.count) << c.code << " " << c.value;

    // A Min buffer counts only parts marked ready, and the take chooses among those.
    std::vector<PartPtr> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(into(min));
        waiting.back()->set_Attr(size, Variant(1.0f));
    }
    // All three have size 1, so the mark alone decides which one counts.
    waiting[0]->exit_ID = 1;
    const model& Min = *node(QStringLiteral("MM_Model_Min"));
    EXPECT_EQ(Mparts_attribute(1, 1, size, Min), 1);
    PartPtr taken;
    take_byAttribute(1, 1, size, Min, taken);
    EXPECT_EQ(taken, waiting[0]);
    EXPECT_EQ(cur_Part, waiting[0]);
    EXPECT_EQ(min.total_Out, 1);  // the buffer's output rule event ran
    // Cleared first, so that the null check below cannot be upset by the part from the previous
    // take.
    taken.reset();
    take_byAttribute(1, 1, size, Min, taken);
    EXPECT_EQ(taken, nullptr);  // none ready any more
    EXPECT_EQ(min.Nparts(), 2);
}

TEST_F(Pulls, SourcesCountAndGiveByTheirKind)
{
    buffer& min = buf(QStringLiteral("Min"), BufferMode::Min, 10, QStringLiteral("5"));
    for (int i = 0; i < 4; ++i)
        into(min);
    // The second of the four parts is marked, so the count below is 1, and a ready part need not
    // stand at the front.
    min.head->NextNode->NextNode->exit_ID = 1;
    machine& u = mac(QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("1"));
    into(u);
    into(u);
    Part& s = source(QStringLiteral("S"), QStringLiteral("1"), 0.0f, 0, 2);
    auto bufs = group(main(), QStringLiteral("H"), CreateKind::Buffer, 3, [](model& n) {
        create_BufferEle(n, BufferMode::Default, 5, QStringLiteral("0"), {}, {}, {});
    });
    into(*all_Buffer[bufs[1]->ele_ID]);
    into(*all_Buffer[bufs[1]->ele_ID]);
    into(*all_Buffer[bufs[2]->ele_ID]);
    all_Buffer[bufs[1]->ele_ID]->icon_ID = 21;
    // A part source has no stock to count and answers -1. That is not a shortage for match_any,
    // which makes new parts from such a source, but the match by attribute refuses it.
    EXPECT_EQ(Mparts_byNode(*node(QStringLiteral("MM_Model_S"))), -1);
    EXPECT_EQ(Mparts_byNode(*node(QStringLiteral("MM_Model_Min"))), 1);
    // A group adds up its members: 0 + 2 + 1 = 3.
    EXPECT_EQ(Mparts_byNode(*node(QStringLiteral("MM_Model_H"))), 3);
    u.status_ID = MachineStatus::Busy;
    // The queue holds two parts, but a busy machine has none to give.
    EXPECT_EQ(Mparts_byNode(*node(QStringLiteral("MM_Model_U"))), 0);
    u.status_ID = MachineStatus::Blocked;
    EXPECT_EQ(Mparts_byNode(*node(QStringLiteral("MM_Model_U"))), 2);

    PartPtr p;
    pull_part_from_source(*node(QStringLiteral("MM_Model_H")), p);
    EXPECT_EQ(all_Buffer[bufs[1]->ele_ID]->Nparts(), 1);  // from member 2, the first that has parts
    int icon = -1, kind = 0;
    get_SourceIcon(*node(QStringLiteral("MM_Model_H")), icon, kind);
    // The icon comes from the member that would give the next part. Member 2 still has one part
    // left, so it is the same member the take used.
    EXPECT_EQ(icon, 21);
    EXPECT_EQ(kind, 3);
    pull_part_from_source(*node(QStringLiteral("MM_Model_U")), p);
    EXPECT_EQ(u.status_ID, MachineStatus::Blocked);  // one left
    pull_part_from_source(*node(QStringLiteral("MM_Model_U")), p);
    // Taking the last part closes the operation: the machine waits for parts again and its
    // operation count rises by one. The take before it did neither.
    EXPECT_EQ(u.status_ID, MachineStatus::WaitingPart);  // emptied and freed
    EXPECT_EQ(u.Operation_Num, 1);
    s.icon_ID = 8;
    get_SourceIcon(*node(QStringLiteral("MM_Model_S")), icon, kind);
    EXPECT_EQ(icon, 8);
    EXPECT_EQ(kind, 4);

    ModelPtr track = make(main(), QStringLiteral("T"), CreateKind::Track);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Mparts_byNode函数输入参数：MM_Model_T 为非Machine或Buffer类型，请核查！"));
    EXPECT_EQ(Mparts_byNode(*track), 0);
    // The count answers 0 for a kind it cannot handle, and the run is also stopped.
    EXPECT_EQ(run_OK, 0);
}

TEST_F(Pulls, AFinishedMemberWithAnEmptyQueueIsPassedOver)
{
    auto macs = group(main(), QStringLiteral("G"), CreateKind::Machine, 2, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    machine& first = *all_Machine[macs[0]->ele_ID];
    machine& second = *all_Machine[macs[1]->ele_ID];
    first.status_ID = MachineStatus::Finished;  // inside its own finish, queue empty
    second.status_ID = MachineStatus::Blocked;
    PartPtr held = into(second);
    second.icon_ID = 5;
    int icon = -1, kind = 0;
    // The node passed is the first member, yet the icon is that of the second: the search goes
    // through the group until it finds a member with parts to give.
    get_SourceIcon(*macs[0], icon, kind);
    EXPECT_EQ(icon, 5);
    PartPtr p;
    pull_part_from_source(*macs[0], p);
    EXPECT_EQ(p, held);
    EXPECT_EQ(second.status_ID, MachineStatus::WaitingPart);
    // The member that was passed over keeps its status; only the one that gave the part is closed.
    EXPECT_EQ(first.status_ID, MachineStatus::Finished);
}

TEST_F(Pulls, TakenMachinesCloseTheirOperationWhenTheLastPartHasGone)
{
    // Blocked since 10 with three finished parts; setups and breakdowns due by case.
    const struct {
        const char* due;
        int status;
        EventClass restart;
        float restartAt;
    } cases[] = {
        {"nothing", MachineStatus::WaitingPart, EventClass{}, 0},
        {"setup", MachineStatus::Setup, EventClass::MachineSetupEnd, 34},
        {"breakdown", MachineStatus::Breakdown, EventClass::MachineBreakEnd, 37},
    };
    int i = 0;
    for (const auto& c : cases) {
        machine& u = mac(QStringLiteral("U") + QString::number(++i), QStringLiteral("2"), QStringLiteral("1"));
        u.actOnOutputStr0 = QStringLiteral("outputs = outputs + 1\r\n");
        if (c.restart == EventClass::MachineSetupEnd) {
            u.num_Setup = 1;
            u.set_modeStr(1, QStringLiteral("Noofoperation"));
            u.set_valueStr(1, QStringLiteral("1"));
            u.set_setupTime(1, QStringLiteral("4"));
            u.num_Break = 1;  // due as well, but not tested once a setup is
        }
        // This holds for the setup case too, which therefore has both a setup and a breakdown due.
        // Only then can the check further down show that the setup keeps the breakdown from being
        // tested.
        if (c.restart != EventClass{}) {
            u.num_Break = 1;
            u.set_modeBreak(1, QStringLiteral("AvailableTime"));
            u.set_brkInterval(1, 1.0f);
            u.set_btwStr(1, QStringLiteral("1"));
            u.set_breakTime(1, QStringLiteral("7"));
        }
        for (int k = 0; k < 3; ++k)
            into(u);
        u.status_ID = MachineStatus::Blocked;
        u.finished_T = 10.0f;
        // The output rule adds to this global, so it must be set back to 0 for each machine.
        sc().executeStatement(QStringLiteral("outputs = 0"));
        const model& U = *node(u.mac_Node->fullName());
        PartPtr p;
        simu_Clock = 25.0f;
        pull_part_from_source(U, p);
        pull_part_from_source(U, p);
        // The output rule runs for each part taken, while the operation stays open as long as a
        // part remains.
        EXPECT_EQ(vb::toInteger(sc().global(QStringLiteral("outputs"))), 2) << c.due;
        EXPECT_EQ(u.status_ID, MachineStatus::Blocked) << c.due;
        EXPECT_EQ(u.Operation_Num, 0) << c.due;
        simu_Clock = 30.0f;
        pull_part_from_source(U, p);
        EXPECT_EQ(u.status_ID, c.status) << c.due;
        EXPECT_EQ(u.last_T, 30.0f) << c.due;
        // Blocked time runs from finished_T to the last take: 30 - 10 = 20. The two takes at 25 do
        // not close it.
        EXPECT_EQ(u.block_T, 20.0f) << c.due;
        EXPECT_EQ(u.Operation_Num, 1) << c.due;
        EXPECT_EQ(u.input_ID, 0) << c.due;
        int attempts = 0, restarts = 0, other = 0;
        for (const EventRecord& e : calendar()) {
            // The calendar still holds the events of the machines from earlier cases, so only
            // those of this machine are counted.
            if (e.element != u.mac_ID)
                continue;
            // One new start attempt is expected at the moment the last part leaves, whether or not
            // a setup or breakdown follows.
            attempts += e.eventClass == EventClass::Machine && e.subKind == 1 && e.time == 30.0f;
            restarts += e.eventClass == c.restart && e.time == c.restartAt;
            other += e.eventClass == EventClass::MachineBreakEnd && c.restart == EventClass::MachineSetupEnd;
        }
        EXPECT_EQ(attempts, 1) << c.due;
        EXPECT_EQ(restarts, c.restart == EventClass{} ? 0 : 1) << c.due;
        EXPECT_EQ(other, 0) << c.due;  // no breakdown test while a setup is due
    }
    // A busy machine: only its output rule runs.
    machine& busy = mac(QStringLiteral("Busy"), QStringLiteral("2"), QStringLiteral("1"));
    busy.actOnOutputStr0 = QStringLiteral("busyOut = 1\r\n");
    busy.status_ID = MachineStatus::Busy;
    machine_after_output(busy.mac_ID);
    EXPECT_EQ(global("busyOut"), QStringLiteral("1"));
    // With the machine still busy, its operation is not over, so neither the count nor the status
    // may change.
    EXPECT_EQ(busy.Operation_Num, 0);
    EXPECT_EQ(busy.status_ID, MachineStatus::Busy);
}

TEST_F(Pulls, MatchesByPartFieldsUseTheirOwnStagingBuffers)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Min, 10, QStringLiteral("5"));
    PartPtr p1 = into(b), p2 = into(b), p3 = into(b);
    p1->inout = 2.5f;
    p2->inout = 3.0f;
    p3->inout = 2.5f;
    p1->ship_ID = 4;
    p2->tanker_Type = 9;
    // A buffer counts every satisfying part, marked ready or not.
    EXPECT_EQ(count_byInout(1, 2.5f, QStringLiteral("MM_Model_B")), 2);
    // Three are asked for and two match, so nothing is taken and the next call can still find
    // both.
    m.match_inout(1, 2.5f, QStringLiteral("MM_Model_B"), 3);
    EXPECT_EQ(m.input_Type, 0);
    m.match_inout(1, 2.5f, QStringLiteral("MM_Model_B"), 2);
    EXPECT_EQ(m.input_Type, 2);
    // A match by inout fills staging buffer 2, by name 3 and by tanker type 5, while match_any and
    // match_attribute use 1.
    EXPECT_EQ(m.input_Index, 2);
    EXPECT_EQ(parts(*buffer_At(2)->head), (std::vector<PartPtr>{p3, p1}));
    // Code 2 asks for more than 8, which the 9 of p2 meets. It is the only part left in B by now.
    m.match_tanker(2, 8.0f, QStringLiteral("MM_Model_B"), 1);
    EXPECT_EQ(m.input_Index, 5);
    EXPECT_EQ(parts(*buffer_At(5)->head), (std::vector<PartPtr>{p2}));
    // A source that is no machine or buffer stops the run (the program goes on).
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Nparts函数输入参数：MM_Model_None为非Machine或Buffer类型，请核查！"));
    m.match_shipID(1, 4.0f, QStringLiteral("MM_Model_None"), 1);
    EXPECT_EQ(run_OK, 0);
    EXPECT_EQ(m.input_Type, 0);
    // The buffer was emptied by the two matches before; the refused call has no part in it.
    EXPECT_EQ(b.Nparts(), 0);
}

TEST_F(Pulls, MatchByNameTakesPartsOfTheNamedSource)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& other = source(QStringLiteral("Other"), QStringLiteral("1"), 0.0f, 0, 2);
    PartPtr mine = into(b);
    PartPtr theirs = other.make_Part();
    b.add_Node(theirs);
    // Builds a real script array in the shared engine, since match_byname expects one value
    // holding the part name, the source and the count. Each call overwrites the global t.
    auto args = [](const char* text) {
        vbs::ScriptControl& e = sc();
        e.executeStatement(QStringLiteral("t = Array(") + QString::fromUtf8(text) + QStringLiteral(")"));
        return e.global(QStringLiteral("t"));
    };
    m.match_byname(args("\"MM_Model_Other\", \"MM_Model_B\", 1"));
    EXPECT_EQ(m.input_Index, 3);
    EXPECT_EQ(parts(*buffer_At(3)->head), (std::vector<PartPtr>{theirs}));
    // The part made by the other source stays at the front, although it stood before the one that
    // was taken.
    EXPECT_EQ(b.head->NextNode, mine);
    m.match_byname(args("\"MM_Model_Other\", \"MM_Model_B\", 1"));
    EXPECT_EQ(m.input_Type, 0);  // none left
    const struct {
        const char* args;
        const char* message;
    } refused[] = {
        {"\"MM_Model_Other\", \"MM_Model_B\"", "match_byname:参数数量不完整，请查阅"},
        {"\"MM_Model_B\", \"MM_Model_B\", 1", "Mparts_name: 输入为非零件名，请检查！"},
    };
    for (const auto& r : refused) {
        // A refusal sets run_OK to 0, so it is put back to 1 to make each case prove its own stop.
        run_OK = 1;
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(r.message));
        m.match_byname(args(r.args));
        EXPECT_EQ(run_OK, 0) << r.message;
        EXPECT_EQ(m.input_Type, 0) << r.message;
        EXPECT_EQ(b.Nparts(), 1) << r.message;
    }
}

TEST_F(Pulls, ACalledUnitIsHandedOverFromItsCamp)
{
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    buffer& camp = buf(QStringLiteral("Camp"), BufferMode::Default, 10);
    camp.actOnOutputStr0 = QStringLiteral("handed = handed + 1\r\n");
    std::vector<PartPtr> units;
    for (int32_t serial : {7, 8, 8}) {
        units.push_back(into(camp));
        // The unit carries the full name of the labour node, and the call below passes that same
        // node.
        units.back()->name = crew->fullName();
        units.back()->calling_Serial = serial;
        units.back()->occupied_ID = 1;
    }
    // This unit has the right serial but is not occupied, so it tells a test on both fields from
    // one on the serial alone.
    units[2]->occupied_ID = 0;
    camp.dest_Type = 1;
    const model& C = *node(QStringLiteral("MM_Model_Camp"));
    PartPtr unit;
    int flag = -1;
    // The second unit is chosen: the first has serial 7. The hand-over also clears dest_Type, sets
    // cur_Part and runs the output rule of the camp.
    answer_part_call(C, *crew, 8, unit, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(unit, units[1]);
    EXPECT_EQ(cur_Part, units[1]);
    EXPECT_EQ(camp.dest_Type, 0);
    EXPECT_EQ(global("handed"), QStringLiteral("1"));
    answer_part_call(C, *crew, 8, unit, flag);  // the other one is not on call
    EXPECT_EQ(flag, 0);
    // unit still held the part from the first call, so the null shows that a call without a match
    // clears it.
    EXPECT_EQ(unit, nullptr);
    answer_part_call(C, *crew, 9, unit, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(camp.Nparts(), 2);
}

TEST_F(Pulls, AssemblyStoreCountsByAssemblyId)
{
    // Buffer 4 is the store that count_AssParts searches; the call is given only the vehicle, so
    // the parts must be placed here.
    buffer& store = *buffer_At(4);
    for (int32_t ass : {3, 3, 5, 3})
        into(store)->ass_ID = ass;
    // A bare part is enough, as the count reads only its ass_ID: 3 matches three of the four
    // stored parts and 4 matches none.
    Part vehicle;
    vehicle.ass_ID = 3;
    EXPECT_EQ(count_AssParts(vehicle), 3);
    vehicle.ass_ID = 4;
    EXPECT_EQ(count_AssParts(vehicle), 0);
}
