/*
 * Holds the one shared set of element hooks, plus the labour call serial and the fallback
 * animation interval, which reset_ElementHooks restores together.
 */
#include "engine/elements/ElementHooks.h"

namespace kova::Model_base {

int32_t n_laborCall = 0;
float anim_Interval = 1.0f;

namespace {
ElementHooks g_hooks;
}

ElementHooks& element_Hooks()
{
    return g_hooks;
}

float animation_Interval()
{
    return g_hooks.animInterval ? g_hooks.animInterval() : anim_Interval;
}

void reset_ElementHooks()
{
    // Overwrites the object in place, so references obtained from element_Hooks() stay valid and
    // see the emptied hooks.
    g_hooks = ElementHooks();
    n_laborCall = 0;
    anim_Interval = 1.0f;
}

}  // namespace kova::Model_base
