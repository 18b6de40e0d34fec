#include "engine/model/EventCalendar.h"
#include "engine/model/Prefetch.h"
#include "engine/model/RetryAside.h"
#include "engine/model/RetryParked.h"

#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <emmintrin.h>

namespace kova {

namespace {
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

// Entries of a[0, n) later than t, n a multiple of 4. Compared four at a time, with no branch on
// the times and no compare waiting for another: a calendar's new times fall anywhere, a branching
// search mispredicted every other step, and the steps of a branch-free binary search wait on each
// other's loads (its block search and the block's were 40 % of the hold model at 30 000 pending).
size_t countLater(const float* a, size_t n, float t)
{
    const Floats tt = {t, t, t, t};
    Ints later = {0, 0, 0, 0};
    for (size_t r = 0; r < n; r += 4) {
        Floats v;
        std::memcpy(&v, a + r, sizeof v);
        later += tt < v;  // -1 where later
    }
    // Summed across by two shuffles: the four lanes read out one by one took 12 instructions.
    // (__builtin_shufflevector: GCC and clang alike; the fuzz targets build with clang.)
    later += __builtin_shufflevector(later, later, 2, 3, 0, 1);
    later += __builtin_shufflevector(later, later, 1, 0, 3, 2);
    return static_cast<size_t>(-later[0]);
}

// Entries of a[0, n) not later than t.
size_t countNotLater(const float* a, size_t n, float t)
{
    const size_t whole = n / 4 * 4;
    size_t k = whole - countLater(a, whole, t);
    for (size_t r = whole; r < n; ++r)
        k += !(t < a[r]);
    return k;
}

// The index of the first entry of a sorted a[0, q) later than t, q when none; q is 8 or 16. The
// compares' lanes are narrowed to bytes and read as one mask: summed across, the count took more
// instructions, and a longer chain of them, on the insertion's way.
template <size_t q>
size_t firstLater(const float* a, float t)
{
    static_assert(q == 8 || q == 16);
    const __m128 tt = _mm_set1_ps(t);
    const __m128i c0 = _mm_castps_si128(_mm_cmplt_ps(tt, _mm_loadu_ps(a)));
    const __m128i c1 = _mm_castps_si128(_mm_cmplt_ps(tt, _mm_loadu_ps(a + 4)));
    __m128i c23 = _mm_setzero_si128();
    if constexpr (q == 16) {
        const __m128i c2 = _mm_castps_si128(_mm_cmplt_ps(tt, _mm_loadu_ps(a + 8)));
        const __m128i c3 = _mm_castps_si128(_mm_cmplt_ps(tt, _mm_loadu_ps(a + 12)));
        c23 = _mm_packs_epi32(c2, c3);
    }
    const auto later = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(c0, c1), c23)));
    return static_cast<size_t>(__builtin_ctz(later | 1u << q));
}

// Entries of a sorted a[0, n) not later than t, n a multiple of 16: the quarter that holds the
// first later entry is told by the quarters' last entries, and only it is counted (a block's 64
// times counted whole were a third of the hold model's instructions). When every quarter's last
// is not later, the last quarter counts whole.
template <size_t n>
size_t countNotLaterSorted(const float* a, float t)
{
    static_assert(n % 16 == 0);
    constexpr size_t q = n / 4;
    const size_t k = static_cast<size_t>(!(t < a[q - 1])) + !(t < a[2 * q - 1]) + !(t < a[3 * q - 1]);
    const size_t from = k * q;
    return from + firstLater<q>(a + from, t);
}
}  // namespace

const EventRecord& EventList::row(int32_t pos) const
{
    assert(pos >= 1 && pos <= count_);
    if (!inBlocks_)
        return fewAt(pos - 1);
    const auto [i, k] = locate(pos);
    const Block& b = blockAt(i);
    return b.at(b.start + k);
}

std::pair<size_t, int32_t> EventList::locate(int32_t pos) const
{
    int32_t left = pos - 1;
    size_t i = gone_;
    for (; i + 1 < order_.size(); ++i) {
        const int32_t n = blockAt(i).size;
        if (left < n)
            break;
        left -= n;
    }
    return {i, left};
}

EventList::Block::Block()
{
    std::fill(timeSlots, timeSlots + kWindow, -kNever);
    std::fill(timeSlots + kWindow + kBlock, std::end(timeSlots), kNever);
    reset();
}

// Times and row numbers move together; the ranges may overlap.
void EventList::Block::moveRun(int32_t from, int32_t n, int32_t to)
{
    std::memmove(times() + to, times() + from, static_cast<size_t>(n) * sizeof(float));
    std::memmove(rowOf() + to, rowOf() + from, static_cast<size_t>(n));
}

// Loaded whole before it is stored, so the window may overlap where it goes. What it moves beyond
// the run is room or pad, whose times are the same throughout (-infinity in front of the run,
// +infinity behind it), so the room stays room.
inline void EventList::Block::shiftWindow(int32_t w, int32_t step)
{
    static_assert(kWindow == 32, "a window is eight vectors of times and two of row numbers");
    using Bytes = uint8_t __attribute__((vector_size(16)));
    auto load = [](const auto* p, auto& v) { std::memcpy(&v, p, sizeof v); };
    auto store = [](auto* p, const auto& v) { std::memcpy(p, &v, sizeof v); };
    // Eight named values, not an array: an array went through the stack.
    const float* from = times() + w;
    Floats t0, t1, t2, t3, t4, t5, t6, t7;
    load(from, t0), load(from + 4, t1), load(from + 8, t2), load(from + 12, t3);
    load(from + 16, t4), load(from + 20, t5), load(from + 24, t6), load(from + 28, t7);
    float* to = times() + w + step;
    store(to, t0), store(to + 4, t1), store(to + 8, t2), store(to + 12, t3);
    store(to + 16, t4), store(to + 20, t5), store(to + 24, t6), store(to + 28, t7);
    Bytes r0, r1;
    load(rowOf() + w, r0), load(rowOf() + w + 16, r1);
    store(rowOf() + w + step, r0), store(rowOf() + w + step + 16, r1);
}

void EventList::Block::center(int32_t front)
{
    // An odd room's extra position on the side that moves: a block one short of full has one.
    const int32_t to = (kBlock - size + front) / 2;
    moveRun(start, size, to);
    start = to;
    std::fill(times(), times() + start, -kNever);
    fillBack();
}

void EventList::Block::reset()
{
    start = kBlock / 2;
    size = 0;
    freeRows = ~uint64_t{0};
    std::fill(times(), times() + start, -kNever);
    fillBack();
}

EventRecord* EventList::Block::takeRow(int32_t p)
{
    assert(freeRows != 0);
    const int r = __builtin_ctzll(freeRows);
    freeRows &= freeRows - 1;
    rowOf()[p] = static_cast<uint8_t>(r);
    return rows + r;
}

// The shorter side (at most half a block) moves by one window, in front one earlier or behind
// one later, with no branch on which: the side falls either way, and it and the library's move
// of every length were most of the hold model's mispredicted branches. A side without room first
// centres the run.
EventRecord* EventList::Block::open(int32_t k, float t)
{
    const int32_t front = k < size - k;  // 1: the rows before k move
    const int32_t backRoom = kBlock - start - size;
    // The room on the moving side, selected by masks: a conditional here was compiled to a branch.
    if (((start & -front) | (backRoom & (front - 1))) == 0)
        center(front);
    shiftWindow(start + k - front * kWindow, 1 - 2 * front);
    start -= front;
    ++size;
    const int32_t at = start + k;
    times()[at] = t;
    return takeRow(at);
}

void EventList::Block::close(int32_t k)
{
    freeRow(start + k);
    if (k < size / 2) {
        shiftWindow(start + k - kWindow, 1);
        stepFront();
    } else {
        shiftWindow(start + k + 1, -1);
        --size;
        times()[start + size] = kNever;
    }
}

void EventList::Block::append(const Block& other, int32_t from, int32_t n, int32_t to)
{
    std::memcpy(times() + to, other.times() + from, static_cast<size_t>(n) * sizeof(float));
    for (int32_t j = 0; j < n; ++j)
        *takeRow(to + j) = other.at(from + j);
}

void EventList::Block::takeRun(Block& other, int32_t from, int32_t n, int32_t to)
{
    assert(size == 0 && freeRows == ~uint64_t{0} && n < 64);
    std::memcpy(times() + to, other.times() + from, static_cast<size_t>(n) * sizeof(float));
    uint64_t freed = 0;
    for (int32_t j = 0; j < n; ++j) {
        const uint8_t r = other.rowOf()[from + j];
        rowOf()[to + j] = static_cast<uint8_t>(j);
        rows[j] = other.rows[r];
        freed |= uint64_t{1} << r;
    }
    freeRows = ~uint64_t{0} << n;
    size = n;
    other.freeRows |= freed;
}

void EventList::Block::fillBack()
{
    std::fill(times() + start + size, times() + kBlock, kNever);
}

// The room in front counts as not later, the room behind as later (but for t = +infinity, which
// the clamp mends), so a whole block is counted without a look at where its rows lie.
int32_t EventList::Block::rowsNotLater(float t) const
{
    if (size < kShortBlock) {
        // The run and the room behind it, +infinity within the block and in its back pad, are
        // sorted: the first later time is found among the first 16, or else the next 16.
        const float* run = times() + start;
        size_t k = firstLater<16>(run, t);
        if (k == 16)
            k += firstLater<16>(run + 16, t);
        return std::min(static_cast<int32_t>(k), size);
    }
    const auto notLater = static_cast<int32_t>(countNotLaterSorted<kBlock>(times(), t));
    return std::clamp(notLater - start, 0, size);
}

uint32_t EventList::takeBlock()
{
    if (!free_.empty()) {
        const uint32_t b = free_.back();
        free_.pop_back();
        blocks_[b].reset();  // a merged block's rows were copied, not given up
        return b;
    }
    blocks_.emplace_back();
    return static_cast<uint32_t>(blocks_.size() - 1);
}

// A full block i keeps its lower half; the upper half becomes block i + 1.
void EventList::split(size_t i)
{
    const uint32_t nb = takeBlock();  // may move the blocks: nothing is held across it
    Block& b = blockAt(i);
    Block& n = blocks_[nb];
    const int32_t half = b.size / 2;
    n.start = (kBlock - (b.size - half)) / 2;  // in the middle: room on both sides
    n.takeRun(b, b.start + half, b.size - half, n.start);
    b.size = half;
    b.fillBack();
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(i + 1), nb);
    last_.insert(last_.begin() + static_cast<std::ptrdiff_t>(i + 1), last_[i]);
    last_[i] = b.lastTime();
    regroup(i);
}

// The blocks not later than t are counted, by whole groups first (the +infinity behind them counted
// only for t = +infinity, which the clamp mends), then in the group that follows (the drained
// blocks in front count: their last times are -infinity).
size_t EventList::blockFor(float t) const
{
    const size_t from = std::min(countNotLater(groupLast_.data(), groupLast_.size(), t), groups_) * kGroup;
    const size_t i = from + countNotLaterSorted<kGroup>(last_.data() + from, t);
    return std::min(i, order_.size() - 1);  // none later: the last block
}

void EventList::setLast(size_t i, float t)
{
    last_[i] = t;
    if (i % kGroup == kGroup - 1)
        groupLast_[i / kGroup] = t;
}

void EventList::regroup(size_t i)
{
    groups_ = order_.size() / kGroup;
    groupLast_.resize((groups_ + 3) / 4 * 4);
    for (size_t g = i / kGroup; g < groups_; ++g)
        groupLast_[g] = last_[g * kGroup + kGroup - 1];
    std::fill(groupLast_.begin() + static_cast<std::ptrdiff_t>(groups_), groupLast_.end(), kNever);
}

// The rows of few_ in the middle of the block, its last time theirs.
void EventList::firstBlock()
{
    order_.push_back(takeBlock());
    Block& b = blockAt(0);
    b.start = (kBlock - count_) / 2;
    for (int32_t j = 0; j < count_; ++j) {
        b.times()[b.start + j] = fewAt(j).time;
        *b.takeRow(b.start + j) = fewAt(j);
    }
    b.size = count_;
    b.fillBack();
    last_.insert(last_.begin(), b.lastTime());
    inBlocks_ = true;
}

void EventList::backToFew()
{
    int32_t n = 0;
    for (size_t i = gone_; i < order_.size(); ++i) {
        const Block& b = blockAt(i);
        for (int32_t j = 0; j < b.size; ++j)
            few_[n++] = b.at(b.start + j);
        free_.push_back(order_[i]);
    }
    fewFrom_ = 0;
    order_.clear();
    last_.assign(kGroup, kNever);
    groupLast_.clear();
    groups_ = 0;
    gone_ = 0;
    inBlocks_ = false;
}

// From the back, the later rows moving one on as it goes: one loop, where a walk from the front
// and then a move of the rows behind was compiled into a call of the library's move.
EventRecord* EventList::fewSlotFor(float t)
{
    constexpr int32_t wrap = kFewRows - 1;
    int32_t j = fewFrom_ + count_;
    while (j != fewFrom_ && t < few_[(j - 1) & wrap].time) {
        few_[j & wrap] = few_[(j - 1) & wrap];
        --j;
    }
    return few_ + (j & wrap);
}

void EventList::removeFew(int32_t pos)
{
    for (int32_t j = pos; j < count_; ++j)
        fewAt(j - 1) = fewAt(j);
    --count_;
}

EventRecord* EventList::slotFor(float t)
{
    if (!inBlocks_) {
        if (count_ < kFewRows)
            return fewSlotFor(t);
        firstBlock();
    }
    // The first block whose last event is later than the new one takes it; none: the last block.
    size_t i = order_.size() - gone_ > 1 ? blockFor(t) : gone_;
    int32_t k = blockAt(i).rowsNotLater(t);
    if (blockAt(i).size == kBlock) {
        split(i);
        const int32_t lower = blockAt(i).size;
        if (k > lower) {
            k -= lower;
            ++i;
        }
    }
    Block& b = blockAt(i);
    if (k == b.size)
        setLast(i, t);
    EventRecord* row = b.open(k, t);
    if (b.size == kBlock)
        warmSplit(b);
    return row;
}

void EventList::warmSplit(const Block& b)
{
    const uint8_t* rowOf = b.rowOf() + b.start;
    for (int32_t j = kBlock / 2; j < kBlock; ++j)
        prefetch_Line(&b.rows[rowOf[j]]);
}

void EventList::warmFor(float t) const
{
    if (order_.size() - gone_ < kWarmBlocks)
        return;  // also a list in the ring: order_ is empty
    const Block& b = blockAt(blockFor(t));
    prefetch_Line(&b.start);
    const char* from = reinterpret_cast<const char*>(b.timeSlots);
    const char* end = reinterpret_cast<const char*>(b.rows);
    for (const char* p = from; p < end; p += 64)
        prefetch_Line(p);
}

bool EventList::insert(const EventRecord& ev)
{
    if (count_ >= kCapacity)
        return false;
    *slotFor(ev.time) = ev;
    ++count_;
    return true;
}

bool EventList::insert(EventClass eventClass, int element, int subKind, float time, int32_t extra, uint64_t seq)
{
    if (count_ >= kCapacity)
        return false;
    // Written field by field into its row: a record just built and then copied whole would stall
    // the copy.
    EventRecord* r = slotFor(time);
    r->eventClass = eventClass;
    r->element = element;
    r->subKind = subKind;
    r->time = time;
    r->extra = extra;
    r->seq = seq;
    ++count_;
    return true;
}

void EventList::removeAt(int32_t pos)
{
    if (pos < 1 || pos > count_)
        return;
    if (pos == 1) {
        removeHead();
        return;
    }
    removeBehindHead(pos);
}

void EventList::removeBehindHead(int32_t pos)
{
    if (!inBlocks_) {
        removeFew(pos);
        return;
    }
    removeBlockRow(pos);
    if (count_ <= kBackToFew)
        backToFew();
}

void EventList::removeBlockRow(int32_t pos)
{
    const auto [i, k] = locate(pos);
    Block& b = blockAt(i);
    --count_;
    if (k == 0) {
        b.dropFirst();
    } else {
        b.close(k);
    }
    if (b.size == 0) {
        dropBlock(i);
        return;
    }
    if (k == b.size)
        setLast(i, b.lastTime());
    mergeAfterRemoval(i);
}

// The head is taken by stepping over it; the head block is left to drain, never merged.
void EventList::removeHead()
{
    --count_;
    if (!inBlocks_) {
        fewFrom_ = (fewFrom_ + 1) & (kFewRows - 1);
        return;
    }
    Block& b = blockAt(gone_);
    b.dropFirst();
    // The head kAhead events later: at 30 000 pending its row is no longer in the second-level
    // cache, and the next events wait for it (the hold model at 30 000 pending, bound to one
    // core under load, 100.5 -> 95.7 ns an event at best).
    if (b.size > kAhead) {
        prefetch_Line(&b.at(b.start + kAhead));
        return;
    }
    headBlockLow();
}

void EventList::headBlockLow()
{
    if (count_ <= kBackToFew)
        backToFew();
    else if (blockAt(gone_).size == 0)
        dropBlock(gone_);
}

// An empty block goes back to the free ones; the last block stays, so that a calendar that runs
// dry does not take a block again.
void EventList::dropBlock(size_t i)
{
    if (order_.size() - gone_ == 1) {
        blockAt(i).reset();
        return;
    }
    free_.push_back(order_[i]);
    if (i == gone_) {
        dropHeadBlock();
        return;
    }
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(i));
    last_.erase(last_.begin() + static_cast<std::ptrdiff_t>(i));
    regroup(i);
}

// The drained head block stays in front as gone, its last time -infinity, until a whole group is
// gone: the erase from the front of the index (every block's entry moved, and every group's last
// again) was a twentieth of the hold model's instructions at 30 000 pending.
void EventList::dropHeadBlock()
{
    setLast(gone_, -kNever);
    if (++gone_ < kGroup)
        return;
    order_.erase(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(kGroup));
    last_.erase(last_.begin(), last_.begin() + static_cast<std::ptrdiff_t>(kGroup));
    gone_ = 0;
    regroup(0);
}

// Blocks behind the head that removals left short join a neighbour when both fit in half a block:
// every two neighbours behind the head then hold more than half a block, so their number stays
// below four per block of rows listed. The head block is left to drain.
void EventList::mergeAfterRemoval(size_t i)
{
    if (i == gone_)
        return;
    const int32_t half = kBlock / 2;
    if (i + 1 < order_.size() && blockAt(i).size + blockAt(i + 1).size <= half)
        merge(i);
    else if (i >= gone_ + 2 && blockAt(i - 1).size + blockAt(i).size <= half)
        merge(i - 1);
}

// Block left + 1 joins block left.
void EventList::merge(size_t left)
{
    Block& a = blockAt(left);
    const Block& b = blockAt(left + 1);
    if (a.start + a.size + b.size > kBlock) {
        a.moveRun(a.start, a.size, 0);
        a.start = 0;
    }
    a.append(b, b.start, b.size, a.start + a.size);
    a.size += b.size;
    a.fillBack();
    last_[left] = last_[left + 1];
    free_.push_back(order_[left + 1]);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(left + 1));
    last_.erase(last_.begin() + static_cast<std::ptrdiff_t>(left + 1));
    regroup(left);
}

void EventList::clear()
{
    blocks_.clear();
    order_.clear();
    last_.assign(kGroup, kNever);
    groupLast_.clear();
    groups_ = 0;
    free_.clear();
    gone_ = 0;
    count_ = 0;
    inBlocks_ = false;
    fewFrom_ = 0;
}

int32_t EventList::positionOf(uint64_t seq) const
{
    return findFirst([seq](const EventRecord& r) { return r.seq == seq; });
}

namespace Model_base {

EventList event_List;
EventList event_initList;
std::vector<RetryRecord> event_retryList;
const int32_t& n_Event = event_List.countRef();
const int32_t& n_initEvent = event_initList.countRef();
float simu_Clock = 0.0f;
int run_OK = 1;
std::vector<QString> buf_lastPrt(kMaxBufferSlots + 1);

namespace {
uint64_t g_seq = 0;
bool g_handling = false;
uint64_t g_handledSeq = 0;
constexpr const char16_t* kCalendarName = u"仿真事件表";
// One message per list until it has room again.
bool g_fullCalendar = false;
bool g_fullInit = false;
bool g_fullRetry = false;
uint64_t g_retryRank = 0;

// The run loop's next event held out of the calendar (insert_EventNow): an event its handler adds
// at the clock when nothing else is due by then is the next one handled, and an insertion and a
// removal of the calendar for it cost about 340 instructions. Until head_Event hands it out it is
// pending; then it is handled until pop_Event, counting as a row for the full test as it would
// in the calendar.
enum class HeldState { None, Pending, Handling };
struct HeldNext {
    bool enabled = false;
    HeldState state = HeldState::None;
    EventRecord ev;
};
HeldNext g_held;

// The rows the calendar counts for the full test: its own and a held event being handled.
int32_t calendarRows()
{
    return event_List.count() + (g_held.state == HeldState::Handling ? 1 : 0);
}

// A pending held event goes into the calendar where it would be: no event was added since.
void settlePending()
{
    if (g_held.state != HeldState::Pending)
        return;
    g_held.state = HeldState::None;
    event_List.insert(g_held.ev);
}

// A held event being handled goes into the calendar where it would stand, as the handled event
// (for a look-up or removal, or the loop's end after a stop): the events its handler added at or
// before its time (nothing else was due by then) go in behind it, those of earlier times before
// it, in the order they came.
void listHandled()
{
    g_held.state = HeldState::None;
    std::vector<EventRecord> added;
    while (!event_List.empty() && !(event_List.head().time > g_held.ev.time)) {
        added.push_back(event_List.head());
        event_List.removeAt(1);
    }
    event_List.insert(g_held.ev);
    for (const EventRecord& e : added)
        event_List.insert(e);
    g_handling = true;
    g_handledSeq = g_held.ev.seq;
}

// Every event in the calendar as it would be without holding.
void settleHeld()
{
    if (g_held.state == HeldState::Pending)
        settlePending();
    else if (g_held.state == HeldState::Handling)
        listHandled();
}

// The list's name as a bare pointer, its text made only for the message: a QString made at every
// insertion cost its construction and release, and a view its length, counted at every insertion.
void tellFull(bool& told, const char16_t* what)
{
    run_OK = 0;
    if (told)
        return;
    told = true;
    desktop().msgBox(QString::fromUtf16(what) + QStringLiteral("已满（最多") + QString::number(EventList::kCapacity)
                     + QStringLiteral("个事件），新事件未能加入，仿真将停止，请核查！"));
}

// An insertion into the calendar while an event is held: a pending one goes in first (its place
// is before the new event's), one being handled counts as a row. The rows are counted once.
// Called from insert_Event alone; inline, or the release options kept it a call of its own (the
// store line's events on the calendar alone: 165.6 -> 176.2 instructions an event).
inline bool insertBesideHeld(EventClass eventClass, int element, int subKind, float time, int32_t extra)
{
    settlePending();
    const int32_t rows = calendarRows();
    if (rows >= EventList::kCapacity) {
        tellFull(g_fullCalendar, kCalendarName);
        return false;
    }
    event_List.insert(eventClass, element, subKind, time, extra, ++g_seq);
    if (rows + 1 < EventList::kCapacity)
        g_fullCalendar = false;
    return true;
}

bool insertInto(EventList& list, bool& told, const char16_t* what, EventClass eventClass, int element,
                int subKind, float time, int32_t extra)
{
    if (!list.insert(eventClass, element, subKind, time, extra, ++g_seq)) {
        tellFull(told, what);
        return false;
    }
    if (list.count() < EventList::kCapacity)
        told = false;
    return true;
}

void delLast(EventList& list, EventClass eventClass, int element)
{
    const int32_t pos = list.findLast(
        [&](const EventRecord& r) { return r.eventClass == eventClass && r.element == element; });
    if (pos > 0)
        list.removeAt(pos);
}
}  // namespace

bool insert_Event(EventClass eventClass, int element, int subKind, float time, int32_t extra)
{
    if (g_held.state != HeldState::None)
        return insertBesideHeld(eventClass, element, subKind, time, extra);
    return insertInto(event_List, g_fullCalendar, kCalendarName, eventClass, element, subKind,
                      time, extra);
}

bool insert_InitEvent(EventClass eventClass, int element, int subKind, float time, int32_t extra)
{
    return insertInto(event_initList, g_fullInit, u"初始事件表", eventClass, element, subKind,
                      time, extra);
}

bool insert_EventNow(EventClass eventClass, int element, int subKind, int32_t extra)
{
    // Held while the loop handles an event of the calendar, where the calendar has room for it;
    // pop_Event lists it unless nothing else is due by its time and no retry waits.
    if (!g_held.enabled || g_held.state != HeldState::None || !g_handling || event_List.count() >= EventList::kCapacity)
        return insert_Event(eventClass, element, subKind, simu_Clock, extra);
    g_held.ev = EventRecord{eventClass, element, subKind, simu_Clock, extra, ++g_seq};
    g_held.state = HeldState::Pending;
    // As the insertion would: the calendar had room for one more.
    if (event_List.count() + 1 < EventList::kCapacity)
        g_fullCalendar = false;
    return true;
}

void settle_HeldEvent()
{
    settlePending();
}

bool next_EventHeld()
{
    return g_held.state == HeldState::Pending;
}

void hold_NextEvents(bool on)
{
    if (!on)
        settleHeld();
    g_held.enabled = on;
}

uint64_t last_EventSerial()
{
    return g_seq;
}

const EventRecord* head_Event()
{
    if (g_held.state == HeldState::Pending) {
        g_held.state = HeldState::Handling;
        g_handling = false;
        return &g_held.ev;
    }
    if (event_List.empty()) {
        g_handling = false;
        return nullptr;
    }
    g_handling = true;
    // Read once: the serial's store might have changed the head, for all the compiler knows.
    const EventRecord& head = event_List.head();
    g_handledSeq = head.seq;
    return &head;
}

namespace {
void removed()
{
    if (event_List.count() < EventList::kCapacity)
        g_fullCalendar = false;
}

// The handled event no longer the head: the handler put an earlier one first or withdrew its own.
[[gnu::noinline]] void popBehindHead(HandlerResult result)
{
    const int32_t pos = event_List.positionOf(g_handledSeq);
    if (pos == 0)
        return;  // the handler withdrew its own event
    if (result == HandlerResult::Blocked)
        append_RetryEvent(event_List.row(pos));
    event_List.removeAt(pos);
    removed();
}

void popHead(HandlerResult result)
{
    if (g_handling) {
        g_handling = false;
        // Handlers insert behind the events of their time, so the handled event is nearly
        // always still the head.
        if (event_List.empty() || event_List.head().seq != g_handledSeq) {
            popBehindHead(result);
            return;
        }
    } else if (event_List.empty()) {
        return;
    }
    if (result == HandlerResult::Blocked)
        append_RetryEvent(event_List.head());
    event_List.removeHead();
    removed();
}

// The held event handled: a negative result appends it to the retry list, as for a listed one.
void popHeld(HandlerResult result)
{
    g_held.state = HeldState::None;
    if (result == HandlerResult::Blocked)
        append_RetryEvent(g_held.ev);
    removed();
}
}  // namespace

void pop_Event(HandlerResult result)
{
    if (g_held.state == HeldState::Handling) {
        popHeld(result);
        return;
    }
    popHead(result);
    // A held event stays held only where it is the next event anyway: a retry pass may add events
    // before it, and an event due by its time comes first.
    if (g_held.state == HeldState::Pending
        && (retry_Waits() || (!event_List.empty() && !(event_List.head().time > g_held.ev.time))))
        settlePending();
}

int32_t find_Event(EventClass eventClass, int element)
{
    settleHeld();
    return event_List.findFirst(
        [&](const EventRecord& r) { return r.eventClass == eventClass && r.element == element; });
}

void del_Event(EventClass eventClass, int element)
{
    settleHeld();
    delLast(event_List, eventClass, element);
}

void del_InitEvent(EventClass eventClass, int element)
{
    delLast(event_initList, eventClass, element);
}

void del_EventExact(EventClass eventClass, int element, int subKind, int32_t extra)
{
    settleHeld();
    const int32_t pos = event_List.findLast([&](const EventRecord& r) {
        return r.eventClass == eventClass && r.element == element && r.subKind == subKind && r.extra == extra;
    });
    if (pos > 0)
        event_List.removeAt(pos);
}

namespace {
// The rank of the last match out of event_retryList: only machine starts are ever set aside, only
// buffer exits parked.
uint64_t lastHiddenMatch(EventClass eventClass, int element, int subKind, int32_t extra)
{
    if (eventClass == EventClass::Machine && subKind == 1)
        return retry_LastAsideMatch(element, extra);
    if (eventClass == EventClass::BufferExit)
        return retry_LastParkedMatch(element, subKind, extra);
    return 0;
}
}  // namespace

void del_RetryEvent(EventClass eventClass, int element, int subKind, int32_t extra)
{
    // The later of the listed and the hidden match is the last.
    const uint64_t hidden = lastHiddenMatch(eventClass, element, subKind, extra);
    for (auto it = event_retryList.rbegin(); it != event_retryList.rend() && it->rank > hidden; ++it) {
        const EventRecord& r = it->event;
        if (r.eventClass == eventClass && r.element == element && r.subKind == subKind && r.extra == extra) {
            event_retryList.erase(std::next(it).base());
            if (eventClass == EventClass::BufferExit)
                retry_UnparkNext(element, subKind);
            return;
        }
    }
    if (hidden == 0)
        return;
    if (eventClass == EventClass::BufferExit)
        retry_DropParked(element, subKind, hidden);
    else
        retry_DropAside(hidden);
}

bool append_RetryEvent(const EventRecord& ev)
{
    if (n_retryEvent() >= EventList::kCapacity) {
        tellFull(g_fullRetry, u"阻塞事件表");
        return false;
    }
    g_fullRetry = false;
    event_retryList.push_back(RetryRecord{ev, 0.0f, ++g_retryRank});
    return true;
}

uint64_t retry_LastRank()
{
    return g_retryRank;
}

RetryRecord retry_TakeListed(size_t index)
{
    const RetryRecord r = event_retryList[index];
    event_retryList.erase(event_retryList.begin() + static_cast<std::ptrdiff_t>(index));
    return r;
}

void retry_InsertListed(const RetryRecord& r)
{
    const auto at = std::lower_bound(event_retryList.begin(), event_retryList.end(), r.rank,
                                     [](const RetryRecord& e, uint64_t rank) { return e.rank < rank; });
    event_retryList.insert(at, r);
}

void remove_RetryEventAt(int32_t pos)
{
    if (pos >= 1 && pos <= n_retryEvent())
        event_retryList.erase(event_retryList.begin() + (pos - 1));
}

void restore_InitEvents()
{
    event_List = event_initList;
    event_retryList.clear();
    retry_ClearAside();
    retry_ClearParked();
    g_handling = false;
    g_held.state = HeldState::None;
}

void reset_Calendar()
{
    event_List.clear();
    event_initList.clear();
    event_retryList.clear();
    retry_ClearAside();
    retry_ClearParked();
    simu_Clock = 0.0f;
    run_OK = 1;
    std::fill(buf_lastPrt.begin(), buf_lastPrt.end(), QString());
    g_handling = false;
    g_handledSeq = 0;
    g_held.state = HeldState::None;
    g_fullCalendar = g_fullInit = g_fullRetry = false;
}

}  // namespace Model_base
}  // namespace kova
