// Script arrays: 1 to 60 dimensions, per-dimension bounds, elements stored first index fastest
// (so ReDim Preserve of the last dimension keeps every element in place).
#pragma once

#include "Variant.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kova {

struct ArrayBound {
    int32_t lower = 0;
    int32_t count = 0;  // elements in this dimension; upper = lower + count - 1
    int32_t upper() const { return lower + count - 1; }
};

class SafeArray {
public:
    static constexpr int kMaxDims = 60;

    SafeArray() = default;
    SafeArray(const SafeArray&) = default;
    SafeArray(SafeArray&& o) noexcept;
    SafeArray& operator=(const SafeArray&) = default;
    SafeArray& operator=(SafeArray&& o) noexcept;
    // Elements go through a release scope: an array of arrays many levels deep is freed without recursion.
    ~SafeArray();
    // Throws VbError 9 on a bad shape (0 or > 60 dimensions, negative count).
    explicit SafeArray(std::vector<ArrayBound> bounds, bool fixed = false);
    static ArrayPtr create(std::vector<ArrayBound> bounds, bool fixed = false);
    // A one-dimensional 0-based array of the given values (the script's Array()).
    static ArrayPtr fromValues(std::vector<Variant> values);

    int dims() const { return int(bounds_.size()); }
    const std::vector<ArrayBound>& bounds() const { return bounds_; }
    // dim is 1-based as in LBound/UBound; throws 9 when out of range.
    int32_t lbound(int dim = 1) const;
    int32_t ubound(int dim = 1) const;
    size_t size() const { return data_.size(); }
    // A one-dimensional array's lower bound and count as kept beside the storage, so that a test
    // of its shape reads no bounds' storage; count 0 for any other array.
    int32_t lower1() const { return lower1_; }
    uint32_t count1() const { return count1_; }
    bool fixed() const { return fixed_; }
    void setFixed(bool f) { fixed_ = f; }

    // Element by subscripts; throws VbError 9 (subscript out of range) on a wrong count or value.
    Variant& at(std::span<const int32_t> subscripts);
    const Variant& at(std::span<const int32_t> subscripts) const;
    // One and two dimensions, inline: a call into this library per element was a tenth of a
    // script loop that reads and writes an array.
    // A one-dimensional array keeps its lower bound and its count beside the storage (one
    // dependent load less per element); any other array counts 0 there, so one test answers
    // both (the count from the vector's two ends and the dimension's test were 5 instructions
    // more an element).
    Variant& at1(int32_t i)
    {
        const uint64_t rel = uint64_t(int64_t(i) - lower1_);
        if (rel >= count1_) [[unlikely]]
            outOfRange();
        return data_[size_t(rel)];
    }
    // The element at subscript i of a one-dimensional array; null where there is none.
    Variant* find1(int64_t i)
    {
        const uint64_t rel = uint64_t(i - lower1_);
        return rel < count1_ ? &data_[size_t(rel)] : nullptr;
    }
    Variant& at2(int32_t i, int32_t j)
    {
        if (bounds_.size() != 2) [[unlikely]]
            outOfRange();
        const int64_t ri = int64_t(i) - bounds_[0].lower;
        const int64_t rj = int64_t(j) - bounds_[1].lower;
        if (ri < 0 || ri >= bounds_[0].count || rj < 0 || rj >= bounds_[1].count) [[unlikely]]
            outOfRange();
        return data_[size_t(ri) + size_t(rj) * size_t(bounds_[0].count)];
    }
    // Flat storage in first-index-fastest order.
    std::vector<Variant>& data() { return data_; }
    const std::vector<Variant>& data() const { return data_; }

    // ReDim: fixed arrays raise 10; Preserve may change only the last dimension's upper bound
    // (else 9) and keeps the values that still fit.
    void redim(std::vector<ArrayBound> bounds, bool preserve);
    // Erase of a fixed array: every element back to its initial value.
    void clearValues();

private:
    [[noreturn]] static void outOfRange();  // VbError 9
    size_t offset(std::span<const int32_t> subscripts) const;

    void shapeChanged();  // after every change of bounds_

    std::vector<ArrayBound> bounds_;
    std::vector<Variant> data_;
    int32_t lower1_ = 0;
    // The one dimension's count (the storage's size), else 0; beside it in the same word, so
    // the array is no larger for it.
    uint32_t count1_ : 31 = 0;
    uint32_t fixed_ : 1 = 0;
};

}  // namespace kova
