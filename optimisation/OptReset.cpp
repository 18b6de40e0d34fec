/*
 * Runs the resets of the optimisation modules one after another, then fills slots of
 * model_WindowCalls(), through which the model commands can open an optimisation file, empty the
 * lists or pass on a changed set-up.
 */
#include "optimisation/OptReset.h"

#include "optimisation/GeneticAnnealing.h"
#include "optimisation/OptFile.h"
#include "optimisation/ConvergenceChart.h"
#include "optimisation/OptSetup.h"
#include "optimisation/ResultsList.h"
#include "optimisation/RunPanel.h"
#include "optimisation/Sampling.h"
#include "optimisation/TrialPlaces.h"
#include "optimisation/TrialRun.h"
#include "persistence/ModelCommands.h"

namespace kova::Model_base {

void reset_Optimisation()
{
    reset_OptSetup();
    reset_OptFile();
    reset_TrialRun();
    reset_TrialPlaces();
    reset_Sampling();
    reset_Genetic();
    reset_RunPanel();
    init_OPTrun::reset_Chart();
    init_OPTview::reset_ResultsList();
    ModelWindowCalls& calls = model_WindowCalls();
    calls.open_OPTfile = [](const QString& path) { open_OPTfile(path); };
    // The lists, the saved mark and the trial record are handled together, so results do not
    // outlive the set-up they were found with.
    calls.clear_OptLists = [] {
        clear_OPTlists();
        mark_SetupSaved(QString());
        frmMDI::clear_TrialRecord();
    };
    calls.setup_Changed = setup_Changed;
    calls.save_SetupChanges = frmMDI::save_SetupChanges;
}

}  // namespace kova::Model_base
