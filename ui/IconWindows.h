// The icon library windows init_ICON ("ICON图库", device icons) and init_prtICON ("prt_ICON图库",
// part icons): the library's pictures in the paged grid's picture cells, ten to a row, with the
// library file commands, adding rows, emptying the library, paging and leaving. Their logic is
// grid/IconWindows.h.
#pragma once

#include "grid/IconWindows.h"
#include "ui/GridForm.h"

namespace kova::ui {

class IconLibraryWindow : public GridForm {
public:
    explicit IconLibraryWindow(IconLibraryKind kind);
    IconLibraryKind kind() const { return kind_; }
    QLabel* Label1;
    CommandButton* Command4;  // "打开"
    CommandButton* Command5;  // "保存"
    CommandButton* Command1;  // "添加数据行"
    CommandButton* Command3;  // "清空数据行"
    CommandButton* Confirm;   // "退出" (objectName "确认")
    QAction* m_add;
    QAction* m_prepage;
    QAction* m_nextpage;
    QMenu* m_ICON;  // "编辑图标", popped up by the right button on a picture
    QAction* m_importICON;
    QAction* m_delICON;
    // "退出": the page written back and the window hidden (it stays loaded).
    void Confirm_Click();

private:
    void turned(bool moved);
    IconLibraryKind kind_;
};

// The opening commands of the two libraries (menu "模型编辑").
void cmd_IconLibrary();
void cmd_PartIconLibrary();
IconLibraryWindow* icon_Window(IconLibraryKind kind);

}  // namespace kova::ui
