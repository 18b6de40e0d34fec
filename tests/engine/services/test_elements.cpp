// The built-in services on one named element, called from script through the stub protocol:
// machine state, queue, type and statistics, buffer queue and last exit, the attributes of the
// n-th waiting part, shipped parts and shift status, with their messages.
#include "../elements/support.h"

#include "engine/elements/ElementHooks.h"
#include "platform/automation/Convert.h"
#include "support/ServiceStub.h"


using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// The tests share one machine M, one buffer B and one part source P. Each test arranges their
// state in C++ and then asks a service by number from script, so what is checked is the whole way
// there and back: argument, answer type, message box and the run_OK flag.
class ElementServices : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Loaded before any test body runs, because call() evaluates svc(...) in script. ASSERT
        // ends the set-up here if the stub does not load.
        ASSERT_TRUE(sc().addCode(QString::fromLatin1(kServiceStub)));
        m_ = &mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
        b_ = &buf(QStringLiteral("B"), BufferMode::Default, 10);
        s_ = &source(QStringLiteral("P"), QStringLiteral("1"), 0.0f, 0, 2);
        // Set before any part is made: the tests expect services 41 and 45 to answer with this
        // full node name, not with the short "P".
        s_->name = QStringLiteral("MM_Model_P");
        make(main(), QStringLiteral("Color"), CreateKind::Attribute, 1);
    }
    // The argument is script source, not a value: a name must arrive already quoted, and several
    // arguments are written as Array(...). For example, call(7, quoted("MM_Model_M")) runs r =
    // svc(7, "MM_Model_M"). A failing statement is reported but does not end the test, and r then
    // still holds the answer of an earlier call.
    static Variant call(int id, const QString& arg)
    {
        EXPECT_TRUE(sc().executeStatement(QStringLiteral("r = svc(") + QString::number(id) + QStringLiteral(", ") + arg
                                          + QStringLiteral(")")))
            << arg.toStdString() << ": " << sc().error().description.toStdString();
        return sc().global(QStringLiteral("r"));
    }
    // Inner quotes are not doubled, so the text must not contain any.
    static QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
    machine* m_ = nullptr;
    buffer* b_ = nullptr;
    Part* s_ = nullptr;
};
}  // namespace

TEST_F(ElementServices, AnswersAboutTheNamedElement)
{
    // Two parts go into the machine's queue and three into the buffer, so the answers 2 (service
    // 8) and 3 (service 9) cannot be mixed up.
    queue(*m_).add_Node(s_->make_Part());
    queue(*m_).add_Node(s_->make_Part());
    for (int i = 0; i < 3; ++i)
        b_->add_Node(s_->make_Part());
    m_->status_ID = MachineStatus::Blocked;
    buf_lastPrt[b_->bf_ID] = QStringLiteral("MM_Model_P");
    // 70000 does not fit a 16-bit integer, whose largest value is 32767. This is why the row for
    // service 55 expects an int32_t while the other counts are int16_t.
    prt_Shipped[s_->p_ID] = 70000;
    group(main(), QStringLiteral("G"), CreateKind::Machine, 3, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    const QString M = quoted(QStringLiteral("MM_Model_M")), B = quoted(QStringLiteral("MM_Model_B"));
    // The Variant in each row fixes both the value and the script type of the answer.
    const struct {
        int id;
        QString arg;
        Variant answer;
    } cases[] = {
        {7, M, Variant(int16_t(3))},
        {7, quotedNode(QStringLiteral("MM_Model_M")), Variant(int16_t(3))},  // a translated argument
        {8, M, Variant(int16_t(2))},
        {9, B, Variant(int16_t(3))},
        {41, B, Variant(QStringLiteral("MM_Model_P"))},
        {45, M, Variant(QStringLiteral("MM_Model_P"))},
        {54, quoted(QStringLiteral("MM_Model_G")), Variant(int16_t(3))},
        {55, quoted(QStringLiteral("MM_Model_P")), Variant(int32_t(70000))},
    };
    for (const auto& c : cases) {
        const Variant v = call(c.id, c.arg);
        // Compared apart from the value, because as text a 16-bit 3 and a 32-bit 3 look the same.
        EXPECT_EQ(v.type(), c.answer.type()) << c.id;
        EXPECT_EQ(vb::toString(v), vb::toString(c.answer)) << c.id;
    }
    // An empty queue: no part to name; a buffer without a timed exit: no last part.
    queue(*m_).head->NextNode.reset();
    EXPECT_EQ(vb::toString(call(45, M)), QString());
    // Only the type is checked here, after the queue's chain was cut directly behind its head.
    EXPECT_EQ(call(8, M).type(), Variant::Type::Integer);
    buf_lastPrt[b_->bf_ID].clear();
    EXPECT_EQ(vb::toString(call(41, B)), QString());
    // Empty names are ordinary answers: none of the calls above may have stopped the run.
    EXPECT_EQ(run_OK, 1);
}

TEST_F(ElementServices, ElementsNotFoundOrOfAnotherKindAnswerMinusOneAndStopTheRun)
{
    const QString X = quoted(QStringLiteral("MM_Model_X"));
    // The first rows use a name that no node has, the later ones an existing node of the wrong
    // kind, which gets a different message. The wording differs from service to service, often
    // just by the number after the label (17 for service 7, 7 for service 8), so a row also pins
    // which service complained.
    const struct {
        int id;
        QString arg;
        const char* message;
    } cases[] = {
        {7, X, "机器名称17：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {8, X, "机器名称7：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {9, X, "KOVA_Buffer_nparts：输入参数非法，找不到该库存节点，请核查！"},
        {41, X, "库存名称：MM_Model_X 有误，找不到该库存节点，请核查！"},
        {45, X, "机器名称12：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {47, X, "机器名称22：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {48, X, "机器名称25：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {49, X, "机器名称28：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {50, X, "机器名称31：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {51, X, "机器名称34：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {52, X, "机器名称37：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {53, X, "机器名称40：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {54, X, "机器名称43：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {55, X, "Part名称：MM_Model_X 有误，模型上找不到该Part节点，请核查！"},
        {5, X, "Shift名称：MM_Model_X 有误，找不到该Shift节点，请核查！"},
        {7, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_Status：MM_Model_B 有误类型不匹配，请核查！"},
        {8, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_nparts：MM_Model_B 有误类型不匹配，请核查！"},
        {45, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_Type：MM_Model_B 有误类型不匹配，请核查！"},
        {47, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_WorkT：MM_Model_B 有误类型不匹配，请核查！"},
        {48, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_WaitT：MM_Model_B 有误类型不匹配，请核查！"},
        {49, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_BlockT：MM_Model_B 有误类型不匹配，请核查！"},
        {50, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_WaitLaborT：MM_Model_B 有误类型不匹配，请核查！"},
        {51, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_SetupT：MM_Model_B 有误类型不匹配，请核查！"},
        {52, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_BreakDwnT：MM_Model_B 有误类型不匹配，请核查！"},
        {53, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_OperNum：MM_Model_B 有误类型不匹配，请核查！"},
        {54, quoted(QStringLiteral("MM_Model_B")), "KOVA_Mac_NQTY：MM_Model_B 有误类型不匹配，请核查！"},
        {9, quoted(QStringLiteral("MM_Model_M")), "KOVA_Buffer_nparts：MM_Model_M 有误类型不匹配，请核查！"},
        {41, quoted(QStringLiteral("MM_Model_M")), "KOVA_Buffer_lastPart：MM_Model_M 有误类型不匹配，请核查！"},
        {55, quoted(QStringLiteral("MM_Model_M")), "KOVA_Prt_Ship：MM_Model_M 有误类型不匹配，请核查！"},
        {5, quoted(QStringLiteral("MM_Model_M")), "KOVA_Shift_Status：MM_Model_M 有误类型不匹配，请核查！"},
        // A translated argument is named by its node; a position that names none by itself.
        {7, quoted(QStringLiteral("30000\\")), "机器名称17：30000\\ 有误，找不到该机器节点，请核查！"},
    };
    for (const auto& c : cases) {
        // The case before left run_OK at 0. Without this reset the check at the end of the loop
        // would pass even if the service stopped nothing.
        run_OK = 1;
        // Registered before the call, since the box comes up while the service runs.
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        const Variant v = call(c.id, c.arg);
        EXPECT_EQ(v.type(), Variant::Type::Integer) << c.message;
        EXPECT_EQ(vb::toInteger(v), -1) << c.message;
        EXPECT_EQ(run_OK, 0) << c.message;
    }
}

TEST_F(ElementServices, ShiftStatusAsksTheShift)
{
    ModelPtr shift = make(main(), QStringLiteral("Day"), CreateKind::Shift);
    // The number the hook below must receive as its slot.
    shift->ele_ID = 2;
    int onDuty = 0;
    // Any slot but 2 answers -5, so a 0 or 1 from the service proves that it passed the shift's
    // own ele_ID. onDuty is captured by reference: setting it to 1 later changes the next answer
    // without installing the hook again.
    element_Hooks().shiftStatus = [&onDuty](int slot) { return slot == 2 ? onDuty : -5; };
    EXPECT_EQ(vb::toInteger(call(5, quoted(QStringLiteral("MM_Model_Day")))), 0);
    onDuty = 1;
    EXPECT_EQ(vb::toInteger(call(5, quoted(QStringLiteral("MM_Model_Day")))), 1);
    EXPECT_EQ(run_OK, 1);
}

// Services 10 and 11 read and write an attribute of a part waiting at a machine, 12 and 13 do the
// same for a buffer. The array holds the element, the position counted from 1, the attribute name
// and, for the writing services, the value.
TEST_F(ElementServices, AttributesOfTheNthWaitingPart)
{
    PartPtr first = s_->make_Part(), second = s_->make_Part();
    queue(*m_).add_Node(first);
    queue(*m_).add_Node(second);
    b_->add_Node(s_->make_Part());
    second->set_Attr(QStringLiteral("MM_Model_Color"), Variant(4.0f));
    const QString M = quoted(QStringLiteral("MM_Model_M")), B = quoted(QStringLiteral("MM_Model_B"));
    // Position 2 is the part that was given 4.0 above. The attribute name is in lower case on
    // purpose: it must be found whatever its case.
    EXPECT_EQ(vb::toSingle(call(10, QStringLiteral("Array(") + M + QStringLiteral(", 2, \"mm_model_color\")"))), 4.0f);
    EXPECT_EQ(vb::toInteger(call(11, QStringLiteral("Array(") + M + QStringLiteral(", 1, \"MM_Model_Color\", 9)"))), 1);
    // Read from the part itself, not through a service: the 9 must have reached the very part that
    // stands in the queue. The writing service answers 1 for success.
    EXPECT_EQ(vb::toSingle(first->get_Attr(QStringLiteral("MM_Model_Color"))), 9.0f);
    // Written before it is read: the next line expects the 2 stored here.
    EXPECT_EQ(vb::toInteger(call(13, QStringLiteral("Array(") + B + QStringLiteral(", 1, \"MM_Model_Color\", 2)"))), 1);
    EXPECT_EQ(vb::toSingle(call(12, QStringLiteral("Array(") + B + QStringLiteral(", 1, \"MM_Model_Color\")"))), 2.0f);
    // No n-th part: -1 without a message, and the run goes on.
    for (const char* n : {"3", "0"})
        EXPECT_EQ(vb::toInteger(call(10, QStringLiteral("Array(") + M + QStringLiteral(", ") + QString::fromLatin1(n)
                                             + QStringLiteral(", \"MM_Model_Color\")"))),
                  -1);
    // Two parts wait, so 3 lies past the end and 0 before the first position. Both are misses, not
    // errors.
    EXPECT_EQ(run_OK, 1);
    // The first row leaves out the value that service 11 needs. For an unknown machine service 10
    // names it in the message, while service 11 reports an illegal parameter without the name.
    const struct {
        int id;
        QString args;
        const char* message;
    } refused[] = {
        {11, QStringLiteral("Array(") + M + QStringLiteral(", 1, \"MM_Model_Color\")"), "函数调用参数不完整，请核查！"},
        {10, QStringLiteral("Array(\"MM_Model_X\", 1, \"a\")"), "机器名称45：MM_Model_X 有误，找不到该机器节点，请核查！"},
        {10, QStringLiteral("Array(") + B + QStringLiteral(", 1, \"a\")"), "KOVA_Mac_getAttr：MM_Model_B 不是机器元素，请核查！"},
        {11, QStringLiteral("Array(\"MM_Model_X\", 1, \"a\", 1)"), "KOVA_Mac_setAttr：输入参数非法，请核查！"},
        {11, QStringLiteral("Array(") + B + QStringLiteral(", 1, \"a\", 1)"), "KOVA_Mac_setAttr：MM_Model_B 不是机器元素，请核查！"},
        {12, QStringLiteral("Array(\"MM_Model_X\", 1, \"a\")"), "库存名称：MM_Model_X 有误，找不到该库存节点，请核查！"},
        {12, QStringLiteral("Array(") + M + QStringLiteral(", 1, \"a\")"), "KOVA_Buffer_getAttr：MM_Model_M 不是库存元素，请核查！"},
        {13, QStringLiteral("Array(") + M + QStringLiteral(", 1, \"a\", 1)"), "元素名称：MM_Model_M 不是库存元素，请核查！"},
    };
    for (const auto& c : refused) {
        run_OK = 1;
        test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_EQ(vb::toInteger(call(c.id, c.args)), -1) << c.message;
        EXPECT_EQ(run_OK, 0) << c.message;
    }
}

TEST_F(ElementServices, MachineStatisticsAreTimesInEachStateAndOperations)
{
    const QString M = quoted(QStringLiteral("MM_Model_M"));
    // The clock still stands at 0 here, so there is nothing to report: the service shows this
    // message and answers -1.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真时间为0，没有统计数据！"));
    EXPECT_EQ(vb::toSingle(call(47, M)), -1.0f);
    EXPECT_EQ(run_OK, 1);  // the run is not stopped by it
    simu_Clock = 50.0f;
    m_->status_ID = MachineStatus::Busy;
    m_->work_T = 20.0f;
    // Busy since 40 with the clock at 50: the 10 units still running are added to the 20 already
    // booked, which gives the 30 expected from service 47.
    m_->start_T = 40.0f;
    m_->wait_T = 6.0f;
    m_->Operation_Num = 4;
    const Variant work = call(47, M);
    EXPECT_EQ(work.type(), Variant::Type::Single);
    EXPECT_FLOAT_EQ(vb::toSingle(work), 30.0f);
    // The machine is busy, so the booked waiting time of 6 comes back unchanged.
    EXPECT_FLOAT_EQ(vb::toSingle(call(48, M)), 6.0f);
    m_->status_ID = MachineStatus::WaitingPart;
    // Waiting since 45 with the clock at 50 adds 5 to the booked 6, hence 11.
    m_->last_T = 45.0f;
    EXPECT_FLOAT_EQ(vb::toSingle(call(48, M)), 11.0f);  // the wait going on counts
    EXPECT_FLOAT_EQ(vb::toSingle(call(53, M)), 4.0f);
    m_->block_T = 7.0f;
    m_->wait_laborT = 3.0f;
    m_->setup_T = 2.0f;
    m_->break_T = 1.0f;
    // None of these states is the current one, so each service returns just the booked time. The
    // four values differ, so a service that read the wrong field would show.
    const std::pair<int, float> times[] = {{49, 7.0f}, {50, 3.0f}, {51, 2.0f}, {52, 1.0f}};
    for (const auto& [id, time] : times)
        EXPECT_FLOAT_EQ(vb::toSingle(call(id, M)), time) << id;
    EXPECT_EQ(n_staMacRow, 0);  // the table was scratch space

    // A group: its own machine and every member, each once.
    auto nodes = group(main(), QStringLiteral("G"), CreateKind::Machine, 3, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    float ops = 1;
    for (const ModelPtr& n : nodes) {
        machine& g = *all_Machine[n->ele_ID];
        // Finished has no period still running, so the clock at 50 adds nothing to the 10 booked
        // for each machine.
        g.status_ID = MachineStatus::Finished;
        g.work_T = 10.0f;
        // The machines get 1, 2 and 3 operations. With equal work times, skipping one machine and
        // counting another twice would still give 30, but it would move this sum away from 6.
        g.Operation_Num = static_cast<int32_t>(ops++);
    }
    EXPECT_FLOAT_EQ(vb::toSingle(call(47, quoted(QStringLiteral("MM_Model_G")))), 30.0f);
    EXPECT_FLOAT_EQ(vb::toSingle(call(53, quoted(QStringLiteral("MM_Model_G")))), 6.0f);
}
