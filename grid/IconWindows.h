// The icon library windows' grids without their windows: the device library ("ICON图库", slot 6)
// and the part library ("prt_ICON图库", slot 7), pages of 60 rows of ten picture cells whose texts
// are picture paths; their opening command, rows, paging, the library file commands, leaving, and
// the reset that empties a library.
#pragma once

#include "grid/GridWindow.h"

#include <QString>

namespace kova {

enum class IconLibraryKind { Devices = 6, Parts = 7 };

namespace icon_Windows {

grid::GridWindow& grid(IconLibraryKind kind);
// The library file the window belongs to (init_ICON::filestr, init_prtICON::filestr).
QString& filestr(IconLibraryKind kind);
// 1 while the window is active (icon_ActiveID, prtIcon_ActiveID).
int& active_ID(IconLibraryKind kind);

// The opening command (its menu item): the slot current with pages of 60 rows, the window active.
// True when the window must be built (its window loads it first and calls build); false when it
// was built and only shows again.
bool cmd_Open(IconLibraryKind kind);
// The window's load: the slot registered, ten columns headed "列1".."列10", the origin.
void Form_Load(IconLibraryKind kind);
// The build of the opening command: every row one line, page 1 from the page length, page cur_Sec
// shown; the slot marked built.
void build(IconLibraryKind kind);

// "添加数据行": a row after the page's last row, the pages cut again, the next page shown when the
// page was full (true then); "添加行" of the menu only adds.
bool Command1_Click(IconLibraryKind kind);
void m_add_Click(IconLibraryKind kind);
bool m_nextpage_Click(IconLibraryKind kind);
bool m_prepage_Click(IconLibraryKind kind);
// "保存": the library saved under a name the user chooses (asked again while an existing file is
// not to be overwritten); false when cancelled.
bool Command5_Click(IconLibraryKind kind);
// "打开": another library file into the slot; page 1 shown.
void Command4_Click(IconLibraryKind kind);
// Saving after a change: to the window's file, asking for one first when there is none.
bool save_IconLib(IconLibraryKind kind);
// "清空数据行": asks first and knows where the emptied library goes before anything is deleted;
// then the pictures of every cell are deleted (only files inside the library's picture folder),
// every cell emptied, the library saved and page 1 shown. False when the user stopped it.
bool re_set(IconLibraryKind kind);
// "退出" and closing: the slot released and unbuilt, the page's texts written back.
void leave(IconLibraryKind kind);

// ---- picture cells ----
// The selected cell of the page shown (sel_Cell 0: none), its page row and column.
struct IconSelection {
    int sel_Row = 0;
    int sel_Col = 0;
    int sel_Cell = 0;
};
IconSelection& selection(IconLibraryKind kind);
// The library row (slot line) of page row r and the path cell k of the page holds.
int library_Row(IconLibraryKind kind, int r);
QString cell_Path(IconLibraryKind kind, int k);
// A press on picture k (0 the template: nothing) selects its cell; true when the icon menu
// ("编辑图标") pops up: the right button (VB button 2).
inline constexpr int kRightButton = 2;
bool Image2_MouseDown(IconLibraryKind kind, int k, int button);

// The double click on picture k while the layout waits to place an icon (a palette tool or a
// palette element): the cell's picture becomes the icon of the element under edit. An element
// with an icon item gets the picture in that item (a plain picture at once, at its natural size;
// a PNG hidden until the layout's next click places it); otherwise a layout picture control is
// prepared for that click. True when the window hides; false after a message or when the
// double click does nothing.
bool Image2_DblClick(IconLibraryKind kind, int k);

// "导入图标": a picture copied into the library's picture folder (a device icon's file, a part
// icon's whole folder of frames) and put into the selected cell; the library saved, the cell
// shown. False when nothing changed. A failed copy leaves nothing behind.
bool m_importICON_Click(IconLibraryKind kind);
// "删除图标": the selected cell's picture file (devices) or folder (parts) deleted, the cell
// emptied and the library saved. False when nothing changed.
bool m_delICON_Click(IconLibraryKind kind);
// The picture of the cell at a library row and column off the disk, nothing else changed: 1 when
// deleted or when there is nothing of the library's to delete (an empty cell, a path outside the
// library's picture folder, which is left alone); 0 after a message when the deletion failed.
int del_IconFile(int row, int column);
int del_IconFolder(int row, int column);

void reset_IconWindows();

}  // namespace icon_Windows
}  // namespace kova
