// Rule translation: rule words, blank removal, position ids and the pass over a model's rules.
#include "fixture.h"

#include "engine/script/rules/RuleNames.h"
#include "engine/script/rules/RuleTranslate.h"

#include <functional>

using namespace kova;
using namespace kova::editor;
using kova::test::RuleTextTest;
namespace Label = kova::Model_function::RuleLabel;

namespace {

// Fixture that plants a small tree under main(): two machines, two buffers, a variable and a
// function, next to the built-in function module. Rule text goes through stages that the tests
// exercise singly or in sequence: add_path completes names, remove_SpaceChar strips blanks from
// rule groups, and replace_RuleWord swaps element names for quoted ids. translate_Rules applies
// the last stage to the rules stored in the model's records and writes each result into a twin
// field ending in 0. Tests that need the run's node list add their extra nodes first and then call
// prepareRun. Expected message boxes are announced before the call that raises them.
class TranslateTest : public RuleTextTest {
protected:
    void SetUp() override
    {
        RuleTextTest::SetUp();
        makeSystemModule();
        lathe = machineNode(main(), "Lathe");
        cell = machineNode(main(), "Cell");
        out = bufferNode(main(), "Out");
        out2 = bufferNode(main(), "Out2");
        speed = make(main(), "Speed", Model_base::CreateKind::Variable, 1, "2");
        func = make(main(), "f", Model_base::CreateKind::Function, 1);
    }
    // The run's flat node list: the built-in function module stays out.
    static void prepareRun() { Model_base::renumber_Nodes(); }

    // The runnable text; expectStatus 0 for "any success" (1 or 2).
    QString rewrite(const QString& text, int expectStatus = 0)
    {
        // A refusal returns 0, which this helper reports as a failure in either mode, so tests of
        // refusals call replace_RuleWord themselves. EXPECT is used because the ASSERT macros
        // return without a value and cannot stand in a function returning QString.
        QString result;
        const int status = replace_RuleWord(text, label(), result);
        if (expectStatus == 0) {
            EXPECT_NE(status, 0) << text.toStdString();
        } else {
            EXPECT_EQ(status, expectStatus) << text.toStdString();
        }
        return result;
    }
    // The prefix a refusal message starts with: full element name, then the text naming the rule.
    // Tests pass the same string in and look for it in the expected message.
    static QString label() { return QStringLiteral("MM_Model_Lathe") + Label::push; }
    static QString blankless(const QString& text)
    {
        QString result;
        remove_SpaceChar(text, result);
        return result;
    }

    // Out is a prefix of Out2 on purpose: replacing the shorter name by plain text search would
    // damage the longer one.
    ModelPtr lathe, cell, out, out2, speed, func;
};

}  // namespace

// ---- the worked examples ----

TEST_F(TranslateTest, PushRuleFromTheEditorToTheRunnableTwin)
{
    // The editing context is global state, set here as if a rule of Lathe were open; add_path
    // itself receives nothing but the text and the result.
    use_typeID = Owner::Machine;
    act_ID = 6;
    cur_editNode = lathe;
    QString expanded;
    ASSERT_TRUE(add_path(R"(push_to = array("Out", 2, "ship", 1))", expanded));
    EXPECT_EQ(expanded, R"(push_to = array("MM_Model_Out", 2, "ship", 1))");
    // Blanks go only after the names are complete. The text stored for the editor still holds
    // names; ids appear in the runnable text alone.
    const QString stored = blankless(expanded);
    EXPECT_EQ(stored, R"(push_to=array("MM_Model_Out",2,"ship",1))");

    prepareRun();
    // The status follows the last word of the group: the closing 1 is kept as written, which gives
    // 2, although Out and ship before it were both replaced. The word ship becomes a fixed quoted
    // code instead of a node id.
    EXPECT_EQ(rewrite(stored, 2), "push_to=array(" + idOf(out) + R"(,2,"-1\",1))");  // the last name kept
}

TEST_F(TranslateTest, GroupMemberKeepsItsIndexExpression)
{
    prepareRun();
    // The index expression k is not evaluated; it moves into the id as text. The raw string needs
    // the ~ delimiter because the rule itself contains a parenthesis followed by a quote, which
    // would end a plain raw literal.
    EXPECT_EQ(rewrite(R"~(pull_from=array("MM_Model_Cell(k)"))~"), "pull_from=array(" + idOf(cell, "k") + ")");
}

TEST_F(TranslateTest, TwoIndexExpressionsStopTheTranslationWithTheRuleLabel)
{
    // The rule is written straight into the machine's record, where translate_Rules reads it. The
    // record is reached through the node's ele_ID.
    kova::Model_base::machine_At(lathe->ele_ID)->pullStr = R"~(pull_from=array("MM_Model_Cell(1,2)"))~";
    prepareRun();
    // The message is built from the element name, the label of the pull rule, the offending word
    // and the reason, so the user can find the rule among many.
    kova::test::desktop().expectMsgBox(
        vbOK, QStringLiteral("MM_Model_Lathe") + Label::pull + "MM_Model_Cell(1,2)" + QStringLiteral(" 索引号非法请核查！"));
    EXPECT_FALSE(Model_function::translate_Rules());
}

TEST_F(TranslateTest, FunctionNameInAGroupIsRefused)
{
    prepareRun();
    kova::test::desktop().expectMsgBox(
        vbOK, label() + QStringLiteral("： 在规则描述中出现非法名称：") + "MM_Model_f" + QStringLiteral(" 请核查！"));
    // A function is a known node but no rule argument, so the answer is 0 with a message, whereas
    // an unknown word would just be kept.
    QString result;
    EXPECT_EQ(replace_RuleWord(R"(push_to=array("MM_Model_f",1))", label(), result), 0);
}

TEST_F(TranslateTest, VariablesStayAndBareElementNamesBecomeQuotedIds)
{
    prepareRun();
    // The variable keeps its quotes and its name, since the script reads its value while running.
    // In the next check an unquoted element name gains quotes, because the id text brings its own
    // pair.
    EXPECT_EQ(rewrite(R"(push_to=array("MM_Model_Speed",1))"), R"(push_to=array("MM_Model_Speed",1))");
    EXPECT_EQ(rewrite("push_to=array(MM_Model_Out)", 1), "push_to=array(" + idOf(out) + ")");
}

// ---- one name ----

TEST_F(TranslateTest, NamesByKindOfNode)
{
    using namespace kova::Model_base;
    // These nodes must exist before prepareRun builds the flat node list, so that the lookup can
    // find them by name.
    ModelPtr conv = make(main(), "Conv", CreateKind::Conveyor);
    ModelPtr plain = make(main(), "Line");
    ModelPtr src = partNode(main(), "Src");
    ModelPtr oil = fluidNode(main(), "Oil");
    ModelPtr tube = pipeNode(main(), "Tube");
    ModelPtr tank = pipeNode(main(), "Tank1", CreateKind::Tank);
    ModelPtr shift = make(main(), "Day", CreateKind::Shift);
    ModelPtr attr = make(main(), "Colour", CreateKind::Attribute, 0);
    prepareRun();

    // Result 1 means the word is replaced by id, 2 that it stays as written, and 0 that it is
    // refused with a message. Names match in any letter case. Machines, parts and buffers carry
    // their index into the id, while Conv(3) and Tube(2) lose theirs: the expected id is the one
    // without an index.
    struct Case {
        QString token;
        int result;
        QString id;
    } cases[] = {
        {"ship", 1, R"("-1\")"},
        {"SHIP", 1, R"("-1\")"},
        {"Wait", 1, R"("-2\")"},
        {"MM_Model_Lathe", 1, idOf(lathe)},
        {"mm_model_lathe", 1, idOf(lathe)},
        {"MM_Model_Cell(i+1)", 1, idOf(cell, "i+1")},
        {"MM_Model_Src(2)", 1, idOf(src, "2")},
        {"MM_Model_Out(j)", 1, idOf(out, "j")},
        {"MM_Model_Conv(3)", 1, idOf(conv)},
        {"MM_Model_Oil", 1, idOf(oil)},
        {"MM_Model_Tube(2)", 1, idOf(tube)},
        {"MM_Model_Tank1", 1, idOf(tank)},
        {"MM_Model_Day", 1, idOf(shift)},
        {"MM_Model_Speed", 2, {}},
        {"MM_Model_Colour", 2, {}},
        {"MM_Model_Nothing", 2, {}},
        {"2", 2, {}},
        {"array", 2, {}},
    };
    for (const Case& c : cases) {
        QString id;
        EXPECT_EQ(check_RulesWord(c.token, label(), id), c.result) << c.token.toStdString();
        // For a kept word the id output has no defined content here, so it is compared only after
        // result 1.
        if (c.result == 1) {
            EXPECT_EQ(id, c.id) << c.token.toStdString();
        }
    }
    // A plain module is no rule argument.
    kova::test::desktop().expectMsgBox(
        vbOK, label() + QStringLiteral("： 在规则描述中出现非法名称：") + "MM_Model_Line" + QStringLiteral(" 请核查！"));
    // Line was made without a kind and is a plain module. It is found in the tree yet stands for
    // nothing a rule can act on, so it is refused like a function name.
    QString id;
    EXPECT_EQ(check_RulesWord(plain->fullName(), label(), id), 0);
}

TEST_F(TranslateTest, ThreeIndexExpressionsAreRefusedLikeTwo)
{
    prepareRun();
    // Unlike the message for an illegal name, this one has no colon between the label and the
    // word.
    kova::test::desktop().expectMsgBox(vbOK, label() + "MM_Model_Cell(1,2,5)" + QStringLiteral(" 索引号非法请核查！"));
    QString id;
    EXPECT_EQ(check_RulesWord("MM_Model_Cell(1,2,5)", label(), id), 0);
}

// ---- rule words ----

TEST_F(TranslateTest, RuleWords)
{
    // Rule words match in any letter case. A name under the built-in module counts when it is a
    // service; a submodule such as MM_System_Tools or a function of the script-function group does
    // not, and neither do user functions or plain words.
    struct Case {
        const char* word;
        int expected;
    } cases[] = {
        {"push_to", 1},      {"PUSH_TO", 1},         {"Pull_From", 1},     {"match_any", 1},
        {"match_attribute", 1}, {"flow_from", 1},    {"flow_to", 1},       {"connect_with", 1},
        {"MM_System_Time", 1}, {"mm_system_part_get_attr", 1},           {"MM_System_Set_Attr", 1},
        {"MM_System_Tools", 0},   // a module of the built-in module
        {"MM_System_VBS_Function_myf", 0},  // a plain script function
        {"myf", 0},          {"MM_Model_f", 0},      {"array", 0},         {"ship", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_SystemWord(c.word), c.expected) << c.word;
}

TEST_F(TranslateTest, ServiceCallsHaveTheirElementArgumentsRewritten)
{
    prepareRun();
    // Blanks disappear only inside the call's parentheses, so the ones around the equals sign
    // stay. The literal "len" names no node and keeps its quotes.
    EXPECT_EQ(rewrite(R"(x = MM_System_Part_get_attr("MM_Model_Out", "len"))"),
              "x = MM_System_Part_get_attr(" + idOf(out) + R"(,"len"))");
    // Functions of the script-function group are no services: left as written.
    EXPECT_EQ(rewrite(R"(y = myf( "MM_Model_Out" ))"), R"(y = myf( "MM_Model_Out" ))");
}

TEST_F(TranslateTest, TextsWithoutGroups)
{
    prepareRun();
    // The old content shows that an empty text clears the result instead of leaving it untouched.
    QString result = "old";
    EXPECT_EQ(replace_RuleWord({}, label(), result), 1);
    EXPECT_EQ(result, QString());
    // Without a rule word nothing is touched: the double blank, the indentation and the line break
    // all come back.
    EXPECT_EQ(rewrite("x = 1 +  MM_Model_Speed\r\n  y = 2"), "x = 1 +  MM_Model_Speed\r\n  y = 2");
    // A rule word with nothing closing its group: the text stays as written from there.
    EXPECT_EQ(rewrite("Dim push_to\r\npush_to = array( 1"), "Dim push_to\r\npush_to = array( 1");
    remove_SpaceChar({}, result);
    EXPECT_EQ(result, QString());
}

TEST_F(TranslateTest, InnerRuleWordIsRewrittenOnceWithTheOuterGroup)
{
    prepareRun();
    // The outer group covers the inner call, so both names are replaced in one go. Scanning the
    // inner call a second time would meet text that has already been translated.
    EXPECT_EQ(rewrite(R"(push_to = array(MM_System_Part_get_attr( "MM_Model_Out" ), MM_Model_Lathe))"),
              "push_to=array(MM_System_Part_get_attr(" + idOf(out) + ")," + idOf(lathe) + ")");
    // The group ends at the parenthesis that balances its first one, not at the one closing
    // MM_System_Time. From there on blanks stay, as in " : z = 1".
    EXPECT_EQ(blankless(R"(push_to = array(MM_System_Time( ), 1) : z = 1)"),
              R"(push_to=array(MM_System_Time(),1) : z = 1)");
}

TEST_F(TranslateTest, GroupOverSeveralLinesLosesItsBlanks)
{
    const QString text = "  match_any = array(\"Out\", 1, _\r\n      \"ship\", 2)\r\n  x = 1";
    // The line break and the continuation mark survive because VBScript needs both to join the
    // lines. The indentation before match_any and the line after the group lie outside the group
    // and keep their blanks.
    EXPECT_EQ(blankless(text), "  match_any=array(\"Out\",1,_\r\n\"ship\",2)\r\n  x = 1");
}

// ---- mended: names are replaced where they stand ----

TEST_F(TranslateTest, ShorterNameDoesNotCorruptALongerOneInTheSameGroup)
{
    prepareRun();
    QString group;
    // Replacing by search would turn MM_Model_Out2 into the id of Out followed by a stray 2. Each
    // name is instead replaced at its own position, and the quoted Out2 gives the same id as the
    // bare one. The result is 1 because the last word was replaced.
    EXPECT_EQ(find_rulesWord(R"(=array(MM_Model_Out,1,MM_Model_Out2,"MM_Model_Out2"))", label(), group), 1);
    EXPECT_EQ(group, "=array(" + idOf(out) + ",1," + idOf(out2) + "," + idOf(out2) + ")");
    // A name found twice is replaced at both places.
    EXPECT_EQ(find_rulesWord("(MM_Model_Out, MM_Model_Out)", label(), group), 1);
    // Both occurrences are replaced, and the blank after the comma goes as well.
    EXPECT_EQ(group, "(" + idOf(out) + "," + idOf(out) + ")");
    // A kept literal keeps the names inside it.
    EXPECT_EQ(find_rulesWord(R"((MM_Model_Out, "MM_Model_Out is full"))", label(), group), 2);
    // A literal is looked up as a whole. "MM_Model_Out is full" names no node, so it stays with
    // its blanks, and as the last word it sets the result to 2.
    EXPECT_EQ(group, "(" + idOf(out) + R"(,"MM_Model_Out is full"))");
}

TEST_F(TranslateTest, RefusedGroupIsLeftAsItWas)
{
    prepareRun();
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("在规则描述中出现非法名称："), vbOK);
    // The starting value x proves that the output is written even on a refusal.
    QString group = "x";
    EXPECT_EQ(find_rulesWord("( MM_Model_Out, MM_Model_f )", label(), group), 0);
    // MM_Model_Out was valid and came first, yet neither its id nor the blank removal shows: a
    // refused group comes back whole, never half translated.
    EXPECT_EQ(group, "( MM_Model_Out, MM_Model_f )");
}

// ---- mended: rule words in comments are no rule words ----

TEST_F(TranslateTest, RuleWordsInCommentsOpenNoGroup)
{
    prepareRun();
    // If push_to in the comment counted, its group would run on to the parentheses of the next
    // line, strip the blanks in ( a , b ) and alter code that is no rule. The cases cover an
    // apostrophe after code, REM at the start of a line and after a colon, and a line that is all
    // comment.
    const QString cases[] = {
        "x = 1 ' then push_to\r\ny = MM_Model_f( a , b )",
        "REM push_to the next one\r\ny = MM_Model_f( a , b )",
        "x = 1 : rem push_to\r\ny = MM_Model_f( a , b )",
        "' push_to = array( \"MM_Model_Out\" )",
    };
    for (const QString& text : cases) {
        EXPECT_EQ(blankless(text), text) << text.toStdString();
        EXPECT_EQ(rewrite(text), text) << text.toStdString();
    }
    // Code after the comment's line is code again.
    EXPECT_EQ(rewrite("' note\r\npush_to = array( MM_Model_Out )"), "' note\r\npush_to=array(" + idOf(out) + ")");
    // An apostrophe inside a string literal starts no comment.
    EXPECT_EQ(rewrite(R"(MsgBox "it's" : push_to = array( "MM_Model_Out" ))"),
              R"(MsgBox "it's" : push_to=array()" + idOf(out) + ")");
    // The word REM only on its own: premium and remove are ordinary words.
    EXPECT_EQ(blankless("premium = 2 : push_to = array( 1 )"), "premium = 2 : push_to=array(1)");
}

// ---- mended: blanks inside string literals stay ----

TEST_F(TranslateTest, BlanksInsideStringLiteralsStay)
{
    // The blank in "a b" is data for the function, so removing it would change the argument. The
    // blanks around it are layout and go.
    const QString typed = R"(push_to = array( MM_Model_f("a b"), 1 ))";
    const QString stored = blankless(typed);
    EXPECT_EQ(stored, R"(push_to=array(MM_Model_f("a b"),1))");
    // A stored rule can be opened and confirmed again, so blank removal has to give the same text
    // when applied to its own result.
    EXPECT_EQ(blankless(stored), stored);  // every confirm leaves it alone

    // The runnable twin keeps the literal's blanks too; a name among blanks is still found.
    prepareRun();
    // The literal " MM_Model_Out " is recognised despite its padding, and the id replaces all of
    // it, blanks included. The two blanks in "a  b" stay because that literal names nothing.
    EXPECT_EQ(rewrite(R"(match_any = array( myf("a  b"), 1, " MM_Model_Out ", 2 ))", 2),
              R"(match_any=array(myf("a  b"),1,)" + idOf(out) + ",2)");
}

TEST_F(TranslateTest, ParenthesesInsideStringLiteralsDoNotCloseTheGroup)
{
    prepareRun();
    // Counting the parenthesis in ":-)" would close the group there and leave MM_Model_Out
    // untranslated behind it.
    EXPECT_EQ(rewrite(R"~(push_to = array( ":-)", MM_Model_Out ))~"), R"~(push_to=array(":-)",)~" + idOf(out) + ")");
}

// ---- the pass over the model ----

TEST_F(TranslateTest, EveryRuleOfEveryKindGetsItsTwin)
{
    using namespace kova::Model_base;
    ModelPtr src = partNode(main(), "Src");
    ModelPtr oil = fluidNode(main(), "Oil");
    ModelPtr tank = pipeNode(main(), "Tank1", CreateKind::Tank);
    // One rule serves every field, so a single expected twin is enough to check them all.
    const QString rule = "push_to = array( MM_Model_Out )";
    machine& m = *machine_At(lathe->ele_ID);
    m.pushStr = m.pullStr = m.actOnInputStr = m.actOnOutputStr = m.actOnStartStr = m.actOnFinishStr = rule;
    // The counts come before the numbered rules. Those are numbered from 1, so two setups use k =
    // 1 and k = 2.
    m.num_Setup = 2;
    m.num_Break = 1;
    for (int k = 1; k <= 2; ++k) {
        m.set_setupOn(k, rule);
        m.set_setupResume(k, rule);
    }
    m.set_breakOn(1, rule);
    m.set_breakResume(1, rule);
    buffer& b = *buffer_At(out->ele_ID);
    b.pushStr = b.actOnInputStr = b.actOnOutputStr = rule;
    Part& p = *part_At(src->ele_ID);
    p.pushStr = p.actOnCre = p.actOnExit = rule;
    fluid& f = *fluid_At(oil->ele_ID);
    f.pushStr = f.actOnCre = rule;
    kova::pipe& e = *pipe_At(tank->ele_ID);
    e.pushStr = e.pullStr = e.actOnInputStr = e.actOnOutputStr = e.actOnStartStr = e.actOnFinishStr = rule;
    e.num_Rising = 1;
    e.num_Falling = 1;
    e.set_risingActionStr(1, rule);
    e.set_fallingActionStr(1, rule);

    prepareRun();
    // The twins mean nothing after a failed pass, so the test stops here in that case.
    ASSERT_TRUE(Model_function::translate_Rules());
    const QString twin = "push_to=array(" + idOf(out) + ")";
    for (const QString* t : {&m.pushStr0, &m.pullStr0, &m.actOnInputStr0, &m.actOnOutputStr0, &m.actOnStartStr0,
                             &m.actOnFinishStr0, &b.pushStr0, &b.actOnInputStr0, &b.actOnOutputStr0, &p.pushStr0,
                             &p.actOnCre0, &p.actOnExit0, &f.pushStr0, &e.pushStr0, &e.pullStr0, &e.actOnInputStr0,
                             &e.actOnOutputStr0, &e.actOnStartStr0, &e.actOnFinishStr0})
        EXPECT_EQ(*t, twin);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(m.get_setupOn0(k), twin);
        EXPECT_EQ(m.get_setupResume0(k), twin);
    }
    EXPECT_EQ(m.get_breakOn0(1), twin);
    EXPECT_EQ(m.get_breakResume0(1), twin);
    EXPECT_EQ(e.get_risingActionStr0(1), twin);
    EXPECT_EQ(e.get_fallingActionStr0(1), twin);
    EXPECT_EQ(f.actOnCre0, QString());  // nothing runs a fluid's create action
    // Number 3 lies past the two setups, and the getter answers with an empty text.
    EXPECT_EQ(m.get_setupOn0(3), QString());
}

TEST_F(TranslateTest, EachRuleIsNamedByItsLabelWhenRefused)
{
    using namespace kova::Model_base;
    ModelPtr src = partNode(main(), "Src");
    ModelPtr oil = fluidNode(main(), "Oil");
    ModelPtr tube = pipeNode(main(), "Tube");
    // Two index expressions make any rule fail, whichever field holds it, so the label in the
    // message is the one thing that differs between the cases.
    const QString bad = R"~(push_to = array("MM_Model_Cell(1,2)"))~";
    machine& m = *machine_At(lathe->ele_ID);
    buffer& b = *buffer_At(out->ele_ID);
    Part& p = *part_At(src->ele_ID);
    fluid& f = *fluid_At(oil->ele_ID);
    kova::pipe& e = *pipe_At(tube->ele_ID);
    // One entry of each numbered kind is enough, since the cases below write to number 1.
    m.num_Setup = m.num_Break = e.num_Setup = e.num_Break = e.num_Rising = e.num_Falling = 1;

    // Each case pairs a rule field with the exact label its message must carry. The labels differ
    // in small ways, such as the blank after Action in the buffer labels or before the last words
    // in the machine's Action_Output, and are compared as they stand.
    struct Case {
        QString element;
        QString label;
        std::function<void(const QString&)> set;
    } cases[] = {
        {"MM_Model_Lathe", Label::push, [&](const QString& t) { m.pushStr = t; }},
        {"MM_Model_Lathe", QStringLiteral("的Action_Input规则代码中： "), [&](const QString& t) { m.actOnInputStr = t; }},
        {"MM_Model_Lathe", QStringLiteral("的Action_Output 规则代码中： "), [&](const QString& t) { m.actOnOutputStr = t; }},
        {"MM_Model_Lathe", QStringLiteral("的Action_Start规则代码中： "), [&](const QString& t) { m.actOnStartStr = t; }},
        {"MM_Model_Lathe", QStringLiteral("的Action_Finish规则代码中： "), [&](const QString& t) { m.actOnFinishStr = t; }},
        {"MM_Model_Lathe", QStringLiteral("的Setup_On规则代码中： "), [&](const QString& t) { m.set_setupOn(1, t); }},
        {"MM_Model_Lathe", QStringLiteral("的Setup_Resume规则代码中： "), [&](const QString& t) { m.set_setupResume(1, t); }},
        {"MM_Model_Lathe", QStringLiteral("的BreakDwn_On规则代码中： "), [&](const QString& t) { m.set_breakOn(1, t); }},
        {"MM_Model_Lathe", QStringLiteral("的Break_Resume规则代码中： "), [&](const QString& t) { m.set_breakResume(1, t); }},
        {"MM_Model_Lathe", QStringLiteral("的pull_from规则代码中： "), [&](const QString& t) { m.pullStr = t; }},
        {"MM_Model_Out", Label::push, [&](const QString& t) { b.pushStr = t; }},
        {"MM_Model_Out", QStringLiteral("的Action _Input规则代码中： "), [&](const QString& t) { b.actOnInputStr = t; }},
        {"MM_Model_Out", QStringLiteral("的Action _Output规则代码中： "), [&](const QString& t) { b.actOnOutputStr = t; }},
        {"MM_Model_Src", Label::push, [&](const QString& t) { p.pushStr = t; }},
        {"MM_Model_Src", QStringLiteral("的Action_Cre规则代码中： "), [&](const QString& t) { p.actOnCre = t; }},
        {"MM_Model_Src", QStringLiteral("的Action_Exit规则代码中： "), [&](const QString& t) { p.actOnExit = t; }},
        {"MM_Model_Oil", Label::push, [&](const QString& t) { f.pushStr = t; }},
        {"MM_Model_Tube", Label::push, [&](const QString& t) { e.pushStr = t; }},
        {"MM_Model_Tube", QStringLiteral("的Action_Input规则代码中： "), [&](const QString& t) { e.actOnInputStr = t; }},
        {"MM_Model_Tube", QStringLiteral("的Action_Output规则代码中： "), [&](const QString& t) { e.actOnOutputStr = t; }},
        {"MM_Model_Tube", QStringLiteral("的Action_Start规则代码中： "), [&](const QString& t) { e.actOnStartStr = t; }},
        {"MM_Model_Tube", QStringLiteral("的Action_Finish规则代码中： "), [&](const QString& t) { e.actOnFinishStr = t; }},
        {"MM_Model_Tube", QStringLiteral("的Setup_On规则代码中： "), [&](const QString& t) { e.set_setupOn(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的Setup_Resume规则代码中： "), [&](const QString& t) { e.set_setupResume(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的BreakDwn_On规则代码中： "), [&](const QString& t) { e.set_breakOn(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的Break_Resume规则代码中： "), [&](const QString& t) { e.set_breakResume(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的Rising_Action规则代码中： "), [&](const QString& t) { e.set_risingActionStr(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的Falling_Action规则代码中： "), [&](const QString& t) { e.set_fallingActionStr(1, t); }},
        {"MM_Model_Tube", QStringLiteral("的pull_from规则代码中： "), [&](const QString& t) { e.pullStr = t; }},
    };
    prepareRun();
    // One rule is bad at a time. The pass stops at the first refusal, so the rule is emptied again
    // before the next case; otherwise it could hide the later ones.
    for (const Case& c : cases) {
        c.set(bad);
        kova::test::desktop().expectMsgBox(vbOK, c.element + c.label + "MM_Model_Cell(1,2)" + QStringLiteral(" 索引号非法请核查！"));
        EXPECT_FALSE(Model_function::translate_Rules()) << (c.element + c.label).toStdString();
        c.set({});
    }
    // Nothing left to refuse.
    EXPECT_TRUE(Model_function::translate_Rules());
}

TEST_F(TranslateTest, FailureKeepsTheTwinsOfTheFailedRuleAndAllLaterOnes)
{
    using namespace kova::Model_base;
    machine& m = *machine_At(lathe->ele_ID);
    machine& later = *machine_At(cell->ele_ID);
    m.pushStr = "push_to = array( MM_Model_Out )";
    m.actOnInputStr = "x = 1";
    m.actOnOutputStr = R"~(push_to = array("MM_Model_Cell(1,2)"))~";
    m.actOnStartStr = "y = 2";
    // The marker text tells a twin the pass never wrote from one it wrote as empty.
    for (QString* t : {&m.pushStr0, &m.actOnInputStr0, &m.actOnOutputStr0, &m.actOnStartStr0, &later.pushStr0})
        *t = "before";
    later.pushStr = "push_to = array( MM_Model_Out )";

    prepareRun();
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("MM_Model_Lathe的Action_Output 规则代码中： "), vbOK);
    // Lathe's push and input rules are translated before its output rule fails; its start rule and
    // all of Cell come later. After a false result the model therefore holds a mix of new and old
    // twins.
    EXPECT_FALSE(Model_function::translate_Rules());
    EXPECT_EQ(m.pushStr0, "push_to=array(" + idOf(out) + ")");
    EXPECT_EQ(m.actOnInputStr0, "x = 1");
    EXPECT_EQ(m.actOnOutputStr0, "before");
    EXPECT_EQ(m.actOnStartStr0, "before");
    EXPECT_EQ(later.pushStr0, "before");
}

TEST_F(TranslateTest, EmptyRulesGiveEmptyTwins)
{
    using namespace kova::Model_base;
    machine& m = *machine_At(lathe->ele_ID);
    // A rule the user has emptied must also empty its twin, or the previous text would still be
    // there for the run.
    m.pushStr0 = "stale";
    prepareRun();
    EXPECT_TRUE(Model_function::translate_Rules());
    EXPECT_EQ(m.pushStr0, QString());
}

// ---- the editor's confirm and test run ----

TEST_F(TranslateTest, ConfirmAndTestRun)
{
    use_typeID = Owner::Machine;
    act_ID = 6;
    cur_editNode = lathe;
    QString stored;
    // Confirming completes names and strips blanks in one step. In the trailing comment the name
    // is completed too, but the blanks stay because the comment lies outside the group.
    ASSERT_TRUE(confirm_RuleText("push_to = array( Out, \"wait\" ) ' to Out", stored));
    EXPECT_EQ(stored, "push_to=array(MM_Model_Out,\"wait\") ' to MM_Model_Out");

    // The test run translates against the list of the editor, built-in module included.
    QString blankFree, runnable;
    ASSERT_TRUE(confirm_RuleText("x = MM_System_Part_get_attr( \"Out\" )", blankFree));
    EXPECT_EQ(blankFree, "x = MM_System_Part_get_attr(\"MM_Model_Out\")");
    // prepareRun is not called in this test, so the ids come from the numbering that the editor
    // works with.
    EXPECT_NE(replace_RuleWord(blankFree, Model_function::RuleLabel::testRun, runnable), 0);
    EXPECT_EQ(runnable, "x = MM_System_Part_get_attr(" + idOf(out) + ")");

    kova::test::desktop().expectMsgBox(vbOK, Model_function::RuleLabel::testRun + "MM_Model_Cell(1,2)"
                                                 + QStringLiteral(" 索引号非法请核查！"));
    // Confirming accepts the double index, since it only completes and tidies the text. The
    // refusal comes from the translation that follows.
    ASSERT_TRUE(confirm_RuleText(R"~(push_to = array("MM_Model_Cell(1,2)"))~", blankFree));
    EXPECT_EQ(replace_RuleWord(blankFree, Model_function::RuleLabel::testRun, runnable), 0);
    EXPECT_EQ(Model_function::RuleLabel::testRun, QStringLiteral("用户自定义Action代码中： "));

    // Ghost is made with plain make instead of the machineNode helper, and confirming a rule that
    // names it is refused as an undefined entity.
    make(main(), "Ghost", Model_base::CreateKind::Machine);
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("实体未定义"), vbOK);
    EXPECT_FALSE(confirm_RuleText("push_to = array( Ghost )", stored));
}

TEST_F(TranslateTest, NamesInACommentLineInsideAGroupStay)
{
    prepareRun();
    // The comment line inside the group keeps its name and blanks, and the parenthesis after "was
    // 2" does not close the group. Translation resumes on the next line, where the blank before
    // the real closing parenthesis is removed.
    EXPECT_EQ(rewrite("push_to = array( MM_Model_Out, _\r\n' MM_Model_Out (was 2)\r\n1 )"),
              "push_to=array(" + idOf(out) + ",_\r\n' MM_Model_Out (was 2)\r\n1)");
}
