// How failed assertions print the engine's named numbers: the name with its stored number.
#pragma once

#include "engine/model/Buffer.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Model.h"

#include <ostream>

namespace kova {

namespace test {
// Writes type::name (number). The position in names is the value less first, and N comes from the
// array, so a table needs no separate length. A value outside the table, or one whose entry is
// null, prints "?" but still shows its number: NodeKind 14 gives "NodeKind::? (14)".
template <class E, size_t N>
void printNamed(std::ostream* os, E value, const char* type, const char* const (&names)[N], int first)
{
    const int i = static_cast<int>(value);
    *os << type << "::" << (i >= first && i - first < int(N) && names[i - first] ? names[i - first] : "?") << " ("
        << i << ")";
}
}  // namespace test

// GoogleTest finds PrintTo through the namespace of the value's type, so these overloads stand in
// kova and not in kova::test.
inline void PrintTo(EventClass c, std::ostream* os)
{
    static const char* const names[] = {"Machine",         "PartSource",      "BufferExit",
                                        "BufferMinDwell",  "MachineSetupEnd", "MachineBreakEnd",
                                        "PipeFinish",      "PipeSetupEnd",    "PipeBreakEnd"};
    test::printNamed(os, c, "EventClass", names, 1);
}

inline void PrintTo(HandlerResult r, std::ostream* os)
{
    // This table starts at -1: Blocked is -1, Nothing 0, Done 1 and Stop 2.
    static const char* const names[] = {"Blocked", "Nothing", "Done", "Stop"};
    test::printNamed(os, r, "HandlerResult", names, -1);
}

inline void PrintTo(BufferMode m, std::ostream* os)
{
    static const char* const names[] = {"Default", "Min", "Max", "Path", "Conveyor"};
    test::printNamed(os, m, "BufferMode", names, 1);
}

inline void PrintTo(NodeKind k, std::ostream* os)
{
    // The order is the numbering. The null entry holds place 14, without which Fluid, 15, and the
    // names after it would print one number too low.
    static const char* const names[] = {"Module",      "Machine",     "Buffer",   "Part",     "VarInteger",
                                        "VarReal",     "VarText",     "VarName",  "FuncVoid", "FuncInteger",
                                        "FuncReal",    "FuncText",    "FuncName", nullptr,    "Fluid",
                                        "Pipe",        "Tank",        "Processor", "AttrInteger", "AttrReal",
                                        "AttrText",    "Shift"};
    test::printNamed(os, k, "NodeKind", names, 1);
}

}  // namespace kova
