#include "ui/R_Layout.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "persistence/ModelFiles.h"
#include "shell/LayoutEdit.h"
#include "shell/LayoutMenus.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <map>

namespace kova::ui {

namespace frame = kova::R_Layout;

namespace {

// The buttons of a mouse event as the handlers take them: 1 left, 2 right, 4 middle.
int vbButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
// The key mask: 1 Shift, 2 Ctrl, 4 Alt.
int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// A menu of the layout's table: submenus where items name a parent, each item run by the table's
// rule (guarded ones warn in the bird view); an item whose command the tree has not brought yet
// is disabled.
void fillMenu(QMenu& menu, const std::vector<frame::LayoutMenuItem>& items)
{
    std::map<QString, QMenu*> submenus;
    for (const frame::LayoutMenuItem& item : items) {
        const QString name = QLatin1String(item.name);
        const QString parent = QLatin1String(item.parent);
        QMenu* target = parent.isEmpty() ? &menu : submenus.at(parent);
        const QString caption = QString::fromUtf8(item.caption);
        if (!item.command && QLatin1String(item.treeCommand).isEmpty()) {
            QMenu* sub = target->addMenu(caption);
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            submenus[name] = sub;
            continue;
        }
        QAction* a = target->addAction(caption);
        a->setObjectName(name);
        const frame::LayoutMenuItem* at = &item;
        QObject::connect(a, &QAction::triggered, a, [at] {
            const std::function<void()>& f =
                at->command ? at->command : Module1::command(QLatin1String(at->treeCommand));
            frame::run_MenuItem(*at, f);
        });
        if (!item.command)
            QObject::connect(&menu, &QMenu::aboutToShow, a,
                             [a, at] { a->setEnabled(static_cast<bool>(Module1::command(QLatin1String(at->treeCommand)))); });
    }
}

}  // namespace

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
    Picture1->mouse.down = [this](Qt::MouseButton b, double x, double y) { canvasMouse(0, vbButtons(b), x, y); };
    Picture1->mouse.move = [this](Qt::MouseButtons b, double x, double y) {
        Module1::cur_Form = this;
        if (frmMDI* m = main_Window())
            m->clear_LabelBorders();
        canvasMouse(1, vbButtons(b), x, y);
    };
    Picture1->mouse.up = [this](Qt::MouseButton b, double x, double y) { canvasMouse(2, vbButtons(b), x, y); };
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->hide();
    Image2->installEventFilter(this);
    buildMenus();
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
        if (frame::Image2_MouseDown(m->button(), tw::twips(1) * m->position().x(), tw::twips(1) * m->position().y()))
            popup_Edit();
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
    Picture1->showChanges();
}

void R_Layout::buildMenus()
{
    m_edit = new QMenu(QStringLiteral("数据浏览"), this);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    fillMenu(*m_edit, frame::edit_MenuItems());
    m_graphic = new QMenu(QStringLiteral("图形编辑"), this);
    m_graphic->setObjectName(QStringLiteral("m_graphic"));
    fillMenu(*m_graphic, frame::graphic_MenuItems());
}

void R_Layout::popup_Edit()
{
    m_edit->exec(QCursor::pos());
    sync();
}

void R_Layout::popup_Graphic()
{
    m_graphic->exec(QCursor::pos());
    sync();
}

void R_Layout::canvasMouse(int event, int button, double x, double y)
{
    const int shift = vbShift(Picture1->keys);
    const float cx = float(x), cy = float(y);
    switch (event) {
    case 0: frame::Picture1_MouseDown(button, shift, cx, cy); break;
    case 1: frame::Picture1_MouseMove(button, shift, cx, cy); break;
    default: frame::Picture1_MouseUp(button, shift, cx, cy); break;
    }
    sync();
}

void R_Layout::wheelEvent(QWheelEvent* e)
{
    if (!Module1::take_Wheel(*e))
        QWidget::wheelEvent(e);
}

}  // namespace kova::ui
