// Lookups by full name, element and subtree; full, relative and call names; name checks.
#include "ModelTestSupport.h"

#include "engine/model/NodeLookup.h"

#include <random>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// What one lookup answered. Every call starts from an empty node and a flag that is neither
// answer, so nothing left by an earlier call can pass for this one's answer.
struct Found {
    ModelPtr node;
    int16_t flag = -1;
};

template <class Lookup>
Found look(Lookup lookup)
{
    Found f;
    lookup(f.node, f.flag);
    return f;
}

::testing::AssertionResult foundNode(const Found& f, const ModelPtr& expected)
{
    if (f.flag == 1 && f.node == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "flag " << f.flag << ", node "
                                         << (f.node ? f.node->fullName().toStdString() : std::string("none"));
}

// Not found: flag 0 and the out node left as it was.
::testing::AssertionResult notFound(const Found& f)
{
    if (f.flag == 0 && !f.node)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "flag " << f.flag << ", node "
                                         << (f.node ? f.node->fullName().toStdString() : std::string("none"));
}

Found byName(const QString& text)
{
    return look([&](ModelPtr& out, int16_t& found) { find_Node(text, nullptr, out, found); });
}
Found byEle(int eleID, NodeKind typeID)
{
    return look([&](ModelPtr& out, int16_t& found) { find_NodeByEle(eleID, typeID, nullptr, out, found); });
}
Found varNode(const QString& text)
{
    return look([&](ModelPtr& out, int16_t& found) { find_VarNode(text, nullptr, out, found); });
}
}  // namespace

TEST_F(ModelTest, FindNodeComparesExactlyAndChildByNameIgnoresCase)
{
    auto x = make(main(), "x");
    EXPECT_TRUE(foundNode(byName("MM_Model_x"), x));
    // find_Node is strict about case, so "model" for "Model" misses, while find_ChildByName below
    // takes "X" for x.
    EXPECT_TRUE(notFound(byName("MM_model_x")));
    ModelPtr child;
    find_ChildByName(main(), "X", child);
    EXPECT_EQ(child, x);
    // "nullptr when none": written even over a node of an earlier call.
    find_ChildByName(main(), "y", child);
    EXPECT_EQ(child, nullptr);
}

TEST_F(ModelTest, LookupWritesTheOutNodeOnlyWhenFound)
{
    // out starts as a real node and found as 7, which is neither answer. A miss must overwrite the
    // flag with 0 but leave the node alone, unlike find_ChildByName, which writes nullptr.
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
    append_NodeList(twin);
    EXPECT_TRUE(foundNode(byName("MM_Model_a"), a));

    a->name = "b";
    a->setFullName("MM_Model_b");
    EXPECT_TRUE(foundNode(byName("MM_Model_b"), a));
    EXPECT_TRUE(foundNode(byName("MM_Model_a"), twin));

    rebuild_NodeList();  // the twin is not in the tree
    // A rename after the rebuild shows that the new list still follows its nodes: MM_Model_b was
    // a's name until this line and must miss after it.
    a->setFullName("MM_Model_c");
    EXPECT_TRUE(notFound(byName("MM_Model_b")));
    EXPECT_TRUE(notFound(byName("MM_Model_a")));
    EXPECT_TRUE(foundNode(byName("MM_Model_c"), a));
}

TEST_F(ModelTest, FindNodeByEleTellsKindsApart)
{
    auto m = make(main(), "M", CreateKind::Machine);
    auto b = make(main(), "B", CreateKind::Buffer);
    // Element ids are numbered per kind, so a machine and a buffer may both have 6, and a lookup
    // needs the kind as well. The ids are set directly; no element is made.
    m->ele_ID = 6;
    b->ele_ID = 6;
    EXPECT_TRUE(foundNode(byEle(6, NodeKind::Buffer), b));
    EXPECT_TRUE(foundNode(byEle(6, NodeKind::Machine), m));
    EXPECT_TRUE(notFound(byEle(7, NodeKind::Machine)));
    EXPECT_TRUE(notFound(byEle(6, NodeKind::Part)));
}

// Nodes appended, their kinds and element ids changed, the list cut back and cleared at random; a
// lookup by element answers what a scan of a plain list in list order answers, looked up once
// and again (right after a change the list is scanned, then the index answers).
TEST(NodeListByElement, RandomChangesAnswerAsAPlainScanInListOrder)
{
    std::mt19937 gen(41);
    auto pick = [&gen](int n) { return int(gen() % unsigned(n)); };
    const NodeKind kinds[] = {NodeKind::Machine, NodeKind::Buffer, NodeKind::Part};
    NodeList list;
    std::vector<ModelPtr> plain;
    // The reference answer is the first match in list order, as a position counted from 1, with 0
    // for none. firstByElement has to keep the same convention.
    auto scan = [&plain](int ele, NodeKind kind) {
        for (size_t i = 0; i < plain.size(); ++i)
            if (plain[i]->ele_ID == ele && plain[i]->type_ID == kind)
                return int32_t(i + 1);
        return int32_t(0);
    };
    for (int step = 0; step < 4000; ++step) {
        // Of 20 draws, 8 append, 6 change a node, 4 change nothing, 1 cuts the list back and 1
        // clears it, but only one time in ten. An empty list always gets an append, which keeps
        // the pick of a node from dividing by a size of 0.
        const int op = pick(20);
        if (op < 8 || plain.empty()) {
            ModelPtr n = model::create();
            // 12 ids and 3 kinds give only 36 pairs, so the list soon holds duplicates and it
            // matters which one comes first.
            n->ele_ID = pick(12);
            n->type_ID = kinds[pick(3)];
            ASSERT_TRUE(list.append(n));
            plain.push_back(n);
        } else if (op < 14) {
            // plain and list point to the same nodes, so the change reaches both, and list gets no
            // call about it: its lookup has to notice a new ele_ID or type_ID by itself.
            model& n = *plain[size_t(pick(int(plain.size())))];
            if (gen() % 2)
                n.ele_ID = pick(12);
            else
                n.type_ID = kinds[pick(3)];
        } else if (op < 18) {
            // Lookups only: the index is built and answers.
        } else if (op == 18) {
            const int keep = pick(int(plain.size()) + 1);
            list.truncate(keep);
            plain.resize(size_t(keep));
        } else if (pick(10) == 0) {
            list.clear();
            plain.clear();
        }
        ASSERT_EQ(list.count(), int32_t(plain.size()));
        for (int round = 0; round < 2; ++round)
            for (int ele = 0; ele < 12; ++ele)
                for (NodeKind kind : kinds)
                    ASSERT_EQ(list.firstByElement(ele, kind), scan(ele, kind))
                        << "step " << step << ", element " << ele << ", kind " << static_cast<int>(kind);
    }
}

TEST_F(ModelTest, FindVarNodeFindsArraysByTheirBaseName)
{
    auto arr = make(main(), "v(10)", CreateKind::Variable, 1);
    auto plain = make(main(), "w", CreateKind::Variable, 0);
    auto mod = make(main(), "m(1)");  // not a variable: only its whole full name matches
    // A variable answers without its bounds: v(10) is found as MM_Model_v and not by its own full
    // name. For the module m(1) the brackets are part of the name.
    EXPECT_TRUE(foundNode(varNode("MM_Model_v"), arr));
    EXPECT_TRUE(notFound(varNode("MM_Model_v(10)")));
    EXPECT_TRUE(foundNode(varNode("MM_Model_w"), plain));
    EXPECT_TRUE(foundNode(varNode("MM_Model_m(1)"), mod));
    EXPECT_TRUE(notFound(varNode("MM_Model_m")));
}

TEST_F(ModelTest, SubtreeLookupsStartAtTheStartNode)
{
    auto line = make(main(), "Line");
    auto m = make(*line, "M1");
    // It has the same short name as m but stands outside Line, so a subtree lookup that strayed
    // beyond line could find it.
    auto outside = make(main(), "M1");
    auto sub = [&](auto lookup, const QString& text) {
        return look([&](ModelPtr& out, int16_t& found) { lookup(text, line, out, found); });
    };
    EXPECT_TRUE(foundNode(sub(find_subNode, "MM_Model_Line_M1"), m));
    EXPECT_TRUE(foundNode(sub(find_subNode, "MM_Model_Line"), line)) << "the start node is searched first";
    EXPECT_TRUE(notFound(sub(find_subNode, "MM_Model_M1")));
    EXPECT_TRUE(foundNode(sub(find_subNode2, "MM_Model_Line_M1"), m));
    EXPECT_TRUE(notFound(sub(find_subNode2, "MM_Model_M1")));
    // find_subName2 compares the short name, so "M1" is enough here, where find_subNode and
    // find_subNode2 take the full one.
    EXPECT_TRUE(foundNode(sub(find_subName2, "M1"), m));
    EXPECT_TRUE(foundNode(sub(find_subName2, "Line"), line));
    EXPECT_TRUE(notFound(sub(find_subName2, "none")));
    EXPECT_TRUE(foundNode(byName("MM_Model_M1"), outside));
}

TEST_F(ModelTest, FullNamePrefixes)
{
    auto line = make(main(), "Line 1");
    // get_FullName gives the prefix for a node's children, with the closing underscore, and for
    // the root that is just "MM_". The node's own full name is fullName().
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
    // A node is not under itself, and Root does not count as an ancestor, not even for the main
    // module.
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
    // Code 0 is a free name, 1 a clash and 2 an array with four bounds. The clash is judged on the
    // full name: Line1 inside Line1 is free because it becomes MM_Model_Line1_Line1.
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
    // The last argument is the node to leave out; without it A_B would clash with its own name, as
    // m1 does with M1 above.
    check_NodeName("a_b", main(), code, a_b.get());
    EXPECT_EQ(code, 0);
}

TEST_F(ModelTest, DeletedNodesNoLongerClash)
{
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
    // A target below the module that holds the from node is named from there: M1 sits in L1, so X
    // is Sub_X. A target elsewhere, or L1 itself, gets its full name less the leading "MM_", as in
    // Model_L2_Y. An array drops its bounds, so q(3,4) gives q.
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

    // get_RelativeName takes its starting node and its style from shared editor state. The
    // settings below add up: editor_useTypeID gives the path from Model on, and use_FullName, set
    // on top of it, wins and gives the whole name.
    editor_curEditNode = M1;
    EXPECT_EQ(get_RelativeName(*X), QStringLiteral("Sub_X"));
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
    // callName_Len is the length of the text before the bracket: 1 for f, and 6 for "Call s",
    // where the word Call and the blank count too.
    EXPECT_EQ(callName_Len, 1);
    EXPECT_EQ(get_CallText(*s), QStringLiteral("Call s()"));
    EXPECT_EQ(callName_Len, 6);
    EXPECT_EQ(get_FullCallText(*f), QStringLiteral("MM_Model_L_f(a, b)"));

    auto sys = make(root(), "System");
    auto vbs = make(*sys, "VBS_Function");
    auto lib = make(*vbs, "Math");
    auto u = make(*lib, "uniform", CreateKind::Function, 2);
    // A function in a library under System and VBS_Function is called by its bare name, with no
    // path even in the full text, so the length is that of "uniform", 7.
    EXPECT_EQ(get_FullCallText(*u), QStringLiteral("uniform()"));
    EXPECT_EQ(callName_Len, 7);
}
