// The built-in services of time, run control, random numbers, arrays, the current part and
// statements, called from script through the stub protocol and the dispatcher.
#include "support.h"

#include "platform/automation/Convert.h"
#include "support/ServiceStub.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/ServicesRun.h"

#include <set>

namespace kova::test {
namespace {

// Each test calls the built-in services as a model's script would: the stub's svc function takes a
// service number and its arguments, the dispatcher answers, and call() fetches the result from the
// script variable r. The checks look at the type of the answer as well as its value. Services that
// fail do so in one of two ways: they tell the user and clear run_OK, or they raise a script error
// in the caller. SetUp has to load the stub first, since svc does not exist in a new engine.
class ServicesTest : public RunTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the stub is then added to the engine created after it.
        RunTest::SetUp();
        vbs::ScriptControl& sc = Model_function::new_MainEngine();
        ASSERT_TRUE(sc.addCode(QString::fromLatin1(kServiceStub))) << sc.error().description.toStdString();
    }
    static vbs::ScriptControl& sc() { return frmMDI::mysc(); }
    // Runs "r = svc(...)" and answers r.
    static Variant call(const QString& args)
    {
        // A failed statement marks the test but does not end it, and r may then still hold the
        // answer of an earlier call. Tests that expect a script error use executeStatement
        // directly.
        EXPECT_TRUE(sc().executeStatement(QStringLiteral("r = svc(") + args + QStringLiteral(")")))
            << args.toStdString() << ": " << sc().error().description.toStdString();
        return sc().global(QStringLiteral("r"));
    }
    // Taken as UTF-8, so literals with Chinese text reach the script unharmed.
    static Variant call(const char* args) { return call(QString::fromUtf8(args)); }
};

TEST_F(ServicesTest, TimeAnswersTheClockAsASingle)
{
    Variant t = call("4, 0");
    EXPECT_EQ(t.type(), Variant::Type::Single);
    EXPECT_EQ(vb::toSingle(t), 0.0f);
    Model_base::simu_Clock = 7.5f;
    EXPECT_EQ(vb::toSingle(call("4, 0")), 7.5f);
}

TEST_F(ServicesTest, RandomDrawsHaveTheirRangesAndTypes)
{
    // Equal bounds leave a single possible value.
    EXPECT_EQ(vb::toDouble(call("6, Array(3, 3)")), 3.0);
    // Gathers the distinct values of 200 draws. A value outside 1 to 6 or a fraction would add a
    // member, and a face that never came up would be missing; the chance of that with fair draws
    // is below one in a hundred million million.
    std::set<double> dice;
    for (int i = 0; i < 200; ++i) {
        const Variant u = call("6, Array(2, 5)");
        EXPECT_EQ(u.type(), Variant::Type::Double);
        EXPECT_GE(vb::toDouble(u), 2.0);
        // The upper bound is excluded for service 6, whereas service 14 must reach both of its
        // ends.
        EXPECT_LT(vb::toDouble(u), 5.0);
        const Variant d = call("14, Array(1, 6)");
        EXPECT_EQ(d.type(), Variant::Type::Double);
        dice.insert(vb::toDouble(d));
    }
    EXPECT_EQ(dice, (std::set<double>{1, 2, 3, 4, 5, 6}));
    const Variant e = call("37, 0");
    EXPECT_EQ(e.type(), Variant::Type::Single);
    EXPECT_EQ(vb::toSingle(e), 0.0f);
    EXPECT_GT(vb::toSingle(call("37, 2")), 0.0f);
    EXPECT_EQ(call("36, Array(10, 0)").type(), Variant::Type::Double);
    // With 0 as second argument there is no spread, so the draw is exactly the first argument.
    EXPECT_DOUBLE_EQ(vb::toDouble(call("36, Array(10, 0)")), 10.0);
}

TEST_F(ServicesTest, ArrayExtremes)
{
    // Services 15 and 16 take the extreme of the whole array, 18 and 19 leave out element 0. The
    // rows with -9 and 99 show it: 18 answers 3 and 19 answers 5, although the first element is
    // more extreme.
    const struct {
        const char* args;
        float answer;
    } cases[] = {
        {"15, Array(4, -1, 7)", -1.0f}, {"16, Array(4, -1, 7)", 7.0f},  {"18, Array(4, -1, 7)", -1.0f},
        {"18, Array(-9, 3, 5)", 3.0f},  {"19, Array(99, 3, 5)", 5.0f},  {"16, Array(2.5)", 2.5f},
        {"15, Array(2.5)", 2.5f},
    };
    for (const auto& c : cases) {
        const Variant v = call(c.args);
        EXPECT_EQ(v.type(), Variant::Type::Single) << c.args;
        EXPECT_EQ(vb::toSingle(v), c.answer) << c.args;
    }
}

TEST_F(ServicesTest, TooFewElementsAreToldAndStopTheRunWithoutEndingTheProgram)
{
    // Services 18 and 19 already refuse one element, because nothing is left once element 0 is
    // passed over; 15 and 16 refuse just the empty array.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"19, Array(4)", "AMAX:参数数量不完整，请查阅"},
        {"18, Array(4)", "AMIN:参数数量不完整，请查阅"},
        {"16, Array()", "AMAX:参数数量不完整，请查阅"},
        {"15, Array()", "AMIN:参数数量不完整，请查阅"},
    };
    for (const auto& c : cases) {
        // The case before left run_OK at 0, so it is raised again to show that this case clears it
        // by itself.
        Model_base::run_OK = 1;
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        EXPECT_EQ(vb::toLong(call(c.args)), -1) << c.args;
        EXPECT_EQ(Model_base::run_OK, 0);
    }
}

TEST_F(ServicesTest, ArgumentsOfAnotherShapeBecomeTheCallersScriptError)
{
    EXPECT_FALSE(sc().executeStatement(QStringLiteral("r = svc(15, 3)")));
    // 13 is VBScript's type mismatch: a plain number came where an array is needed. The 9 below is
    // subscript out of range, because Array(1) has no second element.
    EXPECT_EQ(sc().error().number, 13);
    EXPECT_FALSE(sc().executeStatement(QStringLiteral("r = svc(6, Array(1))")));
    EXPECT_EQ(sc().error().number, 9);
    EXPECT_EQ(vb::toLong(call("4, 0")), 0);  // the engine still answers
}

TEST_F(ServicesTest, EvalExpressAndRunStatement)
{
    EXPECT_EQ(vb::toLong(call("61, \"1 + 2\"")), 3);

    // Makes speed a global before the service runs, so the assignment inside the service can be
    // read back from the engine.
    EXPECT_TRUE(sc().executeStatement(QStringLiteral("speed = 1")));
    const Variant one = call("60, \"speed = 5\"");
    EXPECT_EQ(one.type(), Variant::Type::Integer);
    // The 1 reports success; it is not the value the statement assigned.
    EXPECT_EQ(vb::toLong(one), 1);
    EXPECT_EQ(vb::toLong(sc().global(QStringLiteral("speed"))), 5);

    // A statement that itself calls a built-in function: the calls nest.
    Model_base::simu_Clock = 3.0f;
    // The inner service answers 3 and the outer one still answers 1, so a nested call does not
    // overwrite the answer of the call around it.
    EXPECT_EQ(vb::toLong(call("60, \"t = svc(4, 0)\"")), 1);
    EXPECT_EQ(vb::toSingle(sc().global(QStringLiteral("t"))), 3.0f);
}

TEST_F(ServicesTest, AFailingStatementOrExpressionIsToldAndLeavesTheLastAnswer)
{
    // Puts 42 in place as the last answer, which the failing calls are then seen to return.
    EXPECT_EQ(vb::toLong(call("61, \"40 + 2\"")), 42);
    desktop().expectMsgBox(vbOK, QStringLiteral("表达式：1 +  书写语法错误，请核查 "));
    // The caller receives a stale 42 that looks like a real result; the failure itself shows in
    // the message and in run_OK.
    EXPECT_EQ(vb::toLong(call("61, \"1 + \"")), 42);
    EXPECT_EQ(Model_base::run_OK, 0);

    Model_base::run_OK = 1;
    desktop().expectMsgBox(vbOK, QStringLiteral("函数：x = ( 书写语法错误。如未使用函数名全称、或者函数形参多于2时书写格式不需加括号等，请核查 "));
    // Service 60 gives back the 42 of service 61, so the last answer is shared between the two.
    EXPECT_EQ(vb::toLong(call("60, \"x = (\"")), 42);
    EXPECT_EQ(Model_base::run_OK, 0);
}

// A statement or expression stopped by the Timeout (the user answered the question with stop) is
// told as that stop, naming the text, with no hint about how to write it; the run ends.
TEST_F(ServicesTest, AStatementOrExpressionStoppedByTheTimeoutIsToldAsTheStop)
{
    // The timeout is in milliseconds: 100 appears as 0.1 seconds in the question below.
    Model_base::set_ScriptTimeout(100);
    // Service 61 evaluates an expression, and a loop cannot be written in one, so the endless loop
    // is wrapped in a function.
    ASSERT_TRUE(sc().addCode(QStringLiteral("Function Spin()\r\nDo : Loop\r\nEnd Function\r\n")));
    const QString question = QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？");
    const struct {
        const char* call;
        const char* told;
    } cases[] = {
        {"r = svc(60, \"Do : Loop\")", "函数：Do : Loop 运行超时，请核查 脚本运行超过了规定的时间（Timeout），已停止"},
        {"r = svc(61, \"Spin()\")", "表达式：Spin() 运行超时，请核查 脚本运行超过了规定的时间（Timeout），已停止"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Sets both the last answer and r to 42. The check at the end thus holds whether the
        // stopped rule still assigned r or was cut off before it could.
        EXPECT_EQ(vb::toLong(call("61, \"40 + 2\"")), 42);
        Model_base::run_OK = 1;
        // The question comes first, and answering Yes stops the script; the message naming the
        // text follows.
        desktop().expectMsgBox(vbYes, question);
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.told));
        sc().executeStatement(QString::fromUtf8(c.call));  // the rule itself may stop too: no matter
        EXPECT_EQ(Model_base::run_OK, 0);
        EXPECT_EQ(vb::toLong(sc().global(QStringLiteral("r"))), 42);
    }
}

TEST_F(ServicesTest, PrintInfoAppendsLinesInCallOrder)
{
    int told = 0;
    // The callback refers to a local counter, while the log is shared and outlives the test, so it
    // is removed at the end.
    Model_function::info_Log().notify = [&] { ++told; };
    EXPECT_EQ(vb::toLong(call("62, \"first\"")), 1);
    EXPECT_EQ(vb::toLong(call("62, \"second\"")), 1);
    EXPECT_EQ(Model_function::info_Log().text, QStringLiteral("first\r\nsecond\r\n"));
    EXPECT_EQ(Model_function::info_Log().lines, 2);
    EXPECT_TRUE(Model_function::info_Log().windowLoaded);
    EXPECT_EQ(told, 2);
    Model_function::info_Log().notify = nullptr;
}

TEST_F(ServicesTest, TheCurrentPartsAttributesAndName)
{
    auto p = std::make_shared<Part>();
    p->name = QStringLiteral("Gear");
    Model_base::cur_Part = p;
    EXPECT_EQ(vb::toString(call("26, 0")), QStringLiteral("Gear"));
    const Variant one = call("3, Array(\"speed\", 4.5)");
    EXPECT_EQ(vb::toLong(one), 1);
    // 4.5 has an exact Single representation, so plain equality is enough here and in the reads
    // below.
    EXPECT_EQ(p->speed, 4.5f);
    EXPECT_EQ(vb::toSingle(call("2, \"speed\"")), 4.5f);
    EXPECT_EQ(vb::toSingle(call("2, \"SPEED\"")), 4.5f);  // names match without regard to case
}

TEST_F(ServicesTest, VehiclePartsCountsTheAssemblyStoreByAssemblyId)
{
    buffer& store = *Model_base::all_Buffer[4];
    // Three of the four parts carry assembly id 5. The one with 6 must not be counted, and neither
    // is the vehicle below, which is the current part but not in the store.
    for (int32_t id : {5, 6, 5, 5}) {
        auto p = std::make_shared<Part>();
        p->ass_ID = id;
        store.add_Node(p);
    }
    auto vehicle = std::make_shared<Part>();
    vehicle->ass_ID = 5;
    Model_base::cur_Part = vehicle;
    const Variant n = call("1, 0");
    EXPECT_EQ(n.type(), Variant::Type::Long);
    EXPECT_EQ(vb::toLong(n), 3);
}

TEST_F(ServicesTest, StopRunLetsTheRuleFinishAndTakesNoFurtherEvent)
{
    handle(EventClass::PipeFinish, [](const EventRecord& ev) {
        if (ev.time == 2.0f) {
            // The second statement comes after the stop request; after_Stop becomes 1 only if the
            // script is allowed to go on to its end.
            EXPECT_TRUE(frmMDI::mysc().executeStatement(QStringLiteral("svc 46, 0\r\nafter_Stop = 1")));
        }
        return HandlerResult::Done;
    });
    for (int t = 1; t <= 3; ++t)
        event(EventClass::PipeFinish, static_cast<float>(t));
    setRunLength(QStringLiteral("100"));
    frmMDI::run_Started = 1;  // resume: the engine with its stub stays
    Model_base::simu_Clock = 0.5f;
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::Stopped);
    // The event at 3 was due well within the run length, so it is the stop that kept it from being
    // taken.
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{1, 2}));
    EXPECT_EQ(vb::toLong(frmMDI::mysc().global(QStringLiteral("after_Stop"))), 1);
    EXPECT_EQ(frmMDI::run_ID, 0);
}

TEST_F(ServicesTest, DisArrayShowsTwelveElementsAndTheSize)
{
    // The test engine is separate from the main one, so the stub loaded in SetUp is not in it and
    // has to be added again.
    vbs::ScriptControl& test = editor::new_TestEngine();
    ASSERT_TRUE(test.addCode(QString::fromLatin1(kServiceStub)));
    ASSERT_TRUE(test.addCode(QStringLiteral("Dim para1(3, 4), para2\r\npara1(2, 1) = 21\r\npara1(3, 4) = 34\r\npara2 = 7\r\n")));
    // The announced order follows the service: ii is the outer index up to 4, jj the inner one up
    // to 3, and the value shown is para1(jj, ii). So para1(2, 1) = 21 belongs to ii 1 and jj 2.
    // Elements never assigned show as empty text.
    for (int ii = 1; ii <= 4; ++ii)
        for (int jj = 1; jj <= 3; ++jj) {
            QString value;
            if (jj == 2 && ii == 1)
                value = QStringLiteral("21");
            if (jj == 3 && ii == 4)
                value = QStringLiteral("34");
            desktop().expectMsgBox(vbOK, QStringLiteral("ii ==") + QString::number(ii) + QStringLiteral(" jj ==")
                                             + QString::number(jj) + QStringLiteral("aa ==") + value);
        }
    // The thirteenth message shows para2, which the script above set to 7.
    desktop().expectMsgBox(vbOK, QStringLiteral("soft_Dim ==7"));
    // Set for this one call and put back to 0 afterwards, because it is global and would carry
    // over into later tests.
    editor::runVBS_ID = 1;
    EXPECT_TRUE(test.executeStatement(QStringLiteral("svc 20, 0")));
    editor::runVBS_ID = 0;
}

}  // namespace
}  // namespace kova::test
