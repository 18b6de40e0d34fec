#include "engine/model/InPipe.h"

#include "engine/model/NodeChain.h"

namespace kova {

in_pipe::in_pipe() : head(std::make_shared<fluid>()) {}

void in_pipe::add_Node(const FluidPtr& segment)
{
    NodeChain::append(*head, segment);
    tail = segment;
}

void in_pipe::del_Node(const FluidPtr& segment)
{
    FluidPtr p = head;
    while (p && p->NextNode != segment)
        p = p->NextNode;
    if (!p)
        return;  // not in this queue
    if (tail == segment)
        tail = p;
    p->NextNode = segment->NextNode;
}

void in_pipe::destroy_Node(const FluidPtr& segment)
{
    del_Node(segment);
}

FluidPtr in_pipe::popup_Node()
{
    FluidPtr s = head->NextNode;
    if (!s)
        return s;
    if (s == tail)
        tail.reset();
    head->NextNode = s->NextNode;
    s->NextNode.reset();
    return s;
}

void in_pipe::clear()
{
    while (Nparts() > 0)
        popup_Node();
}

int in_pipe::Nparts() const
{
    return NodeChain::count(*head);
}

float in_pipe::Vconts() const
{
    float sum = 0.0f;
    for (const fluid* p = head->NextNode.get(); p; p = p->NextNode.get())
        if (p->get_mixFluidID(1) != 0)
            sum = static_cast<float>(sum + p->Volume);
    return sum;
}

}  // namespace kova
