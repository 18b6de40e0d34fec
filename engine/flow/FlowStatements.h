// The statements the continuous-flow elements build from their texts (private to their classes):
// one per value member of a pipe, tank or processor, and the rules; the answers' presets are one
// text for every element and are kept once.
#pragma once

#include "engine/elements/ElementScript.h"
#include "engine/model/Fluid.h"
#include "engine/model/Pipe.h"

namespace kova {

struct pipe::Statements {
    // What every step runs first, together.
    Model_base::StatementText capacity, ct, flowRule, fillRule;
    Model_base::StatementText initial, minCapacity, risingLevel, fallingLevel, setupT, setupValue, brkBTW, brkCT;
};

struct fluid::Statements {
    Model_base::StatementText interval, rule;
};

namespace Model_continuos {

// Runs a fill or flow rule (PipeRule) after its preset (the first answer, flow_from or flow_to,
// and connect_with back to array("NULL")) and reads both answers back, copied so that they outlive
// later statements. False with err filled when a statement fails.
bool run_FlowRule(int which, Model_base::StatementText& rule, const QString& ruleText, Variant& first,
                  Variant& connect, vbs::ScriptError& err);
// The presets' statements, shared by every element (compiled once per engine), and the handles
// below, let go (reset_Flow).
void reset_RulePresets();

// What an element's value is called when it is refused, and whether it must be above 0 (else
// not below 0).
struct ValueName {
    QString what, kind;
    bool positive = false;
};
// Whether value, which the statement left in the global read, is no value the flow can run with:
// below 0 (not above 0 when it must be), not finite, or of a name that holds none (read Empty,
// and so 0). It is then told once in an event, "元素：" + owner + " 的" + the refusal of the
// machines' times, with typed shown for a name without a value, and run_OK is cleared.
bool value_Refused(double value, const Variant& read, const QString& owner, const ValueName& name,
                   const QString& typed);

// The globals the flow reads back after its statements: one handle each for every element (a
// handle per element and value was one more cache line in every element-step).
struct FlowGlobal {
    explicit FlowGlobal(const QString& name) : ref(name) {}
    vbs::ScriptControl::GlobalRef ref;
};
struct FlowGlobals {
    FlowGlobal capacity{QStringLiteral("pipe_capacity")}, initial{QStringLiteral("pipe_initial")},
        minCapacity{QStringLiteral("pipe_minCapacity")}, ct{QStringLiteral("pipe_CT")},
        risingLevel{QStringLiteral("pipe_risingLevel")}, fallingLevel{QStringLiteral("pipe_fallingLevel")},
        setupT{QStringLiteral("pipe_setupT")}, setupValue{QStringLiteral("pipe_setupValue")},
        brkBTW{QStringLiteral("pipe_brkBTW")}, brkCT{QStringLiteral("pipe_brkCT")},
        connectWith{QStringLiteral("connect_with")};
};
FlowGlobals& flow_Globals();

// Whether an answer asks for its connection: element 0 other than the text "NULL". Throws
// VbError when the answer is no array or has no element 0.
bool answer_Asks(const Variant& answer);

}  // namespace Model_continuos
}  // namespace kova
