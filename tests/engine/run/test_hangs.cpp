// Model files that made a run loop for ever (tests/data/run, from a probe of mutated files): each
// run now stops with a message naming the element and what it refused, as kovarun runs them.
#include "support.h"

#include "engine/model/NodeLookup.h"
#include "engine/script/ScriptHost.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "support/TestPaths.h"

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
    desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Line_M1 的零件输入数量为0，请核查！"));
    const RunDriver::Result r = run();
    EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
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

}  // namespace
}  // namespace kova::test
