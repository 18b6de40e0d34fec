#include "platform/automation/ReleaseScope.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"

namespace kova {

namespace {

thread_local std::vector<Variant>* tPending = nullptr;

// The last reference to an array or object: releasing it frees what it holds.
bool cascades(const Variant& v) noexcept
{
    if (v.type() == Variant::Type::Array)
        return v.arrayRef() && v.arrayRef().use_count() == 1;
    if (v.type() == Variant::Type::Object)
        return v.objRef() && v.objRef().use_count() == 1;
    return false;
}

}  // namespace

ReleaseScope::ReleaseScope() noexcept : outer_(tPending == nullptr)
{
    if (outer_)
        tPending = &pending_;
}

ReleaseScope::~ReleaseScope()
{
    if (!outer_)
        return;
    // Each round frees what the one before queued, and queues what those values held.
    std::vector<Variant> batch;
    while (!pending_.empty()) {
        batch.swap(pending_);
        batch.clear();
    }
    tPending = nullptr;
}

void ReleaseScope::release(Variant& v) noexcept
{
    if (!outer_ && cascades(v)) {
        try {
            tPending->push_back(std::move(v));
            return;
        } catch (...) {
            // No room to queue it: free it here.
        }
    }
    v = Variant();
}

}  // namespace kova
