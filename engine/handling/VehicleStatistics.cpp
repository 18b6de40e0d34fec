// Where the units of a vehicle stand: one row of the text statistics table per place that holds
// some, one line per unit.
#include "engine/handling/VehicleElement.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/InBuffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"

#include <vector>

namespace kova::Model_base {

namespace {

using Units = std::vector<const Part*>;

void addQueue(const Part* head, const QString& vehicle, Units& units)
{
    for (const Part* p = head ? head->NextNode.get() : nullptr; p; p = p->NextNode.get())
        if (p->name == vehicle)
            units.push_back(p);
}

void addBuffer(const model& group, const char* child, const QString& vehicle, Units& units)
{
    ModelPtr node;
    find_ChildByName(group, QString::fromLatin1(child), node);
    if (const buffer* b = node ? buffer_At(node->ele_ID) : nullptr)
        addQueue(b->head.get(), vehicle, units);
}

void addInputQueue(const model& group, const char* child, const QString& vehicle, Units& units)
{
    ModelPtr node;
    find_ChildByName(group, QString::fromLatin1(child), node);
    if (const in_buffer* q = node ? inBuffer_At(node->ele_ID) : nullptr)
        addQueue(q->head.get(), vehicle, units);
}

bool isGroup(const model& node, const char* kind)
{
    return node.type_ID == NodeKind::Module && node.initial_ValueS == QLatin1String(kind);
}

// The units of the vehicle a node's place holds, in the order its queues are read.
Units unitsAt(const model& node, const QString& vehicle)
{
    Units units;
    if (isGroup(node, "Track")) {
        addBuffer(node, "GPBpath_bf", vehicle, units);
        addInputQueue(node, "GPBrouting_Mac", vehicle, units);
        addBuffer(node, "GPBunload_bf", vehicle, units);
        addBuffer(node, "GPBload_bf", vehicle, units);
        for (const char* m : {"GPBload_Mac", "GPBassem_Mac", "GPBsort_Mac", "GPBunload_Mac"})
            addInputQueue(node, m, vehicle, units);
    } else if (isGroup(node, "Path")) {
        addBuffer(node, "GPBpath_bf", vehicle, units);
    } else if (isGroup(node, "Conveyor")) {
        addBuffer(node, "GPBpath_Buf", vehicle, units);
        addInputQueue(node, "GPBrouting_Mac", vehicle, units);
    } else if (node.type_ID == NodeKind::Machine) {
        const model* up = node.parent;
        if (up && (isGroup(*up, "Conveyor") || isGroup(*up, "Track")))
            return units;
        if (const in_buffer* q = inBuffer_At(node.ele_ID))
            addQueue(q->head.get(), vehicle, units);
    } else if (node.type_ID == NodeKind::Buffer) {
        const buffer* b = buffer_At(node.ele_ID);
        if (b && b->bf_Type != BufferMode::Path && b->bf_Type != BufferMode::Conveyor && b->used_ID != BufferRole::TrackPath)
            addQueue(b->head.get(), vehicle, units);
    }
    return units;
}

}  // namespace

void collect_vehicle_statistics(const model& vehicle)
{
    const QString name = vehicle.fullName();
    const int type = vehicle.ele_ID;
    const QString created = QString::number(type >= 1 && type < int(prt_Serial.size()) ? prt_Serial[size_t(type)] : 0);
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& place = *all_Node[pos];
        const Units units = unitsAt(place, name);
        if (units.empty())
            continue;
        if (!reserve_staRows(int(units.size())))
            return;
        const int row = next_staItem();
        if (row < 1)
            return;
        sta_itemLines[size_t(row)] = int(units.size());
        for (const Part* u : units) {
            const int r = ++n_staRow;
            sta_Cell(r, 1) = name;
            sta_Cell(r, 2) = created;
            sta_Cell(r, 3) = place.fullName();
            sta_Cell(r, 4) = QString::number(u->serial);
            sta_Cell(r, 5) = vb::formatSingle(u->load_T);
            sta_Cell(r, 6) = vb::formatSingle(u->unload_T);
            sta_Cell(r, 7) = vb::formatSingle(u->on_trackT);
        }
    }
}

}  // namespace kova::Model_base
