// Making nodes of every kind, and the element objects of parts, buffers and machines for code that
// builds elements without a dialog.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova {
class fluid;
class pipe;
}  // namespace kova

namespace kova {
enum class BufferMode : int;  // engine/model/Buffer.h
}

namespace kova::Model_base {

// Creation kinds (the order of the creation dialog's kind list).
namespace CreateKind {
inline constexpr int Module = 0;
inline constexpr int Machine = 1;
inline constexpr int Buffer = 2;
inline constexpr int Part = 3;
inline constexpr int Variable = 4;  // sub-kind 0 Integer, 1 Float, 2 String, 3 Name
inline constexpr int Function = 5;  // sub-kind 0 Void, 1 Integer, 2 Single, 3 String, 4 Name
inline constexpr int Fluid = 6;
inline constexpr int Pipe = 7;
inline constexpr int Tank = 8;
inline constexpr int Processor = 9;
inline constexpr int PieChart = 10;
inline constexpr int TimeSeries = 11;
inline constexpr int Vehicle = 12;
inline constexpr int Track = 13;
inline constexpr int Conveyor = 14;
inline constexpr int Attribute = 15;  // sub-kind 0 Integer, 1 Float, 2 String
inline constexpr int Labor = 16;
inline constexpr int Shift = 17;
inline constexpr int Path = 18;
}  // namespace CreateKind

// Makes a node under parent, links it into the tree, the flat node list, the word list and the
// model tree view. The name is checked by the caller (check_NodeName). False, with a message and
// out untouched, when the kind is unknown or the flat node list is full.
bool create_Node(model& parent, const QString& name, int kind, int subKind, const QString& initialText,
                 ModelPtr& out);
void set_ChildValue(model& node, const QString& childName, const QString& text);

// An element made for node can be recorded: a node of its own always, an instance copy (N above
// 1) only while the node named by its instance_Father exists. False after the message otherwise.
bool can_RegisterElement(const model& node);
// Records slot as node's element: its ele_ID, the element's instance number (into elementN) and
// the element-id list of the node, or of its instance_Father at position N.
void register_Element(model& node, int slot, int& elementN);

// Element objects for a node; false (with a message, nothing made) when the array is full.
bool create_PartEle(model& node, const QString& name, int prt_Type, const QString& interval, float firstArrival,
                    int32_t maxNumber, const QString& onCreate, const QString& onExit, const QString& push);
bool create_BufferEle(model& node, BufferMode bf_Type, int32_t capacity, const QString& threshold, const QString& onInput,
                      const QString& onOutput, const QString& push);
bool create_MachineEle(model& node, int mac_typeID, const QString& cycleTime, const QString& inputQty,
                       const QString& outputQty, const QString& onInput, const QString& onOutput,
                       const QString& onStart, const QString& onFinish, const QString& pull, const QString& push);
// A fluid source of a kind (FluidKind) for a node, its own mixture id its slot; a pipe, tank or
// processor (PipeType) for a node, with its empty contents queue. The caller writes the texts.
// nullptr (with a message, nothing made) when the array is full.
fluid* create_FluidSource(model& node, int prt_Type);
pipe* create_FlowElement(model& node, int mac_typeID);

}  // namespace kova::Model_base
