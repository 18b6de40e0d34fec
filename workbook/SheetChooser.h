// The sheet and range chooser (init_Import) without its window: the sheets of a workbook and the
// defined names on each, the binding of a variable to a chosen range (modes 1 to 4, set by the
// variable dialog's four workbook buttons) and the export of the variable statistics list into a
// chosen range (mode 5). The window (ui/) shows the lists and passes the user's choice in.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

namespace kova::init_Import {

// The chooser's modes (init_varable::excel_usedID).
namespace ChooserMode {
inline constexpr int ListImport = 1;
inline constexpr int SingleImport = 2;
inline constexpr int SingleExport = 3;
inline constexpr int ListExport = 4;
inline constexpr int Experiment = 5;
inline constexpr int ShiftImport = 6;  // the shift editor's rows from a range of imp_FileName
}  // namespace ChooserMode

// The workbook the shift editor's import reads.
extern QString imp_FileName;

// The list an experiment export writes (init_Import.save_ID): 1 the optimisation results, 2 the
// variable statistics.
extern int save_ID;

// Loading in a mode on the node under edit: the sheets into sheets, the names of the first sheet
// into names (or "None"). False after "EXCEL文件打开有误，或未安装EXCEL应用，请核查！": the chooser
// closes at once. Modes 1 to 4 read the data workbook only when the kept lists are not its own;
// the experiment export and the shift import keep their workbook open until confirmed or closed.
bool Form_Load(int mode, QStringList& sheets, QStringList& names);
// A click on sheet i (0-based) of the sheet list: the names on it, or "None".
QStringList Combo1_Click(int i);
// Activation: the node remembered at loading is the node under edit again.
void Form_Activate();
// "确  定" with the texts of both lists: true when the chooser closes (a binding stored, the
// experiment written or the shift rows imported); false when it stays open (after a refusal or a
// failure message).
bool Command1_Click(const QString& sheet, const QString& range);
// "取 消": the chooser closes without storing.
void Command2_Click();

// What the windows do once the chooser has closed.
struct Closing {
    bool bindingStored = false;    // the variable dialog closes, the layout is shown and redrawn
    bool showVariables = false;    // the variable dialog comes back
    QString bindingLine;           // its binding line (empty: unchanged)
    bool showShift = false;        // the shift editor comes back
};
// Closing, however it happens: the workbook still open is closed, the open flag cleared; an
// experiment export empties the kept lists.
Closing Form_Unload();

void reset_SheetChooser();

}  // namespace kova::init_Import
