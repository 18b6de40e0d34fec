// The rule editor's text box with what its keys, mouse, edit menu and find row do, without the
// window: colouring while typing, indent and un-indent of whole lines, the clipboard items, the
// attribute picker, find and replace, comments, rule templates and the font of the selection.
// The window forwards its events here and shows what the box holds.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kova::richtext {
class RichTextBox;
}

namespace kova::editor {

// The picker's entries: the part attribute names, then the full names of the attribute nodes.
inline constexpr int kMaxPrtAttrs = 5000;
QStringList get_prtAttribute();

// The rule templates of the edit menu, in its order.
enum class RuleTemplate { Pull, Push, PushShip, Match, Attribute, FlowTo, FlowFrom, Connect };
QString template_Text(RuleTemplate t);

// The state of the input method as the window sees it at a key.
enum class InputMethod { Absent, On, Off };

class EditorText {
public:
    explicit EditorText(richtext::RichTextBox& box);
    richtext::RichTextBox& box() const { return box_; }

    QString tab_Str;         // the indent unit
    int32_t cur_Color = 0;   // the colour typing goes on in
    int pick_ID = 0;         // 1: the next right click opens the picker
    int ime_ID = 0;          // -1 while the input method is on
    int sel_S = 0;           // start and length of what indent, un-indent and paste put in
    int sel_Length = 0;

    // What the editor's load sets: six blanks, black, the picker disarmed.
    void load();

    // ---- keys ----
    struct KeyOutcome {
        bool taken = false;       // the box must not handle the key
        bool hidePicker = false;  // the window hides the picker list
    };
    // The key-down handling. shift: 0 none, 1 Shift (other modifiers give other values).
    KeyOutcome Text1_KeyDown(int keyCode, int shift, InputMethod ime = InputMethod::Absent);
    // Before the box puts in the typed character.
    void Text1_KeyPress(QChar ch);
    void tab_Word();
    void backSpace_Word();

    // ---- clipboard ----
    void m_copy_Click();
    void m_cut_Click();
    void m_paste_Click();
    void paste(const QString& text);

    // ---- picker ----
    void Text1_DblClick() { pick_ID = 1; }
    // The picked entry in double quotes at the caret, the name blue, typing black after it.
    void pick(const QString& entry);

    // ---- tools of the find row and the edit menu ----
    // Find what (within the selection when there is one); true when found and selected.
    bool Com4_Click(const QString& what);
    // Find from the end of the selection on.
    bool Com5_Click(const QString& what);
    void Com6_Click(const QString& with);
    void Com7_Click(const QString& what, const QString& with);
    // The word asked for in an input box, selected and coloured blue; true when found.
    bool m_find_Click();
    void m_note_Click();
    void m_delNote_Click();
    void insert_Template(RuleTemplate t);
    void m_selectALL_Click();
    void m_tab6_Click();
    void m_tab12_Click();
    // The font dialog's choice on the selection; a cancelled dialog changes nothing.
    void m_font_Click();

private:
    // Where what lies in the selection, or in the whole text when nothing is selected; -1 absent.
    int findInSelection(const QString& what) const;
    // A find's outcome: the match selected, or "已完成查找！" and find_ID 0.
    bool showFound(int at, int length);
    // Replaces the selection by text and selects what was put in.
    void replaceSelected(const QString& text);
    // Widens the selection to the whole lines it touches.
    void selectWholeLines();

    richtext::RichTextBox& box_;
};

// The lines of a selection cut at its line breaks (CR LF, a lone CR or a lone LF, the breaks
// belonging to no line); a selection ending in a break has no empty line after it.
QStringList selection_Lines(const QString& selected);

}  // namespace kova::editor
