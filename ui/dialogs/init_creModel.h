// The creation dialog "模型创建": one node of any of 21 kinds under a module of the model tree,
// with its data table and default element; for the palette it only checks a variable, function
// or attribute name and hands it back; for an attribute node it shows the attribute.
#pragma once

#include "engine/model/Model.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kova::ui {

class CommandButton;
class Surface;

class init_creModel : public QDialog {
public:
    init_creModel();

    Surface* Picture1;
    QComboBox* Combo1;  // kind
    QLabel* Label2;     // "元素名称" / "函数名称"
    QLineEdit* Text1;   // name
    QLabel* Label4;     // "变量类型" / "返回值类型"
    QComboBox* Combo2;  // sub-type
    CommandButton* Command1;  // "取 消"
    CommandButton* Command2;  // "确 定"
    // 1 while the dialog shows an existing attribute node (cur_EditNode).
    int re_edit = 0;

    void Form_Load();
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    // Selects a kind (or a sub-type) as code does, with the kind's click.
    void select_Kind(int index);
    // Where the dialog shows (twips of the main window); unplaced it is centred on the screen.
    void place(double left, double top);

    // The openers: the tree's "创建模型元素" under the selected module, at the tree's creation
    // position; the palette's question for a variable (4), function (5) or attribute (15) name;
    // an attribute node shown.
    static void m_create_Click();
    static void ask_PaletteName(int listPosition);
    static void show_Attribute(const model& node);

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool nameRefused(int kind, const QString& name) const;
    bool createNode(model& parent, int kind, const QString& name);
    bool importStation(model& parent, int kind, const QString& name);
    void Form_Unload();
    bool unloaded_ = false;
};

// The sizes in a variable's name are whole numbers from 1 to 32767 (the third dimension's size
// too); true for a name without sizes.
bool variable_SizesValid(const QString& name);

// The fixed variables of a plan module and of a bill-of-material module, sized for new counts.
void reset_planNode2(model& planModule, int planDays, int products, float dayLength);
void reset_bomNode2(model& bomModule, int stations, int kinds);

}  // namespace kova::ui
