// Where a node is used: the texts of element records, function bodies and variable values that
// name it (what a rename rewrites), each known by a slot code, and the lists of Path and Labor
// groups that hold its full name. The delete command asks first and is refused while anything
// outside the node's subtree names it; the node information command lists every use. Both lists go to the variable report window (explorer_Calls().show_References).
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The slot codes, as the list shows them (the numbers are the stored ones).
enum class RefSlot : int {
    None = 0,
    MacPull = 1,
    MacPush = 2,
    MacInputNum = 3,
    MacOutputNum = 4,
    MacCycle = 5,
    MacNewPart = 6,
    MacSetup = 7,
    MacBreak = 8,
    BufPush = 9,
    BufThreshold = 10,
    PartPush = 11,
    FuncBody = 12,
    VarValue = 13,
    MacOnInput = 21,
    MacOnOutput = 22,
    MacOnStart = 23,
    MacOnFinish = 24,
    MacLaborName = 25,
    MacLaborPlace = 26,
    BufOnInput = 31,
    BufOnOutput = 32,
    PartOnCreate = 41,
    PartOnExit = 42,
    PartInterval = 43,
    PartElement = 44,
    ModelInit = 50,
    PipePull = 51,
    PipePush = 52,
    PipeCapacity = 53,
    PipeMinimum = 54,
    PipeRated = 55,
    PipeInitial = 56,
    PipeSetup = 57,
    PipeBreak = 58,
    PipeOnInput = 59,
    PipeOnOutput = 60,
    PipeOnStart = 61,
    PipeOnFinish = 62,
    PipeRising = 63,
    PipeFalling = 64,
    FluidPush = 71,
    FluidOnCreate = 72,
    FluidOnExit = 73,
    FluidRate = 74,
    PathEnd = 81,
    LaborCamp = 82,
};
// The label of a slot in the list.
QString refSlot_Label(RefSlot code);
// The kind label of a node in the list ("Machine", "变量" ...; empty for other kinds).
QString refKind_Label(const model& node);

// The first slot outside node's subtree and instances that names name (a full name of node's
// subtree), with the full name of the node holding it; RefSlot::None when nothing does.
RefSlot find_NameUse(const model& node, const QString& name, QString& referrer);
// True when nothing outside the node's subtree names it or a node below it; otherwise the list of
// the node's uses is shown under a caption naming the node found used, and the answer is false.
bool check_node_references(const ModelPtr& node);
// Appends the rows of every use of the node to the statistics table and its row count to the
// row groups ("Not Referenced" when there is none).
void list_nodeRefs(const model& node);
void add_RefRow(const model& node, const QString& referrer, RefSlot code);
// Whether a Path group's start or end list, or a Labor group's camp, holds the node's full name.
bool is_PathEnd(const model& group, const model& node);
bool is_LaborCamp(const model& group, const model& node);

// The node information command ("元素引用信息") on the model-tree entry picked last.
void disInfo_Command();

}  // namespace kova::Model_base
