// The part source dialog "Part 初始化": type, first arrival, interval, batch, maximum and three
// rules; its confirm writes the source (making it for a node without one) and keeps its arrival
// events in step with its type.
#pragma once

#include "ui/dialogs/DialogFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kova {
class Part;
}

namespace kova::ui {

class init_prt : public ElementDialog {
public:
    init_prt();

    QLineEdit* Text1;  // name (locked)
    QComboBox* Combo1; // "Active" or "Passive"
    QLineEdit* Text3;  // interval
    QLineEdit* Text5;  // batch
    QLineEdit* Text4;  // maximum
    QLineEdit* Text2;  // first arrival
    QLabel* valueLabels[4];
    CommandButton* Command5;  // "Push to"
    CommandButton* Command3;  // "Action on Create"
    CommandButton* Command4;  // "Action on Exit"
    CommandButton* Command1;  // "确认"
    CommandButton* Command2;  // "取消"

    QString actOnCre, actOnCre_RTF, actOnExit, actOnExit_RTF, pushStr, pushStr_RTF;

    void Form_Load();
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();

private:
    Part* element() const;
    bool checksPass(int32_t& maximum) const;
    void writeFields(Part& p, int32_t maximum) const;
    bool createSource(int32_t maximum);
};

// "Unlimited" in any letter case: a maximum of 0.
bool is_Unlimited(const QString& text);

}  // namespace kova::ui
