// The checks of run preparation: token separators, rule references, arrival batches, labour work
// places and the path out-link index.
#include "support.h"

#include "engine/model/NodeLookup.h"
#include "engine/run/RunChecks.h"
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"

namespace kova::test {
namespace {

// Drives the preparation checks directly: a test builds nodes and elements through the factories,
// sets the field in question, and compares the returned bool, the message text and the fields that
// the check fills in. A refusal is false together with a message box, which has to be expected
// before the call. check_RuleRefs judges one rule text, and health_Check applies the same refusals
// to the elements' own rules. eval_prtBatch turns a source's element_Name into N, init_macLabor
// fills the machine lists of work places, and index_PathLinks fills what path_OutLink reads. The
// last two work on nodes that renumber_Nodes has numbered.
class RunChecksTest : public RunTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then a new script engine for each test, so script code
        // added by one test does not reach the next.
        RunTest::SetUp();
        Model_function::new_MainEngine();
    }
};

TEST_F(RunChecksTest, TokenSeparators)
{
    // The text is compared as a whole: "\r\n" counts as one separator, while "ab" and the empty
    // text are none. Underscore and square brackets answer 0 because they belong to a token, which
    // the rule reference cases below depend on.
    const struct {
        const char* text;
        int answer;
    } cases[] = {{" ", 1}, {"\n", 1}, {"\r", 1}, {"\r\n", 1}, {".", 1}, {"=", 1}, {"(", 1}, {",", 1}, {")", 1},
                 {"/", 1}, {"+", 1}, {"-", 1}, {"*", 1}, {";", 1}, {"\"", 1}, {"_", 0}, {"[", 0}, {"]", 0},
                 {"a", 0}, {"7", 0}, {"&", 0}, {"<", 0}, {":", 0}, {"\t", 0}, {"ab", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Model_base::is_TokenSeparator(QString::fromLatin1(c.text)), c.answer) << '"' << c.text << '"';
    EXPECT_EQ(Model_base::is_TokenSeparator(QStringLiteral("库")), 0);
}

TEST_F(RunChecksTest, RuleReferencesFindTokensAsTheScannerCutsThem)
{
    make(main(), QStringLiteral("A"), Model_base::CreateKind::Machine);  // MM_Model_A: no element
    const QString undefined = QStringLiteral("元素：MM_Model_A实体未定义，请先定义实体元素内容！");
    const struct {
        const char* text;
        bool refused;
    } cases[] = {
        {"push_to = array(MM_Model_A)", true},
        {"push_to = array(mm_Model_A)", false},     // lower-case prefix: never looked up
        {"x = xMM_Model_A", false},                 // the token starts with x
        {"x = 1MM_Model_A", true},                  // a digit opens no token
        {"x = MM_Model_A.B", true},                 // the dot ends the token
        {"x = MM_Model_A[1]", false},               // brackets belong to the token: no node
        {"x = MM_Model_A", true},                   // ends with a letter at the last position
        {"x = MM_Model_A_", false},                 // ends with an underscore: not examined
        {"x = MM_Model_Nothing", false},            // no such node: accepted
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Queued before the call, because check_RuleRefs shows its box before it returns. An
        // accepted text queues nothing and so must show no box.
        if (c.refused)
            desktop().expectMsgBox(vbOK, undefined);
        EXPECT_EQ(Model_base::check_RuleRefs(QString::fromLatin1(c.text), Model_base::RuleOwner::Part,
                                             Model_base::RuleCode::Push),
                  !c.refused);
    }
}

TEST_F(RunChecksTest, RuleNamingAnUnbuiltCompositeIsRefused)
{
    using namespace Model_base;
    // An unbuilt group of each composite kind is refused; a built one, a plain module and an
    // unbuilt module whose text is not exactly a kind word pass.
    const struct {
        int kind;
        const char* initial;
        int eleID;
        bool refused;
    } cases[] = {
        {CreateKind::Track, "", 0, true},    {CreateKind::Conveyor, "", 0, true}, {CreateKind::Path, "", 0, true},
        {CreateKind::Labor, "", 0, true},    {CreateKind::Track, "", 1, false},   {CreateKind::Module, "", 0, false},
        {CreateKind::Module, "track", 0, false},
    };
    // Nodes of earlier cases stay in the model, so each case takes a name of its own, G1 to G7.
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("G%1").arg(++n);
        ModelPtr g = make(main(), name, c.kind, 0, QString::fromLatin1(c.initial));
        // An ele_ID of 0 marks the group as unbuilt. The two Track cases differ only here: 0 is
        // refused, 1 passes.
        g->ele_ID = c.eleID;
        SCOPED_TRACE(name.toStdString());
        if (c.refused)
            desktop().expectMsgBox(vbOK, QStringLiteral("元素：") + g->fullName()
                                             + QStringLiteral("实体未定义，请先定义实体元素内容！"));
        // The name stands in quotes this time. A quote is a separator, so the token between the
        // quotes is still cut out and looked up.
        EXPECT_EQ(check_RuleRefs(QStringLiteral("push_to = array(\"") + g->fullName() + QStringLiteral("\")"),
                                 RuleOwner::Part, RuleCode::Push),
                  !c.refused);
    }
}

TEST_F(RunChecksTest, LabourPlacesAreRefusedAsDestinations)
{
    buffer& place = buf(QStringLiteral("W"));
    // The role is set by hand to test the rule check alone; in a preparation init_macLabor is what
    // marks a buffer as a work place.
    place.used_ID = BufferRole::WorkPlace;
    buffer& camp = buf(QStringLiteral("C"));
    camp.used_ID = BufferRole::LaborCamp;
    using namespace Model_base;
    // Both labour roles are refused alike. The owner picks the ending of the message, and a
    // machine's pull and push rules share one ending.
    const struct {
        const char* name;
        int owner;
        int rule;
        const char* why;
    } cases[] = {
        {"MM_Model_W", RuleOwner::Part, RuleCode::Push, "不能用作零件的输出目的地，请核查！"},
        {"MM_Model_C", RuleOwner::Buffer, RuleCode::Push, "不能用作库存零件的输出目的地，请核查！"},
        {"MM_Model_W", RuleOwner::Machine, RuleCode::MachinePull, "不能用作机器制造零件的输入或输出目的地，请核查！"},
        {"MM_Model_C", RuleOwner::Machine, RuleCode::MachinePush, "不能用作机器制造零件的输入或输出目的地，请核查！"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        desktop().expectMsgBox(vbOK, QStringLiteral("人工的营地:") + name + QString::fromUtf8(c.why));
        EXPECT_FALSE(check_RuleRefs(QStringLiteral("push_to = array(") + name + QStringLiteral(")"), c.owner, c.rule));
    }
    // An ordinary buffer is a fine destination.
    buf(QStringLiteral("B"));
    EXPECT_TRUE(check_RuleRefs(QStringLiteral("push_to = array(MM_Model_B)"), RuleOwner::Part, RuleCode::Push));
}

TEST_F(RunChecksTest, HealthCheckLinksNodesAndStopsAtTheFirstRefusal)
{
    Part& s = source(QStringLiteral("S"), 2, QStringLiteral("push_to = array(MM_Model_W)"));
    buffer& w = buf(QStringLiteral("W"));
    w.used_ID = BufferRole::WorkPlace;
    machine& m = mac(QStringLiteral("M"), QStringLiteral("pull_from = array(MM_Model_W)"));
    // Both the source's push rule and the machine's pull rule name W, yet one message is expected:
    // the walk ends at the source, which comes first.
    desktop().expectMsgBox(vbOK, QStringLiteral("人工的营地:MM_Model_W不能用作零件的输出目的地，请核查！"));
    EXPECT_FALSE(Model_base::health_Check());
    // The refused source already has its node, so linking an element comes before judging its
    // rules.
    ASSERT_TRUE(s.prt_Node);
    EXPECT_EQ(s.prt_Node->fullName(), QStringLiteral("MM_Model_S"));
    EXPECT_FALSE(m.mac_Node);  // the check stopped before the machines

    // With the source's rule gone the walk gets past it and is refused at the machine instead, by
    // the same place but with the machine's wording.
    s.pushStr.clear();
    desktop().expectMsgBox(vbOK, QStringLiteral("人工的营地:MM_Model_W不能用作机器制造零件的输入或输出目的地，请核查！"));
    EXPECT_FALSE(Model_base::health_Check());
    ASSERT_TRUE(m.mac_Node);
    m.pullStr.clear();
    EXPECT_TRUE(Model_base::health_Check());
    // W is still a work place here and passes: the role matters only where a rule names the
    // buffer. Its node is linked once the walk runs to the end.
    ASSERT_TRUE(w.buf_Node);
    EXPECT_EQ(w.buf_Node->fullName(), QStringLiteral("MM_Model_W"));
}

TEST_F(RunChecksTest, BatchExpressionsAreEvaluatedAndRoundedToEven)
{
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Rounding halves up would
    // give 3 for the first.
    const struct {
        const char* expr;
        int n;
    } cases[] = {{"", 1}, {"2.5", 2}, {"3.5", 4}, {"1 + 2", 3}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // Slot 3 is the reserved tick source, present in a fresh program, so the cases need no
        // source of their own.
        Part& s = *Model_base::all_Part[3];
        s.element_Name = QString::fromLatin1(c.expr);
        EXPECT_TRUE(Model_base::eval_prtBatch());
        EXPECT_EQ(s.N, c.n);
        // An empty expression is not merely read as 1: the text itself is rewritten to "1".
        if (!*c.expr) {
            EXPECT_EQ(s.element_Name, QStringLiteral("1"));
        }
    }
}

TEST_F(RunChecksTest, ChartSamplersMakeOnePartPerArrival)
{
    // Their element_Name is the watched element or the observed expression, never run as a batch.
    ASSERT_TRUE(frmMDI::mysc().addCode(QStringLiteral("Dim n\r\nFunction obs()\r\n n = n + 1\r\n obs = 40\r\nEnd Function\r\n")));
    Part& series = source(QStringLiteral("TS"));
    series.used_ID = PartRole::SeriesSampler;
    series.element_Name = QStringLiteral("obs()");
    Part& pie = source(QStringLiteral("Pie"));
    pie.used_ID = PartRole::PieSampler;
    pie.element_Name = QStringLiteral("MM_Model_M");
    // A starting value other than 1 proves that eval_prtBatch sets N for samplers and does not
    // just skip them.
    series.N = pie.N = 5;
    EXPECT_TRUE(Model_base::eval_prtBatch());
    EXPECT_EQ(series.N, 1);
    EXPECT_EQ(pie.N, 1);
    series.pushStr0 = pie.pushStr0 = QStringLiteral("push_to = array(\"-1\\\")\r\n");
    // Three arrivals with N at 1 must ship exactly three parts from each sampler.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pie.Start_Action(), HandlerResult::Done);
        EXPECT_EQ(series.Start_Action(), HandlerResult::Done);
    }
    EXPECT_EQ(Model_base::prt_Shipped[pie.p_ID], 3);
    EXPECT_EQ(Model_base::prt_Shipped[series.p_ID], 3);
    EXPECT_EQ(series.oberserve_Num, 3);
    // A declared but unassigned VBScript variable is Empty and converts to an empty string. One
    // call of obs() would have made n equal to 1.
    EXPECT_EQ(vb::toString(frmMDI::mysc().global(QStringLiteral("n"))), QString());  // no layout: nothing observed
}

TEST_F(RunChecksTest, ABadBatchIsToldWithTheSourceName)
{
    Part& a = source(QStringLiteral("A"));
    Part& b = source(QStringLiteral("B"));
    // A valid expression whose value does not fit: the largest 16-bit integer is 32767, and error
    // number 6 in the message is VBScript's overflow.
    a.element_Name = QStringLiteral("40000");
    // A marker value. B has the default batch text, so its N would become 1 if the loop went on
    // after A failed.
    b.N = 9;
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_A 的到达批量描述错误，请核查: 错误描述"), vbOK);
    EXPECT_FALSE(Model_base::eval_prtBatch());
    EXPECT_EQ(b.N, 9);  // the sources after the failing one keep theirs
    const QString shown = desktop().lastMessage()->prompt;
    EXPECT_TRUE(shown.contains(QStringLiteral(" 错误编号：6"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("  Source："))) << shown.toStdString();

    // Unlike 40000, this text cannot even be parsed; it is reported through the same message.
    a.element_Name = QStringLiteral("(");
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_A 的到达批量描述错误"), vbOK);
    EXPECT_FALSE(Model_base::eval_prtBatch());

    // The reserved tick has no node.
    a.element_Name = QStringLiteral("1");
    Model_base::all_Part[3]->element_Name = QStringLiteral("(");
    desktop().expectMsgBoxContaining(QStringLiteral("元素：系统保留prt 的到达批量描述错误"), vbOK);
    EXPECT_FALSE(Model_base::eval_prtBatch());
}

TEST_F(RunChecksTest, AFreedSourceSlotsStaleBatchDoesNotBlockTheRun)
{
    Part& gone = source(QStringLiteral("Gone"));
    gone.element_Name = QStringLiteral("nonsense(");
    Part& kept = source(QStringLiteral("Kept"));
    kept.element_Name = QStringLiteral("5");
    // The unparsable text was set while the slot was in use. Were it still evaluated after the
    // slot is freed, the result would be false with a message that nobody expects here.
    Model_base::free_Part(gone.p_ID);
    EXPECT_TRUE(Model_base::eval_prtBatch());
    EXPECT_EQ(kept.N, 5);
}

TEST_F(RunChecksTest, WorkPlacesListEachMachineOnceAndRefuseTooMany)
{
    buffer& w = buf(QStringLiteral("W"));
    machine& m1 = mac(QStringLiteral("M1"));
    machine& m2 = mac(QStringLiteral("M2"));
    m1.num_Labor = 2;
    // M1 names W for both of its labours and M2 names it once. Three mentions come from two
    // machines, so num_Mac must be 2, with the machines listed in the order of their ids.
    m1.set_Labor(1, QStringLiteral("L"), 1, QStringLiteral("MM_Model_W"));
    m1.set_Labor(2, QStringLiteral("L2"), 1, QStringLiteral("MM_Model_W"));
    m2.num_Labor = 1;
    m2.set_Labor(1, QStringLiteral("L"), 1, QStringLiteral("MM_Model_W"));
    Model_base::renumber_Nodes();
    EXPECT_TRUE(Model_base::init_macLabor());
    EXPECT_EQ(w.used_ID, BufferRole::WorkPlace);
    EXPECT_EQ(w.num_Mac, 2);
    EXPECT_EQ(w.get_machineID(1), m1.mac_ID);
    EXPECT_EQ(w.get_machineID(2), m2.mac_ID);

    // Three ordinary machines and a hidden one of a composite: four machines name the place.
    machine& m3 = mac(QStringLiteral("M3"));
    machine& hidden = mac(QStringLiteral("GPBsort_Mac"));
    // A machine with this used_ID counts towards the limit like the others: M1, M2, M3 and this
    // one make four.
    hidden.used_ID = 4;
    for (machine* m : {&m3, &hidden}) {
        m->num_Labor = 1;
        m->set_Labor(1, QStringLiteral("L"), 1, QStringLiteral("MM_Model_W"));
    }
    // Two nodes were added since the last numbering, so it is repeated before the check. The
    // second init_macLabor call counts afresh from the machines' labour settings.
    Model_base::renumber_Nodes();
    desktop().expectMsgBox(vbOK, QStringLiteral("init_macLabor: 营地：MM_Model_W为机器设备共用的Labor营地，其服务的机器数量超限，请核查！"));
    EXPECT_FALSE(Model_base::init_macLabor());
}

TEST_F(RunChecksTest, ALabourLocationThatIsNoNodeIsTold)
{
    machine& m = mac(QStringLiteral("M1"));
    m.num_Labor = 1;
    // The location is plain text and is resolved only by init_macLabor, so a name without a node
    // can be stored here and is told later.
    m.set_Labor(1, QStringLiteral("L"), 1, QStringLiteral("MM_Model_Nowhere"));
    Model_base::renumber_Nodes();
    desktop().expectMsgBox(vbOK, QStringLiteral("init_macLabor: 机器：MM_Model_M1的Labor工作地点：MM_Model_Nowhere没有找到相应的模型节点，请核查！"));
    EXPECT_FALSE(Model_base::init_macLabor());

    // Now the name does resolve, but to a machine. A work place has to be a buffer, so this is a
    // refusal of its own with another text.
    mac(QStringLiteral("M2"));
    m.set_Labor(1, QStringLiteral("L"), 1, QStringLiteral("MM_Model_M2"));
    Model_base::renumber_Nodes();
    desktop().expectMsgBoxContaining(QStringLiteral("MM_Model_M2不是已定义的库存(buffer)元素"), vbOK);
    EXPECT_FALSE(Model_base::init_macLabor());
}

TEST_F(RunChecksTest, OutLinksListTheLinksStartingAtEachMachineAndBuffer)
{
    buf(QStringLiteral("A"));
    buf(QStringLiteral("B"));
    mac(QStringLiteral("M"));
    // Links refer to their end nodes by number, so the numbering has to be done before pos reads
    // the ids.
    Model_base::renumber_Nodes();
    auto pos = [](const char* name) { return Model_base::node_ByFullName(QString::fromLatin1(name))->id; };
    using Model_base::PathLink;
    // PathLink holds its end nodes as float, hence the casts; path_OutLink takes the same number
    // as an int.
    const auto a = static_cast<float>(pos("MM_Model_A"));
    const auto b = static_cast<float>(pos("MM_Model_B"));
    ASSERT_TRUE(Model_base::add_pathLink(PathLink{a, b, 1, 2, 0}));
    ASSERT_TRUE(Model_base::add_pathLink(PathLink{b, a, -1, 2, 0}));
    ASSERT_TRUE(Model_base::add_pathLink(PathLink{a, b, 2, 3, 0}));
    EXPECT_TRUE(Model_base::index_PathLinks());
    // Entry 1 is the count and the link numbers follow. Links 1 and 3 start at A, giving 2, 1, 3;
    // link 2 starts at B, giving 1, 2. The -1 in link 2 does not turn it round: its first node is
    // still its start.
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_A"), 1), 2);
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_A"), 2), 1);
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_A"), 3), 3);
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_B"), 1), 1);
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_B"), 2), 2);
    // A machine where no link starts has a count of 0.
    EXPECT_EQ(Model_base::path_OutLink(pos("MM_Model_M"), 1), 0);
}

TEST_F(RunChecksTest, TooManyLinksAtOneNodeStopThePreparation)
{
    buf(QStringLiteral("A"));
    Model_base::renumber_Nodes();
    const auto a = static_cast<float>(Model_base::node_ByFullName(QStringLiteral("MM_Model_A"))->id);
    // Each link starts at A, so all 50 fall into one node's list. add_pathLink takes them without
    // complaint; the limit for a node is applied only when index_PathLinks builds the lists.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Model_base::add_pathLink(Model_base::PathLink{a, a, 1, 1, 0}));
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_A 的路径连接超出系统上限"), vbOK);
    EXPECT_FALSE(Model_base::index_PathLinks());
}

}  // namespace
}  // namespace kova::test
