/*
 * Runs the dialog that edits one function node: its parameter list, its body and its description.
 * show_FunctionDialog stores the node in cur_EditNode, wraps the dialog in a child window and
 * calls Form_Load, which takes the node from there. Parameter edits go straight into the node,
 * while body and description are working copies that reach it on confirm. The text editor gets at
 * those copies through two registered rule owners. Confirm and window close both end in
 * Form_Unload, which brings the layout window back and clears the shared edit state.
 */
#include "ui/init_Function.h"

#include "drawing/LayoutWindow.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/RuleColouring.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/richtext/RichTextBox.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/RuleOwners.h"
#include "ui/Twips.h"
#include "ui/editor.h"
#include "ui/frmMDI.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>

namespace kova::ui {

namespace {

// Combo1 offers these names, and showType looks a stored type up here, so the spelling must match
// what the nodes hold.
const QStringList kTypes = {QStringLiteral("Integer"), QStringLiteral("Single"), QStringLiteral("String"),
                            QStringLiteral("Name")};

// The QPointer turns null by itself when the dialog is destroyed, so current_FunctionDialog cannot
// return a dangling pointer.
QPointer<init_Function>& openDialog()
{
    static QPointer<init_Function> d;
    return d;
}

QFont dialogFont(double points)
{
    return QFont(QStringLiteral("微软雅黑"), points);
}

// The description a function gets when it has none: its name and parameters, line by line.
QString descriptionTemplate(const model& node)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList names;
    for (int k = 1; k <= node.num_var; ++k)
        names << node.get_varStr(k);
    // A function f with parameters a and b gives a first line ending in "f(a, b)"; one without
    // parameters ends in "f()".
    QString t = QStringLiteral("函数名称： ") + node.name + QLatin1Char('(') + names.join(QStringLiteral(", "))
                + QLatin1Char(')') + crlf;
    t += QStringLiteral("函数功能：") + QString(7, QLatin1Char(' ')) + crlf;
    // With no parameters this single line stands in for the numbered ones, since the loop below
    // then makes no pass.
    if (node.num_var == 0)
        t += QStringLiteral("函数输入参数：无 ") + crlf;
    for (int k = 1; k <= node.num_var; ++k)
        t += QStringLiteral("函数输入参数") + QString::number(k) + QLatin1Char(':') + node.get_varStr(k)
             + QStringLiteral("含义：") + QString(6, QLatin1Char(' ')) + crlf;
    t += crlf;
    t += QStringLiteral("函数返回值：") + QString(8, QLatin1Char(' ')) + crlf;
    return t;
}

// Any other kind gives an empty string, so the frame title then ends after its colon.
QString resultType(NodeKind kind)
{
    switch (kind) {
    case NodeKind::FuncVoid: return QStringLiteral("Void");
    case NodeKind::FuncInteger: return QStringLiteral("Integer");
    case NodeKind::FuncReal: return QStringLiteral("Single");
    case NodeKind::FuncText: return QStringLiteral("String");
    case NodeKind::FuncName: return QStringLiteral("Name");
    default: return QString();
    }
}

}  // namespace

// The two texts the editor edits here: the body (4) and the description (901).
struct init_Function::Owners {
    // The argument is ignored because each owner serves one text. The pointers lead into the
    // dialog, so the owner must be unregistered before the dialog goes.
    struct Body : RuleOwner {
        init_Function& d;
        explicit Body(init_Function& dialog) : d(dialog) {}
        RuleText rule_Text(int) override { return {&d.funcStr, &d.funcStr_RTF, d.Command4}; }
    };
    // The description has no separate rich-text copy: both pointers name noteStr, which may hold
    // RTF or plain text. Once a text is stored, rule_Stored refreshes the read-only box.
    struct Note : RuleOwner {
        init_Function& d;
        explicit Note(init_Function& dialog) : d(dialog) {}
        RuleText rule_Text(int) override { return {&d.noteStr, &d.noteStr, d.Command6}; }
        void rule_Stored(int) override { d.show_Description(); }
    };
    Body body;
    Note note;
    explicit Owners(init_Function& d) : body(d), note(d) {}
};

// Owners receives the dialog before its controls exist; that works because it merely keeps a
// reference. All positions are in twips.
init_Function::init_Function() : owners_(std::make_unique<Owners>(*this))
{
    setObjectName(QStringLiteral("init_Function"));
    setWindowTitle(QStringLiteral("函数定义初始化：添加参数"));
    setFont(dialogFont(10.5));
    Picture1 = new Surface(this, QStringLiteral("Picture1"));
    tw::setGeometry(Picture1, 120, 120, 9855, 7095);
    Frame1 = new QGroupBox(QStringLiteral("函数定义"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(dialogFont(9));
    tw::setGeometry(Frame1, 480, 360, 8895, 2415);
    auto label = [this](const QString& caption, const char* name, double l, double t, double w) {
        auto* lb = new QLabel(caption, Frame1);
        lb->setObjectName(QLatin1String(name));
        lb->setFont(dialogFont(10.5));
        tw::setGeometry(lb, l, t, w, 375);
        return lb;
    };
    // The labels are children of Frame1 and are placed within it, while the fields and buttons
    // belong to the dialog. Label1 at 360, 480 in a frame at 480, 360 lands at 840, 840, just
    // above Combo1 at 720, 1200.
    Label1 = label(QStringLiteral("参数类型"), "Label1", 360, 480, 1695);
    Label2 = label(QStringLiteral("形参名称"), "Label2", 2880, 480, 1215);
    Label3 = label(QStringLiteral("形参列表"), "Label3", 6840, 360, 1215);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    tw::setGeometry(Combo1, 720, 1200, 1695, 375);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    tw::setGeometry(Text1, 3000, 1200, 1335, 375);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    tw::setGeometry(Combo2, 7320, 1080, 1215, 375);
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Text1, Combo2})
        w->setFont(dialogFont(9));
    auto button = [this](const QString& caption, const char* name, double l, double t, double w, double h) {
        auto* b = new CommandButton(caption, this, QLatin1String(name));
        b->setFont(dialogFont(10.5));
        tw::setGeometry(b, l, t, w, h);
        return b;
    };
    Command3 = button(QStringLiteral("增 加"), "Command3", 5040, 1200, 1215, 375);
    Command2 = button(QStringLiteral("修 改"), "Command2", 5040, 1680, 1215, 375);
    Command1 = button(QStringLiteral("删 除"), "Command1", 5040, 2160, 1215, 375);
    Command4 = button(QStringLiteral("函数体定义"), "Command4", 3000, 1800, 1335, 495);
    Command5 = button(QStringLiteral("函数说明"), "Command5", 3720, 2880, 1455, 375);
    Text2 = new QTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setLineWrapMode(QTextEdit::NoWrap);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A locked box on the button face.
    Text2->setStyleSheet(QStringLiteral("QTextEdit { background: palette(button); }"));
    tw::setGeometry(Text2, 480, 3360, 8895, 3015);
    Command6 = button(QStringLiteral("确 认"), "Command6", 8280, 6480, 1095, 495);

    QObject::connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    watchMouseMove(Picture1, [this] { Form_Activate(); });
}

// A dialog may be destroyed without Form_Unload having run, so the owners are withdrawn here too.
// The slot is cleared just in that case: after an unload a newer dialog may already have set it.
init_Function::~init_Function()
{
    unregister_RuleOwner(int(OwnerCode::FunctionBody), &owners_->body);
    unregister_RuleOwner(int(OwnerCode::FunctionDescription), &owners_->note);
    if (!unloaded_)
        kova::frmMDI::frm_OpenID[kova::frmMDI::DialogSlot::init_Function] = 0;
}

// Must run before Form_Load, which sizes and places window_.
void init_Function::attach(QMdiSubWindow* window)
{
    window_ = window;
    own_ChildWindow(window_, this, [this] { Form_Activate(); });
}

// ---- life ----

void init_Function::Form_Load()
{
    if (window_)
        tw::resize(window_, 10000, 8000);
    tw::setGeometry(Picture1, 0, 0, tw::twips(width()), tw::twips(height()));
    Picture1->lower();
    frmMDI* m = main_Window();
    // Centres the dialog over the layout window, measured before hide_Layout below. A layout of
    // 14000 by 10000 puts it at 2000, 1000; if the layout is smaller than the dialog in either
    // direction, the position is left alone.
    if (m && window_ && m->layoutWindow()) {
        const QWidget* l = m->layoutWindow();
        const double lw = tw::twips(l->width());
        const double lh = tw::twips(l->height());
        if (lw >= 10000 && lh >= 8000)
            tw::move(window_, (lw - 10000) * 0.5, (lh - 8000) * 0.5);
    }
    if (m)
        m->hide_Layout();
    Module1::cur_Form = this;
    // Kept for the dialog's lifetime so that Form_Activate can put it back after other code has
    // changed cur_EditNode.
    funcNode_ = Model_base::cur_EditNode;
    // For nodes under MM_System the parameter changes and the body are out of reach, but the
    // description and confirm buttons stay.
    if (funcNode_ && Model_base::is_UnderNode(*funcNode_, QStringLiteral("MM_System")) == 1)
        for (CommandButton* b : {Command1, Command2, Command3, Command4})
            b->hide();
    // Closing without confirming drops changes to these copies and leaves the node's texts as they
    // were.
    if (funcNode_) {
        funcStr = funcNode_->funcStr;
        funcStr_RTF = funcNode_->funcStr_RTF;
        noteStr = funcNode_->initial_ValueS;
    }
    show_Description();
    kova::frmMDI::frm_OpenID[kova::frmMDI::DialogSlot::init_Function] = 1;
    register_RuleOwner(int(OwnerCode::FunctionBody), &owners_->body);
    register_RuleOwner(int(OwnerCode::FunctionDescription), &owners_->note);
    // Blue marks a function that already has a body.
    Command4->setBackColor(funcStr.isEmpty() ? kButtonFace : kRuleButtonBlue);
    Combo1->clear();
    Combo1->addItems(kTypes);
    Combo1->setCurrentIndex(0);
    fillParameters(0);
}

// Combo2 lists the parameters (or "None") and selects entry select (from 0), showing it.
void init_Function::fillParameters(int select)
{
    Combo2->clear();
    const int n = funcNode_ ? funcNode_->num_var : 0;
    if (n == 0)
        Combo2->addItem(QStringLiteral("None"));
    for (int k = 1; k <= n; ++k)
        Combo2->addItem(QString::number(k));
    // A selection past the end falls back to the last entry.
    Combo2->setCurrentIndex(select < Combo2->count() ? select : Combo2->count() - 1);
    // Called directly because setCurrentIndex does not emit activated, the signal Combo2 is
    // connected to.
    Combo2_Click();
}

// Makes this dialog's node the shared edit node again; the button handlers call it before they
// work on the node or open the editor.
void init_Function::Form_Activate()
{
    Model_base::cur_EditNode = funcNode_;
}

// Asked before confirming and before closing, since a text still in the editor has not yet come
// back to the working copies.
bool init_Function::editorBusy() const
{
    return refuse_WhileEditing({int(OwnerCode::FunctionBody), int(OwnerCode::FunctionDescription)});
}

void init_Function::Form_Unload()
{
    // Confirm unloads and then closes the window, whose Close event leads here again; the flag
    // makes the second call do nothing.
    if (unloaded_)
        return;
    unloaded_ = true;
    unregister_RuleOwner(int(OwnerCode::FunctionBody), &owners_->body);
    unregister_RuleOwner(int(OwnerCode::FunctionDescription), &owners_->note);
    kova::frmMDI::frm_OpenID[kova::frmMDI::DialogSlot::init_Function] = 0;
    // Undoes the hide_Layout of Form_Load, then redraws, as the edited function may have changed
    // meanwhile.
    if (frmMDI* m = main_Window()) {
        m->show_Layout(true);
        Model_drawings::redraw_Layout();
        Model_continuos::draw_allPipeFluids();
    }
    Model_base::cur_EditNode.reset();
    Model_base::sel_TreeNode = 0;
    // Another form may have become current since; its entry must stay.
    if (Module1::cur_Form == this)
        Module1::cur_Form = nullptr;
}

bool init_Function::eventFilter(QObject* watched, QEvent* e)
{
    // Ignoring the event and returning true keeps the window open. After a confirm, unloaded_ is
    // already set, so the editor check is skipped and the close goes through.
    if (watched == window_ && e->type() == QEvent::Close) {
        // The body or the description is in the editor: it goes back here first.
        if (!unloaded_ && editorBusy()) {
            e->ignore();
            return true;
        }
        Form_Unload();
    }
    return QWidget::eventFilter(watched, e);
}

void init_Function::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void init_Function::Form_Resize()
{
    const double sw = tw::twips(width());
    const double sh = tw::twips(height());
    // Keeps the confirm button at the bottom right corner: in a 10000 by 8000 dialog it sits at
    // 8550, 7300.
    tw::move(Command6, sw - 1450, sh - 700);
    const double frameBottom = tw::top(Frame1) + tw::height(Frame1);
    tw::move(Text2, tw::left(Frame1), frameBottom + 550);
    if (sw - 900 > 100)
        tw::setWidth(Text2, sw - 900);
    // With the frame ending at 2775 and a height of 8000, the box starts at 3325 and gets 3825,
    // ending at 7150, above the button. In a very small window the two guards keep the last size
    // instead of setting a tiny or negative one.
    const double h = sh - 800 - (frameBottom + 600);
    if (h > 200)
        tw::setHeight(Text2, h);
}

// ---- parameters ----

void init_Function::showType(const QString& type)
{
    // A type that is not in the list leaves Combo1 unchanged.
    const int k = int(kTypes.indexOf(type));
    if (k >= 0)
        Combo1->setCurrentIndex(k);
}

void init_Function::Combo2_Click()
{
    // Combo2 is editable, so typed text that differs from the selected entry does not count as a
    // choice. The num_var test also covers the "None" entry, which has no parameter behind it.
    if (!funcNode_ || funcNode_->num_var == 0 || Combo2->currentIndex() < 0
        || Combo2->currentText() != Combo2->itemText(Combo2->currentIndex()))
        return;
    // Entries count from 0 and parameters from 1.
    const int k = Combo2->currentIndex() + 1;
    showType(funcNode_->get_varType(k));
    Text1->setText(funcNode_->get_varStr(k));
}

void init_Function::Command3_Click()
{
    Form_Activate();
    if (Text1->text().isEmpty()) {
        desktop().msgBox(QStringLiteral("形参名称为空值，请输入形参名称！"));
        return;
    }
    if (!funcNode_)
        return;
    if (funcNode_->num_var >= model::kMaxParams) {
        desktop().msgBox(QStringLiteral("函数的形参数量已达上限") + QString::number(model::kMaxParams)
                         + QStringLiteral("个，不能再增加，请核查！"));
        return;
    }
    // The count grows first and the new last slot is then filled: going from 2 to 3 writes
    // parameter 3 and selects entry 2.
    const int n = ++funcNode_->num_var;
    funcNode_->set_varType(Combo1->currentText(), n);
    funcNode_->set_varStr(Text1->text(), n);
    fillParameters(n - 1);
    // Must follow fillParameters, which has just copied the new parameter back into these fields;
    // clearing them readies the form for the next one.
    Text1->clear();
    Combo1->setCurrentIndex(0);
}

void init_Function::Command2_Click()
{
    Form_Activate();
    if (Text1->text().isEmpty()) {
        desktop().msgBox(QStringLiteral("形参名称为空值，请定义！"));
        return;
    }
    const int index = Combo2->currentIndex();
    if (!funcNode_ || funcNode_->num_var == 0 || index < 0 || Combo2->currentText() != Combo2->itemText(index))
        return;
    const int k = index + 1;
    // Combo2 needs no refill, because it lists numbers and not names.
    funcNode_->set_varStr(Text1->text(), k);
    funcNode_->set_varType(Combo1->currentText(), k);
    desktop().msgBox(QStringLiteral("第 ii== ") + QString::number(k) + QStringLiteral("条形参信息修改完成！"));
}

void init_Function::Command1_Click()
{
    Form_Activate();
    const int index = Combo2->currentIndex();
    if (!funcNode_ || funcNode_->num_var == 0 || index < 0 || Combo2->currentText() != Combo2->itemText(index))
        return;
    // Relies on del_Var lowering num_var. Deleting one of three leaves two, and entry 1, the last,
    // is selected.
    funcNode_->del_Var(index + 1);
    if (funcNode_->num_var > 0) {
        fillParameters(funcNode_->num_var - 1);
        return;
    }
    // With no parameters left, Combo2_Click returns early and would leave the deleted name on
    // show, so the fields are reset by hand.
    fillParameters(0);
    Text1->clear();
    Combo1->setCurrentIndex(0);
}

// ---- body, description, confirm ----

void init_Function::Command4_Click()
{
    // While an editor is open the click does nothing, so no second text is sent to it from here.
    if (kova::frmMDI::editor_OpenID > 0)
        return;
    Form_Activate();
    open_Editor(int(OwnerCode::FunctionBody), kova::editor::act_ID);
}

void init_Function::Command5_Click()
{
    if (kova::frmMDI::editor_OpenID > 0)
        return;
    Form_Activate();
    // The template goes into noteStr before the editor opens because the Note owner hands out that
    // string. It stays there, so a later confirm stores it in the node.
    if (noteStr.isEmpty() && funcNode_)
        noteStr = descriptionTemplate(*funcNode_);
    editor* e = open_Editor(int(OwnerCode::FunctionDescription), kova::editor::act_ID);
    if (!e)
        return;
    e->place(1000, 500);
    kova::editor::check_Word(e->box());
}

void init_Function::show_Description()
{
    // The description is tried as RTF first; plain text, such as the template, takes the second
    // path.
    richtext::RichTextBox view(Text2->document());
    if (!view.setTextRTF(noteStr))
        view.setText(noteStr);
}

// The body, its rich-text copy and the description go into the node only here.
void init_Function::Command6_Click()
{
    if (editorBusy())
        return;
    if (funcNode_) {
        funcNode_->funcStr = funcStr;
        funcNode_->funcStr_RTF = funcStr_RTF;
        funcNode_->initial_ValueS = noteStr;
    }
    // Unloading first lets the Close event pass the event filter without another editor check.
    Form_Unload();
    if (window_)
        window_->close();
}

// ---- opening ----

init_Function* current_FunctionDialog()
{
    return openDialog().data();
}

init_Function* show_FunctionDialog(const std::shared_ptr<model>& node)
{
    frmMDI* m = main_Window();
    // A slot above 0 means a function dialog is already loaded; the caller gets nullptr and the
    // open one stays as it is.
    if (!m || !node || kova::frmMDI::frm_OpenID[kova::frmMDI::DialogSlot::init_Function] > 0)
        return nullptr;
    // Set before Form_Load, which reads the node from here.
    Model_base::cur_EditNode = node;
    auto* d = new init_Function;
    d->Frame1->setTitle(QStringLiteral("函数") + node->name + QStringLiteral("定义,返回值类型：")
                        + resultType(node->type_ID));
    d->attach(m->addChild(d));
    openDialog() = d;
    d->Form_Load();
    show_Normal(d->window());
    // Lays the controls out once more, now that the window is shown and has its final size.
    d->Form_Resize();
    return d;
}

}  // namespace kova::ui
