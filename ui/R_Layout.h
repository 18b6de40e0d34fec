// The layout window: the canvas sliding under the window, its two scroll bars and the bird view.
// Its state and rules are kova::R_Layout's (drawing/layout/LayoutFrame.h); the window passes its
// sizes and events in and places its controls from that state.
#pragma once

#include <QWidget>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QScrollBar;

namespace kova::ui {

class CanvasView;

class R_Layout : public QWidget {
public:
    R_Layout();
    ~R_Layout() override;

    CanvasView* Picture1;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    QLabel* Image2;  // the bird view
    QMenu* m_edit;     // "数据浏览"
    QMenu* m_graphic;  // "图形编辑"

    // Ties the window to its sub-window: closing only hides it until the program ends.
    void attach(QMdiSubWindow* window);
    QMdiSubWindow* window() const { return window_; }

    void Form_Activate();
    void init_HSVS_croll();
    // The view reset of the main window's activation: only while the window is shown.
    void reset_DisScreen();
    void bird_View();
    void set_Center();
    void switch_Background();
    // The right-button menus at the pointer; they close before the press goes on.
    void popup_Edit();
    void popup_Graphic();
    // The controls placed again from the frame's state (canvas position and size, bar values).
    void sync();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Resize();
    double outerWidth() const;
    double outerHeight() const;
    void placeScrollBars();
    void setBarValue(QScrollBar* bar, int value);
    void buildMenus();
    void canvasMouse(int event, int button, double x, double y);

    QMdiSubWindow* window_ = nullptr;
    bool loaded_ = false;
};

}  // namespace kova::ui
