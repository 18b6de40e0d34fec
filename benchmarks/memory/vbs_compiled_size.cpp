// The heap a compiled script holds: each file given is compiled once in a scratch engine (so
// that what the library makes on first use is made), then in a fresh engine after a small text
// (so that the engine's own tables are made), and the bytes that compilation leaves allocated are
// counted exactly, by this program's own malloc family. Prints one line per file and the total.
// Usage: vbs_compiled_size FILE.vbs...
//
// Each block counts as the usable bytes of a block made to measure for its request (glibc: the
// request and the 8 bytes of the block's size, rounded up to 16, at least 32, less those 8): what
// the compiled form holds for what it asked. malloc_usable_size of the block itself also counts
// the slack of a free block reused whole (glibc hands out a free block of up to 31 bytes more than
// the request rather than split off a remainder too small for a block of its own), which depends
// on what the compile freed before, in what order: a change in the compile's frees moved files
// no change touched by up to 160 bytes. That slack is printed apart.
#include "platform/vbscript/engine/Engine.h"

#include <QFile>
#include <QHashSeed>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <sys/mman.h>

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_realloc(void*, size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

long long g_live = 0;   // bytes allocated and not freed, each block as made to measure
long long g_slack = 0;  // what malloc_usable_size counts besides, for the same blocks

long long madeToMeasure(size_t n)
{
    const size_t block = (n + 8 + 15) & ~size_t(15);
    return (long long)(block < 32 ? 32 : block) - 8;
}

// The live blocks' requests, by address: open addressing in pages of its own (no malloc), a
// block allocated before the table or past its room is not counted.
struct Block {
    uintptr_t p;
    size_t n;
};
constexpr size_t kSlots = size_t(1) << 22;
Block* g_table = nullptr;
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
struct Lock {
    Lock()
    {
        while (g_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { g_lock.clear(std::memory_order_release); }
};

size_t slotOf(uintptr_t p)
{
    return size_t((p >> 4) * 0x9E3779B97F4A7C15ull >> (64 - 22));
}

Block* table()
{
    if (!g_table) {
        void* m = mmap(nullptr, kSlots * sizeof(Block), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        g_table = m == MAP_FAILED ? nullptr : static_cast<Block*>(m);
    }
    return g_table;
}

void remember(void* q, size_t n)
{
    Block* t = table();
    if (!t)
        return;
    const auto p = uintptr_t(q);
    for (size_t i = slotOf(p), k = 0; k < kSlots; i = (i + 1) & (kSlots - 1), ++k) {
        if (t[i].p == 0) {
            t[i] = {p, n};
            g_live += madeToMeasure(n);
            g_slack += (long long)malloc_usable_size(q) - madeToMeasure(n);
            return;
        }
    }
}

// Backward-shift deletion: no tombstones, a lookup stops at the first empty slot.
// The block's request; 0 for one not counted.
size_t forget(void* q)
{
    Block* t = table();
    if (!t)
        return 0;
    const auto p = uintptr_t(q);
    size_t i = slotOf(p);
    while (t[i].p != p) {
        if (t[i].p == 0)
            return 0;
        i = (i + 1) & (kSlots - 1);
    }
    const size_t n = t[i].n;
    g_live -= madeToMeasure(n);
    g_slack -= (long long)malloc_usable_size(q) - madeToMeasure(t[i].n);
    for (size_t j = (i + 1) & (kSlots - 1); t[j].p != 0; j = (j + 1) & (kSlots - 1)) {
        const size_t home = slotOf(t[j].p);
        // t[j] may move into the hole at i unless its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            t[i] = t[j];
            i = j;
        }
    }
    t[i] = {0, 0};
    return n;
}

void* counted(void* p, size_t n)
{
    if (p) {
        const Lock lock;
        remember(p, n);
    }
    return p;
}

}  // namespace

extern "C" {
void* malloc(size_t n) { return counted(__libc_malloc(n), n); }
void* calloc(size_t a, size_t b) { return counted(__libc_calloc(a, b), a * b); }
void* memalign(size_t a, size_t n) { return counted(__libc_memalign(a, n), n); }
void* aligned_alloc(size_t a, size_t n) { return counted(__libc_memalign(a, n), n); }
int posix_memalign(void** r, size_t a, size_t n)
{
    void* p = counted(__libc_memalign(a, n), n);
    if (!p)
        return 12;  // ENOMEM
    *r = p;
    return 0;
}
void free(void* p)
{
    if (p) {
        const Lock lock;
        forget(p);
    }
    __libc_free(p);
}
void* realloc(void* q, size_t n)
{
    size_t was = 0;
    if (q) {
        const Lock lock;
        was = forget(q);
    }
    void* p = __libc_realloc(q, n);
    if (!p && n != 0 && q) {
        // The old block stays.
        const Lock lock;
        if (was)
            remember(q, was);
        return p;
    }
    return counted(p, n);
}
}

int main(int argc, char** argv)
{
    // Hash tables grow alike in every run.
    QHashSeed::setDeterministicGlobalSeed();
    long long total = 0;
    long long slack = 0;
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QString text = QString::fromUtf8(f.readAll());
        try {
            kova::vbs::detail::Engine scratch;
            scratch.compile(text, false, nullptr);
        } catch (...) {
        }
        kova::vbs::detail::Engine eng;
        eng.compile(QStringLiteral("x = 1"), false, nullptr);
        const long long before = g_live;
        const long long slackBefore = g_slack;
        std::shared_ptr<kova::vbs::detail::Unit> unit;
        try {
            unit = eng.compile(text, false, nullptr);
        } catch (...) {
            // A file that does not compile holds nothing.
        }
        const long long held = g_live - before;
        total += held;
        slack += g_slack - slackBefore;
        std::printf("%s %lld\n", argv[i], held);
    }
    std::printf("total %lld\n", total);
    std::printf("the allocator's slack in those blocks besides: %lld\n", slack);
    return 0;
}
