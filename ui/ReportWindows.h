// The report windows made of the paged grid: R_disMachine ("机器运行状态"), R_disVar ("变量值显示")
// and R_disBuffer ("库存运行状态"). A statistics command fills the window's slot and calls
// report_Grids::show_Report (grid/ReportGrids.h), which loads and shows the window here; the
// window pages what is stored ("上一页", "下一页") and never writes back.
#pragma once

#include "grid/ReportGrids.h"
#include "ui/GridForm.h"

class QLineEdit;

namespace kova::ui {

class ReportWindow : public GridForm {
public:
    explicit ReportWindow(ReportKind kind);
    ReportKind kind() const { return kind_; }
    QLabel* Label1 = nullptr;    // the title (machine and buffer reports)
    QLineEdit* Text4 = nullptr;  // the title (variable report)
    QAction* m_prepage;
    QAction* m_nextpage;
    // The title, heads and page as the grid holds them.
    void show_Page();

private:
    ReportKind kind_;
};

// The open report window of a kind (nullptr when not loaded).
ReportWindow* report_Window(ReportKind kind);
// The report windows and the variable list view hidden (as the dialogs and the model commands do).
void hide_ReportWindows();
// The report windows' hooks installed.
void install_ReportWindows();

}  // namespace kova::ui
