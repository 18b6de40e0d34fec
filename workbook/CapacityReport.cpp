#include "workbook/CapacityReport.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalSheets.h"
#include "workbook/TerminalStore.h"

#include <cmath>

namespace kova::Rpout {

using canvas::rgb;

CurveTable rpout_Single{};
CurveTable rpout_TPA{};
CurveTable rpout_Ratio{};
std::array<std::array<int, 4>, kColours + 1> curve_Color{};
int frm_ID = 0;
int num_col = 0;
int num_chuguan = 0;
int32_t picture1_H = 0;
int32_t picture1_W = 0;
int tpa_Users = 0;

namespace {

QString cell(int k, int r, int c)
{
    return Terminal::term_Slot(k).cell(c, r);
}

void set_Colours()
{
    constexpr int colours[10][3] = {{64, 0, 128}, {0, 128, 0}, {255, 128, 64}, {255, 0, 0},   {0, 0, 255},
                                    {128, 0, 64}, {0, 255, 0}, {0, 0, 0},      {0, 255, 255}, {64, 128, 128}};
    for (int k = 1; k <= 10; ++k)
        for (int i = 0; i < 3; ++i)
            curve_Color[size_t(k)][size_t(i + 1)] = colours[k - 1][i];
}

// The report table from the terminal workbook's capacity range, when the workbook is open.
void fill_FromWorkbook(int points)
{
    using namespace Terminal;
    if (wb_Opened <= 0 || !xlBook || xlBook->isClosed())
        return;
    xl::WorksheetPtr sheet = xlBook->worksheet(QString::fromUtf8(kSendOutSheet));
    if (!sheet)
        return;
    xl::Result<xl::Range> range = sheet->range(QString::fromUtf8(kCapacityRange));
    if (!range)
        return;
    int users = 0;
    while (users < kCurves && 3 + users <= range->rows() && !range->cellValue(3 + users, 1).isEmpty())
        ++users;
    tpa_Users = users;
    Module1::GridSlot& s = term_Slot(kFormID);
    const int cols = std::min(std::max(points, 0), std::min(range->columns(), kPoints));
    for (int r = 1; r <= 2 + users; ++r)
        for (int c = 1; c <= cols; ++c) {
            const Variant v = range->cellValue(r, c);
            s.setCell(c, r, v.isEmpty() ? QString() : vb::toString(v));
        }
}

// The point count of a page: the whole text of the model parameters' row 9 as a 16-bit integer.
bool page_Points(int& n, QString& error)
{
    try {
        n = vb::toInteger(Variant(cell(Terminal::kModelParams, 9, 1)));
    } catch (const VbError& e) {
        error = QStringLiteral("点数（模型参数第9行）有误：") + e.description;
        return false;
    }
    if (n > kPoints) {
        error = QStringLiteral("点数（模型参数第9行）超出") + QString::number(kPoints) + QStringLiteral("：")
            + QString::number(n);
        return false;
    }
    return true;
}

}  // namespace

void Form_Load()
{
    frm_ID = kFormID;
    Terminal::term_FormUsed[size_t(kFormID)] = 1;
    const int points = vb::roundToInt16(std::clamp(vb::val(cell(Terminal::kModelParams, 9, 1)), -32768.0, 32767.0));
    fill_FromWorkbook(points);
    Module1::GridSlot& s = Terminal::term_Slot(kFormID);
    s.grid_tableID = kFormID;
    s.grid_Mode = int(Terminal::TableMode::Report);
    s.grid_numCol = points;
    s.grid_numRow = tpa_Users + 2;
    s.grid_rowTotal = tpa_Users + 2;
    num_chuguan = s.grid_rowTotal;
    num_col = points;
    for (int r = 1; r <= s.grid_rowTotal; ++r)
        s.setRowValue(r, 1);
    set_Colours();
}

double running_Mode()
{
    return vb::val(cell(Terminal::kRunningMode, 1, 5));
}

bool read_Single(QString& error)
{
    int n = 0;
    if (!page_Points(n, error))
        return false;
    for (int j = 1; j <= n; ++j)
        rpout_Single[1][size_t(j)] = vb::val(cell(kFormID, 1, j));
    return true;
}

bool read_TPA(QString& error)
{
    int n = 0;
    if (!page_Points(n, error))
        return false;
    for (int j = 1; j <= n; ++j)
        rpout_TPA[1][size_t(j)] = vb::val(cell(kFormID, 2, j));
    for (int k = 1; k <= tpa_Users; ++k)
        for (int j = 1; j <= n; ++j) {
            try {
                rpout_Ratio[size_t(k)][size_t(j)] = vb::toDouble(Variant(cell(kFormID, 2 + k, j)));
            } catch (const VbError& e) {
                error = QStringLiteral("TPA用户") + QString::number(k) + QStringLiteral("第") + QString::number(j)
                    + QStringLiteral("点的商业系数有误：") + e.description;
                return false;
            }
        }
    return true;
}

void Form_Unload()
{
    Terminal::term_FormUsed[size_t(kFormID)] = 0;
}

// ---- charts ----

PlotArea plot_Area(double W, double H, int a, int b)
{
    return PlotArea{double(b), W - b - 400, H - a, double(a) + 300};
}

ChartScale chart_Scale(ChartKind kind, const CurveTable& t, int c)
{
    if (kind == ChartKind::Ratio)
        return ChartScale{0, 1};
    ChartScale s{t[1][1], t[1][1]};
    for (int k = 1; k <= std::min(c, kCurves); ++k)
        for (int j = 1; j <= 20; ++j) {
            const double v = t[size_t(k)][size_t(j)];
            if (v >= s.hi)
                s.hi = v;
            if (v <= s.lo && v > 0)
                s.lo = v;
        }
    return ChartScale{s.lo - 200000, s.hi + 500000};
}

QString value_Label(ChartKind kind, double v)
{
    if (kind == ChartKind::Output)
        return vb::numberLineDouble(std::floor(v));
    return vb::numberLineSingle(float(v));
}

canvas::Rgb curve_Colour(int k)
{
    const int i = (k - 1) % kColours + 1;
    const auto& c = curve_Color[size_t(i)];
    return rgb(c[1], c[2], c[3]);
}

void draw_curveMark(canvas::Canvas& box, double x, double y, int r, int g, int b)
{
    x = std::round(x);
    y = std::round(y);
    box.line(x - 50, y + 50, x + 50, y - 50, rgb(r, g, b), canvas::LineForm::FilledBox);
}

ChartScale draw_Chart(canvas::Canvas& box, ChartKind kind, double W, double H, int a, int b, const CurveTable& t,
                      int c, int d)
{
    box.autoRedraw = true;
    box.resize(W, H);
    box.setBackColor(rgb(204, 255, 255));
    const PlotArea p = plot_Area(W, H, a, b);
    box.drawWidth = 2;
    box.line(p.X0, p.Y0, p.X1, p.Y0);
    box.line(p.X0, p.Y1, p.X1, p.Y1);
    box.line(p.X0, p.Y0, p.X0, p.Y1);
    box.drawWidth = 1;
    for (int k = 1; k <= 20; ++k) {
        box.line(p.x(k), p.Y0, p.x(k), p.Y0 - 100);
        box.currentX = p.x(k) - 120;
        box.currentY = p.Y0 + 50;
        box.print(vb::numberLineInt(k));
    }
    auto y = [&](int m) { return p.Y0 - (p.Y0 - p.Y1) * m / d; };
    for (int m = 1; m <= d; ++m)
        box.line(p.X0, y(m), p.X1, y(m));
    const ChartScale s = chart_Scale(kind, t, c);
    for (int m = 0; m <= d; ++m) {
        box.currentX = p.X0 - (kind == ChartKind::Output ? 800 : 400);
        box.currentY = y(m) - 70;
        box.print(value_Label(kind, s.lo + (s.hi - s.lo) * m / d));
    }
    const int curves = std::min(c, kCurves);
    if (curves > 1) {
        box.currentX = p.X1 + b / 2;
        box.currentY = p.Y1;
        box.print(QStringLiteral("图例"));
        for (int k = 1; k <= curves; ++k) {
            const double my = p.Y1 + 500 + 300 * (k - 1);
            const canvas::Rgb col = curve_Colour(k);
            draw_curveMark(box, p.X1 + b / 2, my, canvas::red(col), canvas::green(col), canvas::blue(col));
            box.currentX = p.X1 + b / 2 + 120;
            box.currentY = my - 80;
            box.print(QStringLiteral("TPA") + QString::number(k));
        }
    }
    auto height = [&](double v) { return p.Y0 - (p.Y0 - p.Y1) * (v - s.lo) / (s.hi - s.lo); };
    for (int k = 1; k <= curves; ++k) {
        const canvas::Rgb col = curve_Colour(k);
        const auto& row = t[size_t(k)];
        for (int j = 1; j <= 20; ++j) {
            const double yj = height(row[size_t(j)]);
            draw_curveMark(box, p.x(j), yj, canvas::red(col), canvas::green(col), canvas::blue(col));
            if (j == 20 || row[size_t(j + 1)] == 0)
                break;
            box.line(p.x(j), yj, p.x(j + 1), height(row[size_t(j + 1)]), col);
        }
    }
    return s;
}

void reset_CapacityReport()
{
    rpout_Single = {};
    rpout_TPA = {};
    rpout_Ratio = {};
    curve_Color = {};
    frm_ID = 0;
    num_col = 0;
    num_chuguan = 0;
    picture1_H = 0;
    picture1_W = 0;
    tpa_Users = 0;
}

}  // namespace kova::Rpout
