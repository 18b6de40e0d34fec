// The rule editor "Action事件代码编辑": a child window of the main window that edits one rule or
// action text of one owner (an element dialog's working copies, the user-function dialog's body
// or description, the model's initialize or custom action) in a rich text box, with the find
// and replace row, the edit menu, the attribute picker and, for the custom action, the test run.
// It reaches the text through rule_Owner(ownerCode)->rule_Text(actId) (ui/RuleOwners.h).
//
// Opening (every opener): while an editor is open nothing happens; otherwise the element
// dialogs keep cur_EditNode on their node, then call open_Editor(ownerCode, actId).
#pragma once

#include <QTextEdit>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QMenu;

namespace kova {
class model;
namespace editor {
class EditorText;
}
namespace richtext {
class RichTextBox;
}
}  // namespace kova

namespace kova::ui {

class CommandButton;
class RuleOwner;
class editor;

// The rich text box text1: keys, mouse and the clipboard go to the editor's text engine; what is
// pasted or dropped goes in as plain text and is coloured.
class RuleTextEdit : public QTextEdit {
public:
    explicit RuleTextEdit(editor& owner);
    // The input method's state as the key handling asks for it.
    bool composing() const { return composing_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    editor& owner_;
    bool composing_ = false;
    bool imeSeen_ = false;
};

// The background of a rule button whose text holds something other than blanks.
inline constexpr int32_t kRuleButtonBlue = 0xFFC0C0;

class editor : public QWidget {
public:
    editor(int ownerCode, int actId);
    ~editor() override;

    // ---- controls ----
    RuleTextEdit* text1;
    QCheckBox* Check1;    // "使用全称"
    CommandButton* Com1;  // "取 消"
    CommandButton* Com2;  // "确 认"
    CommandButton* Com3;  // "转 换", hidden
    CommandButton* Command1;  // "运 行", the custom action only
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Text2;  // find string
    QLineEdit* Text3;  // replacement string
    CommandButton* Com4;  // "查 找"
    CommandButton* Com5;  // "下一个"
    CommandButton* Com6;  // "替 换"
    CommandButton* Com7;  // "替换所有"
    QListWidget* List1;   // the attribute picker
    QMenu* m_edit;        // "文本编辑", the text box's pop-up menu

    richtext::RichTextBox& box() const;
    kova::editor::EditorText& text() const;
    int use_typeID() const { return ownerCode_; }
    int act_ID() const { return actId_; }
    QMdiSubWindow* window() const { return window_; }

    // ---- handlers ----
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Com2_Click();  // confirm: stores and closes
    void Com1_Click();  // cancel: closes without storing
    void Check1_Click();
    void Command1_Click();  // the test run
    void Com4_Click();
    void Com5_Click();
    void Com6_Click();
    void Com7_Click();
    // The right button at a point of text1's viewport: the picker when armed, else the menu.
    void Text1_RightButton(const QPoint& at);
    void List1_Pick(int row);

    // The child window that holds the editor (its close is the editor's unload).
    void attach(QMdiSubWindow* window);
    // Places the window (twips in the work area).
    void place(double left, double top);
    // Closes the window (its unload runs); nothing is stored.
    void close_Window();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenu();
    void Form_Unload();
    void loadText();

    const int ownerCode_;
    const int actId_;
    RuleOwner* owner_ = nullptr;
    std::shared_ptr<model> editNode_;
    QMdiSubWindow* window_ = nullptr;
    bool unloaded_ = false;
    std::unique_ptr<richtext::RichTextBox> box_;
    std::unique_ptr<kova::editor::EditorText> text_;
};

// The open editor, or null.
editor* current_Editor();
// Opens the editor on that owner's rule (the opening protocol above); null, and nothing
// changed, while an editor is open or before the main window exists.
editor* open_Editor(int ownerCode, int actId);
// Closes the open editor without storing anything (New and Open leave the old model so).
void close_Editor();
// True, after a message asking to close the editor first, while the open editor edits a text of
// one of these owner codes: a dialog is neither confirmed nor closed then.
bool refuse_WhileEditing(std::initializer_list<int> ownerCodes);
// While the editor is open: the node's name as the editor shows names (quoted for elements,
// with its parameters for a function) goes in at the caret, blue; false when no editor is open.
bool insert_NodeName(const model& node);

// The main menu's "初始化action" and "自定义action".
void cmd_InitAction();
void cmd_CustomAction();

}  // namespace kova::ui
