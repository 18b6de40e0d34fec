// The input queue of a machine: a first-in, first-out list of parts behind a bare head part.
#pragma once

#include "engine/model/NodeChain.h"
#include "engine/model/Part.h"

#include <QString>

#include <memory>

namespace kova {

// On a line of its own: what an event reads (the head, the kept count and last part) lies in the
// first 64 bytes, which the run loop's warming asks for with one prefetch.
class alignas(64) in_buffer {
public:
    in_buffer();

    // ---- public fields, in interface order ----
    PartPtr head;  // bare part; its NextNode is the first part
    PartPtr tail;  // the part last appended (popup_Node leaves it)
    int bf_ID = 0;
    int N = 1;
    int bf_Type = 0;

private:
    // The parts queued behind head and the last of them, kept by the members that link and unlink
    // parts: a machine asks for its queue's length at every start and push, and an append walked
    // to the end, each part out of the cache in a large model. The queue's links own the last part.
    int32_t queued_ = 0;
    Part* last_ = nullptr;

public:
    QString thre_T = QStringLiteral("0");
    int dest_Type = 0;
    int dest_Index = 0;
    int num_limit = 0;

    // Links part, and any parts behind it, after the last part.
    void add_Node(const PartPtr& part);
    // The first part (nullptr on an empty queue), unlinked.
    PartPtr popup_Node();
    // Unlinks the whole queue and hands it over; the queue is empty after (tail, as after a pop,
    // is left as it was).
    PartPtr take_Queue();
    // Unlinks every part behind the first and hands them over; the first stays, as the tail.
    PartPtr take_BehindFirst();
    // Inline: every entry asks whether the queue has room.
    int Nparts() const { return queued_; }
    PartPtr tail_Node() const;
    void del_Node(const PartPtr& part);
    void destroy_Node(const PartPtr& part);
    int Npop() const { return Nparts(); }
    // One message per part, in queue order (diagnostics).
    void dis_Buf() const;
    // The queue's routing settings never change, so an exit moves nothing: Done whether or not
    // the part of this type and serial is here (it becomes cur_Part when it is).
    HandlerResult exit_Action(int partType, int32_t serial);
};

using InBufferPtr = std::shared_ptr<in_buffer>;

}  // namespace kova
