/*
 * Resets planning's own modules in turn, then installs the palette's function for placing
 * stations.
 */
#include "planning/PlanningReset.h"

#include "engine/handling/Palette.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/ModelTree.h"
#include "explorer/ModuleImport.h"
#include "planning/ShiftCalendar.h"
#include "planning/StationLine.h"
#include "planning/StationReceipt.h"
#include "planning/StationRun.h"

namespace kova::Model_base {

void reset_Planning()
{
    reset_ShiftCalendar();
    reset_StationReceipt();
    reset_StationLine();
    reset_StationRun();
    // The palette places stations through their templates.
    palette_Calls().place_Station = [](model& module, bool push, const QString& name, ModelPtr& out) {
        // The parent is passed as a shared pointer, so the reference is turned into one by looking
        // up its full name; a module without a parent stands for model_Root.
        const ModelPtr parent = module.parent ? node_ByFullName(module.fullName()) : model_Root;
        return place_Station(parent, push, name, out);
    };
}

}  // namespace kova::Model_base
