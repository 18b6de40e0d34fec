// The variable list view ("变量统计") without its window: the current values of one array variable
// as a list, one list row per array row and one column per array column, read from the running
// script one element at a time; and the row cap of its export to a workbook.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kova::init_VARview {

struct Column {
    QString caption;
    int width = 0;  // twips
};

// The list as the value display leaves it.
extern QString Label1;
extern std::vector<Column> columns;   // "序号" first, then "列 1" ...
extern std::vector<QStringList> rows;  // each: the row number, then the values as text
extern int num_col;                    // value columns
extern int32_t num_Line;               // rows to export

// The value display of an array: the list emptied and refilled from the running script (one
// read per element); a three-dimensional array leaves the label and the "序号" column only.
void dis_Array(const model& node);

// The export's row cap for the chosen workbook: 65000 rows for a ".xls" book, 1000000 for ".xlsx"
// and ".xlam" (the endings compared without regard to case), with the message that says so.
int32_t export_RowCap(const QString& path, int32_t lines);

// The export button: the workbook asked for, the rows capped, the chooser shown through
// chooser_Call (path, caption). Nothing happens while no chooser is installed.
extern std::function<void(const QString& path, const QString& caption)> chooser_Call;
void Command1_Click();

// 1 while the view is loaded and active.
extern int varView_OpenID;

void reset_VariableView();

}  // namespace kova::init_VARview
