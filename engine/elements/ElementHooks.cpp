#include "engine/elements/ElementHooks.h"

namespace kova::Model_base {

int32_t n_laborCall = 0;

namespace {
ElementHooks g_hooks;
}

ElementHooks& element_Hooks()
{
    return g_hooks;
}

float animation_Interval()
{
    return g_hooks.animInterval ? g_hooks.animInterval() : 1.0f;
}

void reset_ElementHooks()
{
    g_hooks = ElementHooks();
    n_laborCall = 0;
}

}  // namespace kova::Model_base
