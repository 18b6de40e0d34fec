// The terminal set-up dialogs: vaporisers (init_qihuaqi), time windows (init_timeWindow), jetties
// (init_matou), ADP contract (init_ADPcontract) and ADP cargo (init_ADP). Each has its reset
// button Command1 ("重置") and its confirm button Command2 ("确认"), which checks the fields in
// order (workbook/TerminalSetup.h), shows the first failure and otherwise stores and closes.
// No command opens them (tests/ui/test_terminal_dialogs.cpp does).
#pragma once

#include <QWidget>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace kova::ui {

class CommandButton;

class TermDialog : public QWidget {
public:
    TermDialog(const QString& name, const QString& caption, double width, double height);
    CommandButton* Command1;  // "重置"
    CommandButton* Command2;  // "确认"
    // The confirm as its button runs it; true when stored (the dialog then closes).
    virtual bool confirm() = 0;
    virtual void reset() = 0;

protected:
    QLineEdit* row(const char* box, const char* label, const QString& caption, double top, const QString& text,
                   QWidget* parent = nullptr, double left = 240, double labelWidth = 3000);
    void placeButtons(double top);
};

class init_qihuaqi : public TermDialog {
public:
    init_qihuaqi();
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    bool confirm() override;
    void reset() override;
};

class init_timeWindow : public TermDialog {
public:
    init_timeWindow();
    QLineEdit* Text1;  // 天数
    QLineEdit* Text2;  // 每天时间窗口数量
    QComboBox* Combo1;
    // Window i's boxes are element i - 1 of each array.
    std::vector<QLineEdit*> Text3, Text4, Text5, Text6;
    int num_Window = 0;
    // The count box's change (Enter or the box losing the focus).
    void count_Change();
    // The window of list index k brought to the front.
    void Combo1_Click();
    int current() const { return current_; }
    bool confirm() override;
    void reset() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void add_Set();
    void remove_Sets(int keep);
    void rebuild_List();
    int current_ = 0;
};

class init_matou : public TermDialog {
public:
    init_matou();
    QGroupBox* Frame1;  // "总控参数"
    QGroupBox* Frame2;  // "码头设计参数"
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    std::array<QLineEdit*, 12> Text4{};
    bool confirm() override;
    void reset() override;
};

// The ADP contract dialog (contract true) and the ADP cargo dialog.
class init_ADPform : public TermDialog {
public:
    explicit init_ADPform(bool contract);
    QLineEdit* Text1;
    QLineEdit* Text2;
    bool confirm() override;
    void reset() override;

private:
    bool contract_;
};

// A dialog made and shown centred on the screen (it deletes itself when it closes).
template <typename D, typename... Args>
D* show_TermDialog(Args... args)
{
    auto* d = new D(args...);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    return d;
}

}  // namespace kova::ui
