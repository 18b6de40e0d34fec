#include "ui/R_Layout.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "persistence/ModelFiles.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace kova::ui {

namespace frame = kova::R_Layout;

R_Layout::R_Layout()
{
    setObjectName(QStringLiteral("R_Layout"));
    setWindowTitle(QStringLiteral("布局窗口"));
    // A model's background picture comes onto this window's canvas.
    Model_base::file_Calls().load_Background = frame::load_Background;
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    paintBackground(this, canvas::rgb(128, 128, 128));

    Picture1 = new CanvasView(frame::Picture1(), this, QStringLiteral("Picture1"));
    Picture1->onKeyDown = [](int key) { frame::Picture1_KeyDown(key); };
    Picture1->mouse.doubleClick = [] { frame::Picture1_DblClick(); };
    Picture1->mouse.move = [this](Qt::MouseButtons, double, double) {
        Module1::cur_Form = this;
        if (frmMDI* m = main_Window())
            m->clear_LabelBorders();
    };
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->hide();
    Image2->installEventFilter(this);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar* bar : {HScroll1, VScroll1})
        bar->setRange(0, frame::kScrollMax);
    tw::resize(HScroll1, 6000, 255);
    tw::resize(VScroll1, 255, 6000);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        frame::HScroll1_Change(v);
        sync();
    });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        frame::VScroll1_Change(v);
        sync();
    });
}

R_Layout::~R_Layout()
{
    Model_base::file_Calls().load_Background = nullptr;
}

void R_Layout::attach(QMdiSubWindow* window)
{
    window_ = window;
    window_->installEventFilter(this);
}

bool R_Layout::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_) {
        switch (e->type()) {
        case QEvent::Close:
            if (!frame::Form_QueryUnload()) {
                e->ignore();
                window_->hide();
                return true;
            }
            break;
        case QEvent::Show:
            if (!loaded_)
                Form_Load();
            break;
        case QEvent::WindowActivate: Form_Activate(); break;
        case QEvent::WindowStateChange:
            Picture1->setFrameStyle(window_->isMaximized() ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
            break;
        default: break;
        }
    }
    if (watched == Image2 && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The pop-up menu of the bird view comes with the layout's menus.
        frame::Image2_MouseDown(m->button(), tw::twips(1) * m->position().x(), tw::twips(1) * m->position().y());
    }
    return QWidget::eventFilter(watched, e);
}

void R_Layout::Form_Load()
{
    loaded_ = true;
    Module1::cur_Form = this;
    const double innerW = tw::twips(width());
    const double innerH = tw::twips(height());
    if (frame::Picture1().width() <= 0.0)
        frame::Picture1().resize(innerW, innerH);
    frame::Form_Load(innerW, innerH, outerWidth(), outerHeight());
    placeScrollBars();
    sync();
}

double R_Layout::outerWidth() const
{
    return tw::twips(window_ ? window_->width() : width());
}

double R_Layout::outerHeight() const
{
    return tw::twips(window_ ? window_->height() : height());
}

void R_Layout::Form_Activate()
{
    if (!loaded_)
        return;
    Module1::cur_Form = this;
    frame::Form_Activate();
    sync();
}

void R_Layout::Form_Resize()
{
    placeScrollBars();
    frame::Form_Resize(tw::twips(width()), tw::twips(height()), outerWidth(), outerHeight());
    sync();
}

void R_Layout::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (loaded_)
        Form_Resize();
}

void R_Layout::placeScrollBars()
{
    const double innerW = tw::twips(width());
    const double innerH = tw::twips(height());
    tw::move(HScroll1, 0, innerH - tw::height(HScroll1));
    if (outerWidth() > 200)
        tw::setWidth(HScroll1, outerWidth() - 200);
    tw::setLeft(VScroll1, innerW - tw::width(VScroll1));
    if (outerHeight() > 850)
        tw::setHeight(VScroll1, outerHeight() - 850);
    HScroll1->raise();
    VScroll1->raise();
}

void R_Layout::init_HSVS_croll()
{
    placeScrollBars();
    tw::setTop(VScroll1, 0);
    frame::init_HSVS_croll();
    sync();
}

void R_Layout::reset_DisScreen()
{
    if (!loaded_)
        return;
    frame::reset_DisScreen();
    sync();
}

void R_Layout::bird_View()
{
    frame::bird_ViewID = 1;
    frame::bird_View();
    sync();
}

void R_Layout::set_Center()
{
    frame::set_Center();
    sync();
}

void R_Layout::switch_Background()
{
    frame::switch_Background();
}

void R_Layout::setBarValue(QScrollBar* bar, int value)
{
    if (bar->value() != value) {
        const QSignalBlocker quiet(bar);
        bar->setValue(value);
    }
}

void R_Layout::sync()
{
    setBarValue(HScroll1, frame::HScroll1_Value);
    setBarValue(VScroll1, frame::VScroll1_Value);
    HScroll1->setSingleStep(frame::scroll_SmallChange);
    VScroll1->setSingleStep(frame::scroll_SmallChange);
    HScroll1->setPageStep(frame::scroll_LargeChange);
    VScroll1->setPageStep(frame::scroll_LargeChange);
    Picture1->fitCanvas();
    Picture1->move(tw::px(frame::canvas_Left), tw::px(frame::canvas_Top));
    const bool bird = frame::bird_ViewID == 1;
    Picture1->setVisible(!bird);
    Image2->setVisible(bird);
    if (bird) {
        Image2->setPixmap(QPixmap::fromImage(frame::bird_Picture()));
        Image2->setGeometry(0, 0, tw::px(outerWidth()), tw::px(outerHeight()));
    }
    Picture1->update();
}

void R_Layout::wheelEvent(QWheelEvent* e)
{
    if (Module1::wheel_WndProc(*e)) {
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

}  // namespace kova::ui
