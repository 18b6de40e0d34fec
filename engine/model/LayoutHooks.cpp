#include "engine/model/LayoutHooks.h"

namespace kova {

namespace {
LayoutHooks& noHooks()
{
    static LayoutHooks none;
    return none;
}
LayoutHooks* g_hooks = nullptr;
}  // namespace

LayoutHooks& layoutHooks()
{
    return g_hooks ? *g_hooks : noHooks();
}

bool layoutHooks_Installed()
{
    return g_hooks != nullptr;
}

LayoutHooks* setLayoutHooks(LayoutHooks* h)
{
    LayoutHooks* prev = g_hooks;
    g_hooks = h;
    return prev;
}

}  // namespace kova
