/*
 * Builds the table of script benchmarks, pairing closures that work on a ScriptControl with Lua
 * text for the same job. A case's setUp must run on a control before its run, because it defines
 * the procedure, host object or variable, or sets up the cache and counter, that the run uses.
 * Most cases loop inside the script's Sub Work; the exec cases loop in C++ and hand over one
 * statement at a time, which is why they fill in a statement count. Loop counts appear on both the
 * script and the Lua side and have to be changed together, or the ratio compares unequal work.
 */
#include "benchmarks/workloads/ScriptCases.h"

#include "platform/automation/Dispatch.h"
#include "platform/vbscript/ScriptControl.h"

#include <QString>

#include <memory>
#include <vector>

namespace kova::bench {

using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

// A case whose work is the Sub Work defined in `code`.
ScriptCase workCase(const char* name, const char* code, std::string lua)
{
    // The closure keeps its own QString, so it does not depend on code afterwards. name is stored
    // as a bare pointer and must outlive the case, as a literal does.
    const QString text = QString::fromUtf8(code);
    return {name, [text](ScriptControl& sc) { return sc.addCode(text); },
            [](ScriptControl& sc) { return sc.executeStatement(QStringLiteral("Work")); }, std::move(lua)};
}

// H.value through a late-bound host property; the value lives with the control's object.
ScriptCase hostPropertyCase()
{
    return {"host_property",
            [](ScriptControl& sc) {
                auto host = std::make_shared<kova::HostObject>();
                // The getter and setter share this one Variant and keep it alive. It is not reset
                // between runs: a second run on the same control counts on from 500000.
                auto value = std::make_shared<Variant>(int32_t(0));
                host->addProperty(QStringLiteral("value"), [value] { return *value; },
                                  [value](const Variant& v) { *value = v; });
                sc.addObject(QStringLiteral("H"), host, false);
                return sc.addCode(QStringLiteral(
                    "Sub Work\r\nDim i\r\nFor i = 1 To 500000\r\nH.value = H.value + 1\r\nNext\r\nEnd Sub\r\n"));
            },
            [](ScriptControl& sc) { return sc.executeStatement(QStringLiteral("Work")); },
            // Lua's nearest equivalent of a late-bound host property: a proxy table with accessors.
            "local store = {value = 0}\n"
            "local h = setmetatable({}, {__index = function(t, k) return store[k] end,\n"
            "  __newindex = function(t, k, v) store[k] = v end})\n"
            "for i = 1, 500000 do h.value = h.value + 1 end"};
}

constexpr int kStatements = 200000;
// MM_Model_x is a global because a chunk made by load cannot see the locals around it. exec
// compiles a text on first sight and afterwards finds the function by its text.
const char* const kLuaExec =
    "local cache = {}\nMM_Model_x = 1.5\n"
    "local function exec(s) local f = cache[s]; if not f then f = load(s); cache[s] = f end; f() end\n";

bool defineX(ScriptControl& sc)
{
    return sc.executeStatement(QStringLiteral("Dim MM_Model_x : MM_Model_x = 1.5"));
}

// One text over and over: the cache's repeated-text check.
ScriptCase cachedCase()
{
    return {"exec_cached", defineX,
            [](ScriptControl& sc) {
                // Built once outside the loop, so each pass hands over the same string. With x at
                // 1.5 the statement yields 4.
                const QString text = QStringLiteral("VBS_value  = MM_Model_x * 2 + 1\r\n");
                bool ok = true;
                // The call stands left of &&, so a failed statement does not stop later ones from
                // running, and the run still answers false. With the operands swapped, the first
                // failure would skip the remaining work.
                for (int i = 0; i < kStatements; ++i)
                    ok = sc.executeStatement(text) && ok;
                return ok;
            },
            std::string(kLuaExec) + "for i = 1, " + std::to_string(kStatements) +
                " do exec('VBS_value = MM_Model_x * 2 + 1') end",
            kStatements};
}

// Sixteen cached texts in turn, each a new buffer (as the program builds them): the cache's hash
// path rather than its repeated-text check.
ScriptCase rotatingCase()
{
    return {"exec_cached_rotating", defineX,
            [](ScriptControl& sc) {
                bool ok = true;
                // i & 15 runs through 0 to 15 and starts again at i = 16, so each of the sixteen
                // texts comes up 12500 times. Building the string is part of the timed work on
                // both sides.
                for (int i = 0; i < kStatements; ++i)
                    ok = sc.executeStatement(QStringLiteral("VBS_value  = MM_Model_x * %1 + 1\r\n").arg(i & 15)) && ok;
                return ok;
            },
            std::string(kLuaExec) + "for i = 1, " + std::to_string(kStatements) +
                " do exec('VBS_value = MM_Model_x * ' .. (i % 16) .. ' + 1') end",
            kStatements};
}

// A new text every time: compilation.
ScriptCase freshCase()
{
    // Being constexpr, n can be read in the run lambda without a capture.
    constexpr int n = 20000;
    // Shared by set-up and run, so numbering carries on across runs: the first uses 1 to 20000,
    // the second starts at 20001, and no text repeats until set-up returns it to 0.
    auto serial = std::make_shared<int64_t>(0);
    return {"exec_fresh",
            [serial](ScriptControl& sc) {
                sc.setCacheCapacity(1024);
                *serial = 0;
                return true;
            },
            [serial](ScriptControl& sc) {
                for (int i = 0; i < n; ++i)
                    sc.executeStatement(QStringLiteral("VBS_value  = %1 * 2 + MM_Model_x\r\n").arg(++*serial));
                return true;
            },
            "MM_Model_x = 1\nfor i = 1, " + std::to_string(n) +
                " do load('VBS_value = ' .. i .. ' * 2 + MM_Model_x')() end",
            n};
}

}  // namespace

std::vector<ScriptCase> scriptCases()
{
    std::vector<ScriptCase> c;
    c.push_back(workCase("empty_for", "Sub Work\r\nDim i\r\nFor i = 1 To 10000000\r\nNext\r\nEnd Sub\r\n",
                         "for i = 1, 10000000 do end"));
    // Mod 1000 keeps s between 0 and 999: the first passes give 2, then 7. The largest
    // intermediate value is about 6 million, well inside 32 bits.
    c.push_back(workCase("int_arith",
                         "Sub Work\r\nDim i, s\r\ns = 0\r\nFor i = 1 To 2000000\r\n"
                         "s = (s + i * 3 - 1) Mod 1000\r\nNext\r\nEnd Sub\r\n",
                         "local s = 0\nfor i = 1, 2000000 do s = (s + i * 3 - 1) % 1000 end"));
    // x climbs towards 0.125 / 0.000001 = 125000 and never passes it, so the values stay finite
    // and ordinary.
    c.push_back(workCase("double_arith",
                         "Sub Work\r\nDim i, x\r\nx = 0.5\r\nFor i = 1 To 2000000\r\n"
                         "x = x * 0.999999 + 0.25 / 2.0\r\nNext\r\nEnd Sub\r\n",
                         "local x = 0.5\nfor i = 1, 2000000 do x = x * 0.999999 + 0.25 / 2.0 end"));
    c.push_back(workCase("string_concat",
                         "Sub Work\r\nDim i, s, t, n\r\ns = \"\"\r\nFor i = 1 To 200000\r\n"
                         "t = \"item\" & i & \";\"\r\nn = n + Len(t)\r\nNext\r\nEnd Sub\r\n",
                         "local n = 0\nfor i = 1, 200000 do local t = 'item' .. i .. ';'; n = n + #t end"));
    // s ends at 40000 characters. Lua strings are immutable, so its side copies the whole string
    // on each pass, about 400 million bytes in total.
    c.push_back(workCase("string_append",
                         "Sub Work\r\nDim i, s\r\ns = \"\"\r\nFor i = 1 To 20000\r\ns = s & \"ab\"\r\nNext\r\nEnd Sub\r\n",
                         "local s = ''\nfor i = 1, 20000 do s = s .. 'ab' end"));
    // g is declared at script level so that Bump and Work share it; undeclared, each procedure
    // would have a local of its own. Work clears it, so every run ends at 2000000.
    c.push_back(workCase("sub_calls",
                         "Dim g\r\nSub Bump(a)\r\ng = g + a\r\nEnd Sub\r\n"
                         "Sub Work\r\nDim i\r\ng = 0\r\nFor i = 1 To 1000000\r\nBump 2\r\nNext\r\nEnd Sub\r\n",
                         "local g = 0\nlocal function bump(a) g = g + a end\nfor i = 1, 1000000 do bump(2) end"));
    c.push_back(workCase("function_calls",
                         "Function Add(a, b)\r\nAdd = a + b\r\nEnd Function\r\n"
                         "Sub Work\r\nDim i, s\r\ns = 0\r\nFor i = 1 To 1000000\r\ns = Add(s, 1)\r\nNext\r\nEnd Sub\r\n",
                         "local function add(a, b) return a + b end\nlocal s = 0\nfor i = 1, 1000000 do s = add(s, 1) end"));
    // Dim a(1000) has bounds 0 to 1000, that is 1001 elements. k is at most 999, so a(k + 1) stays
    // inside.
    c.push_back(workCase("array_rw",
                         "Sub Work\r\nDim a(1000), i, k\r\nFor i = 0 To 1000 : a(i) = 0 : Next\r\n"
                         "For i = 1 To 1000000\r\nk = i Mod 1000\r\na(k) = a(k + 1) + 1\r\nNext\r\nEnd Sub\r\n",
                         "local a = {}\nfor i = 0, 1000 do a[i] = 0 end\n"
                         "for i = 1, 1000000 do local k = i % 1000; a[k] = a[k + 1] + 1 end"));
    c.push_back(hostPropertyCase());
    c.push_back(cachedCase());
    c.push_back(rotatingCase());
    c.push_back(freshCase());
    return c;
}

}  // namespace kova::bench
