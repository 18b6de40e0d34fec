// The destination texts of push rules as the rule translation writes them ("-1\" ship, "-2\"
// wait, a node position + "\" with an optional member expression, or a full name), shared by
// part sources and buffers: decoding, member choice and the tests of group members.
#pragma once

#include "engine/model/Model.h"
#include "engine/model/ModelTree.h"

#include <QString>

namespace kova {
class Variant;
class buffer;
}

namespace kova::Model_base {

struct PushTarget {
    int code = 0;  // -1 ship, -2 wait, 0 a node
    ModelPtr node;
    bool memberGiven = false;  // position + "\" + expression
    QString memberText;
};

// Decodes element 0 of push_to. Throws VbError for a number out of range, a position outside the
// node list or without a node, and a full name that names no node (the rule's error path). The
// answer is the decoder's kept one: valid until the next call.
const PushTarget& decode_PushTarget(const QString& text);

// One rule's own kept answer: the text it decoded last with its answer, while the node list
// stands as it was (a kept text shares its data, so it cannot have changed in place). A rule
// hands over the same text at every event; with thousands of elements the decoder's few kept
// answers are never its own.
// What a call compares and answers (the text's data and size, the generation, the code and node)
// lies in the first 64 bytes, one line of memory.
struct alignas(64) KeptTarget {
    QString text;
    uint64_t generation = 0;
    PushTarget target;
    // The record and queue head of the buffer the rule's last event reached, for the run loop's
    // warming to ask for ahead (two steps past the node's slot entry, beyond the warming's reach).
    // Only ever prefetched: a note stale after an edit of the model asks for a line nobody reads.
    const buffer* reachedRecord = nullptr;
    const void* reachedQueue = nullptr;
};
// Notes where the buffer an event reached through kept lies (its record and queue head).
inline void note_Reached(KeptTarget& kept, const buffer* record, const void* queue)
{
    kept.reachedRecord = record;
    kept.reachedQueue = queue;
}
// Whether two texts start at the same data (a text handed back as it was kept): the pointers
// themselves, without constData()'s test for a text without data.
inline bool same_TextData(const QString& a, const QString& b)
{
    return a.data_ptr().data() == b.data_ptr().data();
}

// Whether kept holds the answer for this very text (its data, with the node list of that
// generation as it stood).
inline bool keeps_Answer(const KeptTarget& kept, uint64_t generation, const QString& text)
{
    return kept.generation == generation && same_TextData(kept.text, text) && kept.text.size() == text.size()
           && !kept.text.isNull();
}
inline bool keeps_Answer(const KeptTarget& kept, const QString& text)
{
    return keeps_Answer(kept, all_Node.generation(), text);
}
// decode_PushTarget(text) kept in kept: valid until kept changes. Inline up to the kept answer,
// which a rule's unchanged text finds at every event; decode_Kept decodes and keeps anew.
const PushTarget& decode_Kept(const QString& text, KeptTarget& kept);
inline const PushTarget& decode_PushTarget(const QString& text, KeptTarget& kept)
{
    if (keeps_Answer(kept, text)) [[likely]]
        return kept.target;
    return decode_Kept(text, kept);
}

// Decodes element 0 of a push_to array; a value that is no such array throws VbError as well.
PushTarget decode_PushArray(const Variant& pushTo);
// Forgets the kept answers and the nodes they hold (reset_All).
void reset_PushTargets();

// Evaluates the member expression of t (memberGiven) and answers that member's own node (the
// group itself when it is neither machines nor buffers). nullptr after the member message when the
// number is above the group's Qty or negative; throws VbError for a script error and for member 0,
// which names no member. t may be the decoder's kept answer: it is read before script runs.
model* resolve_PushMember(const PushTarget& t);

// The value of a member expression ("VBS_value  = " + text) as an Integer; VbError for a script
// or conversion error.
int eval_MemberNumber(const QString& text);
// The node of member m's machine or buffer of a group; nullptr when the member has no element
// (member 0 among them) or the group is of another kind.
ModelPtr member_Node(const model& group, int m);

// The node a decoded target pushes to: its own, or its member's (resolve_PushMember).
inline model* push_Node(const PushTarget& t)
{
    return t.memberGiven ? resolve_PushMember(t) : t.node.get();
}

// The element of member i of a group (0 when it has none), and the message of a member without one.
int group_MemberSlot(const model& group, int i);
void group_MemberUndefined(const model& group, int i);

// The first member machine of a group waiting for parts (slot, 0 when none). False after the
// message when a member has no element.
bool waiting_GroupMachine(const model& group, int& slot);
// The first member buffer of a group with room (slot, 0 when none). False as above.
bool roomy_GroupBuffer(const model& group, int& slot);

// The element of a Track or Path group's child buffer "GPBpath_bf", 0 when it has none.
int path_BufferOf(const model& group);
// The path buffer (the "GPBpath_bf" of its Path group) of step `step` of route row `route`, 0 when
// the route names none.
int route_PathBuffer(int step, int route);
// The conveyor entry test of a Conveyor group node (its path buffer and base machine).
int conveyor_Entry(const model& conveyor);

}  // namespace kova::Model_base
