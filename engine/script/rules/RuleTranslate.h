// From typed rule texts to runnable ones: the rule words that open a rule group, the blank removal
// of the editor's confirm, the rewriting of element names into position ids ("17\", "9\k",
// "-1\" ship, "-2\" wait) and the pass over every rule of the model before a run.
#pragma once

#include <QString>

namespace kova::editor {

// 1 when word is a rule keyword (any letter case) or the full name of a built-in service of the
// system-function module (not below MM_System_VBS_Function), else 0.
int check_SystemWord(const QString& word);

// One name of a group: 1 replace it by id (a quoted position id), 2 keep it, 0 refused (message
// shown, label first).
int check_RulesWord(const QString& token, const QString& label, QString& id);

// One rule group: its blanks outside string literals removed and every element name rewritten
// where it stands. 0 refused (message shown; new_group is the group unchanged), else the result
// of the last name tested (1 when there was none).
int find_rulesWord(const QString& group, const QString& label, QString& new_group);

// A whole rule text: every rule group rewritten. 0 refused (message shown), else 1 or 2.
// Rule words in comments are not rule words. An empty text gives "" and 1.
int replace_RuleWord(const QString& text, const QString& label, QString& new_text);

// The editor's confirm: the blanks inside every rule group are taken out, except those inside
// string literals and comments; blanks elsewhere stay.
void remove_SpaceChar(const QString& text, QString& new_text);

// The editor's confirm: display names to full names with their checks, then the blank removal.
// False (message shown) when a name is refused; nothing is to be stored then.
bool confirm_RuleText(const QString& text, QString& stored);

}  // namespace kova::editor

namespace kova::Model_function {

// Label text of each rule, after the element's full name.
namespace RuleLabel {
extern const QString push;
extern const QString pull;
extern const QString partCreate;
extern const QString partExit;
extern const QString machineInput;
extern const QString machineOutput;  // with a blank before 规则
extern const QString bufferInput;    // with a blank after Action
extern const QString bufferOutput;
extern const QString equipmentInput;
extern const QString equipmentOutput;
extern const QString start;
extern const QString finish;
extern const QString setupOn;
extern const QString setupResume;
extern const QString breakOn;
extern const QString breakResume;
extern const QString risingAction;
extern const QString fallingAction;
extern const QString testRun;  // the editor's test run: the whole label
}  // namespace RuleLabel

// Translates every rule of every element in the flat node list into its runnable twin. Stops at
// the first refused rule (message shown) and answers false; twins written before stay, the
// refused one and all later ones keep what they held.
bool translate_Rules();

}  // namespace kova::Model_function
