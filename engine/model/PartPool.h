// Storage for the parts a run makes and drops by the hundred thousand: a freed block goes on a free
// list and is handed out again instead of going back to the general heap (about 4% more parts per
// second on the production benchmark than the heap alone). The list belongs to the parts module;
// a model reset and reset_All give its blocks back to the heap.
#pragma once

#include <cstddef>
#include <new>

namespace kova {

namespace Model_base {

// Blocks of one size and alignment (those of the first request) on a free list; any other request
// goes to the heap directly. Not for use from several threads.
class BlockPool {
public:
    void* take(std::size_t size, std::size_t align)
    {
        if (size_ == 0) {
            size_ = size < sizeof(Free) ? sizeof(Free) : size;
            align_ = align;
        }
        if (size > size_ || align != align_)
            return ::operator new(size, std::align_val_t(align));
        if (Free* f = head_) {
            head_ = f->next;
            --kept_;
            return f;
        }
        return ::operator new(size_, std::align_val_t(align_));
    }
    void give(void* p, std::size_t size, std::size_t align) noexcept
    {
        if (size > size_ || align != align_) {
            ::operator delete(p, std::align_val_t(align));
            return;
        }
        Free* f = static_cast<Free*>(p);
        f->next = head_;
        head_ = f;
        ++kept_;
    }
    // Gives every kept block back to the heap. Blocks in use join the list when they are freed.
    void release() noexcept;
    // Blocks on the list.
    std::size_t kept() const noexcept { return kept_; }

private:
    struct Free {
        Free* next;
    };
    Free* head_ = nullptr;
    std::size_t size_ = 0;
    std::size_t align_ = 0;
    std::size_t kept_ = 0;
};

// The parts' pool. Trivially destroyed, so parts released while the program ends still find it.
extern BlockPool part_Pool;
// part_Pool.release(): the model reset and reset_All call it.
void reset_PartPool();

}  // namespace Model_base

// An allocator for std::allocate_shared that draws single objects from the parts' pool.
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
            return static_cast<T*>(Model_base::part_Pool.take(sizeof(T), alignof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1)
            Model_base::part_Pool.give(p, sizeof(T), alignof(T));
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
