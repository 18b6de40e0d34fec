// Lookups by full name, element and subtree; full, relative and call names; name checks.
#include "ModelTestSupport.h"

#include "engine/model/NodeLookup.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// Each test builds a small tree with make and checks what the lookup and naming functions answer
// for it. find_Node and its relatives report through two out parameters, a node and a flag, and
// byName folds these into one pointer that is null on a miss. Relative names and call texts also
// depend on the globals editor_curEditNode, editor_useTypeID and use_FullName, so the order in
// which a test sets them matters.
ModelPtr byName(const QString& text)
{
    ModelPtr out;
    int16_t found = 0;
    find_Node(text, nullptr, out, found);
    return found ? out : nullptr;
}
}  // namespace

TEST_F(ModelTest, FindNodeComparesExactlyAndChildByNameIgnoresCase)
{
    auto x = make(main(), "x");
    EXPECT_EQ(byName("MM_Model_x"), x);
    EXPECT_EQ(byName("MM_model_x"), nullptr);
    ModelPtr child;
    find_ChildByName(main(), "X", child);
    EXPECT_EQ(child, x);
    // find_ChildByName has no found flag, so a miss must show in the node itself: out still holds
    // x here and has to be cleared.
    find_ChildByName(main(), "y", child);
    EXPECT_EQ(child, nullptr);
}

TEST_F(ModelTest, LookupWritesTheOutNodeOnlyWhenFound)
{
    // A real node and the odd flag value 7 go in, so an untouched node can be told from a cleared
    // one, and a written 0 from a leftover.
    ModelPtr out = model_MainNode;
    int16_t found = 7;
    find_Node("MM_Model_none", nullptr, out, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(out, model_MainNode);
}

TEST_F(ModelTest, FullNameIndexAnswersTheFirstInListOrderAndFollowsRenames)
{
    auto a = make(main(), "a");
    // A second node with the same full name (as a file may hold) comes later in the list.
    auto twin = model::create();
    twin->name = "a";
    twin->setFullName("MM_Model_a");
    // Appending enters the twin in the list without giving it a parent, which is why the later
    // rebuild from the tree drops it.
    append_NodeList(twin);
    EXPECT_EQ(byName("MM_Model_a"), a);

    a->name = "b";
    // No rebuild follows, so setFullName itself has to keep the index right. Once a gives up the
    // old name, the twin that stood behind it becomes the answer.
    a->setFullName("MM_Model_b");
    EXPECT_EQ(byName("MM_Model_b"), a);
    EXPECT_EQ(byName("MM_Model_a"), twin);

    rebuild_NodeList();  // the twin is not in the tree
    a->setFullName("MM_Model_c");
    EXPECT_EQ(byName("MM_Model_b"), nullptr);
    EXPECT_EQ(byName("MM_Model_a"), nullptr);
    EXPECT_EQ(byName("MM_Model_c"), a);
}

TEST_F(ModelTest, FindNodeByEleTellsKindsApart)
{
    auto m = make(main(), "M", CreateKind::Machine);
    auto b = make(main(), "B", CreateKind::Buffer);
    // Element numbers are counted per kind, so 6 names a node only together with its NodeKind.
    m->ele_ID = 6;
    b->ele_ID = 6;
    ModelPtr out;
    int16_t found = 0;
    find_NodeByEle(6, NodeKind::Buffer, nullptr, out, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(out, b);
    find_NodeByEle(6, NodeKind::Machine, nullptr, out, found);
    EXPECT_EQ(out, m);
    find_NodeByEle(7, NodeKind::Machine, nullptr, out, found);
    EXPECT_EQ(found, 0);
}

TEST_F(ModelTest, FindVarNodeFindsArraysByTheirBaseName)
{
    auto arr = make(main(), "v(10)", CreateKind::Variable, 1);
    auto plain = make(main(), "w", CreateKind::Variable, 0);
    auto mod = make(main(), "m(1)");  // not a variable: only its whole full name matches
    ModelPtr out;
    int16_t found = 0;
    // For an array variable the index list is not part of the searched name: "MM_Model_v" finds
    // v(10), while the spelled-out "MM_Model_v(10)" misses.
    find_VarNode("MM_Model_v", nullptr, out, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(out, arr);
    find_VarNode("MM_Model_v(10)", nullptr, out, found);
    EXPECT_EQ(found, 0);
    find_VarNode("MM_Model_w", nullptr, out, found);
    EXPECT_EQ(out, plain);
    find_VarNode("MM_Model_m(1)", nullptr, out, found);
    EXPECT_EQ(out, mod);
    find_VarNode("MM_Model_m", nullptr, out, found);
    EXPECT_EQ(found, 0);
}

TEST_F(ModelTest, SubtreeLookupsStartAtTheStartNode)
{
    auto line = make(main(), "Line");
    auto m = make(*line, "M1");
    // This M1 exists in the model but outside Line, so the miss for "MM_Model_M1" below shows that
    // the search stays within the subtree.
    make(main(), "M1");
    ModelPtr out;
    int16_t found = 0;
    find_subNode("MM_Model_Line_M1", line, out, found);
    EXPECT_EQ(out, m);
    find_subNode2("MM_Model_M1", line, out, found);
    EXPECT_EQ(found, 0);
    find_subName2("M1", line, out, found);
    EXPECT_EQ(out, m);
    // The start node itself belongs to the searched subtree.
    find_subName2("Line", line, out, found);
    EXPECT_EQ(out, line);
}

TEST_F(ModelTest, FullNamePrefixes)
{
    auto line = make(main(), "Line 1");
    // get_FullName returns the prefix for a node's children, with a closing "_", whereas
    // fullName() is the node's own name without it.
    EXPECT_EQ(get_FullName(root()), QStringLiteral("MM_"));
    EXPECT_EQ(get_FullName(main()), QStringLiteral("MM_Model_"));
    EXPECT_EQ(get_FullName(*line), QStringLiteral("MM_Model_Line1_"));
    EXPECT_EQ(line->fullName(), QStringLiteral("MM_Model_Line1"));
    EXPECT_EQ(line->name, QStringLiteral("Line 1"));
}

TEST_F(ModelTest, IsUnderNodeComparesAncestorsBelowTheRoot)
{
    auto line = make(main(), "Line");
    auto m = make(*line, "M");
    EXPECT_EQ(is_UnderNode(*m, "MM_Model_Line"), 1);
    EXPECT_EQ(is_UnderNode(*m, "MM_Model"), 1);
    // A node does not count as lying under itself, and the root's name never matches although the
    // root is an ancestor.
    EXPECT_EQ(is_UnderNode(*m, "MM_Model_Line_M"), 0);
    EXPECT_EQ(is_UnderNode(*m, "Root"), 0);
    EXPECT_EQ(is_UnderNode(main(), "Root"), 0);
}

TEST_F(ModelTest, CheckNodeNameCodes)
{
    make(main(), "M1");
    auto line = make(main(), "Line1");
    auto a_b = make(main(), "A_B");
    auto a = make(main(), "A");
    struct Case {
        const char* name;
        model* parent;
        int code;
    };
    // The parent's prefix and the new name are joined before comparing, so "Line1" inside Line1
    // becomes MM_Model_Line1_Line1 and is free. Code 1 means taken, 2 refuses the list of four
    // indexes.
    const Case cases[] = {
        {"a(1,2,3,4)", &main(), 2},
        {"fresh", &main(), 0},
        {"M1", &main(), 1},
        {"m1", &main(), 1},     // the same full name to the script engine
        {"Line 1", &main(), 1}, // blanks are dropped from full names
        {"B", a.get(), 1},      // MM_Model_A_B exists already as module A_B
        {"C", a.get(), 0},
        {"Line1", line.get(), 0},
    };
    for (const Case& c : cases) {
        int16_t code = -1;
        check_NodeName(QString::fromUtf8(c.name), *c.parent, code);
        EXPECT_EQ(code, c.code) << c.name;
    }
    // A rename that only changes the letter case clashes with nothing but the node itself.
    int16_t code = -1;
    check_NodeName("a_b", main(), code, a_b.get());
    EXPECT_EQ(code, 0);
}

TEST_F(ModelTest, DeletedNodesNoLongerClash)
{
    // While "Old" existed, "old" would have given 1, as the check ignores letter case.
    auto gone = make(main(), "Old");
    delete_Node(gone);
    int16_t code = -1;
    check_NodeName("old", main(), code);
    EXPECT_EQ(code, 0);
}

TEST_F(ModelTest, RelativeNames)
{
    auto L1 = make(main(), "L1");
    auto M1 = make(*L1, "M1");
    auto B1 = make(*L1, "B1");
    auto Sub = make(*L1, "Sub");
    auto X = make(*Sub, "X");
    auto L2 = make(main(), "L2");
    auto Y = make(*L2, "Y");
    auto arr = make(*L1, "q(3,4)", CreateKind::Variable, 1);
    struct Case {
        model* from;
        model* target;
        const char* rel;
    };
    // A target below the parent of from gets the path under that parent: from M1 in L1, X is
    // "Sub_X". Other targets, L1 itself included, get the full name without "MM_". An array loses
    // its index list.
    const Case cases[] = {
        {M1.get(), B1.get(), "B1"},        {M1.get(), M1.get(), "M1"},
        {M1.get(), X.get(), "Sub_X"},      {M1.get(), Y.get(), "Model_L2_Y"},
        {M1.get(), L1.get(), "Model_L1"},  {&root(), X.get(), "Model_L1_Sub_X"},
        {M1.get(), arr.get(), "q"},
    };
    for (const Case& c : cases) {
        QString full, rel;
        get_RelNameFrom(*c.from, *c.target, full, rel);
        EXPECT_EQ(rel, QString::fromUtf8(c.rel)) << c.rel;
    }
    QString full, rel;
    get_RelNameFrom(*M1, *arr, full, rel);
    EXPECT_EQ(full, QStringLiteral("MM_Model_L1_q"));

    editor_curEditNode = M1;
    EXPECT_EQ(get_RelativeName(*X), QStringLiteral("Sub_X"));
    // This turns the shortening off even though M1 is still the edited node; use_FullName then
    // brings back "MM_" as well.
    editor_useTypeID = 1;
    EXPECT_EQ(get_RelativeName(*X), QStringLiteral("Model_L1_Sub_X"));
    use_FullName = 1;
    EXPECT_EQ(get_RelativeName(*X), QStringLiteral("MM_Model_L1_Sub_X"));
}

TEST_F(ModelTest, CallTexts)
{
    auto L = make(main(), "L");
    auto me = make(*L, "me");
    auto f = make(*L, "f", CreateKind::Function, 1);
    f->set_varStr("a", 1);
    f->set_varStr("b", 2);
    f->num_var = 2;
    auto s = make(*L, "s", CreateKind::Function, 0);
    editor_curEditNode = me;
    EXPECT_EQ(get_CallText(*f), QStringLiteral("f(a, b)"));
    // callName_Len is the length of the text before the parenthesis, "f" here and "Call s" below.
    // The next call text overwrites it, so it is read at once.
    EXPECT_EQ(callName_Len, 1);
    EXPECT_EQ(get_CallText(*s), QStringLiteral("Call s()"));
    EXPECT_EQ(callName_Len, 6);
    EXPECT_EQ(get_FullCallText(*f), QStringLiteral("MM_Model_L_f(a, b)"));

    auto sys = make(root(), "System");
    auto vbs = make(*sys, "VBS_Function");
    auto lib = make(*vbs, "Math");
    auto u = make(*lib, "uniform", CreateKind::Function, 2);
    // A function in a library under VBS_Function is called by its bare name, even where the full
    // call text is asked for.
    EXPECT_EQ(get_FullCallText(*u), QStringLiteral("uniform()"));
    EXPECT_EQ(callName_Len, 7);
}
