// The pipe, tank and processor dialog "管道初始化": kind, capacity, rated flow or reaction time,
// initial fluid and volume, minimum processing volume and six rules on the general tab; setup
// and breakdown lists; the level alarms of tanks and processors.
#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/SetupBreakLists.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace kova {
class pipe;
}

namespace kova::ui {

class init_pipe : public ElementDialog {
public:
    init_pipe();
    ~init_pipe() override;

    QTabWidget* SSTab1;
    QGroupBox* Frame1;  // "Fill"
    QGroupBox* Frame2;  // "Empty"
    QGroupBox* Frame3;  // "Flow"
    QComboBox* Combo5;  // kind (disabled)
    QLabel* Label3;     // capacity label
    QLineEdit* Text3;   // capacity
    QLabel* Label1;     // rated flow or reaction time label
    QLineEdit* Text1;
    QComboBox* Combo1;  // initial fluid
    QLabel* Label8;     // "初始容量"
    QLineEdit* Text8;   // initial volume
    QLabel* Label4;     // "最小处理容量"
    QLineEdit* Text4;   // minimum processing volume
    QComboBox* Combo3;  // input-change fluid (hidden)
    QComboBox* Combo4;  // output-change fluid (hidden)
    CommandButton* Command3;
    CommandButton* Command4;
    CommandButton* Command5;
    CommandButton* Command6;
    CommandButton* Command7;
    CommandButton* Command8;
    CommandButton* Command1;  // "确 认"
    CommandButton* Command2;  // "取 消"
    std::unique_ptr<SetupBreakLists> lists;
    // The level-alarm tab.
    QLineEdit* Text9;    // rising level
    QComboBox* Combo10;  // rising entries
    CommandButton* Command19;  // "Rising Action"
    CommandButton* Command20;
    CommandButton* Command21;
    CommandButton* Command22;
    QLineEdit* Text10;   // falling level
    QComboBox* Combo11;  // falling entries
    CommandButton* Command26;  // "Falling Action"
    CommandButton* Command25;
    CommandButton* Command24;
    CommandButton* Command23;
    CommandButton* Command29;  // "退 出"

    QString actOnInputStr, actOnInputStr_RTF, actOnStartStr, actOnStartStr_RTF, actOnFinishStr,
        actOnFinishStr_RTF, actOnOutputStr, actOnOutputStr_RTF, pullStr, pullStr_RTF, pushStr, pushStr_RTF;
    QString risingActStr, risingActStr_RTF, fallingActStr, fallingActStr_RTF;

    void Form_Load();
    void SSTab1_Click(int tab);
    void show_fluidList(int eleId);
    void save_General();
    void Command2_Click();
    // The level alarms.
    void show_levelInfo();
    void Combo10_Click();
    void Combo11_Click();
    void Command20_Click();
    void Command21_Click();
    void Command22_Click();
    void Command25_Click();
    void Command24_Click();
    void Command23_Click();

private:
    struct AlarmList;
    pipe* element() const;
    void buildGeneral(QWidget* page);
    void buildAlarms(QWidget* page);
    void writeGeneral(pipe& p) const;
    bool createElement();
    // A capacity, rated flow or initial volume typed as a number that is no value: told, true.
    bool valuesRefused() const;
    void alarmFill(AlarmList& a);
    void alarmShow(AlarmList& a);
    void alarmAdd(AlarmList& a);
    void alarmModify(AlarmList& a);
    void alarmDelete(AlarmList& a);
    bool levelAccepted(const QLineEdit* level) const;
    std::unique_ptr<AlarmList> rising_;
    std::unique_ptr<AlarmList> falling_;
};

}  // namespace kova::ui
