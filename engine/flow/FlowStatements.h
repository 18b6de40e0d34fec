// The statements the continuous-flow elements build from their texts (private to their classes):
// one per value member of a pipe, tank or processor, the answers' presets and the rules.
#pragma once

#include "engine/elements/ElementScript.h"
#include "engine/model/Fluid.h"
#include "engine/model/Pipe.h"

namespace kova {

struct pipe::Statements {
    Model_base::StatementText capacity, initial, minCapacity, ct, risingLevel, fallingLevel, setupT, setupValue,
        brkBTW, brkCT;
    // The answer presets of the fill and the flow rule, and the rules themselves.
    Model_base::StatementText fillPreset, flowPreset, fillRule, flowRule;
};

struct fluid::Statements {
    Model_base::StatementText interval, preset, rule;
};

namespace Model_continuos {

// Runs a connection rule after its preset (first answer array and connect_with back to
// array("NULL")) and reads both answers back, copied so that they outlive later statements. False
// with err filled when a statement fails.
bool run_FlowRule(Model_base::StatementText& preset, const QString& presetText, Model_base::StatementText& rule,
                  const QString& ruleText, const QString& answer, Variant& first, Variant& connect,
                  vbs::ScriptError& err);

// Whether an answer asks for its connection: element 0 other than the text "NULL". Throws
// VbError when the answer is no array or has no element 0.
bool answer_Asks(const Variant& answer);

}  // namespace Model_continuos
}  // namespace kova
