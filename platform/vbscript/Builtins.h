// The script language's run-time library as the engine sees it: a table of functions by name, the
// named constants, and the objects scripts may create. The functions here need nothing of the
// engine's scopes; those that do (Eval, Execute, ExecuteGlobal, GetRef, Err) belong to the engine.
#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kova::vbs {

// Per-engine state of the library (Rnd's generator, the last number drawn).
struct RuntimeState {
    uint32_t rndSeed = 0x50000;  // the language's start value: an unseeded Rnd gives the classic sequence
    float lastRnd = 0.0f;
    // The objects the engine made that hold values (class instances, dictionaries): its reset
    // empties those still alive, which frees the reference cycles among them. Pruned of the
    // freed ones whenever it doubles.
    std::vector<std::weak_ptr<Dispatch>> made;
    size_t madePruneAt = 1024;
    // The locale SetLocale chose: the conversion and format functions write and read numbers
    // with its separators. 2052 (zh-CN) is the system's.
    int32_t locale = 2052;
    // MsgBox or InputBox waited for the user (Desktop::answersByUser): the Timeout's period
    // starts again.
    bool waitedForUser = false;
    // A box was shown in the current outermost call (MsgBox, InputBox, the Timeout's question):
    // the desktop is told when the call ends (Desktop::messagesEnd).
    bool boxesShown = false;
};

// Notes an object the engine made (RuntimeState::made).
void noteMade(RuntimeState& rt, const DispatchPtr& obj);
// Empties every object of RuntimeState::made still alive and forgets them.
void dropMade(RuntimeState& rt);

// The arguments of one call, already evaluated (by-reference links followed); missing optional
// arguments are simply absent (size() smaller), or Variant::missing() for an omitted middle one.
struct BuiltinArgs {
    std::span<Variant> args;
    RuntimeState& state;

    size_t size() const { return args.size(); }
    const Variant& operator[](size_t i) const { return args[i].deref(); }
    // True when argument i was given (present and not the missing marker).
    bool has(size_t i) const { return i < args.size() && !args[i].isMissing(); }
};

using BuiltinFn = Variant (*)(BuiltinArgs& call);
// A function of one argument's real value whose result is a Double (Log, Exp, Sqr, Atn, Cos, Sin,
// Tan): fn's result for an Integer, Long, Single or Double argument, raising as fn does.
using RealFn = double (*)(double x);

struct BuiltinDef {
    const char* name;  // as documented ("Left", "FormatNumber"); looked up without regard to case
    BuiltinFn fn;
    int minArgs;
    int maxArgs;  // -1: any number
    // fn as a function of a real number, where it is one: the engine calls it with the argument's
    // value, without the list of arguments and the Variant of the result's way.
    RealFn real = nullptr;
    // What one call may cost (builtinFunctions sets it): the Timeout reads its clock after a call
    // that waits for a user, and after one whose arguments or result are large.
    enum class Cost : uint8_t { Small, GrowsWithArgs, WaitsForUser };
    Cost cost = Cost::Small;
};

// Every library function (string, conversion, math, date and time, formatting, arrays, inspection,
// MsgBox/InputBox through the desktop, ScriptEngine*).
std::span<const BuiltinDef> builtinFunctions();

struct ConstantDef {
    const char* name;  // vbCrLf, vbTab, vbBinaryCompare, vbString, ...
    Variant value;
};
// The named constants of the language.
std::span<const ConstantDef> builtinConstants();

// CreateObject(progId): "Scripting.Dictionary" only (letter case ignored); anything else raises 429.
DispatchPtr createObject(const QString& progId);
// New RegExp.
DispatchPtr newRegExp();

}  // namespace kova::vbs
