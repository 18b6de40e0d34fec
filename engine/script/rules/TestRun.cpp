/*
 * Runs an action typed in the editor at once in a test engine. The text takes the path of a stored
 * rule, confirm_RuleText and then replace_RuleWord, and a refusal in either ends the call before
 * the engine is prepared. test_RunID is set during preparation and execution, runVBS_ID during
 * execution alone.
 */
#include "engine/script/rules/TestRun.h"

#include "engine/model/ModelTree.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/rules/RuleTranslate.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"

namespace kova::editor {

TestRunEnd run_TestAction(const QString& text, const std::function<void(const QString&)>& show_Compacted)
{
    vbs::ScriptControl& engine = new_TestEngine();
    QString compacted;
    if (!confirm_RuleText(text, compacted))
        return TestRunEnd::NamesRefused;
    // The callback may be empty. It gets the text before names turn into position ids.
    if (show_Compacted)
        show_Compacted(compacted);
    QString runnable;
    if (replace_RuleWord(compacted, Model_function::RuleLabel::testRun, runnable) == 0)
        return TestRunEnd::TranslationRefused;
    // Their failures have shown their messages; the text runs all the same.
    Model_base::test_RunID = 1;
    Model_base::re_genVBS(engine);
    Model_base::init_varValue(engine);
    Model_base::rebuild_NodeList();
    runVBS_ID = 1;
    const bool ran = Model_base::execute_Statement(engine, runnable);
    // Both flags are reset whether or not the text ran, and before a message box opens.
    runVBS_ID = 0;
    Model_base::test_RunID = 0;
    if (ran)
        return TestRunEnd::Ran;
    const vbs::ScriptError& e = engine.error();
    const QString head = QStringLiteral("语法错误，VBS请核查::错误描述");
    if (Model_base::timed_Out(e))
        desktop().msgBox(Model_base::timeout_Head(head) + e.description, vbOKOnly);
    else
        desktop().msgBox(head + e.description + QStringLiteral(" 错误编号：") + QString::number(e.number), vbOKOnly);
    return TestRunEnd::Failed;
}

}  // namespace kova::editor
