// The rule editor's test run of the model's custom action: the text runs at once, outside a
// simulation, in a test engine of its own prepared as a run prepares the main one (rule
// variables, model variables without their values, user functions, the initialize action). The
// main engine, its "MODEL" and its variables are left as they were.
#pragma once

#include <QString>

#include <functional>

namespace kova::editor {

enum class TestRunEnd {
    NamesRefused,        // a name of the text may not be used (message shown)
    TranslationRefused,  // the translation refused a name (message shown)
    Ran,                 // the text ran to its end
    Failed,              // the text raised an error (reported)
};

// Runs text. show_Compacted receives the text with full names and compacted rule groups once
// the names passed (the editor's box then shows it, uncoloured).
TestRunEnd run_TestAction(const QString& text, const std::function<void(const QString&)>& show_Compacted);

}  // namespace kova::editor
