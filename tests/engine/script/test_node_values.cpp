// Live values of model variables read and written through the main engine, and script literals.
#include "support.h"

#include "engine/script/NodeValues.h"
#include "engine/script/ScriptLiteral.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::HostTest;
using kova::test::kCrLf;
using kova::test::num;

namespace {
// The boxes are matched against this whole text, and each refused read shows its own, so a test
// queues one expectation per read.
const QString kNotDeclared = QStringLiteral("模型未运行/变量未声明, 请先运行模型！");

}  // namespace

// Quotes are doubled inside a quoted piece, and control characters become Chr or ChrW calls joined
// with &, since a VBScript literal cannot run over a line end. No empty piece is put before or
// after such a call: a line feed and x give Chr(10) & "x", not "" & Chr(10) & "x".
TEST(ScriptLiteral, QuotesAndControlCharacters)
{
    struct Case {
        QString text;
        QString literal;
    } cases[] = {
        {QString(), "\"\""},
        {"ab", "\"ab\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\r\nb", "\"a\" & Chr(13) & Chr(10) & \"b\""},
        {"\nx", "Chr(10) & \"x\""},
        {"x\t", "\"x\" & Chr(9)"},
        {QStringLiteral("\r"), "Chr(13)"},
        {QString(QChar(0x2028)) + "z", "ChrW(8232) & \"z\""},
        {QString(QChar(0)), "Chr(0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script_StringLiteral(c.text), c.literal) << c.text.toStdString();
}

// Several texts try to end the literal early and assign to hacked. That variable is set nowhere
// else, and one engine serves all texts, so it must stay Empty to the end.
TEST(ScriptLiteral, EveryTextReadsBackExactlyAndRunsNothing)
{
    vbs::ScriptControl sc;
    const QString texts[] = {
        "plain", "\"", "a\"\"b", "line1\r\nhacked = 1", "x\"\r\nhacked = 1 '", "tab\there", "\r\n\r\n", "中文\n文本",
        "'comment", "\" & hacked & \"",
    };
    for (const QString& t : texts) {
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("v = ") + script_StringLiteral(t) + kCrLf)) << t.toStdString();
        EXPECT_EQ(vb::toString(sc.global(QStringLiteral("v"))), t);
        EXPECT_TRUE(sc.global(QStringLiteral("hacked")).isEmpty()) << t.toStdString();
    }
}

// A number that is not negative gets a blank in the place of its sign, so 5 gives " 5" and -1
// gives "-1". A Single keeps its short form, " 0.1", and is not widened to a Double's digits
// first. A text counts by its leading number, and Empty as 0.
TEST(ScriptLiteral, NumbersFollowTheNumberToTextRule)
{
    EXPECT_EQ(script_NumberText(5.0), QStringLiteral(" 5"));
    EXPECT_EQ(script_NumberText(-1.0), QStringLiteral("-1"));
    EXPECT_EQ(script_NumberText(0.1f), QStringLiteral(" 0.1"));
    EXPECT_EQ(script_NumberText(Variant(int16_t(7))), QStringLiteral(" 7"));
    EXPECT_EQ(script_NumberText(Variant(-2.5)), QStringLiteral("-2.5"));
    EXPECT_EQ(script_NumberText(Variant(QStringLiteral("12abc"))), QStringLiteral(" 12"));
    EXPECT_EQ(script_NumberText(Variant()), QStringLiteral(" 0"));
}

class ValueTest : public HostTest {
protected:
    // The variables are added before a test calls prepareMain(), which declares them from the
    // model. The numbers in brackets are upper bounds: s(4) accepts index 4, and t(2,3) accepts
    // 2,3.
    void SetUp() override
    {
        HostTest::SetUp();
        x = variable(main(), "x", 1, "1.5");
        s = variable(main(), "s(4)", 2);
        t = variable(main(), "t(2,3)", 0);
        a = variable(main(), "a(3)", 1);
    }
    vbs::ScriptControl& sc() { return frmMDI::mysc(); }
    ModelPtr x, s, t, a;
};

TEST_F(ValueTest, ReadsRefuseBeforeTheDeclarations)
{
    // An engine without the model's declarations. The three reads and the display below each show
    // the message, hence four expectations, and the reads fall back to 0.
    Model_function::new_MainEngine();
    for (int i = 0; i < 4; ++i)
        test::desktop().expectMsgBox(vbOK, kNotDeclared);
    EXPECT_EQ(get_NodeValue(*x), 0.0f);
    EXPECT_EQ(get_NodeValueDim1(*a, 1), 0.0f);
    EXPECT_EQ(get_NodeValueDim2(*t, 1, 1), 0.0f);
    dis_NodeValue(*x);
    // A test run declares in its own engine; the main engine still refuses.
    vbs::ScriptControl& test = editor::new_TestEngine();
    // The script is generated first and the values are set second; && stops at the first failure.
    // Success here must not make the main engine count as declared.
    ASSERT_TRUE(re_genVBS(test) && init_varValue(test));
    test::desktop().expectMsgBox(vbOK, kNotDeclared);
    EXPECT_EQ(get_NodeValue(*x), 0.0f);
}

TEST_F(ValueTest, ReadStatementsAndLiveValues)
{
    ASSERT_TRUE(prepareMain());
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("MM_Model_x = 2.5") + kCrLf + QStringLiteral("MM_Model_t(2,3) = 7")
                                      + kCrLf + QStringLiteral("MM_Model_a(3) = -1.25")));
    // Recording starts after the values are set, so sent_ holds just what the reads send. It ends
    // up with three statements for four reads: asking for the whole array a sends nothing.
    record();
    EXPECT_EQ(get_NodeValue(*x), 2.5f);
    EXPECT_EQ(x->data->data, 1.5f) << "the table keeps the initial value";
    EXPECT_EQ(get_NodeValueDim2(*t, 2, 3), 7.0f);
    EXPECT_EQ(get_NodeValueDim1(*a, 3), -1.25f);
    EXPECT_EQ(get_NodeValue(*a), 0.0f) << "an array is no single value";
    EXPECT_EQ(sent_, (QStringList{"S:VBS_value  = MM_Model_x\r\n", "S:VBS_value  = MM_Model_t(2,3)\r\n",
                                  "S:VBS_value  = MM_Model_a(3)\r\n"}));
    // A text that is no number reads as its leading number.
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("MM_Model_s(1) = \"12 pcs\"") + kCrLf
                                      + QStringLiteral("MM_Model_s(2) = \"none\"")));
    EXPECT_EQ(get_NodeValueDim1(*s, 1), 12.0f);
    EXPECT_EQ(get_NodeValueDim1(*s, 2), 0.0f);
}

TEST_F(ValueTest, WriteStatements)
{
    ASSERT_TRUE(prepareMain());
    record();
    assign_NodeValue(*x, Variant(5.0));
    assign_NodeValue(*x, Variant(-1.0));
    assign_NodeValueDim1(*s, 4, Variant(QStringLiteral("ab")));
    assign_NodeValueDim1(*s, 3, Variant(QStringLiteral("say \"hi\"")));
    assign_NodeValueDim2(*t, 1, 2, Variant(int32_t(9)));
    // The two blanks before 5 are one from the statement and one from the number's sign place, so
    // -1 has a single blank. Values for s are sent as quoted literals, and their statements are
    // recorded with C: where those for x and t have S:.
    EXPECT_EQ(sent_, (QStringList{"S:MM_Model_x =  5\r\n", "S:MM_Model_x = -1\r\n", "C:MM_Model_s(4) = \"ab\"\r\n",
                                  "C:MM_Model_s(3) = \"say \"\"hi\"\"\"\r\n", "S:MM_Model_t(1,2) =  9\r\n"}));
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_x"))), -1);
    EXPECT_EQ(vb::toString(sc().eval(QStringLiteral("MM_Model_s(3)"))), QStringLiteral("say \"hi\""));
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_t(1,2)"))), 9);
}

// The text closes its quote, starts a new line and assigns 99 to x. Written through the literal
// form it must come back unchanged, with x still at its initial 1.5.
TEST_F(ValueTest, ATextWithALineBreakStaysAValue)
{
    ASSERT_TRUE(prepareMain());
    const QString text = QStringLiteral("x\"\r\nMM_Model_x = 99\r\n'");
    assign_NodeValueDim1(*s, 1, Variant(text));
    EXPECT_EQ(vb::toString(sc().eval(QStringLiteral("MM_Model_s(1)"))), text);
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_x"))), 1.5) << "nothing of the text ran as script";
}

TEST_F(ValueTest, EngineErrorsAreReported)
{
    ASSERT_TRUE(prepareMain());
    run_OK = 1;
    // The message names the variable with its declared bound, a(3), and not the index 9 that was
    // asked for and is out of range. The read gives 0, and run_OK drops from 1 to 0.
    test::desktop().expectMsgBoxContaining(QStringLiteral("变量：MM_Model_a(3) 取值/赋值语法错误，请核查:错误描述"), vbOK);
    EXPECT_EQ(get_NodeValueDim1(*a, 9), 0.0f);
    EXPECT_EQ(run_OK, 0);
    // Writing reports in the same way: 5,5 lies outside t(2,3), and again the declared name
    // appears.
    test::desktop().expectMsgBoxContaining(QStringLiteral("变量：MM_Model_t(2,3) 取值/赋值语法错误"), vbOK);
    assign_NodeValueDim2(*t, 5, 5, Variant(1.0));
}

TEST_F(ValueTest, ShowValueAndClearTable)
{
    ASSERT_TRUE(prepareMain());
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("MM_Model_x = 0.75")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("变量： MM_Model_x ==0.75"));
    dis_NodeValue(*x);
    const model* shown = nullptr;
    // For an array no box is expected: the node goes to this hook, and its address is kept to
    // check that it is t itself and not a copy.
    dis_ArrayView = [&](const model& node) { shown = &node; };
    dis_NodeValue(*t);
    // The hook holds a reference to the local variable shown, so it must be cleared before the
    // test ends. A later call would otherwise write through a dead reference.
    dis_ArrayView = nullptr;
    EXPECT_EQ(shown, t.get());

    // Both cells get a value that differs from the cleared state, so the checks below show that
    // init_Data really wrote them: 0 for the numeric t, an empty text for s.
    t->data->set_Data(5, 3, 2, 2, 0, QStringLiteral("4"));
    s->data->set_Data(7, 2, 1, 0, 0, QStringLiteral("keep?"));
    init_Data(*t);
    init_Data(*s);
    EXPECT_EQ(num(t->data->get_Data(5, 3, 2, 2, 0)), 0);
    EXPECT_EQ(vb::toString(s->data->get_Data(7, 2, 1, 0, 0)), QString());
}
