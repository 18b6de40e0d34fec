/*
 * Drives two tabs that edit an element's setup entries and breakdown entries directly in its
 * tables. Each handler asks access_ afresh for the tables and counts, and checks for a null table
 * before using them. Entries are numbered from 1 and combo rows from 0, so row 0 shows entry 1.
 * Selecting an entry loads the boxes and the working copies of its rule texts; add and modify
 * write both back through storeSetup or storeBreak. The element kind decides the captions, the
 * modes offered, whether the mode box is locked and which checks run.
 */
#include "ui/dialogs/SetupBreakLists.h"

#include "engine/model/ExpressionText.h"
#include "engine/model/SetupBreakTables.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/FormKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kova::ui {

namespace {
const char* const kNoElement = "首先需要定义机器的general 基本信息！";
const char* const kPartChangedQty = "当前机器setup设置为Part changed 模式，机器的输入数量不应 大于1， 请核查！";
const char* const kPartChangedTwice = "当前机器的setup 模式列表中已存在part changed 模式！";
const char* const kListFull = "工况列表已达上限50条，不能再增加，请核查！";

void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// Row texts for an entry list: 3 gives "1", "2", "3", and a count below 1 gives no rows.
QStringList numbers(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << QString::number(i);
    return rows;
}

// A machine's time typed as a plain number below 0 or beyond the single range: told, true.
// Expressions are checked by the run.
bool refusedTime(const QLineEdit* box, const char* what, const char* kind)
{
    // The reason doubles as the verdict: an empty one means the text is accepted.
    const QString why = Model_base::timeText_Refusal(box->text(), QString::fromUtf8(what), QString::fromUtf8(kind));
    if (why.isEmpty())
        return false;
    desktop().msgBox(why);
    return true;
}

// The row of a mode box whose recognised form is the stored mode's, -1 when none.
int modeRow(const QComboBox* box, const QString& stored)
{
    // Both sides are reduced by mode_Key, so a mode stored as its key and one stored as shown can
    // each be matched with the displayed wording.
    const QString key = SetupBreakTables::mode_Key(stored);
    for (int i = 0; i < box->count(); ++i)
        if (SetupBreakTables::mode_Key(box->itemText(i)) == key)
            return i;
    return -1;
}
}  // namespace

SetupBreakLists::SetupBreakLists(ElementDialog& dialog, Kind kind, QWidget* setupPage, QWidget* breakPage,
                                 std::function<Access()> access)
    : dialog_(dialog), kind_(kind), access_(std::move(access))
{
    using namespace form;
    // Captions and exit names by dialog: machine, pipe (tank, processor), conveyor.
    struct Captions {
        const char *setupList, *setupMode, *value, *setupTime, *breakList, *interval;
        // The last two members are object names for the exit buttons, not captions; the exit
        // buttons get no click handler in this class.
        const char *setupOn, *setupResume, *breakOn, *breakResume, *setupExit, *breakExit;
    };
    static const Captions kMachine{"复位工况列表", "复位模式", "值表达式", "复位时间", "故障工况列表", "故障间隔",
                                   "action on start", "Action on Resume", "Action on Start", "Action On Resume",
                                   "Command21", "Command22"};
    static const Captions kPipe{"工况列表", "维护模式", "值表达式", "维护时长", "工况列表", "时间间隔",
                                "Action on start", "Action on Resume", "Action on Start", "Action On Resume",
                                "Command27", "Command28"};
    static const Captions kConveyor{"传感器列表", "激活模式", "位 置", "描 述", "故障工况列表", "故障间隔",
                                    "Action on Cover/On", "Action on Uncover/Left", "Action on Start",
                                    "Action On Resume", "Command3", "Command6"};
    // PipeOrTank and Processor share one set, which is why set_Kind can switch between them later
    // without relabelling anything.
    const Captions& c = kind == Kind::Machine ? kMachine : kind == Kind::Conveyor ? kConveyor : kPipe;
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    // Columns of both pages: labels at lx, boxes at bx, rule and exit buttons at rx. The widest
    // box ends at 1900 + 3800 = 5700, clear of rx.
    const double lx = 300, lw = 1500, bx = 1900, rx = 6200;
    setupListLabel = label(setupPage, "Label11", u(c.setupList), lx, 400, lw);
    Combo6 = combo(setupPage, "Combo6", true, bx, 400, 2000);
    label(setupPage, "Label12", u(c.setupMode), lx, 900, lw);
    Combo7 = combo(setupPage, "Combo7", true, bx, 900, 2400);
    label(setupPage, "Label13", u(c.value), lx, 1400, lw);
    Text6 = textBox(setupPage, "Text6", {}, bx, 1400, 3800);
    label(setupPage, "Label14", u(c.setupTime), lx, 1900, lw);
    Text2 = textBox(setupPage, "Text2", {}, bx, 1900, 3800);
    Command11 = button(setupPage, "Command11", u(c.setupOn), rx, 400, 2600);
    Command12 = button(setupPage, "Command12", u(c.setupResume), rx, 900, 2600);
    Command10 = button(setupPage, "Command10", QStringLiteral("增 加"), bx, 2700, 1100);
    Command17 = button(setupPage, "Command17", QStringLiteral("修 改"), bx + 1300, 2700, 1100);
    Command9 = button(setupPage, "Command9", QStringLiteral("删 除"), bx + 2600, 2700, 1100);
    setupExit = button(setupPage, c.setupExit, QStringLiteral("退 出"), rx, 2700, 1100);

    label(breakPage, "Label15", u(c.breakList), lx, 400, lw);
    Combo9 = combo(breakPage, "Combo9", true, bx, 400, 2000);
    label(breakPage, "Label16", QStringLiteral("故障模式"), lx, 900, lw);
    Combo8 = combo(breakPage, "Combo8", true, bx, 900, 2400);
    label(breakPage, "Label17", u(c.interval), lx, 1400, lw);
    Text7 = textBox(breakPage, "Text7", {}, bx, 1400, 3800);
    label(breakPage, "Label18", QStringLiteral("修复时长"), lx, 1900, lw);
    Text5 = textBox(breakPage, "Text5", {}, bx, 1900, 3800);
    Command13 = button(breakPage, "Command13", u(c.breakOn), rx, 400, 2600);
    Command14 = button(breakPage, "Command14", u(c.breakResume), rx, 900, 2600);
    Command16 = button(breakPage, "Command16", QStringLiteral("增 加"), bx, 2700, 1100);
    Command18 = button(breakPage, "Command18", QStringLiteral("修改"), bx + 1300, 2700, 1100);
    Command15 = button(breakPage, "Command15", QStringLiteral("删 除"), bx + 2600, 2700, 1100);
    breakExit = button(breakPage, c.breakExit, QStringLiteral("退 出"), rx, 2700, 1100);
    const bool machine = kind == Kind::Machine;

    // The number passed with each box is the digit in its name.
    dialog.number_Box(Text2, 2, BoxAccepts::Expression);
    dialog.number_Box(Text5, 5, BoxAccepts::Expression);
    dialog.number_Box(Text6, 6, BoxAccepts::Expression);
    dialog.number_Box(Text7, 7, BoxAccepts::Expression);
    // The machine dialog places the editor; the pipe dialog leaves it where it opens.
    dialog.rule_Button(Command11, 7, setup_onStr, setup_onStr_RTF, machine);
    // Each rule button is paired with the plain and RTF working copy of one rule, under the rule
    // numbers 7 to 10.
    dialog.rule_Button(Command12, 8, setup_resumeStr, setup_resumeStr_RTF, machine);
    dialog.rule_Button(Command13, 9, break_onStr, break_onStr_RTF, machine);
    dialog.rule_Button(Command14, 10, break_resumeStr, break_resumeStr_RTF, machine);

    // The dialog is the context object, so Qt drops these connections when it is destroyed. The
    // lambdas hold this, so the object must stay alive as long as the controls can emit.
    QObject::connect(Combo6, &QComboBox::activated, &dialog, [this] { Combo6_Click(); });
    QObject::connect(Combo9, &QComboBox::activated, &dialog, [this] { Combo9_Click(); });
    QObject::connect(Command10, &QPushButton::clicked, &dialog, [this] { Command10_Click(); });
    QObject::connect(Command17, &QPushButton::clicked, &dialog, [this] { Command17_Click(); });
    QObject::connect(Command9, &QPushButton::clicked, &dialog, [this] { Command9_Click(); });
    QObject::connect(Command16, &QPushButton::clicked, &dialog, [this] { Command16_Click(); });
    QObject::connect(Command18, &QPushButton::clicked, &dialog, [this] { Command18_Click(); });
    QObject::connect(Command15, &QPushButton::clicked, &dialog, [this] { Command15_Click(); });
    for (QWidget* w : {setupPage, breakPage})
        dialog.track_Mouse(w, true);
}

// Ignored for a machine or conveyor, whose kind is fixed at construction. It refills nothing: the
// new kind shows the next time a tab is filled or an entry selected.
void SetupBreakLists::set_Kind(Kind kind)
{
    if (pipeLike() && (kind == Kind::PipeOrTank || kind == Kind::Processor))
        kind_ = kind;
}

// ---- modes ----

QStringList SetupBreakLists::setupFillModes() const
{
    // Modes offered while the list has no entries. Row 0 is then preselected, so the order sets
    // the default: "No of operation" for a machine, "Value changed" for a pipe or tank.
    switch (kind_) {
    case Kind::Machine:
        return {QStringLiteral("No of operation"), QStringLiteral("Value changed"), QStringLiteral("Part changed")};
    case Kind::PipeOrTank: return {QStringLiteral("Value changed")};
    case Kind::Processor: return {QStringLiteral("No of operation"), QStringLiteral("Value changed")};
    case Kind::Conveyor: return {QStringLiteral("Cover or Uncover"), QStringLiteral("Part on or Left")};
    }
    // Each enumerator returns above; this covers a value outside the enum.
    return {};
}

// Modes listed when a stored entry is loaded. A pipe or tank gets "No of operation" here although
// an empty list does not offer it, so an entry stored with that mode still finds its row.
QStringList SetupBreakLists::setupShownModes() const
{
    if (kind_ == Kind::Machine)
        return setupFillModes();
    // The conveyor's list of a selected sensor writes the second mode with two blanks.
    if (kind_ == Kind::Conveyor)
        return {QStringLiteral("Cover or Uncover"), QStringLiteral("Part on or  Left")};
    return {QStringLiteral("No of operation"), QStringLiteral("Value changed")};
}

// An empty list of a pipe or tank offers one mode only; a stored entry is shown against both,
// through breakShownModes.
QStringList SetupBreakLists::breakFillModes() const
{
    if (kind_ == Kind::PipeOrTank)
        return {QStringLiteral("Available Time")};
    return breakShownModes();
}

QStringList SetupBreakLists::breakShownModes() const
{
    return {QStringLiteral("Available Time"), QStringLiteral("Busy Time")};
}

// The machine stores a mode without its blanks; the pipe as shown.
QString SetupBreakLists::storedMode(const QString& shown) const
{
    // Processor and conveyor also keep the text as shown, so their wording in the mode lists is
    // what reaches the table.
    return kind_ == Kind::Machine ? SetupBreakTables::mode_Key(shown) : shown;
}

int SetupBreakLists::elementId() const
{
    return dialog_.dlg_Node ? dialog_.dlg_Node->ele_ID : 0;
}

// Refills the box and sets its lock together; the callers choose the row afterwards. For a pipe or
// tank the box is disabled, so the mode is set by code and not by the user.
void SetupBreakLists::resetModes(QComboBox* box, const QStringList& modes, bool locked)
{
    fill_List(box, modes);
    box->setEnabled(!locked);
}

void SetupBreakLists::listEntries(QComboBox* list, int n)
{
    fill_List(list, numbers(n));
}

// The buttons are painted from the text passed in, so each must be repainted after its copy is
// emptied or it would keep the look of the former rule.
void SetupBreakLists::clearSetupCopies()
{
    setup_onStr.clear();
    setup_onStr_RTF.clear();
    setup_resumeStr.clear();
    setup_resumeStr_RTF.clear();
    paint_RuleButton(Command11, setup_onStr);
    paint_RuleButton(Command12, setup_resumeStr);
}

void SetupBreakLists::clearBreakCopies()
{
    break_onStr.clear();
    break_onStr_RTF.clear();
    break_resumeStr.clear();
    break_resumeStr_RTF.clear();
    paint_RuleButton(Command13, break_onStr);
    paint_RuleButton(Command14, break_resumeStr);
}

// ---- the setup tab ----

void SetupBreakLists::show_setupInfo()
{
    // Emptied before anything else, so an element without entries does not inherit the rules of an
    // entry viewed earlier.
    clearSetupCopies();
    const Access a = access_();
    // Only the table pointer is tested before numSetup is dereferenced, so the access function
    // must supply both or neither.
    if (!a.setup) {
        fill_List(Combo7, {QStringLiteral("None")});
        select_Row(Combo7, 0);
        // An earlier fill may have disabled the box, and this path does not go through resetModes.
        Combo7->setEnabled(true);
        fill_List(Combo6, {QStringLiteral("None")});
        select_Row(Combo6, 0);
        return;
    }
    resetModes(Combo7, setupFillModes(), modesLocked());
    if (*a.numSetup < 1) {
        select_Row(Combo7, 0);
        fill_List(Combo6, {QStringLiteral("None")});
        select_Row(Combo6, 0);
        return;
    }
    listEntries(Combo6, *a.numSetup);
    select_Row(Combo6, 0);
    // Called by hand because QComboBox emits activated only for a choice made by the user, not for
    // a row set in code. It also replaces the mode list with the one for stored entries.
    Combo6_Click();
}

void SetupBreakLists::Combo6_Click()
{
    const Access a = access_();
    const int row = selected_Row(Combo6);
    // With no entries the list still holds "None" at row 0, so a valid row alone does not prove
    // that an entry exists; the count has to be checked too.
    if (!a.setup || *a.numSetup < 1 || row < 0 || row >= *a.numSetup)
        return;
    const int k = row + 1;
    resetModes(Combo7, setupShownModes(), modesLocked());
    // Must follow the refill, since modeRow searches the rows now in the box.
    select_Row(Combo7, modeRow(Combo7, a.setup->get_modeStr(k)));
    Text6->setText(a.setup->get_valueStr(k));
    Text2->setText(a.setup->get_setupTime(k));
    setup_onStr = a.setup->get_setupOn(k);
    setup_resumeStr = a.setup->get_setupResume(k);
    setup_onStr_RTF.clear();
    setup_resumeStr_RTF.clear();
    paint_RuleButton(Command11, setup_onStr);
    paint_RuleButton(Command12, setup_resumeStr);
}

bool SetupBreakLists::partChangedRefused(const Access& a)
{
    bool failed = false;
    // Without an evaluator the quantity counts as 0 and passes. A quantity of exactly 1 passes as
    // well; anything above it is refused.
    const double quantity = a.inputQuantity ? a.inputQuantity(failed) : 0.0;
    // A quantity that could not be evaluated has been told; it passes no check.
    if (failed)
        return true;
    if (quantity > 1.0) {
        tell(kPartChangedQty);
        return true;
    }
    // Runs before the new entry is counted, so it compares only with entries already stored.
    for (int i = 1; i <= *a.numSetup; ++i)
        if (SetupBreakTables::mode_Is(a.setup->get_modeStr(i), "Partchanged")) {
            tell(kPartChangedTwice);
            return true;
        }
    return false;
}

bool SetupBreakLists::setupTimeRefused() const
{
    // For other kinds the left side is false, so the text is not examined and no message appears.
    return kind_ == Kind::Machine && refusedTime(Text2, "setup Time", "setup时间");
}

bool SetupBreakLists::breakTimesRefused() const
{
    // The repair time is tested first, and a refusal there skips the interval, so one click gives
    // at most one message.
    return kind_ == Kind::Machine
           && (refusedTime(Text5, "break CT 故障时间", "故障时间") || refusedTime(Text7, "BTW故障间隔", "故障间隔"));
}

// Overwrites entry k with the boxes and working copies. The caller must have checked that the
// table exists and that k lies between 1 and the count. Time and value are stored as typed, not
// evaluated.
void SetupBreakLists::storeSetup(const Access& a, int k)
{
    SetupBreakTables& t = *a.setup;
    t.set_setupOn(k, setup_onStr);
    t.set_setupResume(k, setup_resumeStr);
    t.set_setupOn_RTF(k, setup_onStr_RTF);
    t.set_setupResume_RTF(k, setup_resumeStr_RTF);
    t.set_setupTime(k, Text2->text());
    t.set_valueStr(k, Text6->text());
    t.set_modeStr(k, storedMode(Combo7->currentText()));
}

// Adds an entry from the boxes. Every check comes before the count is raised, so a refused add
// leaves the element unchanged.
void SetupBreakLists::Command10_Click()
{
    const Access a = access_();
    if (!a.setup) {
        tell(kNoElement);
        return;
    }
    if (*a.numSetup >= SetupBreakTables::kMaxSetup) {
        tell(kListFull);
        return;
    }
    // The mode is tested first, so the input quantity is evaluated only for a Part changed entry.
    if (SetupBreakTables::mode_Is(Combo7->currentText(), "Partchanged") && partChangedRefused(a))
        return;
    if (setupTimeRefused())
        return;
    // The new count is also the number of the new entry: with 3 stored, it becomes entry 4 and is
    // selected as row 3.
    const int n = *a.numSetup + 1;
    *a.numSetup = n;
    storeSetup(a, n);
    listEntries(Combo6, n);
    select_Row(Combo6, n - 1);
    // Reloads the stored entry, which also switches the mode box to the list for stored entries.
    Combo6_Click();
    // The entry is already in the table; emptying the boxes and copies only prepares for composing
    // the next one.
    Text2->clear();
    Text6->clear();
    clearSetupCopies();
}

void SetupBreakLists::Command17_Click()
{
    const Access a = access_();
    if (!a.setup) {
        tell(kNoElement);
        return;
    }
    const int row = selected_Row(Combo6);
    // The time check stands last, so with nothing selected the handler returns without a message
    // about the text.
    if (*a.numSetup < 1 || row < 0 || row >= *a.numSetup || setupTimeRefused())
        return;
    const int k = row + 1;
    storeSetup(a, k);
    desktop().msgBox(QStringLiteral("第 ii== ") + QString::number(k) + QStringLiteral("条Set up 信息修改完成！"));
}

void SetupBreakLists::Command9_Click()
{
    const Access a = access_();
    const int row = selected_Row(Combo6);
    if (!a.setup || *a.numSetup < 1 || row < 0 || row >= *a.numSetup)
        return;
    // Takes the entry number, not the row. The count is reached through a pointer, so the read on
    // the next line sees what the deletion left.
    a.delSetup(row + 1);
    const int n = *a.numSetup;
    if (n >= 1) {
        listEntries(Combo6, n);
        // The last remaining entry is selected, wherever the deleted one stood: deleting entry 2
        // of 5 leaves 4 and selects row 3.
        select_Row(Combo6, n - 1);
        Combo6_Click();
        return;
    }
    // The list has become empty, so the mode box returns to the modes for a first entry and "None"
    // takes the place of the numbers.
    resetModes(Combo7, setupFillModes(), modesLocked());
    select_Row(Combo7, 0);
    fill_List(Combo6, {QStringLiteral("None")});
    select_Row(Combo6, 0);
    Text2->clear();
    Text6->clear();
}

// ---- the breakdown tab ----

void SetupBreakLists::show_breakInfo()
{
    // Same sequence as the setup tab, on the breakdown table and its own copies; the two tabs
    // share no boxes or rule texts.
    clearBreakCopies();
    const Access a = access_();
    if (!a.breaks) {
        fill_List(Combo8, {QStringLiteral("None")});
        select_Row(Combo8, 0);
        Combo8->setEnabled(true);
        fill_List(Combo9, {QStringLiteral("None")});
        select_Row(Combo9, 0);
        return;
    }
    resetModes(Combo8, breakFillModes(), modesLocked());
    if (*a.numBreak < 1) {
        select_Row(Combo8, 0);
        fill_List(Combo9, {QStringLiteral("None")});
        select_Row(Combo9, 0);
        return;
    }
    listEntries(Combo9, *a.numBreak);
    select_Row(Combo9, 0);
    // Selecting row 0 in code does not trigger the handler, so entry 1 is loaded explicitly.
    Combo9_Click();
}

void SetupBreakLists::Combo9_Click()
{
    const Access a = access_();
    const int row = selected_Row(Combo9);
    // Also stops the "None" row from being read as entry 1 when there are no breakdowns.
    if (!a.breaks || *a.numBreak < 1 || row < 0 || row >= *a.numBreak)
        return;
    const int k = row + 1;
    // The list for stored entries includes "Busy Time" for every kind, so the stored mode can be
    // found even where a first entry is not offered it.
    resetModes(Combo8, breakShownModes(), modesLocked());
    select_Row(Combo8, modeRow(Combo8, a.breaks->get_modeBreak(k)));
    Text7->setText(a.breaks->get_btwStr(k));
    Text5->setText(a.breaks->get_breakTime(k));
    break_onStr = a.breaks->get_breakOn(k);
    break_resumeStr = a.breaks->get_breakResume(k);
    break_onStr_RTF.clear();
    break_resumeStr_RTF.clear();
    paint_RuleButton(Command13, break_onStr);
    paint_RuleButton(Command14, break_resumeStr);
}

// Counterpart of storeSetup, with the same precondition on k. The interval comes from Text7 and
// the repair time from Text5.
void SetupBreakLists::storeBreak(const Access& a, int k)
{
    SetupBreakTables& t = *a.breaks;
    t.set_breakOn(k, break_onStr);
    t.set_breakResume(k, break_resumeStr);
    t.set_breakOn_RTF(k, break_onStr_RTF);
    t.set_breakResume_RTF(k, break_resumeStr_RTF);
    t.set_breakTime(k, Text5->text());
    t.set_btwStr(k, Text7->text());
    t.set_modeBreak(k, storedMode(Combo8->currentText()));
}

void SetupBreakLists::Command16_Click()
{
    const Access a = access_();
    if (!a.breaks) {
        tell(kNoElement);
        return;
    }
    // Tested with >=, so a list already at the limit is refused before its count can pass
    // kMaxBreak.
    if (*a.numBreak >= SetupBreakTables::kMaxBreak) {
        tell(kListFull);
        return;
    }
    if (breakTimesRefused())
        return;
    // Raised only after the checks. From an empty list it becomes 1, and the refill below replaces
    // "None" with "1".
    const int n = *a.numBreak + 1;
    *a.numBreak = n;
    storeBreak(a, n);
    listEntries(Combo9, n);
    select_Row(Combo9, n - 1);
    // Has to come before the clearing below, because it fills the same boxes and copies from the
    // stored entry.
    Combo9_Click();
    Text5->clear();
    Text7->clear();
    clearBreakCopies();
}

void SetupBreakLists::Command18_Click()
{
    const Access a = access_();
    if (!a.breaks) {
        tell(kNoElement);
        return;
    }
    const int row = selected_Row(Combo9);
    // Row and count are checked before the times, so a message about a time appears only when
    // there is an entry to modify.
    if (*a.numBreak < 1 || row < 0 || row >= *a.numBreak || breakTimesRefused())
        return;
    const int k = row + 1;
    storeBreak(a, k);
    desktop().msgBox(QStringLiteral("第 ii==") + QString::number(k) + QStringLiteral("条breakdown信息修改完成！"));
}

void SetupBreakLists::Command15_Click()
{
    const Access a = access_();
    const int row = selected_Row(Combo9);
    if (!a.breaks || *a.numBreak < 1 || row < 0 || row >= *a.numBreak)
        return;
    a.delBreak(row + 1);
    // Read after the deletion; the value decides between reselecting an entry and returning to the
    // empty state.
    const int n = *a.numBreak;
    if (n >= 1) {
        listEntries(Combo9, n);
        select_Row(Combo9, n - 1);
        Combo9_Click();
        return;
    }
    // With no entry left, a pipe or tank goes back to offering "Available Time" alone.
    resetModes(Combo8, breakFillModes(), modesLocked());
    select_Row(Combo8, 0);
    fill_List(Combo9, {QStringLiteral("None")});
    select_Row(Combo9, 0);
    Text5->clear();
    Text7->clear();
}

}  // namespace kova::ui
