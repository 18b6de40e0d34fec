// The results list without its window: the export of its rows into a workbook range (the row
// count capped by the file's kind, its ending compared without regard to case) and the writing of
// a row's variable values back into the model ("设置为模型"). The rows are init_OPTview::rows
// (optimisation/TrialRun.h).
#pragma once

#include "optimisation/TrialRun.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kova::init_OPTview {

// The rows the next export writes.
extern int32_t num_Line;
// The sheet and range chooser opened for a results export (the window installs it).
extern std::function<void(const QString& path, const QString& caption)> chooser_Call;

// The cell j of a row as the export writes it: 1 "Results", 2 .. N + 1 the variables, N + 2
// "Best Results" (the row number is not written).
QString sub_Item(const ResultRow& row, int j);
// The number of cells after the row number (N + 2).
int sub_ItemCount();

// "导出到EXCEL": the rows counted, the file chosen, the count capped, the chooser opened.
void Command1_Click();
// "设置为模型" on the row at this index (0-based; -1: none clicked): its variable values become
// the current solution and are applied to the model, and the status line tells the values set.
// Nothing for no row, or while a search runs.
void m_setModel_Click(int row);

void reset_ResultsList();

}  // namespace kova::init_OPTview
