// Model files that made a run loop for ever (tests/data/run, from a probe of mutated files): each
// run now stops with a message naming the element and what it refused, as kovarun runs them.
#include "support.h"

#include "engine/model/Buffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/script/ScriptHost.h"
#include "platform/desktop/HeadlessDesktop.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "support/TestPaths.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace kova::test {
namespace {

class HangTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_FALSE(frmMDI::load_Model().has_value());
        // A short Timeout: the endless rules stop in a blink.
        Model_base::set_ScriptTimeout(100);
    }
    static void open(const char* file)
    {
        frmMDI::open_ModelFile(kova::test::dataPath("/run/") + QString::fromLatin1(file));
        ASSERT_EQ(Model_base::file_ErrID, 0) << file;
    }
    static RunDriver::Result run() { return RunDriver::run_ToEnd(); }
};

TEST_F(HangTest, APartIntervalOfZeroStopsWhenTheClockCanNeverMoveOn)
{
    open("hang-part-interval-0.KVsim");
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Line_P1 的零件到达间隔为0，同一时刻已连续到达32767次，"
                                                "仿真时间无法推进，请核查！"));
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
    EXPECT_EQ(r.clock, 0.5f);
}

TEST_F(HangTest, ANegativePartIntervalStopsAtOnce)
{
    open("hang-part-interval-negative.KVsim");
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Line_P1 的零件到达间隔为-1，到达间隔须为不小于0的数，请核查！"));
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
    EXPECT_EQ(r.clock, 0.5f);
}

TEST_F(HangTest, AMachineInputQuantityOfZeroStopsTheRun)
{
    open("hang-machine-input-count-0.KVsim");
    desktop().expectMsgBox(vbOK,
                           QStringLiteral("元素：MM_Model_Line_M1 的零件输入数量为0，输入数量须为1到32767之间的数，请核查！"));
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
}

// A clock that cannot move on: a positive interval too small for the single-precision clock
// (0.5 + 1E-30 is 0.5; from 8192 the clock moves in steps of 0.000977, and 0.0004 rounds back) is
// an interval of 0 to the source's own count; a machine of cycle time 0 that pushes back to the
// buffer it pulls from fills the instant with its events until the loop's count stops the run.
TEST_F(HangTest, AClockThatCannotMoveOnStopsTheRunAtOnce)
{
    const struct {
        const char* file;
        const char* message;
        float clock;
    } cases[] = {
        {"hang-interval-1e-30.KVsim",
         "元素：MM_Model_Line_P1 的零件到达间隔为1E-30，同一时刻已连续到达32767次，仿真时间无法推进，请核查！", 0.5f},
        {"hang-interval-0.0004-at-8192.KVsim",
         "元素：MM_Model_Line_P1 的零件到达间隔为0.0004，同一时刻已连续到达32767次，仿真时间无法推进，请核查！", 8192.0f},
        {"hang-zero-cycle-loop.KVsim",
         "元素：MM_Model_Line_M1 的事件在同一时刻（仿真钟 0.5）已连续发生262144次，仿真时间无法推进，请核查！", 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        const RunDriver::Result r = run();
        EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
        EXPECT_EQ(r.clock, c.clock);
    }
}

// A big opening stock released at 0 through zero-time steps is a flow that ends: parts from P
// pass B1 ... B9 (mode Max, threshold 0) and leave the model from B9, all at clock 0. 30 000
// parts in one batch make 270 000 buffer exits at 0; 300 000 parts (100 batches of 3 000, the
// source's interval 0) make 2 700 000. Every part is shipped by the run length of 5, and every
// buffer took in and gave out each of them.
class ZeroTimeFlow : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // every class answered by its element
    }
};

TEST_F(ZeroTimeFlow, AnOpeningStockThroughNineZeroTimeBuffersIsShippedAtZero)
{
    const struct {
        int32_t parts;
        const char* batch;
        const char* interval;
    } cases[] = {{30000, "30000", "1"}, {300000, "3000", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        TearDown();
        SetUp();
        std::vector<const buffer*> buffers;
        for (int k = 1; k <= 9; ++k) {
            ModelPtr node = make(main(), QStringLiteral("B") + QString::number(k), Model_base::CreateKind::Buffer);
            const QString next = k < 9 ? QStringLiteral("MM_Model_B") + QString::number(k + 1) : QStringLiteral("ship");
            ASSERT_TRUE(Model_base::create_BufferEle(*node, BufferMode::Max, c.parts, QStringLiteral("0"), {}, {},
                                                     QStringLiteral("push_to = array(") + next + QStringLiteral(")")));
            buffers.push_back(Model_base::all_Buffer[node->ele_ID].get());
        }
        ModelPtr source = make(main(), QStringLiteral("P"), Model_base::CreateKind::Part);
        ASSERT_TRUE(Model_base::create_PartEle(*source, QStringLiteral("P"), 1, QString::fromLatin1(c.interval), 0.0f,
                                               c.parts, {}, {}, QStringLiteral("push_to = array(MM_Model_B1)")));
        Part& p = *Model_base::all_Part[source->ele_ID];
        p.element_Name = QString::fromLatin1(c.batch);
        setRunLength(QStringLiteral("5"));
        const RunDriver::Result r = RunDriver::run_ToEnd();
        EXPECT_EQ(r.end, frmMDI::RunEnd::RunLength);
        EXPECT_EQ(r.clock, 5.0f);
        EXPECT_EQ(Model_base::prt_Serial[p.p_ID], c.parts);
        EXPECT_EQ(Model_base::prt_Shipped[p.p_ID], c.parts);
        EXPECT_EQ(Model_base::prt_Refused[p.p_ID], 0);
        for (const buffer* b : buffers) {
            EXPECT_EQ(b->total_In, c.parts);
            EXPECT_EQ(b->total_Out, c.parts);
            EXPECT_EQ(b->Nparts(), 0);
        }
    }
}

// Endless loops in script: past the Timeout the question (a headless run's desktop answers its
// default, stop), then the stop told as a Timeout of the rule that ran it, naming the element and
// the rule, and without the stop's error number.
TEST_F(HangTest, AnEndlessInitializeActionIsStoppedAndTheRunDoesNotStart)
{
    open("hang-init-action-endless-loop.KVsim");
    desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBoxContaining(QStringLiteral("initialize action 运行超时，请核查: 错误行号："), vbOK);
    EXPECT_EQ(run().end, frmMDI::RunEnd::PrepareFailed);
    const QString& told = desktop().lastMessage()->prompt;
    EXPECT_TRUE(told.endsWith(QStringLiteral("  错误描述 脚本运行超过了规定的时间（Timeout），已停止"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("错误编号"))) << told.toStdString();
}

TEST_F(HangTest, AnEndlessMachineRuleAsksThenStopsTheRun)
{
    open("hang-machine-rule-endless-loop.KVsim");
    // The user lets it run once more, then stops it.
    desktop().expectMsgBox(vbNo, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Line_M1 push_to 规则运行超时，请核查: 错误行号："), vbOK);
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
    const QString& told = desktop().lastMessage()->prompt;
    EXPECT_TRUE(told.endsWith(QStringLiteral("  错误描述 脚本运行超过了规定的时间（Timeout），已停止"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("语法错误"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("错误编号"))) << told.toStdString();
}

// Boxes in an endless loop, each answered at once by a desktop without a user: the Timeout's
// period goes on through them, so the loop stops as any other does, on the box's line. Of the
// call's boxes the desktop writes the first ten, how many it left out, and the last ten, of
// which the Timeout's question is the last.
TEST_F(HangTest, BoxesAnsweredAtOnceInALoopDoNotHoldOffTheTimeout)
{
    const struct {
        const char* file;
        const char* box;
    } cases[] = {
        {"hang-msgbox-loop.KVsim", "[KOVA] m -> 确定"},
        {"hang-inputbox-loop.KVsim", "[KOVA] i -> \"\""},
    };
    const QRegularExpression leftOut(QStringLiteral("^\\[KOVA\\] ……此次脚本调用另有([0-9]+)条提示未显示……$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        QStringList lines;
        HeadlessDesktop headless([&](const QString& line) { lines << line; });
        {
            const ScopedDesktop scoped(headless);
            EXPECT_EQ(run().end, frmMDI::RunEnd::PrepareFailed);
        }
        ASSERT_EQ(lines.size(), 10 + 1 + 10 + 1) << lines.join(QLatin1Char('\n')).toStdString();
        for (int i : {0, 9, 11, 19})
            EXPECT_EQ(lines[i], QString::fromUtf8(c.box)) << i;
        const QRegularExpressionMatch m = leftOut.match(lines[10]);
        ASSERT_TRUE(m.hasMatch()) << lines[10].toStdString();
        EXPECT_GT(m.captured(1).toLongLong(), 0);
        EXPECT_EQ(lines[20], QStringLiteral("[请确认] 脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？ -> 是(Y)"));
        EXPECT_TRUE(lines[21].startsWith(QStringLiteral("[KOVA] initialize action 运行超时，请核查: 错误行号： 2  错误描述 "
                                                        "脚本运行超过了规定的时间（Timeout），已停止")))
            << lines[21].toStdString();
    }
}

// The same boxes answered by a user (the window's): once they have come for the Timeout's period
// in the initialize action, the next answer is followed by the Timeout's question; Yes stops the
// action with the Timeout's message and the run does not start.
TEST_F(HangTest, BoxesAUserAnswersInALoopAreAskedAboutAfterThePeriod)
{
    open("hang-msgbox-loop.KVsim");
    desktop().expectRepeatedMsgBox(vbOK, QStringLiteral("m"));
    desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBoxContaining(QStringLiteral("initialize action 运行超时，请核查: 错误行号： 2  错误描述 "
                                                    "脚本运行超过了规定的时间（Timeout），已停止"),
                                     vbOK);
    EXPECT_EQ(run().end, frmMDI::RunEnd::PrepareFailed);
    EXPECT_GE(desktop().messageCount(), 4);
}

// A loop of slow turns in M1's input action (80 ms a turn, 5000 turns): the Timeout's question
// comes within the period and a turn or two, where it came after 64 turns and then 4096 more.
TEST_F(HangTest, ALoopOfSlowTurnsMeetsTheQuestionWithinThePeriod)
{
    open("hang-slow-turns.KVsim");
    desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Line_M1 action_on_input 规则运行超时"), vbOK);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run().end, frmMDI::RunEnd::HandlerStop);
    // Generous: ten seconds where the old reading took minutes.
    EXPECT_LT(timer.elapsed(), 10000);
}

// An object a rule leaves behind whose Class_Terminate shows a box, writes Func_monitor, sets
// MODEL.sub_ID or loops: the engine's end runs it while the desktop and the host are there, and
// a loop there ends at its Timeout.
TEST_F(HangTest, WhatARunLeftToTerminateRunsWhenTheEnginesClose)
{
    const struct {
        const char* file;
        bool loops;
    } cases[] = {
        {"crash-exit-terminate-msgbox.KVsim", false},
        {"crash-exit-terminate-monitor.KVsim", false},
        {"crash-exit-terminate-model.KVsim", false},
        {"crash-exit-terminate-loop.KVsim", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        const bool boxes = QByteArray(c.file).contains("msgbox");
        if (boxes)
            desktop().expectRepeatedMsgBox(vbOK, QStringLiteral("t"));
        frmMDI::Text2_Change(QStringLiteral("50"));
        EXPECT_EQ(run().end, frmMDI::RunEnd::RunLength);
        EXPECT_TRUE(desktop().verifyAllAnswersUsed());
        const int shown = desktop().messageCount();
        if (c.loops)
            desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
        if (boxes)
            desktop().expectMsgBox(vbOK, QStringLiteral("t"));
        EXPECT_EQ(Model_function::close_Engines(), !c.loops);
        EXPECT_TRUE(desktop().verifyAllAnswersUsed());
        EXPECT_EQ(desktop().messageCount() - shown, c.loops || boxes ? 1 : 0);
    }
}

// A Class_Terminate that loops, in M1's input action: the stop answered in it stops the rule too,
// which fails with the Timeout at the statement that let the object go, and the run stops.
TEST_F(HangTest, AStopInAClassTerminateStopsItsRule)
{
    open("stop-ignored-class-terminate.KVsim");
    desktop().expectMsgBox(vbYes, QStringLiteral("脚本已连续运行0.1秒仍未结束，可能陷入了死循环。是否停止脚本？"));
    desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_Line_M1 action_on_input 规则运行超时，请核查: 错误行号： 3  错误描述 "
                                                    "脚本运行超过了规定的时间（Timeout），已停止"),
                                     vbOK);
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
    EXPECT_EQ(r.clock, 0.5f);
}

}  // namespace
}  // namespace kova::test
