// The machine's start and finish conditions: the pull and push rules run with their presets and
// errors, the push destinations (buffers, machines, groups, tracks, paths, conveyors, ship, wait),
// carriers of a push with labour, the conveyor pull machine and the Labor machines' fixed rules.
#include "support.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/PullTakes.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// The output the machine's push rule sets, and the condition's flag.
struct Out {
    // The type is 0 for wait, 1 for parts that stay in the machine, 2 for a buffer, 3 for a
    // machine and 4 for ship. The index is the slot for types 2 and 3, otherwise 0. The flag is 1
    // when the condition was worked out, even if the answer is wait, and 0 after an error.
    int type, index, flag;
    bool operator==(const Out&) const = default;
};

// Lets a failed EXPECT_EQ print the three values in readable form. It has to stay in the same
// namespace as Out, because that is where the test library's printing finds it.
std::ostream& operator<<(std::ostream& os, const Out& o)
{
    return os << "(" << o.type << ", " << o.index << ", flag " << o.flag << ")";
}

// Most tests set a rule through push() and compare the whole Out, so a wrong kind, slot or flag
// all fail alike. The pull side is tested through S_condition and the input fields.
class Routing : public ElementTest {
protected:
    // The source is made on the first call and reused after that, so a test that needs no parts
    // has no source in its model, and one that asks for several parts gets them from the same
    // source.
    Part& src() { return source_ ? *source_ : *(source_ = &source(QStringLiteral("Src"), QStringLiteral("1"), 0.0f, 0, 2)); }
    // The flag starts at -1, a value no test expects, so a condition that returned without setting
    // it would be noticed. The rule stays in pushStr0 after the call.
    static Out push(machine& m, const QString& rule)
    {
        m.pushStr0 = rule;
        int flag = -1;
        m.F_condition(flag);
        return {m.output_Type, m.output_Index, flag};
    }
    // A module of a composite kind with its path buffer.
    static ModelPtr composite(const QString& name, int kind, int& pathBuffer)
    {
        // The destination buffer is a child node with the fixed name GPBpath_bf. Its slot goes out
        // through pathBuffer, since that slot, not the composite node, is what a push must answer.
        ModelPtr node = make(main(), name, kind);
        ModelPtr child = make(*node, QStringLiteral("GPBpath_bf"), CreateKind::Buffer);
        create_BufferEle(*child, BufferMode::Path, 10, QStringLiteral("1"), {}, {}, {});
        pathBuffer = child->ele_ID;
        return node;
    }
    // Not owned. The test library makes a new fixture object for each test, so this starts as null
    // every time.
    Part* source_ = nullptr;
};
}  // namespace

TEST_F(Routing, PushDestinationsByKind)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    machine& d = mac(QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("1"));
    int trackBuffer = 0, pathBuffer = 0, unused = 0;
    composite(QStringLiteral("T"), CreateKind::Track, trackBuffer);
    composite(QStringLiteral("P"), CreateKind::Path, pathBuffer);
    ModelPtr conveyor = composite(QStringLiteral("C"), CreateKind::Conveyor, unused);
    // A push to a conveyor answers type 3 with the conveyor's pull_ID, not its path buffer. The
    // number 77 is arbitrary and easy to spot in the result.
    conveyor->pull_ID = 77;
    const struct {
        QString rule;
        Out out;
    } cases[] = {
        {pushTo(QStringLiteral("-1\\")), {4, 0, 1}},
        {pushTo(QStringLiteral("-2\\")), {0, 0, 1}},
        {pushTo(QStringLiteral("-1")), {4, 0, 1}},  // a computed text with the leading number
        {pushTo(QStringLiteral("-2 later")), {0, 0, 1}},
        {pushToNode(QStringLiteral("MM_Model_B")), {2, b.bf_ID, 1}},
        {pushTo(QStringLiteral("MM_Model_B")), {2, b.bf_ID, 1}},  // a full name without "\"
        {pushToNode(QStringLiteral("MM_Model_D")), {3, d.mac_ID, 1}},
        {pushToNode(QStringLiteral("MM_Model_T")), {2, trackBuffer, 1}},
        {pushToNode(QStringLiteral("MM_Model_P")), {2, pathBuffer, 1}},
        {pushToNode(QStringLiteral("MM_Model_C")), {3, 77, 1}},
        {QStringLiteral("x = 1\r\n"), {0, 0, 1}},  // no destination named: wait
    };
    // The same machine takes every row, so leftovers would show: after the conveyor row has set
    // index 77, the rule without a destination must give (0, 0).
    for (const auto& c : cases)
        EXPECT_EQ(push(m, c.rule), c.out) << c.rule.toStdString();
    // Without a push rule the parts wait in the machine; nothing runs in the engine.
    const size_t compiled = sc().compiledTexts();
    // An empty rule gives type 1, unlike a rule that runs and names nothing, which gives 0. The
    // unchanged count of compiled texts shows that the empty text never reaches the script engine.
    EXPECT_EQ(push(m, QString()), (Out{1, 0, 1}));
    EXPECT_EQ(sc().compiledTexts(), compiled);

    make(main(), QStringLiteral("V"), CreateKind::Variable);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_M的push规则：push to 目标为非设备类型，请核查！"));
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_V"))).flag, 0);
    EXPECT_EQ(run_OK, 1);  // the finish answers Stop
}

TEST_F(Routing, GroupsGiveTheFirstMemberThatCanTakeIt)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // The callback makes the element for each member node. The returned list counts from 0 and
    // rules count from 1, so macs[2] is member 3.
    auto macs = group(main(), QStringLiteral("G"), CreateKind::Machine, 3, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    auto bufs = group(main(), QStringLiteral("H"), CreateKind::Buffer, 2, [](model& n) {
        create_BufferEle(n, BufferMode::Default, 1, QStringLiteral("0"), {}, {}, {});
    });
    all_Machine[macs[0]->ele_ID]->status_ID = MachineStatus::Busy;
    all_Machine[macs[1]->ele_ID]->status_ID = MachineStatus::Busy;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_G"))), (Out{3, macs[2]->ele_ID, 1}));
    // Blocked counts as unable to take a part, just as Busy does. With no member left the answer
    // is wait with flag 1, not an error.
    all_Machine[macs[2]->ele_ID]->status_ID = MachineStatus::Blocked;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_G"))), (Out{0, 0, 1}));
    // The member text is evaluated as an expression: 1+1 gives member 2. That machine is busy and
    // is chosen all the same, because a named member skips the search for a waiting one.
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("1+1"))), (Out{3, macs[1]->ele_ID, 1}));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_G的push规则：成组元素MM_Model_G第4元素的设备未定义，请核查！"));
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("4"))).flag, 0);
    // Member 0 names no machine: reported as an error of the push rule.
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_M push_to 规则语法错误，请核查: 错误行号："), vbOK);
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_G"), QStringLiteral("0"))).flag, 0);

    // Each member holds one part at most, so one part in each fills the whole group.
    for (const ModelPtr& n : bufs)
        all_Buffer[n->ele_ID]->add_Node(src().make_Part());
    // Every member full: wait at once, and labour is not asked for.
    m.push_withLabor = 2;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_H"))), (Out{0, 0, 1}));
    // Taking the part out of member 2 makes it the one member with room. Labour is switched off as
    // well, so the next push tests the plain search with no carrier involved.
    all_Buffer[bufs[1]->ele_ID]->take_Queue();
    m.push_withLabor = 0;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_H"))), (Out{2, bufs[1]->ele_ID, 1}));
}

TEST_F(Routing, RuleErrorsNameTheMachineAndTheLine)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // The message gives the line within the rule text: the raise is on the second line here, and
    // on the first line of the pull rule below.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M push_to 规则语法错误，请核查: 错误行号： 2  错误描述 "
                                                      "无效的过程调用或参数 错误编号：5  Source：VBScript 运行时错误"));
    EXPECT_EQ(push(m, QStringLiteral("x = 1\r\nErr.Raise 5\r\n")).flag, 0);
    EXPECT_EQ(run_OK, 1);
    m.pullStr0 = QStringLiteral("Err.Raise 5\r\n");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_M pull from 规则语法错误，请核查: 错误行号： 1  错误描述 "
                                                      "无效的过程调用或参数 错误编号：5  Source：VBScript 运行时错误"));
    int flag = -1;
    m.S_condition(flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m.input_Type, 0);
    // An array emptied by the rule has no element 0: an error as well.
    m.pullStr0 = QStringLiteral("pull_from = Array()\r\n");
    test::desktop().expectMsgBoxContaining(QStringLiteral("pull from 规则语法错误"), vbOK);
    m.S_condition(flag);
    EXPECT_EQ(flag, 0);
    // The message is expected a second time because Start_Action evaluates the pull rule again.
    // The flag of 0 then becomes Stop.
    test::desktop().expectMsgBoxContaining(QStringLiteral("pull from 规则语法错误"), vbOK);
    EXPECT_EQ(m.Start_Action(), HandlerResult::Stop);
}

TEST_F(Routing, PullRuleArraysAreResetBeforeEveryRuleAndTheLastSetDecides)
{
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    b.add_Node(src().make_Part());
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    int flag = -1;
    // Both set: pull_from runs first, match_any decides (its source has nothing).
    m.pullStr0 = pullFromNode(QStringLiteral("MM_Model_B")) + QStringLiteral("match_any = array(\"")
                 + QString::number(position(QStringLiteral("MM_Model_B"))) + QStringLiteral("\\\", 2)\r\n");
    m.S_condition(flag);
    // Flag 1 with input_Type 0 means the rule is valid but has nothing to take yet. The error
    // cases give flag 0.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m.input_Type, 0);  // 1 part, 2 wanted: nothing taken
    EXPECT_EQ(b.Nparts(), 1);
    // A rule that sets nothing finds the presets: nothing to take, no error.
    m.pullStr0 = QStringLiteral("x = 1\r\n");
    m.S_condition(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m.input_Type, 0);
    // "null" in another case counts as set, and names no source.
    m.pullStr0 = pullFrom(QStringLiteral("\"null\""));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("pull_from 设备名称：null 为非法输入源，请核查！"));
    m.S_condition(flag);
    EXPECT_EQ(flag, 0);
}

TEST_F(Routing, WaitClearsTheSideOfTheRuleUnderEvaluation)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // Both sides get values other than 0, so clearing the wrong one would show. With wait_ID 1 the
    // input side is cleared, with 2 the output side, and with 0 neither.
    m.input_Type = m.output_Type = 2;
    m.input_Index = m.output_Index = 5;
    m.wait_ID = 1;
    m.Wait();
    EXPECT_EQ(m.input_Type, 0);
    EXPECT_EQ(m.output_Type, 2);
    m.wait_ID = 2;
    m.Wait();
    EXPECT_EQ(m.output_Index, 0);
    m.input_Type = 4;
    m.wait_ID = 0;
    m.Wait();
    EXPECT_EQ(m.input_Type, 4);
}

TEST_F(Routing, LaborMachinesUseTheirFixedRules)
{
    machine& sorter = mac(QStringLiteral("Sort"), QStringLiteral("0"), QStringLiteral("1"));
    buffer& place = buf(QStringLiteral("W"), BufferMode::Default, 10);
    int pathBuffer = 0;
    composite(QStringLiteral("P"), CreateKind::Path, pathBuffer);
    // With used_ID 4 the destination comes from the queued part and not from the push rule. The
    // rule text raises an error if it is run, so flag 1 also proves that it was skipped.
    sorter.used_ID = 4;
    sorter.pushStr0 = QStringLiteral("Err.Raise 5\r\n");  // never run
    PartPtr unit = src().make_Part();
    // This is a position in the node list, while output_Index is a buffer slot; the condition has
    // to turn the one into the other.
    unit->destination_ID = position(QStringLiteral("MM_Model_W"));
    queue(sorter).add_Node(unit);
    int flag = -1;
    sorter.F_condition(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(sorter.output_Type, 2);
    EXPECT_EQ(sorter.output_Index, place.bf_ID);  // no route: straight to the work place
    // With a route the first path buffer of it.
    const int pathNode = position(QStringLiteral("MM_Model_P"));
    // The two hooks stand in for the route tables: step 1 of route 4 is link 9, and link 9 belongs
    // to the path node P, whose buffer is the expected output. Any other step, route or link gives
    // 0, so asking with the wrong numbers finds no path.
    element_Hooks().routeLink = [](int step, int route) { return step == 1 && route == 4 ? 9 : 0; };
    element_Hooks().linkPathNode = [pathNode](int link) { return link == 9 ? pathNode : 0; };
    unit->num_Path = 2;
    unit->path_IDD = 4;
    sorter.F_condition(flag);
    EXPECT_EQ(sorter.output_Index, pathBuffer);
    // The part now stands at step 1 of its route, and it is also left in cur_Part.
    EXPECT_EQ(unit->cur_Path, 1);
    EXPECT_EQ(cur_Part, unit);

    machine& answer = mac(QStringLiteral("Answer"), QStringLiteral("0"), QStringLiteral("1"));
    answer.used_ID = 3;
    answer.pullStr0 = QStringLiteral("Err.Raise 5\r\n");  // never run
    // The pull text would raise an error and end in Stop, so Blocked shows that a machine with
    // used_ID 3 does not run it.
    EXPECT_EQ(answer.Start_Action(), HandlerResult::Blocked);  // no calls: nothing handed over
    EXPECT_EQ(answer.input_Type, 0);
}

TEST_F(Routing, AConveyorPullMachinePutsItsPartsOnTheBeltWhenTheEntryIsFree)
{
    int belt = 0;
    ModelPtr conveyor = composite(QStringLiteral("C"), CreateKind::Conveyor, belt);
    // The two fields hold different kinds of number for the same path buffer: path_ID is its slot,
    // path_IDD its position in the node list.
    conveyor->path_ID = belt;
    conveyor->path_IDD = position(QStringLiteral("MM_Model_C_GPBpath_bf"));
    machine& m = mac(QStringLiteral("Pull"), QStringLiteral("1"), QStringLiteral("1"));
    m.used_ID = 1;
    // Ties the machine to its conveyor by node position. The push rule stays empty, yet the answer
    // is the belt's buffer and not the type 1 that an ordinary machine gives.
    m.model_ID = position(QStringLiteral("MM_Model_C"));
    int free = 1;
    // The hook holds a reference to the local variable, so setting free to 0 below changes its
    // next answer without installing it again. An occupied entry makes the machine wait.
    element_Hooks().checkConveyorEntry = [&free](int, int) { return free; };
    EXPECT_EQ(push(m, QString()), (Out{2, belt, 1}));
    free = 0;
    EXPECT_EQ(push(m, QString()), (Out{0, 0, 1}));
}

TEST_F(Routing, APushWithLabourSendsTheOutputWithACarrier)
{
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    buffer& place = buf(QStringLiteral("W"), BufferMode::Default, 10);
    buffer& dest = buf(QStringLiteral("D"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("2"));
    m.num_Labor = 1;
    m.set_Labor(1, crew->fullName(), 1, QStringLiteral("MM_Model_W"));
    m.push_withLabor = 2;
    m.cycle_T = 3.0f;
    simu_Clock = 20.0f;
    PartPtr cargo1 = src().make_Part(), cargo2 = src().make_Part();
    queue(m).add_Node(cargo1);
    queue(m).add_Node(cargo2);
    // Makes a labour unit that is occupied and stands at the work place. Units are matched by
    // name: those with the crew's full name can serve this push, and MM_Model_Other cannot.
    auto unit = [&](const QString& name) {
        PartPtr u = src().make_Part();
        u->used_ID = PartRole::LaborUnit;
        u->name = name;
        u->occupied_ID = 1;
        u->on_dutyT = 5.0f;
        u->work_T = 1.0f;
        place.add_Node(u);
        return u;
    };
    // The order of arrival matters: u1 and u2 are the crew's units, with the foreign one between
    // them, so the search has to pass over it to reach u2.
    PartPtr u1 = unit(crew->fullName()), other = unit(QStringLiteral("MM_Model_Other")), u2 = unit(crew->fullName());
    renumber_Nodes();  // the carrier's destination is a node id
    // Read before the push, because the push takes the next number. The carrier, its companion and
    // the cargo all get that same number, which is what ties them together while they are apart.
    const int32_t before = last_AssID;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_D"))), (Out{2, dest.bf_ID, 1}));  // no route needed
    const int32_t ass = before + 1;
    // The second matching unit carries; the first is a companion; the others are released.
    EXPECT_EQ(queue(m).head->NextNode, u2);
    // The carrier is alone in the machine's queue: both cargo parts have been taken out, and only
    // the carrier travels to the destination.
    EXPECT_EQ(u2->NextNode, nullptr);
    EXPECT_EQ(u2->destination_ID, position(QStringLiteral("MM_Model_D")));
    EXPECT_EQ(u2->ass_ID, ass);
    EXPECT_EQ(cur_Part, u2);
    // Slot 5 is where the cargo and the companion are kept during the carry. The list hangs from a
    // head node that is no part itself, so the walk starts at its NextNode. The cargo comes first
    // in queue order, then the companion.
    buffer& store = *buffer_At(5);
    std::vector<PartPtr> parked;
    for (PartPtr p = store.head->NextNode; p; p = p->NextNode)
        parked.push_back(p);
    EXPECT_EQ(parked, (std::vector<PartPtr>{cargo1, cargo2, u1}));
    for (const PartPtr& p : parked)
        EXPECT_EQ(p->ass_ID, ass);
    EXPECT_EQ(place.head->NextNode, other);
    EXPECT_EQ(other->occupied_ID, 0);
    EXPECT_EQ(other->work_T, 16.0f);  // 20 + 1 - 5
    // The 3 equals the cycle_T given to the machine above.
    EXPECT_EQ(other->used_workT, 3.0f);

    // A route: the push goes to its first path buffer.
    int pathBuffer = 0;
    composite(QStringLiteral("P"), CreateKind::Path, pathBuffer);
    const int pathNode = position(QStringLiteral("MM_Model_P"));
    // Answers 2 for the way from W to D and 0 for any other pair, so a push that asked with the
    // wrong ends would get no route and go straight to the buffer. The 2 is found again in the
    // carrier's num_Path, and step 1 leads over link 3 to the path node.
    element_Hooks().findRoute = [](const model& from, const model& to, const Part&) {
        return from.fullName() == QLatin1String("MM_Model_W") && to.fullName() == QLatin1String("MM_Model_D") ? 2 : 0;
    };
    element_Hooks().routeLink = [](int step, int) { return step == 1 ? 3 : 0; };
    element_Hooks().linkPathNode = [pathNode](int link) { return link == 3 ? pathNode : 0; };
    // Removes the earlier carrier u2, so that the first node in the queue afterwards is the
    // carrier of the new push.
    queue(m).take_Queue();
    PartPtr companion = unit(crew->fullName());
    unit(crew->fullName());
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_D"))), (Out{2, pathBuffer, 1}));
    EXPECT_EQ(queue(m).head->NextNode->num_Path, 2);
    EXPECT_EQ(queue(m).head->NextNode->cur_Path, 1);
    // Of the two new units the first to join is again the companion, marked by with_Prt, and the
    // second carries.
    EXPECT_EQ(companion->with_Prt, 1);
}

TEST_F(Routing, APushWithLabourWaitsForEnoughUnitsOnShift)
{
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    // The crew's shift is a variable node below it, here with the value 3.
    make(*crew, QStringLiteral("shift_ID"), CreateKind::Variable, 1, QStringLiteral("3"));
    buffer& place = buf(QStringLiteral("W"), BufferMode::Default, 10);
    buf(QStringLiteral("D"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    m.num_Labor = 1;
    m.set_Labor(1, crew->fullName(), 1, QStringLiteral("MM_Model_W"));
    m.push_withLabor = 1;
    PartPtr cargo = src().make_Part();
    queue(m).add_Node(cargo);
    PartPtr u = src().make_Part();
    u->name = crew->fullName();
    place.add_Node(u);
    renumber_Nodes();
    int onDuty = 0;
    // Shift 3 follows onDuty and every other shift counts as on duty, so a lookup with the wrong
    // shift number would let the first push through and fail the test.
    element_Hooks().shiftStatus = [&onDuty](int shift) { return shift == 3 ? onDuty : 1; };
    // Too few units on shift means wait, with flag 1, so the push can be tried again later. All
    // the units have to be found before anything is moved, or the cargo would already have left
    // the queue.
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_D"))), (Out{0, 0, 1}));
    EXPECT_EQ(queue(m).head->NextNode, cargo);  // nothing moved
    EXPECT_EQ(place.head->NextNode, u);
    onDuty = 1;
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_D"))).type, 2);
    // One unit is enough here, so it carries itself and there is no companion.
    EXPECT_EQ(queue(m).head->NextNode, u);

    // Ship with labour touches no unit; a machine destination is refused.
    EXPECT_EQ(push(m, pushTo(QStringLiteral("-1\\"))), (Out{4, 0, 1}));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备MM_Model_M的push规则使用Labor但目的地为ship或Machine类型非法，请核查！"));
    // The destination's kind alone is refused here; that M names itself plays no part in the
    // message.
    EXPECT_EQ(push(m, pushToNode(QStringLiteral("MM_Model_M"))).flag, 0);
}
