// The frame every element and definition dialog shares: a child window of the main window whose
// controls sit on one picture box that scrolls under two scroll bars and stretches above the
// dialog's design size; its slot of the open-flag table (100 or 1 at load, the number of the
// numbered text box that last had the focus); the node it edits, made the node under edit again
// whenever the dialog is activated or the mouse moves over it; the names a model-tree double click
// drops into its numbered boxes; its rule buttons and the working copies they hand to the rule
// editor; and what its closing restores.
#pragma once

#include "engine/model/Model.h"
#include "ui/RuleOwners.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QLineEdit;
class QMdiSubWindow;
class QScrollBar;

namespace kova::ui {

class CommandButton;
class Surface;

// What a model-tree double click inserts into a numbered box.
enum class BoxAccepts {
    Expression,       // a variable's full name, an attribute's in double quotes, a function's call
    PartNode,         // the full name of a part node
    BufferNode,       // the full name of a buffer node
    StationNode,      // a machine, buffer or part node (a Track's destinations)
    MachineOrBuffer,  // a machine or buffer node (a Path's ends)
    AnyNode,          // the full name of any node (a pie chart's watched element)
    Quoted,           // a variable's full name, a function's call, any other node's in double quotes
};

// The light blue of a rule button whose text is set, and the test for it: a text with a
// character other than a blank.
inline constexpr int32_t kRuleSet = 0x00FFC0C0;
bool rule_IsSet(const QString& text);
void paint_RuleButton(CommandButton* button, const QString& text);

// A count typed into a box (a capacity, a maximum number), checked as it is stored: numeric, and
// rounded to a whole number (halves to even) before it must be at least 1, so that 0.4 is refused
// instead of passing as positive and being stored as 0.
enum class CountCheck {
    Whole,         // count holds the rounded number
    Refused,       // not numeric, or rounds below 1
    Beyond32Bits,  // positive past a 32-bit whole number; count holds INT32_MAX
};
CountCheck check_Count(const QString& text, int32_t& count);

// run_OK as it was before: a dialog never decides whether a run may go on.
class RunOkKept {
public:
    RunOkKept();
    ~RunOkKept();
    RunOkKept(const RunOkKept&) = delete;
    RunOkKept& operator=(const RunOkKept&) = delete;
    // True when an evaluation since it was made reported an error (it cleared run_OK).
    bool failed() const;

private:
    int saved_;
};
// Evaluates f (an element's script-evaluated value) with run_OK kept; failed when it reported
// an error.
template <typename F>
auto evaluate_Kept(bool& failed, F f)
{
    const RunOkKept kept;
    auto value = f();
    failed = kept.failed();
    return value;
}

class ElementDialog : public QWidget, public RuleOwner {
public:
    // The frame of one dialog.
    struct Spec {
        const char* name;     // form name
        const char* caption;  // design caption
        double width;         // load size and stretch thresholds, twips
        double height;
        int slot;             // its slot of frm_OpenID
        int ownerCode;        // rule-editor owner code
        int loadMark;         // the slot's value at load (100; the vehicle dialog 1)
        bool fullUnload;      // false: the unload draws no pipe fluids and keeps the node and selection
    };

    explicit ElementDialog(const Spec& spec);
    ~ElementDialog() override;

    Surface* Picture1;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;

    const Spec& spec() const { return spec_; }
    // The node the dialog edits: cur_EditNode when it loaded.
    ModelPtr dlg_Node;

    // The common first half of the load (size, centring, hidden windows, cur_Form, picture box,
    // scroll steps, dlg_Node, the slot); each dialog's Form_Load calls it first.
    void frame_Load();
    // Shows the loaded dialog as a child window of the main window, in the normal state.
    void show_Dialog();
    void setCaption(const QString& caption);
    QString caption() const;
    QMdiSubWindow* subWindow() const { return window_; }

    // ---- numbered boxes ----
    void number_Box(QLineEdit* box, int number, BoxAccepts accepts);
    // The model tree's double click: true when the slot holds one of this dialog's box numbers
    // (the node's name inserted at that box's caret when the box takes its kind).
    bool insert_Node(const model& node);

    // ---- rule buttons ----
    // A rule button of this dialog: its rule number and working copies; place moves the editor.
    void rule_Button(CommandButton* button, int actId, QString& plain, QString& rtf, bool place = false);
    RuleText rule_Text(int actId) override;
    // A rule button's click: the dialog's node current, then the rule editor opened on the rule
    // unless an editor is open already.
    void rule_Click(int actId);
    // Each rule button coloured by its working copy.
    void paint_RuleButtons();

    // ---- closing ----
    // The confirm's and cancel's first test: false, after the editor's message, while the editor
    // edits one of this dialog's texts.
    bool may_Close() const;
    // Closes the dialog (its unload runs once).
    void close_Dialog();

    // ---- the frame's handlers ----
    // The node under edit again (dialogs add what they refresh).
    virtual void Form_Activate();
    void Form_Resize();
    void HScroll1_Change();
    void VScroll1_Change();
    // Mouse movement over a part of the dialog: cur_Form, and with node also cur_EditNode.
    void track_Mouse(QWidget* w, bool node);

    // Dialogs open now, by slot (nullptr when that slot's dialog is closed).
    static ElementDialog* open_At(int slot);

protected:
    // The inner size beyond which the picture box grows with the window (the design size unless
    // a dialog sets its own).
    double stretch_W;
    double stretch_H;
    // What each dialog adds to the unload (after the frame's steps).
    virtual void Form_Unload() {}
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Box {
        QLineEdit* box;
        int number;
        BoxAccepts accepts;
    };
    struct Rule {
        CommandButton* button;
        QString* plain;
        QString* rtf;
        bool place;
    };
    void unload();

    Spec spec_;
    QString caption_;
    QMdiSubWindow* window_ = nullptr;
    std::vector<Box> boxes_;
    std::map<int, Rule> rules_;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// The text a model-tree double click inserts into a box that takes this kind of node; empty for
// a node the box does not take.
QString insert_Text(const model& node, BoxAccepts accepts);

// The row of a list box the user sees selected: -1 when none, or when the box's text was typed
// over so that it no longer reads as the selected row.
int selected_Row(const QComboBox* box);
// Selects row as code does (the box's signals held), then the caller runs its click handler.
void select_Row(QComboBox* box, int row);
// Refills a list box without running its handler: the items, nothing selected.
void fill_List(QComboBox* box, const QStringList& items);

}  // namespace kova::ui
