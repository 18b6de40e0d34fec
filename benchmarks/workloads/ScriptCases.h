// The script engine's benchmark cases, shared by the benchmark (timed against the same work in
// Lua 5.4) and the profile's training program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kova::vbs {
class ScriptControl;
}

namespace kova::bench {

struct ScriptCase {
    const char* name;
    // Defines what one run needs (code, host objects) in a fresh control; false on a script error.
    std::function<bool(vbs::ScriptControl&)> setUp;
    // One run of the work; false on a script error.
    std::function<bool(vbs::ScriptControl&)> run;
    // The same work in Lua 5.4 (the body of a function).
    std::string lua;
    // Statements one run executes, when the case counts statements (0: it does not).
    int statements = 0;
};

// A fresh table: a case may keep state of its own between its set-up and its runs.
std::vector<ScriptCase> scriptCases();

}  // namespace kova::bench
