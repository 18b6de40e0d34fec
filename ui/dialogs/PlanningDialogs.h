// The planning modules' dialogs: the plan dialog "Plan 初始化", the factory dialog "工厂系统初始化"
// and the station dialog "Station 初始化", each on one planning module, showing its counts and
// opening its tables in the table editor (hiding itself until the commit shows it again); and the
// two parameter dialogs "产品计划参数设定" and "物料配送参数设定".
#pragma once

#include "engine/model/Model.h"
#include "ui/dialogs/DialogFrame.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kova::init_array {
enum class CommitEnd;
}

namespace kova::ui {

// What the three node dialogs share: table buttons lit by their edited flags, and the opening of
// a table in the table editor under a caption.
class PlanningDialog : public ElementDialog {
public:
    explicit PlanningDialog(const Spec& spec);

    // Opens table (a child variable of a planning module) in the table editor under caption and
    // hides the dialog; nothing while the table editor is open. False when nothing was opened.
    bool define_Table(const model* table, const QString& caption);
    // Shown again after its table's commit, refreshed.
    void show_Again();

protected:
    // A table button: its table's base name, caption, where the table and its flag are found.
    struct TableButton {
        CommandButton* button;
        const char* flag;  // the edited flag's name
        bool plan;         // under the push station's plan node
    };
    // The edited flag (for a plan node's flag the node to look under is given).
    bool edited(const model* owner, const char* flag) const;
    // The button's colour from its flag: light blue while positive, else the button face.
    void paint(const TableButton& b);
    // The plan node the plan buttons find their tables and flags under (the own node but for a
    // push station).
    virtual const model* plan_Owner() const { return dlg_Node.get(); }
    std::vector<TableButton> tables_;
};

class init_plan : public PlanningDialog {
public:
    init_plan();
    QLabel* Label1;
    QLineEdit* Text1;  // the plan's name (the opener fills it)
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    CommandButton* Command5;  // "月计划定义"
    CommandButton* Command3;  // "周计划模式定义"
    CommandButton* Command4;  // "日计划模式定义"
    CommandButton* Command1;  // "退出"

    void Form_Load();
    void Form_Activate() override;
};

class init_bom : public PlanningDialog {
public:
    init_bom();
    QLabel* Label5;
    QLabel* Label1;
    QListWidget* List1;
    QGroupBox* Frame1;
    QLineEdit* Text2;  // stations
    QLineEdit* Text3;  // material kinds
    CommandButton* Command5;  // "产品BOM定义"
    CommandButton* Command1;  // "确 认"
    CommandButton* Command2;  // "退 出"
    // The counts the last confirm took from the boxes.
    int num_Buf = 0;
    int num_Prt = 0;

    void Form_Load();
    void Form_Activate() override;
    void Command1_Click();

private:
    void productList();
};

class init_station : public PlanningDialog {
public:
    init_station();
    QLineEdit* Text1;   // the station's full name (the opener fills it)
    QLabel* Label19;    // the station's type
    QGroupBox* Frame1;  // "Basic"
    QLineEdit* Text8;   // id
    QLineEdit* Text2;   // machines
    QLineEdit* Text3;   // set-up time
    QLineEdit* Text6;   // kitting interval
    CommandButton* Command5;  // "制成品定义"
    QLabel* Label2;
    CommandButton* Command4;  // "配盘定义"
    QLabel* Label8;
    QGroupBox* Frame4;  // "BreakDwn"
    QComboBox* Combo1;
    QLabel* Label5;
    QLineEdit* Text4;   // MTBF
    QLabel* Label6;
    QLineEdit* Text5;   // shortest repair
    QLabel* Label15;
    QLineEdit* Text9;   // longest repair
    CommandButton* Command2;  // "工位关停计划"
    QGroupBox* Frame3;  // "Operator"
    QComboBox* Combo2;
    QLineEdit* Text10;  // operators to call
    CommandButton* Command9;   // "添加人工"
    CommandButton* Command10;  // "移除人工"
    QListWidget* List1;
    QGroupBox* Frame2;  // "Plan"
    CommandButton* Command6;  // "月计划定义"
    QLabel* Label9;
    CommandButton* Command7;  // "周计划定义"
    QLabel* Label10;
    CommandButton* Command8;  // "日计划定义"
    QLabel* Label11;
    QLabel* Label13;
    QLineEdit* Text7;   // working-day length
    CommandButton* Command1;  // "确 认"
    CommandButton* Command3;  // "退 出"

    ModelPtr machine_Node;   // work_M
    ModelPtr operator_Node;  // oper_Camp

    void Form_Load();
    void Form_Activate() override;
    void Combo1_Click();
    void Command9_Click();
    void Command10_Click();
    void List1_Click();
    void Command1_Click();

protected:
    const model* plan_Owner() const override;

private:
    int stationType() const;
    QString planText(const char* child) const;
    void labourList();
};

// The two parameter dialogs: each confirm takes its fields in order into the public values and
// stops at the first that fails its check; cancel sets I_cancel.
class init_planMWD : public QDialog {
public:
    init_planMWD();
    QLineEdit* Text1;  // plan days
    QLineEdit* Text2;  // monthly plans
    QLineEdit* Text3;  // week patterns
    QLineEdit* Text4;  // day patterns
    QLineEdit* Text5;  // products of a day
    QLineEdit* Text6;  // day length
    CommandButton* Command3;  // "确 认"
    CommandButton* Command1;  // "取 消"
    int planDays = 0, num_Month = 0, num_Week = 0, num_Day = 0, prt_Type = 0;
    float day_Length = 0.0f;
    int I_cancel = 0;
    void Command3_Click();
};

class init_bomMWD : public QDialog {
public:
    init_bomMWD();
    QLineEdit* Text1;  // products
    QLineEdit* Text2;  // storage positions
    QLineEdit* Text3;  // material kinds a position holds
    CommandButton* Command3;  // "确 认"
    CommandButton* Command1;  // "取 消"
    int num_Product = 0, num_Buf = 0, num_BufPrt = 0;
    int I_cancel = 0;
    void Command3_Click();
};

// The planning dialogs opened from the model tree: the factory dialog on "Factory", the station
// dialog on a station module, the plan dialog on a plan module. False for any other node.
bool open_PlanningDialog(const ModelPtr& node);
// The commit's way back to the dialog of the committed table; false when that dialog is not open.
bool show_PlanningDialogAgain(kova::init_array::CommitEnd end);

}  // namespace kova::ui
