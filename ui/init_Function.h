// The user-function dialog "函数定义初始化：添加参数": the formal parameters of a function node
// (name and type of each, written into the node at once), the body and the description, edited
// in the rule editor (owner codes 4 and 901) and stored into the node by the confirm only.
// Functions under "MM_System" show their parameters and description without the parameter and
// body buttons.
#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QTextEdit;

namespace kova {
class model;
}

namespace kova::ui {

class CommandButton;
class Surface;

class init_Function : public QWidget {
public:
    init_Function();
    ~init_Function() override;

    Surface* Picture1;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* Combo1;  // parameter type
    QLineEdit* Text1;   // parameter name
    QComboBox* Combo2;  // parameter list
    CommandButton* Command3;  // "增 加"
    CommandButton* Command2;  // "修 改"
    CommandButton* Command1;  // "删 除"
    CommandButton* Command4;  // "函数体定义"
    CommandButton* Command5;  // "函数说明"
    QTextEdit* Text2;         // the description, shown read-only
    CommandButton* Command6;  // "确 认"

    // Working copies the rule editor edits; the confirm stores them into the node.
    QString funcStr;
    QString funcStr_RTF;
    QString noteStr;

    const std::shared_ptr<model>& func_Node() const { return funcNode_; }
    QMdiSubWindow* window() const { return window_; }

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Combo2_Click();
    void Command3_Click();
    void Command2_Click();
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // Shows the description as the node or the editor left it: its rich text when it reads as
    // such, else the text itself.
    void show_Description();
    void attach(QMdiSubWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Owners;
    void fillParameters(int select);
    void showType(const QString& type);
    void Form_Unload();
    bool editorBusy() const;

    std::shared_ptr<model> funcNode_;
    std::unique_ptr<Owners> owners_;
    QMdiSubWindow* window_ = nullptr;
    bool unloaded_ = false;
};

// The dialog open on a function node, or null.
init_Function* current_FunctionDialog();
// The model tree's double click on a function node: the dialog on that node, its frame
// captioned with the result type, shown in normal state; null while one is open.
init_Function* show_FunctionDialog(const std::shared_ptr<model>& node);

}  // namespace kova::ui
