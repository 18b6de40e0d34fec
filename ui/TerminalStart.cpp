/*
 * Two windows are built here in twips through the tw helpers. The start dialog takes the run
 * length as text: its confirm checks the number and copies the text into the main window, and
 * save_TPAini passes the same text to the Terminal procedure and closes only if that succeeds. The
 * welcome page draws its own background, bullets and logo, so it needs no picture files. Its
 * constructor creates the labels and then calls place, which resizeEvent calls again with the new
 * size. show_WelcomePage puts the page into the main window's work area.
 */
#include "ui/TerminalStart.h"

#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"
#include "ui/frmMDI.h"
#include "workbook/TerminalSetup.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace kova::ui {

// ---- start configuration ----

init_KOVA::init_KOVA() : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("init_KOVA"));
    setWindowTitle(QStringLiteral("KOVA 初始化配置"));
    setFixedSize(tw::px(7365), tw::px(2970));
    // Half the dialog's own size is subtracted, so setFixedSize has to come first. With no primary
    // screen the dialog stays where the window system puts it.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Label1 = form::label(this, "Label1", QStringLiteral("请输入仿真时长（分钟）"), 480, 240, 3600);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text2 = form::textBox(this, "Text2", QString(), 480, 600, 6240);
    Label2 = form::label(this, "Label2", QStringLiteral("结果是否保存到EXCEL"), 480, 1200, 2640);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Check1 = form::check(this, "Check1", QStringLiteral("Check1"), 3240, 1200, 1200);
    Command3 = form::button(this, "Command3", QStringLiteral("确 认"), 2880, 1800, 1455);
    // The clicked signal comes from a user's click and not from setChecked, so setting the box
    // from code does not reach Terminal.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// A length of zero or less gives the message and leaves the dialog open with its text. An empty
// main_Window() does not stop the confirm: the dialog still closes and true is returned.
bool init_KOVA::Command3_Click()
{
    const QString text = Text2->text();
    if (vb::val(text) <= 0) {
        desktop().msgBox(QStringLiteral("仿真时长应大于0，请重新输入！"));
        return false;
    }
    if (frmMDI* m = main_Window()) {
        // The text is handed on as typed, not as the number vb::val read from it, so the box and
        // the status panel show exactly the user's input.
        m->Text2->setText(text);
        if (m->panels[3])
            m->panels[3]->setText(QStringLiteral("仿真时长：") + text);
    }
    close();
    return true;
}

void init_KOVA::Check1_Click()
{
    Terminal::Check1_Click();
}

// On failure the dialog stays open with the text kept, so the call can be repeated. Unlike the
// confirm, this path makes no check of its own on the number.
bool init_KOVA::save_TPAini()
{
    if (!Terminal::save_TPAini(Text2->text()))
        return false;
    close();
    return true;
}

// ---- welcome page ----

namespace {

// The place is given in twips and the font size in points. The label is owned by its parent.
QLabel* text(QWidget* parent, const char* name, const QString& caption, QRectF twips, const QString& font, double size,
             int32_t color, bool bold = false, bool italic = false)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    QFont f(font);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    // The colour holds red in the lowest byte, then green, then blue, the reverse of the usual
    // RRGGBB. 0x000080FF would give red 255, green 128, blue 0.
    p.setColor(QPalette::WindowText, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    l->setPalette(p);
    tw::setRect(l, twips);
    return l;
}

// The orange bullet before a feature caption.
QLabel* bullet(QWidget* parent, const char* name, double left, double top, double width)
{
    auto* b = new QLabel(parent);
    b->setObjectName(QLatin1String(name));
    // The bullet starts 90 twips below the given top. For a top of 2640 it covers 2730 to 2865,
    // inside the caption line that runs from 2520 to 2895.
    tw::setGeometry(b, left, top + 90, width, 135);
    // At least one pixel each way, because a pixmap of zero size is null and cannot be painted on.
    QPixmap px(std::max(1, tw::px(width)), std::max(1, tw::px(135)));
    px.fill(Qt::transparent);
    QPainter pa(&px);
    pa.setRenderHint(QPainter::Antialiasing);
    pa.setPen(Qt::NoPen);
    pa.setBrush(QColor(255, 128, 0));
    pa.drawEllipse(QRectF(0, 0, px.width(), px.height()));
    // Painting has to end before the label takes its copy of the pixmap.
    pa.end();
    b->setPixmap(px);
    return b;
}

// The pictures the program carries for the page: a blue gradient behind, the mark of the
// product (a stylised tank and pipe) for the logo.
QPixmap background(int w, int h)
{
    QPixmap px(std::max(w, 1), std::max(h, 1));
    QPainter p(&px);
    // The gradient runs from top to bottom only, so the picture can be stretched sideways without
    // any visible change.
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(64, 64, 160));
    g.setColorAt(1, QColor(192, 192, 255));
    p.fillRect(px.rect(), g);
    return px;
}

// Everything but the pen width is a fraction of the size. At 100 x 100 the disc spans 10 to 90,
// the white box 30 to 70 across and 35 to 70 down, and the line lies at 75.
QPixmap logo(int w, int h)
{
    QPixmap px(std::max(w, 1), std::max(h, 1));
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(255, 128, 0));
    p.drawEllipse(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.3, h * 0.35, w * 0.4, h * 0.35));
    p.drawLine(QPointF(w * 0.1, h * 0.75), QPointF(w * 0.9, h * 0.75));
    return px;
}

constexpr int32_t kHighlightText = 0x00FFFFFF;

}  // namespace

initial_Form::initial_Form()
{
    setObjectName(QStringLiteral("initial_Form"));
    setWindowTitle(QStringLiteral("欢迎使用"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(pal);
    tw::resize(this, 15600, 8940);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // A small picture is enough: setScaledContents stretches it to the label, so a resize needs no
    // repainting of the gradient.
    Image1->setPixmap(background(64, 64));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    tw::setGeometry(Image2, 2040, 1320, 2010, 1770);
    Image2->setPixmap(logo(tw::px(2010), tw::px(1770)));
    const QString yahei = QStringLiteral("微软雅黑");
    Label8 = text(this, "Label8", QStringLiteral("KOVA  Zidezevore"), QRectF(4080, 1800, 10815, 975),
                  QStringLiteral("Verdana"), 27.75, kHighlightText, true, true);
    bullet(this, "Shape4", 3960, 2640, 375);
    Label6 = text(this, "Label6", QStringLiteral("生产系统规划设计"), QRectF(4320, 2520, 2040, 375), yahei, 12, kHighlightText);
    bullet(this, "Shape3", 6360, 2640, 255);
    Label5 = text(this, "Label5", QStringLiteral("日常运营优化"), QRectF(6600, 2520, 1680, 375), yahei, 12, kHighlightText);
    bullet(this, "Shape2", 8280, 2640, 255);
    Label4 = text(this, "Label4", QStringLiteral("年度作业计划验证"), QRectF(8520, 2520, 2040, 375), yahei, 12, kHighlightText);
    bullet(this, "Shape1", 10560, 2640, 255);
    Label3 = text(this, "Label3", QStringLiteral("油气供应链系统优化"), QRectF(10800, 2520, 2400, 375), yahei, 12, kHighlightText);
    // For these four labels only the width and height given here last; place overwrites their left
    // and top.
    Label1 = text(this, "Label1", QStringLiteral("KOVA 工业系统规划与运营优化仿真软件"), QRectF(9600, 6480, 5775, 495), yahei,
                  14.25, kHighlightText);
    Label2 = text(this, "Label2", QStringLiteral("KOVA 开发组"), QRectF(9600, 6840, 5535, 375), yahei, 14.25, kHighlightText);
    Label9 = text(this, "Label9", QStringLiteral("技术支持：帮助菜单"), QRectF(10800, 7200, 3375, 375), yahei, 10.5, 0x00FFFFFF);
    Label7 = text(this, "Label7", QStringLiteral("版本 0.1"), QRectF(11430, 7485, 2775, 375), yahei, 10.5, 0x00FFFFFF);
    for (QLabel* l : {Label1, Label2, Label9, Label7})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Image1->lower();
    // Qt holds back the resize event of a widget that is not yet shown, so the first layout is
    // done by hand, after all the labels exist.
    place(15600, 8940);
}

// Each label is placed from the one above it, read back after its move, so the order of the moves
// matters. For 15600 x 8940, apart from pixel rounding, Label1 goes to 7800, 5364 and Label2 to
// 5859 (5364 + 495). The centre line is 7800 + 5775 / 2 = 10687.5, which puts Label9 at 9000, 6234
// and Label7 at 9300, 6609.
void initial_Form::place(double W, double H)
{
    tw::setGeometry(Image1, 0, 0, W, H);
    const double a = vb::roundBankers(W * 0.5);
    const double t = vb::roundBankers(H * 0.6);
    tw::move(Label1, a, t);
    tw::move(Label2, a, tw::top(Label1) + tw::height(Label1));
    const double centre = a + tw::width(Label1) / 2;
    tw::move(Label9, centre - tw::width(Label9) / 2, tw::top(Label2) + tw::height(Label2));
    tw::move(Label7, centre - tw::width(Label7) / 2, tw::top(Label9) + tw::height(Label9));
}

void initial_Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Qt reports pixels while place works in twips. It moves only child labels, so it cannot set
    // off another resize of the page.
    place(tw::twips(width()), tw::twips(height()));
}

// Each call makes a new page. The sub-window deletes itself on closing, so the returned pointer
// must not be kept beyond that.
initial_Form* show_WelcomePage()
{
    frmMDI* m = main_Window();
    if (!m)
        return nullptr;
    auto* page = new initial_Form;
    QMdiSubWindow* w = m->addChild(page);
    w->setWindowTitle(page->windowTitle());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showMaximized();
    w->raise();
    m->mdiArea->setActiveSubWindow(w);
    return page;
}

}  // namespace kova::ui
