/*
 * Turns a palette choice into a model node with its default element, and builds the numbered parts
 * of a delivery from a table. create_PaletteElement sends named kinds to a dialog hook and
 * stations to a placing hook; the other kinds take their name prefix and factory kind from one
 * table, then get their element from makeElement. create_DefaultEle gives the same defaults to a
 * node that already exists, chosen by the node's own type and text. The hooks are set through
 * palette_Calls and share the palette_ variables with this code, so a dialog hook has to leave its
 * answer there before it returns.
 */
#include "engine/handling/Palette.h"

#include "engine/handling/CompositeBuild.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Conveyor.h"
#include "engine/handling/PaletteSetups.h"
#include "engine/handling/PathNetwork.h"
#include "engine/handling/TrackGroup.h"
#include "engine/handling/VehicleElement.h"
#include "engine/model/Buffer.h"
#include "engine/model/CompositeKind.h"
#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

// The Track, Conveyor or Path group being set up. It is assigned before the group's element is
// built and still holds the group after a successful build.
ModelPtr cur_EditNode;
int palette_Kind = 0;
// The dialog hook's answer: an empty name means that no node is made, and palette_NewSubKind is
// then not read.
QString palette_NewName;
int palette_NewSubKind = 0;

namespace {
PaletteCalls g_calls;

// Bounds the number tried after a prefix, not the count of children: siblings with other names use
// up none of it. The message in freeName spells out the same 1000, so change both together.
constexpr int kMaxSiblingNames = 1000;
constexpr int kShiftPicture = 31;
constexpr int kCampPicture = 36;

// What a kind of the palette makes: the node's name prefix and factory kind.
struct PaletteRow {
    int kind;
    const char* prefix;
    int factoryKind;
};
// A kind listed here also needs its case in makeElement; without one palette_Makes would accept
// the kind, but the new node would be undone at once. Camp shares the factory kind of Buffer, so
// the two differ by prefix and by what campDefaults adds. Stations and the user-named kinds are
// absent because create_PaletteElement handles them before it looks here.
const PaletteRow kRows[] = {
    {PaletteKind::Part, "Part", CreateKind::Part},          {PaletteKind::Machine, "Machine", CreateKind::Machine},
    {PaletteKind::Buffer, "Buffer", CreateKind::Buffer},    {PaletteKind::Vehicle, "Vehicle", CreateKind::Vehicle},
    {PaletteKind::Shift, "Shift", CreateKind::Shift},       {PaletteKind::Track, "Track", CreateKind::Track},
    {PaletteKind::Camp, "Camp", CreateKind::Buffer},       {PaletteKind::Conveyor, "Con", CreateKind::Conveyor},
    {PaletteKind::Path, "Path", CreateKind::Path},         {PaletteKind::Fluid, "Fluid", CreateKind::Fluid},
    {PaletteKind::Pipe, "Pipe", CreateKind::Pipe},         {PaletteKind::Tank, "Tank", CreateKind::Tank},
    {PaletteKind::Processor, "Processor", CreateKind::Processor},
    {PaletteKind::PieChart, "PieChart", CreateKind::PieChart},
    {PaletteKind::TimeSeries, "TimeSeries", CreateKind::TimeSeries},
    {PaletteKind::Labor, "Labor", CreateKind::Labor},
};
const PaletteRow* rowOf(int kind)
{
    for (const PaletteRow& r : kRows)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

bool partDefaults(model& node, const QString& name)
{
    return create_PartEle(node, name, 1, QStringLiteral("1"), 0.0f, 0, {}, {}, {});
}
bool machineDefaults(model& node)
{
    return create_MachineEle(node, MachineType::Production, QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("1"), {}, {}, {}, {}, {}, {});
}
bool bufferDefaults(model& node)
{
    return create_BufferEle(node, BufferMode::Default, 1000, {}, {}, {}, {});
}
bool campDefaults(model& node)
{
    // The buffer must exist first: buffer_At below looks it up by the slot in node.ele_ID, and its
    // result is used without a test.
    if (!bufferDefaults(node))
        return false;
    buffer_At(node.ele_ID)->used_ID = BufferRole::LaborCamp;
    // The value is held as a number and as text; both are written so that they agree.
    node.initial_Value = 1.0f;
    node.initial_ValueS = QStringLiteral("1");
    set_NodeIcon(node, kCampPicture);
    return true;
}

bool conveyorDefaults(model& group)
{
    const QString one = QStringLiteral("1"), ten = QStringLiteral("10");
    return create_ConveyorGroup(group, QStringLiteral("Fixed"), QStringLiteral("100"), ten, ten, one, one, {}, {}, {},
                                {});
}
bool pathDefaults(model& group)
{
    return create_PathGroup(group, QStringLiteral("1000"), QStringLiteral("100"), {}, {}, {});
}
bool fluidDefaults(model& node, const QString& name)
{
    return create_FluidEle(node, name, {}, QStringLiteral("1"), 0.0f, 0, {}, {}, {});
}
// kind 1 pipe, 2 tank, 3 processor.
bool pipeDefaults(model& node, int kind)
{
    // Pipe, tank and processor start from this one setup, so a change here reaches all three; kind
    // alone tells them apart.
    PipeSetup s;
    s.cycleTime = QStringLiteral("10");
    s.setupTime = QStringLiteral("0");
    s.capacity = QStringLiteral("1000");
    s.outputQty = QStringLiteral("0");
    s.initialVolume = QStringLiteral("0");
    return create_PipeEle(node, kind, s);
}
bool chartDefaults(model& node, const QString& name, bool pie)
{
    const QString one = QStringLiteral("1");
    return pie ? create_PieChartEle(node, name, one, {}, one) : create_TimeSeriesEle(node, name, one, {}, one);
}

// The element of a palette kind for its new node; name is the element name the part-like
// creators receive.
bool makeElement(int kind, model& node, const QString& name)
{
    switch (kind) {
    case PaletteKind::Part: return partDefaults(node, name);
    case PaletteKind::Machine: return machineDefaults(node);
    case PaletteKind::Buffer: return bufferDefaults(node);
    case PaletteKind::Vehicle: return create_VehicleEle(node, {});
    // A shift gets its picture and no element from this code, so this case cannot fail.
    case PaletteKind::Shift: set_NodeIcon(node, kShiftPicture); return true;
    case PaletteKind::Track: return create_TrackGroup(node, {});
    case PaletteKind::Labor: return create_LaborGroup(node, {});
    case PaletteKind::Conveyor: return conveyorDefaults(node);
    case PaletteKind::Path: return pathDefaults(node);
    case PaletteKind::Camp: return campDefaults(node);
    case PaletteKind::Fluid: return fluidDefaults(node, name);
    case PaletteKind::Pipe: return pipeDefaults(node, 1);
    case PaletteKind::Tank: return pipeDefaults(node, 2);
    case PaletteKind::Processor: return pipeDefaults(node, 3);
    case PaletteKind::PieChart: return chartDefaults(node, name, true);
    case PaletteKind::TimeSeries: return chartDefaults(node, name, false);
    default: return false;
    }
}

// Variables, functions and attributes are named by the user in the creation dialog.
bool placeNamedNode(model& module, int kind, ModelPtr& out)
{
    // Attribute is the last choice in both selections, so any further kind passed in would be made
    // as an attribute. The caller lets just the three named kinds through.
    const int listPosition = kind == PaletteKind::Variable ? 4 : kind == PaletteKind::Function ? 5 : 15;
    const int factoryKind = kind == PaletteKind::Variable   ? CreateKind::Variable
                            : kind == PaletteKind::Function ? CreateKind::Function
                                                            : CreateKind::Attribute;
    // Emptied before the dialog, so a name left from an earlier placing is not used again when the
    // user cancels or no hook is set.
    palette_NewName.clear();
    if (g_calls.ask_NewNode)
        g_calls.ask_NewNode(listPosition);
    bool made = false;
    if (!palette_NewName.isEmpty())
        made = create_Node(module, palette_NewName, factoryKind, palette_NewSubKind, {}, out);
    // Placing ends whether or not a node was made. palette_Kind is already 0 when end_Placing
    // runs, so the hook cannot learn the kind from it.
    palette_Kind = 0;
    if (g_calls.end_Placing)
        g_calls.end_Placing();
    return made;
}
bool freeName(const model& module, const char* prefix, QString& name)
{
    if (next_copyName(module, QString::fromLatin1(prefix), name))
        return true;
    desktop().msgBox(QStringLiteral("节点拷贝，名字超限，同级子节点数目不能超过1000"));
    return false;
}

bool placeStation(model& module, bool push, ModelPtr& out)
{
    QString name;
    // The hook is tested first: without it the call fails quietly, with no name search and no
    // message about names. The first push station of a module is named TSta1, the first other one
    // Sta1.
    if (!g_calls.place_Station || !freeName(module, push ? "TSta" : "Sta", name))
        return false;
    // The hook fills a local pointer, so out keeps its old value when placing fails.
    ModelPtr made;
    if (!g_calls.place_Station(module, push, name, made))
        return false;
    // The new station is shown collapsed; an index of 0 or below is taken as having no entry in
    // the tree and is skipped.
    if (const int entry = get_treeIndex(*made); entry > 0)
        model_tree().setExpanded(entry, false);
    out = made;
    return true;
}
}  // namespace

// Hands out the hooks themselves for others to set. Each may stay empty, as it is tested before it
// is called.
PaletteCalls& palette_Calls()
{
    return g_calls;
}

// Takes the lowest free number, so gaps are filled: with Part1 and Part3 present, the prefix Part
// gives Part2. The comparison is exact, including case. When all numbers are taken, out is left
// unchanged.
bool next_copyName(const model& module, const QString& prefix, QString& out)
{
    for (int n = 1; n <= kMaxSiblingNames; ++n) {
        const QString name = prefix + QString::number(n);
        bool taken = false;
        // Child_Head is a list head and not a child itself, so the walk starts at the node after
        // it.
        for (const model* c = module.Child_Head->NextNode.get(); c && !taken; c = c->NextNode.get())
            taken = c->name == name;
        if (!taken) {
            out = name;
            return true;
        }
    }
    return false;
}

// Tells in advance whether create_PaletteElement has a way to make the kind. Its branches must
// match the ones there; stations and named kinds depend on their hook being set.
bool palette_Makes(int kind)
{
    if (kind == PaletteKind::Station || kind == PaletteKind::PushStation)
        return static_cast<bool>(g_calls.place_Station);
    if (kind == PaletteKind::Variable || kind == PaletteKind::Function || kind == PaletteKind::Attribute)
        return static_cast<bool>(g_calls.ask_NewNode);
    return rowOf(kind) != nullptr;
}

bool create_PaletteElement(model& module, int kind, ModelPtr& out)
{
    // These two groups of kinds have no row in kRows and must be caught before rowOf, which would
    // return nullptr and refuse them.
    if (kind == PaletteKind::Variable || kind == PaletteKind::Function || kind == PaletteKind::Attribute)
        return placeNamedNode(module, kind, out);
    if (kind == PaletteKind::Station || kind == PaletteKind::PushStation)
        return placeStation(module, kind == PaletteKind::PushStation, out);
    const PaletteRow* row = rowOf(kind);
    if (!row)
        return false;
    QString name;
    if (!freeName(module, row->prefix, name))
        return false;
    NewNodes made;
    ModelPtr node;
    if (!create_Node(module, name, row->factoryKind, 0, {}, node))
        return false;
    made.add(node);
    // The composite kind is read from the finished node, so this has to follow create_Node. A
    // Labor group is also a composite but does not become cur_EditNode.
    const CompositeKind group = composite_Kind(*node);
    if (group == CompositeKind::Track || group == CompositeKind::Conveyor || group == CompositeKind::Path)
        cur_EditNode = node;
    // A node whose element could not be made goes again: nothing half-made stays in the model.
    if (!makeElement(kind, *node, name)) {
        // The comparison keeps an earlier group in cur_EditNode when the failed node was of
        // another kind. The reference is dropped before the undo, so it does not go on naming a
        // node that has left the model.
        if (cur_EditNode == node)
            cur_EditNode.reset();
        made.undo();
        return false;
    }
    out = node;
    return true;
}

// Works from the node's type, not from a palette kind, so a buffer gets plain buffer defaults and
// no camp mark. On failure the node stays in place; removing it is left to the caller.
bool create_DefaultEle(const ModelPtr& made)
{
    model& node = *made;
    const QString& word = node.initial_ValueS;
    switch (node.type_ID) {
    case NodeKind::Part:
        if (word.isEmpty())
            return partDefaults(node, {});
        if (word == QLatin1String("Vehicle"))
            return create_VehicleEle(node, {});
        if (word == QLatin1String("PieChart") || word == QLatin1String("TimeSeries"))
            return chartDefaults(node, {}, word == QLatin1String("PieChart"));
        // A part with any other word gets no element and still counts as done, as do the types and
        // composites that reach the defaults below.
        return true;
    case NodeKind::Fluid: return fluidDefaults(node, {});
    case NodeKind::Pipe: return pipeDefaults(node, 1);
    case NodeKind::Tank: return pipeDefaults(node, 2);
    case NodeKind::Processor: return pipeDefaults(node, 3);
    case NodeKind::Machine: return machineDefaults(node);
    case NodeKind::Buffer: return bufferDefaults(node);
    case NodeKind::Shift: set_NodeIcon(node, kShiftPicture); return true;
    case NodeKind::Module:
        switch (composite_Kind(node)) {
        case CompositeKind::Track: cur_EditNode = made; return create_TrackGroup(node, {});
        case CompositeKind::Conveyor: cur_EditNode = made; return conveyorDefaults(node);
        case CompositeKind::Path: cur_EditNode = made; return pathDefaults(node);
        case CompositeKind::Labor: return create_LaborGroup(node, {});
        default: return true;
        }
    default: return true;
    }
}

namespace {
// The siblings a delivery needs: the receiving module, the numeric copy and the called function.
struct DeliverySiblings {
    model* module = nullptr;
    const model* numbers = nullptr;
    const model* function = nullptr;
};
DeliverySiblings deliverySiblings(const model& bom)
{
    DeliverySiblings d;
    for (model* c = bom.parent->Child_Head->NextNode.get(); c; c = c->NextNode.get()) {
        int shape = 0, size1 = 0, size2 = 0;
        QString base;
        // get_Var splits a declared name into its base and sizes, so the numeric copy is found
        // whatever dimensions follow BOM_info.
        get_Var(c->name, shape, size1, size2, base);
        if (c->name == QLatin1String("Delivery"))
            d.module = c;
        if (base == QLatin1String("BOM_info"))
            d.numbers = c;
        if (!d.function && c->name == QLatin1String("deliver_Prt"))
            d.function = c;
    }
    return d;
}

// The count of a group: the number its row's column 3 begins with, rounded; 0 past 16 bits.
int groupCount(const model& bom, int row)
{
    try {
        return vb::roundToInt16(vb::val(vb::toString(bom.data->get_Data(7, 3, row, 3, 0))));
    } catch (const VbError&) {
        return 0;
    }
}

// Makes part number k in the Delivery module. For k = 4 the node is prt4, its interval is the
// numeric table's base name followed by (4,7), and its creation rule calls the function with 4.
bool makeDelivery(const DeliverySiblings& d, int k)
{
    const QString name = QStringLiteral("prt") + QString::number(k);
    ModelPtr node;
    if (!create_Node(*d.module, name, CreateKind::Part, 0, {}, node))
        return false;
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    get_Var(d.numbers->fullName(), shape, size1, size2, base);
    QString interval = base + QStringLiteral("(") + QString::number(k) + QStringLiteral(",7)");
    interval.remove(QLatin1Char(' '));
    // The blanks go from the called name and its argument, not from the keyword.
    QString target = d.function->fullName() + QStringLiteral("(") + QString::number(k) + QStringLiteral(")");
    target.remove(QLatin1Char(' '));
    const QString call = QStringLiteral("Call ") + target;
    const QString crlf = QStringLiteral("\r\n");
    // The condition holds back the call for parts created while the clock is still at 0.
    const QString onCreate = QStringLiteral("IF MM_System_Time() > 0 Then") + crlf + call + crlf + QStringLiteral("END IF") + crlf;
    const QString push = QStringLiteral("push_to = array(\"ship\")") + crlf;
    return create_PartEle(*node, name, 1, interval, 0.0f, 0, onCreate, {}, push);
}
}  // namespace

void create_DeliveryPrts(const model& bom, int groups)
{
    // Without a parent there are no siblings to search, and without data no counts to read;
    // deliverySiblings and groupCount use both untested.
    if (!bom.parent || !bom.data)
        return;
    const DeliverySiblings d = deliverySiblings(bom);
    if (!d.module || !d.numbers || !d.function)
        return;
    // k numbers the parts across all groups, and row is where the current group starts. With
    // counts 3 and 2, group 1 reads row 1 and makes prt1 to prt3; k is then 4, so group 2 reads
    // its count from row 4 and makes prt4 and prt5.
    int k = 1, row = 1;
    for (int g = 1; g <= groups; ++g) {
        const int count = groupCount(bom, row);
        for (int j = 1; j <= count; ++j, ++k)
            if (!makeDelivery(d, k))
                return;
        row = k;
    }
}

// Clears the state of a placing but leaves the hooks in g_calls, so they need not be set again
// afterwards.
void reset_Palette()
{
    cur_EditNode.reset();
    palette_Kind = 0;
    palette_NewName.clear();
    palette_NewSubKind = 0;
}

}  // namespace kova::Model_base
