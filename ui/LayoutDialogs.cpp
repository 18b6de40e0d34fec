/*
 * Builds the two dialogs widget by widget and carries strings between them and the functions of
 * the namespaces kova::init_Text and kova::init_Line, whose names the classes here share. The text
 * dialog lives on the stack for a single exec(). The settings dialog is one heap object in a
 * static holder: show_Settings makes it when there is none or when its close box set unloaded, and
 * otherwise shows the hidden one again. Its text fields and combo boxes reach the core through
 * confirm(), while its check boxes write to the run view at the moment they are toggled.
 */
#include "ui/LayoutDialogs.h"

#include "drawing/LayoutWindow.h"
#include "engine/run/RunControl.h"
#include "shell/LayoutDialogs.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"
#include "ui/Controls.h"
#include "ui/QtDesktop.h"
#include "ui/frmMDI.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kova::ui {

namespace {

QFont dialogFont()
{
    return QFont(QStringLiteral("微软雅黑"), 9);
}

// The parent given here is only the first owner: once the button goes into a group box's layout,
// Qt moves it to that box. The object name is what findChild would look it up by.
QPushButton* button(const QString& caption, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Made without a parent. The layout that row() puts it into gives it to the group box, which then
// deletes it.
QLineEdit* field(const QString& text, const char* name)
{
    auto* t = new QLineEdit(text);
    t->setObjectName(QLatin1String(name));
    t->setMinimumWidth(90);
    return t;
}

// A row of a frame: the label and its field.
void row(QGridLayout* g, int r, const char* label, QWidget* w)
{
    g->addWidget(new QLabel(QString::fromUtf8(label)), r, 0);
    g->addWidget(w, r, 1);
}

// The font for text items, read from the layout's globals at each call, so it has to be called
// again after they change. A size of 0 or less falls back to 9, as QFont accepts only positive
// point sizes. Bold needs the exact text "True"; "true" or "1" gives a normal weight.
QFont textFont()
{
    using namespace kova::R_Layout;
    QFont f(txt_FontName);
    f.setPointSize(txt_FontSize > 0 ? txt_FontSize : 9);
    f.setBold(txt_FontBold == QLatin1String("True"));
    return f;
}

// Handed out by reference so that show_Settings can replace the dialog and unload_Settings can
// empty the holder. Emptying matters before exit: a function's static dies after main, and a
// widget must not outlive the QApplication.
std::unique_ptr<init_Line>& settingsHolder()
{
    static std::unique_ptr<init_Line> dialog;
    return dialog;
}

}  // namespace

// ---- text item dialog ----

init_Text::init_Text()
{
    setObjectName(QStringLiteral("init_Text"));
    setWindowTitle(QStringLiteral("绘制文本"));
    setFont(dialogFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = new QLabel(QStringLiteral("请输入文本内容"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setMinimumWidth(320);
    Command2 = button(QStringLiteral("字 体"), this, "Command2");
    Command1 = button(QStringLiteral("取 消"), this, "Command1");
    Command3 = button(QStringLiteral("确 认"), this, "Command3");
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(Label1);
    rows->addWidget(Text2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    rows->addLayout(buttons);
    // The fixed size comes from the layout's hint, so it can only be taken once the widgets are
    // in. Text2 gets its own font later, and the size does not follow it.
    setFixedSize(sizeHint());

    // The load: an empty text in the drawing colour and the text font; no earlier item reported.
    kova::init_Text::Form_Load();
    QPalette pal = Text2->palette();
    pal.setColor(QPalette::Text, fromVbColor(kova::R_Layout::txt_Color));
    Text2->setPalette(pal);
    Text2->setFont(textFont());
    connect(Command2, &QPushButton::clicked, this, [this] { showFont(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
    // A false from confirm leaves the dialog open with the text still in the field.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (kova::init_Text::confirm(Text2->text()))
            accept();
    });
}

// set_Font works on the globals that textFont() reads, so the field is given its font again
// afterwards. The colour stays as the constructor set it.
void init_Text::showFont()
{
    font_form::set_Font();
    Text2->setFont(textFont());
}

// exec() returns when the dialog closes, so the local object lives long enough. Its result is not
// needed, as the confirm button has already passed the text on.
void show_TextDialog()
{
    init_Text dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

// ---- system settings ----

init_Line::init_Line()
{
    setObjectName(QStringLiteral("init_Line"));
    setWindowTitle(QStringLiteral("系统设定"));
    setFont(dialogFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Read once per object. A dialog that was only hidden therefore comes back with the texts
    // typed into it, not with these.
    const kova::init_Line::Fields f = kova::init_Line::load_Fields();

    auto* pipe = new QGroupBox(QStringLiteral("Pipe管道设定"));
    auto* gp = new QGridLayout(pipe);
    // The assignment inside the call stores the member pointer and passes the same widget to the
    // grid. confirm() reads the members back, so a field that moves here must keep its match
    // there.
    row(gp, 0, "请输入管道外径", Text1 = field(f.pipeOuter, "Text1"));
    row(gp, 1, "请输入管道内径", Text2 = field(f.pipeInner, "Text2"));

    auto* drawing = new QGroupBox(QStringLiteral("绘图设定"));
    auto* gd = new QGridLayout(drawing);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable, so the style may be a text that is not in the list; that is why it is set and read
    // as text, while Combo2 goes by index.
    Combo1->setEditable(true);
    for (const QString& s : kova::init_Line::line_Styles())
        Combo1->addItem(s);
    Combo1->setCurrentText(f.lineStyle);
    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    for (const QString& s : kova::init_Line::fill_Styles())
        Combo2->addItem(s);
    // The items must be in before this, since an index into an empty combo box selects nothing.
    Combo2->setCurrentIndex(f.fillStyle);
    row(gd, 0, "绘图线型", Combo1);
    row(gd, 1, "绘图线宽", Text3 = field(f.lineWidth, "Text3"));
    row(gd, 2, "绘图填充", Combo2);
    row(gd, 3, "请输入Pick半径", Text4 = field(f.pickRadius, "Text4"));
    row(gd, 4, "路径动画刷新间隔", Text5 = field(f.animInterval, "Text5"));
    auto* colours = new QHBoxLayout;
    colours->addWidget(Command8 = button(QStringLiteral("填充颜色"), this, "Command8"));
    colours->addWidget(Command9 = button(QStringLiteral("绘图颜色"), this, "Command9"));
    colours->addWidget(Command10 = button(QStringLiteral("绘图字体"), this, "Command10"));
    gd->addLayout(colours, 5, 0, 1, 2);

    auto* conveyor = new QGroupBox(QStringLiteral("Conveyor传送带显示设定"));
    auto* gc = new QGridLayout(conveyor);
    row(gc, 0, "传送带移动精度", Text6 = field(f.convPrecision, "Text6"));
    row(gc, 1, "显示宽度", Text7 = field(f.convWidth, "Text7"));
    row(gc, 2, "内部宽度", Text13 = field(f.convInner, "Text13"));
    auto* cc = new QHBoxLayout;
    cc->addWidget(Command5 = button(QStringLiteral("外观颜色"), this, "Command5"));
    cc->addWidget(Command4 = button(QStringLiteral("内部颜色"), this, "Command4"));
    gc->addLayout(cc, 3, 0, 1, 2);

    auto* track = new QGroupBox(QStringLiteral("Track轨道显示设定"));
    auto* gt = new QGridLayout(track);
    row(gt, 0, "显示宽度", Text9 = field(f.trackWidth, "Text9"));
    row(gt, 1, "内部宽度", Text8 = field(f.trackInner, "Text8"));
    row(gt, 2, "轨道间距", Text12 = field(f.trackSpace, "Text12"));
    auto* tc = new QHBoxLayout;
    tc->addWidget(Command2 = button(QStringLiteral("外观颜色"), this, "Command2"));
    tc->addWidget(Command6 = button(QStringLiteral("内部颜色"), this, "Command6"));
    gt->addLayout(tc, 3, 0, 1, 2);

    auto* sheet = new QGroupBox(QStringLiteral("图幅设定"));
    auto* gs = new QGridLayout(sheet);
    row(gs, 0, "宽度（毫米）", Text10 = field(f.sheetWidth, "Text10"));
    row(gs, 1, "高度（毫米）", Text11 = field(f.sheetHeight, "Text11"));
    gs->addWidget(Command7 = button(QStringLiteral("设定背景"), this, "Command7"), 2, 0, 1, 2);

    auto* anim = new QGroupBox(QStringLiteral("动画显示"));
    auto* ga = new QHBoxLayout(anim);
    ga->addWidget(Check1 = new QCheckBox(QStringLiteral("零件动态")));
    ga->addWidget(Check2 = new QCheckBox(QStringLiteral("流体动画")));
    ga->addWidget(Check3 = new QCheckBox(QStringLiteral("路径动画")));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3->setObjectName(QStringLiteral("Check3"));

    // The group boxes were made without a parent and become the dialog's children as this grid
    // takes them. The drawing box spans rows 1 and 2, beside the track and animation boxes.
    auto* grid = new QGridLayout(this);
    grid->addWidget(pipe, 0, 0);
    grid->addWidget(conveyor, 0, 1);
    grid->addWidget(drawing, 1, 0, 2, 1);
    grid->addWidget(track, 1, 1);
    grid->addWidget(anim, 2, 1);
    grid->addWidget(sheet, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1 = button(QStringLiteral("取 消"), this, "Command1"));
    buttons->addWidget(Command3 = button(QStringLiteral("确 认"), this, "Command3"));
    grid->addLayout(buttons, 3, 1, Qt::AlignBottom);
    setFixedSize(sizeHint());
    // Done before the toggled signals are connected, so filling in the boxes writes nothing back.
    showSwitches();

    using namespace kova::init_Line;
    connect(Command5, &QPushButton::clicked, this, [] { choose_ConvOuterColor(); });
    connect(Command4, &QPushButton::clicked, this, [] { choose_ConvInnerColor(); });
    connect(Command2, &QPushButton::clicked, this, [] { choose_TrackOuterColor(); });
    connect(Command6, &QPushButton::clicked, this, [] { choose_TrackInnerColor(); });
    connect(Command8, &QPushButton::clicked, this, [] { choose_ConvInnerColor(); });
    connect(Command9, &QPushButton::clicked, this, [] { kova::frmMDI::graphic_setColor(); });
    connect(Command10, &QPushButton::clicked, this, [] { font_form::set_Font(); });
    connect(Command7, &QPushButton::clicked, this, [] { set_Background(); });
    connect(Command1, &QPushButton::clicked, this, [this] { leave(); });
    connect(Command3, &QPushButton::clicked, this, [this] { confirm(); });
    // The lambdas keep a reference to the run view, which must outlive the dialog. The cancel
    // button does not undo a toggle.
    RunView& view = kova::frmMDI::run_View();
    connect(Check1, &QCheckBox::toggled, this, [&view](bool on) { view.partAnimation = on; });
    connect(Check2, &QCheckBox::toggled, this, [&view](bool on) { view.fluidAnimation = on; });
    connect(Check3, &QCheckBox::toggled, this, [&view](bool on) { view.pathAnimation = on; });
}

void init_Line::showSwitches()
{
    // Runs again at each opening, as the switches may have changed while the dialog was hidden. By
    // then a changed box fires toggled, which merely stores the value just read.
    const RunView& view = kova::frmMDI::run_View();
    Check1->setChecked(view.partAnimation);
    Check2->setChecked(view.fluidAnimation);
    Check3->setChecked(view.pathAnimation);
}

// The texts go over unparsed and the core decides. On false the dialog stays open with its fields
// as typed.
void init_Line::confirm()
{
    kova::init_Line::Fields f;
    f.pipeOuter = Text1->text();
    f.pipeInner = Text2->text();
    f.lineStyle = Combo1->currentText();
    f.lineWidth = Text3->text();
    f.fillStyle = Combo2->currentIndex();
    f.pickRadius = Text4->text();
    f.animInterval = Text5->text();
    f.convPrecision = Text6->text();
    f.convWidth = Text7->text();
    f.convInner = Text13->text();
    f.trackWidth = Text9->text();
    f.trackInner = Text8->text();
    f.trackSpace = Text12->text();
    f.sheetWidth = Text10->text();
    f.sheetHeight = Text11->text();
    if (kova::init_Line::confirm(f))
        leave();
}

// Both buttons only hide the dialog: it keeps what was typed until it is closed.
void init_Line::leave()
{
    if (frmMDI* m = main_Window())
        m->Comd7->setBackColor(kButtonFace);
    // A modal showing sits in exec(), which done() ends with a result; a modeless one has no loop
    // to end. The object stays in its holder either way.
    if (isModal())
        done(QDialog::Accepted);
    else
        hide();
}

void init_Line::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    kova::init_Line::Form_Unload();
    // The object cannot be destroyed inside its own event handler, so it is only marked below;
    // show_Settings frees it when it makes the next one.
    if (frmMDI* m = main_Window())
        m->Comd7->setBackColor(kButtonFace);
    // Closed by its close box: the next opening loads it afresh.
    unloaded = true;
}

init_Line* settings_Dialog()
{
    // A hidden dialog still counts as loaded; one closed by its close box does not, though its
    // object is still there.
    init_Line* d = settingsHolder().get();
    return d && !d->unloaded ? d : nullptr;
}

void unload_Settings()
{
    // Destruction sends no close event, so Form_Unload does not run on this path.
    settingsHolder().reset();
}

void show_Settings(bool modal)
{
    std::unique_ptr<init_Line>& dialog = settingsHolder();
    // The new dialog is fully built before the assignment destroys the closed one.
    if (!dialog || dialog->unloaded)
        dialog = std::make_unique<init_Line>();
    dialog->showSwitches();
    if (modal) {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->exec();
        // The object is used again, so the modality is put back; leave() goes by isModal().
        dialog->setWindowModality(Qt::NonModal);
        return;
    }
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    // show() alone would leave an already visible dialog behind other windows.
    dialog->raise();
}

}  // namespace kova::ui
