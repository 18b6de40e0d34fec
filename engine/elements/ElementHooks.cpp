#include "engine/elements/ElementHooks.h"

namespace kova::Model_base {

namespace {
ElementHooks g_hooks;
}

ElementHooks& element_Hooks()
{
    return g_hooks;
}

void reset_ElementHooks()
{
    g_hooks = ElementHooks();
}

}  // namespace kova::Model_base
