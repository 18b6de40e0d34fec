// The shift editor's table without its window: the patterns of one shift node (name, work and
// rest duration) in grid slot 4, every row one line, with the initial durations; the rows' commands
// and the confirm that writes the node's shift element. The window (ui/) shows the grid.
#pragma once

#include "engine/model/Model.h"
#include "grid/GridWindow.h"

#include <QString>

namespace kova::xl {
class Range;
}

namespace kova::init_shift {

grid::GridWindow& grid();
extern int hover_Cell;      // the cell under the pointer (0 none)
extern QString Text4;       // "初始工作时长："
extern QString Text5;       // "初始休息时长："
extern QString Label1;      // the title
const ModelPtr& node();

// Opening on a shift node (cur_EditNode): the slot filled from its shift element and page 1 shown,
// or, for a node without one, one empty row. The window closes an open editor first.
void open_Shift(const ModelPtr& node);

// The commands; the page commands answer true when another page is shown.
void Command1_Click();  // "增加" (button and menu)
void Command2_Click();  // "删除"
void Command3_Click();  // "重置"
void m_copy_Click();
void m_paste_Click();
bool m_nextpage_Click();
bool m_prepage_Click();
// The pointer inside cell k; over a cell frame (the cell under the pointer is committed).
void Text1_MouseMove(int k);
void Image1_MouseMove();

// "确认": the rows checked and written into the node's shift element; false after a message (the
// editor stays open, nothing stored: a table of more than 20 rows is refused whole). On true the
// window closes.
bool confirm_Shifts();
// The import: the rows of a workbook range replace the table, page 1 shown; the range's first
// column is skipped, its next three are a row's name, work and rest. A range of more than 10000
// rows is refused with "输入数据行数大于10000超限，请核查！" and the table kept (false).
bool import_Range(const xl::Range& range);

// Closing: the dialog's flag, the slot released and its cells emptied, the node forgotten.
void Form_QueryUnload();

void reset_ShiftTable();

}  // namespace kova::init_shift
