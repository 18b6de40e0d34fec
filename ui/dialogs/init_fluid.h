// The fluid source dialog "流体元素初始化": type, rate, maximum, colour and three rules; its confirm
// writes the fluid (making it, its own mixture, for a node without one).
#pragma once

#include "ui/dialogs/DialogFrame.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace kova {
class fluid;
}

namespace kova::ui {

class init_fluid : public ElementDialog {
public:
    init_fluid();

    QLineEdit* Text1;  // name (disabled)
    QComboBox* Combo1; // "Active" or "Passive"
    QToolBar* Toolbar2;
    QLineEdit* Text3;  // rate
    QLineEdit* Text4;  // maximum
    QLineEdit* Text2;  // first arrival (always hidden)
    QLabel* Label3;    // "到达速率"
    QLabel* Label4;    // "最大可用量"
    QLabel* Label2;    // "初始到达时刻"
    CommandButton* Command5;  // "Flow to"
    CommandButton* Command3;  // "Action on Create"
    CommandButton* Command4;  // "Action on Exit"
    CommandButton* Command1;  // "确认"
    CommandButton* Command2;  // "取消"

    QString actOnCre, actOnCre_RTF, actOnExit, actOnExit_RTF, pushStr, pushStr_RTF;
    int32_t fluidColor = 0;

    void Form_Load();
    void Combo1_Click();
    void Toolbar2_ButtonClick();
    void Command1_Click();
    void Command2_Click();

private:
    fluid* element() const;
};

}  // namespace kova::ui
