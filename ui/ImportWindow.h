// The sheet and range chooser init_Import: the sheets of a workbook in one list, the defined names
// on the chosen sheet in the other, "确  定" and "取 消". The variable dialog's four workbook
// buttons open it to bind a variable, the variable statistics window's "导出到EXCEL" to write its
// list into the chosen range. Its logic is workbook/SheetChooser.h.
#pragma once

#include "ui/Controls.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMdiSubWindow;

namespace kova::ui {

class init_Import : public QWidget {
public:
    init_Import();
    QLabel* Label1;
    QComboBox* Combo1;
    QLabel* Label2;
    QComboBox* Combo2;
    CommandButton* Command1;  // "确  定"
    CommandButton* Command2;  // "取 消"

    QMdiSubWindow* window() const { return window_; }
    // The chooser closed as by its close box.
    void unload();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend void open_Chooser(int mode, const QString& caption);
    // Loading in the chooser's mode; false when it closed at once.
    bool load(int mode);
    void Combo1_Click();
    void closed();
    QMdiSubWindow* window_ = nullptr;
    bool unloaded_ = false;
};

// Opens the chooser in a mode (init_varable::excel_usedID) with its caption.
void open_Chooser(int mode, const QString& caption);
init_Import* sheet_Chooser();
// The openers of the variable dialog and the variable statistics window.
void install_SheetChooser();

}  // namespace kova::ui
