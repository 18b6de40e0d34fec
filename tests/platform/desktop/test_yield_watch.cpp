// The watch over what the user does while the program yields: the application's input events
// that a yield delivers, told once before the first and once when that yield is over; the
// pointer passing over a window and everything outside a yield are no input.
#include "platform/desktop/ScriptedDesktop.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <vector>

using namespace kova;

namespace {

void send(QObject& to, QEvent::Type t)
{
    QEvent e(t);
    QCoreApplication::sendEvent(&to, &e);
}

// What a yield's events are: each a list of event types, yields one after another.
using Yields = std::vector<std::vector<QEvent::Type>>;

std::string watched(const Yields& yields)
{
    ScriptedDesktop d;
    test::YieldRecorder r;
    QObject target;
    d.setYieldWatch(&r);
    size_t next = 0;
    d.setDoEventsHook([&] {
        for (QEvent::Type t : yields[next])
            send(target, t);
        ++next;
    });
    for (size_t i = 0; i < yields.size(); ++i)
        d.doEvents();
    d.setYieldWatch(nullptr);
    return r.said;
}

TEST(YieldWatch, InputInAYieldIsToldBeforeItsFirstEventAndAtTheYieldsEnd)
{
    using E = QEvent;
    const struct {
        const char* what;
        Yields yields;
        std::string said;
    } cases[] = {
        {"a yield without events", {{}}, ""},
        {"repaints and posted work", {{E::UpdateRequest, E::Paint, E::User}}, ""},
        {"the pointer passing over", {{E::MouseMove, E::MouseMove, E::Enter, E::Leave}}, ""},
        {"a click", {{E::MouseButtonPress, E::MouseButtonRelease}}, "ae"},
        {"a drag over two yields", {{E::MouseButtonPress}, {E::MouseMove}, {E::MouseButtonRelease}, {E::MouseMove}}, "aeaeae"},
        {"a double click", {{E::MouseButtonDblClick}}, "ae"},
        {"keys", {{E::KeyPress, E::KeyRelease}}, "ae"},
        {"typed text", {{E::InputMethod}}, "ae"},
        {"a wheel turn", {{E::Wheel}}, "ae"},
        {"a drop", {{E::Drop}}, "ae"},
        {"a close box", {{E::Close}}, "ae"},
        {"a touch", {{E::TouchBegin, E::TouchEnd}}, "ae"},
        {"two yields with input and one without", {{E::KeyPress}, {}, {E::MouseButtonPress}}, "aeae"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(watched(c.yields), c.said);
    }
}

TEST(YieldWatch, AYieldInsideAYieldIsPartOfIt)
{
    ScriptedDesktop d;
    test::YieldRecorder r;
    QObject target;
    d.setYieldWatch(&r);
    bool inner = false;
    d.setDoEventsHook([&] {
        send(target, QEvent::KeyPress);
        if (!inner) {
            inner = true;
            d.doEvents();  // a modal loop of the yield
            r.said += '|';
        }
        send(target, QEvent::MouseButtonPress);
    });
    d.doEvents();
    EXPECT_EQ(r.said, "a|e");
    d.setYieldWatch(nullptr);
}

TEST(YieldWatch, NothingIsToldOutsideAYieldOrWithoutAWatch)
{
    ScriptedDesktop d;
    test::YieldRecorder r;
    QObject target;
    d.setYieldWatch(&r);
    send(target, QEvent::MouseButtonPress);  // a box a run's rule shows, outside a yield
    send(target, QEvent::MouseButtonRelease);
    EXPECT_EQ(r.said, "");
    d.setYieldWatch(nullptr);
    d.setDoEventsHook([&] { send(target, QEvent::KeyPress); });
    d.doEvents();
    EXPECT_EQ(r.said, "");
}

}  // namespace
