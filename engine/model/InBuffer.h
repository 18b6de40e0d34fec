// The input queue of a machine: a first-in, first-out list of parts behind a bare head part.
#pragma once

#include "engine/model/NodeChain.h"
#include "engine/model/Part.h"

#include <QString>

#include <memory>

namespace kova {

class in_buffer {
public:
    in_buffer();

    // ---- public fields, in interface order ----
    PartPtr head;  // bare part; its NextNode is the first part
    PartPtr tail;  // the part last appended (popup_Node leaves it)
    int bf_ID = 0;
    int N = 1;
    int bf_Type = 0;
    QString thre_T = QStringLiteral("0");
    int dest_Type = 0;
    int dest_Index = 0;
    int num_limit = 0;

    void add_Node(const PartPtr& part);
    // The first part (nullptr on an empty queue), unlinked.
    PartPtr popup_Node();
    // Inline: every entry asks whether the queue has room.
    int Nparts() const { return NodeChain::count(*head); }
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
