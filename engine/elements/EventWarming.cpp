#include "engine/elements/EventWarming.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Prefetch.h"
#include "engine/model/RetryAside.h"
#include "engine/model/SleepingStarts.h"

namespace kova::Model_base {

bool warm_Worthwhile()
{
    return max_MachineID + max_BufferID + max_PartID >= kWarmFromElements;
}

void prefetch_Bytes(const void* p, size_t bytes)
{
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64)
        prefetch_Line(c + at);
}

namespace {
template <class T>
const T* at(const std::vector<std::shared_ptr<T>>& slots, int slot)
{
    return slot > 0 && static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)].get() : nullptr;
}

template <class T>
void warmSlot(const std::vector<std::shared_ptr<T>>& slots, int slot)
{
    if (slot > 0 && static_cast<size_t>(slot) < slots.size())
        prefetch_Line(&slots[static_cast<size_t>(slot)]);
}

// A queue from its head (step 0) to its first part and the one behind it.
void warmQueue(const Part* head, int step)
{
    const Part* p = head;
    for (int i = 0; p && i < step; ++i)
        p = p->NextNode.get();
    if (p)
        prefetch_Line(p);
}

void warmMachine(int slot, int step)
{
    if (step == 0) {
        warmSlot(all_Machine, slot);
        warmSlot(all_inBuffer, slot);
        return;
    }
    const machine* m = at(all_Machine, slot);
    const in_buffer* q = at(all_inBuffer, slot);
    if (step == 1) {
        if (m)
            prefetch_Bytes(m, 6 * 64);  // the fields read at every event (Machine.h)
        if (q)
            prefetch_Line(q);
        return;
    }
    if (q && q->head)
        warmQueue(q->head.get(), step - 2);
    if (m)
        m->warm_Statements(step - 2);
}

// An arrival makes a part of its source's settings, and an interval's end has the arrival come at
// once after it: the calendar gains that event too late for the warming to reach it.
void warmSource(int slot, int step)
{
    if (step == 0) {
        warmSlot(all_Part, slot);
        return;
    }
    const Part* p = at(all_Part, slot);
    if (!p)
        return;
    if (step == 1) {
        p->warm_Settings();
        return;
    }
    if (step == 2)
        p->warm_SettingTexts();
    p->warm_Statements(step - 2);
}
}  // namespace

void warm_Target(const KeptTarget& kept, int step)
{
    const model* node = kept.target.node.get();
    if (!node)
        return;
    if (step == 0) {
        prefetch_Line(node);  // its kind, element and group size (Model.h)
        // The buffer the last event reached: its queue and counters, and its queue's head.
        if (kept.reachedRecord) {
            kept.reachedRecord->warm_Record();
            prefetch_Line(kept.reachedQueue);
        }
        return;
    }
    if (step != 1)
        return;
    const int slot = node->ele_ID;
    if (node->type_ID == NodeKind::Buffer) {
        warmSlot(all_Buffer, slot);
    } else if (node->type_ID == NodeKind::Machine) {
        warmSlot(all_Machine, slot);
        warmSlot(all_inBuffer, slot);
    }
}

namespace {
// machine::output_Type after a push rule that names "ship".
constexpr int kOutputShip = 4;

// The part a shipping machine lets go of leaves the model and is freed: its release reads the
// record through its texts and counted pointers and the texts' storage, all out of the cache in a
// model of many elements. At a cycle's end that is the queue's first part; while the queue is
// empty, its tail, the part shipped last, which the next part queued frees. It starts once the
// machine's own warming has asked for the first part's first line.
void warmLeaving(int slot, int step, bool cycleEnd)
{
    const machine* m = at(all_Machine, slot);
    if (!m || m->output_Type != kOutputShip)
        return;
    const in_buffer* q = at(all_inBuffer, slot);
    if (!q || !q->head)
        return;
    const Part* first = q->head->NextNode.get();
    if (const Part* leaving = first ? (cycleEnd ? first : nullptr) : q->tail.get())
        leaving->warm_Release(step);
}

// The sleeping machine the element's events woke last, whose start the retry pass offers right
// after the event when the push wakes it again: in the calendar it has no event of its own. Only
// the events that push (a cycle's end, an arrival).
void warmWoken(const EventRecord& ev, int step)
{
    if (ev.subKind != (ev.eventClass == EventClass::Machine ? 3 : 1))
        return;
    const SleepingStarts& sleeping = sleeping_Starts();
    if (const int m = sleeping.wokeLast(ev); m != 0 && sleeping.asleep(m)) {
        if (step == 0)
            retry_WarmAside(m);  // its wake takes its start back first
        warmMachine(m, step);
        if (step >= 3)
            warmLeaving(m, step - 3, false);
    }
}
}  // namespace

void warm_Event(const EventRecord& ev, int step)
{
    switch (ev.eventClass) {
    case EventClass::Machine:
        warmMachine(ev.element, step);
        warmWoken(ev, step);
        if (step >= 3)
            warmLeaving(ev.element, step - 3, ev.subKind == 3);
        return;
    case EventClass::PartSource:
        warmSource(ev.element, step);
        warmWoken(ev, step);
        return;
    default:
        return;
    }
}

}  // namespace kova::Model_base

namespace kova {

using Model_base::prefetch_Bytes;
using Model_base::warm_Target;

namespace {
// A text's shared storage, whose count a copy raises and a release lowers.
void warmText(const QString& t)
{
    if (const void* d = t.data_ptr().d)
        prefetch_Line(d);
}
}  // namespace

// The first step asks for the lines of the record an event reads, the next ones for the compiled
// forms and kept destinations.
void machine::warm_Statements(int step) const
{
    const Statements* st = statements_.get();
    if (!st)
        return;
    if (step == 0) {
        // The lines an event reads (ElementScript.h): the destinations, the rule arrays' handles,
        // the statements' first two lines and the input count's first line (a take reads it; its
        // compiled form is every machine's with the same count, met in the cache).
        for (const void* p : {static_cast<const void*>(&st->pullTarget), static_cast<const void*>(&st->pullTarget.reachedRecord),
                              static_cast<const void*>(&st->pullFrom), static_cast<const void*>(&st->pushTarget),
                              static_cast<const void*>(&st->pushTarget.reachedRecord),
                              static_cast<const void*>(&st->inputNum)})
            prefetch_Line(p);
        for (const Model_base::StatementText* t : {&st->pull, &st->push, &st->ct}) {
            prefetch_Line(t);
            prefetch_Line(t->warmLine());
        }
        return;
    }
    for (const Model_base::StatementText* t : {&st->pull, &st->push, &st->ct})
            t->warm(step - 1);
    warm_Target(st->pullTarget, step - 1);
    warm_Target(st->pushTarget, step - 1);
}

void buffer::warm_Record() const
{
    const char* end = reinterpret_cast<const char*>(&actOnOutputStr0 + 1);
    prefetch_Bytes(this, static_cast<size_t>(end - reinterpret_cast<const char*>(this)));
}

void Part::warm_Settings() const
{
    const char* end = reinterpret_cast<const char*>(&icon_ID + 1);
    prefetch_Bytes(this, static_cast<size_t>(end - reinterpret_cast<const char*>(this)));
}

void Part::warm_Release(int step) const
{
    if (step == 0) {
        const char* end = reinterpret_cast<const char*>(&statements_ + 1);
        prefetch_Bytes(this, static_cast<size_t>(end - reinterpret_cast<const char*>(this)));
        return;
    }
    warm_SettingTexts();
    warmText(image_iconStr);
    warmText(NameStr);
    warmText(package_Dest);
}

void Part::warm_SettingTexts() const
{
    // Each text by name, not a loop over a list the call would build first.
    warmText(interval);
    warmText(name);
    warmText(BOM);
    warmText(element_Name);
    warmText(actOnCre);
    warmText(actOnExit);
    warmText(pushStr);
    warmText(actOnCre0);
    warmText(actOnExit0);
    warmText(pushStr0);
    warmText(actOnCre_RTF);
    warmText(actOnExit_RTF);
    warmText(pushStr_RTF);
}

void Part::warm_Statements(int step) const
{
    const Statements* st = statements_.get();
    if (!st)
        return;
    if (step == 0) {
        prefetch_Line(&st->pushTarget);
        prefetch_Line(&st->pushTarget.reachedRecord);
        for (const Model_base::StatementText* t : {&st->push, &st->interval}) {
            prefetch_Line(t);
            prefetch_Line(t->warmLine());
        }
        return;
    }
    for (const Model_base::StatementText* t : {&st->push, &st->interval})
            t->warm(step - 1);
    warm_Target(st->pushTarget, step - 1);
}

}  // namespace kova
