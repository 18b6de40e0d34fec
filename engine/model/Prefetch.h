// Asking ahead for a line of memory, for the run loop's warming.
#pragma once

namespace kova {

// A prefetch the compiler keeps. A helper whose only effect is __builtin_prefetch counts for GCC
// as a function without effects, and calls of it are dropped (GCC 12 at -O2 dropped the warming's
// asks for the element slots' entries and a kept destination's second step whole; the release
// tree, across files, every call of warm_Target, of the part a shipping machine lets go of and of
// a source's setting texts); the empty asm is an effect it must keep, and emits nothing. Every
// prefetch of the run loop's warming goes through it.
inline void prefetch_Line(const void* p)
{
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
}

}  // namespace kova
