// Asking ahead for a line of memory, for the run loop's warming.
#pragma once

namespace kova {

// A prefetch the compiler keeps. A helper whose only effect is __builtin_prefetch counts for GCC
// as a function without effects, and calls of it are dropped (GCC 12 at -O2 dropped the warming's
// asks for the element slots' entries and a kept destination's second step whole); the empty asm
// is an effect it must keep, and emits nothing.
inline void prefetch_Line(const void* p)
{
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
}

}  // namespace kova
