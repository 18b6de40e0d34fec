// The table editor ("变量初始化赋值") without its window: the values of a list or table variable
// (also the tables of the planning nodes) typed into grid slot 5, with its cell checks, row
// commands and paging, and the commit that writes the grid back into the variable's table (and
// rebuilds the planning tables derived from it) whenever the editor closes. The window (ui/)
// shows the editor's grid and calls these.
#pragma once

#include "engine/model/Model.h"
#include "grid/GridWindow.h"

#include <QString>

namespace kova {

namespace Model_base {
// The variable whose table the table editor shows.
extern ModelPtr cur_VarNode;
}  // namespace Model_base

namespace init_array {

// The editor's grid (slot 5) and its window's state.
grid::GridWindow& grid();
extern int mouse_Cell;      // the cell last seen under the pointer (0 none)
extern ModelPtr open_Node;  // the node the editor was opened on

// Opening, before the window loads: whether the grid store can hold the node's table; a table
// over 50 columns, 10000 lines or rows or 200 pages (or one whose sizes cannot be read) is
// refused with a message (false). Then, once an open editor has closed, fill_Slot puts its rows,
// page table, line counts and cell texts into slot 5 (its storage used again) and sets the grid's
// columns, count column and page; false after a message when its texts cannot be read.
bool check_Table(const model& node);
bool fill_Slot(const model& node);
// The window's load: the dialog flag, the slot registered, the layout origin, the heads.
void Form_Load();
// After the load: the column names, the page shown, the slot marked taken and cur_VarNode set.
void show_Table();
// The editor's title for a node; withKind (the model tree) puts the kind word in front.
QString title(const model& node, bool withKind);
// The kind word of a variable kind ("整型变量" ...); empty for other kinds.
QString kind_Word(NodeKind kind);

// The change of cell k's text (also a change made by the program).
void Text1_Change(int k, const QString& text);
// The item kind of column c of the edited table (0 number, 1 date, 2 time).
int column_Kind(int c);
// The date picked for cell k becomes its text.
void DTPicker1_CloseUp(int k, const QString& dateText);

// The commands; those that may change the page answer true when another page is shown (the
// window then sets its scroll bars to 0).
bool Command1_Click();  // "增加"
void m_add_Click();     // "增加" of the menu
void Command2_Click();  // "删除"
void Command3_Click();  // "数据重置"
void m_copy_Click();    // "复制"
bool m_paste_Click();   // "粘贴"
bool m_nextpage_Click();
bool m_prepage_Click();
int count_pageRows(int p);
// The editor's page cutting (its own slot).
void cut_Pages();

// Where the commit leaves the user: the layout window, or the planning dialog of the table.
enum class CommitEnd { Layout, Bom, Plan, Station };
// The commit, run whenever the editor closes: slot 5 released, the grid written into the edited
// variable's table (renamed when its number of lines changed), the planning tables derived from
// it rebuilt, cur_EditNode and the tree selection cleared.
CommitEnd commit_table();

// The redefine button's first steps: the column count w of the open table and the node; the
// window then closes the editor (committing) and opens the variable dialog.
int redefine_Columns();

void reset_TableEditor();

}  // namespace init_array
}  // namespace kova
