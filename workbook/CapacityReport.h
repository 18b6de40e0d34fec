// The annual send-out capacity report (R_rpout2) without its window: its report table (terminal
// table 107: row 1 single-station output, row 2 TPA-mode output, row 2 + k the commercial
// coefficient of TPA user k, one column per point), the curve tables a page fills from it, and
// the charts drawn on a picture box's canvas. The point count is row 9 of the model parameters
// (table 12), the running mode row 1, column 5 of the running-mode table (13).
//
// The report table is filled at the load from the open terminal data workbook's range
// "年度调运能力" (sheet "外输报表"), whose rows below the two output rows are the TPA users (as
// many as have a first cell). Errors of a page (a point count beyond the curve tables, a cell
// that is no number) come back as a message for the window to show, never ending the program;
// curves beyond the 20 colours take the colours again in turn.
#pragma once

#include "platform/canvas/Canvas.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kova::Rpout {

inline constexpr int kCurves = 50;
inline constexpr int kPoints = 30;
inline constexpr int kColours = 20;
inline constexpr int kFormID = 107;
inline constexpr const char* kCapacityRange = "年度调运能力";

// Curve k (1..50), point j (1..30).
using CurveTable = std::array<std::array<double, kPoints + 1>, kCurves + 1>;
extern CurveTable rpout_Single;
extern CurveTable rpout_TPA;
extern CurveTable rpout_Ratio;
// Colours 1..20, components 1 red, 2 green, 3 blue.
extern std::array<std::array<int, 4>, kColours + 1> curve_Color;

extern int frm_ID;
extern int num_col;
extern int num_chuguan;
extern int32_t picture1_H;
extern int32_t picture1_W;
// TPA users of the report table (the rows below its two output rows).
extern int tpa_Users;

// The load: registered under 107, the report table's settings (mode 3: never in a project file)
// and the colours; the table filled from the open terminal workbook.
void Form_Load();
// The running mode read by the leading-number rule (0 single-station, above 0 TPA).
double running_Mode();
// The pages' curve tables filled from the report table; false with the reason in error.
bool read_Single(QString& error);
bool read_TPA(QString& error);
// Closing: the registration cleared.
void Form_Unload();

// ---- the charts (draw_outputCurves, draw_ratioCurves, draw_curveMark) ----
enum class ChartKind { Output, Ratio };
struct ChartScale {
    double lo = 0;
    double hi = 0;
};
// The plot area of a box W x H with bottom margin a and left margin b.
struct PlotArea {
    double X0, X1, Y0, Y1;
    double x(int k) const { return X0 + (X1 - X0) * k / 20.0; }
};
PlotArea plot_Area(double W, double H, int a, int b);
// The scale a chart takes from its curves.
ChartScale chart_Scale(ChartKind kind, const CurveTable& t, int c);
// A value label's text.
QString value_Label(ChartKind kind, double v);
// The colour of curve k: colour k, and beyond 20 the colours again in turn.
canvas::Rgb curve_Colour(int k);
// The chart drawn on a box of W x H (the box's canvas, cleared to its back colour first).
ChartScale draw_Chart(canvas::Canvas& box, ChartKind kind, double W, double H, int a, int b, const CurveTable& t,
                      int c, int d);
void draw_curveMark(canvas::Canvas& box, double x, double y, int r, int g, int b);

void reset_CapacityReport();

}  // namespace kova::Rpout
