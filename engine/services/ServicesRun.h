// The built-in services that need no element name: the clock, stopping the run, random draws,
// extremes of arrays, the current part's attributes and name, statements and expressions in the
// main engine, the information log and one diagnostic display of an array.
#pragma once

#include <QString>

#include <functional>

namespace kova::Model_function {

// Wires services 1, 2, 3, 4, 6, 14, 15, 16, 18, 19, 20, 26, 36, 37, 46, 60, 61 and 62 into the
// dispatcher. reset_All calls it; calling it again rewires the same functions.
void register_RunServices();

// The information window's text (service 62 appends a line and CR LF). The window shows it.
struct InfoLog {
    QString text;
    int lines = 0;
    // Set when the first line opens the window (the window lays itself out beside the layout then).
    bool windowLoaded = false;
    // Called after every appended line.
    std::function<void()> notify;
};
InfoLog& info_Log();

void reset_ServicesRun();

}  // namespace kova::Model_function
