/*
 * Brings the state of the whole core back to its starting point through one fixed sequence of
 * module resets. The sequence has fixed points: the model tree goes first, the element events come
 * before the flow, and the part pool goes last, once the other resets have let go of their parts.
 * Two calls among them register services instead of resetting something. Nothing is passed in or
 * reported back; what counts as a fresh state is decided inside each module's own function.
 */
#include "shell/Reset.h"

#include "datatables/Module_Mdata.h"
#include "engine/model/Drawings.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "engine/elements/ElementEvents.h"
#include "engine/elements/PullTakes.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/PushTarget.h"
#include "engine/elements/RunDispatch.h"
#include "engine/flow/FlowState.h"
#include "engine/handling/ChartSamplers.h"
#include "engine/handling/Labor.h"
#include "engine/handling/Palette.h"
#include "engine/handling/PathsConveyors.h"
#include "engine/handling/TrackGroup.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/FoldedNames.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/PartPool.h"
#include "engine/model/Shift.h"
#include "engine/model/SleepingStarts.h"
#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "grid/GridReset.h"
#include "persistence/IconLibrary.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"
#include "optimisation/OptReset.h"
#include "planning/PlanningReset.h"
#include "workbook/Exchange.h"
#include "workbook/SheetChooser.h"
#include "workbook/CapacityReport.h"
#include "workbook/DailyView.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalSetup.h"
#include "workbook/TerminalStore.h"
#include "engine/script/RandomNumbers.h"
#include "engine/script/ScriptHost.h"
#include "explorer/CloneGroup.h"
#include "engine/script/rules/EditorState.h"
#include "engine/services/ServicesElements.h"
#include "engine/services/ServicesHandling.h"
#include "engine/services/ServicesRun.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutDialogs.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

namespace kova {

// The calls run unconditionally, one after another, with no result tested, so a reset may not
// count on anything but the calls above it. A new module's reset goes after those it depends on,
// and before the part pool if the module can hold parts.
void reset_All()
{
    // The tree first: releasing nodes releases their data tables.
    Model_base::reset_ModelTree();
    Model_base::reset_NodeLookup();
    Model_base::reset_FoldedNames();
    Model_base::reset_TreeMirror();
    Model_base::reset_WordList();
    Model_base::reset_ElementSlots();
    Model_base::reset_Shifts();
    Model_base::reset_Calendar();
    Model_base::reset_SleepingStarts();
    Model_base::reset_StatTables();
    Model_base::reset_RunDispatch();
    frmMDI::reset_RunControl();
    Model_base::reset_RunChecks();
    Model_base::reset_RunPrepare();
    Model_base::reset_ElementEvents();
    // After the element events: they clear the element hooks, which the flow fills in again.
    Model_continuos::reset_Flow();
    Model_base::reset_Planning();
    Model_base::reset_PathsConveyors();
    Model_base::reset_Tracks();
    Model_base::reset_Palette();
    Model_base::reset_Labor();
    Model_base::reset_ChartSamplers();
    Model_base::reset_PushTargets();
    Model_base::reset_RuleGlobals();
    Model_base::reset_PullTakes();
    Model_base::reset_Random();
    editor::reset_EditorState();
    Model_base::reset_ScriptHost();
    Model_function::reset_ServicesRun();
    // These two put services in place rather than clear them: a fresh start includes the element
    // and handling services. They follow the reset of the run services and should stay behind it
    // when the list is reordered.
    Model_function::register_ElementServices();
    Model_function::register_HandlingServices();
    Model_drawings::reset();
    Model_drawings::reset_Redraw();
    // The state of R_Layout is put back by three calls, the two here and reset_LayoutEdit further
    // down, so a change to how the layout starts may concern more than one of them.
    R_Layout::reset_Layout();
    R_Layout::reset_LayoutFrame();
    Module_Mdata::reset();
    Model_base::reset_ModelFiles();
    Model_base::reset_IconLibraries();
    init_Import::reset_SheetChooser();
    init_Import::reset_Exchange();
    Terminal::reset_TerminalProject();
    Terminal::reset_TerminalStore();
    Terminal::reset_TerminalSetup();
    Rpout::reset_CapacityReport();
    Runview::reset_DailyView();
    grid::reset_Grids();
    Model_base::reset_SearchSettings();
    frmMDI::reset_ModelCommands();
    Model_base::reset_Optimisation();
    Model_base::reset_NodeDisplay();
    Model_base::reset_CloneGroups();
    R_Layout::reset_LayoutEdit();
    frmMDI::reset_Toolbars();
    frmMDI::reset_DisplayModes();
    // This one belongs to kova itself, not to one of the nested namespaces, and therefore stands
    // without a qualifier.
    reset_LayoutDialogs();
    // Last: the parts the resets above released have given their blocks back to the pool.
    Model_base::reset_PartPool();
}

}  // namespace kova
