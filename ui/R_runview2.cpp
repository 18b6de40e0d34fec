/*
 * Builds the view's widgets and paints the row lines, stock curve and event bars on one canvas,
 * while the month, row count and event data are held by Runview, outside the widget. The
 * constructor makes row 1 only; show_DailyView then calls init_Frm for a first showing or
 * setup_Frm for a later one, which add the other rows where needed. dis_chuguan places the row
 * heads, and Combo1_Click repaints the curve and bars for a month. New painting goes over what the
 * canvas already holds, so the curve and the bars each fill their own area first.
 */
#include "ui/R_runview2.h"

#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"
#include "workbook/DailyView.h"
#include "workbook/TerminalStore.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kova::ui {

namespace {

// Turns null by itself when the view is deleted, which is how show_DailyView learns that it must
// build a new one.
QPointer<R_runview2> g_view;
// Colours are packed with red in the low byte: 0xC0 red, 0xC0 green, 0xFF blue.
constexpr int32_t kLightBlue = 0xFFC0C0;  // RGB(192, 192, 255)

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRectF twips, const QString& font, double size)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    QFont f(font);
    f.setPointSizeF(size);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    tw::setRect(l, twips);
    return l;
}

// The parent owns the label through Qt, so Label3 and Label4 hold plain pointers that nobody
// deletes.
BorderLabel* cellLabel(QWidget* parent, const char* name, const QString& caption, QRectF twips)
{
    auto* l = new BorderLabel(caption, parent, QLatin1String(name));
    QFont f(QStringLiteral("华文中宋"));
    f.setPointSizeF(10.5);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setBorderStyle(1);
    l->setAutoFillBackground(true);
    paintBackground(l, kLightBlue);
    tw::setRect(l, twips);
    return l;
}

// The value is a percentage, which slide turns into a shift of the canvas by that share of its own
// size.
QScrollBar* bar(QWidget* parent, const char* name, Qt::Orientation o, int small)
{
    auto* b = new QScrollBar(o, parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, 100);
    b->setPageStep(10);
    b->setSingleStep(small);
    return b;
}

}  // namespace

R_runview2::R_runview2()
{
    setObjectName(QStringLiteral("R_runview2"));
    setWindowTitle(QStringLiteral("接收站总控参数设计"));
    tw::resize(this, 20250, 7725);
    surface.autoRedraw = true;
    surface.fontName = QStringLiteral("微软雅黑");
    surface.resize(19635, 6855);
    surface.setBackColor(canvas::rgb(255, 255, 255));
    Picture1 = new CanvasView(surface, this, QStringLiteral("Picture1"));
    Label1 = label(Picture1, "Label1", QStringLiteral("接收站日常运行视图"), QRectF(8040, 720, 3495, 495),
                   QStringLiteral("华文中宋"), 15);
    Label5 = label(Picture1, "Label5", QStringLiteral("选择观察月份"), QRectF(360, 1440, 1695, 375), QStringLiteral("微软雅黑"), 10.5);
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    tw::setGeometry(Combo1, 1680, 1440, 1335, 300);
    Label7 = label(Picture1, "Label7", QStringLiteral("观察间隔：天"), QRectF(3120, 1440, 1695, 375), QStringLiteral("微软雅黑"), 10.5);
    Picture3 = new Surface(Picture1, QStringLiteral("Picture3"));
    Picture3->setBackColor(kLightBlue);
    tw::setGeometry(Picture3, 240, Runview::kHeadTop, 2535, 615);
    label(Picture3, "Label6", QStringLiteral("接收站运营事件列表"), QRectF(120, 120, 2400, 375), QStringLiteral("华文中宋"), 12);
    Picture2 = new Surface(Picture1, QStringLiteral("Picture2"));
    Picture2->setBackColor(kLightBlue);
    tw::setGeometry(Picture2, 240, 2520, 2535, 1215);
    label(Picture2, "Label2", QStringLiteral("接收站罐存曲线"), QRectF(360, 360, 1920, 375), QStringLiteral("华文中宋"), 12);
    HScroll1 = bar(this, "HScroll1", Qt::Horizontal, 5);
    VScroll1 = bar(this, "VScroll1", Qt::Vertical, 5);
    // Connected only after both bars exist, since slide reads the two values whichever bar has
    // moved.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { slide(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { slide(); });
    watchMouseMove(Picture1, [this] { Module1::cur_Form = this; });
    build_Menu();

    // The load: the month list, the registration, the day header, row 1.
    for (int k = 1; k <= 12; ++k)
        Combo1->addItem(QStringLiteral(" ") + QString::number(k) + QStringLiteral("月"));
    Combo1->setCurrentIndex(-1);
    // Qt emits activated only for a choice made by the user; a setCurrentIndex in code does not
    // reach this handler.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    Runview::Form_Load();
    Module1::cur_Form = this;
    // Day k + 1 starts k day widths right of kX0, the same scale dis_curve uses for its hours, so
    // day 3 begins where hour 48 is plotted.
    for (int k = 0; k < Runview::kDays; ++k)
        Label3.push_back(cellLabel(Picture1, "Label3", QString::number(k + 1),
                                   QRectF(Runview::kX0 + k * Runview::kDayWidth, Runview::kHeadTop, Runview::kDayWidth,
                                          Runview::kHeadHeight)));
    // Slot 0 stays null so that a row number indexes its head directly; Text1 is 1-based in the
    // same way, hence its size of 2 for one row.
    Label4.push_back(nullptr);
    Text1.assign(2, QString());
    cre_chuguan4(1);
    dis_chuguan();
}

R_runview2::~R_runview2()
{
    // Text1 is still alive in the destructor's body, so the cells can be handed over here for
    // restore_FromStore to bring back at the next showing.
    Runview::Form_QueryUnload(Text1);
}

void R_runview2::build_Menu()
{
    menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menu"));
    // The terminal's older menu: each item runs the main menu's command of its control name.
    static const std::vector<Module1::MenuTitle> titles = {
        {"mian_menu(1)", "文件"},       {"main_menu(2)", "接收站定义"}, {"main_menu(3)", "长协用户需求"},
        {"main_menu(4)", "港航运行"},   {"main_menu(5)", "天气影响"},   {"main_menu(6)", "TPA开放"},
        {"main_menu(7)", "年度ADP"},    {"main_menu(8)", "运行总控"},   {"main_menu(9)", "仿真运行"},
        {"main_menu(10)", "窗口"},
    };
    // The number in each entry picks its title by position, counted from 1, and the last field
    // names a parent item: m_631 stands under title 6, inside m_63, whose own command is empty.
    static const std::vector<Module1::MenuItem> items = {
        {"m_11", "新建", "cmd_NewModel", 1, ""},
        {"m_12", "打开", "cmd_OpenModel", 1, ""},
        {"m_13", "保存", "cmd_SaveModel", 1, ""},
        {"m_14", "另存为", "cmd_SaveAs", 1, ""},
        {"m_15", "退出", "cmd_Exit", 1, ""},
        {"m_21", "总控参数", "cmd_CreateElement", 2, ""},
        {"m_22", "码头设计", "cmd_DefineParent", 2, ""},
        {"m_23", "储罐设计", "cmd_GraphicEdit", 2, ""},
        {"m_24", "汽化器设计", "cmd_None", 2, ""},
        {"m_31", "管道需求", "cmd_IconLibrary", 3, ""},
        {"m_32", "槽车需求", "cmd_CopyLocal", 3, ""},
        {"m_33", "槽车比例", "cmd_CutTo", 3, ""},
        {"m_34", "外输气质", "cmd_CopyTo", 3, ""},
        {"m_41", "LNG船日间限制", "cmd_ShowAll", 4, ""},
        {"m_42", "槽车作业日间限制", "cmd_ShowChecked", 4, ""},
        {"m_43", "进港窗口", "cmd_CloseChecked", 4, ""},
        {"m_44", "出港窗口", "cmd_None", 4, ""},
        {"m_51", "异常天气", "cmd_InitAction", 5, ""},
        {"m_52", "潮汐定义", "cmd_CustomAction", 5, ""},
        {"m_61", "TPA用户总控", "cmd_Settings", 6, ""},
        {"m_62", "TPA开放窗口计算", "cmd_Run", 6, ""},
        {"m_63", "TPA用户需求", "", 6, ""},
        {"m_631", "TPA管道需求", "cmd_None", 6, "m_63"},
        {"m_632", "TPA槽车需求", "cmd_None", 6, "m_63"},
        {"m_633", "TPA槽车比例", "cmd_None", 6, "m_63"},
        {"m_71", "转运船期", "cmd_staVariable", 7, ""},
        {"m_72", "ADP排船合同约束", "cmd_staPart", 7, ""},
        {"m_73", "长协用户ADP", "cmd_staBuffer", 7, ""},
        {"m_74", "TPA用户ADP", "cmd_staMachine", 7, ""},
        {"m_75", "ADP拼合", "cmd_staFluid", 7, ""},
        {"m_81", "模型总控", "cmd_None", 8, ""},
        {"m_82", "接收站运行模式", "cmd_None", 8, ""},
        {"m_83", "保民用关停", "cmd_None", 8, ""},
        {"m_91", "设置", "cmd_None", 9, ""},
        {"m_92", "运行", "cmd_None", 9, ""},
        {"m_101", "平铺", "cmd_Tile", 10, ""},
        {"m_102", "排列", "cmd_Arrange", 10, ""},
        {"m_103", "层叠", "cmd_Cascade", 10, ""},
    };
    Module1::build_MenuBar(*menu, titles, items, 10);
    // The hidden edit menu: only "增加" acts.
    QMenu* edit = new QMenu(QStringLiteral("数据编辑"), this);
    edit->setObjectName(QStringLiteral("m_edit"));
    QAction* add = edit->addAction(QStringLiteral("增加"));
    add->setObjectName(QStringLiteral("m_add"));
    connect(add, &QAction::triggered, this, [this] {
        // The count goes up first, because the size of Text1, the new row's number and the loop of
        // dis_chuguan all follow from it.
        ++Runview::num_chuguan;
        Text1.resize(size_t(Runview::num_chuguan * Runview::num_col) + 1);
        cre_chuguan4(Runview::num_chuguan);
        dis_chuguan();
    });
    for (const char* c : {"复制", "粘贴", "删除"})
        edit->addAction(QString::fromUtf8(c));
}

// Makes the head of row n unless it exists, so calling it again for the same row is harmless. The
// head is created at the top of the canvas and gets its real place from dis_chuguan, which must
// run afterwards.
void R_runview2::cre_chuguan4(int n)
{
    while (static_cast<int>(Label4.size()) <= n)
        Label4.push_back(nullptr);
    if (!Label4[size_t(n)]) {
        Label4[size_t(n)] = cellLabel(Picture1, "Label4", QString::number(n), QRectF(270, 0, 2530, 450));
        Label4[size_t(n)]->setFixedWidth(tw::px(2500));
    }
    // The canvas only ever grows, to leave 600 below row n, and the view is refitted to it each
    // time.
    const double grown = Runview::kBandBottom + n * Runview::kLine + 600;
    if (surface.height() < grown) {
        surface.resize(surface.width(), grown);
        Picture1->fitCanvas();
    }
}

void R_runview2::dis_chuguan()
{
    surface.drawWidth = 1;
    for (int j = 1; j <= Runview::num_chuguan; ++j) {
        int found = 0, row = 0, lines = 0;
        // found decides whether row j shows a head of its own, and lines how many rows that head
        // covers: with lines = 3 it is 3 * kLine tall.
        Runview::find_lineRow(j, found, row, lines);
        const QRectF strip = Runview::row_Strip(j);
        surface.line(std::round(strip.left()), std::round(strip.bottom()), std::round(strip.right()), std::round(strip.bottom()));
        // A row may be counted before cre_chuguan4 has made its head; its bottom line is drawn all
        // the same and the head is skipped.
        BorderLabel* head = j < static_cast<int>(Label4.size()) ? Label4[size_t(j)] : nullptr;
        if (!head)
            continue;
        if (!found) {
            head->hide();
            continue;
        }
        const double top = Runview::kBandBottom + (j - 1) * Runview::kLine;
        tw::setGeometry(head, 240 + 30, top, 2500, lines * Runview::kLine);
        head->setBorderStyle(lines > 1 ? 0 : 1);
        head->show();
    }
}

void R_runview2::dis_curve()
{
    surface.drawWidth = 1;
    const double y0 = Runview::kHeadTop + Runview::kHeadHeight;
    const double x1 = Runview::kX0 + Runview::kStripWidth;
    surface.line(Runview::kX0, y0, x1, y0);
    // The 40 left free at top and bottom keeps the fill, which wipes the previous curve, off the
    // lines bounding the band.
    const double top = y0 + 40;
    const double bottom = Runview::kBandBottom - 40;
    surface.line(Runview::kX0, top, x1, bottom, canvas::rgb(240, 240, 240), canvas::LineForm::FilledBox);
    // The tank stock of the month's hours, scaled to the band from 0 to the month's highest.
    const std::vector<double> stock = Runview::month_Stock(std::max(Runview::Month, 1));
    const double high = *std::max_element(stock.begin(), stock.end());
    if (Runview::Month < 1 || high <= 0)
        return;
    // Hour 36 lies 1.5 day widths right of kX0, and a stock of half the highest lies midway up the
    // band. Dividing by 24.0 keeps the part of a day that integer division would drop.
    auto at = [&](int h) {
        return QPointF(Runview::kX0 + h / 24.0 * Runview::kDayWidth, bottom - (bottom - top) * stock[size_t(h)] / high);
    };
    // The last segment joins hours 719 and 720, so the stock needs at least 721 entries, with
    // index 0 not plotted.
    for (int h = 1; h < 720; ++h)
        surface.line(at(h).x(), at(h).y(), at(h + 1).x(), at(h + 1).y(), canvas::rgb(0, 0, 192));
}

void R_runview2::dis_event(int k)
{
    // Callers loop to kEventRows whatever the row count is; rows beyond either limit are passed
    // over here.
    if (k < 1 || k > Runview::kEventRows || k > Runview::num_chuguan)
        return;
    const int32_t c = Runview::event_Colour(k);
    draw_event(k, canvas::red(c), canvas::green(c), canvas::blue(c), Runview::row_Events(k));
}

void R_runview2::draw_event(int ID_event, int r, int G, int b, const std::vector<std::pair<float, float>>& arr)
{
    const QRectF strip = Runview::row_Strip(ID_event);
    const double T = strip.top() + 40;
    const double B = strip.bottom() - 40;
    // Wipes the row's earlier bars, so an empty arr leaves a blank strip. The margin of 40 spares
    // the row line that dis_chuguan drew at the strip's bottom.
    surface.line(strip.left(), T, strip.right(), B, canvas::rgb(240, 240, 240), canvas::LineForm::FilledBox);
    for (const auto& [x1, x2] : Runview::event_Bars(Runview::Month, arr, strip.left()))
        surface.line(x1, T, x2, B, canvas::rgb(r, G, b), canvas::LineForm::FilledBox);
}

void R_runview2::Combo1_Click()
{
    // Runview takes the chosen index before anything is drawn; when it answers false, the curve
    // and bars stay as they are.
    if (!Runview::Combo1_Click(Combo1->currentIndex()))
        return;
    dis_curve();
    for (int k = 1; k <= Runview::kEventRows; ++k)
        dis_event(k);
}

void R_runview2::init_Frm()
{
    Runview::init_Frm();
    // The rows' cells hold their events as the store has them.
    Text1.resize(size_t(Runview::num_chuguan * Runview::num_col) + 1);
    for (int r = 1; r <= Runview::num_chuguan; ++r)
        Text1[size_t(r)] = Terminal::term_Slot(Runview::kFormID).cell(1, r);
    // Row 1 comes from the constructor. Each head up to kEventRows must exist before the caption
    // loop, which uses the pointers unchecked.
    for (int n = 2; n <= Runview::kEventRows; ++n)
        cre_chuguan4(n);
    for (int n = 1; n <= Runview::kEventRows; ++n)
        Label4[size_t(n)]->setText(Runview::event_Caption(n));
    dis_chuguan();
    dis_curve();
}

void R_runview2::setup_Frm(bool closed)
{
    std::vector<QString> cells;
    // The stored rows are restored first, since the row count read below belongs to them. If
    // nothing is restored, the view keeps just the row of its constructor.
    if (closed && Runview::restore_FromStore(cells)) {
        Text1 = cells;
        for (int n = 2; n <= Runview::num_chuguan; ++n)
            cre_chuguan4(n);
        // Captions exist for event rows only, and heads only up to the row count, so the smaller
        // of the two is the limit.
        for (int n = 1; n <= std::min(Runview::kEventRows, Runview::num_chuguan); ++n)
            Label4[size_t(n)]->setText(Runview::event_Caption(n));
        dis_chuguan();
        dis_curve();
        for (int k = 1; k <= Runview::kEventRows; ++k)
            dis_event(k);
        surface.line(Runview::kX0, Runview::kBandBottom, Runview::kX0 + Runview::kStripWidth, Runview::kBandBottom);
    }
    // A rebuilt view starts at index -1, so a stored month differs and is drawn. The click is
    // called by hand because setCurrentIndex does not emit activated. A combo already at
    // cur_select is not redrawn.
    if (Combo1->currentIndex() != Runview::cur_select) {
        Combo1->setCurrentIndex(Runview::cur_select);
        Combo1_Click();
    }
}

void R_runview2::slide()
{
    // At value 50, a canvas 20000 twips wide moves 10000 twips to the left.
    tw::move(Picture1, -(HScroll1->value() / 100.0) * tw::width(Picture1), -(VScroll1->value() / 100.0) * tw::height(Picture1));
}

// The shared wheel procedure scrolls the window the mouse crossed last.
void R_runview2::wheelEvent(QWheelEvent* e)
{
    if (!Module1::take_Wheel(*e))
        QWidget::wheelEvent(e);
}

void R_runview2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const double W = tw::twips(width());
    const double H = tw::twips(height());
    tw::setGeometry(HScroll1, 0, H - 255, W - 255, 255);
    tw::setGeometry(VScroll1, W - 255, 0, 255, H - 255);
    // Picture1 is a sibling that slides beneath the bars, so they are raised to stay visible and
    // usable.
    HScroll1->raise();
    VScroll1->raise();
}

R_runview2* show_DailyView()
{
    frmMDI* m = main_Window();
    if (!m)
        return nullptr;
    if (!g_view) {
        // A view closed before takes its rows back from the store; the first is built afresh.
        const bool closed = Terminal::term_Slot(Runview::kFormID).grid_numRow > 0;
        g_view = new R_runview2;
        QMdiSubWindow* w = m->addChild(g_view);
        w->setWindowTitle(g_view->windowTitle());
        // Closing deletes the subwindow and the view inside it, which runs the destructor's
        // hand-over and clears g_view. Without this, a closed view would live on hidden and never
        // take the restoring path.
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (closed)
            g_view->setup_Frm(true);
        else
            g_view->init_Frm();
        w->showMaximized();
    } else {
        g_view->setup_Frm(false);
        g_view->parentWidget()->showMaximized();
    }
    // The cast holds because addChild put the view into a QMdiSubWindow, which is its parent.
    auto* w = static_cast<QMdiSubWindow*>(g_view->parentWidget());
    w->raise();
    m->mdiArea->setActiveSubWindow(w);
    return g_view;
}

// Null before the first showing and again after a closing.
R_runview2* daily_View()
{
    return g_view;
}

}  // namespace kova::ui
