// The heap a compiled script holds: each file given is compiled once in a scratch engine (so
// that what the library makes on first use is made), then in a fresh engine after a small text
// (so that the engine's own tables are made), and the bytes that compilation leaves allocated are
// counted exactly, by this program's own malloc family. Prints one line per file and the total.
// Usage: vbs_compiled_size FILE.vbs...
#include "platform/vbscript/engine/Engine.h"

#include <QFile>
#include <QHashSeed>

#include <cstdio>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_realloc(void*, size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
long long g_live = 0;  // bytes allocated and not freed, as malloc_usable_size counts them
void* counted(void* p)
{
    if (p)
        g_live += (long long)malloc_usable_size(p);
    return p;
}
}  // namespace

extern "C" {
void* malloc(size_t n) { return counted(__libc_malloc(n)); }
void* calloc(size_t a, size_t b) { return counted(__libc_calloc(a, b)); }
void* memalign(size_t a, size_t n) { return counted(__libc_memalign(a, n)); }
void* aligned_alloc(size_t a, size_t n) { return counted(__libc_memalign(a, n)); }
int posix_memalign(void** r, size_t a, size_t n)
{
    void* p = counted(__libc_memalign(a, n));
    if (!p)
        return 12;  // ENOMEM
    *r = p;
    return 0;
}
void free(void* p)
{
    if (p)
        g_live -= (long long)malloc_usable_size(p);
    __libc_free(p);
}
void* realloc(void* q, size_t n)
{
    const long long old = q ? (long long)malloc_usable_size(q) : 0;
    void* p = __libc_realloc(q, n);
    if (p || n == 0)
        g_live -= old;
    return counted(p);
}
}

int main(int argc, char** argv)
{
    // Hash tables grow alike in every run.
    QHashSeed::setDeterministicGlobalSeed();
    long long total = 0;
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
        std::shared_ptr<kova::vbs::detail::Unit> unit;
        try {
            unit = eng.compile(text, false, nullptr);
        } catch (...) {
            // A file that does not compile holds nothing.
        }
        const long long held = g_live - before;
        total += held;
        std::printf("%s %lld\n", argv[i], held);
    }
    std::printf("total %lld\n", total);
    return 0;
}
