/*
 * Turns the texts typed into the set-up dialogs into the working values of the terminal tables. A
 * confirm runs its checks first, each refusal showing its message through refuse and returning
 * false, and stores only after the last one. The time-window and jetty confirms also write the
 * slot named by term_curSlot, which must be set before they run, and cut its page table last. The
 * rest switches the results to the terminal workbook on or off and writes the file with the
 * simulation program's path.
 */
#include "workbook/TerminalSetup.h"

#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"
#include "workbook/TerminalProject.h"
#include "workbook/TerminalStore.h"

#include <optional>

namespace kova::Terminal {

int term_setRows = 0;
int term_curSlot = 0;
int term_subPerUnit = 0;
int term_subTotal = 0;
int term_numPeriod = 0;
QString term_valueStr1;
QString term_valueStr2;
std::array<int, 121> term_windowCount{};
std::array<int, 121> term_subCount{};

namespace {

// Sized at the first text asked for: a process that opens no terminal table never writes the
// 580 KB (a page fault every 4 KB at each program's start).
std::vector<QString>& paraTexts()
{
    static std::vector<QString> t;
    return t;
}

double lead(const QString& text)
{
    return vb::val(text);
}

// A reading as a 16-bit integer; nullopt past its range.
std::optional<int> int16Of(double v)
{
    try {
        return vb::roundToInt16(v);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

bool refuse(const QString& message)
{
    desktop().msgBox(message);
    return false;
}

bool has_Slot(int s)
{
    return is_TableNumber(s);
}

}  // namespace

QString& term_paraText(int item, int s)
{
    // One text serves all requests out of range and is cleared on each, so what a caller stores in
    // it is gone by the next one.
    static QString scratch;
    if (item < 1 || item > kParaItems || !is_TableNumber(s)) {
        scratch.clear();
        return scratch;
    }
    std::vector<QString>& texts = paraTexts();
    // Sized once and not grown afterwards, so references handed out stay valid until
    // reset_TerminalSetup clears the vector. Item 3 of table 2 is entry 2 * 201 + 3 = 405.
    if (texts.empty())
        texts.resize(size_t(kParaItems + 1) * size_t(kTermTables + 1));
    return texts[size_t(s) * size_t(kParaItems + 1) + size_t(item)];
}

bool cut_TermPages(int s, int R)
{
    Module1::GridSlot& g = term_Slot(s);
    const int n = g.grid_pageRows;
    if (n <= 0 || n >= R) {
        g.setPage(1, 1, R);
        g.grid_numPage = 1;
        return true;
    }
    // Rounded up: 45 rows at 20 a page give 64 / 20 = 3 pages, rows 1-20, 21-40 and 41-45.
    const int pages = (R + n - 1) / n;
    // Refused before the first setPage, so the old page table stays whole.
    if (pages > Module1::kGridMaxPages)
        return false;
    for (int p = 1; p <= pages; ++p)
        g.setPage(p, (p - 1) * n + 1, std::min(p * n, R));
    g.grid_numPage = pages;
    return true;
}

namespace {

// Makes the same test as cut_TermPages, but before a confirm stores anything. The two must stay in
// step, because the confirms do not look at the result of cut_TermPages. A slot that is no table
// number passes, since no pages are cut for it.
bool room_ForPages(int s, int R)
{
    if (!has_Slot(s))
        return true;
    const int n = term_Slot(s).grid_pageRows;
    if (n <= 0 || n >= R || (R + n - 1) / n <= Module1::kGridMaxPages)
        return true;
    return refuse(QStringLiteral("数据表超限：最多") + QString::number(Module1::kGridMaxPages) + QStringLiteral("页，请核查！"));
}

}  // namespace

bool confirm_Vaporisers(const QString& count, const QString& periods, const QString& capacity)
{
    const std::optional<int> n = int16Of(lead(count));
    // The limit is tested on the number before rounding: 0.6 would round to 1 but is refused.
    if (lead(count) < 1 || !n)
        return refuse(QStringLiteral("储罐数量应大于等于1，请核查数据！"));
    const std::optional<int> p = int16Of(lead(periods));
    if (lead(periods) < 0 || !p)
        return refuse(QStringLiteral("开启时段数量应大于等于0，请核查数据！"));
    if (lead(capacity) < 0)
        return refuse(QStringLiteral("外输能力应大于等于0，请核查数据！"));
    term_setRows = *n;
    term_numPeriod = *p;
    term_subPerUnit = 1;
    term_subTotal = *n;
    term_valueStr1 = capacity;
    return true;
}

int window_Count(const QString& text)
{
    const std::optional<int> c = int16Of(lead(text));
    // Beyond 50 windows their texts would pass the parameter table's 200 items.
    if (!c || *c <= 0 || *c > kParaItems / 4) {
        refuse(QStringLiteral("窗口数量值输入有误，应大于0，请核查！"));
        return 0;
    }
    return *c;
}

bool confirm_TimeWindows(const QString& days, const QString& perDay, const std::vector<WindowTexts>& windows)
{
    const std::optional<int> d = int16Of(lead(days));
    if (lead(days) <= 0 || !d)
        return refuse(QStringLiteral("天数值输入有误，应大于0，请核查！！"));
    const double w = lead(perDay);
    if (w <= 0 || w >= 3)
        return refuse(QStringLiteral("窗口数量值输入有误，应大于0 少于 3，请核查！"));
    for (size_t i = 0; i < windows.size(); ++i) {
        const QString n = QString::number(i + 1);
        if (lead(windows[i][1]) <= 0)
            return refuse(QStringLiteral("第") + n + QStringLiteral("时间窗口开始时间 分钟数据有误，应 > 0 请核查!"));
        if (lead(windows[i][2]) <= 0)
            return refuse(QStringLiteral("第") + n + QStringLiteral("时间窗口结束时间 小时数据有误，应 > 0 请核查!"));
    }
    const int perDayN = *int16Of(w);
    // Both factors can pass their own checks while the product does not fit 16 bits: 20000 days at
    // 2 windows give 40000, past 32767, and are refused.
    const std::optional<int> total = int16Of(lead(days) * w);
    if (!total)
        return refuse(QStringLiteral("天数值输入有误，应大于0，请核查！！"));
    const int s = term_curSlot;
    if (!room_ForPages(s, *d))
        return false;
    if (has_Slot(s)) {
        term_windowCount[size_t(s)] = int(windows.size());
        term_Slot(s).grid_rowTotal = *d;
        term_subCount[size_t(s)] = perDayN;
        // Window i fills items 4i + 1 to 4i + 4, so the third window (i = 2) has items 9 to 12.
        // Callers must keep to the limit of window_Count: a 51st window would start at item 201,
        // which term_paraText sends to its scratch text.
        for (size_t i = 0; i < windows.size(); ++i)
            for (int b = 0; b < 4; ++b)
                term_paraText(int(4 * i) + b + 1, s) = windows[i][size_t(b)];
    }
    term_setRows = *d;
    term_subPerUnit = perDayN;
    term_subTotal = *total;
    if (has_Slot(s))
        cut_TermPages(s, term_setRows);
    return true;
}

bool confirm_Jetties(const QString& count, const QString& arms, const QString& periods,
                     const std::array<QString, 12>& params)
{
    const std::optional<int> n = int16Of(lead(count));
    if (lead(count) <= 0 || !n)
        return refuse(QStringLiteral("码头数量输入有误，应大于0，请核查！！"));
    const std::optional<int> a = int16Of(lead(arms));
    if (lead(arms) == 0 || !a)
        return refuse(QStringLiteral("卸料臂数量值输入有误，请核查！"));
    const std::optional<int> p = int16Of(lead(periods));
    if (lead(periods) <= 0 || !p)
        return refuse(QStringLiteral("开放时段数量值输入有误，应大于0 请核查！"));
    for (int j = 1; j <= 12; ++j)
        if (lead(params[size_t(j - 1)]) <= 0)
            return refuse(QStringLiteral("第") + QString::number(j) + QStringLiteral("个码头设计数据有误，应 > 0 请核查!"));
    const std::optional<int> total = int16Of(double(*n) * double(*a));
    if (!total)
        return refuse(QStringLiteral("卸料臂数量值输入有误，请核查！"));
    const int s = term_curSlot;
    if (!room_ForPages(s, *n))
        return false;
    if (has_Slot(s)) {
        term_Slot(s).grid_rowTotal = *n;
        term_subCount[size_t(s)] = *a;
        for (int j = 1; j <= 12; ++j)
            term_paraText(j, s) = params[size_t(j - 1)];
    }
    term_setRows = *n;
    term_subPerUnit = *a;
    term_numPeriod = *p;
    term_subTotal = *total;
    // The period count goes to slot 2 whichever table is current, even when term_curSlot names
    // none.
    term_Slot(2).grid_extraCol = term_numPeriod;
    if (has_Slot(s))
        cut_TermPages(s, term_setRows);
    return true;
}

bool confirm_ADPcontract(const QString& kinds, const QString& trigger)
{
    if (lead(kinds) < 5)
        return refuse(QStringLiteral("排船种类应大于等于5，请核查数据！"));
    if (lead(trigger) < 0)
        return refuse(QStringLiteral("排船需求触发点应大于等于0，请核查数据！"));
    // Both ADP confirms store in this pair of texts, and confirm_Vaporisers in the first, so a
    // value must be taken up before another of these dialogs is confirmed. The text is kept as
    // typed, not as the number read from it.
    term_valueStr1 = kinds;
    term_valueStr2 = trigger;
    return true;
}

bool confirm_ADP(const QString& density, const QString& heat)
{
    if (lead(density) < 0)
        return refuse(QStringLiteral("货物密度应大于等于0，请核查数据！"));
    if (lead(heat) < 0)
        return refuse(QStringLiteral("气质参数大于等于0，请核查数据！"));
    term_valueStr1 = density;
    term_valueStr2 = heat;
    return true;
}

// Entry 0 is item 1. Each default is above 0, so an unchanged set passes the parameter check of
// confirm_Jetties.
const std::array<QString, 12>& jetty_Defaults()
{
    static const std::array<QString, 12> d{
        QStringLiteral("1"),   QStringLiteral("1200"), QStringLiteral("1400"), QStringLiteral("0.5"),
        QStringLiteral("0.6"), QStringLiteral("0.8"),  QStringLiteral("0.6"),  QStringLiteral("780"),
        QStringLiteral("3.5"), QStringLiteral("7.8"),  QStringLiteral("700"),  QStringLiteral("900")};
    return d;
}

void reset_TerminalSetup()
{
    term_setRows = 0;
    term_curSlot = 0;
    term_subPerUnit = 0;
    term_subTotal = 0;
    term_numPeriod = 0;
    term_valueStr1.clear();
    term_valueStr2.clear();
    excel_SaveID = 0;
    term_windowCount.fill(0);
    term_subCount.fill(0);
    // Ends the life of the references term_paraText gave out from the vector; the next valid
    // request sizes it again with empty texts.
    paraTexts().clear();
}

}  // namespace kova::Terminal


namespace kova::Terminal {

int excel_SaveID = 0;

void Check1_Click()
{
    if (excel_SaveID > 0) {
        // Switching off leaves the workbook open, so switching on again can skip init.
        excel_SaveID = 0;
        return;
    }
    if (wb_Opened <= 0)
        if (xl::Status s = init(); !s) {
            desktop().msgBox(QStringLiteral("EXCEL文件打开有误，或未安装，请核查！"));
            return;
        }
    excel_SaveID = 1;
}

bool save_TPAini(const QString& executable)
{
    // The match is case-sensitive and may fall anywhere in the path; OSTREL.EXE is refused.
    if (!executable.contains(QLatin1String("Ostrel.exe")) && !executable.contains(QLatin1String("ostrel.exe")))
        return refuse(QStringLiteral("请选择正确的执行文件路径！"));
    const textfile::FileResult where = textfile::writePath(QStringLiteral("\\data\\TPAini.txt"));
    textfile::Writer w;
    // r carries the first failure on: without a path the open is skipped, and the one message
    // below reports it.
    textfile::FileResult r = where ? w.open(where.path) : where;
    if (r) {
        w.writeLine(QString::fromUtf8(kExcelPath));
        w.writeLine(executable);
        r = w.commit();
    }
    if (!r)
        return refuse(QStringLiteral("TPAini.txt 保存有误，请核查！") + r.description());
    return true;
}

}  // namespace kova::Terminal
