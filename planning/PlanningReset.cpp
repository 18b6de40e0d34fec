#include "planning/PlanningReset.h"

#include "planning/ShiftCalendar.h"
#include "planning/StationLine.h"
#include "planning/StationReceipt.h"

namespace kova::Model_base {

void reset_Planning()
{
    reset_ShiftCalendar();
    reset_StationReceipt();
    reset_StationLine();
}

}  // namespace kova::Model_base
