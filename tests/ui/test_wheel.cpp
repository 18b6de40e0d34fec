// The one wheel procedure of the scrolled windows: ten a message on the vertical bar of the window
// the mouse moved over last, within the bar's range.
#include "DialogTestSupport.h"

#include "ui/dialogs/init_buf.h"

#include <QScrollBar>
#include <QWheelEvent>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using Wheel = DialogTest;

void turn(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void moveOver(QWidget* w)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

TEST_F(Wheel, EachMessageStepsTheBarOfTheWindowTheMouseMovedOverLast)
{
    ui::R_Layout* layout = window->layout();
    ASSERT_NE(layout, nullptr);
    QScrollBar* bar = layout->VScroll1;
    bar->setValue(50);
    ui::Module1::cur_Form = layout;
    // A turn towards the user scrolls down; every event moves the bar by 10, however small its delta.
    const struct {
        int delta;
        int expected;
    } steps[] = {{-120, 60}, {-15, 70}, {0, 80}, {120, 70}, {8, 60}, {-480, 70}};
    for (const auto& s : steps) {
        turn(layout, s.delta);
        EXPECT_EQ(bar->value(), s.expected) << s.delta;
    }
    bar->setValue(bar->maximum());
    turn(layout, -120);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(bar->minimum());
    turn(layout, 120);
    EXPECT_EQ(bar->value(), bar->minimum());

    // The mouse moves over a dialog: the wheel turned over the layout window scrolls the dialog.
    ModelPtr b = node(QStringLiteral("B1"), CreateKind::Buffer);
    auto* d = openDialog<ui::init_buf>(*b, 4);
    ASSERT_NE(d, nullptr);
    d->VScroll1->setValue(0);
    moveOver(d->Picture1);
    ASSERT_EQ(ui::Module1::cur_Form, d);
    turn(layout, -120);
    EXPECT_EQ(d->VScroll1->value(), 10);
    EXPECT_EQ(bar->value(), bar->minimum());

    // A window without a vertical bar: nothing moves and nothing fails.
    QWidget plain;
    ui::Module1::cur_Form = &plain;
    turn(layout, -120);
    EXPECT_EQ(d->VScroll1->value(), 10);
    EXPECT_EQ(bar->value(), bar->minimum());
    ui::Module1::cur_Form = nullptr;
}

}  // namespace
