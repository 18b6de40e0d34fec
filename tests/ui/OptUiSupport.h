// What the optimisation window tests share.
#pragma once

#include "UiTestSupport.h"
#include "engine/run/RunControl.h"
#include "optimisation/OptSetup.h"
#include "optimisation/RunPanel.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialRun.h"
#include "support/TestPaths.h"
#include "ui/dialogs/OptDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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

// The cells of the results list's rows, in list order (the best row first).
inline std::vector<QStringList> resultCells()
{
    std::vector<QStringList> out;
    for (const init_OPTview::ResultRow& r : init_OPTview::rows)
        out.push_back(QStringList{r.number, r.results, r.best} + r.paras);
    return out;
}

// The opened file searched without the window, its trials in this process, set up as the run
// command sets up a search (run length 10); the rows it leaves in the list.
inline std::vector<QStringList> headlessCells(const std::function<SearchStatus()>& search, SearchStatus expected)
{
    kova::frmMDI::clear_TrialRecord();
    EXPECT_TRUE(Model_base::check_OPTvars());
    EXPECT_TRUE(Model_base::check_Constraints());
    init_OPTview::set_Columns(Model_base::opt_numVar);
    kova::frmMDI::opt_Panel().runLength = QStringLiteral("10");
    Model_base::opt_Running = 1;
    kova::frmMDI::run_ID = 1;
    EXPECT_EQ(search(), expected);
    Model_base::opt_Running = 0;
    kova::frmMDI::run_ID = 0;
    return resultCells();
}

}  // namespace kova::test
