// The slots in use of an array with a usage flag per slot: ascending, from a first slot up to a
// last one (the highest slot handed out), skipping every slot whose flag is 0. Every loop over
// the elements of a kind walks them this way, so deleting and creating elements never drops an
// element out of a run, a save or the drawing (the slot handed out last may lie below others).
#pragma once

#include <cstddef>
#include <vector>

namespace kova {

class SlotRange {
public:
    class iterator {
    public:
        iterator(const std::vector<int>* flags, int at, int last) : flags_(flags), at_(at), last_(last) { skip(); }
        int operator*() const { return at_; }
        iterator& operator++()
        {
            ++at_;
            skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return at_ != o.at_; }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        void skip()
        {
            while (at_ <= last_ && (*flags_)[static_cast<size_t>(at_)] == 0)
                ++at_;
        }
        const std::vector<int>* flags_;
        int at_;
        int last_;
    };

    // Slots first..last of flags (last is clipped to the array, first to 1).
    SlotRange(const std::vector<int>& flags, int last, int first = 1)
        : flags_(&flags), first_(first < 1 ? 1 : first),
          last_(last < static_cast<int>(flags.size()) ? last : static_cast<int>(flags.size()) - 1)
    {
    }
    iterator begin() const { return iterator(flags_, first_, last_); }
    iterator end() const { return iterator(flags_, last_ < first_ ? first_ : last_ + 1, last_); }
    bool empty() const { return begin() == end(); }

private:
    const std::vector<int>* flags_;
    int first_;
    int last_;
};

}  // namespace kova
