// A fixed table of entries 0..N that most element records never fill (setup, breakdown and level
// alarm lists, a segment's drawing points): its storage is made on the first write, so the record
// that holds it stays small. The continuous step walks every element record several times: with
// these tables inline a pipe took 39 KB (now 7 KB), a machine 25 KB (now 2 KB) and a segment 2 KB
// (now 1.2 KB), and a step of 1000 elements ran out of the core's cache. benchmarks/bench_flow,
// 1000 elements, best ns per element-step over 5 runs (release tree without profile, busy machine):
// 1117 before, 1006 after; 100 elements 548 and 539. With the rest of the step's layout work (the
// fields a step reads at the front of the segment, pipe and statement records, one handle per
// flow global, one level per element in the alarm stage), release tree with profile, 8 runs each,
// alternating, load 25: 1000 elements best 1075 -> 801 (median 1103 -> 820), 100 elements
// 498 -> 453, 10 elements 617 -> 584; the goal's ratio 2.04..2.16 -> 1.70..1.79.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace kova {

template <class Entry, std::size_t N>
class RareTable {
public:
    RareTable() = default;
    RareTable(const RareTable& o) : rows_(o.rows_ ? std::make_unique<Rows>(*o.rows_) : nullptr) {}
    RareTable& operator=(const RareTable& o)
    {
        if (this != &o)
            rows_ = o.rows_ ? std::make_unique<Rows>(*o.rows_) : nullptr;
        return *this;
    }
    RareTable(RareTable&&) noexcept = default;
    RareTable& operator=(RareTable&&) noexcept = default;

    // Entry k (0..N, checked by the caller) as read: an empty entry while nothing was written.
    const Entry& operator[](std::size_t k) const { return rows_ ? (*rows_)[k] : empty(); }
    // Entry k for writing (0..N, checked by the caller): the storage is made now.
    Entry& write(std::size_t k)
    {
        if (!rows_)
            rows_ = std::make_unique<Rows>();
        return (*rows_)[k];
    }

private:
    using Rows = std::array<Entry, N + 1>;
    static const Entry& empty()
    {
        static const Entry none{};
        return none;
    }
    std::unique_ptr<Rows> rows_;
};

}  // namespace kova
