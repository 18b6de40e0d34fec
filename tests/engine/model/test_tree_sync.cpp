// The tree views kept in step with the node tree: the pictures of new entries by kind, the tidy
// of groups, clones and composites and its undoing, the removal of built-in children, and the
// entry of a full name.
#include "ModelTestSupport.h"

#include "engine/model/TreeSync.h"
#include "support/QtPrinters.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// Every entry as "key|text|picture" in index order.
QStringList entries(const controls::TreeView& view = model_tree())
{
    // The view counts from 1. A module A under the main one reads "MM_Model_A|A|1".
    QStringList out;
    for (int i = 1; i <= view.count(); ++i)
        out << view.key(i) + "|" + view.text(i) + "|" + QString::number(view.picture(i));
    return out;
}

// A node of any kind hung under parent without the factory (no entry yet).
ModelPtr bare(model& parent, const QString& name, int typeID, const QString& tag = {}, int ele = 0)
{
    // The full name is built from the parent's, so parents must be made first. add_Child only
    // links the node, which leaves the tree view for the test to fill.
    ModelPtr n = model::create();
    n->name = name;
    n->setFullName(parent.fullName() + "_" + name);
    n->type_ID = NodeKind(typeID);
    n->initial_ValueS = tag;
    n->ele_ID = ele;
    add_Child(parent, n);
    return n;
}

// Holds one group for the tests that call makeGroup; the others leave head and clones empty.
class TreeSync : public ModelTest {
protected:
    // A group head "Mac 1" of three with its two clones beside it.
    void makeGroup()
    {
        // The name has a space on purpose: the full name and the tidied text come without it, as
        // Mac1.
        head = make(main(), "Mac 1", CreateKind::Machine);
        head->Qty = 3;
        // The head counts as the first of the three, so the clones are numbered 2 and 3.
        for (int k = 2; k <= 3; ++k) {
            ModelPtr c = make(main(), "Mac 1_" + QString::number(k), CreateKind::Machine);
            c->N = k;
            c->instance_Father = head->fullName();
            // A child below each clone shows whether hiding and restoring cover the clone's whole
            // subtree.
            make(*c, "inner", CreateKind::Buffer);
            clones.push_back(c);
        }
        rebuild_NodeList();
    }
    ModelPtr head;
    std::vector<ModelPtr> clones;
};

TEST_F(TreeSync, NewEntriesTakeThePictureOfTheirKind)
{
    struct Case {
        int typeID;
        const char* tag;
        int ele;
        int picture;
    };
    // Each row gives type number, tag, element id and expected picture. A non-zero element id can
    // change the picture: type 2 without a tag gives 2 with id 0 and 7 with id 4, and type 4
    // tagged Vehicle gives 22 with id 0 and 25 with id 5.
    const Case cases[] = {
        {1, "", 0, 1},         {2, "", 0, 2},          {3, "", 0, 3},          {4, "", 0, 4},
        {2, "", 4, 7},         {3, "", 4, 8},          {4, "", 4, 9},          {5, "", 1, 5},
        {8, "", 1, 5},         {9, "", 1, 11},         {13, "", 1, 11},        {15, "", 0, 12},
        {18, "", 0, 15},       {15, "", 2, 16},        {18, "", 2, 19},        {4, "PieChart", 3, 20},
        {4, "TimeSeries", 0, 21}, {4, "Vehicle", 0, 22}, {4, "Vehicle", 5, 25},  {1, "Track", 0, 23},
        {1, "Track", 1, 26},   {1, "Conveyor", 0, 24}, {1, "Conveyor", 1, 27}, {19, "", 0, 28},
        {21, "", 0, 28},       {1, "Labor", 0, 29},    {1, "Labor", 1, 30},    {22, "", 0, 31},
        {22, "", 1, 32},       {1, "Path", 0, 33},     {1, "Path", 1, 34},     {1, "Plan", 0, 37},
        {1, "Bom", 0, 38},     {1, "Station", 0, 39},  {1, "TStation", 0, 40}, {23, "", 0, 11},
        {2, "Track", 4, 7},  // a tag means nothing on another kind
    };
    ModelPtr top = bare(main(), "Top", 1);
    int k = 0;
    for (const Case& c : cases)
        bare(*top, "n" + QString::number(++k), c.typeID, QString::fromUtf8(c.tag), c.ele);
    // One call on the top node adds entries for the whole subtree.
    add_treeNodes(top);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf("MM_Model_Top")), 1);
    // The numbering restarts so that the names n1, n2 and so on meet the same rows again.
    k = 0;
    for (const Case& c : cases) {
        const QString key = "MM_Model_Top_n" + QString::number(++k);
        const int i = model_tree().indexOf(key);
        ASSERT_NE(i, 0) << key.toStdString();
        EXPECT_EQ(model_tree().picture(i), c.picture) << c.typeID << " " << c.tag << " " << c.ele;
        EXPECT_EQ(model_tree().parentIndex(i), model_tree().indexOf("MM_Model_Top"));
    }
}

TEST_F(TreeSync, EntriesComeInWalkOrderUnderTheirParents)
{
    ModelPtr a = bare(main(), "A", 1);
    ModelPtr b = bare(*a, "B", 1);
    bare(*b, "v", 5);
    bare(*a, "C", 3);
    add_treeNodes(a);
    // mid(2) skips the two entries that were there before A. The walk is breadth-first, so C comes
    // before v, which lies one level deeper.
    EXPECT_EQ(entries().mid(2), (QStringList{"MM_Model_A|A|1", "MM_Model_A_B|B|1", "MM_Model_A_C|C|3",
                                             "MM_Model_A_B_v|v|5"}));
    EXPECT_EQ(model_tree().parentIndex(model_tree().indexOf("MM_Model_A_B_v")), model_tree().indexOf("MM_Model_A_B"));
    // A vehicle defined after its first entry gets its defined picture from a new add.
    ModelPtr v = bare(main(), "V", 4, "Vehicle");
    add_treeNodes(v);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf("MM_Model_V")), 22);
    // The old entry is removed first so that the second add makes a new one, now with element id
    // 3.
    model_tree().remove("MM_Model_V");
    v->ele_ID = 3;
    add_treeNodes(v);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf("MM_Model_V")), 25);
}

TEST_F(TreeSync, TheTidyShowsTheCountAndHidesTheClones)
{
    makeGroup();
    tidy_Entries(model_tree(), model_MainNode, true);
    const int i = model_tree().indexOf(head->fullName());
    ASSERT_NE(i, 0);
    // The text is the name without its space, a colon and the head's Qty of 3.
    EXPECT_EQ(model_tree().text(i), "Mac1:3");
    for (const ModelPtr& c : clones) {
        EXPECT_EQ(model_tree().indexOf(c->fullName()), 0);
        EXPECT_EQ(model_tree().indexOf(c->fullName() + "_inner"), 0);
    }
    // The tidy must be repeatable: a second run may not add the count again or remove anything
    // more.
    const QStringList once = entries();
    tidy_Entries(model_tree(), model_MainNode, true);
    EXPECT_EQ(entries(), once);

    // A clone's root has its template's entry; a node below a hidden clone has none.
    EXPECT_EQ(get_treeIndex(clones[0]->fullName()), i);
    EXPECT_EQ(get_treeIndex(clones[0]->fullName() + "_inner"), 0);
    // This lookup ignores case, and the key is written without the name's space.
    EXPECT_EQ(get_treeIndex("mm_model_MAC1"), i);
    EXPECT_EQ(get_treeIndex("MM_Model_Nothing"), 0);

    // Undone: the name again and the clones back, each with its picture.
    show_treeClones(model_MainNode);
    // Index i still holds: the head's entry comes before those of its clones, so taking them out
    // and adding them again does not move it.
    EXPECT_EQ(model_tree().text(i), "Mac 1");
    for (const ModelPtr& c : clones) {
        const int e = model_tree().indexOf(c->fullName());
        ASSERT_NE(e, 0);
        // The pictures are those of the kinds, 2 for the machine and 3 for the buffer below it.
        EXPECT_EQ(model_tree().picture(e), 2);
        EXPECT_EQ(model_tree().picture(model_tree().indexOf(c->fullName() + "_inner")), 3);
    }
}

TEST_F(TreeSync, UndoingAfterTheCountChangedStillAddsTheClones)
{
    makeGroup();
    tidy_Entries(model_tree(), model_MainNode, true);
    // The label was written with a count of 3, so it no longer agrees with the head. The undoing
    // leaves that text alone but must still bring back the clones.
    head->Qty = 4;
    show_treeClones(model_MainNode);
    EXPECT_EQ(model_tree().text(model_tree().indexOf(head->fullName())), "Mac1:3");
    EXPECT_NE(model_tree().indexOf(clones[1]->fullName()), 0);
}

TEST_F(TreeSync, CompositesHideTheirInsidesButPlansKeepTheirs)
{
    ModelPtr track = make(main(), "T", CreateKind::Track);
    make(*track, "M1", CreateKind::Machine);
    make(*track, "speed", CreateKind::Variable, 1);
    ModelPtr plan = make(main(), "P");
    // The tag alone makes this module a plan. Its variable keeps its entry, while the same tidy
    // hides the track's.
    plan->initial_ValueS = "Plan";
    make(*plan, "day", CreateKind::Variable);
    tidy_Entries(model_tree(), model_MainNode, true);
    EXPECT_NE(model_tree().indexOf("MM_Model_T"), 0);
    EXPECT_EQ(model_tree().indexOf("MM_Model_T_M1"), 0);
    EXPECT_EQ(model_tree().indexOf("MM_Model_T_speed"), 0);
    EXPECT_NE(model_tree().indexOf("MM_Model_P_day"), 0);

    ModelPtr labor = make(main(), "L", CreateKind::Labor);
    make(*labor, "camp", CreateKind::Buffer);
    // Works on a single node without a tidy: the entries below it go and its own stays.
    hide_childNodes(*labor);
    EXPECT_EQ(model_tree().indexOf("MM_Model_L_camp"), 0);
    EXPECT_NE(model_tree().indexOf("MM_Model_L"), 0);
}

TEST_F(TreeSync, StationsHideOnlyTheirBuiltInVariables)
{
    ModelPtr st = make(main(), "S");
    st->initial_ValueS = "Station";
    make(*st, "num_Product", CreateKind::Variable);
    make(*st, "MTBF", CreateKind::Variable, 1);
    make(*st, "Plan", CreateKind::Variable);  // a push station's name only
    ModelPtr ts = make(main(), "TS");
    ts->initial_ValueS = "TStation";
    // The same name as under S, where it stays visible. Under a TStation it is built in and
    // hidden, so the tag of the parent decides.
    make(*ts, "Plan", CreateKind::Variable);
    make(*ts, "mine", CreateKind::Variable);
    rebuild_NodeList();
    tidy_Entries(model_tree(), model_MainNode, true);
    EXPECT_EQ(model_tree().indexOf("MM_Model_S_num_Product"), 0);
    EXPECT_EQ(model_tree().indexOf("MM_Model_S_MTBF"), 0);
    EXPECT_NE(model_tree().indexOf("MM_Model_S_Plan"), 0);
    EXPECT_EQ(model_tree().indexOf("MM_Model_TS_Plan"), 0);
    EXPECT_NE(model_tree().indexOf("MM_Model_TS_mine"), 0);
}

TEST_F(TreeSync, TheModelTreeTidyTakesTheProductModuleAway)
{
    // The module is also stored in the global product_Node before the tidy runs, and has a child
    // so that the loss of the whole subtree can be seen.
    product_Node = make(main(), "Product");
    make(*product_Node, "Delivery");
    ModelPtr st = make(main(), "S");
    st->initial_ValueS = "Station";
    make(*st, "MTBF", CreateKind::Variable, 1);
    // Confirms the entry exists first, as its absence later would prove nothing otherwise.
    ASSERT_NE(model_tree().indexOf("MM_Model_Product"), 0);
    tidy_modelTree(model_MainNode);
    EXPECT_EQ(model_tree().indexOf("MM_Model_Product"), 0);
    EXPECT_EQ(model_tree().indexOf("MM_Model_Product_Delivery"), 0);
    // The station step belongs to this tidy as well, so the built-in variable goes while the
    // station keeps its entry.
    EXPECT_EQ(model_tree().indexOf("MM_Model_S_MTBF"), 0);
    EXPECT_NE(model_tree().indexOf("MM_Model_S"), 0);
}

TEST_F(TreeSync, TheOptimisationTreeIsTidiedWithoutTheStationStep)
{
    makeGroup();
    ModelPtr st = make(main(), "S");
    st->initial_ValueS = "Station";
    make(*st, "MTBF", CreateKind::Variable, 1);
    // The optimisation tree's model entries use the model tree's keys.
    init_OptTreeView();
    // Entries are added from the top down, because each is placed by the key of its parent:
    // Optimization, the model, then the three nodes and last the station's variable.
    opt_tree().add("Optimization", controls::Relation::Child, "MM_Model", "Model", 1);
    for (const ModelPtr& n : {head, clones[0], st})
        opt_tree().add("MM_Model", controls::Relation::Child, n->fullName(), n->name, 1);
    opt_tree().add(st->fullName(), controls::Relation::Child, "MM_Model_S_MTBF", "MTBF", 5);
    // Both views use the same keys, so a tidy that worked on the wrong one would show up as a
    // change in this snapshot.
    const QStringList modelBefore = entries();
    tidy_optTree(model_MainNode);
    EXPECT_EQ(opt_tree().text(opt_tree().indexOf(head->fullName())), "Mac1:3");
    EXPECT_EQ(opt_tree().indexOf(clones[0]->fullName()), 0);
    // The built-in MTBF stays here, whereas tidy_modelTree removes it from the model tree.
    EXPECT_NE(opt_tree().indexOf("MM_Model_S_MTBF"), 0);
    EXPECT_EQ(entries(), modelBefore);
}

}  // namespace
