// The optimisation set-up dialogs, both modal and loaded once (then only hidden and shown): the
// variable dialog init_OPT, opened from the optimisation tree to add a variable for one parameter
// of one element or from "变量管理" to change and delete variables; and the constraint dialog
// init_Constrain ("约束定义"), which builds linear constraints from the variables. Both lists are
// the core's (optimisation/OptSetup.h); the list views show them.
#pragma once

#include "engine/model/Model.h"
#include "optimisation/ConstraintText.h"

#include <QDialog>

#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kova::ui {

class CommandButton;

class init_OPT : public QDialog {
public:
    init_OPT();

    int open_By = 0;  // 0 adding (from the tree), 1 managing ("变量管理")

    QLineEdit* Text1;  // the variable name (read-only)
    QRadioButton* Option1;  // Range
    QRadioButton* Option2;  // Set
    QGroupBox* Frame1;  // "Range"
    QLineEdit* Text2;  // minimum
    QLineEdit* Text5;  // maximum
    QLineEdit* Text6;  // step
    CommandButton* Command5;  // "修改参数" (Range)
    QGroupBox* Frame2;  // "Set"
    QLineEdit* Text3;  // one sample
    QListWidget* List1;  // the samples
    CommandButton* Command3;  // "添 加"
    CommandButton* Command4;  // "移 除"
    CommandButton* Command6;  // "修改参数" (Set)
    QTreeWidget* listView1;  // the variable list
    CommandButton* Command1;  // "确认"
    CommandButton* Command2;  // "取消"
    QMenu* m_edit;  // "编辑" (pop-up)
    QAction* m_delVar;  // "删除变量"

    // The row last clicked (an index into the variable list), -1 when none.
    int current_Row() const { return current_; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void listView1_ItemClick(int row);
    void listView1_MouseDown(Qt::MouseButton button, const QPoint& at);
    void m_delVar_Click();
    // The list view shown from the variable list again.
    void refresh_List();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void chooseRange();
    void chooseSet();
    // The Range checks both buttons share; confirm also compares the step with the span.
    bool rangeChecks(bool confirm);
    QString joinedSamples() const;
    void finish();

    int current_ = -1;
};

class init_Constrain : public QDialog {
public:
    init_Constrain();

    QTreeWidget* ListView3;  // the constraint list
    CommandButton* Command5;  // "增加"
    CommandButton* Command4;  // "修改"
    CommandButton* Command6;  // "删除"
    QTreeWidget* ListView2;  // the terms of the constraint in hand
    QLineEdit* Text3;  // the coefficient of the current term
    CommandButton* Command3;  // "修 改"
    QRadioButton* Option1;  // ">="
    QRadioButton* Option2;  // "=="
    QRadioButton* Option3;  // "<="
    QLineEdit* Text1;  // the right-hand value
    QTreeWidget* listView1;  // the copy of the variable list
    CommandButton* Command1;  // "确认"
    CommandButton* Command2;  // "取消"
    QMenu* m_edit;   // "编辑" on the variable copy
    QAction* m_selectVar;
    QMenu* m_edit2;  // "编辑2" on the terms
    QAction* m_delVar;
    QAction* m_delVarALL;
    QMenu* m_edit3;  // "编辑3" on the constraints
    QAction* m_delConstrain;
    QAction* m_delContrainALL;

    // One row of the term list.
    struct Term {
        QString number;
        QString varName;
        QString eleName;
        QString coefficient;
    };
    const std::vector<Term>& terms() const { return terms_; }

    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void ListView3_ItemClick(int row);
    void ListView2_ItemClick(int row);
    void listView1_ItemClick(int row);
    void m_selectVar_Click();
    void m_delVar_Click();
    void m_delVarALL_Click();
    void m_delConstrain_Click();
    void m_delContrainALL_Click();
    // The variable copy filled again from the variable list.
    void fill_Variables();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString relation() const;
    QString expression() const;
    void showTerms();
    void showConstraints();

    std::vector<Term> terms_;
    int curVar_ = -1;
    int curTerm_ = -1;
    int curCon_ = -1;
};

// The dialogs, loaded the first time they are used.
init_OPT& opt_VariableDialog();
init_Constrain& opt_ConstraintDialog();
// Both dialogs unloaded (the program's end; tests between cases).
void unload_OptDialogs();

// The openers of the main window: a double click on an entry of the optimisation tree (the
// selected one) opens the variable dialog to add that parameter; "变量管理" opens it to manage;
// "约束定义" opens the constraint dialog. Each shows its dialog modally.
void opt_tree_DblClick(int entry);
void Comd10_Click();
void Comd11_Click();

}  // namespace kova::ui
