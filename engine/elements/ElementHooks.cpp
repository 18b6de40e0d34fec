#include "engine/elements/ElementHooks.h"

namespace kova::Model_base {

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
}

}  // namespace kova::Model_base
