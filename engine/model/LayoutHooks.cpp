#include "engine/model/LayoutHooks.h"

namespace kova {

namespace {
// Constant-initialised, so hooks asked for while statics are still being made find it.
constinit LayoutHooks g_none;
}  // namespace

LayoutHooks* detail::layoutHooksInUse = &g_none;

bool layoutHooks_Installed()
{
    return detail::layoutHooksInUse != &g_none;
}

LayoutHooks* setLayoutHooks(LayoutHooks* h)
{
    LayoutHooks* prev = layoutHooks_Installed() ? detail::layoutHooksInUse : nullptr;
    detail::layoutHooksInUse = h ? h : &g_none;
    return prev;
}

}  // namespace kova
