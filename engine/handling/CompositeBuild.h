// Building the inside of a composite group (Track, Conveyor, Path, Labor): its variables and
// hidden elements in the kind's order, each named under the group so generated rules can name
// the children made before it by full name. A build is all or nothing: when a step cannot be
// made (no free node, machine, buffer or part slot) the later steps do nothing, and unless the
// build is finished, everything it made is taken out of the model again.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kova {
enum class BufferMode : int;
}

namespace kova::Model_base {

// Rule texts of a hidden machine (the plain fields; the rich-text copies stay empty).
struct MachineRules {
    QString onInput = {}, onOutput = {}, onStart = {}, onFinish = {}, pull = {}, push = {};
};
// Rule texts of a hidden buffer.
struct BufferRules {
    QString onInput = {}, onOutput = {}, push = {};
};
// Rule texts of a hidden part source.
struct PartRules {
    QString onCreate = {}, onExit = {}, push = {};
};

// Variable sub-kinds of a group's variables (create_Node's sub-kind of kind 4).
enum class VarSub : int { Integer = 0, Real = 1, Text = 2 };

// Nodes just made that may have to go again: undo takes them (newest first) with their elements,
// scheduled start and arrival events and tree entries out of the model, and the flat node list
// and the word list back to where they stood when this was made.
class NewNodes {
public:
    NewNodes();
    void add(const ModelPtr& node) { made_.push_back(node); }
    void undo();

private:
    int32_t nodes0_;
    int32_t words0_;
    std::vector<ModelPtr> made_;
};

class GroupBuild {
public:
    // Starts the build of group: marks it built (ele_ID 1) and notes where the model stood.
    explicit GroupBuild(model& group);
    // An unfinished build is undone.
    ~GroupBuild();
    GroupBuild(const GroupBuild&) = delete;
    GroupBuild& operator=(const GroupBuild&) = delete;

    // Each step makes one child after the children made so far; nullptr once the build failed.
    model* variable(const QString& name, VarSub sub, const QString& initial);
    model* machine(const QString& name, int mac_typeID, const QString& cycleTime, const QString& inputQty,
                   const QString& outputQty, const MachineRules& rules = {});
    model* buffer(const QString& name, BufferMode bf_Type, int32_t capacity, const QString& length,
                  const BufferRules& rules = {});
    model* part(const QString& name, int prt_Type, const QString& interval, float firstArrival, int32_t maxNumber,
                const PartRules& rules = {});

    // The full name a child of the group has (made or not): the group's full name, "_", the name.
    QString full(const QString& child) const;
    // The same in double quotes, as rule arrays name destinations and sources.
    QString quoted(const QString& child) const;

    bool ok() const { return ok_; }
    // Ends the build: the group's tree picture, and with hideChildren the children's entries out
    // of the tree view. When a step failed, everything made is taken out again, the group is
    // unbuilt (ele_ID 0) and the user is told which group; false then.
    bool finish(int picture, bool hideChildren);

private:
    model* adopt(const ModelPtr& node, bool made);
    void undo();

    model& group_;
    NewNodes made_;
    bool ok_ = true;
    bool done_ = false;
};

}  // namespace kova::Model_base
