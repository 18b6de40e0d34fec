// The terminal project: the terminal data workbook and the project file in its two forms. The
// workbook form is a copy of a working workbook whose sheet "储罐与低压泵" holds the tank and the
// low-pressure pump tables in the ranges "储罐设计" and "低压泵设计" (row count and column count in
// the range's first row, the table below them). The text form holds every table of the terminal
// store that is not a report, one record per table, then the marker line and the run state.
// Both forms carry the extension ".KV".
//
// Unlike the procedures they stand for: a project file is replaced only once the new one is
// complete (written aside and moved into place), a text form whose cells hold "\" or a line break
// is refused (such a cell would split the record), an open reads the whole file before anything
// changes and changes nothing when it is cancelled or the file is damaged, and every workbook a
// procedure opened is closed again on its failure and cancel paths.
#pragma once

#include "platform/spreadsheet/Spreadsheet.h"

#include <QString>

#include <memory>

namespace kova::Terminal {

// The main window's state of the terminal workbook procedures (frmMDI's xlApp, xlBook, xlsheet,
// excel_filestr, filestr, cur_FileName) kept apart from the workbook the run's initial values
// are read from.
extern std::shared_ptr<xl::Application> xlApp;
extern xl::WorkbookPtr xlBook;
extern xl::WorksheetPtr xlsheet;
extern QString excel_filestr;  // the terminal workbook the silent export saves
extern QString filestr;        // the project file of the last open or save dialog
extern QString cur_FileName;   // base name of the working workbook
extern int wb_Opened;          // 1 while the terminal data workbook is open
extern int run_ID;             // the run state the text form carries
extern int proj_TableCount;    // records of the text form last written or read

inline constexpr const char* kProjectFilter = "所有文件(*.KV)|*.KV";
inline constexpr const char* kTankSheet = "储罐与低压泵";
inline constexpr const char* kTankRange = "储罐设计";
inline constexpr const char* kPumpRange = "低压泵设计";
inline constexpr const char* kMarkerLine = "开始保存仿真结果数据";

// The terminal data workbook ("\data\数据表_V2.0.xls", or the .xlsx we write) opened in an
// application of its own; excel_filestr names the .xlsx the silent export saves, wb_Opened 1.
// A failure leaves nothing open and the flag as it was.
xl::Status init();
// The workbook and its application closed without saving and released.
void close_Workbook();

// The working workbook of cur_FileName: program folder, cur_FileName, ".xlsx".
QString working_Workbook();
// The project file's companion workbook: its ".KV" ending replaced by ".xlsx" (appended when it
// has none).
QString companion_Workbook(const QString& projectPath);

// Workbook form: open (the tank and pump tables read and their windows shown) and save.
void read_ALL();
// save_ID 0 asks first; 1 saves over the open project (new_FileID 1) or asks for a name; 2 asks
// for a name.
void save_File(int save_ID);
// The two tables into the working workbook (xlBook): from their windows while loaded, else from
// the store. Every size is checked before a cell is cleared.
xl::Status save_ALL();

// Text form: save (save_ID as above; cancel_ID 1 when the question was cancelled), write, read.
void save_Data(int save_ID, int& cancel_ID);
// Writes filestr; false after its message (nothing replaced).
bool save_ALLdata();
void read_ALLdata();

void reset_TerminalProject();

}  // namespace kova::Terminal
