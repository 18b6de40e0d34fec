#include "optimisation/ConvergenceChart.h"

#include "engine/run/RunControl.h"
#include "optimisation/OptSetup.h"
#include "optimisation/RunPanel.h"
#include "optimisation/TrialRun.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"

#include <algorithm>
#include <cmath>

namespace kova::init_OPTrun {

int X_observe = 100;
int Y_observe = 5;
int Y_grid = 1;
int X_grid = 1;
float c_X1 = 600.0f, c_Y1 = 0.0f, c_X2 = 0.0f, c_Y2 = 1000.0f;
float check_Left = 0.0f, check_Top = 0.0f;

namespace {

using canvas::Rgb;
using canvas::rgb;

constexpr Rgb kAxis = rgb(0, 0, 255);
constexpr Rgb kTrials = rgb(140, 140, 140);
constexpr Rgb kBest = rgb(255, 0, 0);
constexpr Rgb kGrid = rgb(160, 160, 160);
const QString kFont = QStringLiteral("微软雅黑");
// The frame's left edge as the resize sets it, and the room between an axis and its labels
// (twips).
constexpr double kFrameLeft = 600;
constexpr double kLabelGap = 60;

canvas::Canvas& pic()
{
    static canvas::Canvas c;
    return c;
}

int64_t trials()
{
    return Model_base::n_Trial;
}
double W()
{
    return std::fabs(c_X2 - c_X1);
}
double H()
{
    return std::fabs(c_Y2 - c_Y1);
}
// A window of fewer than one trial is drawn as a window of one.
int X()
{
    return std::max(1, X_observe);
}

// The height of a value; an empty range puts every value at half height.
double yOf(double v)
{
    const double span = double(Y_Max) - double(Y_Min);
    if (!(std::fabs(span) > 0))
        return c_Y1 - H() / 2;
    return c_Y1 - H() * (v - Y_Min) / span;
}
double xAt(double p)
{
    return c_X1 + W() * p / X();
}

// The value of a list row's "Results" or "Best Results" (row 1 is the best row).
double results(int64_t row)
{
    const auto& rows = init_OPTview::rows;
    return row >= 1 && row <= int64_t(rows.size()) ? vb::val(rows[size_t(row - 1)].results) : 0.0;
}
double best(int64_t row)
{
    const auto& rows = init_OPTview::rows;
    return row >= 1 && row <= int64_t(rows.size()) ? vb::val(rows[size_t(row - 1)].best) : 0.0;
}

void font(double size, bool bold)
{
    pic().fontName = kFont;
    pic().fontSize = size;
    pic().fontBold = bold;
}

void text(double x, double y, const QString& t, Rgb colour)
{
    pic().foreColor = colour;
    pic().currentX = x;
    pic().currentY = y;
    pic().print(t);
}

double samples()
{
    return Model_base::leading_Number(frmMDI::opt_Panel().samples);
}

// The window holding the newest trial: w, with k of its positions filled.
int64_t windowOf(int64_t n)
{
    return n >= 1 ? (n - 1) / X() : 0;
}

// The labels of the value ticks 1 .. Y_observe (none at Y_Min itself).
QStringList valueLabels()
{
    QStringList labels;
    for (int i = 1; i <= Y_observe; ++i)
        labels << vb::formatSingle(Y_Min + float(i) * (Y_Max - Y_Min) / float(Y_observe));
    return labels;
}

// The frame's left edge: where the resize puts it, further right when a value label would not fit
// left of the axis (in the tick labels' font).
float frameLeft(const QStringList& labels)
{
    double widest = 0;
    for (const QString& l : labels)
        widest = std::max(widest, pic().textWidth(l));
    return float(std::max(kFrameLeft, widest + 2 * kLabelGap));
}

// What both views draw before their trial ticks: axes, legend, title, value ticks. The value
// labels stand left of the axis, each centred on its tick, clear of the axis and the grid.
void frame()
{
    canvas::Canvas& c = pic();
    font(9, false);
    const QStringList labels = valueLabels();
    c_X1 = frameLeft(labels);
    c.fillStyle = canvas::FillStyle::Transparent;
    c.drawWidth = 2;
    font(9, true);
    c.line(c_X1, c_Y1, c_X1, c_Y1 - H(), kAxis);
    c.line(c_X1, c_Y1, c_X1 + W(), c_Y1, kAxis);
    const double m = c_Y2 + H() / 2;
    c.line(c_X2 + 300, m, c_X2 + 1100, m, kBest);
    c.line(c_X2 + 300, m + 400, c_X2 + 1100, m + 400, kTrials);
    text(c_X2 + 300, m - 250, QStringLiteral("寻优曲线"), kAxis);
    text(c_X2 + 300, m + 150, QStringLiteral("结果曲线"), kAxis);
    check_Left = float(c_X2 + 300);
    check_Top = float(m + 525);
    font(12, false);
    text(c_X1 + W() / 2 - 600, c_Y2 - 500, QStringLiteral("方案空间搜索"), kBest);
    font(9, false);
    c.drawWidth = 1;
    for (int i = 1; i <= Y_observe; ++i) {
        const double yi = c_Y1 - H() * i / Y_observe;
        c.line(c_X1, yi, Y_grid >= 1 ? c_X1 + W() : c_X1 + 100, yi, kAxis);
        const QString& label = labels[i - 1];
        text(c_X1 - kLabelGap - c.textWidth(label), yi - c.textHeight(label) / 2, label, kAxis);
    }
}

// A trial tick, its label centred below the axis.
void tick(double x, const QString& label)
{
    pic().line(x, c_Y1, x, c_Y1 - 100, kAxis);
    text(x - pic().textWidth(label) / 2, c_Y1 + kLabelGap, label, kAxis);
}

// The trial ticks at l = 1, 1 + h, ... with their labels, and the end tick.
template <class Label>
void trialTicks(Label label, const QString& endLabel)
{
    const double s = samples();
    const int64_t h = s >= 10 ? int64_t(s / 10) : 1;
    for (int64_t l = 1; l <= X(); l += h)
        tick(xAt(double(l)), label(l));
    tick(c_X1 + W(), endLabel);
}

void trialGrid()
{
    if (X_grid == 0)
        return;
    const double s = samples();
    const int64_t u = s >= 100 ? int64_t(s / 100) : 1;
    pic().drawWidth = 1;
    for (int64_t v = 1; v <= X(); v += u)
        pic().line(xAt(double(v)), c_Y1, xAt(double(v)), c_Y2, kGrid);
}

void segment(double x1, double v1, double x2, double v2, Rgb colour)
{
    pic().line(x1, yOf(v1), x2, yOf(v2), colour);
}

void curveStyle()
{
    pic().drawWidth = 2;
    pic().fillStyle = canvas::FillStyle::Transparent;
}

}  // namespace

canvas::Canvas& Picture1()
{
    return pic();
}

void draw_TimeAxis()
{
    frame();
    const int64_t n = trials();
    const int64_t w = windowOf(n);
    trialTicks([w](int64_t l) { return QString::number(w * X() + l); },
               QString::number(n == 0 ? X() : (w + 1) * X()));
    trialGrid();
}

void draw_TimeAxis_All()
{
    frame();
    const int64_t n = trials();
    // Past one window a tick at l carries Int(n / X) * l; within one window the trial drawn above
    // it (trial i lies at i / n of the width).
    auto label = [n](int64_t l) {
        if (n > X())
            return QString::number(l == 1 ? 1 : l == X() ? n : (n / X()) * l);
        return QString::number(std::max<int64_t>(1, std::llround(double(n) * double(l) / X())));
    };
    trialTicks(label, QString::number(n == 0 ? X() : n));
    trialGrid();
}

void dis_simuResults()
{
    const int64_t n = trials();
    if (n < 2)
        return;
    int64_t k = n % X();
    if (k == 0)
        k = X();
    if (n > X() && k == 1) {
        pic().cls();
        draw_TimeAxis();
    }
    if (k < 2)
        return;
    curveStyle();
    segment(xAt(double(k - 1)), results(n), xAt(double(k)), results(n + 1), kTrials);
    const Goal goal = goal_Of(frmMDI::opt_Panel().goal);
    double b = results(int64_t(init_OPTview::rows.size()));
    if (goal == Goal::Maximise) {
        if (!(b >= Model_base::best_Max))
            b = Model_base::best_Max;
        segment(xAt(double(k)), b, xAt(double(k - 1)), Model_base::best_Max, kBest);
    } else if (goal == Goal::Minimise) {
        if (b > Model_base::best_Min)
            b = Model_base::best_Min;
        segment(xAt(double(k)), b, xAt(double(k - 1)), Model_base::best_Min, kBest);
    }
}

void redraw_simuResults()
{
    const int64_t n = trials();
    if (n < 2)
        return;
    const int64_t w = windowOf(n);
    const int64_t k = n - w * X();
    curveStyle();
    for (int64_t i = 2; i <= k; ++i) {
        const int64_t r = w * X() + i;
        segment(xAt(double(i - 1)), results(r), xAt(double(i)), results(r + 1), kTrials);
        segment(xAt(double(i - 1)), best(r), xAt(double(i)), best(r + 1), kBest);
    }
}

void dis_simuResults_All()
{
    const int64_t n = trials();
    if (n < 2)
        return;
    curveStyle();
    for (int64_t i = 1; i <= n - 1; ++i) {
        const double x1 = c_X1 + W() * double(i) / double(n);
        const double x2 = c_X1 + W() * double(i + 1) / double(n);
        segment(x1, results(i + 1), x2, results(i + 2), kTrials);
        segment(x1, best(i + 1), x2, best(i + 2), kBest);
    }
}

void redraw(bool globalView)
{
    pic().cls();
    if (globalView) {
        draw_TimeAxis_All();
        dis_simuResults_All();
    } else {
        draw_TimeAxis();
        redraw_simuResults();
    }
}

namespace {
int windowLength()
{
    return int(std::clamp(vb::roundBankers(Model_base::leading_Number(frmMDI::opt_Panel().samples)), -32768.0,
                          32767.0));
}
}  // namespace

void Form_Reload()
{
    X_observe = windowLength();
    frmMDI::opt_PanelView().chart_Shown = 1;
    redraw(frmMDI::opt_PanelView().globalViewChecked);
}

void Form_Load()
{
    X_observe = windowLength();
    Y_observe = 5;
    Y_Min = 0.0f;
    Y_Max = 100.0f;
    Y_grid = 1;
    X_grid = 1;
    pic().autoRedraw = true;
    pic().setBackColor(rgb(255, 255, 255));
    frmMDI::opt_PanelView().chart_Shown = 1;
    ChartCalls& calls = chart_Calls();
    calls.clear_Picture = [] { pic().cls(); };
    // The first trial of a search sets the range and draws the axes again: the old labels go.
    calls.draw_TimeAxis = [] {
        if (trials() == 1)
            pic().cls();
        draw_TimeAxis();
    };
    calls.dis_simuResults = [] { dis_simuResults(); };
    calls.redraw_simuResults = [] { redraw_simuResults(); };
}

void Form_Resize(double width, double height)
{
    if (!(width > 1000 && height > 2000))
        return;
    pic().resize(width, height);
    c_X1 = float(kFrameLeft);
    c_Y1 = float(height - 1000);
    c_X2 = float(width - 2000);
    c_Y2 = 1000.0f;
    redraw(frmMDI::opt_PanelView().globalViewChecked);
}

void toggle_XGrid(bool globalView)
{
    if (trials() == 0)
        return;
    X_grid = X_grid != 0 ? 0 : 1;
    redraw(globalView);
}

void toggle_YGrid(bool globalView)
{
    if (trials() == 0)
        return;
    Y_grid = Y_grid >= 1 ? 0 : 1;
    redraw(globalView);
}

void set_YTicks(const QString& text, bool globalView)
{
    const double v = Model_base::leading_Number(text);
    if (!(v > 0) || trials() == 0)
        return;
    // The count is a 16-bit whole number.
    Y_observe = int(std::clamp(vb::roundBankers(v), 1.0, 32767.0));
    redraw(globalView);
}

void reset_Chart()
{
    X_observe = 100;
    Y_observe = 5;
    Y_grid = X_grid = 1;
    c_X1 = 600.0f;
    c_Y1 = 0.0f;
    c_X2 = 0.0f;
    c_Y2 = 1000.0f;
    check_Left = check_Top = 0.0f;
    // The drawing calls stay once installed: they draw on this picture, which has no owner above.
}

}  // namespace kova::init_OPTrun
