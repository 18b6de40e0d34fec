#include "workbook/DailyView.h"

#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "workbook/TerminalStore.h"

#include <QRegularExpression>

#include <algorithm>

namespace kova::Runview {

int frm_ID = 0;
int num_col = 0;
int num_chuguan = 0;
int beng_ID = 0;
int num_guan = 0;
int cur_select = 0;
int Month = 0;
double s_Top = 0;
std::array<QString, 2 * kMasterRows + 1> master_Cells{};

namespace {

Module1::GridSlot& slot()
{
    return Terminal::term_Slot(kFormID);
}

const char* const kRecords[12] = {"站低液位记录", "站高液位记录", "火炬燃放记录",   "天气记录",
                                  "停供记录",     "外输受限记录", "保民用记录",     "泊位1占用记录",
                                  "泊位2占用记录", "泊位3占用记录", "泊位4占用记录", "泊位5占用记录"};
const char* const kCaptions[12] = {"站低液位报警", "站高液位报警", "火炬燃放",  "天气事件",  "停供记录",
                                   "外输受限记录", "保民用停供记录", "泊位1占用", "泊位2占用 ", "泊位3占用",
                                   "泊位4占用",   "泊位5占用"};

}  // namespace

QString event_Caption(int k)
{
    if (k >= 1 && k <= 12)
        return QString::fromUtf8(kCaptions[k - 1]);
    if (k >= 13 && k <= kEventRows) {
        const int n = (k - 11) / 2;
        return QStringLiteral("T") + QString::number(n) + (k % 2 == 1 ? QStringLiteral("储罐低液位报警") : QStringLiteral("储罐高液位报警"));
    }
    return QString();
}

QString record_Name(int k)
{
    return k >= 1 && k <= 12 ? QString::fromUtf8(kRecords[k - 1]) : QString();
}

int32_t event_Colour(int k)
{
    // Alarms red and orange, flaring and weather, stops and limits, berths in greens and blues.
    constexpr int32_t colours[12] = {0x0000FF, 0x0080FF, 0x0040C0, 0xC08000, 0x808080, 0x800080,
                                     0x408000, 0x00A000, 0x80A000, 0xA0A000, 0xC08040, 0xC04000};
    if (k >= 1 && k <= 12)
        return colours[k - 1];
    return k % 2 == 1 ? 0x4040FF : 0x2080FF;
}

int month_Start(int m)
{
    return (m - 1) * 30 * 24;
}

QRectF row_Strip(int k)
{
    return QRectF(kX0, kBandBottom + (k - 1) * kLine, kStripWidth, kLine);
}

std::vector<std::pair<double, double>> event_Bars(int m, const std::vector<std::pair<float, float>>& arr, double L,
                                                  double w)
{
    const double S = month_Start(m);
    const double E = S + 720;
    std::vector<std::pair<double, double>> bars;
    for (const auto& [s, e0] : arr) {
        if (s == 0 || e0 == 0)
            break;
        double e = e0;
        if (S < s && s < E) {
            e = std::min(e, E);
            bars.emplace_back(L + (s - S) / 24 * w, L + (e - S) / 24 * w);
        } else if (s <= S && e > S) {
            e = std::min(e, E);
            bars.emplace_back(L, L + (e - S) / 24 * w);
        }
    }
    return bars;
}

std::vector<std::pair<float, float>> row_Events(int k)
{
    std::vector<std::pair<float, float>> events;
    static const QRegularExpression pair(QStringLiteral("([0-9.]+)\\s*-\\s*([0-9.]+)"));
    const QString text = slot().cell(1, k);
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch mt = it.next();
        events.emplace_back(mt.captured(1).toFloat(), mt.captured(2).toFloat());
    }
    events.emplace_back(0.0f, 0.0f);
    return events;
}

std::vector<double> month_Stock(int m)
{
    std::vector<double> stock(721, 0.0);
    const int S = month_Start(m);
    for (int h = 1; h <= 720; ++h)
        if (S + h >= 1)
            stock[size_t(h)] = vb::val(slot().cell(2, S + h));
    return stock;
}

void Form_Load()
{
    frm_ID = kFormID;
    Terminal::term_FormUsed[size_t(kFormID)] = 1;
    Module1::GridSlot& s = slot();
    s.grid_tableID = kFormID;
    s.grid_Mode = int(Terminal::TableMode::Report);
    beng_ID = 9;
    num_col = 1;
    s_Top = kBandBottom;
    num_chuguan = 1;
    num_guan = 1;
    s_Top += kLine;
}

void init_Frm()
{
    num_guan = kEventRows;
    num_chuguan = kEventRows;
    slot().grid_rowTotal = 0;
    for (int r = 1; r <= kEventRows; ++r)
        slot().setRowValue(r, 1);
    s_Top = kBandBottom + kEventRows * kLine;
}

int get_rowLine(int p)
{
    int line = 1;
    for (int r = 1; r < p && r <= num_guan; ++r)
        line += slot().rowValue(r);
    return line;
}

void find_lineRow(int a, int& found, int& row, int& lines)
{
    found = 0;
    int line = 1;
    for (int r = 1; r <= num_guan; ++r) {
        if (line == a) {
            found = 1;
            row = r;
            lines = slot().rowValue(r);
            return;
        }
        line += slot().rowValue(r);
    }
}

double get_rowTop(int n)
{
    double top = kBandBottom;
    for (int r = 1; r < n; ++r)
        top += slot().rowValue(r) * kLine;
    return top;
}

bool Combo1_Click(int listIndex)
{
    if (listIndex < 0)
        return false;
    Month = listIndex + 1;
    cur_select = listIndex;
    return true;
}

void Form_QueryUnload(const std::vector<QString>& cells)
{
    Terminal::term_FormUsed[size_t(kFormID)] = 0;
    Module1::GridSlot& s = slot();
    s.grid_numCol = num_col;
    s.grid_numRow = num_chuguan;
    s.grid_tableID = kFormID;
    s.grid_bengID = beng_ID;
    s.grid_numGuan = num_guan;
    for (int r = 1; r <= num_chuguan; ++r)
        for (int c = 1; c <= num_col; ++c) {
            const size_t i = size_t(c) + size_t(r - 1) * size_t(num_col);
            s.setCell(c, r, i < cells.size() ? cells[i] : QString());
        }
}

bool restore_FromStore(std::vector<QString>& cells)
{
    const Module1::GridSlot& s = slot();
    num_col = std::clamp(s.grid_numCol, 0, Module1::kGridMaxCols);
    num_chuguan = std::clamp(s.grid_numRow, 0, Module1::kGridMaxLines);
    beng_ID = s.grid_bengID;
    num_guan = std::clamp(s.grid_numGuan, 0, Module1::kGridMaxRows);
    s_Top = kBandBottom + num_chuguan * kLine;
    cells.assign(size_t(num_col) * size_t(num_chuguan) + 1, QString());
    for (int r = 1; r <= num_chuguan; ++r)
        for (int c = 1; c <= num_col; ++c)
            cells[size_t(c) + size_t(r - 1) * size_t(num_col)] = s.cell(c, r);
    return true;
}

void re_set()
{
    for (int i = 1; i <= 2 * kMasterRows; ++i)
        master_Cells[size_t(i)] = QStringLiteral(" ");
    const char* const column1[kMasterRows] = {"10", "8",  "5",   "4",  "3",  "2",   "120", "8",    "8",  "90", "0",
                                              "10", "3",  "0.5", "18", "8.5", "22", "5",   "5",    "4",  "9",  "3",
                                              "20", "72", "95",  "6",  "220", "8760", "45", "65",  "5",  "6",  "4",
                                              "2",  "1",  "2",   "3",  "1.5", "1.3", "0.8",  "0.5"};
    for (int r = 1; r <= kMasterRows; ++r)
        master_Cells[size_t(1 + (r - 1) * 2)] = QString::fromLatin1(column1[r - 1]);
    const char* const column2[4] = {"8", "6", "5", "4"};
    for (int r = 3; r <= 6; ++r)
        master_Cells[size_t(2 + (r - 1) * 2)] = QString::fromLatin1(column2[r - 3]);
}

int check_data(const QString& caption)
{
    auto failed = [&](int r, int c) {
        desktop().msgBox(caption + QStringLiteral("数据表第") + QString::number(r) + QStringLiteral("行") + QStringLiteral("第")
                         + QString::number(c) + QStringLiteral("列数据有误，值为0，请核查！"));
        return 1;
    };
    for (int r = 1; r <= kMasterRows; ++r)
        if (r != 11 && vb::val(master_Cells[size_t(1 + (r - 1) * 2)]) == 0)
            return failed(r, 1);
    for (int r = 3; r <= 6; ++r)
        if (vb::val(master_Cells[size_t(2 + (r - 1) * 2)]) == 0)
            return failed(r, 2);
    return 0;
}

void reset_DailyView()
{
    frm_ID = 0;
    num_col = 0;
    num_chuguan = 0;
    beng_ID = 0;
    num_guan = 0;
    cur_select = 0;
    Month = 0;
    s_Top = 0;
    master_Cells.fill(QString());
}

}  // namespace kova::Runview
