// Releasing deep structures without recursion: an array of arrays, a dictionary of dictionaries
// or a chain of objects 200 000 levels deep would otherwise be freed by 200 000 nested destructor
// calls and overflow the native stack. A container's destructor releases its values through a
// scope; the outermost scope of the thread collects what would cascade (the last reference to an
// array or object) and frees it one level at a time when it ends.
#pragma once

#include "Variant.h"

#include <vector>

namespace kova {

class ReleaseScope {
public:
    ReleaseScope() noexcept;
    ~ReleaseScope();
    ReleaseScope(const ReleaseScope&) = delete;
    ReleaseScope& operator=(const ReleaseScope&) = delete;

    // v is Empty afterwards; what it held is freed now or by the outermost scope.
    void release(Variant& v) noexcept;

private:
    bool outer_;
    std::vector<Variant> pending_;  // the outermost scope's queue
};

}  // namespace kova
