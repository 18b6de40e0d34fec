// The windows of variables and tables: the table editor init_array ("变量初始化赋值"), the
// variable definition dialog init_varable ("变量定义") and the variable list view init_VARview
// ("变量统计"), with the opening of a variable from the model tree and the input-data tree.
// Their logic lives below the windows (grid/TableEditor.h, grid/VariableDialog.h,
// grid/VariableView.h).
#pragma once

#include "engine/model/Model.h"
#include "grid/VariableDialog.h"
#include "ui/GridForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace kova::init_array {
enum class CommitEnd;
}

namespace kova::ui {

class init_array : public GridForm {
public:
    init_array();
    QLabel* Label1;
    CommandButton* Command1;  // "增加"
    CommandButton* Command2;  // "删除"
    CommandButton* Command3;  // "数据重置"
    CommandButton* Command4;  // "重定义"
    CommandButton* Confirm;   // "确认" (objectName "确认")
    QDateEdit* DTPicker1;
    QAction* m_add;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_del;
    QAction* m_prepage;
    QAction* m_nextpage;

    void Command4_Click();

private:
    void afterTurn(bool turned);
    void Text1_GotFocus(int k);
    int cur_T = 0;  // the cell the date picker was opened on
};

// The table editor opened on a list or table variable (also a planning table): the open editor is
// closed first (committing it). withKind: the model tree's title with the kind word; a caption
// given is the title instead (the planning dialogs'). False when the table is refused.
bool open_TableEditor(const ModelPtr& node, bool withKind, const QString& caption = {});
// The open table editor (nullptr when none) and its closing (the commit runs).
init_array* table_Editor();
void close_TableEditor();
// Where the commit brings the user back to a planning dialog (init_bom, init_plan, init_station);
// unset or answering false: the layout window.
extern std::function<bool(kova::init_array::CommitEnd)> show_PlanningDialog;

class init_varable : public QWidget {
public:
    init_varable();
    // Frames and their controls (names of the form).
    QGroupBox* Frame1;
    QLineEdit* Text3;
    CommandButton* Command6;
    CommandButton* Command7;
    QGroupBox* Frame2;
    QLineEdit* Text1;
    QComboBox* Combo1;
    CommandButton* Command1;
    QListWidget* List1;
    CommandButton* Command9;
    CommandButton* Command10;
    QRadioButton* Option1;
    QLineEdit* Text2;
    QLabel* Label7;
    QLineEdit* Text4;
    CommandButton* Command8;
    QGroupBox* Frame3;
    QCheckBox* Check1;
    CommandButton* Command4;
    CommandButton* Command5;
    QLabel* Label6;
    CommandButton* Command3;  // "确 认"
    CommandButton* Command2;  // "取 消"

    // Loading on cur_EditNode; redefine: opened by the table editor's "重定义" for w columns.
    void load(const ModelPtr& node, int redefineColumns);
    void Form_Activate();
    void show_View();

    void attach(QMdiSubWindow* window);
    QMdiSubWindow* window() const { return window_; }
    void unload();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void closed();
    kova::init_varable::View view_;
    QMdiSubWindow* window_ = nullptr;
    bool unloaded_ = false;
};

// The variable dialog opened on a node with its caption (and the binding line); the open one is
// closed first.
init_varable& open_VariableDialog(const ModelPtr& node, const QString& caption, const QString& binding = {},
                                  int redefineColumns = 0);
init_varable* variable_Dialog();

class init_VARview : public QWidget {
public:
    init_VARview();
    QLabel* Label1;
    QTreeWidget* ListView1;
    CommandButton* Command1;  // "导出到EXCEL"
    void show_List();

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The list view of an array's values (the value display's array window).
init_VARview& show_VariableView(const model& node);
init_VARview* variable_View();

// Opening a variable as both trees do: the table editor for a list or table under custom input,
// "不支持3维数组输入初始化定义，请核查！" for a three-dimensional array, otherwise the variable dialog.
// modelTree: the model tree's captions (with the kind word).
void open_Variable(const ModelPtr& node, bool modelTree);

// The value display's array window, the tree openers and the main window's hooks installed.
void install_TableWindows();

}  // namespace kova::ui
