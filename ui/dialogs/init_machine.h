// The machine dialog "机器初始化": the machine's kind, cycle time, quantities, new part, labour
// requirements, push labour and six rules on the general tab; its setup and breakdown lists on
// the other two. Its confirm writes the machine (making it, its input queue and its start event
// for a node without one).
#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/SetupBreakLists.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace kova {
class machine;
}

namespace kova::ui {

class init_machine : public ElementDialog {
public:
    init_machine();
    ~init_machine() override;

    QTabWidget* SSTab1;
    QGroupBox* Frame1;  // "Duration"
    QGroupBox* Frame2;  // "input"
    QGroupBox* Frame3;  // "output"
    QComboBox* Combo5;  // kind
    QLineEdit* Text1;   // cycle time
    QComboBox* Combo10; // labour chooser
    QLineEdit* Text10;  // labour quantity
    QLineEdit* Text9;   // work place
    QListWidget* List1; // labour requirements
    QLabel* laborLabels[4];  // "人工(可选)", "人工数量", "工作地点", "人工列表"
    CommandButton* Command20;  // "添加人工"
    CommandButton* Command19;  // "移除人工"
    CommandButton* Command3;
    CommandButton* Command4;
    CommandButton* Command5;
    CommandButton* Command6;
    CommandButton* Command7;
    CommandButton* Command8;
    QLineEdit* Text3;  // input quantity
    QLineEdit* Text4;  // output quantity
    QCheckBox* Check1; // "使用人工"
    QLineEdit* Text11; // push labour count
    QCheckBox* Check2; // new part of an assembly
    QLabel* Label10;   // "新零件名"
    QLineEdit* Text8;  // new part name
    QComboBox* Combo1; // hidden input kind and index
    QComboBox* Combo2;
    QComboBox* Combo3; // hidden output kind and index
    QComboBox* Combo4;
    CommandButton* Command1;  // "确 认"
    CommandButton* Command2;  // "退 出"
    std::unique_ptr<SetupBreakLists> lists;

    // Working copies of rules 1 to 6 (7 to 10 are the lists').
    QString actOnInputStr, actOnInputStr_RTF, actOnStartStr, actOnStartStr_RTF, actOnFinishStr,
        actOnFinishStr_RTF, actOnOutputStr, actOnOutputStr_RTF, pullStr, pullStr_RTF, pushStr, pushStr_RTF;

    void Form_Load();
    void SSTab1_Click(int tab);
    void Combo5_Click();
    void Check1_Click();
    void Check2_Click();
    void Combo1_Click();
    void Combo3_Click();
    void List1_Click();
    void Command20_Click();
    void Command19_Click();
    void Command1_Click();
    void Command2_Click();

private:
    machine* element() const;
    void buildGeneral(QWidget* page);
    void fillIndexList(QComboBox* list, int kind, int index, bool output);
    void loadExisting(const machine& m);
    void enableLabor(bool on);
    bool checksPass();
    void writeFields(machine& m, bool withRtf) const;
    bool createMachine();
};

}  // namespace kova::ui
