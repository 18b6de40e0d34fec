// The program's own desktop tells a yield watch of the window system's input that its yield
// delivers: a click queued for a button is told before the button takes it, and the yield's end
// after it.
#include "support/TestDesktop.h"
#include "ui/QtDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

using namespace kova;

namespace {

void queueClick(QWidget& w)
{
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    const QPointF global = w.mapToGlobal(at);
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {}));
}

TEST(QtYield, TheInputAYieldDeliversIsToldBeforeItIsHandledAndAtTheYieldsEnd)
{
    ui::QtDesktop qt;
    const ScopedDesktop useQt(qt);
    test::YieldRecorder r;
    QPushButton button(QStringLiteral("确认"));
    button.resize(80, 30);
    button.show();
    QApplication::processEvents();
    QObject::connect(&button, &QPushButton::clicked, [&] { r.said += 'c'; });
    qt.setYieldWatch(&r);

    queueClick(button);
    qt.doEvents();
    EXPECT_EQ(r.said, "ace");
    qt.doEvents();  // nothing pending: no input
    EXPECT_EQ(r.said, "ace");

    // The same click delivered outside a yield is none of the watch's business.
    queueClick(button);
    QApplication::processEvents();
    EXPECT_EQ(r.said, "acec");
    qt.setYieldWatch(nullptr);
}

}  // namespace
