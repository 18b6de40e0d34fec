// What the optimisation window tests share.
#pragma once

#include "UiTestSupport.h"
#include "support/TestPaths.h"
#include "ui/dialogs/OptDialogs.h"

#include <QString>

namespace kova::test {

// The model whose optimum is known by construction (tests/data/optimisation/known.KVsim).
inline QString knownModel()
{
    return dataPath("/optimisation/known.KVsim");
}

// The known model (X in 0..6, Y in {1, 2, 4}, X + Y <= 6, the objective
// 100 - (X - 3)^2 - (Y - 2)^2, largest at X = 3, Y = 2) with its optimisation file beside it,
// opened with 文件 > 打开, and the search tab clicked.
class KnownSearchTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        test::desktop().expectOpenFile(knownModel());
        action("m_12")->trigger();
        settle();
        window->SSTab1->setTab(3);
        settle();
    }
    void TearDown() override
    {
        test::desktop().setDoEventsHook(nullptr);
        ui::unload_OptDialogs();
        UiTest::TearDown();
    }
};

}  // namespace kova::test
