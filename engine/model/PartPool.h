// Storage for the parts a run makes and drops by the hundred thousand: freed blocks are kept on
// a per-thread list and handed out again instead of going back to the general heap.
#pragma once

#include <cstddef>
#include <new>

namespace kova {

namespace detail {
template <std::size_t Size, std::size_t Align>
class BlockPool {
public:
    static void* take()
    {
        Free*& head = list();
        if (Free* f = head) {
            head = f->next;
            return f;
        }
        return ::operator new(Size, std::align_val_t(Align));
    }
    static void give(void* p) noexcept
    {
        Free*& head = list();
        Free* f = static_cast<Free*>(p);
        f->next = head;
        head = f;
    }

private:
    struct Free {
        Free* next;
    };
    static_assert(Size >= sizeof(Free));
    static Free*& list()
    {
        thread_local Free* head = nullptr;
        return head;
    }
};
}  // namespace detail

// An allocator for std::allocate_shared that draws single objects from the block pool.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n == 1)
            return static_cast<T*>(detail::BlockPool<sizeof(T), alignof(T)>::take());
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1)
            detail::BlockPool<sizeof(T), alignof(T)>::give(p);
        else
            ::operator delete(p, std::align_val_t(alignof(T)));
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace kova
