// The terminal set-up values: what the set-up dialogs (vaporisers, time windows, jetties, ADP
// contract, ADP cargo) store when confirmed, and their checks. The time-window and jetty confirms
// also set the row total and the page table of the current terminal table (term_curSlot of the
// terminal store, which the table windows set); the working row count is the terminal store's
// own (term_setRows), so a confirm never touches a slot of the grid store's table windows.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace kova::Terminal {

extern int term_setRows;   // the working row count (grid_setRows of the terminal tables)
extern int term_curSlot;   // the terminal table last shown by its window
extern int term_subPerUnit;
extern int term_subTotal;
extern int term_numPeriod;
extern QString term_valueStr1;
extern QString term_valueStr2;
inline constexpr int kParaItems = 200;
extern std::array<int, 121> term_windowCount;
extern std::array<int, 121> term_subCount;
// Parameter text item 1..200 of table s (1..120); a scratch text outside.
QString& term_paraText(int item, int s);

// The page table of table s for R rows at its page length: pages of n rows, the last holding the
// rest; one page when n is 0 or not below R. False (nothing changed) beyond 200 pages.
bool cut_TermPages(int s, int R);

// The confirms: every check in its order first (the first failure shown, nothing stored), then
// the stores. True when stored (the dialog closes).
bool confirm_Vaporisers(const QString& count, const QString& periods, const QString& capacity);
// One window's four boxes: start hour, start minute, end hour, end minute.
using WindowTexts = std::array<QString, 4>;
bool confirm_TimeWindows(const QString& days, const QString& perDay, const std::vector<WindowTexts>& windows);
bool confirm_Jetties(const QString& count, const QString& arms, const QString& periods,
                     const std::array<QString, 12>& params);
bool confirm_ADPcontract(const QString& kinds, const QString& trigger);
bool confirm_ADP(const QString& density, const QString& heat);
// The count box of the time-window dialog: the new window count (1 to 50), or 0 after its message.
int window_Count(const QString& text);

// The defaults of the jetty parameters, items 1..12.
const std::array<QString, 12>& jetty_Defaults();

void reset_TerminalSetup();

}  // namespace kova::Terminal

namespace kova::Terminal {

// The start configuration's switch: 1 while results go to the terminal data workbook.
extern int excel_SaveID;
// The switch's click: off when on; else the workbook opened when it is not yet, then on. A
// workbook that does not open leaves the switch as it was after its message.
void Check1_Click();
// "\data\TPAini.txt": the fixed spreadsheet path and the simulation program's path, which must
// name Ostrel.exe (or ostrel.exe); false after "请选择正确的执行文件路径！" or a failed write
// (the old file stays).
bool save_TPAini(const QString& executable);
inline constexpr const char* kExcelPath = "C:\\Program Files (x86)\\Microsoft Office\\Office14\\EXCEL.EXE";

}  // namespace kova::Terminal
