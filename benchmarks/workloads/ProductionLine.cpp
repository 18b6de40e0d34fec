/*
 * Builds three small production models in code and runs whichever was built last, answering its
 * wall time, event count and shipped parts. Each builder begins with freshLine, which resets the
 * program state, then creates its elements and leaves the source part in g_source.
 * runProductionLine uses that pointer to find the source's shipped counter, so a builder has to
 * come before the run. productionServicesWired resets everything as well, so it belongs before a
 * build and not between a build and its run.
 */
#include "benchmarks/workloads/ProductionLine.h"

#include "benchmarks/workloads/FreshModel.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/script/SystemFunctions.h"

#include <QString>

#include <chrono>
#include <cstdio>

namespace kova::bench {

using namespace kova::Model_base;

// Inverse transform of a uniform draw: Rnd lies in 0 up to but not including 1, so 1 - Rnd never
// reaches 0 and Log stays defined. Rnd = 0.5 gives an interval of about 0.693.
const ProductionVariant kScriptVariant{"script", "-Log(1 - Rnd)", "2 * Rnd"};
const ProductionVariant kServiceVariant{"services", "MM_System_Math_negexp(1)", "MM_System_Math_uniform(0, 2)"};
// Scaling the draw by 2 makes the mean interval 2, so Rnd = 0.5 gives about 1.386. The cycle
// averages 1.5, which is below that mean.
const MachineLineVariant kMachineScriptVariant{"script", "-Log(1 - Rnd) * 2", "1 + Rnd"};
const MachineLineVariant kMachineServiceVariant{"services", "MM_System_Math_negexp(2)",
                                                "1 + MM_System_Math_uniform(0, 1)"};

namespace {

// Borrowed from all_Part, which keeps the ownership. Each builder points it at its own source;
// before the first build it is null.
Part* g_source = nullptr;

// A fresh model with the built-in function module, whose stubs call the services by id (run
// preparation compiles them), and the run length in the run-length box; answers "Model".
model& freshLine(float runLength)
{
    // Has to come first: it sets model_Root and model_MainNode, which the lines below dereference.
    fresh_Model();
    Model_function::build_SystemFunctionModule(*model_Root);
    // QString::number writes six significant digits by default: 50000 arrives as "50000", but
    // 1234567 would arrive as "1.23457e+06".
    frmMDI::Text2_Change(QString::number(static_cast<double>(runLength)));
    return *model_MainNode;
}
}  // namespace

void buildProductionLine(const ProductionVariant& v, float runLength)
{
    model& main = freshLine(runLength);
    ModelPtr storeNode, srcNode;
    create_Node(main, QStringLiteral("Store"), CreateKind::Buffer, 0, {}, storeNode);
    create_BufferEle(*storeNode, BufferMode::Max, 100000, QString::fromUtf8(v.threshold), {}, {},
                     QStringLiteral("push_to = array(\"ship\")"));
    create_Node(main, QStringLiteral("Src"), CreateKind::Part, 0, {}, srcNode);
    create_PartEle(*srcNode, QStringLiteral("Src"), 1, QString::fromUtf8(v.interval), 0.0f, 0, {}, {},
                   QStringLiteral("push_to = array(\"MM_Model_Store\")"));
    g_source = all_Part[srcNode->ele_ID].get();
}

void buildMachineLine(const MachineLineVariant& v, float runLength)
{
    model& main = freshLine(runLength);
    // One variable receives every new node in turn, so each element must be created on it before
    // the next create_Node overwrites it.
    ModelPtr node;
    create_Node(main, QStringLiteral("In"), CreateKind::Buffer, 0, {}, node);
    create_BufferEle(*node, BufferMode::Default, 100000, QStringLiteral("0"), {}, {}, {});
    create_Node(main, QStringLiteral("Mid"), CreateKind::Buffer, 0, {}, node);
    create_BufferEle(*node, BufferMode::Default, 100000, QStringLiteral("0"), {}, {}, {});
    create_Node(main, QStringLiteral("Product"), CreateKind::Part, 0, {}, node);
    create_PartEle(*node, QStringLiteral("Product"), 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {});
    create_Node(main, QStringLiteral("Work"), CreateKind::Machine, 0, {}, node);
    create_MachineEle(*node, MachineType::Production, QString::fromUtf8(v.cycle), QStringLiteral("1"),
                      QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("pull_from = array(MM_Model_In)"),
                      QStringLiteral("push_to = array(MM_Model_Mid)"));
    create_Node(main, QStringLiteral("Assemble"), CreateKind::Machine, 0, {}, node);
    create_MachineEle(*node, MachineType::Assembly, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), {},
                      {}, {}, {}, QStringLiteral("pull_from = array(MM_Model_Mid)"), QStringLiteral("push_to = array(ship)"));
    // Must stay ahead of the next create_Node, while node still stands for Assemble. The name
    // refers to the Product part created above.
    all_Machine[node->ele_ID]->newPrt_Name = QStringLiteral("MM_Model_Product");
    create_Node(main, QStringLiteral("Src"), CreateKind::Part, 0, {}, node);
    create_PartEle(*node, QStringLiteral("Src"), 1, QString::fromUtf8(v.interval), 0.0f, 0, {}, {},
                   QStringLiteral("push_to = array(MM_Model_In)"));
    // node now holds Src, the last one created, so the shipped count follows the source's parts
    // and not Product.
    g_source = all_Part[node->ele_ID].get();
}

int buildPileUpLine(float runLength)
{
    model& main = freshLine(runLength);
    ModelPtr node;
    create_Node(main, QStringLiteral("Slow"), CreateKind::Machine, 0, {}, node);
    create_MachineEle(*node, MachineType::Production, QStringLiteral("1.25"), QStringLiteral("1"), QStringLiteral("1"),
                      {}, {}, {}, {}, {}, QStringLiteral("push_to = array(ship)"));
    create_Node(main, QStringLiteral("Queue"), CreateKind::Buffer, 0, {}, node);
    create_BufferEle(*node, BufferMode::Max, 30000, QStringLiteral("0"), {}, {},
                     QStringLiteral("push_to = array(MM_Model_Slow)"));
    create_Node(main, QStringLiteral("Src"), CreateKind::Part, 0, {}, node);
    create_PartEle(*node, QStringLiteral("Src"), 1, QStringLiteral("1"), 0.0f, 0, {}, {},
                   QStringLiteral("push_to = array(MM_Model_Queue)"));
    g_source = all_Part[node->ele_ID].get();
    return g_source->p_ID;
}

ProductionRun runProductionLine()
{
    ProductionRun r;
    RunDriver::Options o;
    o.runDelay = 0;
    // A steady clock cannot jump when the system time is adjusted. The span covers the whole run
    // command and not just the events.
    const auto t0 = std::chrono::steady_clock::now();
    const RunDriver::Result res = RunDriver::run(o);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.events = res.events;
    r.shipped = g_source ? prt_Shipped[g_source->p_ID] : 0;
    r.toRunLength = res.end == frmMDI::RunEnd::RunLength;
    // An early end is printed but still answered with its time and counts, so callers need
    // toRunLength to tell whether the figures cover the full length.
    if (!r.toRunLength)
        std::printf("run ended early (%d) at clock %g\n", static_cast<int>(res.end), static_cast<double>(res.clock));
    return r;
}

bool productionServicesWired()
{
    // The services are wired by the reset of everything, which a run of its own has not had yet.
    reset_All();
    return Model_function::has_Service(37) && Model_function::has_Service(6);
}

}  // namespace kova::bench
