// What the optimisation window tests share.
#pragma once

#include "UiTestSupport.h"
#include "support/TestPaths.h"

#include <QString>

namespace kova::test {

// The model whose optimum is known by construction (tests/data/optimisation/known.KVsim).
inline QString knownModel()
{
    return dataPath("/optimisation/known.KVsim");
}

}  // namespace kova::test
