/*
 * Calls the reset function of six grid modules one after another, so a caller needs a single call
 * to clear them all.
 */
#include "grid/GridReset.h"

#include "grid/IconWindows.h"
#include "grid/ReportGrids.h"
#include "grid/ShiftTable.h"
#include "grid/TableEditor.h"
#include "grid/VariableDialog.h"
#include "grid/VariableView.h"

namespace kova::grid {

void reset_Grids()
{
    init_array::reset_TableEditor();
    init_varable::reset_VariableDialog();
    init_VARview::reset_VariableView();
    init_shift::reset_ShiftTable();
    report_Grids::reset_ReportGrids();
    icon_Windows::reset_IconWindows();
}

}  // namespace kova::grid
