#include "ui/R_rpout2.h"

#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"
#include "workbook/CapacityReport.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace kova::ui {

namespace {

QPointer<R_rpout2> g_report;

constexpr double kChartLeft = 1920;
constexpr double kChartHeight = 5000;
constexpr double kChartWidth = 13200;
constexpr int kMarginA = 700;
constexpr int kMarginB = 1200;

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

QScrollBar* bar(QWidget* parent, const char* name, Qt::Orientation o)
{
    auto* b = new QScrollBar(o, parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, 100);
    b->setPageStep(10);
    b->setSingleStep(5);
    return b;
}

}  // namespace

R_rpout2::R_rpout2()
{
    setObjectName(QStringLiteral("R_rpout2"));
    setWindowTitle(QStringLiteral("接收站年度调运能力评估"));
    tw::resize(this, 13620, 7500);
    Rpout::Form_Load();
    Module1::cur_Form = this;
    Picture1 = new Surface(this, QStringLiteral("Picture1"));
    Picture1->setBackColor(canvas::rgb(240, 240, 240));
    tw::setGeometry(Picture1, 0, 0, 11055, 6855);
    Label2 = label(Picture1, "Label2", QStringLiteral("单站运行产能曲线"), QRectF(5880, 960, 3375, 495), QStringLiteral("华文中宋"), 15);
    Label6 = label(Picture1, "Label6", QStringLiteral("产能均值"), QRectF(2040, 1320, 8175, 375), QStringLiteral("微软雅黑"), 10.5);
    Label6->setStyleSheet(QStringLiteral("color: red"));
    Label1 = label(Picture1, "Label1", QString(), QRectF(8160, 1320, 1455, 255), QStringLiteral("华文细黑"), 10.5);
    Label1->setAlignment(Qt::AlignCenter);
    auto chart = [this](canvas::Canvas& c, const char* name, QRectF at, QLabel*& title, const char* tname,
                        const QString& caption, QRectF tat) {
        c.autoRedraw = true;
        c.resize(at.width(), at.height());
        auto* v = new CanvasView(c, Picture1, QLatin1String(name));
        tw::setRect(v, at);
        title = label(v, tname, caption, tat, QStringLiteral("微软雅黑"), 12);
        title->setAlignment(Qt::AlignCenter);
        return v;
    };
    Picture2 = chart(chart2, "Picture2", QRectF(1920, 1920, 9015, 1215), Label3, "Label3",
                     QStringLiteral("单站运行模式接收站年产出（吨）"), QRectF(3720, 360, 4695, 495));
    Picture3 = chart(chart3, "Picture3", QRectF(1920, 3720, 9135, 1455), Label4, "Label4",
                     QStringLiteral("TPA运行模式接收站年产出（吨）"), QRectF(4200, 360, 3975, 375));
    Picture4 = chart(chart4, "Picture4", QRectF(1920, 5520, 9135, 1335), Label5, "Label5",
                     QStringLiteral("TPA用户年度商业系数"), QRectF(3840, 360, 3615, 375));
    HScroll1 = bar(this, "HScroll1", Qt::Horizontal);
    VScroll1 = bar(this, "VScroll1", Qt::Vertical);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { slide(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { slide(); });
    watchMouseMove(Picture1, [this] { Module1::cur_Form = this; });
    Label1->raise();
}

R_rpout2::~R_rpout2()
{
    Rpout::Form_Unload();
}

void R_rpout2::slide()
{
    tw::move(Picture1, -(HScroll1->value() / 100.0) * tw::width(Picture1), -(VScroll1->value() / 100.0) * tw::height(Picture1));
}

void R_rpout2::place_Chart(CanvasView* view, QLabel* title, double top)
{
    view->fitCanvas();
    tw::move(view, kChartLeft, top);
    title->raise();
    view->show();
    view->update();
    tw::resize(Picture1, kChartLeft + kChartWidth + 2000, top + kChartHeight + 2000);
    Rpout::picture1_W = static_cast<int32_t>(std::lround(tw::width(Picture1)));
    Rpout::picture1_H = static_cast<int32_t>(std::lround(tw::height(Picture1)));
}

void R_rpout2::dis_rpout1()
{
    Picture3->hide();
    Picture4->hide();
    Picture2->show();
    tw::setTop(Label6, tw::top(Label2) + 800);
    QString error;
    if (!Rpout::read_Single(error)) {
        desktop().msgBox(QStringLiteral("接收站年度调运能力评估：") + error);
        return;
    }
    Rpout::draw_Chart(chart2, Rpout::ChartKind::Output, kChartWidth, kChartHeight, kMarginA, kMarginB,
                         Rpout::rpout_Single, 1, 5);
    place_Chart(Picture2, Label3, tw::top(Label2) + 1525);
}

void R_rpout2::dis_rpout2()
{
    Picture2->hide();
    Picture3->show();
    tw::setTop(Label6, tw::top(Label2) + 800);
    QString error;
    if (!Rpout::read_TPA(error)) {
        desktop().msgBox(QStringLiteral("接收站年度调运能力评估：") + error);
        return;
    }
    const double top = tw::top(Label2) + 1525;
    Rpout::draw_Chart(chart3, Rpout::ChartKind::Output, kChartWidth, kChartHeight, kMarginA, kMarginB,
                         Rpout::rpout_TPA, 1, 5);
    place_Chart(Picture3, Label4, top);
    Rpout::draw_Chart(chart4, Rpout::ChartKind::Ratio, kChartWidth, kChartHeight, kMarginA, kMarginB,
                         Rpout::rpout_Ratio, Rpout::tpa_Users, 10);
    place_Chart(Picture4, Label5, top + kChartHeight + 500);
}

void R_rpout2::draw_Page()
{
    Picture1->setBackColor(canvas::rgb(240, 240, 240));
    if (Rpout::running_Mode() == 0) {
        Label2->setText(QStringLiteral("单站运行产能曲线"));
        dis_rpout1();
    }
    if (Rpout::running_Mode() > 0) {
        Label2->setText(QStringLiteral("TPA模式运行产能曲线"));
        dis_rpout2();
    }
}

// The shared wheel procedure scrolls the window the mouse crossed last.
void R_rpout2::wheelEvent(QWheelEvent* e)
{
    if (!Module1::take_Wheel(*e))
        QWidget::wheelEvent(e);
}

void R_rpout2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const double W = tw::twips(width());
    const double H = tw::twips(height());
    tw::setGeometry(HScroll1, 0, H - 255, W - 255, 255);
    tw::setGeometry(VScroll1, W - 255, 0, 255, H - 255);
    tw::move(Label1, tw::left(Label2) + 7800 - tw::width(Label1), tw::top(Label2) + 800);
    draw_Page();
    HScroll1->raise();
    VScroll1->raise();
}

void R_rpout2::closeEvent(QCloseEvent* e)
{
    Rpout::Form_Unload();
    QWidget::closeEvent(e);
}

R_rpout2* show_CapacityReport()
{
    frmMDI* m = main_Window();
    if (!m)
        return nullptr;
    if (!g_report) {
        g_report = new R_rpout2;
        QMdiSubWindow* w = m->addChild(g_report);
        w->setWindowTitle(g_report->windowTitle());
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    auto* w = static_cast<QMdiSubWindow*>(g_report->parentWidget());
    w->showMaximized();
    w->raise();
    m->mdiArea->setActiveSubWindow(w);
    return g_report;
}

R_rpout2* capacity_Report()
{
    return g_report;
}

}  // namespace kova::ui
