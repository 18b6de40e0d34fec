// The built-in services on pipes, tanks and processors, on Conveyor, Track and Path groups and on
// Labor groups, called from script through the stub protocol, with their messages.
#include "../elements/support.h"

#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/handling/PaletteSetups.h"
#include "engine/model/Pipe.h"
#include "platform/automation/Convert.h"
#include "support/ServiceStub.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// The stub of a service that answers a text.
constexpr const char* kTextStub =
    "Function svcStr(id, p)\r\n"
    "  MODEL.sub_ID = id\r\n"
    "  calling_para = p\r\n"
    "  Func_monitor.text = 1 - Func_monitor.text\r\n"
    "  Do While MODEL.calling_ID = 0\r\n"
    "  Loop\r\n"
    "  MODEL.calling_ID = 0\r\n"
    "  svcStr = MODEL.return_ValueStr\r\n"
    "End Function\r\n";

// Two script functions reach the services: svc for answers of varying type and svcStr for the one
// service tested here that answers in text. Each test builds its own nodes, as the set-up adds
// only the stubs.
class HandlingServices : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
        // svcStr stores the service number and arguments, then flips the monitor's text between 0
        // and 1, so that the text changes on every call. It waits until calling_ID is no longer 0
        // and sets it back to 0; without that reset the next call would not wait for its answer.
        ASSERT_TRUE(sc().addCode(QString::fromLatin1(kTextStub)));
    }
    // The argument is script source, so names come quoted and lists as Array(...). The last
    // parameter picks the stub, svc unless svcStr is asked for.
    static Variant call(int id, const QString& arg, const char* stub = "svc")
    {
        EXPECT_TRUE(sc().executeStatement(QStringLiteral("r = ") + QLatin1String(stub) + QStringLiteral("(")
                                          + QString::number(id) + QStringLiteral(", ") + arg + QStringLiteral(")")))
            << id << ": " << sc().error().description.toStdString();
        return sc().global(QStringLiteral("r"));
    }
    static QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
    // Makes the node and then defines its element with a capacity of 1000. ele_ID is used as the
    // index into all_Pipe only after the element has been created. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    static kova::pipe& equipment(const QString& name, int createKind, int kind)
    {
        ModelPtr node = make(main(), name, createKind);
        PipeSetup s;
        s.capacity = QStringLiteral("1000");
        EXPECT_TRUE(create_PipeEle(*node, kind, s));
        return *all_Pipe[node->ele_ID];
    }
    // Runs a service that must fail: its message, -1 and the run stopped.
    static void expectRefusal(int id, const QString& arg, const QString& message)
    {
        // Starts from a running state, so the 0 checked at the end must come from this call and
        // not from an earlier refusal.
        run_OK = 1;
        test::desktop().expectMsgBox(vbOK, message);
        const Variant v = call(id, arg);
        EXPECT_EQ(vb::toString(v), QStringLiteral("-1")) << id;
        // The text "-1" would look the same for a Single or a Long, so the type is checked as
        // well.
        EXPECT_EQ(v.type(), Variant::Type::Integer) << id;
        EXPECT_EQ(run_OK, 0) << id;
    }
};
}  // namespace

TEST_F(HandlingServices, PipeFamilyStatusesAsEachServiceReadsThem)
{
    kova::pipe& p = equipment(QStringLiteral("P"), CreateKind::Pipe, PipeType::Pipe);
    kova::pipe& t = equipment(QStringLiteral("T"), CreateKind::Tank, PipeType::Tank);
    kova::pipe& c = equipment(QStringLiteral("C"), CreateKind::Processor, PipeType::Processor);
    const QString P = quoted(QStringLiteral("MM_Model_P")), T = quoted(QStringLiteral("MM_Model_T")),
                  C = quoted(QStringLiteral("MM_Model_C"));
    // One row sets the three status fields of an element, then names the service to ask, its
    // argument and the expected answer.
    struct Case {
        kova::pipe* e;
        int status, flow, full;
        int id;
        QString arg;
        int answer;
    };
    // For a tank, service 31 lets a breakdown win over the flow (5 despite flow 1) and otherwise
    // answers the flow. For a finished processor with flow 3, service 32 answers 3 but service 30
    // answers 2: the same state read in two ways. Services 33 to 35 answer the fill state, for
    // example 2 when status and flow are both 0.
    for (const Case& k : {
             Case{&t, PipeStatus::Breakdown, 1, 1, 31, T, 5},  // a tank in breakdown
             Case{&t, 0, 1, 1, 31, T, 1},                      // inflow and outflow
             Case{&t, 0, 0, 0, 31, T, 0},                      // idle
             Case{&t, PipeStatus::Processing, 2, 1, 31, T, 2}, // not its own state: the flow
             Case{&c, PipeStatus::Finished, 3, 1, 32, C, 3},   // finished and emptying
             Case{&c, PipeStatus::Finished, 3, 1, 30, C, 2},
             Case{&c, PipeStatus::Processing, 0, 1, 32, C, 1},
             Case{&p, 0, 1, 0, 30, P, 1},
             Case{&t, 0, 0, 2, 33, T, 2},
             Case{&t, 0, 0, 2, 34, T, 2},
             Case{&t, 0, 0, 2, 35, T, 2},
             Case{&c, 0, 0, 1, 35, C, 1},
         }) {
        // All three fields are written in every row, so nothing carries over when rows share an
        // element.
        k.e->status_ID = k.status;
        k.e->status_flowID = k.flow;
        k.e->status_fullID = k.full;
        const Variant v = call(k.id, k.arg);
        EXPECT_EQ(v.type(), Variant::Type::Integer) << k.id;
        EXPECT_EQ(vb::toString(v), QString::number(k.answer)) << k.id << " " << k.arg.toStdString();
    }
    // Free volume: capacity less contents, as a double.
    for (int id : {27, 28}) {
        // Both elements are still empty, so the free volume is the full capacity of 1000 set by
        // equipment().
        const Variant v = call(id, id == 27 ? T : C);
        EXPECT_EQ(v.type(), Variant::Type::Double);
        EXPECT_EQ(vb::toString(v), QStringLiteral("1000"));
    }
    // The fluid at a position of an empty pipe.
    EXPECT_EQ(vb::toString(call(29, QStringLiteral("Array(") + P + QStringLiteral(", 5)"), "svcStr")),
              p.FTYPE(5.0f));
    // No status, not even a breakdown, counts as a failure of the service.
    EXPECT_EQ(run_OK, 1);
}

TEST_F(HandlingServices, EachEquipmentServiceTakesOnlyItsKinds)
{
    equipment(QStringLiteral("P"), CreateKind::Pipe, PipeType::Pipe);
    equipment(QStringLiteral("T"), CreateKind::Tank, PipeType::Tank);
    equipment(QStringLiteral("C"), CreateKind::Processor, PipeType::Processor);
    for (const char* name : {"MM_Model_P", "MM_Model_T", "MM_Model_C"})
        for (int id : {30, 33}) {
            // The answer does not matter here: a refusal would show as run_OK at 0.
            call(id, quoted(QString::fromLatin1(name)));
            EXPECT_EQ(run_OK, 1) << id << name;
        }
    const QString tankOnly = QStringLiteral(" 有误，需要Tank设备名称，请核查！");
    const QString processorOnly = QStringLiteral(" 有误，需要Processor设备名称，请核查！");
    // Each restricted service is given an existing element of a neighbouring kind, so the refusal
    // comes from the kind and not from a missing node.
    expectRefusal(31, quoted(QStringLiteral("MM_Model_C")), QStringLiteral("设备名称：MM_Model_C") + tankOnly);
    expectRefusal(27, quoted(QStringLiteral("MM_Model_P")), QStringLiteral("设备名称：MM_Model_P") + tankOnly);
    expectRefusal(32, quoted(QStringLiteral("MM_Model_T")), QStringLiteral("设备名称：MM_Model_T") + processorOnly);
    expectRefusal(28, quoted(QStringLiteral("MM_Model_P")), QStringLiteral("设备名称：MM_Model_P") + processorOnly);
    expectRefusal(30, quoted(QStringLiteral("MM_Model_None")),
                  QStringLiteral("设备名称：MM_Model_None 有误，找不到该设备节点，请核查！"));
    // Service 35 takes all three kinds, so it needs a node from outside the family to be refused.
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    expectRefusal(35, quoted(QStringLiteral("MM_Model_M")),
                  QStringLiteral("设备名称：MM_Model_M 有误，需要Pipe/Tank/Processor类型的设备名称，请核查！"));
    // FTYPE answers in its text: "-1" on a failure.
    run_OK = 1;
    // Written out because expectRefusal() calls svc and wants an Integer, while service 29 gives
    // its answer, and its -1 too, as text through svcStr.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备名称：MM_Model_T 有误，需要Pipe设备名称，请核查！"));
    EXPECT_EQ(vb::toString(call(29, QStringLiteral("Array(\"MM_Model_T\", 1)"), "svcStr")), QStringLiteral("-1"));
    EXPECT_EQ(run_OK, 0);
}

TEST_F(HandlingServices, CompositeServicesNeedTheirKindWrittenExactly)
{
    // A Path keeps its parts in the child buffer GPBpath_bf and a Track in the queue of its child
    // machine GPBrouting_Mac. The children are built by hand here, because the services must find
    // them under the composite node.
    ModelPtr path = make(main(), QStringLiteral("Walk"), CreateKind::Path);
    ModelPtr b;
    ASSERT_TRUE(create_Node(*path, QStringLiteral("GPBpath_bf"), CreateKind::Buffer, 0, {}, b));
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Path, 10, QStringLiteral("5"), {}, {}, {}));
    ModelPtr track = make(main(), QStringLiteral("Line"), CreateKind::Track);
    ModelPtr routing;
    ASSERT_TRUE(create_Node(*track, QStringLiteral("GPBrouting_Mac"), CreateKind::Machine, 0, {}, routing));
    ASSERT_TRUE(create_MachineEle(*routing, MachineType::Production, QStringLiteral("0"), QStringLiteral("1"),
                                  QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
    Part& s = source(QStringLiteral("Src"));
    s.name = QStringLiteral("MM_Model_Src");
    // Before any exit of its path buffer a Path has no last part; a Track with no part waiting
    // names none.
    EXPECT_EQ(vb::toString(call(43, quoted(QStringLiteral("MM_Model_Walk")))), QString());
    EXPECT_EQ(vb::toString(call(42, quoted(QStringLiteral("MM_Model_Line")))), QString());
    // Service 43 answers from the last-part entry of the path buffer, service 42 from the part
    // waiting at the routing machine. Both are filled only now, after the empty answers have been
    // checked.
    buf_lastPrt[b->ele_ID] = QStringLiteral("MM_Model_Src");
    queue(*all_Machine[routing->ele_ID]).add_Node(s.make_Part());
    EXPECT_EQ(vb::toString(call(43, quoted(QStringLiteral("MM_Model_Walk")))), QStringLiteral("MM_Model_Src"));
    EXPECT_EQ(vb::toString(call(42, quoted(QStringLiteral("MM_Model_Line")))), QStringLiteral("MM_Model_Src"));
    EXPECT_EQ(run_OK, 1);

    ModelPtr odd = make(main(), QStringLiteral("Belt"));
    // Lower case on purpose: the kind must match letter for letter, so service 21 refuses this
    // node as a type mismatch.
    odd->initial_ValueS = QStringLiteral("conveyor");
    const QString mismatch = QStringLiteral(" 有误，类型不匹配，请核查！");
    expectRefusal(21, quoted(QStringLiteral("MM_Model_Belt")), QStringLiteral("机器名称1：MM_Model_Belt") + mismatch);
    // The Path and the Track that were accepted above are refused by services meant for another
    // composite kind.
    expectRefusal(44, quoted(QStringLiteral("MM_Model_Walk")), QStringLiteral("机器名称3：MM_Model_Walk") + mismatch);
    expectRefusal(25, quoted(QStringLiteral("MM_Model_Line")), QStringLiteral("路径名称：MM_Model_Line") + mismatch);
    expectRefusal(23, quoted(QStringLiteral("MM_Model_No")),
                  QStringLiteral("机器名称4：MM_Model_No 有误，找不到该机器节点，请核查！"));
    expectRefusal(43, quoted(QStringLiteral("MM_Model_No")), QStringLiteral("路径名称：MM_Model_No 有误，找不到路径节点，请核查！"));
}

TEST_F(HandlingServices, LaborServicesSumTheUnitsInCampsAndOnPathsAfterTheClockStarted)
{
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    LaborSettings s;
    s.units = QStringLiteral("4");
    // The camp is given by name only; the buffer Home is made further down, so the group must be
    // creatable before its camp exists.
    s.camp = QStringLiteral("MM_Model_Home");
    ASSERT_TRUE(create_LaborGroup(*crew, s));
    const QString C = quoted(QStringLiteral("MM_Model_Crew"));

    // At clock 0: the clock message and -1; only Labor_Num stops the run.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真时间 = 0 没有统计数据！"));
    EXPECT_EQ(vb::toString(call(56, C)), QStringLiteral("-1"));
    EXPECT_EQ(run_OK, 1);
    // The message is the same as for service 56, but this service also sets run_OK to 0, which is
    // why it is reset right after.
    expectRefusal(59, C, QStringLiteral("当前仿真时间 = 0 没有统计数据！"));
    run_OK = 1;

    buffer& home = buf(QStringLiteral("Home"), BufferMode::Default, 10);
    ModelPtr path = make(main(), QStringLiteral("Walk"), CreateKind::Path);
    ModelPtr pb;
    ASSERT_TRUE(create_Node(*path, QStringLiteral("GPBpath_bf"), CreateKind::Buffer, 0, {}, pb));
    ASSERT_TRUE(create_BufferEle(*pb, BufferMode::Path, 10, QStringLiteral("5"), {}, {}, {}));
    ModelPtr src;
    // The crew's units come from this child source. Units made from it belong to the crew.
    find_ChildByName(*crew, QStringLiteral("GPBlabor_Prt"), src);
    Part& units = *all_Part[src->ele_ID];
    // Builds one unit with its number of jobs, work time and used work time, and puts it straight
    // into a buffer, without running the simulation.
    const auto unitIn = [&units](buffer& b, int jobs, float work, float used) {
        PartPtr u = units.make_Part();
        u->used_ID = PartRole::LaborUnit;
        u->num_Jobs = jobs;
        u->work_T = work;
        u->used_workT = used;
        b.add_Node(u);
    };
    unitIn(home, 2, 3.0f, 1.0f);
    unitIn(home, 1, 2.0f, 2.0f);
    unitIn(*buffer_At(pb->ele_ID), 3, 4.0f, 0.5f);  // on its way: the job it walks to is not done
    // It comes from the same source and has the same role, but another name, so it is not one of
    // the crew. If it were counted, its 9 jobs would raise the answer of service 58 from 5 to 14.
    PartPtr stranger = units.make_Part();
    stranger->name = QStringLiteral("MM_Model_Other");
    stranger->used_ID = PartRole::LaborUnit;
    stranger->num_Jobs = 9;
    home.add_Node(stranger);
    renumber_Nodes();
    // Past 0, so the services now answer instead of showing the clock message.
    simu_Clock = 10.0f;
    struct Case {
        int id;
        float sum;
    };
    // Service 56 adds the work times, 3 + 2 + 4 = 9, and service 57 the used ones, 1 + 2 + 0.5 =
    // 3.5. Service 58 adds the jobs, with one less for the unit on the path: 2 + 1 + (3 - 1) = 5.
    // Service 59 gives 4, the number of units set for the crew, though only three are placed here.
    for (const Case& k : {Case{56, 9.0f}, Case{57, 3.5f}, Case{58, 5.0f}, Case{59, 4.0f}}) {
        const Variant v = call(k.id, C);
        EXPECT_EQ(v.type(), Variant::Type::Single) << k.id;
        // Exact comparison is fine, because these sums of whole and half numbers have no rounding
        // error in a float.
        EXPECT_EQ(vb::toSingle(v), k.sum) << k.id;
    }
    EXPECT_EQ(run_OK, 1);

    // A Labor node without its labour source has no units; other nodes are refused.
    make(main(), QStringLiteral("Empty"), CreateKind::Labor);
    // The missing source counts as zero units, not as an error, so no message is expected.
    EXPECT_EQ(vb::toSingle(call(59, quoted(QStringLiteral("MM_Model_Empty")))), 0.0f);
    expectRefusal(57, quoted(QStringLiteral("MM_Model_Home")), QStringLiteral("Labor名称：MM_Model_Home 有误，类型不匹配，请核查！"));
    expectRefusal(58, quoted(QStringLiteral("MM_Model_Nobody")),
                  QStringLiteral("Labor名称：MM_Model_Nobody 有误，模型上找不到该Labor节点，请核查！"));
}

// A pipe, tank or processor node without its element (made in the tree, never defined): every
// service of the family refuses it with its message instead of reading an element it lacks.
TEST_F(HandlingServices, EquipmentWithoutItsElementIsRefused)
{
    // Only make() is called, without the create_PipeEle() step that equipment() adds, so the nodes
    // have their kind but no element behind them.
    make(main(), QStringLiteral("P"), CreateKind::Pipe);
    make(main(), QStringLiteral("T"), CreateKind::Tank);
    make(main(), QStringLiteral("C"), CreateKind::Processor);
    const QString undefined = QStringLiteral(" 实体未定义，请先定义实体元素内容！");
    // Each service is paired with a kind it accepts: 27 and 31 with the tank, 28 and 32 with the
    // processor. With another kind the mismatch message could come first and the missing element
    // would not be tested.
    const std::pair<int, const char*> cases[] = {{27, "MM_Model_T"}, {28, "MM_Model_C"}, {30, "MM_Model_P"},
                                                 {31, "MM_Model_T"}, {32, "MM_Model_C"}, {33, "MM_Model_P"},
                                                 {34, "MM_Model_T"}, {35, "MM_Model_C"}};
    for (const auto& [id, name] : cases)
        expectRefusal(id, quoted(QString::fromLatin1(name)),
                      QStringLiteral("设备名称：") + QString::fromLatin1(name) + undefined);
    // The last refusal in the loop left run_OK at 0. Service 29 again needs svcStr and is
    // therefore checked outside the table.
    run_OK = 1;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备名称：MM_Model_P") + undefined);
    EXPECT_EQ(vb::toString(call(29, QStringLiteral("Array(\"MM_Model_P\", 1)"), "svcStr")), QStringLiteral("-1"));
    EXPECT_EQ(run_OK, 0);
}
