// The layout window edited as a user edits it: synthetic mouse events on the canvas (points in
// canvas units, 15 to the pixel at zoom 1), clicks on the palette and on the tool bars' buttons,
// graphic edit mode entered from the model tree's menu.
#pragma once

#include "UiTestSupport.h"

#include "persistence/GridStore.h"

#include "drawing/NodeDisplay.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"
#include "ui/dialogs/ChartDialogs.h"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <vector>

namespace kova::test {

inline constexpr int32_t kMagentaRgb = canvas::rgb(255, 0, 255);

class LayoutUi : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The user works in the layout window: the pointer has crossed its canvas.
        move(300, 300);
    }

    ui::CanvasView& view() const { return *window->layout()->Picture1; }
    static canvas::Canvas& canvas() { return R_Layout::Picture1(); }

    void send(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys) const
    {
        const QPointF p(x / 15.0, y / 15.0);
        QMouseEvent e(type, p, view().mapToGlobal(p), button, buttons, keys);
        QApplication::sendEvent(&view(), &e);
    }
    void press(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) const
    {
        send(QEvent::MouseButtonPress, x, y, b, b, keys);
    }
    void release(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) const
    {
        send(QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, keys);
    }
    void move(double x, double y, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers keys = {}) const
    {
        send(QEvent::MouseMove, x, y, Qt::NoButton, held, keys);
    }
    // A press and its release where the mouse is.
    void click(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) const
    {
        press(x, y, b, keys);
        release(x, y, b, keys);
    }
    // A left drag from one point to another, released there.
    void drag(double x1, double y1, double x2, double y2) const
    {
        press(x1, y1);
        move((x1 + x2) / 2, (y1 + y2) / 2, Qt::LeftButton);
        move(x2, y2, Qt::LeftButton);
        release(x2, y2);
    }

    // ---- the model ----
    static ModelPtr node(const QString& fullName) { return Model_base::node_ByFullName(fullName); }
    static drawings& item(int index) { return *Model_drawings::item(index); }
    // The node's display items of a kind, in display order.
    static std::vector<int> itemsOf(const model& n, int kind)
    {
        std::vector<int> out;
        for (int k = 1; k <= n.num_Dis; ++k)
            if (const drawings* d = Model_drawings::item(n.get_displayItem(k)); d && d->typeID == kind)
                out.push_back(n.get_displayItem(k));
        return out;
    }
    static std::pair<float, float> vertex(int index, int k)
    {
        float x = 0, y = 0;
        item(index).get_pipePoint(k, x, y);
        return {x, y};
    }

    // Two machines placed from the palette: their icons at (3000, 3000) and (6000, 3000), 720
    // square (the pictures' 48 pixels), their labels 250 above.
    struct TwoMachines {
        ModelPtr m1, m2;
        int icon1 = 0, icon2 = 0;
    };
    TwoMachines placeTwoMachines() const
    {
        TwoMachines t;
        palette("机器");
        click(3000, 3000);
        palette("机器");
        click(6000, 3000);
        t.m1 = node(QStringLiteral("MM_Model_Machine1"));
        t.m2 = node(QStringLiteral("MM_Model_Machine2"));
        EXPECT_TRUE(t.m1 && t.m2);
        if (t.m1 && t.m2) {
            t.icon1 = itemsOf(*t.m1, DrawKind::Icon).at(0);
            t.icon2 = itemsOf(*t.m2, DrawKind::Icon).at(0);
        }
        return t;
    }

    // ---- the windows ----
    // A click on a palette entry, as the mouse makes it; `answer` handles the modal window the
    // entry opens (the time series entry's chart settings), which is closed after it if still up.
    void palette(const char* caption, std::function<void(QWidget*)> answer = {}) const
    {
        if (answer)
            whenModalUp(std::move(answer));
        QListWidget* list = window->ListView1;
        const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption;
        // The user scrolls the entry into view first.
        list->scrollToItem(found.front());
        settle();
        const QPoint at = list->visualItemRect(found.front()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    // The chart settings the time series entry shows, confirmed as they stand.
    static void confirmChart(QWidget* w)
    {
        auto* d = dynamic_cast<ui::init_Timechart*>(w);
        ASSERT_NE(d, nullptr);
        d->Command3->click();
    }
    QAction* button(QToolBar* bar, const char* key) const
    {
        for (QAction* a : bar->actions())
            if (a->data().toString() == QString::fromUtf8(key))
                return a;
        return nullptr;
    }
    // A click on a tool bar's button (its main part for a drop-down button).
    void clickButton(QToolBar* bar, const char* key) const
    {
        QAction* a = button(bar, key);
        ASSERT_NE(a, nullptr) << key;
        QWidget* w = bar->widgetForAction(a);
        ASSERT_NE(w, nullptr) << key;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        settle();
    }
    // An entry of a drop-down button's menu.
    void menuEntry(QToolBar* bar, const char* buttonKey, const char* entryKey) const
    {
        QAction* a = button(bar, buttonKey);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->menu(), nullptr);
        for (QAction* e : a->menu()->actions())
            if (e->data().toString() == QString::fromUtf8(entryKey)) {
                e->trigger();
                settle();
                return;
            }
        FAIL() << entryKey;
    }
    // An item of the model tree's menu (the layout's menus have items of the same names).
    QAction* treeItem(const char* name) const { return window->m_tree->findChild<QAction*>(QLatin1String(name)); }
    // Graphic edit mode for a node, from the model tree's menu "图形编辑".
    void editGraphics(const ModelPtr& n) const
    {
        ASSERT_TRUE(n);
        Model_base::sel_TreeNode = Model_base::get_treeIndex(*n);
        QAction* a = treeItem("m_display");
        ASSERT_NE(a, nullptr);
        a->trigger();
        settle();
    }
    // The zoom set as the view bar sets it: the canvas at the sheet's size times the zoom.
    static void setZoom(double z)
    {
        R_Layout::zoom_X = R_Layout::zoom_Y = z;
        canvas().resize(Model_drawings::sheet_W * z, Model_drawings::sheet_H * z);
        Model_drawings::redraw_Layout();
    }
    // Runs f on the pop-up menu once it is open (an item is triggered there, or it is closed).
    static void whenPopup(std::function<void(QMenu*)> f)
    {
        QTimer::singleShot(0, [f = std::move(f)] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            f(menu);
            if (menu && menu->isVisible())
                menu->close();
        });
    }
    static QAction* menuItem(QMenu* menu, const char* name)
    {
        return menu ? menu->findChild<QAction*>(QLatin1String(name)) : nullptr;
    }
};

// The layout edited for pictures: with KOVA_SCREENSHOTS naming a folder
// (scripts/layout-screenshots.sh, under Xvfb with the xcb platform) the window takes the screen
// and keep() writes PNG files there; without it keep() does nothing. shotsSetUp() starts from a
// new model at that size.
class LayoutShots : public LayoutUi {
protected:
    void shotsSetUp()
    {
        UiTest::SetUp();
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && shooting())
            window->setGeometry(screen->availableGeometry());
        window->resize(std::max(window->width(), 1280), std::max(window->height(), 900));
        settle();
        window->MDIForm_Activate();
        settle();
        // A new model at this size: the sheet is the layout window's.
        QTest::mouseClick(window->Comd1, Qt::LeftButton);
        settle();
        move(300, 300);
    }
    static QString folder() { return QString::fromLocal8Bit(qgetenv("KOVA_SCREENSHOTS")); }
    static bool shooting() { return !folder().isEmpty(); }
    static void keep(const QPixmap& shot, const char* name)
    {
        if (!shooting())
            return;
        QDir().mkpath(folder());
        ASSERT_TRUE(shot.save(QDir(folder()).filePath(QString::fromLatin1(name))));
    }
    static QPixmap screenArea(const QRect& r)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()) : QPixmap();
    }
};

}  // namespace kova::test
