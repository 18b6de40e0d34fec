// The values a pipe, tank or processor evaluates from its expressions and the rule actions it
// runs: the statement each builds, the type it answers, and the message of a failing text.
#include "support.h"

#include "platform/automation/VbError.h"

#include <functional>

namespace kova::test {
namespace {

using namespace Model_base;

class PipeValuesTest : public FlowTest {};

// One row ties an expression's text field to the method that evaluates it. Both tests over the
// table go through set and then eval, so a new value needs just a row here.
struct ValueRow {
    // The script variable the statement assigns; the tests read it back as a global.
    const char* cell;
    // Kept apart from cell because the spelling differs: pipe_CT= has no blank before the equals
    // sign, and the failing-text test compares the statement character for character.
    const char* head;  // what the statement puts before the expression
    std::function<void(pipe&, const QString&)> set;
    std::function<double(pipe&)> eval;
    // True where the method answers a double. The others answer a float, which eval's return type
    // widens again, so the loss of precision stays visible.
    bool isDouble;
    const char* label;  // the message after the element's full name
};

const std::vector<ValueRow>& valueRows()
{
    // pipe_capacity is listed twice since capacity() and input_Num() evaluate the same text,
    // input_NumStr, once as double and once as float. The numbered values use slot 3, and their
    // messages must name that same number.
    static const std::vector<ValueRow> rows = {
        {"pipe_capacity", "pipe_capacity =", [](pipe& p, const QString& t) { p.input_NumStr = t; },
         [](pipe& p) { return p.capacity(); }, true, " 管道容量定义语法错误，请核查: 错误行号："},
        {"pipe_initial", "pipe_initial =", [](pipe& p, const QString& t) { p.newPrt_Name = t; },
         [](pipe& p) { return p.initial_Vol(); }, true, " 初始管道容量定义语法错误，请核查: 错误行号："},
        {"pipe_capacity", "pipe_capacity =", [](pipe& p, const QString& t) { p.input_NumStr = t; },
         [](pipe& p) { return p.input_Num(); }, false, " 管道容量定义语法错误，请核查: 错误行号："},
        {"pipe_minCapacity", "pipe_minCapacity =", [](pipe& p, const QString& t) { p.output_NumStr = t; },
         [](pipe& p) { return p.output_Num(); }, false, " 处理器最小容量定义语法错误，请核查: 错误行号："},
        {"pipe_CT", "pipe_CT=", [](pipe& p, const QString& t) { p.ct = t; }, [](pipe& p) { return p.get_CT(); },
         false, " 管道流速定义语法错误，请核查: 错误行号："},
        {"pipe_risingLevel", "pipe_risingLevel =", [](pipe& p, const QString& t) { p.set_risingLevelStr(3, t); },
         [](pipe& p) { return p.get_risingLevel(3); }, false, " 第 3个Rising Level定义语法错误，请核查: 错误行号："},
        {"pipe_fallingLevel", "pipe_fallingLevel =", [](pipe& p, const QString& t) { p.set_fallingLevelStr(3, t); },
         [](pipe& p) { return p.get_fallingLevel(3); }, false, " 第 3个Falling Level定义语法错误，请核查: 错误行号："},
        {"pipe_setupT", "pipe_setupT =", [](pipe& p, const QString& t) { p.set_setupTime(3, t); },
         [](pipe& p) { return p.get_setupT(3); }, false, " 第 3个set up Time 定义语法错误，请核查: 错误行号："},
        {"pipe_setupValue", "pipe_setupValue =", [](pipe& p, const QString& t) { p.set_valueStr(3, t); },
         [](pipe& p) { return p.get_setupValue(3); }, false, " 第 3个set up Value 定义语法错误，请核查: 错误行号："},
        {"pipe_brkBTW", "pipe_brkBTW =", [](pipe& p, const QString& t) { p.set_btwStr(3, t); },
         [](pipe& p) { return p.get_brkBTW(3); }, false, " 第 3个break BTW间隔定义语法错误，请核查: 错误行号："},
        {"pipe_brkCT", "pipe_brkCT =", [](pipe& p, const QString& t) { p.set_breakTime(3, t); },
         [](pipe& p) { return p.get_brkCT(3); }, false, " 第 3个break time 定义语法错误，请核查: 错误行号："},
    };
    return rows;
}

TEST_F(PipeValuesTest, EachValueAssignsItsCellAndAnswersInItsPrecision)
{
    // A tank, because a pipe answers its capacity as initial volume and would ignore the text set
    // for pipe_initial.
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    for (const ValueRow& row : valueRows()) {
        SCOPED_TRACE(row.cell);
        // 0.1 has no exact binary form, so its double and float values differ and an exact
        // comparison tells which precision was answered. The variable x lets the same text give
        // another result later.
        row.set(t, QStringLiteral("0.1 + x"));
        ASSERT_TRUE(sc().executeStatement(QStringLiteral("x = 0")));
        const double v = row.eval(t);
        if (row.isDouble)
            EXPECT_EQ(v, 0.1);
        else
            EXPECT_EQ(v, static_cast<double>(0.1f));
        // The script's own value is not narrowed: the cell reads 0.1 even where the method answers
        // a float.
        EXPECT_EQ(global(row.cell), QStringLiteral("0.1"));
        // Evaluated afresh at every call.
        ASSERT_TRUE(sc().executeStatement(QStringLiteral("x = 2")));
        // The tolerance is for the float rows: 2.1 as a float is off by about 1e-7.
        EXPECT_NEAR(row.eval(t), 2.1, 1e-6);
    }
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

TEST_F(PipeValuesTest, AFailingExpressionShowsItsStatementsMessageAndAnswersZero)
{
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    for (const ValueRow& row : valueRows()) {
        SCOPED_TRACE(row.cell);
        // The failure of the row before left this at 0; without the reset the check below would
        // pass by itself.
        run_OK = 1;
        row.set(t, QStringLiteral("1 / nothing_yet"));  // division by zero when it runs
        // The box has to be announced before the evaluation that raises it. The 1 after the label
        // is the line of the error, as the statement is a single line.
        test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_T") + QString::fromUtf8(row.label)
                                                   + QStringLiteral(" 1  错误描述 "),
                                               vbOK);
        // A failure is answered with 0 as well as a message, so a caller tells it from a real 0 by
        // run_OK.
        EXPECT_EQ(row.eval(t), 0.0);
        EXPECT_EQ(run_OK, 0);
        // The failing line is the statement exactly as built: head, expression, nothing between.
        EXPECT_EQ(sc().error().text, QString::fromUtf8(row.head) + QStringLiteral("1 / nothing_yet"));
        EXPECT_EQ(sc().error().number, vberr::DivisionByZero);
    }
}

TEST_F(PipeValuesTest, EmptyCapacityAndTextValues)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QString());
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_P 管道容量定义语法错误，请核查: 错误行号： 1"), vbOK);
    EXPECT_EQ(p.capacity(), 0.0);

    // Set back so that the last check speaks for the flow rate's failure and not for the
    // capacity's.
    run_OK = 1;
    // The expression may yield text: "12" is converted to a number, while "abc" runs as a
    // statement but cannot be converted, and is reported with the same message as a faulty
    // expression.
    p.ct = QStringLiteral("\"12\"");
    EXPECT_EQ(p.get_CT(), 12.0f);
    p.ct = QStringLiteral("\"abc\"");
    test::desktop().expectMsgBoxContaining(QStringLiteral("元素：MM_Model_P 管道流速定义语法错误，请核查: 错误行号："), vbOK);
    EXPECT_EQ(p.get_CT(), 0.0f);
    EXPECT_EQ(run_OK, 0);
}

TEST_F(PipeValuesTest, APipesInitialVolumeIsItsCapacity)
{
    for (int type : {PipeType::Pipe, PipeType::Tank, PipeType::Processor}) {
        // Capacity 500 and initial text 0 are kept apart, so the answer shows which of the two was
        // used: 500 for the pipe, 0 for the tank and the processor.
        pipe& e = element(QStringLiteral("E") + QString::number(type), type, QStringLiteral("500"));
        e.newPrt_Name = QStringLiteral("0");
        EXPECT_EQ(e.initial_Vol(), type == PipeType::Pipe ? 500.0 : 0.0) << "type " << type;
    }
}

TEST_F(PipeValuesTest, ActionsRunTheirTextsAndTellTheirFailures)
{
    pipe& p = element(QStringLiteral("Proc"), PipeType::Processor);
    // Both functions work on the one processor above, captured by reference, so the rows must not
    // outlive this test.
    struct ActionRow {
        std::function<void(const QString&)> set;
        std::function<void()> run;
        const char* label;
    };
    // Actions that come in numbered slots use slot 2, and the label has to carry the same number.
    const std::vector<ActionRow> rows = {
        {[&](const QString& t) { p.actOnInputStr0 = t; }, [&] { p.action_on_Input(); },
         " action_on_input 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.actOnOutputStr0 = t; }, [&] { p.action_on_Output(); },
         " action_on_output 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.actOnStartStr0 = t; }, [&] { p.action_on_Start(); },
         " action_on_Start 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.actOnFinishStr0 = t; }, [&] { p.action_on_Finish(); },
         " action_on_Finish 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_setupOn0(2, t); }, [&] { p.action_on_setupStart(2); },
         " 第 2个action_on_setup Start 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_setupResume0(2, t); }, [&] { p.action_on_setupResume(2); },
         " 第 2个action_on_setup Resume 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_breakOn0(2, t); }, [&] { p.action_on_breakStart(2); },
         " 第 2个action_on break start规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_breakResume0(2, t); }, [&] { p.action_on_breakResume(2); },
         " 第 2个action_on break Resume 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_risingActionStr0(2, t); }, [&] { p.action_on_Rising(2); },
         " 第 2个action_on Rising 规则语法错误，请核查: 错误行号："},
        {[&](const QString& t) { p.set_fallingActionStr0(2, t); }, [&] { p.action_on_Falling(2); },
         " 第 2个action_on Falling 规则语法错误，请核查: 错误行号："},
    };
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("hits = 0")));
    int expected = 0;
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.label);
        run_OK = 1;
        // An empty text is skipped without a message. That it also leaves hits alone shows in the
        // count after the next run.
        row.set(QString());
        row.run();  // nothing to run, nothing to tell
        row.set(QStringLiteral("hits = hits + 1"));
        row.run();
        // The count goes up by one per row, which also covers the faulty text of the row before:
        // had its first line run ahead of the syntax error, hits would now be one too high.
        EXPECT_EQ(global("hits"), QString::number(++expected));
        // The fault is on the second line, so the message must say 2: line numbers count within
        // the action's own text.
        row.set(QStringLiteral("hits = hits + 1\r\nIf Then"));
        test::desktop().expectMsgBoxContaining(
            QStringLiteral("元素：MM_Model_Proc") + QString::fromUtf8(row.label) + QStringLiteral(" 2  错误描述 "), vbOK);
        row.run();
        EXPECT_EQ(run_OK, 0);
    }
}

TEST_F(PipeValuesTest, PartNameTakesTheFirstPartOfTheMachineOfTheSameId)
{
    mac(QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("1"));
    machine& m2 = mac(QStringLiteral("M2"), QStringLiteral("1"), QStringLiteral("1"));
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    // The test depends on this match: machines and elements can carry the same id, and PartName
    // finds its machine by the pipe's mac_ID.
    ASSERT_EQ(p.mac_ID, m2.mac_ID);
    // With the machine's queue empty the name is empty too, not an error.
    EXPECT_TRUE(p.PartName().isEmpty());
    auto box = std::make_shared<Part>();
    box->name = QStringLiteral("Box");
    queue(m2).add_Node(box);
    EXPECT_EQ(p.PartName(), QStringLiteral("Box"));
    // Asking for the name also makes that part the current one, the same object and not a copy, so
    // the call is more than a read.
    EXPECT_EQ(cur_Part, box);
}

}  // namespace
}  // namespace kova::test
