// Declarations before a run: the rule variables, the model variables with their values, the user
// functions and the initialize action, as the exact texts the engine receives.
#include "support.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::HostTest;
using kova::test::kCrLf;
using kova::test::num;

namespace {
// The recorded form of a statement: the recorder's S: mark, the text, and the line break that the
// host appends to each text it sends.
QString S(const QString& text)
{
    return QStringLiteral("S:") + text + kCrLf;
}
}  // namespace

// Fixture for checking what reaches the engine before a run. A test builds variables and functions
// in the tree, calls record() and then prepareMain(), which makes a fresh engine, declares the
// rule variables and then the model's own names, and ends with the initialize action. sent_ holds
// the texts in that order, and the tests compare it exactly or read values back from the engine.
class DeclTest : public HostTest {
protected:
    // The texts after the rule-variable declarations.
    QStringList afterRuleVars() const { return sent_.mid(static_cast<int>(rule_VarDeclarations().size())); }
    // Each prepareMain() sets up a new main engine, so it is looked up on every call instead of
    // being kept from an earlier preparation.
    vbs::ScriptControl& sc() { return frmMDI::mysc(); }
};

TEST_F(DeclTest, EmptyModelGetsTheRuleVariablesAndTheInitializeAction)
{
    init_ActionStr = QStringLiteral("started = 1");
    // Recording has to start before the preparation, because the texts are sent while it runs.
    record();
    ASSERT_TRUE(prepareMain());
    const std::span<const char* const> decls = rule_VarDeclarations();
    // With no variables or functions in the model, one text follows the declarations: the
    // initialize action. The declarations go in through AddCode and the action as a statement,
    // hence the C: and S: marks.
    ASSERT_EQ(sent_.size(), static_cast<qsizetype>(decls.size()) + 1);
    for (size_t i = 0; i < decls.size(); ++i)
        EXPECT_EQ(sent_[static_cast<qsizetype>(i)], QStringLiteral("C:") + QString::fromLatin1(decls[i]) + kCrLf) << i;
    EXPECT_EQ(sent_.back(), S(QStringLiteral("started = 1")));
    EXPECT_EQ(vbs_Declared, 1);
    EXPECT_EQ(num(sc().global(QStringLiteral("started"))), 1);
    // "bnm" is registered with its members visible.
    ASSERT_TRUE(frmMDI::mysc_Host().bnm);
    // The value is set from C++ and read by script, which shows that both sides use the same
    // object. 4.5 has an exact binary form, so comparing for equality holds.
    frmMDI::mysc_Host().bnm->data = 4.5f;
    EXPECT_EQ(num(sc().eval(QStringLiteral("bnm.data"))), 4.5);
}

TEST_F(DeclTest, EveryRuleVariableIsDeclaredForRulesWrittenWithOptionExplicit)
{
    ASSERT_TRUE(prepareMain());
    QStringList names;
    for (const char* text : rule_VarDeclarations()) {
        const QString decl = QString::fromLatin1(text);
        ASSERT_TRUE(decl.startsWith(QStringLiteral("Dim "))) << text;
        // What remains after the four characters of "Dim " must be one name. The checks below
        // reject an empty name, a blank inside it and a name declared twice.
        names.push_back(decl.mid(4).trimmed());
    }
    for (const QString& name : names) {
        EXPECT_FALSE(name.isEmpty() || name.contains(QLatin1Char(' ')) || names.count(name) != 1) << name.toStdString();
        // Under Option Explicit an assignment to an undeclared name fails, so success proves that
        // the declaration reached the engine.
        EXPECT_TRUE(sc().executeStatement(QStringLiteral("Option Explicit") + kCrLf + name + QStringLiteral(" = 1") + kCrLf))
            << name.toStdString();
    }
    // A name nobody declared is refused there, so the loop above can tell.
    EXPECT_FALSE(sc().executeStatement(QStringLiteral("Option Explicit") + kCrLf + QStringLiteral("not_declared = 1") + kCrLf));
    // 500 is VBScript's number for an undefined variable, so the refusal comes from the missing
    // declaration and not from a syntax error.
    EXPECT_EQ(sc().error().number, 500);
}

TEST_F(DeclTest, AnEngineOutsideTheHostKeepsItsOwnBnm)
{
    variable(main(), "n", 0, "5");
    // The second round uses a new engine after the first is gone, so the preparation must not
    // depend on anything registered in the earlier one. Reading 5 back shows that bnm delivered
    // the value in each.
    for (int i = 0; i < 2; ++i) {
        vbs::ScriptControl plain;
        ASSERT_TRUE(re_genVBS(plain)) << i;
        ASSERT_TRUE(init_varValue(plain)) << i;
        EXPECT_EQ(num(plain.global(QStringLiteral("MM_Model_n"))), 5) << i;
        EXPECT_TRUE(plain.global(QStringLiteral("bnm")).isObject()) << i;
    }
    EXPECT_EQ(frmMDI::mysc_Host().declared, 0) << "the main engine is not declared by them";
}

TEST_F(DeclTest, ScalarVariablesPerKind)
{
    // The number after the name selects the kind: 0 integer, 1 real, 2 text, 3 name variable. A
    // name variable is declared but gets no value statement.
    variable(main(), "n", 0, "5");
    variable(main(), "k", 0, "2.7");
    variable(main(), "x", 1, "-0.25");
    ModelPtr s = variable(main(), "s", 2, "old");
    // The value passed to the engine is this one, not the "old" given at creation. It travels
    // through bnm.data_S instead of being spelled out in the statement, so its quotes need no
    // doubling.
    s->initial_ValueS = QStringLiteral("typed \"text\"");
    variable(main(), "who", 3, "M1");
    record();
    ASSERT_TRUE(prepareMain());
    // The closing empty statement is the initialize action, which is sent even when it has no
    // text.
    EXPECT_EQ(afterRuleVars(),
              (QStringList{S("Dim  MM_Model_n"), S("MM_Model_n = bnm.data"), S("Dim  MM_Model_k"),
                           S("MM_Model_k = bnm.data"), S("Dim  MM_Model_x"), S("MM_Model_x = bnm.data"),
                           S("Dim  MM_Model_s"), S("MM_Model_s = bnm.data_S"), S("Dim  MM_Model_who"), S("")}));
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_n"))), 5);
    // The value passes through single precision, so 2.7 comes back slightly off and needs a
    // tolerance, while -0.25 below is exact.
    EXPECT_NEAR(num(sc().global(QStringLiteral("MM_Model_k"))), 2.7, 1e-6) << "a single value is not rounded to its kind";
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_x"))), -0.25);
    EXPECT_EQ(vb::toString(sc().global(QStringLiteral("MM_Model_s"))), QStringLiteral("typed \"text\""));
    EXPECT_TRUE(sc().global(QStringLiteral("MM_Model_who")).isEmpty());
}

// Each variable's statements run once in the run's engine: they leave its statement cache as a
// model without them does, for the texts the run goes on running.
TEST_F(DeclTest, VariablesLeaveTheStatementCacheAsItWas)
{
    ASSERT_TRUE(prepareMain());
    // The baseline comes from a model without variables. Twenty variables with different names
    // would add entries if their statements were cached; the values read at the end prove that the
    // statements did run.
    const size_t cached = sc().cachedTexts();
    for (int i = 0; i < 20; ++i)
        variable(main(), QStringLiteral("v%1").arg(i), i % 2, QString::number(i));
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(sc().cachedTexts(), cached);
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_v0"))), 0);
    EXPECT_EQ(num(sc().global(QStringLiteral("MM_Model_v19"))), 19);
}

TEST_F(DeclTest, ArrayValueStatementsPerShape)
{
    ModelPtr a = variable(main(), "a(3)", 1);
    // The table type is 6 for a real variable and 5 for an integer one. The next argument is 2 for
    // an array of one dimension and 3 for two, and unused indexes are 0.
    for (int i = 1; i <= 3; ++i)
        a->data->set_Data(6, 2, i, 0, 0, QString::number(i * 1.5));
    ModelPtr t = variable(main(), "t(2,3)", 0);
    t->data->set_Data(5, 3, 2, 3, 0, QStringLiteral("23"));
    ModelPtr c = variable(main(), "c(1,2,2)", 1);
    record();
    ASSERT_TRUE(prepareMain());
    QStringList expected{S("Dim  MM_Model_a(3)")};
    for (int i = 1; i <= 3; ++i)
        expected << S(QStringLiteral("MM_Model_a(%1) = bnm.get_Data(6,2,%1,0,0)").arg(i));
    expected << S("Dim  MM_Model_t(2,3)");
    // Elements are assigned from index 1 with the last index moving fastest, so the order of the
    // statements is part of what is compared.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            expected << S(QStringLiteral("MM_Model_t(%1,%2) = bnm.get_Data(5,3,%1,%2,0)").arg(i).arg(j));
    expected << S("Dim  MM_Model_c(1,2,2)");
    // The dimension code of the three-dimensional table is read from the table itself, so the
    // expected text follows whatever the table holds.
    const int d = c->data->n_Dim;
    for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= 2; ++k)
            expected << S(QStringLiteral("MM_Model_c(1,%1,%2) = bnm.get_Data(6,%3,1,%1,%2)").arg(j).arg(k).arg(d));
    expected << S("");
    EXPECT_EQ(afterRuleVars(), expected);
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_a(2)"))), 3.0);
    EXPECT_TRUE(sc().eval(QStringLiteral("MM_Model_a(0)")).isEmpty()) << "element 0 is never assigned";
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_t(2,3)"))), 23);
}

// Each element read back from the engine: its value as text and its VarType, worked out from
// the cells written (an integer table holds Longs, a real one Singles, a name variable none).
TEST_F(DeclTest, ArrayElementsCarryTheirTablesValuesAndTypes)
{
    // Indexes a shape does not use are 0; the cells not listed keep the table's default.
    struct Cell {
        int i, j, k;
        const char* text;
    };
    // varType is the number VBScript's VarType returns: 0 Empty, 3 Long, 4 Single, 8 String.
    struct Read {
        const char* element;
        const char* value;
        int varType;
    };
    const struct Case {
        const char* name;
        int subKind;
        std::vector<Cell> cells;
        std::vector<Read> reads;
    } cases[] = {
        {"a(3)", 0, {{2, 0, 0, "7"}, {3, 0, 0, "-12"}},
         {{"MM_Model_a(1)", "0", 3}, {"MM_Model_a(2)", "7", 3}, {"MM_Model_a(3)", "-12", 3}, {"MM_Model_a(0)", "", 0}}},
        {"r(2,3)", 1, {{2, 3, 0, "2.5"}, {1, 2, 0, "-0.125"}},
         {{"MM_Model_r(2,3)", "2.5", 4}, {"MM_Model_r(1,2)", "-0.125", 4}, {"MM_Model_r(1,1)", "0", 4},
          {"MM_Model_r(0,3)", "", 0}}},
        {"s(2,2)", 2, {{1, 2, 0, "ab"}, {2, 1, 0, "x y"}},
         {{"MM_Model_s(1,2)", "ab", 8}, {"MM_Model_s(2,1)", "x y", 8}, {"MM_Model_s(2,2)", "", 8}}},
        {"c(2,2,3)", 1, {{2, 1, 3, "4.75"}, {1, 2, 1, "3"}},
         {{"MM_Model_c(2,1,3)", "4.75", 4}, {"MM_Model_c(1,2,1)", "3", 4}, {"MM_Model_c(2,2,3)", "0", 4},
          {"MM_Model_c(2,2,0)", "", 0}}},
        {"m(2,1,2)", 0, {{2, 1, 2, "-3"}}, {{"MM_Model_m(2,1,2)", "-3", 3}, {"MM_Model_m(1,1,1)", "0", 3}}},
        {"w(2)", 3, {}, {{"MM_Model_w(1)", "", 0}, {"MM_Model_w(2)", "", 0}}},
    };
    for (const Case& c : cases) {
        ModelPtr v = variable(main(), QString::fromLatin1(c.name), c.subKind);
        Mdata& d = *v->data;
        // The table's own type and dimension code are passed back to it, so the same loop serves
        // every shape and kind.
        for (const Cell& cell : c.cells)
            d.set_Data(d.type_ID, d.n_Dim, cell.i, cell.j, cell.k, QString::fromLatin1(cell.text));
    }
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(test::desktop().messageCount(), 0);
    for (const Case& c : cases)
        for (const Read& r : c.reads) {
            // Text and type are both needed: CStr gives an empty text for MM_Model_s(2,2), an
            // assigned String, and for MM_Model_a(0), which was never assigned. Only VarType, 8
            // against 0, tells them apart.
            const QString element = QString::fromLatin1(r.element);
            EXPECT_EQ(vb::toString(sc().eval(QStringLiteral("CStr(") + element + QLatin1Char(')'))),
                      QString::fromLatin1(r.value))
                << c.name << " " << r.element;
            EXPECT_EQ(num(sc().eval(QStringLiteral("VarType(") + element + QLatin1Char(')'))), r.varType)
                << c.name << " " << r.element;
        }
}

TEST_F(DeclTest, AHundredByHundredArrayIsNotCompiledElementByElement)
{
    ModelPtr v = variable(main(), "big(100,100)", 1);
    v->data->set_Data(6, 3, 100, 100, 0, QStringLiteral("1.5"));
    // Cells (37,1) and (1,37) hold different values, so swapped indexes would show up in the
    // checks below.
    v->data->set_Data(6, 3, 37, 1, 0, QStringLiteral("-8"));
    ASSERT_TRUE(prepareMain());
    // The array has 100 x 100 = 10000 elements to assign, while the limit of 100 compiled texts
    // covers the whole preparation, rule variables included.
    EXPECT_LT(sc().compiledTexts(), 100u) << "one compiled statement per element";
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_big(100,100)"))), 1.5);
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_big(37,1)"))), -8);
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_big(1,37)"))), 0);
    EXPECT_EQ(num(sc().eval(QStringLiteral("UBound(MM_Model_big, 2)"))), 100);
}

// A table sized beyond the name's bounds (as a table window's resize leaves it): the first
// element the declared array does not have fails in the engine; those before it are assigned.
TEST_F(DeclTest, AnElementBeyondTheDeclaredBoundsFailsThePreparation)
{
    ModelPtr v = variable(main(), "a(3)", 1);
    // The table grows to five entries while the name still says a(3). The declaration follows the
    // name and the walk follows the table, so the two disagree from element 4 on.
    v->data->Redefine(6, 2, 5, 0, 0);
    v->data->n_Dim1 = 5;
    for (int i = 1; i <= 5; ++i)
        v->data->set_Data(6, 2, i, 0, 0, QString::number(i * 10));
    variable(main(), "later", 0, "2");
    init_ActionStr = QStringLiteral("ran = 1");
    test::desktop().expectMsgBoxContaining(QStringLiteral("变量 MM_Model_a(3) 初始化语法错误，请核查:错误描述"), vbOK);
    record();
    EXPECT_FALSE(prepareMain());
    QStringList expected{S("Dim  MM_Model_a(3)")};
    // Dim a(3) gives indexes 0 to 3, so element 4 is the first to fail. Its statement is still
    // listed, the fifth element and the variable "later" never appear, and the initialize action
    // does not run.
    for (int i = 1; i <= 4; ++i)
        expected << S(QStringLiteral("MM_Model_a(%1) = bnm.get_Data(6,2,%1,0,0)").arg(i));
    EXPECT_EQ(afterRuleVars(), expected) << "the walk stops at the failing element";
    EXPECT_EQ(test::desktop().messages().value(0),
              QStringLiteral("变量 MM_Model_a(3) 初始化语法错误，请核查:错误描述下标越界 错误编号：9  Source：VBScript 运行时错误"));
    // 9 is VBScript's "subscript out of range". The assignments made before the failure are not
    // undone, so element 3 still holds 30.
    EXPECT_EQ(sc().error().number, 9);
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_a(3)"))), 30);
    EXPECT_TRUE(sc().global(QStringLiteral("ran")).isEmpty());
}

TEST_F(DeclTest, TestRunDeclaresNamesOnly)
{
    variable(main(), "n", 0, "5");
    variable(main(), "a(2)", 1);
    function(main(), "f", NodeKind::FuncReal, {"a", "b"}, QStringLiteral("MM_Model_f = a + b"));
    init_ActionStr = QStringLiteral("z = 1");
    record();
    vbs::ScriptControl& test = editor::new_TestEngine();
    // With test_RunID set, variables are declared without values, while functions and the
    // initialize action are sent as for a run. It is shared state and goes back to 0 before the
    // checks.
    test_RunID = 1;
    ASSERT_TRUE(re_genVBS(test));
    ASSERT_TRUE(init_varValue(test));
    test_RunID = 0;
    EXPECT_EQ(afterRuleVars(),
              (QStringList{S("Dim  MM_Model_n"), S("Dim  MM_Model_a(2)"),
                           S("Public Function MM_Model_f(a,b)\r\nMM_Model_f = a + b\r\nEnd Function"), S("z = 1")}));
    EXPECT_TRUE(test.global(QStringLiteral("MM_Model_n")).isEmpty());
    // The test engine and the main engine each keep their own mark of being declared, so a test
    // run does not make the main engine look ready.
    EXPECT_EQ(editor::mysc2_Host().declared, 1);
    EXPECT_EQ(vbs_Declared, 0) << "the main engine holds no declarations";
}

TEST_F(DeclTest, FunctionWrappers)
{
    function(main(), "f", NodeKind::FuncReal, {"a", "b"}, QStringLiteral("MM_Model_f = a + b"));
    // A void function becomes a Sub, and the other kinds become a Function. An empty parameter
    // list is written as "( )". This body already ends in a line break and the wrapper adds its
    // own, which leaves an empty line before End Sub; the empty body of e adds no line at all.
    function(main(), "p", NodeKind::FuncVoid, {}, QStringLiteral("pcount = pcount + 1") + kCrLf);
    function(main(), "e", NodeKind::FuncText, {}, QString());
    // The group is built by hand under the root to give its function the full name
    // MM_System_VBS_Function_plain. Functions there get no wrapper, so nothing of it shows in the
    // recorded texts.
    ModelPtr sys = make(root(), "System");
    ModelPtr group = make(*sys, "VBS_Function");
    function(*group, "plain", NodeKind::FuncInteger, {"x"}, QStringLiteral("plain = x"));
    record();
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(afterRuleVars(),
              (QStringList{S("Public Function MM_Model_f(a,b)\r\nMM_Model_f = a + b\r\nEnd Function"),
                           S("Public Sub MM_Model_p( )\r\npcount = pcount + 1\r\n\r\nEnd Sub"),
                           S("Public Function MM_Model_e( )\r\nEnd Function"), S("")}));
    EXPECT_EQ(num(sc().eval(QStringLiteral("MM_Model_f(2, 3)"))), 5);

    // A function of the plain group adds nothing and leaves the status as it came.
    ModelPtr plain = node_ByFullName(QStringLiteral("MM_System_VBS_Function_plain"));
    ASSERT_TRUE(plain);
    // 7 is neither success nor failure; getting it back shows that the status is left alone and
    // not reset to a standard value.
    for (int status : {0, 1, 7}) {
        int st = status;
        compile_user_functions(*plain, sc(), st);
        EXPECT_EQ(st, status);
    }
}

TEST_F(DeclTest, SyntaxErrorInTheSecondFunctionStopsTheWalk)
{
    function(main(), "f1", NodeKind::FuncInteger, {}, QStringLiteral("MM_Model_f1 = 1"));
    // The open parenthesis is a syntax error. It raises two messages: first the engine's own error
    // for the function, then the one from init_varValue that names the function whose declaration
    // failed.
    function(main(), "f2", NodeKind::FuncInteger, {}, QStringLiteral("MM_Model_f2 = (1"));
    function(main(), "f3", NodeKind::FuncInteger, {}, QStringLiteral("MM_Model_f3 = 3"));
    init_ActionStr = QStringLiteral("ran = 1");
    test::desktop().expectMsgBoxContaining(QStringLiteral("函数 MM_Model_f2 语法错误，请核查:错误描述"), vbOK);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("init_varValue : 函数 MM_Model_f2初始化声明失败，请核查！"));
    record();
    EXPECT_FALSE(prepareMain());
    const QString first = test::desktop().messages().value(0);
    const vbs::ScriptError& e = sc().error();
    EXPECT_EQ(first, QStringLiteral("函数 MM_Model_f2 语法错误，请核查:错误描述") + e.description + QStringLiteral(" 错误编号：")
                         + QString::number(e.number) + QStringLiteral("  Source：") + e.source);
    // The two texts are f1 and the failing f2, which is recorded although the engine refuses it.
    EXPECT_EQ(afterRuleVars().size(), 2) << "no third function, no initialize action";
    EXPECT_TRUE(sc().global(QStringLiteral("ran")).isEmpty());
}

TEST_F(DeclTest, InitializeActionErrorNamesTheLine)
{
    init_ActionStr = QStringLiteral("a = 1") + kCrLf + QStringLiteral("b = 1 / 0");
    test::desktop().expectMsgBoxContaining(QStringLiteral("initialize action 语法错误，请核查: 错误行号： 2  错误描述 "), vbOK);
    EXPECT_FALSE(prepareMain());
    const vbs::ScriptError& e = sc().error();
    EXPECT_EQ(test::desktop().messages().value(0),
              QStringLiteral("initialize action 语法错误，请核查: 错误行号： 2  错误描述 ") + e.description
                  + QStringLiteral(" 错误编号：") + QString::number(e.number) + QStringLiteral("  Source：") + e.source);
}

TEST_F(DeclTest, RuleVariableErrorIsReported)
{
    // The engine is made here instead of through prepareMain(), so that the constant can be placed
    // in it before the rule variables are declared.
    vbs::ScriptControl& engine = Model_function::new_MainEngine();
    // A name already taken by a constant cannot be declared as a variable.
    ASSERT_TRUE(engine.executeStatement(QStringLiteral("Const prt_batch = 1\r\n")));
    test::desktop().expectMsgBoxContaining(QStringLiteral("模型初始化语法错误，请核查:错误描述"), vbOK);
    EXPECT_FALSE(re_genVBS(engine));
    const vbs::ScriptError& e = engine.error();
    // A zero number would mean that no error was kept, and the comparison of the message with the
    // error's fields would prove little.
    ASSERT_NE(e.number, 0);
    EXPECT_EQ(test::desktop().messages().value(0), QStringLiteral("模型初始化语法错误，请核查:错误描述") + e.description
                                                         + QStringLiteral(" 错误编号：") + QString::number(e.number)
                                                         + QStringLiteral("  Source：") + e.source);
}

TEST_F(DeclTest, AFailedVariableStatementFailsThePreparation)
{
    // The minus sign makes the name unusable in a Dim statement. The walk ends at that first
    // statement: no value is sent, the next variable is not declared and the initialize action
    // does not run.
    variable(main(), "x-y", 0, "1");
    variable(main(), "later", 0, "2");
    init_ActionStr = QStringLiteral("ran = 1");
    test::desktop().expectMsgBoxContaining(QStringLiteral("变量 MM_Model_x-y 初始化语法错误，请核查:错误描述"), vbOK);
    record();
    EXPECT_FALSE(prepareMain());
    EXPECT_EQ(afterRuleVars(), (QStringList{S("Dim  MM_Model_x-y")}));
    EXPECT_TRUE(sc().global(QStringLiteral("ran")).isEmpty());
}

TEST_F(DeclTest, OptimisationTrialValuesAndReassignment)
{
    ModelPtr x = variable(main(), "x", 1, "9");
    ModelPtr n = variable(main(), "n", 0, "3");
    ModelPtr s = variable(main(), "s", 2, "t");
    // opt_RunID switches on the trial values. The slots count from 1 up to n_OPTvar, and each
    // pairs a variable's node with its value. The trial values replace the initial 9 and 3.
    opt_RunID = 1;
    n_OPTvar = 3;
    opt_VarNode[1] = x;
    opt_VarValue[1] = 0.1f;
    opt_VarNode[2] = n;
    opt_VarValue[2] = -4.0f;
    opt_VarNode[3] = s;  // not numeric: never checked
    opt_VarValue[3] = 1.0f;
    record();
    ASSERT_TRUE(prepareMain()) << "0.1 written as text reads back equal at single precision";
    // Trial values are written into the statement as numbers instead of going through bnm. A
    // positive number brings a leading blank of its own, hence two blanks before 0.1 and one
    // before -4.
    EXPECT_EQ(afterRuleVars().mid(0, 4), (QStringList{S("Dim  MM_Model_x"), S("MM_Model_x =  0.1"), S("Dim  MM_Model_n"),
                                                      S("MM_Model_n = -4")}));
    float v = 0;
    // The result is 1 with the value filled in for a variable under optimisation, and 0 for a node
    // that is not in the slots.
    EXPECT_EQ(find_OPTvalue(*n, v), 1);
    EXPECT_EQ(v, -4.0f);
    EXPECT_EQ(find_OPTvalue(main(), v), 0);

    // An initialize action that assigns both again: one message each.
    init_ActionStr = QStringLiteral("MM_Model_x = 0.2") + kCrLf + QStringLiteral("MM_Model_n = 5");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("优化变量：MM_Model_x在模型初始化代码中被二次赋值，请核查！"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("优化变量：MM_Model_n在模型初始化代码中被二次赋值，请核查！"));
    EXPECT_FALSE(prepareMain());
}

TEST_F(DeclTest, InitializeActionCallsBuiltInServices)
{
    ASSERT_TRUE(Model_function::build_SystemFunctionModule(root()));
    // The service must be wired before the preparation, because the initialize action calls it
    // while preparing. An answer of 0 makes the condition false, so the Else branch sets "early".
    wire(4, [] { Model_function::answer(Variant(0.0f)); });
    init_ActionStr = QStringLiteral("IF MM_System_Time() > 0 Then") + kCrLf + QStringLiteral("late = 1") + kCrLf
        + QStringLiteral("Else") + kCrLf + QStringLiteral("early = 1") + kCrLf + QStringLiteral("End If");
    ASSERT_TRUE(prepareMain());
    EXPECT_EQ(num(sc().global(QStringLiteral("early"))), 1);
}
