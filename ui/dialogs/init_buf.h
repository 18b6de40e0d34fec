// The buffer dialog "buf 初始化": capacity, dwell mode and threshold, three rules; its confirm
// writes the buffer (making it for a node without one) and copies it into the clone group.
#pragma once

#include "ui/dialogs/DialogFrame.h"

class QComboBox;
class QLineEdit;

namespace kova {
class buffer;
}

namespace kova::ui {

class init_buf : public ElementDialog {
public:
    init_buf();

    QLineEdit* Text2;  // capacity
    QComboBox* Combo1; // dwell mode
    QLineEdit* Text1;  // dwell-time threshold
    CommandButton* Command5;  // "Exit_to"
    CommandButton* Command1;  // "Action on Input"
    CommandButton* Command4;  // "Action on Output"
    CommandButton* Command3;  // "确定"
    CommandButton* Command2;  // "取消"

    QString actOnInputStr, actOnInputStr_RTF, actOnOutputStr, actOnOutputStr_RTF, pushStr, pushStr_RTF;

    void Form_Load();
    void Combo1_Click();
    void Command3_Click();
    void Command2_Click();

private:
    buffer* element() const;
    void writeFields(buffer& b, int32_t capacity) const;
};

}  // namespace kova::ui
