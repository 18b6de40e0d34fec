/*
 * Provides the process-wide desktop with its headless fallback, default clocks and sleep, and the
 * tracking of user input during yields. An event filter on the application reports input to the
 * desktop, which passes on only the first one inside a yield to the watch. Scope objects count
 * nested yields, and when the outermost ends after such input the watch is told so.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/HeadlessDesktop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <chrono>
#include <thread>

#include <time.h>

namespace kova {

namespace {

HeadlessDesktop& headlessDesktop()
{
    static HeadlessDesktop d;
    return d;
}

std::atomic<Desktop*> installed{nullptr};

// Ticks count from the first use of this library, like the system's ticks count from boot.
const std::chrono::steady_clock::time_point tickStart = std::chrono::steady_clock::now();

}  // namespace

// The application's events that are the user's input. A move counts only while a button is held
// (a drag); the pointer passing over a window edits nothing.
class Desktop::InputFilter final : public QObject {
public:
    explicit InputFilter(Desktop& d) : d_(d) { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (isInput(e->type()))
            d_.userInput();
        return QObject::eventFilter(watched, e);
    }

private:
    bool isInput(QEvent::Type t)
    {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            held_ = true;
            return true;
        case QEvent::MouseButtonRelease:
            held_ = false;
            return true;
        case QEvent::MouseMove:
            return held_;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    Desktop& d_;
    bool held_ = false;
};

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

void Desktop::setYieldWatch(YieldWatch* watch)
{
    watch_ = watch;
    acted_ = false;
    // When one watch replaces another the filter stays; none is made while no application object
    // exists.
    if (!watch)
        filter_.reset();
    else if (!filter_ && QCoreApplication::instance())
        filter_ = std::make_unique<InputFilter>(*this);
}

void Desktop::userInput()
{
    if (yieldDepth_ == 0 || !watch_ || acted_)
        return;
    // Set before the call, so input arriving while userActs runs is not reported again.
    acted_ = true;
    watch_->userActs();
}

Desktop::YieldScope::YieldScope(Desktop& d) : d_(d)
{
    ++d_.yieldDepth_;
}

Desktop::YieldScope::~YieldScope()
{
    // With yields nested two deep, the inner end brings the count to 1 and returns; only the outer
    // one reaches 0.
    if (--d_.yieldDepth_ > 0 || !d_.acted_)
        return;
    // Cleared before yieldEnds, so a yield started in that call reports its own first input.
    d_.acted_ = false;
    if (d_.watch_)
        d_.watch_->yieldEnds();
}

void Desktop::sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t Desktop::tickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - tickStart).count();
    // Wraps after 49.7 days, as the 32-bit system counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

uint32_t Desktop::coarseTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    // 12 s and 345,000,000 ns give 12345; the sum is made in 64 bits, then wraps into 32.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

Desktop& desktop()
{
    Desktop* d = installed.load(std::memory_order_acquire);
    return d ? *d : headlessDesktop();
}

Desktop* setDesktop(Desktop* d)
{
    // Null comes back when the headless default was in use, and passing that null in again
    // restores it.
    return installed.exchange(d, std::memory_order_acq_rel);
}

}  // namespace kova
