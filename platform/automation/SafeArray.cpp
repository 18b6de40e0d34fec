#include "platform/automation/SafeArray.h"

#include "platform/automation/ReleaseScope.h"
#include "platform/automation/VbError.h"

#include <new>
#include <utility>

namespace kova {

namespace {

// A guard against shapes no model can mean (and that would take the machine's memory):
// 2^27 elements are 4 GB of Variants.
constexpr size_t kMaxElements = size_t(1) << 27;

size_t checkedSize(const std::vector<ArrayBound>& bounds)
{
    if (bounds.empty() || bounds.size() > size_t(SafeArray::kMaxDims))
        throw VbError(vberr::SubscriptOutOfRange);
    size_t total = 1;
    for (const ArrayBound& b : bounds) {
        if (b.count < 0 || int64_t(b.lower) + int64_t(b.count) - 1 > INT32_MAX)
            throw VbError(vberr::SubscriptOutOfRange);
        if (b.count == 0) {
            total = 0;
            continue;
        }
        if (total != 0 && size_t(b.count) > kMaxElements / total)
            throw VbError(vberr::OutOfMemory);
        total *= size_t(b.count);
    }
    return total;
}

void resizeData(std::vector<Variant>& data, size_t n)
{
    try {
        data.resize(n);
    } catch (const std::bad_alloc&) {
        throw VbError(vberr::OutOfMemory);
    } catch (const std::length_error&) {
        throw VbError(vberr::OutOfMemory);
    }
}

}  // namespace

SafeArray::~SafeArray()
{
    ReleaseScope scope;
    for (Variant& v : data_)
        scope.release(v);
}

SafeArray::SafeArray(std::vector<ArrayBound> bounds, bool fixed) : fixed_(fixed)
{
    const size_t n = checkedSize(bounds);
    bounds_ = std::move(bounds);
    shapeChanged();
    resizeData(data_, n);
}

ArrayPtr SafeArray::create(std::vector<ArrayBound> bounds, bool fixed)
{
    return std::make_shared<SafeArray>(std::move(bounds), fixed);
}

ArrayPtr SafeArray::fromValues(std::vector<Variant> values)
{
    auto a = std::make_shared<SafeArray>();
    a->bounds_.push_back(ArrayBound{0, int32_t(values.size())});
    a->shapeChanged();
    a->data_ = std::move(values);
    // Elements are values, never links into someone else's variables.
    for (Variant& v : a->data_) {
        if (v.isByRef())
            v = Variant(v.deref());
    }
    return a;
}

int32_t SafeArray::lbound(int dim) const
{
    if (dim < 1 || dim > dims())
        throw VbError(vberr::SubscriptOutOfRange);
    return bounds_[size_t(dim - 1)].lower;
}

int32_t SafeArray::ubound(int dim) const
{
    if (dim < 1 || dim > dims())
        throw VbError(vberr::SubscriptOutOfRange);
    return bounds_[size_t(dim - 1)].upper();
}

size_t SafeArray::offset(std::span<const int32_t> subscripts) const
{
    if (subscripts.size() != bounds_.size() || bounds_.empty())
        throw VbError(vberr::SubscriptOutOfRange);
    size_t off = 0;
    size_t stride = 1;
    for (size_t d = 0; d < bounds_.size(); ++d) {
        const ArrayBound& b = bounds_[d];
        const int64_t rel = int64_t(subscripts[d]) - b.lower;
        if (rel < 0 || rel >= b.count)
            throw VbError(vberr::SubscriptOutOfRange);
        off += size_t(rel) * stride;
        stride *= size_t(b.count);
    }
    return off;
}

Variant& SafeArray::at(std::span<const int32_t> subscripts)
{
    return data_[offset(subscripts)];
}

const Variant& SafeArray::at(std::span<const int32_t> subscripts) const
{
    return data_[offset(subscripts)];
}

void SafeArray::outOfRange()
{
    throw VbError(vberr::SubscriptOutOfRange);
}

void SafeArray::redim(std::vector<ArrayBound> bounds, bool preserve)
{
    if (fixed_)
        throw VbError(vberr::ArrayFixed);
    const size_t n = checkedSize(bounds);
    if (preserve && !bounds_.empty()) {
        if (bounds.size() != bounds_.size())
            throw VbError(vberr::SubscriptOutOfRange);
        const size_t last = bounds.size() - 1;
        for (size_t d = 0; d < bounds.size(); ++d) {
            const bool sameLower = bounds[d].lower == bounds_[d].lower;
            if (!sameLower || (d != last && bounds[d].count != bounds_[d].count))
                throw VbError(vberr::SubscriptOutOfRange);
        }
        // First index fastest: the elements that stay are exactly the storage's prefix.
        resizeData(data_, n);
        bounds_ = std::move(bounds);
        shapeChanged();
        return;
    }
    std::vector<Variant> fresh;
    resizeData(fresh, n);
    data_ = std::move(fresh);
    bounds_ = std::move(bounds);
    shapeChanged();
}

void SafeArray::shapeChanged()
{
    const bool oneDim = bounds_.size() == 1;
    lower1_ = oneDim ? bounds_[0].lower : 0;
    count1_ = oneDim ? uint32_t(bounds_[0].count) : 0;
}

// A moved-from array has no elements: its count goes with them.
SafeArray::SafeArray(SafeArray&& o) noexcept
    : bounds_(std::move(o.bounds_)), data_(std::move(o.data_)), lower1_(o.lower1_), count1_(o.count1_),
      fixed_(o.fixed_)
{
    o.bounds_.clear();
    o.data_.clear();
    o.shapeChanged();
}

SafeArray& SafeArray::operator=(SafeArray&& o) noexcept
{
    if (this != &o) {
        bounds_ = std::move(o.bounds_);
        data_ = std::move(o.data_);
        fixed_ = o.fixed_;
        shapeChanged();
        o.bounds_.clear();
        o.data_.clear();
        o.shapeChanged();
    }
    return *this;
}

void SafeArray::clearValues()
{
    for (Variant& v : data_)
        v = Variant();
}

}  // namespace kova
