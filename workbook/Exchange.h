// The state the workbook exchange shares between the sheet and range chooser and the variable
// export: the workbooks in use, the last chosen sheet and range, the chooser's result, and the
// sheets and defined names of the workbook last read (kept so that later bindings of the same
// model need not read it again).
#pragma once

#include "platform/automation/Variant.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace kova::init_Import {

extern QString xl_FilePath;    // the model's data workbook (bindings and the export)
extern QString xl_ExportPath;  // the workbook of an experiment export
extern QString xl_SheetName;   // the sheet and range of the last confirmation
extern QString xl_RangeName;
// 0 from the chooser's loading on, 1 after cancel, 2 after a stored binding.
extern int xl_ResultID;

// One defined name of the workbook last read: its text, the sheet its range lies on, the range's
// cells and, for two cells or more, its rows and columns.
struct KeptName {
    QString name;
    QString sheet;
    int cells = 0;
    int rows = 0;
    int cols = 0;
};
struct KeptLists {
    QString book;  // the workbook they were read from, and when it was last written then
    QDateTime written;
    std::vector<QString> sheets;
    std::vector<KeptName> names;
    bool empty() const { return sheets.empty() && names.empty(); }
};
extern KeptLists kept;

// A text written into a cell: a number's own text form (the one a read gives back) becomes that
// number, any other text stays text (a code such as "007" or "1.50" keeps its digits), and the
// empty text leaves the cell empty.
Variant cell_Value(const QString& text);

// A new or opened model: the kept lists belong to another workbook now.
void clear_KeptLists();
// The kept lists are those of the workbook at path as it stands now.
bool kept_For(const QString& path);
void reset_Exchange();

}  // namespace kova::init_Import
