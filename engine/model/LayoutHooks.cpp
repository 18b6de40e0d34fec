#include "engine/model/LayoutHooks.h"

namespace kova {

// Constant-initialised, so hooks asked for while statics are still being made find it.
constinit LayoutHooks detail::noLayoutHooks;
LayoutHooks* detail::layoutHooksInUse = &detail::noLayoutHooks;

LayoutHooks* setLayoutHooks(LayoutHooks* h)
{
    LayoutHooks* prev = layoutHooks_Installed() ? detail::layoutHooksInUse : nullptr;
    detail::layoutHooksInUse = h ? h : &detail::noLayoutHooks;
    return prev;
}

}  // namespace kova
