// The definition dialogs of the material handling elements: the vehicle, the Track, the conveyor,
// the labour crew and the Path. Each edits its group (or the vehicle's part source) and builds a
// group that is not built yet; their headless halves are in engine/handling.
#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/SetupBreakLists.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace kova::ui {

class init_vehicle : public ElementDialog {
public:
    init_vehicle();
    QLineEdit* Text1;  // name (locked)
    QLineEdit* Text2;  // number
    QLineEdit* Text3;  // unloaded speed
    QLineEdit* Text5;  // loaded speed
    QLineEdit* Text4;  // capacity
    QLineEdit* Text7;  // start delay
    QLineEdit* Text6;  // stop delay
    CommandButton* Command5;  // "Push to"
    CommandButton* Command3;  // "Action on Create"
    CommandButton* Command1;
    CommandButton* Command2;
    QString actOnCre, actOnCre_RTF, actOnExit, actOnExit_RTF, pushStr, pushStr_RTF;

    void Form_Load();
    void vehicle_confirm();
    void Command2_Click();
};

class init_track : public ElementDialog {
public:
    init_track();
    QTabWidget* SSTab1;
    QLabel* Label8;     // the Track's full name
    QLineEdit* Text3;   // capacity
    QLineEdit* Text1;   // length
    QLineEdit* Text6;   // unload quantity
    QLineEdit* Text2;   // unload time
    QLineEdit* Text4;   // unload destination
    QLineEdit* Text7;   // load quantity
    QLineEdit* Text5;   // load time
    QLineEdit* Text8;   // load source
    CommandButton* Command3;
    CommandButton* Command6;
    CommandButton* Command8;
    CommandButton* Command11;
    CommandButton* Command13;
    CommandButton* Command1;  // the three "确 认"
    CommandButton* Command4;
    CommandButton* Command5;
    CommandButton* Command2;  // "取 消"
    QString editor_actOnInputStr, editor_actOnInputStr_RTF, editor_actOnOutputStr, editor_actOnOutputStr_RTF,
        editor_pushStr, editor_pushStr_RTF, editor_actOnStartStr, editor_actOnStartStr_RTF, editor_setup_onStr,
        editor_setup_onStr_RTF;

    void Form_Load();
    void build_track();
    void Command2_Click();
};

class init_conveyor : public ElementDialog {
public:
    init_conveyor();
    ~init_conveyor() override;
    QTabWidget* SSTab1;
    QComboBox* Combo5;  // "Fixed" or "Queing"
    QLineEdit* Text1;   // length
    QLineEdit* Text9;   // maximum number of parts
    QLineEdit* Text3;   // speed
    QLineEdit* Text8;   // distribution distance
    QLabel* Label4;     // "排队间距"
    QLineEdit* Text4;   // queue spacing
    CommandButton* Command7;
    CommandButton* Command4;
    CommandButton* Command8;
    CommandButton* Command5;
    CommandButton* Command1;
    CommandButton* Command2;
    std::unique_ptr<SetupBreakLists> lists;  // sensors and breakdowns
    QString edit_actOnJoinStr, edit_actOnJoinStr_RTF, edit_actOnFrontStr, edit_actOnFrontStr_RTF, edit_pullStr,
        edit_pullStr_RTF, edit_pushStr, edit_pushStr_RTF;

    void Form_Load();
    void Combo5_Click();
    void SSTab1_Click(int tab);
    // The confirm and both exit buttons: stores after the checks and closes; a refused confirm
    // leaves the dialog open with its entries.
    void Command1_Click();
    bool create_conveyor();
    void Command2_Click();

private:
    model* child(const char* name) const;
};

class init_Labor : public ElementDialog {
public:
    init_Labor();
    QLineEdit* Text1;  // full name (read-only)
    QLineEdit* Text2;  // units
    QLineEdit* Text4;  // walking speed
    QLineEdit* Text3;  // home camp
    QComboBox* Combo1; // shift
    CommandButton* Command3;  // "Action on Create"
    CommandButton* Command1;
    CommandButton* Command2;
    QString actOnCre, actOnCre_RTF;

    void Form_Load();
    void build_labor();
    void Command2_Click();
};

class init_Path : public ElementDialog {
public:
    init_Path();
    QLineEdit* Text1;  // full name (read-only)
    QLineEdit* Text2;  // capacity
    QLineEdit* Text5;  // length
    QLineEdit* Text3;  // start element
    QLineEdit* Text4;  // end element
    QListWidget* List1;
    QListWidget* List2;
    CommandButton* Command9;  // "Push to"
    CommandButton* Command3;  // add start
    CommandButton* Command4;  // remove start
    CommandButton* Command6;  // add end
    CommandButton* Command5;  // remove end
    CommandButton* Command7;  // "Action on Join"
    CommandButton* Command8;  // "Action on Leave"
    CommandButton* Command1;
    CommandButton* Command2;
    QString editor_actOnInputStr, editor_actOnInputStr_RTF, editor_actOnOutputStr, editor_actOnOutputStr_RTF,
        editor_pushStr, editor_pushStr_RTF;

    void Form_Load();
    void add_End(bool start);
    void remove_End(bool start);
    void build_path();
    void Command2_Click();
};

}  // namespace kova::ui
