/*
 * Turns Qt's widget events into the callbacks the program's windows set, and shows a canvas as a
 * widget that repaints only what changed. Press, move and release on a surface pass through its
 * handlers in twips, and Qt's default handling runs only where no handler is set. A canvas change
 * marks the view as pending and posts a repaint request to its window. The view filters that
 * request, takes one frame from the canvas and invalidates the differing regions, which the paint
 * event then draws.
 */
#include "ui/Controls.h"

#include "platform/canvas/Canvas.h"
#include "ui/QtDesktop.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QTabBar>

namespace kova::ui {

namespace {
// The position keeps its fraction of a pixel, so the result need not be a whole number of twips:
// were a pixel 15 twips, 10.5 pixels would give 157.5.
double twX(const QMouseEvent* e)
{
    return tw::twips(1) * e->position().x();
}
double twY(const QMouseEvent* e)
{
    return tw::twips(1) * e->position().y();
}
}  // namespace

namespace {
// Parented to the watched widget, so it needs no owner and is deleted with it.
class EventWatcher : public QObject {
public:
    EventWatcher(QWidget* w, QEvent::Type type, std::function<void()> f) : QObject(w), type_(type), f_(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The callback runs before the widget handles the event, and the base filter's false then
        // lets the event go on to the widget.
        if (e->type() == type_ && f_)
            f_();
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type type_;
    std::function<void()> f_;
};
}  // namespace

void watchMouseMove(QWidget* w, std::function<void()> f)
{
    // Without tracking Qt sends moves only while a button is held.
    w->setMouseTracking(true);
    new EventWatcher(w, QEvent::MouseMove, std::move(f));
}

void watchFocusOut(QWidget* w, std::function<void()> f)
{
    new EventWatcher(w, QEvent::FocusOut, std::move(f));
}

void own_ChildWindow(QMdiSubWindow* window, QObject* filter, std::function<void()> activate)
{
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    if (QWidget* content = window->widget())
        window->setWindowTitle(content->windowTitle());
    window->installEventFilter(filter);
    // The window must already be in its work area here, or activate is never connected.
    if (QMdiArea* area = window->mdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, filter,
                         [window, activate = std::move(activate)](QMdiSubWindow* w) {
                             if (w == window)
                                 activate();
                         });
}

void show_Normal(QMdiSubWindow* window)
{
    // Read before showNormal, because the work area may maximise the window in that call. The
    // second call then leaves the maximised state and the size is put back.
    const QSize size = window->size();
    window->showNormal();
    if (window->isMaximized()) {
        window->showNormal();
        window->resize(size);
    }
}

void keep_FocusWithActiveChild(QMdiArea* area)
{
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow* active) {
        // The main window's focusWidget is known even while that window is inactive. Nothing moves
        // when no child is active or the focus is already in the active one.
        const QWidget* focus = area->window()->focusWidget();
        if (!active || !focus || active == focus || active->isAncestorOf(focus))
            return;
        // Only a focus inside another child moves; one in the side panel stays where it is.
        for (const QMdiSubWindow* other : area->subWindowList())
            if (other != active && other->isAncestorOf(focus)) {
                active->setFocus(Qt::OtherFocusReason);
                return;
            }
    });
}

void paintBackground(QWidget* w, int32_t vbColor)
{
    QPalette pal = w->palette();
    const QColor c = fromVbColor(vbColor);
    // Both roles are set because push buttons are painted with Button and plain widgets with
    // Window.
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// ---- Surface ----

Surface::Surface(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

void Surface::setBackColor(int32_t vbColor)
{
    back_ = vbColor;
    paintBackground(this, vbColor);
}

void Surface::mousePressEvent(QMouseEvent* e)
{
    // Stored before the handler runs, so that the handler can read keys for this event.
    keys = e->modifiers();
    if (mouse.down)
        mouse.down(e->button(), twX(e), twY(e));
    else
        QFrame::mousePressEvent(e);
}

void Surface::mouseMoveEvent(QMouseEvent* e)
{
    keys = e->modifiers();
    if (mouse.move)
        mouse.move(e->buttons(), twX(e), twY(e));
    else
        QFrame::mouseMoveEvent(e);
}

void Surface::mouseReleaseEvent(QMouseEvent* e)
{
    keys = e->modifiers();
    if (mouse.up)
        mouse.up(e->button(), twX(e), twY(e));
    else
        QFrame::mouseReleaseEvent(e);
}

void Surface::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (mouse.doubleClick)
        mouse.doubleClick();
    // Qt's default handling of a double click calls mousePressEvent, so mouse.down also runs,
    // after mouse.doubleClick.
    QFrame::mouseDoubleClickEvent(e);
}

// ---- CommandButton ----

CommandButton::CommandButton(const QString& caption, QWidget* parent, const QString& name)
    : QPushButton(caption, parent)
{
    setObjectName(name);
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setBackColor(kButtonFace);
}

void CommandButton::setBackColor(int32_t vbColor)
{
    back_ = vbColor;
    paintBackground(this, vbColor);
}

void CommandButton::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove)
        onMouseMove();
    QPushButton::mouseMoveEvent(e);
}

void CommandButton::enterEvent(QEnterEvent* e)
{
    // Entering counts as a move, so the callback runs even if the pointer stops at once.
    if (onMouseMove)
        onMouseMove();
    QPushButton::enterEvent(e);
}

// ---- BorderLabel ----

BorderLabel::BorderLabel(const QString& caption, QWidget* parent, const QString& name) : QLabel(caption, parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

void BorderLabel::setBorderStyle(int style)
{
    border_ = style;
    // Only 1 draws a box; another value shows no frame, though borderStyle still returns it.
    setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void BorderLabel::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove)
        onMouseMove(index);
    QLabel::mouseMoveEvent(e);
}

void BorderLabel::enterEvent(QEnterEvent* e)
{
    if (onMouseMove)
        onMouseMove(index);
    QLabel::enterEvent(e);
}

void BorderLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Dragging off the label before letting go makes no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick(index);
    QLabel::mouseReleaseEvent(e);
}

// ---- TabStrip ----

TabStrip::TabStrip(QWidget* parent, const QString& name) : Surface(parent, name), tabs_(new QTabBar(this))
{
    tabs_->setObjectName(name + QStringLiteral("_tabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::tabBarClicked, this, [this](int tab) {
        // Qt reports a click beside the tabs as -1.
        if (tab < 0)
            return;
        // The signal comes before the tab bar changes its own tab, so it is switched here and
        // tab() is already right inside onClick. A click on the current tab calls onClick too.
        tabs_->setCurrentIndex(tab);
        if (onClick)
            onClick(tab);
    });
}

int TabStrip::tab() const
{
    return tabs_->currentIndex();
}

void TabStrip::setTab(int tab)
{
    tabs_->setCurrentIndex(tab);
    if (onClick)
        onClick(tab);
}

void TabStrip::resizeEvent(QResizeEvent* e)
{
    Surface::resizeEvent(e);
    const int h = tabs_->sizeHint().height();
    // With a strip 200 pixels high and tabs of 24, the bar starts at 176. It is raised so that the
    // contained controls do not cover it.
    tabs_->setGeometry(0, height() - h, width(), h);
    tabs_->raise();
}

// ---- CanvasView ----

CanvasView::CanvasView(canvas::Canvas& canvas, QWidget* parent, const QString& name)
    : Surface(parent, name), canvas_(canvas)
{
    setFocusPolicy(Qt::ClickFocus);
    // The canvas holds one callback, so a second view of it would take over the notices. The
    // canvas must outlive the view, whose destructor clears the callback.
    canvas_.changed = [this] { showChanges(); };
    fitCanvas();
}

CanvasView::~CanvasView()
{
    canvas_.changed = nullptr;
    if (watched_)
        watched_->removeEventFilter(this);
}

void CanvasView::fitCanvas()
{
    resize(std::max(canvas_.pixelWidth(), 1), std::max(canvas_.pixelHeight(), 1));
}

// The first change since the last frame asks the window for a repaint; the frame is taken then.
void CanvasView::showChanges()
{
    if (pending_)
        return;
    pending_ = true;
    QWidget* w = window();
    // The view may have moved to another top-level window since the last change, so the filter
    // follows it.
    if (w != watched_) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = w;
        watched_->installEventFilter(this);
    }
    // Low priority lets normal posted events go first, so their drawing joins the same frame.
    QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void CanvasView::takeFrame()
{
    pending_ = false;
    QRegion changed = canvas::updateFrame(shown_, canvas_.screen());
    // The larger count also visits removed picture controls: going from 3 to 2, index 2 is still
    // compared and its old place repainted. The loop relies on an empty area wherever the sprite
    // is null.
    const size_t n = std::max(sprites_.size(), size_t(canvas_.spriteCount()));
    sprites_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const canvas::Sprite* s = canvas_.sprite(int(i));
        const QRect area = canvas_.spriteArea(int(i));
        const SpriteShown now{area, area.isEmpty() ? 0 : s->picture().cacheKey(), s ? s->zOrder() : 0};
        if (now == sprites_[i])
            continue;
        // Both places are needed: a moved picture must be erased where it was and drawn where it
        // is.
        changed += sprites_[i].area;
        changed += now.area;
        sprites_[i] = now;
    }
    sprites_.resize(size_t(canvas_.spriteCount()));
    changed &= rect();
    if (!changed.isEmpty())
        update(changed);
}

bool CanvasView::eventFilter(QObject* watched, QEvent* e)
{
    // A hidden view (the layout window during a fast run) takes its frame when it shows again.
    if (watched == watched_ && e->type() == QEvent::UpdateRequest && pending_ && isVisible())
        takeFrame();
    return Surface::eventFilter(watched, e);
}

void CanvasView::paintEvent(QPaintEvent* e)
{
    // A repaint the window system asks for (the view shown, uncovered) or a grab.
    if (pending_)
        takeFrame();
    QFrame::paintEvent(e);
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), shown_, e->rect().intersected(shown_.rect()));
    canvas_.renderOn(p, e->rect(), false);
}

void CanvasView::keyPressEvent(QKeyEvent* e)
{
    if (onKeyDown)
        onKeyDown(e->key() == Qt::Key_Escape ? 27 : e->key());
    Surface::keyPressEvent(e);
}

}  // namespace kova::ui
