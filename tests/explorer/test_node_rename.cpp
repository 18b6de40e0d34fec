// Renaming a node: the full names of its subtree, the tree view, the variables' tables, the layout
// labels, and every text of the model that named a changed full name, its rich-text copy emptied.
#include "engine/model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Palette.h"
#include "engine/handling/PathNetwork.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/script/Declarations.h"
#include "explorer/NodeRename.h"
#include "platform/automation/Convert.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Each test plants an old full name in texts, tables or labels, renames or inserts a node, and
// reads the places back. The planted texts include near misses, such as longer names or another
// letter case, because replacing too much would damage a model as surely as replacing too little.
// The element helper makes a node together with its element data, after which ele_ID leads from
// the node to that data through machine_At or buffer_At.
class NodeRename : public ModelTest {
protected:
    static ModelPtr element(model& parent, const QString& name, int kind)
    {
        ModelPtr n = make(parent, name, kind);
        // An EXPECT is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a node.
        EXPECT_TRUE(create_DefaultEle(n));
        return n;
    }
};

TEST_F(NodeRename, AMachineIsRenamedInEveryTextThatNamesIt)
{
    ModelPtr m1 = element(main(), QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr m10 = element(main(), QStringLiteral("M10"), CreateKind::Machine);
    ModelPtr b = element(main(), QStringLiteral("B1"), CreateKind::Buffer);
    machine& own = *machine_At(m1->ele_ID);
    own.pushStr = QStringLiteral("push_to = array(\"MM_Model_M1\")");
    own.pushStr_RTF = QStringLiteral("{\\rtf1 old}");
    // Only pushStr names the node. Its rich-text copy must go, since it would still show the old
    // name, while this one belongs to a text the rename does not change.
    own.pullStr_RTF = QStringLiteral("{\\rtf1 kept}");
    own.pushStr0 = QStringLiteral("runnable");
    buffer& buf = *buffer_At(b->ele_ID);
    buf.pushStr = QStringLiteral("push_to = array(\"MM_Model_M1\", \"MM_Model_M10\")");
    // "MM_Model_M1_t" begins with the old name but is a different one, as "_" continues a name.
    buf.thre_T = QStringLiteral("MM_Model_M1_t");
    machine& other = *machine_At(m10->ele_ID);
    other.num_Setup = 1;
    other.set_setupOn(1, QStringLiteral("x = \"MM_Model_M1\""));
    other.set_setupOn_RTF(1, QStringLiteral("{\\rtf1 s}"));
    other.num_Labor = 1;
    // The two names differ only in letter case, to show that labour entries are compared exactly.
    other.set_Labor(1, QStringLiteral("MM_Model_M1"), 2, QStringLiteral("mm_model_m1"));
    init_ActionStr = QStringLiteral("y = \"MM_Model_M1\"");
    init_ActionStr_RTF = QStringLiteral("{\\rtf1 i}");

    rename_Node(QStringLiteral("M1x"), m1);
    EXPECT_EQ(m1->name, QStringLiteral("M1x"));
    EXPECT_EQ(m1->fullName(), QStringLiteral("MM_Model_M1x"));
    EXPECT_EQ(node_ByFullName(QStringLiteral("MM_Model_M1x")), m1);
    // indexOf answers 0 for a key that is not there, so a found entry is above 0. The assertion
    // stops the test before text() is asked for an entry that does not exist.
    const int entry = model_tree().indexOf(QStringLiteral("MM_Model_M1x"));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(model_tree().text(entry), QStringLiteral("M1x"));
    // The old key must be gone, which rules out a rename that adds a second entry beside the
    // first.
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_M1")), 0);
    EXPECT_EQ(own.pushStr, QStringLiteral("push_to = array(\"MM_Model_M1x\")"));
    EXPECT_TRUE(own.pushStr_RTF.isEmpty());
    EXPECT_EQ(own.pullStr_RTF, QStringLiteral("{\\rtf1 kept}"));
    EXPECT_EQ(own.pushStr0, QStringLiteral("runnable"));
    // An occurrence that a longer name continues (a letter, a digit, "_") is another name.
    EXPECT_EQ(buf.pushStr, QStringLiteral("push_to = array(\"MM_Model_M1x\", \"MM_Model_M10\")"));
    EXPECT_EQ(buf.thre_T, QStringLiteral("MM_Model_M1_t"));
    EXPECT_EQ(other.get_setupOn(1), QStringLiteral("x = \"MM_Model_M1x\""));
    EXPECT_TRUE(other.get_setupOn_RTF(1).isEmpty());
    // A labour entry that names the node exactly follows it; one in another case does not.
    QString name, place;
    int quantity = 0;
    other.get_Labor(1, name, quantity, place);
    EXPECT_EQ(name, QStringLiteral("MM_Model_M1x"));
    EXPECT_EQ(place, QStringLiteral("mm_model_m1"));
    EXPECT_EQ(init_ActionStr, QStringLiteral("y = \"MM_Model_M1x\""));
    EXPECT_TRUE(init_ActionStr_RTF.isEmpty());
}

TEST(ReplaceNameText, AnOccurrenceCountsOnlyWhereNoNameCharacterFollows)
{
    // The kind decides what may end a name. For a machine or variable, the end of the text or a
    // character such as ")", ".", "(" or a quote will do; a module needs the closing quote, so its
    // bare "MM_Model_M1" stays.
    const struct {
        NodeKind kind;
        const char* text;
        const char* expected;
    } cases[] = {
        {NodeKind::Machine, "MM_Model_M1", "MM_Model_P"},
        {NodeKind::Machine, "a(MM_Model_M1)+MM_Model_M1.ct", "a(MM_Model_P)+MM_Model_P.ct"},
        {NodeKind::Machine, "MM_Model_M10 MM_Model_M1a MM_Model_M1_b", "MM_Model_M10 MM_Model_M1a MM_Model_M1_b"},
        // A letter of another script continues a name too.
        {NodeKind::Machine, "MM_Model_M1甲 MM_Model_M1", "MM_Model_M1甲 MM_Model_P"},
        {NodeKind::VarInteger, "MM_Model_M1(3) = 1", "MM_Model_P(3) = 1"},
        {NodeKind::Machine, "\"MM_Model_M1\"", "\"MM_Model_P\""},
        {NodeKind::Machine, "", ""},
        // A module only where a quote closes its name.
        {NodeKind::Module, "\"MM_Model_M1\" MM_Model_M1 \"MM_Model_M1_x\"", "\"MM_Model_P\" MM_Model_M1 \"MM_Model_M1_x\""},
    };
    // The texts are read as UTF-8 because one of them holds a letter outside ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(replace_NameText(c.kind, QString::fromUtf8(c.text), QStringLiteral("MM_Model_M1"),
                                   QStringLiteral("MM_Model_P")),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(NodeRename, ACopyInsertedElsewhereNamesItselfAndAMoveIsFollowedByTheModel)
{
    ModelPtr line = make(main(), QStringLiteral("Line"));
    ModelPtr other = make(main(), QStringLiteral("Other"));
    ModelPtr m = element(*line, QStringLiteral("M1"), CreateKind::Machine);
    machine_At(m->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Line_M1\")");
    init_ActionStr = QStringLiteral("MM_Model_Line_M1.ct = 1");
    // A move: the node leaves its parent and the whole model follows it.
    ASSERT_TRUE(unlink_Node(m));
    // The node has to be unlinked from Line first. Insertion under Other then turns
    // MM_Model_Line_M1 into MM_Model_Other_M1, both in the machine's own text and in the model's
    // start action.
    insert_Node(other, m, InsertMode::Move);
    EXPECT_EQ(m->fullName(), QStringLiteral("MM_Model_Other_M1"));
    EXPECT_EQ(m->parent, other.get());
    EXPECT_EQ(machine_At(m->ele_ID)->pushStr, QStringLiteral("push_to = array(\"MM_Model_Other_M1\")"));
    EXPECT_EQ(init_ActionStr, QStringLiteral("MM_Model_Other_M1.ct = 1"));
    // A copy: its own texts name it, the rest of the model keeps naming the original.
    ModelPtr copy = model::create();
    copy->name = QStringLiteral("M2");
    copy->type_ID = NodeKind::Machine;
    // The copy starts with the original's full name, which tells insert_Node what to replace in
    // the copy's own texts: with the name M2, funcStr goes from MM_Model_Other_M1 to
    // MM_Model_Other_M2.
    copy->setFullName(QStringLiteral("MM_Model_Other_M1"));
    copy->funcStr = QStringLiteral("MM_Model_Other_M1");
    insert_Node(other, copy, InsertMode::Copy);
    EXPECT_EQ(copy->fullName(), QStringLiteral("MM_Model_Other_M2"));
    EXPECT_EQ(copy->funcStr, QStringLiteral("MM_Model_Other_M2"));
    // The original still bears the old name, so following the copy here would redirect the model's
    // references to the wrong machine.
    EXPECT_EQ(init_ActionStr, QStringLiteral("MM_Model_Other_M1.ct = 1"));
    EXPECT_EQ(machine_At(m->ele_ID)->pushStr, QStringLiteral("push_to = array(\"MM_Model_Other_M1\")"));
}

TEST_F(NodeRename, AModuleIsMatchedWhereAQuoteClosesItAndItsChildrenFollow)
{
    ModelPtr line = make(main(), QStringLiteral("Line"));
    ModelPtr m = element(*line, QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr b = element(main(), QStringLiteral("B1"), CreateKind::Buffer);
    buffer& buf = *buffer_At(b->ele_ID);
    // The first name is closed by a quote and changes with the module itself. The second is not,
    // and changes because the child's full name changes too. "MM_Model_Liner" merely starts alike
    // and stays.
    buf.pushStr = QStringLiteral("a(\"MM_Model_Line\") b(\"MM_Model_Line_M1\") c(MM_Model_Liner)");
    rename_Node(QStringLiteral("Line2"), line);
    EXPECT_EQ(m->fullName(), QStringLiteral("MM_Model_Line2_M1"));
    EXPECT_GT(model_tree().indexOf(QStringLiteral("MM_Model_Line2_M1")), 0);
    EXPECT_EQ(buf.pushStr, QStringLiteral("a(\"MM_Model_Line2\") b(\"MM_Model_Line2_M1\") c(MM_Model_Liner)"));
}

TEST_F(NodeRename, AVariableTakesTheNameAndSizesOfItsNewName)
{
    ModelPtr x = make(main(), QStringLiteral("x(10)"), CreateKind::Variable);
    ModelPtr user = element(main(), QStringLiteral("M1"), CreateKind::Machine);
    machine_At(user->ele_ID)->ct = QStringLiteral("MM_Model_x(3)");
    rename_Node(QStringLiteral("y(20)"), x);
    // The table is dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(x->data, nullptr);
    EXPECT_EQ(x->fullName(), QStringLiteral("MM_Model_y(20)"));
    // The table carries the base name alone, while the node's full name keeps the size list.
    EXPECT_EQ(x->data->name, QStringLiteral("MM_Model_y"));
    EXPECT_EQ(x->data->n_Dim, 2);
    EXPECT_EQ(x->data->n_Dim1, 20);
    // Only the base is replaced in a reference, so the index survives: MM_Model_x(3) becomes
    // MM_Model_y(3), without the size 20.
    EXPECT_EQ(machine_At(user->ele_ID)->ct, QStringLiteral("MM_Model_y(3)"));
}

TEST_F(NodeRename, TheListsOfPathAndLaborGroupsFollowTheirElements)
{
    ModelPtr a = element(main(), QStringLiteral("A"), CreateKind::Machine);
    ModelPtr camp = element(main(), QStringLiteral("Camp"), CreateKind::Buffer);
    ModelPtr path = element(main(), QStringLiteral("W"), CreateKind::Path);
    // The path and the labour group keep these names as cells of variables placed below their
    // nodes, not in script texts, so a rename has to reach the tables as well.
    ASSERT_TRUE(write_PathLists(*path, {a->fullName()}, {a->fullName()}));
    ModelPtr crew = make(main(), QStringLiteral("L"), CreateKind::Labor);
    LaborSettings s;
    s.camp = camp->fullName();
    ASSERT_TRUE(create_LaborGroup(*crew, s));
    rename_Node(QStringLiteral("A2"), a);
    rename_Node(QStringLiteral("Camp2"), camp);
    ModelPtr starts, camps;
    // The size list is part of the child's name and must be given in this lookup.
    find_ChildByName(*path, QStringLiteral("start_INFO(100)"), starts);
    find_ChildByName(*crew, QStringLiteral("camp_INFO(100)"), camps);
    ASSERT_TRUE(starts && camps);
    EXPECT_EQ(vb::toString(starts->data->get_Data(7, 2, 1, 0, 0)), QStringLiteral("MM_Model_A2"));
    EXPECT_EQ(vb::toString(camps->data->get_Data(7, 2, 1, 0, 0)), QStringLiteral("MM_Model_Camp2"));
}

TEST_F(NodeRename, TheLabelsThatShowTheNameShowTheNewName)
{
    ModelPtr m = element(main(), QStringLiteral("M1"), CreateKind::Machine);
    const int label = Model_drawings::new_DrawIndex();
    const int other = Model_drawings::new_DrawIndex();
    // Both indexes are checked before they are used to make items and to index draw_Visible.
    ASSERT_GT(label, 0);
    ASSERT_GT(other, 0);
    // Both labels belong to the same node and differ in their text alone, so the text must decide
    // which one is rewritten.
    for (int i : {label, other}) {
        drawings& d = Model_drawings::make_Item(i);
        d.typeID = 1;
        d.model_Name = m->fullName();
        // The count is raised first, so each label takes the next position and num_Dis equals the
        // last one used.
        m->set_displayItem(i, ++m->num_Dis);
    }
    Model_drawings::item(label)->str = QStringLiteral("M1");
    Model_drawings::item(other)->str = QStringLiteral("m1");
    // The label is hidden beforehand, so the 1 read later shows that the rename makes a rewritten
    // label visible.
    Model_drawings::draw_Visible[size_t(label)] = 0;
    rename_Node(QStringLiteral("Press"), m);
    EXPECT_EQ(Model_drawings::item(label)->str, QStringLiteral("Press"));
    EXPECT_EQ(Model_drawings::draw_Visible[size_t(label)], 1);
    // "m1" is not exactly the node's name and counts as a text of its own, so it stays; the
    // label's link to the node, model_Name, follows all the same.
    EXPECT_EQ(Model_drawings::item(other)->str, QStringLiteral("m1"));
    EXPECT_EQ(Model_drawings::item(other)->model_Name, QStringLiteral("MM_Model_Press"));
}

}  // namespace
