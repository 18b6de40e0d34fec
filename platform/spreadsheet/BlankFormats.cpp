#include "platform/spreadsheet/BookData.h"

#include <algorithm>
#include <iterator>

namespace kova::xl {

void BlankFormats::addCell(int32_t row, int32_t col, int32_t style)
{
    if (style == 0)
        return;
    if (row != row_) {
        finish();
        row_ = row;
    }
    if (!pending_.empty()) {
        Run& last = pending_.back();
        if (last.style == style && last.col2 + 1 == col) {
            last.col2 = col;
            return;
        }
    }
    pending_.push_back({col, col, style});
}

// Runs in column order without overlaps; of two formats given one column the later wins.
BlankFormats::Runs BlankFormats::ordered(const Runs& runs)
{
    bool plain = true;
    for (size_t i = 1; i < runs.size() && plain; ++i)
        plain = runs[i].col1 > runs[i - 1].col2;
    if (plain)
        return runs;
    std::map<int32_t, int32_t> cells;
    for (const Run& r : runs)
        for (int32_t c = r.col1; c <= r.col2; ++c)
            cells[c] = r.style;
    Runs out;
    for (const auto& [c, style] : cells) {
        if (!out.empty() && out.back().style == style && out.back().col2 + 1 == c)
            out.back().col2 = c;
        else
            out.push_back({c, c, style});
    }
    return out;
}

void BlankFormats::insertBand(int32_t row1, int32_t row2, Runs runs)
{
    kept_ += 1 + int64_t(runs.size());
    bands_[row1] = Band{row2, std::move(runs)};
}

void BlankFormats::finish()
{
    if (pending_.empty())
        return;
    Runs runs = ordered(pending_);
    pending_.clear();
    const int32_t row = row_;
    const auto next = bands_.upper_bound(row);
    if (next != bands_.begin()) {
        Band& band = std::prev(next)->second;
        if (row <= band.row2) {
            // The row was read before: what it holds now lies over what it held, cell by cell.
            for (const Run& r : runs)
                for (int32_t c = r.col1; c <= r.col2; ++c)
                    if (later_.insert_or_assign({row, c}, r.style).second)
                        ++kept_;
            return;
        }
        if (band.row2 + 1 == row && band.runs == runs) {
            band.row2 = row;
            return;
        }
    }
    insertBand(row, row, std::move(runs));
}

int32_t BlankFormats::at(int32_t row, int32_t col) const
{
    if (!later_.empty())
        if (const auto it = later_.find({row, col}); it != later_.end())
            return it->second;
    const auto next = bands_.upper_bound(row);
    if (next == bands_.begin())
        return 0;
    const Band& band = std::prev(next)->second;
    if (row > band.row2)
        return 0;
    const auto run = std::lower_bound(band.runs.begin(), band.runs.end(), col,
                                      [](const Run& r, int32_t c) { return r.col2 < c; });
    return run != band.runs.end() && run->col1 <= col ? run->style : 0;
}

}  // namespace kova::xl
