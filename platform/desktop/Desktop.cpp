#include "platform/desktop/Desktop.h"

#include "platform/desktop/HeadlessDesktop.h"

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
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

Desktop& desktop()
{
    Desktop* d = installed.load(std::memory_order_acquire);
    return d ? *d : headlessDesktop();
}

Desktop* setDesktop(Desktop* d)
{
    return installed.exchange(d, std::memory_order_acq_rel);
}

}  // namespace kova
