// The start configuration dialog init_KOVA ("KOVA 初始化配置": the run length, the switch that
// sends results to the terminal data workbook, the start file TPAini.txt) and the welcome page
// initial_Form ("欢迎使用", a child window of the main window whose lower-right lines follow its
// size). No command opens them (tests/ui/test_terminal_start.cpp does).
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kova::ui {

class CommandButton;

class init_KOVA : public QWidget {
public:
    init_KOVA();
    QLabel* Label1;
    QLineEdit* Text2;
    QLabel* Label2;
    QCheckBox* Check1;
    CommandButton* Command3;  // "确 认"
    // The confirm: the run length into the main window; true when the dialog closed.
    bool Command3_Click();
    void Check1_Click();
    // TPAini.txt written from the box; true when the dialog closed.
    bool save_TPAini();
};

class initial_Form : public QWidget {
public:
    initial_Form();
    QLabel* Image1;  // the background picture
    QLabel* Image2;  // the logo
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    // The places of the resize for a window of W x H twips.
    void place(double W, double H);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The welcome page shown in the main window's work area (nullptr without a main window).
initial_Form* show_WelcomePage();

}  // namespace kova::ui
