// The path network built from Path groups and the route search over it: links and their order,
// duplicates and names no node holds, ties, unreachable targets, no revisits, random networks
// checked against a plain enumeration of every simple route, and the labour units' route store.
#include "../elements/support.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/PathNetwork.h"
#include "engine/handling/Route.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/script/ScriptHost.h"

#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace kova::test {
namespace {

using Model_base::CreateKind::Buffer;
using Model_base::CreateKind::Path;
using Model_base::CreateKind::Variable;

class RouteTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        Model_function::new_MainEngine();
    }

    // A place of the network: a buffer under the model.
    static ModelPtr place(const QString& name)
    {
        buf(name, BufferMode::Default, 10);
        return Model_base::node_ByFullName(QStringLiteral("MM_Model_") + name);
    }
    static QString full(const QString& name) { return QStringLiteral("MM_Model_") + name; }
    static QString full(const char* name) { return full(QString::fromLatin1(name)); }

    // A Path group with its children as the builder makes them, its lists holding full names.
    // A Path group from the builder, its lists holding full names as the dialog writes them.
    static ModelPtr pathGroup(const QString& name, const QStringList& starts, const QStringList& ends,
                              const QString& length = QStringLiteral("100"))
    {
        ModelPtr g = make(main(), name, Path);
        EXPECT_TRUE(Model_base::create_PathGroup(*g, QStringLiteral("1000"), length, {}, {}, {}));
        const auto fulls = [](const QStringList& names) {
            QStringList out;
            for (const QString& n : names)
                out << full(n);
            return out;
        };
        EXPECT_TRUE(Model_base::write_PathLists(*g, fulls(starts), fulls(ends)));
        return g;
    }

    // The network of the Path groups as run preparation builds it.
    static void prepare()
    {
        Model_base::renumber_Nodes();
        Model_base::n_pathLink = 0;
        for (int32_t pos = 1; pos <= Model_base::n_Node; ++pos) {
            model& node = *Model_base::all_Node[pos];
            if (node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String("Path"))
                Model_base::init_Path(node, pos);
        }
        EXPECT_TRUE(Model_base::index_PathLinks());
    }

    struct Link {
        QString from, to;
        float pathID, length;
        int32_t group;
        bool operator==(const Link&) const = default;
    };
    static std::vector<Link> links()
    {
        std::vector<Link> out;
        for (int i = 1; i <= Model_base::n_pathLink; ++i) {
            const Model_base::PathLink& l = Model_base::path_Links[i];
            out.push_back({Model_base::all_Node[std::lround(l.startNode)]->fullName(),
                           Model_base::all_Node[std::lround(l.endNode)]->fullName(), l.pathID, l.travelT,
                           static_cast<int32_t>(l.groupNode)});
        }
        return out;
    }

    static std::vector<int> route(const model& from, const model& to)
    {
        int16_t count = -1;
        Model_base::find_PathRoute(from, to, count);
        EXPECT_EQ(count, Model_base::n_bestRoute);
        std::vector<int> rows;
        for (int i = 1; i <= Model_base::n_bestRoute; ++i)
            rows.push_back(Model_base::best_RouteAt(i));
        return rows;
    }
    // The row of the link from one place to another (0 when none).
    static int row(const QString& from, const QString& to)
    {
        for (int i = 1; i <= Model_base::n_pathLink; ++i) {
            const Model_base::PathLink& l = Model_base::path_Links[i];
            if (Model_base::all_Node[std::lround(l.startNode)]->fullName() == full(from)
                && Model_base::all_Node[std::lround(l.endNode)]->fullName() == full(to))
                return i;
        }
        return 0;
    }
};

TEST_F(RouteTest, TheBuilderMakesThePathWithItsBuffer)
{
    ModelPtr g = make(main(), QStringLiteral("P"), Path);
    EXPECT_TRUE(Model_base::create_PathGroup(*g, QStringLiteral("2.6"), QStringLiteral("Rnd * 5"), QStringLiteral("a = 1"),
                                             QStringLiteral("b = 2"), QStringLiteral("push_to = array(\"ship\")")));
    EXPECT_EQ(g->ele_ID, 1);
    EXPECT_NE(Model_base::model_tree().indexOf(g->fullName()), 0);
    EXPECT_EQ(Model_base::model_tree().indexOf(QStringLiteral("MM_Model_P_GPBpath_bf")), 0);
    EXPECT_EQ(childNames(*g), (QStringList{"path_bfID", "num_Start", "start_INFO(100)", "num_End", "end_INFO(100)",
                                           "GPBpath_bf"}));
    EXPECT_EQ(named_Child(*g, "start_INFO(100)")->type_ID, NodeKind::VarText);
    EXPECT_EQ(named_Child(*g, "num_End")->type_ID, NodeKind::VarInteger);
    const buffer& b = *Model_base::all_Buffer[named_Child(*g, "GPBpath_bf")->ele_ID];
    EXPECT_EQ(b.bf_Type, BufferMode::Path);
    EXPECT_EQ(b.used_ID, BufferRole::PathPath);
    EXPECT_EQ(b.num_limit, 3);
    EXPECT_EQ(b.thre_T, QStringLiteral("Rnd * 5"));
    EXPECT_EQ(b.actOnInputStr, QStringLiteral("a = 1"));
    EXPECT_EQ(b.actOnOutputStr, QStringLiteral("b = 2"));
    EXPECT_EQ(b.pushStr, QStringLiteral("push_to = array(\"ship\")"));
}

TEST_F(RouteTest, APathLinksEveryStartToEveryEndThenBack)
{
    place(QStringLiteral("A"));
    place(QStringLiteral("B"));
    place(QStringLiteral("C"));
    place(QStringLiteral("D"));
    ModelPtr p = pathGroup(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("C")},
                           QStringLiteral("40"));
    ModelPtr q = pathGroup(QStringLiteral("Q"), {QStringLiteral("C"), QStringLiteral("D")},
                           {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
    // Q's pairs that P has already (C-A, C-B and back) are refused, and D-D's way back is the
    // pair D-D again.
    const auto duplicate = [](const char* a, const char* z) {
        test::desktop().expectMsgBox(vbOK, QStringLiteral("Alert警告:路径重复定义。始末点： 始点元素 ==") + full(QString::fromLatin1(a))
                                               + QStringLiteral("  终点元素 ==") + full(QString::fromLatin1(z))
                                               + QStringLiteral(" 出现在不同的路径元素中！"));
    };
    duplicate("C", "A");
    duplicate("C", "B");
    duplicate("A", "C");
    duplicate("B", "C");
    duplicate("D", "D");
    prepare();
    const float e = static_cast<float>(Model_base::node_ByFullName(QStringLiteral("MM_Model_P_GPBpath_bf"))->ele_ID);
    const float f = static_cast<float>(Model_base::node_ByFullName(QStringLiteral("MM_Model_Q_GPBpath_bf"))->ele_ID);
    const int32_t pg = p->id, qg = q->id;
    // Forward links start-major, then the way back end-major.
    const std::vector<Link> expected = {
        {full("A"), full("C"), e, 40, pg},  {full("B"), full("C"), e, 40, pg},  {full("C"), full("A"), -e, 40, pg},
        {full("C"), full("B"), -e, 40, pg}, {full("C"), full("D"), f, 100, qg}, {full("D"), full("A"), f, 100, qg},
        {full("D"), full("B"), f, 100, qg}, {full("D"), full("D"), f, 100, qg}, {full("A"), full("D"), -f, 100, qg},
        {full("B"), full("D"), -f, 100, qg}, {full("D"), full("C"), -f, 100, qg},
    };
    EXPECT_EQ(links(), expected);
    // The path buffer carries its id and role; the counts' texts follow their values.
    const model* pathID = nullptr;
    for (const model* c = p->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (c->name == QLatin1String("path_bfID"))
            pathID = c;
    ASSERT_NE(pathID, nullptr);
    EXPECT_EQ(pathID->data->data, e);
    EXPECT_EQ(pathID->data->data_S, QString::number(static_cast<int>(e)));
    EXPECT_EQ(Model_base::all_Buffer[static_cast<int>(e)]->used_ID, BufferRole::PathPath);
    // The out-lists follow the link rows.
    EXPECT_EQ(Model_base::path_OutLink(Model_base::node_ByFullName(full("D"))->id, 1), 4);
    EXPECT_EQ(Model_base::path_OutLink(Model_base::node_ByFullName(full("D"))->id, 2), 6);
}

TEST_F(RouteTest, NamesNoNodeHoldsAndOverlongListsAreRefused)
{
    place(QStringLiteral("A"));
    place(QStringLiteral("C"));
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("路径：MM_Model_P的始点或终点元素MM_Model_Gone没有找到相应的模型节点，请核查！"));
    pathGroup(QStringLiteral("P"), {QStringLiteral("Gone"), QStringLiteral("A")}, {QStringLiteral("C")});
    prepare();
    // One message for the name, and no link from or to an unset node.
    EXPECT_EQ(links().size(), 2u);
    EXPECT_EQ(row(QStringLiteral("A"), QStringLiteral("C")), 1);
    EXPECT_EQ(row(QStringLiteral("C"), QStringLiteral("A")), 2);
    EXPECT_EQ(Model_base::run_OK, 1);

    // A direct call names the group too and adds nothing.
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("路径：MM_Model_P的始点或终点元素MM_Model_X没有找到相应的模型节点，请核查！"));
    EXPECT_FALSE(Model_base::add_pathLink(full("A"), full("X"), 1, 1.0f, Model_base::node_ByFullName(full("P"))->id));
    EXPECT_EQ(Model_base::n_pathLink, 2);

    // A list of 101 names (a file edited by hand) stops the preparation.
    ModelPtr q = pathGroup(QStringLiteral("Q"), {QStringLiteral("A")}, {QStringLiteral("C")});
    for (const model* c = q->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (c->name == QLatin1String("num_End"))
            c->data->data = 101;
    test::desktop().expectMsgBoxContaining(QStringLiteral("路径：MM_Model_Q的始点或终点数量超过100"), vbOK);
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("路径：MM_Model_P的始点或终点元素MM_Model_Gone没有找到相应的模型节点，请核查！"));
    Model_base::renumber_Nodes();
    Model_base::n_pathLink = 0;
    Model_base::run_OK = 1;
    Model_base::init_Path(*q, q->id);
    EXPECT_EQ(Model_base::run_OK, 0);
    EXPECT_EQ(Model_base::n_pathLink, 0);
    Model_base::init_Path(*Model_base::node_ByFullName(full("P")), Model_base::node_ByFullName(full("P"))->id);
    EXPECT_EQ(Model_base::n_pathLink, 2);  // the index followed the emptied network
}

TEST_F(RouteTest, AGroupWithoutItsPathBufferFailsThePreparation)
{
    ModelPtr g = make(main(), QStringLiteral("P"), Path);
    Model_base::create_PathGroup(*g, QStringLiteral("1000"), QStringLiteral("100"), {}, {}, {});
    named_Child(*g, "GPBpath_bf")->name = QStringLiteral("Other");
    test::desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_P缺少内部元素GPBpath_bf，请核查！"));
    Model_base::run_OK = 1;
    Model_base::init_Path(*g, g->id);
    EXPECT_EQ(Model_base::run_OK, 0);
}

TEST_F(RouteTest, ShortestRouteWithItsTieRuleAndTheStatusLineWhenNoneExists)
{
    for (const char* n : {"A", "B", "C", "D", "E", "Z"})
        place(QString::fromLatin1(n));
    // A-B-D and A-C-D are equally long (2 x 10); A-E-D is shorter (5 + 4) but E's link is added last.
    pathGroup(QStringLiteral("P1"), {QStringLiteral("A")}, {QStringLiteral("B")}, QStringLiteral("10"));
    pathGroup(QStringLiteral("P2"), {QStringLiteral("A")}, {QStringLiteral("C")}, QStringLiteral("10"));
    pathGroup(QStringLiteral("P3"), {QStringLiteral("C")}, {QStringLiteral("D")}, QStringLiteral("10"));
    pathGroup(QStringLiteral("P4"), {QStringLiteral("B")}, {QStringLiteral("D")}, QStringLiteral("10"));
    prepare();
    const ModelPtr a = Model_base::node_ByFullName(full("A"));
    const ModelPtr d = Model_base::node_ByFullName(full("D"));
    // Ties: the route whose first link is the lower row (A->B, row 1), though its second link
    // (B->D) has a higher row than C->D.
    EXPECT_EQ(route(*a, *d), (std::vector<int>{row("A", "B"), row("B", "D")}));
    EXPECT_EQ(Model_base::best_RouteLength, 20.0f);
    EXPECT_EQ(Model_base::sum_routeLength(), 20.0f);
    EXPECT_EQ(route(*d, *a), (std::vector<int>{row("D", "C"), row("C", "A")}));

    pathGroup(QStringLiteral("P5"), {QStringLiteral("A")}, {QStringLiteral("E")}, QStringLiteral("5"));
    pathGroup(QStringLiteral("P6"), {QStringLiteral("E")}, {QStringLiteral("D")}, QStringLiteral("4"));
    prepare();
    EXPECT_EQ(route(*a, *d), (std::vector<int>{row("A", "E"), row("E", "D")}));

    // The same node: empty, nothing shown. Unreachable: empty and the status line.
    frmMDI::run_View().panel5.clear();
    EXPECT_TRUE(route(*a, *a).empty());
    EXPECT_TRUE(frmMDI::run_View().panel5.isEmpty());
    const ModelPtr z = Model_base::node_ByFullName(full("Z"));
    EXPECT_TRUE(route(*a, *z).empty());
    EXPECT_EQ(frmMDI::run_View().panel5,
              QStringLiteral("信息提示：DFS警告：从MM_Model_A到MM_Model_Z之间找不到连通路径！\r\n"));
    frmMDI::run_View().panel5.clear();
    EXPECT_TRUE(route(*z, *a).empty());  // no out-links at all
    EXPECT_FALSE(frmMDI::run_View().panel5.isEmpty());
    // While optimising nothing is shown.
    frmMDI::run_View().panel5.clear();
    Model_base::opt_Running = 1;
    EXPECT_TRUE(route(*a, *z).empty());
    Model_base::opt_Running = 0;
    EXPECT_TRUE(frmMDI::run_View().panel5.isEmpty());
}

TEST_F(RouteTest, ARouteNeverPassesANodeTwice)
{
    for (const char* n : {"A", "B", "C", "D"})
        place(QString::fromLatin1(n));
    // Through C and back to B the walk would be shorter (1 - 5 - 5 + 3), but it visits B twice.
    pathGroup(QStringLiteral("P1"), {QStringLiteral("A")}, {QStringLiteral("B")}, QStringLiteral("1"));
    pathGroup(QStringLiteral("P2"), {QStringLiteral("B")}, {QStringLiteral("C")}, QStringLiteral("-5"));
    pathGroup(QStringLiteral("P3"), {QStringLiteral("B")}, {QStringLiteral("D")}, QStringLiteral("3"));
    prepare();
    EXPECT_EQ(route(*Model_base::node_ByFullName(full("A")), *Model_base::node_ByFullName(full("D"))),
              (std::vector<int>{row("A", "B"), row("B", "D")}));
    EXPECT_EQ(Model_base::best_RouteLength, 4.0f);
}

// Every simple route from one node to another in the search's order (out-lists ascending); the
// first of least length is the answer.
std::vector<int> plainSearch(int32_t from, int32_t to)
{
    std::vector<int> best, stack;
    float bestLength = 0.0f;
    // The start node and the end of every link so far; the first link is never a revisit.
    std::vector<int32_t> visited{from};
    std::function<void(int32_t, float)> walk = [&](int32_t node, float length) {
        for (int k = 1, c = Model_base::path_OutLink(node, 1); k <= c; ++k) {
            const int link = Model_base::path_OutLink(node, k + 1);
            const Model_base::PathLink& l = Model_base::path_Links[link];
            const auto e = static_cast<int32_t>(std::lround(l.endNode));
            const float total = length + l.travelT;
            stack.push_back(link);
            if (e == to) {
                if (best.empty() || total < bestLength) {
                    best = stack;
                    bestLength = total;
                }
            } else if (stack.size() == 1 || std::find(visited.begin(), visited.end(), e) == visited.end()) {
                visited.push_back(e);
                walk(e, total);
                visited.pop_back();
            }
            stack.pop_back();
        }
    };
    walk(from, 0.0f);
    return best;
}

// Random networks, every pair of nodes searched and compared with the plain enumeration: whole
// lengths (zeros and many ties), and fractional ones whose sums differ in the last places of a
// single (ties only where the sums are the same number).
TEST_F(RouteTest, RandomNetworksAgreeWithThePlainSearch)
{
    QRandomGenerator rng(21);
    const float fractions[] = {0.1f, 0.2f, 0.3f, 0.7f, 1.0e-3f, 333.3333f, 500.0f, 500.02f, 1000.0f, 1000.05f};
    const std::function<float()> lengths[] = {
        [&rng] { return static_cast<float>(rng.bounded(4)); },
        [&rng, &fractions] { return fractions[rng.bounded(static_cast<quint32>(std::size(fractions)))]; },
        [&rng] { return static_cast<float>(rng.bounded(1000)) / 7.0f + 0.001f; },
    };
    for (size_t kind = 0; kind < std::size(lengths); ++kind) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(testing::Message() << "lengths " << kind << ", round " << round);
            ElementTest::SetUp();
            const int n = 3 + static_cast<int>(rng.bounded(6));
            std::vector<ModelPtr> nodes;
            for (int i = 0; i < n; ++i)
                nodes.push_back(place(QStringLiteral("N") + QString::number(i)));
            Model_base::renumber_Nodes();
            Model_base::n_pathLink = 0;
            const int m = static_cast<int>(rng.bounded(3 * n));
            for (int i = 0; i < m; ++i) {
                const int a = static_cast<int>(rng.bounded(n)), b = static_cast<int>(rng.bounded(n));
                Model_base::PathLink l{static_cast<float>(nodes[a]->id), static_cast<float>(nodes[b]->id), 1.0f,
                                       lengths[kind](), 0.0f};
                EXPECT_TRUE(Model_base::add_pathLink(l));
            }
            ASSERT_TRUE(Model_base::index_PathLinks());
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    if (a == b)
                        continue;
                    frmMDI::run_View().panel5.clear();
                    EXPECT_EQ(route(*nodes[a], *nodes[b]), plainSearch(nodes[a]->id, nodes[b]->id))
                        << a << " to " << b;
                    EXPECT_EQ(frmMDI::run_View().panel5.isEmpty(), Model_base::n_bestRoute > 0);
                }
        }
    }
}

// A route only slightly longer than another is no tie: 1000.05 found first loses to 500 + 500.
TEST_F(RouteTest, ASlightlyLongerRouteFoundFirstLoses)
{
    for (const char* n : {"A", "B", "C"})
        place(QString::fromLatin1(n));
    pathGroup(QStringLiteral("P1"), {QStringLiteral("A")}, {QStringLiteral("B")}, QStringLiteral("1000.05"));
    pathGroup(QStringLiteral("P2"), {QStringLiteral("A")}, {QStringLiteral("C")}, QStringLiteral("500"));
    pathGroup(QStringLiteral("P3"), {QStringLiteral("C")}, {QStringLiteral("B")}, QStringLiteral("500"));
    prepare();
    const ModelPtr a = Model_base::node_ByFullName(full("A"));
    const ModelPtr b = Model_base::node_ByFullName(full("B"));
    EXPECT_EQ(route(*a, *b), (std::vector<int>{row("A", "C"), row("C", "B")}));
    EXPECT_EQ(Model_base::best_RouteLength, 1000.0f);
}

TEST_F(RouteTest, UnitsKeepTheirRoutesInTheirOwnRows)
{
    std::vector<QString> names;
    for (int i = 0; i <= 51; ++i) {
        names.push_back(QStringLiteral("N") + QString::number(i));
        place(names.back());
    }
    // A chain N0 - N1 - ... - N51: 51 links from one end to the other.
    for (int i = 0; i < 51; ++i)
        pathGroup(QStringLiteral("P") + QString::number(i), {names[i]}, {names[i + 1]}, QStringLiteral("2"));
    prepare();
    const Model_base::ElementHooks& h = Model_base::element_Hooks();
    auto node = [&](int i) { return Model_base::node_ByFullName(full(names[i])); };
    Part unit;
    unit.name = QStringLiteral("MM_Model_Crew");
    unit.path_IDD = 7;
    ASSERT_TRUE(h.findRoute);
    EXPECT_EQ(h.findRoute(*node(3), *node(1), unit), 2);
    EXPECT_EQ(h.routeLink(1, 7), row(names[3], names[2]));
    EXPECT_EQ(h.routeLink(2, 7), row(names[2], names[1]));
    EXPECT_EQ(h.routeLink(3, 7), 0);
    EXPECT_EQ(h.routeLink(1, 6), 0);
    EXPECT_EQ(h.linkPathNode(h.routeLink(1, 7)), Model_base::node_ByFullName(full(QStringLiteral("P2")))->id);
    EXPECT_EQ(h.linkPathNode(0), 0);

    // 50 links fit; 51 do not, nor a row past 500: refused naming the crew, the row unchanged.
    EXPECT_EQ(h.findRoute(*node(0), *node(50), unit), 50);
    EXPECT_EQ(h.routeLink(50, 7), row(names[49], names[50]));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("人工：MM_Model_Crew的行走路径路段数量51超过系统上限50，请核查！"));
    EXPECT_EQ(h.findRoute(*node(0), *node(51), unit), 0);
    EXPECT_EQ(Model_base::run_OK, 0);
    EXPECT_EQ(h.routeLink(50, 7), row(names[49], names[50]));
    Model_base::run_OK = 1;
    unit.path_IDD = 501;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("人工：MM_Model_Crew的人工单元数量超过系统上限500，请核查！"));
    EXPECT_EQ(h.findRoute(*node(0), *node(1), unit), 0);
    EXPECT_EQ(Model_base::run_OK, 0);
}

TEST_F(RouteTest, APathWithoutListsIsASegmentPartsArePushedInto)
{
    ModelPtr p = make(main(), QStringLiteral("P"), Path);
    ASSERT_TRUE(Model_base::create_PathGroup(*p, QStringLiteral("1000"), QStringLiteral("4"), {}, {},
                                             QStringLiteral("push_to = array(\"MM_Model_B\")")));
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    Part& s = source(QStringLiteral("S"), QStringLiteral("1"), 0.0f, 1);
    s.pushStr = QStringLiteral("push_to = array(\"MM_Model_P\")");
    // The part walks the path for its length over its speed (1): it reaches B at 4.
    frmMDI::Text2_Change(QStringLiteral("3"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(b.Nparts(), 0);
    EXPECT_EQ(Model_base::n_pathLink, 0);
    frmMDI::Text2_Change(QStringLiteral("4"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(b.Nparts(), 1);
}

TEST_F(RouteTest, TheListsTakeMachinesAndBuffersOnceAndAtMostAHundred)
{
    place(QStringLiteral("A"));
    make(main(), QStringLiteral("V"), Variable, 0);
    using Model_base::PathEnd;
    QStringList list;
    EXPECT_TRUE(Model_base::add_PathEnd(list, full("A"), PathEnd::Start));
    const struct {
        const char* name;
        PathEnd which;
        const char* message;
    } refusals[] = {
        {"MM_Model_A", PathEnd::Start, "该名称已存在列表中，请核查！"},
        {"MM_Model_V", PathEnd::Start, "路径始发点元素为空或者非路径出发点元素，请核查！"},
        {"MM_Model_None", PathEnd::End, "路径终止点元素为空或者非路径出发点元素，请核查！"},
        {"mm_model_a", PathEnd::End, "路径终止点元素为空或者非路径出发点元素，请核查！"},  // names compare exactly
    };
    for (const auto& r : refusals) {
        desktop().expectMsgBox(vbOK, QString::fromUtf8(r.message));
        EXPECT_FALSE(Model_base::add_PathEnd(list, QString::fromLatin1(r.name), r.which)) << r.name;
    }
    EXPECT_EQ(list, QStringList{full("A")});
    for (int i = 2; i <= 100; ++i)
        list << QStringLiteral("X") + QString::number(i);
    place(QStringLiteral("B"));
    desktop().expectMsgBox(vbOK, QStringLiteral("列表最多容纳100个元素，请核查！"));
    EXPECT_FALSE(Model_base::add_PathEnd(list, full("B"), PathEnd::End));
    EXPECT_EQ(list.size(), 100);

    // Written lists: counts with their texts, names in order, entries past the count kept.
    ModelPtr g = pathGroup(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("A")});
    EXPECT_TRUE(Model_base::write_PathLists(*g, {full("B")}, {}));
    EXPECT_EQ(named_Child(*g, "num_Start")->data->data, 1.0f);
    EXPECT_EQ(named_Child(*g, "num_Start")->data->data_S, QStringLiteral("1"));
    EXPECT_EQ(named_Child(*g, "num_End")->data->data_S, QStringLiteral("0"));
    const model& starts = *named_Child(*g, "start_INFO(100)");
    EXPECT_EQ(vb::toString(starts.data->get_Data(7, 2, 1, 0, 0)), full("B"));
    EXPECT_EQ(vb::toString(starts.data->get_Data(7, 2, 2, 0, 0)), full("B"));  // the old second entry
    EXPECT_EQ(starts.initial_ValueS, QStringLiteral("3"));
    list << full("B");
    desktop().expectMsgBox(vbOK, QStringLiteral("列表最多容纳100个元素，请核查！"));
    EXPECT_FALSE(Model_base::write_PathLists(*g, list, {}));
}

TEST_F(RouteTest, ARouteLongerThanTheTableIsRefused)
{
    // A chain of 501 links: one more than a route holds.
    QString last = QStringLiteral("N0");
    place(last);
    for (int i = 1; i <= 501; ++i) {
        const QString next = QStringLiteral("N") + QString::number(i);
        place(next);
        pathGroup(QStringLiteral("P") + QString::number(i), {last}, {next}, QStringLiteral("1"));
        last = next;
    }
    prepare();
    const ModelPtr from = Model_base::node_ByFullName(full("N0"));
    EXPECT_EQ(route(*from, *Model_base::node_ByFullName(full("N500"))).size(), 500u);
    desktop().expectMsgBox(
        vbOK, QStringLiteral("DFS报警：寻找从路径节点MM_Model_N0到MM_Model_N501之间路径失败，请核查路网信息！"));
    frmMDI::run_View().panel5.clear();
    EXPECT_TRUE(route(*from, *Model_base::node_ByFullName(full("N501"))).empty());
    EXPECT_TRUE(frmMDI::run_View().panel5.isEmpty());  // the box told it
}

}  // namespace
}  // namespace kova::test
