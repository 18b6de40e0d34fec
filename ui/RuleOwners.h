// The texts the rule editor edits belong to an owner: an element dialog's working copies, the
// user-function dialog, or the model's own actions. An owner registers under its owner code while
// it is open; the editor asks it for the text of one rule number, loads it and stores it back.
#pragma once

#include <QString>

class QAbstractButton;

namespace kova::ui {

// One rule text of an owner: its plain form, its rich-text copy and the button that opened it
// (marked light blue while the text holds something; null where no button is marked). A text
// kept only as rich text (a function's description) gives plain and rtf the same string: the
// editor shows it as rich text when it reads as such, and stores its rich-text document there.
struct RuleText {
    QString* plain = nullptr;
    QString* rtf = nullptr;
    QAbstractButton* button = nullptr;
};

class RuleOwner {
public:
    virtual ~RuleOwner() = default;
    // The text of that rule number; plain null when the owner has no such rule.
    virtual RuleText rule_Text(int actId) = 0;
    // After the editor's confirm stored that rule's text (and marked its button).
    virtual void rule_Stored(int /*actId*/) {}
};

// Owner codes of the editor (the stored numbers stay).
enum class OwnerCode : int {
    InitAction = 1,
    CustomAction = 2,
    FunctionBody = 4,
    Machine = 101,
    Buffer = 201,
    PartSource = 301,
    Vehicle = 303,
    Labor = 304,
    FluidSource = 401,
    Pipe = 501,
    FunctionDescription = 901,
};

void register_RuleOwner(int ownerCode, RuleOwner* owner);
// Only the owner registered under that code is taken out (a later one stays).
void unregister_RuleOwner(int ownerCode, RuleOwner* owner);
// The open owner of that code, or null.
RuleOwner* rule_Owner(int ownerCode);
void reset_RuleOwners();

}  // namespace kova::ui
