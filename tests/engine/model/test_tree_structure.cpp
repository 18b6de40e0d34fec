// Linking, unlinking and deleting nodes; walks; the flat node list and its rebuilds.
#include "ModelTestSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/WordList.h"

#include <random>
#include <vector>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// Makes a node with a name and full name but no parent and no tree view entry, so the tests of
// pure linking can run without the ModelTest fixture.
ModelPtr bare(const char* name)
{
    auto n = model::create();
    n->name = QLatin1String(name);
    n->setFullName(QStringLiteral("MM_") + QLatin1String(name));
    return n;
}

// Collects the names until next_WalkNode reports the end, with the start node first. It uses the
// global walk_Node, so calling it restarts a walk in progress there.
QStringList walkNames(const ModelPtr& start)
{
    QStringList out;
    walk_Node.start(start);
    ModelPtr n;
    while (next_WalkNode(n))
        out << n->name;
    return out;
}
}  // namespace

TEST(TreeStructure, AppendedChildrenKeepTheirOrder)
{
    auto p = bare("p");
    auto a = bare("a"), b = bare("b"), c = bare("c");
    add_Child(*p, a);
    add_Child(*p, b);
    add_Child(*p, c);
    EXPECT_EQ(p->num_Child, 3);
    // Child_Head stands before the children and is not one itself; the first child is its
    // NextNode.
    EXPECT_EQ(p->Child_Head->NextNode, a);
    EXPECT_EQ(a->NextNode, b);
    EXPECT_EQ(b->NextNode, c);
    EXPECT_EQ(c->NextNode, nullptr);
    EXPECT_EQ(c->parent, p.get());
}

TEST(TreeStructure, WalkIsBreadthFirstInChildOrder)
{
    auto root = bare("Root");
    auto A = bare("A"), B = bare("B"), A1 = bare("A1"), A2 = bare("A2"), B1 = bare("B1");
    add_Child(*root, A);
    add_Child(*root, B);
    add_Child(*A, A1);
    add_Child(*A, A2);
    add_Child(*B, B1);
    // The queue explains the order: Root queues A and B, A then queues A1 and A2 behind B, and B
    // queues B1 last.
    EXPECT_EQ(walkNames(root), (QStringList{"Root", "A", "B", "A1", "A2", "B1"}));
    EXPECT_EQ(walkNames(A1), QStringList{"A1"});
    // The second queue walks the same way, independently of the first.
    walk_Node.start(root);
    // The walks start at different nodes and are stepped in turn, so shared state would make one
    // of them return the other's node.
    walk_Node2.start(A);
    ModelPtr n1, n2;
    ASSERT_TRUE(next_WalkNode(n1));
    ASSERT_TRUE(next_WalkNode2(n2));
    EXPECT_EQ(n1, root);
    EXPECT_EQ(n2, A);
}

// The parameter pairs the position of the child to delete with the names that must remain, in
// order.
class DeleteChild : public ModelTest, public ::testing::WithParamInterface<std::pair<int, QStringList>> {};

TEST_P(DeleteChild, LeavesTheOthersLinkedInOrder)
{
    ModelPtr kids[3] = {make(main(), "a"), make(main(), "b"), make(main(), "c")};
    ModelPtr gone = kids[GetParam().first];
    EXPECT_TRUE(delete_Node(gone));
    EXPECT_EQ(childNames(main()), GetParam().second);
    EXPECT_EQ(main().num_Child, 2);
    // The test still holds the deleted node, which is how its cleared link flag can be read.
    EXPECT_FALSE(gone->linked_);
}

// The position matters to the relinking: the first child hangs on Child_Head, the middle one lies
// between siblings and the last one is the end of the chain.
INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, DeleteChild,
                         ::testing::Values(std::make_pair(0, QStringList{"b", "c"}),
                                           std::make_pair(1, QStringList{"a", "c"}),
                                           std::make_pair(2, QStringList{"a", "b"})));

TEST_F(ModelTest, UnlinkKeepsTheNodesOwnLinksForTheMove)
{
    auto a = make(main(), "a");
    auto b = make(main(), "b");
    auto c = make(main(), "c");
    // Takes b out of the chain of the main module but leaves b's own parent and NextNode as they
    // were, so b still points at c.
    EXPECT_TRUE(unlink_Node(b));
    EXPECT_EQ(childNames(main()), (QStringList{"a", "c"}));
    EXPECT_EQ(b->parent, &main());
    EXPECT_EQ(b->NextNode, c);
    add_Child(*a, b);
    EXPECT_EQ(childNames(*a), QStringList{"b"});
    // add_Child must clear the old link. If b still pointed at c, c would also appear among the
    // children of a.
    EXPECT_EQ(b->NextNode, nullptr);
}

TEST_F(ModelTest, DeletingOneOfTwoSiblingsDifferingInCaseUnlinksThatOne)
{
    // Read from a file, M1 and m1 may stand side by side.
    auto upper = make(main(), "M1");
    auto lower = make(main(), "m1");
    // The node to unlink has to be found by identity. A comparison of names that ignores case
    // could take M1, which comes first.
    EXPECT_TRUE(delete_Node(lower));
    EXPECT_EQ(childNames(main()), QStringList{"M1"});
    EXPECT_TRUE(upper->linked_);
}

TEST_F(ModelTest, TheRootIsRefusedButANodeNamedRootIsNot)
{
    const QString refused = QStringLiteral("当前要删除的节点是模型根节点，不可删除！");
    // One expectation answers one message box, so it is registered again before the second
    // refusal.
    test::desktop().expectMsgBox(vbOK, refused);
    EXPECT_FALSE(delete_Node(model_Root));
    test::desktop().expectMsgBox(vbOK, refused);
    EXPECT_FALSE(unlink_Node(model_Root));
    EXPECT_EQ(root().num_Child, 1);

    // Shares the root's name but is an ordinary child, so the refusal must depend on which node it
    // is.
    auto named = make(main(), "Root");
    EXPECT_TRUE(unlink_Node(named));
    // Linked again so that the delete below also starts from a node in the tree.
    add_Child(main(), named);
    EXPECT_TRUE(delete_Node(named));
    EXPECT_EQ(main().num_Child, 0);
}

TEST_F(ModelTest, FlatListHoldsTheTreeInWalkOrder)
{
    auto A = make(main(), "A");
    auto B = make(main(), "B");
    make(*A, "A1");
    make(*B, "B1");
    rebuild_NodeList();
    QStringList names;
    // The flat list is numbered from 1, and n_Node is its last valid index.
    for (int32_t i = 1; i <= n_Node; ++i)
        names << all_Node[i]->name;
    EXPECT_EQ(names, (QStringList{"Root", "Model", "A", "B", "A1", "B1"}));
    // Each of the six nodes brings one word behind the fixed ones. A is third in the list, so its
    // full name is word kFixedWords + 3.
    EXPECT_EQ(n_editWord, kFixedWords + 6);
    EXPECT_EQ(edit_Word(kFixedWords + 3), QStringLiteral("MM_Model_A"));
}

TEST_F(ModelTest, RenumberingLeavesTheBuiltInFunctionModuleOut)
{
    auto sys = make(root(), "System");
    auto vbs = make(*sys, "VBS_Function");
    auto f = make(*vbs, "uniform", Model_base::CreateKind::Function, 2);
    make(main(), "Line");
    // Set by hand here: it tells the renumbering which subtree to leave out.
    sys_FuncNode = sys;
    renumber_Nodes();
    for (int32_t i = 1; i <= n_Node; ++i) {
        // In a freshly renumbered list a node's id equals its position, which only holds because
        // the excluded nodes take no number.
        EXPECT_EQ(all_Node[i]->id, i);
        EXPECT_NE(all_Node[i], sys);
        EXPECT_NE(all_Node[i], vbs);
        EXPECT_NE(all_Node[i], f);
    }
    EXPECT_EQ(n_Node, 3);  // Root, Model, Line

    // Unlike the renumbering, this lists the System subtree too: Root, Model, System,
    // VBS_Function, uniform and Line make 6.
    list_Nodes();
    EXPECT_EQ(n_Node, 6);
    EXPECT_EQ(f->id, 0);  // ids stay as the last renumbering left them
}

TEST_F(ModelTest, LoadedSubtreesBringWordsOnlyForTheThreeTopModules)
{
    auto other = make(root(), "Other");
    auto x = make(*other, "x");
    // Both counts are taken after the nodes are made, so the differences below come from
    // add_LoadedNodes alone.
    const int32_t words = n_editWord;
    const int32_t nodes = n_Node;
    add_LoadedNodes(other);
    EXPECT_EQ(n_Node, nodes + 2);
    EXPECT_EQ(n_editWord, words);
    // The main module has no children here, so it brings exactly one word.
    add_LoadedNodes(model_MainNode);
    EXPECT_EQ(n_editWord, words + 1);
}

TEST_F(ModelTest, FreeElementsReleasesEverySlotOfTheSubtree)
{
    auto line = make(main(), "Line");
    auto m = make(*line, "M1", Model_base::CreateKind::Machine);
    auto b = make(*line, "B1", Model_base::CreateKind::Buffer);
    auto p = make(*line, "P1", Model_base::CreateKind::Part);
    // make only creates the node; the create calls take the element slots and events that are
    // released below.
    ASSERT_TRUE(create_MachineEle(*m, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 1000, "0", {}, {}, {}));
    ASSERT_TRUE(create_PartEle(*p, "P1", 1, "1", 0.0f, 0, {}, {}, {}));
    EXPECT_EQ(n_Event, 2);
    // Only the parent module is passed, so the elements are reached by going through its subtree.
    free_Elements(line);
    EXPECT_EQ(used_MachineID[m->ele_ID], 0);
    EXPECT_EQ(used_BufferID[b->ele_ID], 0);
    EXPECT_EQ(used_PartID[p->ele_ID], 0);
    EXPECT_EQ(n_Event, 0);
    EXPECT_EQ(n_initEvent, 0);
    EXPECT_NE(all_Machine[m->ele_ID], nullptr);  // the object stays until the slot is reused
}

TEST_F(ModelTest, AFullNodeListRefusesWithAMessageAndNeverGrowsPastIt)
{
    test::desktop().expectMsgBoxContaining(QStringLiteral("模型节点数量已达系统上限"), vbOK);
    // One node fills the whole list, since append accepts the same node repeatedly.
    auto filler = model::create();
    while (n_Node < NodeList::kCapacity)
        ASSERT_TRUE(all_Node.append(filler));
    EXPECT_FALSE(append_NodeList(filler));
    EXPECT_EQ(n_Node, NodeList::kCapacity);
    test::desktop().expectMsgBoxContaining(QStringLiteral("不能再创建"), vbOK);
    ModelPtr out;
    EXPECT_FALSE(create_Node(main(), "late", CreateKind::Module, 0, {}, out));
    // A refused creation hands out no node and links nothing under the parent, so the tree is as
    // it was before the call.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(main().num_Child, 0);
    // Empties the list of its filler entries before the fixture's teardown.
    all_Node.clear();
}

// Children linked, unlinked, deleted and moved between two parents at random, each list checked
// against a plain list after every step (the end of a list is remembered between additions).
TEST_F(ModelTest, RandomLinksAndUnlinksKeepEachChildListAsAPlainListHasIt)
{
    // The sequence of mt19937 is fixed by the standard, so seed 37 gives the same operations
    // everywhere.
    std::mt19937 gen(37);
    // n must not be 0, as it is the divisor; the branches below check for empty lists first.
    auto pick = [&gen](size_t n) { return size_t(gen() % n); };
    const ModelPtr parents[2] = {make(main(), "P"), make(main(), "Q")};
    std::vector<ModelPtr> expected[2];
    std::vector<ModelPtr> loose;  // unlinked, to be linked again
    int made = 0;
    for (int step = 0; step < 3000; ++step) {
        const size_t side = pick(2);
        model& parent = *parents[side];
        std::vector<ModelPtr>& list = expected[side];
        // Of five values, 0 and 1 add a new node, 2 links a loose one, 3 unlinks and 4 deletes. A
        // 2 with nothing loose falls through to the last branch and deletes, since only 3 unlinks
        // there.
        const int op = int(gen() % 5);
        if (op <= 1 || list.empty()) {
            ModelPtr n = model::create();
            n->name = QStringLiteral("n%1").arg(++made);
            n->setFullName(parent.fullName() + QLatin1Char('_') + n->name);
            add_Child(parent, n);
            list.push_back(n);
        } else if (op == 2 && !loose.empty()) {
            const size_t k = pick(loose.size());
            // The loose node may come from the other parent and still carry its old links, which
            // add_Child must replace.
            add_Child(parent, loose[k]);
            list.push_back(loose[k]);
            loose.erase(loose.begin() + std::ptrdiff_t(k));
        } else {
            // Half of the removals take the last child, the one the list's end was.
            const size_t k = gen() % 2 ? list.size() - 1 : pick(list.size());
            // Copied before the erase, because position k holds another node or none afterwards.
            const ModelPtr gone = list[k];
            list.erase(list.begin() + std::ptrdiff_t(k));
            if (op == 3) {
                ASSERT_TRUE(unlink_Node(gone));
                loose.push_back(gone);
            } else {
                ASSERT_TRUE(delete_Node(gone));
            }
        }
        // Both parents are checked although a step changes one, so a change that reaches the wrong
        // list is noticed at once.
        for (size_t s = 0; s < 2; ++s) {
            std::vector<ModelPtr> chain;
            for (ModelPtr c = parents[s]->Child_Head->NextNode; c; c = c->NextNode)
                chain.push_back(c);
            ASSERT_EQ(chain, expected[s]) << "step " << step;
            ASSERT_EQ(parents[s]->num_Child, int(expected[s].size())) << "step " << step;
        }
    }
}
