#include "engine/model/Buffer.h"

#include "engine/model/Model.h"
#include "engine/model/NodeChain.h"
#include "engine/model/SleepingStarts.h"

namespace kova {

buffer::buffer() : head(std::make_shared<Part>()) {}

void buffer::set_machineID(int idd, int macId)
{
    if (idd < 1)
        return;
    if (static_cast<int>(machineIds_.size()) <= idd)
        machineIds_.resize(idd + 1, 0);
    machineIds_[idd] = macId;
}

int buffer::get_machineID(int idd) const
{
    return idd >= 1 && idd < static_cast<int>(machineIds_.size()) ? machineIds_[idd] : 0;
}

void buffer::add_Node(const PartPtr& part)
{
    Model_base::set_CurPart(part);
    tail = part;
    const int n = NodeChain::append(*head, part);
    if (n > max_Length)
        max_Length = n;
    Model_base::sleeping_Starts().gained(bf_ID);
}

void buffer::del_Node(const PartPtr& part)
{
    NodeChain::unlink(*head, part);
    NodeChain::keepTail(tail, *head);
}

void buffer::destroy_Node(const PartPtr& part)
{
    del_Node(part);
}

PartPtr buffer::tail_Node() const
{
    return NodeChain::last(*head);
}

int buffer::Nlabor() const
{
    int n = 0;
    for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
        if (p->used_ID == PartRole::LaborUnit)
            ++n;
    return n;
}

int buffer::Nparts_exit() const
{
    int n = 0;
    for (const Part* p = head->NextNode.get(); p; p = p->NextNode.get())
        if (p->exit_ID == 1)
            ++n;
    return n;
}

}  // namespace kova
