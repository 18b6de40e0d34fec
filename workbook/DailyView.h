// The daily operation view (R_runview2) without its window: the chosen month's time axis (30
// days of 24 hours a month), the 32 event rows with their kinds, the geometry of the rows and of
// the event bars, the view's rows in the terminal store (table 106) and the master parameter
// table's defaults and checks.
//
// Where the view's data lies (its Part leaves it open): the cell of event row k (column 1 of
// table 106, the view's one hidden cell per row) holds the row's events as hour intervals
// "start-end start-end ..." from the start of the year; column 2, line h, holds the terminal's
// tank stock at hour h of the year, which the tank-curve band plots for the month. The master
// parameter table (41 rows of two columns) is the view's own table, apart from its 32 rows.
#pragma once

#include <QRectF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace kova::Runview {

inline constexpr int kFormID = 106;
inline constexpr int kEventRows = 32;
inline constexpr int kDays = 30;
inline constexpr double kDayWidth = 465;      // Label3(0)
inline constexpr double kHeadHeight = 615;    // Label3(0)
inline constexpr double kLine = 450;          // Text3(0): one display line
inline constexpr double kX0 = 240 + 2535;     // left of Label3(0): right of Picture3
inline constexpr double kHeadTop = 1920;      // top of Picture3 and the day header
inline constexpr double kBandBottom = 2520 + 1215;  // bottom of Picture2
inline constexpr double kStripWidth = kDays * kDayWidth;
inline constexpr int kMasterRows = 41;

extern int frm_ID;
extern int num_col;
extern int num_chuguan;
extern int beng_ID;
extern int num_guan;
extern int cur_select;
extern int Month;
extern double s_Top;
// The master parameter table: cell c of row r is element c + (r - 1) * 2 (1..82).
extern std::array<QString, 2 * kMasterRows + 1> master_Cells;

// The caption of event row k (1..32) and the record name of kinds 1 to 12 ("" beyond).
QString event_Caption(int k);
QString record_Name(int k);
inline const QString kReportName = QStringLiteral("接收站事件报表");
// The bar colour of event row k (VB RGB long).
int32_t event_Colour(int k);

// The hours of month m: S = (m - 1) * 720 (a 16-bit integer) to E = S + 720.
int month_Start(int m);
// An event row's strip (canvas twips of the view).
QRectF row_Strip(int k);
// The bars of a row's events for month m on a strip from L with day width w: x1 and x2 per
// drawn event, in the order of the list, which ends at the first interval whose start or end is
// 0. An event that starts at the month's first hour runs in from the left edge.
std::vector<std::pair<double, double>> event_Bars(int m, const std::vector<std::pair<float, float>>& arr, double L,
                                                  double w = kDayWidth);
// The events of row k as its cell holds them, ended by a (0, 0) pair.
std::vector<std::pair<float, float>> row_Events(int k);
// The tank stock of the month's hours 1..720 (missing hours 0).
std::vector<double> month_Stock(int m);

// The load's grid state: registered under 106, one row; init_Frm's 32 rows with line count 1.
void Form_Load();
void init_Frm();
// The line helpers over num_guan rows.
int get_rowLine(int p);
void find_lineRow(int a, int& found, int& row, int& lines);
double get_rowTop(int n);
// The month list's click: false when no entry is chosen (nothing changes).
bool Combo1_Click(int listIndex);
// The closing: counts and cells into table 106, the registration cleared; cells are the texts
// of the view's cells, num_col per row.
void Form_QueryUnload(const std::vector<QString>& cells);
// setup_Frm's restore after the view was loaded again: its rows and cells back from table 106.
bool restore_FromStore(std::vector<QString>& cells);

// The master parameter table's defaults (re_set) and checks (check_data: 0 passed, 1 after the
// message, which names the caption).
void re_set();
int check_data(const QString& caption);

void reset_DailyView();

}  // namespace kova::Runview
