// The future-event calendar, the initial-event list (the calendar as the model was built, for a
// reset) and the retry list of blocked events; the simulation clock and the run-OK flag.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kova {

// The class of an event: which element kind handles it and how. The numbers are the stored ones.
enum class EventClass : int {
    Machine = 1,         // sub-kind 1 start, 3 finish
    PartSource = 2,      // sub-kind 1 arrival, 3 end of interval
    BufferExit = 3,      // sub-kind part type, extra serial
    BufferMinDwell = 4,  // sub-kind part type, extra serial
    MachineSetupEnd = 5,
    MachineBreakEnd = 6,
    PipeFinish = 7,
    PipeSetupEnd = 8,
    PipeBreakEnd = 9,
};

// What the handler of an event answers.
enum class HandlerResult : int {
    Blocked = -1,  // the element cannot act now: the event goes to the retry list
    Nothing = 0,   // nothing happened: the event is dropped
    Done = 1,      // done: a retry pass follows
    Stop = 2,      // a rule failed: the run stops with the event left at the head
};

struct EventRecord {
    EventClass eventClass{};
    int element = 0;
    int subKind = 0;
    float time = 0.0f;
    int32_t extra = 0;  // part serials are 32-bit
    uint64_t seq = 0;   // identity of the event (insertion serial)
};

struct RetryRecord {
    EventRecord event;
    float result = 0.0f;  // result of its latest retry (a HandlerResult)
};

// A list of events ordered by time, equal times in insertion order. Chunked so that inserting,
// taking the head and removing by position stay cheap with tens of thousands pending.
class EventList {
public:
    static constexpr int32_t kCapacity = 50000;

    EventList() = default;

    int32_t count() const { return count_; }
    const int32_t& countRef() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Row pos (1-based); pos must lie within 1..count.
    const EventRecord& row(int32_t pos) const;
    const EventRecord& head() const { return chunks_.front().at(0); }
    // Behind every event of equal or earlier time (binary search). False when the list is full.
    bool insert(const EventRecord& ev);
    bool insert(EventClass eventClass, int element, int subKind, float time, int32_t extra, uint64_t seq);
    void removeAt(int32_t pos);
    void clear();
    // Position of the event with this identity, 0 when not listed.
    int32_t positionOf(uint64_t seq) const;
    // First / last position whose row satisfies pred, 0 when none.
    template <typename Pred>
    int32_t findFirst(Pred pred) const;
    template <typename Pred>
    int32_t findLast(Pred pred) const;

private:
    static constexpr size_t kChunk = 256;
    static constexpr size_t kShortList = 32;
    // Rows [start, rows.size()) are listed; those before start were taken from the front.
    struct Chunk {
        std::vector<EventRecord> rows;
        size_t start = 0;
        size_t size() const { return rows.size() - start; }
        const EventRecord& at(size_t i) const { return rows[start + i]; }
        std::vector<EventRecord>::iterator begin() { return rows.begin() + static_cast<std::ptrdiff_t>(start); }
        std::vector<EventRecord>::iterator end() { return rows.end(); }
        std::vector<EventRecord>::const_iterator begin() const
        {
            return rows.begin() + static_cast<std::ptrdiff_t>(start);
        }
        std::vector<EventRecord>::const_iterator end() const { return rows.end(); }
        // Makes room for a row at position k (0-based) and answers it, to be written.
        EventRecord* open(size_t k);
        // Rows at or before t, counted without a branch per row: in a short sorted chunk that is
        // the new event's place, and a loop that stops there mispredicts its end every time.
        size_t countNotLater(float t) const
        {
            size_t k = 0;
            for (auto r = begin(); r != end(); ++r)
                k += !(t < r->time);
            return k;
        }
    };
    std::vector<Chunk> chunks_;
    int32_t count_ = 0;
};

template <typename Pred>
int32_t EventList::findFirst(Pred pred) const
{
    int32_t pos = 0;
    for (const Chunk& c : chunks_)
        for (const EventRecord& r : c) {
            ++pos;
            if (pred(r))
                return pos;
        }
    return 0;
}

template <typename Pred>
int32_t EventList::findLast(Pred pred) const
{
    int32_t pos = count_ + 1;
    for (auto c = chunks_.rbegin(); c != chunks_.rend(); ++c)
        for (auto r = c->rows.rbegin(); r != c->rows.rend() - static_cast<std::ptrdiff_t>(c->start); ++r) {
            --pos;
            if (pred(*r))
                return pos;
        }
    return 0;
}

namespace Model_base {

inline constexpr int kMaxBufferSlots = 5000;

extern EventList event_List;      // the calendar; row 1 is the head
extern EventList event_initList;  // the initial-event list
extern std::vector<RetryRecord> event_retryList;  // in the order of blocking
extern const int32_t& n_Event;
extern const int32_t& n_initEvent;
int32_t n_retryEvent();

extern float simu_Clock;
extern int run_OK;
// Part-type name of the latest class-3 exit dispatched per buffer slot (1..5000).
extern std::vector<QString> buf_lastPrt;

// Inserts into the calendar / the initial-event list. False when the list is full: the event is
// refused, the user told once, and run_OK cleared so that a run stops.
bool insert_Event(EventClass eventClass, int element, int subKind, float time, int32_t extra);
bool insert_InitEvent(EventClass eventClass, int element, int subKind, float time, int32_t extra);

// The head of the calendar, marked as the event being handled; nullptr when empty.
const EventRecord* head_Event();
// Removes the handled event (the one head_Event gave, wherever the handler's insertions have put
// it; row 1 when none was marked). A negative result first appends it to the retry list.
void pop_Event(HandlerResult result);

// The calendar time of the first event of an element made now: never before the clock of a run
// under way (the initial-event list keeps the time itself, for the next fresh start).
inline float calendar_Time(float time)
{
    return simu_Clock > 0.0f && time < simu_Clock ? simu_Clock : time;
}

int32_t find_Event(EventClass eventClass, int element);
void del_Event(EventClass eventClass, int element);
void del_InitEvent(EventClass eventClass, int element);
void del_EventExact(EventClass eventClass, int element, int subKind, int32_t extra);
void del_RetryEvent(EventClass eventClass, int element, int subKind, int32_t extra);
// Appends a blocked event to the retry list; false when full (told once, run_OK cleared).
bool append_RetryEvent(const EventRecord& ev);
void remove_RetryEventAt(int32_t pos);  // 1-based

// The calendar becomes a copy of the initial-event list; the retry list empties.
void restore_InitEvents();

void reset_Calendar();

}  // namespace Model_base
}  // namespace kova
