// The future-event calendar, the initial-event list (the calendar as the model was built, for a
// reset) and the retry list of blocked events; the simulation clock and the run-OK flag.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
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
    uint64_t rank = 0;    // the order of blocking: rising along the list
};

// A list of events ordered by time, equal times in insertion order. A list of few rows (up to
// kFewRows) is one ring of them in list order, where an insertion walks and moves a few rows. A
// longer one lies in blocks of at most kBlock rows, each a sorted run of times and row numbers
// with room at both ends, the rows themselves in the block's own store; the blocks in list order
// are indexed by the time of their last rows in one array, and every kGroup-th of those times
// again in a short one, so an insertion counts in the short array, then in one group, then in one
// block, and moves at most half a block's times and row numbers. Taking the head steps over it.
class EventList {
public:
    static constexpr int32_t kCapacity = 50000;
    // Up to kFewRows rows lie in the ring few_, in list order from fewFrom_: an insertion walks
    // them from the back, moving the later ones one on (the store line's events on the calendar
    // alone, release options: 246.1 -> 165.6 instructions an event, the hold model at 5 pending
    // 310.7 -> 187.1, at 15 309.7 -> 253.7). Beyond, the rows go into blocks, until a removal
    // leaves kBackToFew or fewer.
    static constexpr int32_t kFewRows = 16;
    static constexpr int32_t kBackToFew = 4;

    EventList() = default;

    int32_t count() const { return count_; }
    const int32_t& countRef() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Row pos (1-based); pos must lie within 1..count.
    const EventRecord& row(int32_t pos) const;
    // The list is not empty.
    const EventRecord& head() const { return inBlocks_ ? blockAt(gone_).first() : few_[fewFrom_]; }
    // Behind every event of equal or earlier time. False when the list is full.
    bool insert(const EventRecord& ev);
    bool insert(EventClass eventClass, int element, int subKind, float time, int32_t extra, uint64_t seq);
    void removeAt(int32_t pos);
    // removeAt(1); the list is not empty.
    void removeHead();
    void clear();
    // Asks ahead for the lines an insertion of time t reads: the header, times and row numbers of
    // the block it lands in (only prefetches; nothing changes). A list of fewer than kWarmBlocks
    // blocks stays in the cache and is not warmed.
    void warmFor(float t) const;
    // Position of the event with this identity, 0 when not listed.
    [[gnu::noinline]] int32_t positionOf(uint64_t seq) const;
    // First / last position whose row satisfies pred, 0 when none.
    template <typename Pred>
    int32_t findFirst(Pred pred) const;
    template <typename Pred>
    int32_t findLast(Pred pred) const;

private:
    // Measured with bench_calendar's hold model at 30 000 pending (dev tree, branching
    // searches): blocks of 64 rows moved least and searched fastest of 32, 64, 128 and 256.
    // The free rows of a block's store are one 64-bit mask.
    static constexpr int32_t kBlock = 64;
    static constexpr size_t kGroup = 32;
    // A block of fewer rows is counted from its run's first position, 16 times at a time, not by
    // its quarters (the hold model at 5 pending, release options: 281.7 instructions an event so,
    // 299.7 by the quarters, 307.7 row by row; the store line's count at a few pending events,
    // dev tree, 39.5 instructions row by row, 30.0 so).
    static constexpr int32_t kShortBlock = 32;
    static constexpr float kNever = std::numeric_limits<float>::infinity();
    // An insertion or removal moves the block's shorter side, at most half a block, by one
    // fixed window of that length.
    static constexpr int32_t kWindow = kBlock / 2;
    // Taking the head fetches the row of the head this many events later.
    static constexpr int32_t kAhead = 4;
    // A list in fewer blocks than this is not warmed ahead of an insertion (warmFor): 16 blocks'
    // headers, times and row numbers are 176 lines (11 KB), met in the cache.
    static constexpr size_t kWarmBlocks = 16;
    // Where taking the head leaves kAhead rows or fewer in the head block, a list of kBackToFew
    // or fewer goes back to the ring; the head's removal of a longer list pays no test for it.
    static_assert(kBackToFew <= kAhead && kBackToFew < kFewRows);
    static_assert((kFewRows & (kFewRows - 1)) == 0, "the ring's positions wrap by a mask");
    // A block's sorted run holds the times of its rows and their places in its store: an
    // insertion counts a few lines of times and moves 5 bytes a row, while the rows (32 bytes)
    // stay where they were written (with the rows in the run, 30 000 pending rows filled 1.5 MB,
    // beyond the second-level cache). The store is the block's own, so a scan in list order
    // reads rows of one block at a time. The room before the run holds -infinity in times, the
    // room behind it +infinity, so that a block is counted whole whatever its rows.
    struct Block {
        int32_t start = 0;  // the run is [start, start + size)
        int32_t size = 0;
        uint64_t freeRows = ~uint64_t{0};  // bit r set: rows[r] holds no listed event
        Block();
        // Run position p at times()[p] and rowOf()[p] (the store row of its event), p within
        // -kWindow..kBlock+kWindow-1: the pads either side of the block's own positions take
        // what a move by a fixed window carries beyond it, their times those of the room.
        alignas(64) float timeSlots[kWindow + kBlock + kWindow];
        uint8_t rowSlots[kWindow + kBlock + kWindow];
        EventRecord rows[kBlock];
        float* times() { return timeSlots + kWindow; }
        const float* times() const { return timeSlots + kWindow; }
        uint8_t* rowOf() { return rowSlots + kWindow; }
        const uint8_t* rowOf() const { return rowSlots + kWindow; }
        const EventRecord& at(int32_t p) const { return rows[rowOf()[p]]; }
        const EventRecord& first() const { return at(start); }
        float lastTime() const { return times()[start + size - 1]; }
        void moveRun(int32_t from, int32_t n, int32_t to);
        // Positions [w, w + kWindow) one later (step 1) or earlier (-1).
        void shiftWindow(int32_t w, int32_t step);
        // The run in the middle of the block, room on both sides (on the front side when front
        // is 1 and there is room for one row only).
        [[gnu::noinline]] void center(int32_t front);
        // No rows, the run's place in the middle.
        void reset();
        // A free row of the store, taken for run position p.
        EventRecord* takeRow(int32_t p);
        void freeRow(int32_t p) { freeRows |= uint64_t{1} << rowOf()[p]; }
        // Makes room for a row of time t at position k (0-based, the block not full) and answers
        // it, to be written; the shorter side moves.
        EventRecord* open(int32_t k, float t);
        void close(int32_t k);
        void dropFirst()
        {
            freeRow(start);
            stepFront();
        }
        // The run starts one position later; its first position's row is already given up.
        void stepFront()
        {
            times()[start] = -kNever;
            ++start;
            --size;
        }
        // Rows [from, from + n) of other's run join this run at position to.
        void append(const Block& other, int32_t from, int32_t n, int32_t to);
        // Rows [from, from + n) of other's run, given up there, become this empty block's run at
        // position to, in its first store rows (other's run keeps its length: the caller cuts it).
        // At a split (the hold model at 30 000 pending) the rows taken one by one from the free
        // ones and given up one by one cost about 1 000 instructions, taken so about 630.
        void takeRun(Block& other, int32_t from, int32_t n, int32_t to);
        // The room behind the run to +infinity.
        void fillBack();
        // Rows at or before t, the new event's place.
        int32_t rowsNotLater(float t) const;
    };
    static_assert(kBlock <= 64, "a block's free rows are one 64-bit mask");
    Block& blockAt(size_t i) { return blocks_[order_[i]]; }
    const Block& blockAt(size_t i) const { return blocks_[order_[i]]; }
    // Row j (0-based) of the ring.
    EventRecord& fewAt(int32_t j) { return few_[(fewFrom_ + j) & (kFewRows - 1)]; }
    const EventRecord& fewAt(int32_t j) const { return few_[(fewFrom_ + j) & (kFewRows - 1)]; }
    // The row of few_ where an event of time t goes, made room for; fewer than kFewRows rows.
    EventRecord* fewSlotFor(float t);
    void removeFew(int32_t pos);
    // The rows of the blocks into few_, the blocks freed.
    [[gnu::noinline]] void backToFew();
    // The row where an event of time t goes, made room for; the list is not full.
    EventRecord* slotFor(float t);
    // The block (list order) that takes an event of time t; there are at least two.
    size_t blockFor(float t) const;
    // The block (list order) and the offset in it of row pos (1-based, within the list).
    std::pair<size_t, int32_t> locate(int32_t pos) const;
    uint32_t takeBlock();
    // Out of line (noinline here, center and positionOf): what seldom runs, kept out of an
    // insertion and of taking the head, leaves them fewer registers to save (the hold model,
    // release options: 10 000 pending 422.6 -> 405.6 instructions an event, 30 000 453.9 -> 436.9).
    [[gnu::noinline]] void split(size_t i);
    // A block an insertion left full is split by the next one into it, which copies its upper
    // half's rows, long written and out of the cache in a calendar of thousands of rows: they
    // are asked for now, some insertions ahead.
    [[gnu::noinline]] static void warmSplit(const Block& b);
    // The first block, which takes the rows of few_.
    [[gnu::noinline]] void firstBlock();
    // The head block left with kAhead rows or fewer.
    [[gnu::noinline]] void headBlockLow();
    [[gnu::noinline]] void removeBehindHead(int32_t pos);
    void removeBlockRow(int32_t pos);
    [[gnu::noinline]] void dropBlock(size_t i);
    void dropHeadBlock();
    void mergeAfterRemoval(size_t i);
    void merge(size_t left);
    void setLast(size_t i, float t);
    // groupLast_ again from block i's group on, after blocks came or went there.
    void regroup(size_t i);

    // The blocks in list order are order_[gone_...]; the gone_ (fewer than kGroup) in front of
    // them drained and are free, their last_ -infinity. Indices of blocks count from order_'s
    // front.
    std::vector<Block> blocks_;    // storage; those not listed in order_ from gone_ on are listed in free_
    std::vector<uint32_t> order_;  // the blocks in list order
    // last_[i]: the time of the last row of block order_[i]; then kGroup times +infinity, so that
    // the last group, whole or not, is counted as a whole one (which of the two it was, told
    // by a branch, was mispredicted once in four events of the hold model).
    std::vector<float> last_ = std::vector<float>(kGroup, kNever);
    // groupLast_[g] = last_[g * kGroup + kGroup - 1] for the groups_ whole groups, then +infinity
    // to a multiple of 4 entries, so that they are counted four at a time with no single ones.
    std::vector<float> groupLast_;
    size_t groups_ = 0;
    std::vector<uint32_t> free_;
    size_t gone_ = 0;
    int32_t count_ = 0;
    bool inBlocks_ = false;  // else the rows are in few_ from fewFrom_ on, order_ empty
    int32_t fewFrom_ = 0;
    EventRecord few_[kFewRows];
};

// A position is counted once a block, not at every row.
template <typename Pred>
int32_t EventList::findFirst(Pred pred) const
{
    if (!inBlocks_) {
        for (int32_t j = 0; j < count_; ++j)
            if (pred(fewAt(j)))
                return j + 1;
        return 0;
    }
    int32_t before = 0;  // rows in the blocks ahead
    for (auto b = order_.begin() + static_cast<std::ptrdiff_t>(gone_); b != order_.end(); ++b) {
        const Block& block = blocks_[*b];
        const uint8_t* rowOf = block.rowOf() + block.start;
        for (int32_t j = 0; j < block.size; ++j)
            if (pred(block.rows[rowOf[j]]))
                return before + j + 1;
        before += block.size;
    }
    return 0;
}

template <typename Pred>
int32_t EventList::findLast(Pred pred) const
{
    if (!inBlocks_) {
        for (int32_t j = count_ - 1; j >= 0; --j)
            if (pred(fewAt(j)))
                return j + 1;
        return 0;
    }
    int32_t through = count_;  // rows up to this block's last
    for (auto b = order_.rbegin(); b != order_.rend() - static_cast<std::ptrdiff_t>(gone_); ++b) {
        const Block& block = blocks_[*b];
        const uint8_t* rowOf = block.rowOf() + block.start;
        for (int32_t j = block.size - 1; j >= 0; --j)
            if (pred(block.rows[rowOf[j]]))
                return through - (block.size - 1 - j);
        through -= block.size;
    }
    return 0;
}

namespace Model_base {

inline constexpr int kMaxBufferSlots = 5000;

extern EventList event_List;      // the calendar; row 1 is the head
extern EventList event_initList;  // the initial-event list
// In the order of blocking; during a run without the starts of sleeping machines, which are set
// aside (RetryAside.h), and without the buffer exits parked behind a blocked one (RetryParked.h;
// between runs too, so that a resumed run does not park them all again), both counted by
// n_retryEvent. retry_PutBackAll lists everything.
extern std::vector<RetryRecord> event_retryList;
extern const int32_t& n_Event;
extern const int32_t& n_initEvent;
// The entries set aside (RetryAside.h) and the exits parked (RetryParked.h); n_retryEvent inline,
// since the run loop asks at every turn.
extern const size_t& n_retryAside;
extern const size_t& n_retryParked;
inline int32_t n_retryEvent()
{
    return static_cast<int32_t>(event_retryList.size() + n_retryAside + n_retryParked);
}
// n_retryEvent() > 0 without the count.
inline bool retry_Waits() { return !event_retryList.empty() || n_retryAside != 0 || n_retryParked != 0; }

extern float simu_Clock;
extern int run_OK;
// Part-type name of the latest class-3 exit dispatched per buffer slot (1..5000).
extern std::vector<QString> buf_lastPrt;

// Inserts into the calendar / the initial-event list. False when the list is full: the event is
// refused, the user told once, and run_OK cleared so that a run stops.
bool insert_Event(EventClass eventClass, int element, int subKind, float time, int32_t extra);
bool insert_InitEvent(EventClass eventClass, int element, int subKind, float time, int32_t extra);

// The identity (seq) of the event made last, held or listed; identities only grow.
uint64_t last_EventSerial();

// The head of the calendar, marked as the event being handled; nullptr when empty. A held event
// (insert_EventNow) comes first.
const EventRecord* head_Event();
// Removes the handled event (the one head_Event gave, wherever the handler's insertions have put
// it; row 1 when none was marked). A negative result first appends it to the retry list.
void pop_Event(HandlerResult result);

// insert_Event at the clock. While the run loop holds next events (hold_NextEvents) and handles
// an event of the calendar with room in it, the new event is held out of the calendar, and kept
// there by pop_Event where it is the next one handled whatever happens (nothing else due by the
// clock, no retry waiting); head_Event hands it out next. Whatever else inserts into the calendar,
// removes from it or looks an event up first puts a pending held event where it would have been;
// while it is handled it counts as a row for the full test, and a look-up, a removal or the
// loop's end (a handler's stop) lists it where it would stand.
bool insert_EventNow(EventClass eventClass, int element, int subKind, int32_t extra);
// Whether a held event waits for head_Event.
bool next_EventHeld();
// A pending held event goes into the calendar where it would be (before the loop lets the
// window system in, which may show or save the calendar).
void settle_HeldEvent();
// The run loop holds next events while it runs; off, a held event goes where it would be.
void hold_NextEvents(bool on);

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
// The rank the last appended entry took: every entry there now is ranked at most this.
uint64_t retry_LastRank();
// event_retryList[index] out of the list (set aside or parked), and an entry back at its rank.
RetryRecord retry_TakeListed(size_t index);
void retry_InsertListed(const RetryRecord& r);
void remove_RetryEventAt(int32_t pos);  // 1-based

// The calendar becomes a copy of the initial-event list; the retry list empties.
void restore_InitEvents();

void reset_Calendar();

}  // namespace Model_base
}  // namespace kova
