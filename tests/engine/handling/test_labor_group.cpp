// A Labor group built from the palette and through its dialog's load and confirm: its children in
// order, its hidden elements and their roles, the camp checks, and the mended faults (a number of
// units that rounds to 0, an old camp left marked).
#include "../elements/support.h"

#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Palette.h"
#include "engine/model/TreeMirror.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Builds Labor groups by create_LaborGroup directly, by the dialog pair labor_Load and
// labor_Confirm, and by the two palette entries, then reads the result back. A group node starts
// bare; a successful build adds its children and sets its ele_ID to 1, while a refusal leaves both
// as they were. The fixture's helpers go from a child's name to its node and, through that node's
// ele_ID, to the Part or machine in the shared pools. Message boxes must be announced to the test
// desktop before the call that raises them.
class CrewBuild : public ElementTest {
protected:
    // Makes only the bare node; its children and hidden elements come later, from
    // create_LaborGroup or labor_Confirm.
    ModelPtr crew(const QString& name = QStringLiteral("Crew"))
    {
        return make(main(), name, CreateKind::Labor);
    }
    // The returned reference outlives the local pointer, so it holds only as long as the group
    // keeps that child.
    static const model& child(const model& group, const char* name)
    {
        ModelPtr c;
        find_ChildByName(group, QString::fromLatin1(name), c);
        EXPECT_TRUE(c) << name;
        return *c;
    }
    static Part& source(const model& group) { return *all_Part[child(group, "GPBlabor_Prt").ele_ID]; }
    static machine& hidden(const model& group, const char* name) { return *all_Machine[child(group, name).ele_ID]; }
    // The third index picks the entry, and entry 1 is the home camp. An entry never written reads
    // as an empty string.
    static QString camp(const model& group)
    {
        return vb::toString(child(group, "camp_INFO(100)").data->get_Data(7, 2, 1, 0, 0));
    }
    // indexOf answers 0 for a name the tree does not hold, so real entries start at 1.
    static bool listed(const QString& fullName) { return model_tree().indexOf(fullName) != 0; }
};
}  // namespace

TEST_F(CrewBuild, APaletteCrewHasItsChildrenInOrderWithTheirRolesAndRules)
{
    ModelPtr g = crew();
    // Default settings stand for one unit, speed 10, no camp and the shift that is always
    // available.
    ASSERT_TRUE(create_LaborGroup(*g, {}));
    EXPECT_EQ(g->ele_ID, 1);
    EXPECT_EQ(childNames(*g), (QStringList{"labor_prtID", "answer_macID", "num_Camp", "camp_INFO(100)", "num_Call",
                                           "calling_INFO(5,500)", "shift_ID", "shift_Name", "GPBlabor_Prt",
                                           "GPBsort_Mac", "GPBanswer_Mac"}));
    // Only the eight variables are covered here; the last three children are a Part and two
    // machines, checked through their pools below.
    const NodeKind kinds[] = {NodeKind::VarInteger, NodeKind::VarInteger, NodeKind::VarInteger, NodeKind::VarText,
                              NodeKind::VarInteger, NodeKind::VarInteger, NodeKind::VarInteger, NodeKind::VarText};
    int k = 0;
    // Child_Head is a sentinel in front of the first child, so the walk starts at its NextNode.
    // The bound on k keeps the index inside kinds.
    for (const model* c = g->Child_Head->NextNode.get(); k < 8; c = c->NextNode.get(), ++k)
        EXPECT_EQ(c->type_ID, kinds[k]) << c->name.toStdString();
    const Part& p = source(*g);
    EXPECT_EQ(p.prt_Type, 1);
    // The source carries the group's full name, not the name of its own node GPBlabor_Prt.
    EXPECT_EQ(p.name, QStringLiteral("MM_Model_Crew"));
    EXPECT_EQ(p.interval, QStringLiteral("0"));
    EXPECT_EQ(p.first_Arrival, 0.0f);
    EXPECT_EQ(p.Max_num, 1);
    EXPECT_EQ(p.speed, 10.0f);
    EXPECT_EQ(p.used_ID, PartRole::LaborUnit);
    // Without a camp the push rule is still written, around an empty name; a confirmed camp's full
    // name later stands between those quotes.
    EXPECT_EQ(p.pushStr, QStringLiteral("push_to = array(\"\")\r\n"));
    EXPECT_EQ(countEvents(EventClass::PartSource, p.p_ID), 1);
    const machine& sort = hidden(*g, "GPBsort_Mac");
    EXPECT_EQ(sort.used_ID, MachineRole::LaborSort);
    EXPECT_EQ(sort.mac_typeID, MachineType::Production);
    EXPECT_EQ(sort.ct, QStringLiteral("0"));
    EXPECT_EQ(sort.input_NumStr, QStringLiteral("1"));
    EXPECT_EQ(sort.output_NumStr, QStringLiteral("1"));
    EXPECT_TRUE(sort.pullStr.isEmpty() && sort.pushStr.isEmpty());
    const machine& answer = hidden(*g, "GPBanswer_Mac");
    EXPECT_EQ(answer.used_ID, MachineRole::LaborAnswer);
    // This rule is five blanks, not an empty string, so an isEmpty check like the one on the sort
    // machine would fail here.
    EXPECT_EQ(answer.pullStr, QStringLiteral("     "));
    // The answering machine hands on to the sorting one by full name, so the text must match both
    // the group's name and the child's.
    EXPECT_EQ(answer.pushStr, QStringLiteral("push_to = array(\"MM_Model_Crew_GPBsort_Mac\")\r\n"));
    // The count is 1 although entry 1 is still blank: that entry is kept for the home camp, and
    // camps gained during a run follow from entry 2.
    EXPECT_EQ(child(*g, "num_Camp").data->data, 1.0f);
    EXPECT_EQ(camp(*g), QString());
    EXPECT_EQ(child(*g, "camp_INFO(100)").initial_ValueS, QStringLiteral("3"));
    EXPECT_EQ(child(*g, "camp_INFO(100)").initial_Value, 3.0f);
    EXPECT_EQ(child(*g, "shift_Name").data->data_S, QStringLiteral("Always_Available"));
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(g->fullName())), 30);
    // Building the group alone gives its hidden children no tree entry; confirming through the
    // dialog does.
    EXPECT_FALSE(listed(QStringLiteral("MM_Model_Crew_GPBsort_Mac")));
}

TEST_F(CrewBuild, ANumberOfUnitsThatRoundsBelowOneIsRefused)
{
    struct Case {
        const char* units;
        int32_t made;  // 0: refused
    };
    int n = 0;
    // Halves round to the even neighbour: 0.5 becomes 0 and is refused, 2.5 becomes 2, while 0.6
    // becomes 1. Text that is no number and a value too large for a 32-bit integer get the same
    // message as 0.
    for (const Case& c : {Case{"0.4", 0}, Case{"0.5", 0}, Case{"0", 0}, Case{"-3", 0}, Case{"x", 0},
                          Case{"99999999999", 0}, Case{"0.6", 1}, Case{"2.5", 2}}) {
        // Earlier crews stay in the model, so each case takes a fresh name, C1 to C8.
        ModelPtr g = crew(QStringLiteral("C") + QString::number(++n));
        if (c.made == 0)
            test::desktop().expectMsgBox(vbOK, QStringLiteral("Labor数量应该为大于0的数字，请核查！"));
        LaborSettings s;
        s.units = QString::fromLatin1(c.units);
        EXPECT_EQ(create_LaborGroup(*g, s), c.made != 0) << c.units;
        if (c.made == 0) {
            EXPECT_EQ(g->ele_ID, 0);
            EXPECT_EQ(g->num_Child, 0);
        } else {
            EXPECT_EQ(source(*g).Max_num, c.made);
        }
    }
}

TEST_F(CrewBuild, TheConfirmChecksTheCampInOrderAndStoresNothingOnAFailure)
{
    buf(QStringLiteral("Home"), BufferMode::Default, 10);
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // Only the node is made, so it is a buffer by kind with no element behind it; buf() above
    // builds both.
    make(main(), QStringLiteral("Bare"), CreateKind::Buffer);
    ModelPtr g = crew();
    struct Case {
        const char* camp;
        const char* units;
        QString message;
        const char* speed = "1";
    };
    // Each case breaks one rule and keeps the other inputs valid, so its message belongs to one
    // check. A camp of blanks counts as empty, and the speed \" -3\" is reported as the number -3,
    // without its blank.
    for (const Case& c :
         {Case{"  ", "1", QStringLiteral("Labor营地名称不能为空，请核查！")},
          Case{"MM_Model_None", "1", QStringLiteral("Labor营地名称有误，没有找到相应的模型节点，请核查！")},
          Case{"MM_Model_M", "1", QStringLiteral("只能选择buf元素作为Labor营地，请核查！")},
          Case{"MM_Model_Bare", "1", QStringLiteral("工作地点名:MM_Model_Bare元素实体未建立，请核查！")},
          Case{"MM_Model_Home", "0.4", QStringLiteral("Labor数量应该为大于0的数字，请核查！")},
          Case{"MM_Model_Home", "1", QStringLiteral("Labor行走速度为-3，行走速度须为不小于0的数，请核查！"), " -3"}}) {
        LaborForm f = labor_Load(*g);
        f.Text3 = QString::fromLatin1(c.camp);
        f.Text2 = QString::fromLatin1(c.units);
        f.Text4 = QString::fromLatin1(c.speed);
        test::desktop().expectMsgBox(vbOK, c.message);
        EXPECT_FALSE(labor_Confirm(*g, f)) << c.camp;
        // All six cases share this node, so anything left by one failure would show up in the
        // next.
        EXPECT_EQ(g->ele_ID, 0);
        EXPECT_EQ(g->num_Child, 0);
    }
}

TEST_F(CrewBuild, ANewCrewConfirmedKeepsItsActionAndTheCampWithoutBlanks)
{
    buffer& home = buf(QStringLiteral("Home"), BufferMode::Default, 10);
    // The dialog lists shifts by full name after the built-in Always_Available, so this node must
    // exist before labor_Load.
    make(main(), QStringLiteral("Day"), CreateKind::Shift);
    ModelPtr g = crew();
    LaborForm f = labor_Load(*g);
    EXPECT_EQ(f.Text1, QStringLiteral("MM_Model_Crew"));
    EXPECT_EQ(f.shifts, (QStringList{"Always_Available", "MM_Model_Day"}));
    EXPECT_EQ(f.Combo1, QStringLiteral("Always_Available"));
    f.Text2 = QStringLiteral("3");
    // The blanks on both sides must be gone from the push rule and from the camp entry, since both
    // are compared with the bare name.
    f.Text3 = QStringLiteral("  MM_Model_Home ");
    f.Text4 = QStringLiteral("2.5");
    f.Combo1 = QStringLiteral("MM_Model_Day");
    f.actOnCre = QStringLiteral("n = n + 1");
    f.actOnCre_RTF = QStringLiteral("{rtf}");
    ASSERT_TRUE(labor_Confirm(*g, f));
    const Part& p = source(*g);
    EXPECT_EQ(p.Max_num, 3);
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.actOnCre, QStringLiteral("n = n + 1"));
    EXPECT_EQ(p.actOnCre_RTF, QStringLiteral("{rtf}"));
    EXPECT_EQ(p.pushStr, QStringLiteral("push_to = array(\"MM_Model_Home\")\r\n"));
    EXPECT_EQ(camp(*g), QStringLiteral("MM_Model_Home"));
    // Naming an ordinary buffer as the camp changes that buffer's own role.
    EXPECT_EQ(home.used_ID, BufferRole::LaborCamp);
    // The shift is kept both as the current value and as the initial one.
    EXPECT_EQ(child(*g, "shift_Name").data->data_S, QStringLiteral("MM_Model_Day"));
    EXPECT_EQ(child(*g, "shift_Name").initial_ValueS, QStringLiteral("MM_Model_Day"));
    // The children's entries stay until the tree is next tidied.
    EXPECT_TRUE(listed(QStringLiteral("MM_Model_Crew_GPBsort_Mac")));

    // Reopened, the dialog shows the crew; confirming it unchanged leaves it as it was.
    const LaborForm again = labor_Load(*g);
    EXPECT_EQ(again.Text2, QStringLiteral("3"));
    EXPECT_EQ(again.Text3, QStringLiteral("MM_Model_Home"));
    EXPECT_EQ(again.Text4, QStringLiteral("2.5"));
    EXPECT_EQ(again.Combo1, QStringLiteral("MM_Model_Day"));
    EXPECT_EQ(again.actOnCre, QStringLiteral("n = n + 1"));
    // Taken before the second confirm, so a confirm that added the children again would change the
    // count.
    const int children = g->num_Child;
    ASSERT_TRUE(labor_Confirm(*g, again));
    EXPECT_EQ(g->num_Child, children);
    EXPECT_EQ(p.Max_num, 3);
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.name, QStringLiteral("MM_Model_Crew"));
    EXPECT_EQ(p.pushStr, QStringLiteral("push_to = array(\"MM_Model_Home\")\r\n"));
    EXPECT_EQ(home.used_ID, BufferRole::LaborCamp);
}

TEST_F(CrewBuild, AChangedCampUnmarksTheOldOneUnlessAnotherCrewStillNamesIt)
{
    buffer& h1 = buf(QStringLiteral("H1"), BufferMode::Default, 10);
    buffer& h2 = buf(QStringLiteral("H2"), BufferMode::Default, 10);
    ModelPtr a = crew(QStringLiteral("A")), b = crew(QStringLiteral("B"));
    // Both crews share H1 first, so its mark depends on two groups.
    for (const ModelPtr& g : {a, b}) {
        LaborForm f = labor_Load(*g);
        f.Text3 = QStringLiteral("MM_Model_H1");
        ASSERT_TRUE(labor_Confirm(*g, f));
    }
    EXPECT_EQ(h1.used_ID, BufferRole::LaborCamp);
    LaborForm f = labor_Load(*a);
    f.Text3 = QStringLiteral("MM_Model_H2");
    ASSERT_TRUE(labor_Confirm(*a, f));
    EXPECT_EQ(h1.used_ID, BufferRole::LaborCamp);  // B still lives there
    EXPECT_EQ(h2.used_ID, BufferRole::LaborCamp);
    f = labor_Load(*b);
    f.Text3 = QStringLiteral("MM_Model_H2");
    ASSERT_TRUE(labor_Confirm(*b, f));
    // With B moved as well, no crew names H1 and it falls back to an ordinary buffer. Unmarking
    // therefore depends on the camps of the other crews, not just on the one being confirmed.
    EXPECT_EQ(h1.used_ID, BufferRole::Ordinary);
    EXPECT_EQ(h2.used_ID, BufferRole::LaborCamp);
}

// create_PaletteElement makes and names the node itself, while create_DefaultEle fills a node that
// already exists; both must end in the same defaults.
TEST_F(CrewBuild, ThePaletteAndTheCreationDialogMakeACrewWithItsDefaults)
{
    ModelPtr placed;
    ASSERT_TRUE(create_PaletteElement(main(), PaletteKind::Labor, placed));
    EXPECT_EQ(placed->name, QStringLiteral("Labor1"));
    ModelPtr made = crew(QStringLiteral("Made"));
    ASSERT_TRUE(create_DefaultEle(made));
    for (const ModelPtr& g : {placed, made}) {
        EXPECT_EQ(g->ele_ID, 1);
        const Part& p = source(*g);
        EXPECT_EQ(p.Max_num, 1);
        EXPECT_EQ(p.speed, 10.0f);
        EXPECT_EQ(camp(*g), QString());
        EXPECT_EQ(child(*g, "shift_Name").data->data_S, QStringLiteral("Always_Available"));
    }
}
