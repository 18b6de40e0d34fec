// Small controls the windows are made of, standing in for the ones their forms were drawn with:
// a surface that reports the mouse in twips (picture boxes, frames, the splitter), a command
// button with a back colour, a label with a border style, the tab strip with its tabs below, and
// the view of a canvas.
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;

namespace kova::canvas {
class Canvas;
}

namespace kova::ui {

// The system's button face (&H8000000F&) and the hover green of the side panel.
inline constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000F);
inline constexpr int32_t kHoverGreen = 0x0000C000;

// Mouse events in twips relative to the control, as the forms' handlers take them.
struct MouseHandlers {
    std::function<void(Qt::MouseButton, double x, double y)> down;
    std::function<void(Qt::MouseButtons, double x, double y)> move;
    std::function<void(Qt::MouseButton, double x, double y)> up;
    std::function<void()> doubleClick;
};

// A plain surface (picture box, frame, the splitter label) with a back colour.
class Surface : public QFrame {
public:
    explicit Surface(QWidget* parent = nullptr, const QString& name = {});
    MouseHandlers mouse;
    // The keys held at the mouse event being handled.
    Qt::KeyboardModifiers keys;
    void setBackColor(int32_t vbColor);
    int32_t backColor() const { return back_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int32_t back_ = kButtonFace;
};

// A graphical-style command button: its back colour is a VB colour.
class CommandButton : public QPushButton {
public:
    CommandButton(const QString& caption, QWidget* parent, const QString& name);
    void setBackColor(int32_t vbColor);
    int32_t backColor() const { return back_; }
    std::function<void()> onMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    int32_t back_ = kButtonFace;
};

// A label with the border style of its form: 0 none, 1 fixed single.
class BorderLabel : public QLabel {
public:
    BorderLabel(const QString& caption, QWidget* parent, const QString& name);
    void setBorderStyle(int style);
    int borderStyle() const { return border_; }
    int index = 0;  // element of its control array
    std::function<void(int index)> onClick;
    std::function<void(int index)> onMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int border_ = 0;
};

// The tab strip: a container whose controls the program shows and hides itself, with the tabs
// along its bottom edge.
class TabStrip : public Surface {
public:
    TabStrip(QWidget* parent, const QString& name);
    QTabBar* tabs() const { return tabs_; }
    int tab() const;
    void setTab(int tab);
    // A click on a tab (after the tab changed).
    std::function<void(int tab)> onClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabBar* tabs_;
};

// The view of a canvas: its composed screen (kept image, marks and visible picture controls) at
// one pixel per canvas pixel; repainted when the canvas says it changed.
// The view of a canvas. It shows the canvas's frames: a change of the canvas is taken when the
// window next repaints (the many drawing calls of one frame make one frame), and only the squares
// where the canvas differs from the frame shown, and the places of the picture controls that
// changed, are repainted; the rest of the window (the scroll bars lying over the view) stays as it
// is. The view keeps a copy of the canvas's screen as shown, brought up to date square by square.
class CanvasView : public Surface {
public:
    CanvasView(canvas::Canvas& canvas, QWidget* parent, const QString& name);
    ~CanvasView() override;
    canvas::Canvas& canvas() const { return canvas_; }
    // Takes the canvas's pixel size.
    void fitCanvas();
    std::function<void(int key)> onKeyDown;
    // The canvas's screen as last taken (without its picture controls).
    const QImage& shownScreen() const { return shown_; }
    // The canvas's frame is taken at the next repaint, as after a change of the canvas (for what
    // changes without telling it: its picture controls).
    void showChanges();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void takeFrame();

    // A picture control as last taken: where it showed, its picture, its place in the z-order.
    struct SpriteShown {
        QRect area;
        qint64 picture = 0;
        int z = 0;
        bool operator==(const SpriteShown&) const = default;
    };

    canvas::Canvas& canvas_;
    QImage shown_;
    std::vector<SpriteShown> sprites_;
    bool pending_ = false;
    QPointer<QWidget> watched_;  // the window whose repaint takes the frame
};

// Calls f at every mouse move over w (w gets mouse tracking); the watcher lives with w.
void watchMouseMove(QWidget* w, std::function<void()> f);
// Calls f when w loses the keyboard focus.
void watchFocusOut(QWidget* w, std::function<void()> f);

// A child window made for one opening: it goes when it closes, filter sees its events first
// (its close), and activate runs whenever it becomes the work area's active window.
void own_ChildWindow(QMdiSubWindow* window, QObject* filter, std::function<void()> activate);
// Shows such a window in normal state: the work area would maximise it after a maximised one.
void show_Normal(QMdiSubWindow* window);
// The keyboard focus follows the work area's active child window. A child made active by code
// (shown maximised, raised) left the focus in the child that had it, and the work area activates
// the child holding the focus whenever the main window is activated again (a resize through the
// window manager does it): that child came back in front of the one the user was reading.
void keep_FocusWithActiveChild(QMdiArea* area);

// A VB colour on a widget's background (system colours from the palette).
void paintBackground(QWidget* w, int32_t vbColor);

}  // namespace kova::ui
