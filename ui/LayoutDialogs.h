// The layout's dialogs: "绘制文本" (the text of a free text item) and "系统设定" (the display
// settings, the sheet and the background picture, the animation switches). Their rules are
// kova_core's (shell/LayoutDialogs.h); these place the controls and pass the texts.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kova::ui {

class init_Text : public QDialog {
public:
    init_Text();
    QLabel* Label1;
    QLineEdit* Text2;
    QPushButton* Command2;  // "字 体"
    QPushButton* Command1;  // "取 消"
    QPushButton* Command3;  // "确 认"

private:
    void showFont();
};

class init_Line : public QDialog {
public:
    init_Line();
    QLineEdit* Text1;   // pipe outer diameter
    QLineEdit* Text2;   // pipe inner diameter
    QComboBox* Combo1;  // line style
    QLineEdit* Text3;   // line width
    QComboBox* Combo2;  // fill
    QLineEdit* Text4;   // pick radius
    QLineEdit* Text5;   // refresh interval of the path animation
    QLineEdit* Text6;   // conveyor move precision
    QLineEdit* Text7;   // conveyor width
    QLineEdit* Text13;  // conveyor inner width
    QLineEdit* Text9;   // track width
    QLineEdit* Text8;   // track inner width
    QLineEdit* Text12;  // tie spacing
    QLineEdit* Text10;  // sheet width, mm
    QLineEdit* Text11;  // sheet height, mm
    QPushButton* Command5;  // conveyor outer colour
    QPushButton* Command4;  // conveyor inner colour
    QPushButton* Command2;  // track outer colour
    QPushButton* Command6;  // track inner colour
    QPushButton* Command8;  // fill colour
    QPushButton* Command9;  // drawing colour
    QPushButton* Command10; // drawing font
    QPushButton* Command7;  // background
    QPushButton* Command1;  // "取 消"
    QPushButton* Command3;  // "确 认"
    QCheckBox* Check1;      // "零件动态"
    QCheckBox* Check2;      // "流体动画"
    QCheckBox* Check3;      // "路径动画"

    // The check boxes show the run's animation switches again.
    void showSwitches();
    // Set once the close box closed it: the next opening makes it anew.
    bool unloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void confirm();
    void leave();
};

// The text dialog, modal, from a press of the text tool.
void show_TextDialog();
// The settings dialog: loaded the first time (fields at their initial texts), kept while it is
// only hidden; modal from the main window's button and menu, modeless from the edit bar.
void show_Settings(bool modal);
// The settings dialog while it is loaded, else nullptr.
init_Line* settings_Dialog();
// The settings dialog unloaded without its close (the main window goes).
void unload_Settings();

}  // namespace kova::ui
