// The command "导出到EXCEL" of the file menu: the current script values of the variables bound
// for export written into the model's data workbook, each into the named range of its binding.
#pragma once

namespace kova::Module1 {

// A single value (mode 3) keeps its type; a list (mode 4) goes into a one-row or one-column
// range, a table (mode 4) as its rows and columns; other variables are passed over. Every
// variable that could not be written is named in one message at the end; a variable whose value
// could not be read is not written at all. The workbook is saved once and always closed.
void cmd_ExportExcel();

}  // namespace kova::Module1
