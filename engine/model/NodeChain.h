// Walks of the singly linked chains of NextNode links: the queues behind a bare head node (parts
// in buffers, fluid segments in pipes), whose head's NextNode is the first entry, and the sibling
// lists of the model tree. The last entry's NextNode is empty.
#pragma once

#include <memory>

namespace kova::NodeChain {

// Links node after the last entry; answers the number of entries now queued.
template <class T>
int append(T& head, const std::shared_ptr<T>& node)
{
    int n = 1;
    T* p = &head;
    for (; p->NextNode; ++n)
        p = p->NextNode.get();
    p->NextNode = node;
    return n;
}

template <class T>
int count(const T& head)
{
    int n = 0;
    for (const T* p = head.NextNode.get(); p; p = p->NextNode.get())
        ++n;
    return n;
}

// The link that holds the last entry (head's own empty link on an empty queue), for a caller
// that only compares it or copies it when it changed.
template <class T>
const std::shared_ptr<T>& lastLink(const T& head)
{
    // Walks plain pointers: copying the owning link at every step costs two atomic counts.
    const std::shared_ptr<T>* p = &head.NextNode;
    while (*p && (*p)->NextNode)
        p = &(*p)->NextNode;
    return *p;
}

// The last entry; nullptr on an empty queue.
template <class T>
std::shared_ptr<T> last(const T& head)
{
    return lastLink(head);
}

// Points tail at the last entry of the queue behind head; a tail that already does is not
// copied (the common case when an entry leaves from the middle of a queue).
template <class T>
void keepTail(std::shared_ptr<T>& tail, const T& head)
{
    const std::shared_ptr<T>& last = lastLink(head);
    if (tail != last)
        tail = last;
}

// Unlinks node where it stands (false when it is not queued); an entry out of a queue drags no
// chain along.
template <class T>
bool unlink(T& head, const std::shared_ptr<T>& node)
{
    for (T* p = &head; p; p = p->NextNode.get()) {
        if (p->NextNode == node) {
            // The caller holds node, so dropping the link to it here ends nothing.
            p->NextNode = std::move(node->NextNode);
            return true;
        }
    }
    return false;
}

// Drops the chain that hangs off link one entry at a time, so that a long chain does not unwind
// by recursion of destructors; an entry someone else still holds keeps the rest of the chain.
template <class T>
void release(std::shared_ptr<T>& link)
{
    std::shared_ptr<T> next = std::move(link);
    while (next && next.use_count() == 1) {
        std::shared_ptr<T> after = std::move(next->NextNode);
        next.reset();
        next = std::move(after);
    }
}

}  // namespace kova::NodeChain
