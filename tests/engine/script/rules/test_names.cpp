// Element names in rule texts: display names to full names with their checks, and back.
#include "fixture.h"

#include "engine/script/rules/RuleNames.h"

using namespace kova;
using namespace kova::editor;
using kova::test::RuleTextTest;

namespace {

// Checks add_path, which turns display names in a rule text into full names and can refuse the
// text, and del_path, which turns them back. Neither is told which rule is being edited: both
// depend on the shared use_typeID, act_ID and cur_editNode, so a test calls editRule before expand
// or shorten. SetUp builds a small model under main and starts at rule 1 of the machine Lathe. A
// refusal shows a message box, so its expectation has to be registered before the call that causes
// it.
class NamesTest : public RuleTextTest {
protected:
    void SetUp() override
    {
        RuleTextTest::SetUp();
        makeSystemModule();
        lathe = machineNode(main(), "Lathe");
        out = bufferNode(main(), "Out");
        // Camp and Place are the two buffers that the destination checks refuse as labour camps;
        // Out, made without the extra argument, is the ordinary buffer to compare with.
        camp = bufferNode(main(), "Camp", 4);
        place = bufferNode(main(), "Place", 2);
        ModelPtr line = make(main(), "Line1");
        // Drill sits one level below main, so from Lathe its display name is Line1_Drill and not
        // just Drill.
        drill = machineNode(*line, "Drill");
        src = partNode(main(), "Src");
        // The array sizes are part of the name given here but not of the full name, which is
        // MM_Model_T.
        table = make(main(), "T(10,2)", Model_base::CreateKind::Variable, 1);
        editRule(Owner::Machine, 1, lathe);
    }
    static void editRule(int owner, int rule, const ModelPtr& node)
    {
        use_typeID = owner;
        act_ID = rule;
        cur_editNode = node;
    }
    // The out text is returned after a refusal too, so a test can look at what was replaced before
    // add_path stopped.
    static QString expand(const QString& text, bool accepted = true)
    {
        QString result;
        EXPECT_EQ(add_path(text, result), accepted) << text.toStdString();
        return result;
    }
    static QString shorten(const QString& text)
    {
        QString result;
        del_path(text, result);
        return result;
    }

    ModelPtr lathe, out, camp, place, drill, src, table;
};

// Only the tails of the messages; the camp cases put the offending name in front.
const QString kCampMachine = QStringLiteral("不能用作机器制造零件的输入或输出目的地，请核查！");
const QString kCampBuffer = QStringLiteral("不能用作库存零件的输出目的地，请核查！");
const QString kCampPart = QStringLiteral("不能用作零件的输出目的地，请核查！");
const QString kAttrFunctions =
    QStringLiteral("属性函数：MM_System_Get_attr(), MM_System_Set_Attr() 不能用于此处，因为此时零件数量不唯一！");

}  // namespace

TEST_F(NamesTest, DisplayNamesBecomeFullNames)
{
    // Lookup ignores letter case, but the result takes the spelling of the node: OUT gives
    // MM_Model_Out and line1_drill gives MM_Model_Line1_Drill.
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"x = Out", "x = MM_Model_Out"},
        {"x = OUT + line1_drill", "x = MM_Model_Out + MM_Model_Line1_Drill"},
        {"y = T(1, 2)", "y = MM_Model_T(1, 2)"},                // an array variable without its sizes
        {"' see Out\r\nMsgBox \"Out\"", "' see MM_Model_Out\r\nMsgBox \"MM_Model_Out\""},  // comments, literals
        {"x = ship + length + array(1) + If", "x = ship + length + array(1) + If"},      // keep words
        {"x = MM_Model_Out + Outer", "x = MM_Model_Out + Outer"},  // full names and unknown words stay
        {"Out", "MM_Model_Out"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.text), c.expected) << c.text.toStdString();
    // The old content shows that an empty text is accepted and still overwrites the out text.
    QString result = "old";
    EXPECT_TRUE(add_path({}, result));
    EXPECT_EQ(result, QString());
}

TEST_F(NamesTest, KeepWordsWinOverElementsOfTheSameName)
{
    bufferNode(main(), "length");
    ModelPtr mine = make(main(), "mm_x", Model_base::CreateKind::Variable, 0);
    EXPECT_EQ(expand("a = length"), "a = length");
    // Only "MM_" in capitals marks a full name.
    EXPECT_EQ(expand("a = mm_x"), "a = MM_Model_mm_x");
    EXPECT_EQ(mine->fullName(), "MM_Model_mm_x");
}

TEST_F(NamesTest, DisplayNamesOfTheModelsOwnActionsStartAtTheRoot)
{
    // With this owner names start at the root although cur_editNode is still Lathe: Model_Out is
    // found, while the bare Out is unknown and stays as typed.
    editRule(Owner::InitAction, 1, lathe);
    EXPECT_EQ(expand("x = Model_Out + Out"), "x = MM_Model_Out + Out");
    QString full = "none";
    int found = 7;
    find_RelNode("model_line1_DRILL", full, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(full, "MM_Model_Line1_Drill");
    // A failed lookup sets found to 0 but leaves full alone, so it still holds the drill's name
    // from the call before. Callers must test found first.
    find_RelNode("Line1", full, found);  // a plain module is never named by display name
    EXPECT_EQ(found, 0);
    EXPECT_EQ(full, "MM_Model_Line1_Drill");
}

TEST_F(NamesTest, KeepWords)
{
    // Case is ignored, and this test also accepts mm_model_out in small letters. A blank inside an
    // entry counts: "end if" is a keep word, "endif" is not.
    struct Case {
        const char* word;
        int expected;
    } cases[] = {{"capacity", 1}, {"LOADED_SPEED", 1}, {"package_dest", 1}, {"NameStr", 1}, {"IF", 1},
                 {"rem", 1},      {"mm_model_out", 1}, {"MM_Model_T", 1},   {"Out", 0},     {"end if", 1},
                 {"endif", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(check_keepWord(c.word), c.expected) << c.word;
}

TEST_F(NamesTest, UndefinedElementIsRefused)
{
    make(main(), "Ghost", Model_base::CreateKind::Machine);  // its dialog never confirmed
    // The display name and the full name are both refused, and the message gives the full name
    // either way.
    for (const QString& text : {QStringLiteral("x = Ghost"), QStringLiteral("x = MM_Model_Ghost")}) {
        kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：MM_Model_Ghost实体未定义，请先定义实体元素内容！"));
        expand(text, false);
    }
}

TEST_F(NamesTest, LabourCampsAreNoDestinations)
{
    // The same camp passes or fails by owner and rule: rules 5 and 6 of a machine and rule 3 of a
    // buffer or part refuse it, even inside a string literal. For a part the message repeats the
    // name as typed, "camp", where machines and buffers report MM_Model_Camp.
    struct Case {
        int owner;
        int rule;
        QString text;
        QString message;  // empty: accepted
    } cases[] = {
        {Owner::Machine, 6, "push_to = array(\"Camp\")", QStringLiteral("人工的营地:MM_Model_Camp") + kCampMachine},
        {Owner::Machine, 5, "pull_from = array(\"place\")", QStringLiteral("人工的营地:MM_Model_Place") + kCampMachine},
        {Owner::Machine, 5, "pull_from = array(MM_Model_Camp)", QStringLiteral("人工的营地:MM_Model_Camp") + kCampMachine},
        {Owner::Buffer, 3, "push_to = array(\"Camp\")", QStringLiteral("人工的营地:MM_Model_Camp") + kCampBuffer},
        {Owner::Part, 3, "push_to = array(\"camp\")", QStringLiteral("人工的营地:camp") + kCampPart},
        {Owner::Part, 3, "push_to = array(MM_Model_Camp)", QStringLiteral("人工的营地:MM_Model_Camp") + kCampPart},
        {Owner::Machine, 1, "x = Camp", {}},  // in other rules a camp may be named
        {Owner::Buffer, 1, "x = Camp", {}},
        {Owner::Machine, 6, "push_to = array(\"Out\")", {}},
    };
    for (const Case& c : cases) {
        editRule(c.owner, c.rule, c.owner == Owner::Part ? src : lathe);
        if (!c.message.isEmpty())
            kova::test::desktop().expectMsgBox(vbOK, c.message);
        expand(c.text, c.message.isEmpty());
    }
}

TEST_F(NamesTest, PartAttributeFunctionsOnlyWhereThePartIsKnown)
{
    const QString text = "x = MM_System_Get_attr(\"len\")";
    // Rules 2 and 3 of a machine refuse both functions, in any letter case; rules 1 and 4 below
    // let the same text through unchanged.
    for (int rule : {2, 3}) {
        editRule(Owner::Machine, rule, lathe);
        kova::test::desktop().expectMsgBox(vbOK, kAttrFunctions);
        expand(text, false);
        kova::test::desktop().expectMsgBox(vbOK, kAttrFunctions);
        expand("Call MM_SYSTEM_SET_ATTR(\"len\", 2)", false);
    }
    for (int rule : {1, 4}) {
        editRule(Owner::Machine, rule, lathe);
        EXPECT_EQ(expand(text), text);
    }
}

TEST_F(NamesTest, ReplacementsBeforeARefusalAreInTheOutText)
{
    make(main(), "Ghost", Model_base::CreateKind::Machine);
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("实体未定义"), vbOK);
    // Words are handled from left to right: Out is already replaced when Ghost is refused, and Src
    // after it is never reached.
    EXPECT_EQ(expand("x = Out + Ghost + Src", false), "x = MM_Model_Out + Ghost + Src");
}

TEST_F(NamesTest, FullNamesBecomeDisplayNames)
{
    const QString stored = "x = MM_Model_Out + MM_Model_Line1_Drill + MM_Model_T(1,2)\r\n"
                           "REM MM_Model_Src stays in a REM comment\r\n"
                           "' MM_Model_Src in a comment\r\n"
                           "y = MM_Model_Src";
    EXPECT_EQ(shorten(stored), "x = Out + Line1_Drill + T(1,2)\r\n"
                               "REM Src stays in a REM comment\r\n"
                               "' Src in a comment\r\n"
                               "y = Src");
    // The full names met, in text order, outside REM comments.
    ASSERT_EQ(Module1::n_mmWord, 5);
    // The five are Out, Line1_Drill, T and Src twice, once from the apostrophe comment and once
    // from the last line. The Src after REM is shortened in the text but not recorded. Counting
    // starts at 1.
    EXPECT_EQ(Module1::mm_Word(1), "MM_Model_Out");
    EXPECT_EQ(Module1::mm_Word(3), "MM_Model_T");
    EXPECT_EQ(Module1::mm_Word(5), "MM_Model_Src");
    // From the root: paths below it.
    editRule(Owner::CustomAction, 1, lathe);
    EXPECT_EQ(shorten("x = MM_Model_Out"), "x = Model_Out");
}

TEST_F(NamesTest, FullNameOptionLeavesTheTextUnchanged)
{
    Model_base::use_FullName = 1;
    const QString stored = "x = MM_Model_Out + MM_Model_Line1_Drill";
    EXPECT_EQ(shorten(stored), stored);
}

TEST_F(NamesTest, OnlyWholeFullNamesAreShortened)
{
    // MM_Model_Out is the beginning of MM_Model_Outlet (no node) and of MM_Model_Out_2.
    bufferNode(main(), "Out_2");
    // Outlet has no node and xMM_Model_Out does not begin with the prefix, so both stay. Out_2 is
    // shortened as a name of its own, and the apostrophe ends the last name, leaving Out'c.
    const QString stored = "x = MM_Model_Out + MM_Model_Outlet + MM_Model_Out_2 + xMM_Model_Out + MM_Model_Out'c";
    EXPECT_EQ(shorten(stored), "x = Out + MM_Model_Outlet + Out_2 + xMM_Model_Out + Out'c");
    // Here the longer name comes first, so its opening characters match MM_Model_Out before the
    // real occurrence does; that match must be passed over without ending the search.
    EXPECT_EQ(shorten("MM_Model_Outlet = MM_Model_Out"), "MM_Model_Outlet = Out");
}

TEST_F(NamesTest, RoundTripThroughTheEditor)
{
    editRule(Owner::Machine, 6, lathe);
    // Out is no camp, so rule 6 accepts it. Both names are expanded inside their quotes, and the
    // quantities and spacing must survive both directions.
    const QString typed = "push_to = array(\"Out\", 1, \"Line1_Drill\", 2)";
    const QString stored = expand(typed);
    EXPECT_EQ(shorten(stored), typed);
}
