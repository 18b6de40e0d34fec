// The report fillers: a statistics table (engine/model/StatTables.h) copied into the grid of its
// report window with the column layout of its report, and the window shown. The variable report
// ("变量值显示") takes the text table, one layout per report; the machine report ("机器运行状态")
// takes the single-value table and picks its layout by the report kind. The grid keeps a copy
// of everything shown (cells and row names), so the tables can be reused at once.
#pragma once

#include "grid/ReportGrids.h"

#include <QString>
#include <QStringList>

namespace kova::Model_base {

// The layouts of the machine report; the stored numbers are the kinds the commands pass.
enum class MachineReport {
    Machines = 1,
    MachineState = 2,  // no command passes it
    Parts = 3,
    Tracks = 4,
    Conveyors = 5,
    Paths = 6,
    Fluids = 15,
    Pipes = 16,
    Tanks = 17,
    Processors = 18,
};

// The layouts of the variable report, one per report.
enum class VarReport {
    WhereUsed,     // re_setColusedName: 4 columns, 2 spanning
    Vehicles,      // re_setColVehicleName: 7, 3
    Labour,        // re_setColLaborName: 6, 2
    StationStock,  // re_setColStaBufferName: 5, 2
    Kitting,       // re_setColStaPeipanName: 6, 2
    DailyPlan,     // re_setColStaPlanName: 4, 1
    Buffers,       // re_setColBufferName: 7, 5
    MachineState,  // re_setColExplodeName: 5, 3
    Values,        // re_setColvarName: 3, 2
};

// What a layout sets: the column pitch, the head box's left edge (twips; negative: centred on
// the window), the title (null: left as it was), the head of the row-head column (null: left as
// it was) and the heads. keepLeft: the heads start where the head box stands.
struct ReportLayout {
    double width = 0.0;
    double headLeft = -1.0;
    QString title;
    QString rowHead;
    QStringList heads;
    bool keepLeft = false;
};
ReportLayout machine_Layout(MachineReport kind, int columns);
ReportLayout var_Layout(VarReport kind, int columns);
// Two layouts no report command uses: the variable report's numbered heads (" 1", " 2", ...)
// and the buffer report's own layout.
ReportLayout numbered_Layout(int columns);
ReportLayout buffer_Layout(int columns);
// A layout into a report window's grid, for `columns` columns.
void set_ReportLayout(ReportKind window, const ReportLayout& layout, int columns);

// The row name a report shows for a full name: without the "MM_Model_" that begins the full
// name of every element below the model node; any other name whole.
QString report_Name(const QString& fullName);

// The text table's first `lines` lines (rows as sta_itemLines lists them) with `columns`
// columns into the variable report, its full-name columns cut, the window shown at its page.
void dis_VarReport(VarReport kind, int lines, int columns);
// The single-value table's first `rows` rows with `columns` columns into the machine report,
// each row headed by its name in sta_MacName, the window shown at its page.
void show_machine_report(int rows, int columns, MachineReport kind);

}  // namespace kova::Model_base
