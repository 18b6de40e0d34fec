#include "engine/model/EventCalendar.h"

#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cassert>

namespace kova {

const EventRecord& EventList::row(int32_t pos) const
{
    assert(pos >= 1 && pos <= count_);
    auto left = static_cast<size_t>(pos - 1);
    for (const Chunk& c : chunks_) {
        if (left < c.size())
            return c.at(left);
        left -= c.size();
    }
    return chunks_.back().rows.back();
}

EventRecord* EventList::Chunk::open(size_t k)
{
    const size_t n = size();
    EventRecord* first = rows.data() + start;
    // Rows before k move one step into the spent prefix when that is the shorter move (new events
    // often go right behind the head: the event in hand and others of its time). One row to move
    // is the usual case (right behind the head, or just before the tail): a plain copy, not a call
    // to the library's move.
    if (start > 0 && k < n / 2) {
        if (k == 1)
            first[-1] = first[0];
        else
            std::move(first, first + k, first - 1);
        --start;
        return first - 1 + k;
    }
    rows.emplace_back();
    first = rows.data() + start;
    if (n - k == 1)
        first[n] = first[n - 1];
    else
        std::move_backward(first + k, first + n, first + n + 1);
    return first + k;
}

bool EventList::insert(const EventRecord& ev)
{
    if (count_ >= kCapacity)
        return false;
    if (chunks_.empty()) {
        chunks_.emplace_back();
        chunks_.back().rows.reserve(2 * kChunk);
    }
    // A short calendar (the common case) is one chunk of a few rows: a walk from the head finds
    // the place faster than a search.
    if (chunks_.size() == 1 && chunks_.front().size() < kShortList) {
        Chunk& c = chunks_.front();
        *c.open(c.countNotLater(ev.time)) = ev;
        ++count_;
        return true;
    }
    // The first chunk whose last event is later than the new one takes it; none: the tail.
    auto later = [](float t, const Chunk& c) { return t < c.rows.back().time; };
    auto c = std::upper_bound(chunks_.begin(), chunks_.end(), ev.time, later);
    if (c == chunks_.end()) {
        if (chunks_.back().size() >= kChunk) {
            chunks_.emplace_back();
            chunks_.back().rows.reserve(2 * kChunk);
        }
        chunks_.back().rows.push_back(ev);
    } else {
        auto at = std::upper_bound(c->begin(), c->end(), ev.time,
                                   [](float t, const EventRecord& r) { return t < r.time; });
        *c->open(static_cast<size_t>(at - c->begin())) = ev;
        if (c->size() >= 2 * kChunk) {
            Chunk second;
            second.rows.reserve(2 * kChunk);
            second.rows.assign(c->begin() + kChunk, c->end());
            c->rows.erase(c->rows.begin(), c->rows.begin() + static_cast<std::ptrdiff_t>(c->start));
            c->start = 0;
            c->rows.resize(kChunk);
            chunks_.insert(c + 1, std::move(second));
        }
    }
    ++count_;
    return true;
}

bool EventList::insert(EventClass eventClass, int element, int subKind, float time, int32_t extra, uint64_t seq)
{
    // The short calendar's path with the record written field by field into its row: a record
    // just built that way and then copied whole would stall the copy.
    if (count_ < kCapacity && chunks_.size() == 1 && chunks_.front().size() < kShortList) {
        EventRecord* r = chunks_.front().open(chunks_.front().countNotLater(time));
        r->eventClass = eventClass;
        r->element = element;
        r->subKind = subKind;
        r->time = time;
        r->extra = extra;
        r->seq = seq;
        ++count_;
        return true;
    }
    return insert(EventRecord{eventClass, element, subKind, time, extra, seq});
}

void EventList::removeAt(int32_t pos)
{
    if (pos < 1 || pos > count_)
        return;
    auto left = static_cast<size_t>(pos - 1);
    for (auto c = chunks_.begin(); c != chunks_.end(); ++c) {
        if (left < c->size()) {
            if (left == 0) {
                // The head is taken by stepping over it; the spent prefix is dropped once it is
                // as long as what is left.
                ++c->start;
                if (c->start >= kShortList && c->start >= c->size()) {
                    c->rows.erase(c->rows.begin(), c->rows.begin() + static_cast<std::ptrdiff_t>(c->start));
                    c->start = 0;
                }
            } else {
                c->rows.erase(c->rows.begin() + static_cast<std::ptrdiff_t>(c->start + left));
            }
            if (c->size() == 0) {
                // The last chunk stays, empty, so a calendar that runs dry does not reallocate.
                if (chunks_.size() > 1) {
                    chunks_.erase(c);
                } else {
                    c->rows.clear();
                    c->start = 0;
                }
            }
            --count_;
            return;
        }
        left -= c->size();
    }
}

void EventList::clear()
{
    chunks_.clear();
    count_ = 0;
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
// One message per list until it has room again.
bool g_fullCalendar = false;
bool g_fullInit = false;
bool g_fullRetry = false;

void tellFull(bool& told, const QString& what)
{
    run_OK = 0;
    if (told)
        return;
    told = true;
    desktop().msgBox(what + QStringLiteral("已满（最多") + QString::number(EventList::kCapacity)
                     + QStringLiteral("个事件），新事件未能加入，仿真将停止，请核查！"));
}

bool insertInto(EventList& list, bool& told, const QString& what, EventClass eventClass, int element,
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

int32_t n_retryEvent()
{
    return static_cast<int32_t>(event_retryList.size());
}

bool insert_Event(EventClass eventClass, int element, int subKind, float time, int32_t extra)
{
    return insertInto(event_List, g_fullCalendar, QStringLiteral("仿真事件表"), eventClass, element, subKind,
                      time, extra);
}

bool insert_InitEvent(EventClass eventClass, int element, int subKind, float time, int32_t extra)
{
    return insertInto(event_initList, g_fullInit, QStringLiteral("初始事件表"), eventClass, element, subKind,
                      time, extra);
}

const EventRecord* head_Event()
{
    if (event_List.empty()) {
        g_handling = false;
        return nullptr;
    }
    g_handling = true;
    g_handledSeq = event_List.head().seq;
    return &event_List.head();
}

void pop_Event(HandlerResult result)
{
    int32_t pos = 1;
    if (g_handling) {
        g_handling = false;
        // Handlers insert behind the events of their time, so the handled event is nearly
        // always still the head.
        if (event_List.empty() || event_List.head().seq != g_handledSeq)
            pos = event_List.positionOf(g_handledSeq);
        if (pos == 0)
            return;  // the handler withdrew its own event
    }
    if (pos > event_List.count())
        return;
    if (result == HandlerResult::Blocked)
        append_RetryEvent(event_List.row(pos));
    event_List.removeAt(pos);
    if (event_List.count() < EventList::kCapacity)
        g_fullCalendar = false;
}

int32_t find_Event(EventClass eventClass, int element)
{
    return event_List.findFirst(
        [&](const EventRecord& r) { return r.eventClass == eventClass && r.element == element; });
}

void del_Event(EventClass eventClass, int element)
{
    delLast(event_List, eventClass, element);
}

void del_InitEvent(EventClass eventClass, int element)
{
    delLast(event_initList, eventClass, element);
}

void del_EventExact(EventClass eventClass, int element, int subKind, int32_t extra)
{
    const int32_t pos = event_List.findLast([&](const EventRecord& r) {
        return r.eventClass == eventClass && r.element == element && r.subKind == subKind && r.extra == extra;
    });
    if (pos > 0)
        event_List.removeAt(pos);
}

void del_RetryEvent(EventClass eventClass, int element, int subKind, int32_t extra)
{
    for (auto it = event_retryList.rbegin(); it != event_retryList.rend(); ++it) {
        const EventRecord& r = it->event;
        if (r.eventClass == eventClass && r.element == element && r.subKind == subKind && r.extra == extra) {
            event_retryList.erase(std::next(it).base());
            return;
        }
    }
}

bool append_RetryEvent(const EventRecord& ev)
{
    if (event_retryList.size() >= static_cast<size_t>(EventList::kCapacity)) {
        tellFull(g_fullRetry, QStringLiteral("阻塞事件表"));
        return false;
    }
    g_fullRetry = false;
    event_retryList.push_back(RetryRecord{ev, 0.0f});
    return true;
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
    g_handling = false;
}

void reset_Calendar()
{
    event_List.clear();
    event_initList.clear();
    event_retryList.clear();
    simu_Clock = 0.0f;
    run_OK = 1;
    std::fill(buf_lastPrt.begin(), buf_lastPrt.end(), QString());
    g_handling = false;
    g_handledSeq = 0;
    g_fullCalendar = g_fullInit = g_fullRetry = false;
}

}  // namespace Model_base
}  // namespace kova
