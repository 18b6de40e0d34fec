/*
 * Holds three windows over a model's variables: a paged grid editor, a dialog for the definition
 * and start value, and a list view. open_Variable chooses between the first two from the node's
 * dimension and its initial_Value. Guarded pointers keep one window of each kind; opening one
 * hides the report and layout windows, and closing normally brings the layout back. The widgets
 * pass input to kova::init_array, init_varable and init_VARview and redraw from what those hold.
 * The edited node travels in the shared Model_base::cur_EditNode, so the order of closing, setting
 * and opening matters.
 */
#include "ui/TableWindows.h"

#include "datatables/Mdata.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/script/NodeValues.h"
#include "grid/GridWindow.h"
#include "grid/TableEditor.h"
#include "grid/VariableView.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Module1.h"
#include "ui/ReportWindows.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>

namespace kova::ui {

// Called when the table editor closes with a commit result other than Layout. True means that the
// dialog has taken over and the layout window stays hidden; while this is empty the layout is
// shown.
std::function<bool(kova::init_array::CommitEnd)> show_PlanningDialog;

namespace {

// The open windows (null once deleted, also with the main window).
QPointer<init_array> g_editor;
QPointer<init_varable> g_dialog;
QPointer<init_VARview> g_view;
// The frame around g_view, tracked apart from it because it stays null when there is no main
// window.
QPointer<QMdiSubWindow> g_viewWindow;

// Back colour of a workbook button whose importLit or exportLit flag is on.
constexpr int32_t kLitColour = 0x00FFC0C0;

QFont uiFont(double points)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSizeF(points);
    return f;
}

// The layout window back in front, redrawn with the fluids in the pipes.
void showLayout()
{
    if (frmMDI* m = main_Window()) {
        m->show_Layout(true);
        Model_drawings::redraw_Layout();
        Model_continuos::draw_allPipeFluids();
    }
}

// The table editor switches the tree off in its constructor and on again in its query step, so no
// other node can be picked there in between.
void enableModelTree(bool on)
{
    if (frmMDI* m = main_Window())
        m->model_tree->setEnabled(on);
}

// The import flag chooses only the heading; the file, sheet and range names come from the same
// node fields in both directions.
QString bindingText(bool import, const model& node)
{
    return (import ? QStringLiteral("【EXCEL数据导入】数据表名：  ") : QStringLiteral("【EXCEL数据导出】数据表名：  "))
           + node.data_EXCEL_fileName + QStringLiteral("表单名：  ") + node.data_EXCEL_sheetName
           + QStringLiteral("数据区域名：  ") + node.data_EXCEL_rangeName;
}

}  // namespace

// ---- the table editor ----

init_array::init_array()
    : GridForm(kova::init_array::grid(), QStringLiteral("变量初始化赋值"), QStringLiteral("init_array"))
{
    kova::init_array::Form_Load();
    enableModelTree(false);
    Module1::cur_Form = this;
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("数组初始化赋值"), QRectF(4920, 600, 9000, 420), 12);
    // Command1_Click reports whether the page turned, so its result goes through afterTurn;
    // deleting and resetting only repaint.
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("增加"), 2160, 1320, 855, [this] {
        afterTurn(kova::init_array::Command1_Click());
    });
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("删除"), 3120, 1320, 855, [this] {
        kova::init_array::Command2_Click();
        refresh();
    });
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("数据重置"), 4080, 1320, 855, [this] {
        kova::init_array::Command3_Click();
        refresh();
    });
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("重定义"), 5040, 1320, 975, [this] { Command4_Click(); });
    // Confirm does not commit anything itself: unload leads to onQueryUnload, and the table is
    // committed there.
    Confirm = addButton(QStringLiteral("确认"), QStringLiteral("确认"), 6120, 1320, 855, [this] { unload(); });
    m_add = addMenuItem(QStringLiteral("m_add"), QStringLiteral("增加"), [this] {
        kova::init_array::m_add_Click();
        refresh();
    });
    m_copy = addMenuItem(QStringLiteral("m_copy"), QStringLiteral("复制"), [this] {
        kova::init_array::m_copy_Click();
        refresh();
    });
    m_paste = addMenuItem(QStringLiteral("m_paste"), QStringLiteral("粘贴"), [this] { afterTurn(kova::init_array::m_paste_Click()); });
    m_del = addMenuItem(QStringLiteral("m_del"), QStringLiteral("删除"), [this] {
        kova::init_array::Command2_Click();
        refresh();
    });
    m_prepage = addMenuItem(QStringLiteral("m_prepage"), QStringLiteral("上一页"), [this] { afterTurn(kova::init_array::m_prepage_Click()); });
    m_nextpage = addMenuItem(QStringLiteral("m_nextpage"), QStringLiteral("下一页"), [this] { afterTurn(kova::init_array::m_nextpage_Click()); });
    m_edit->setTitle(QStringLiteral("数据编辑"));

    // One picker serves the whole grid. It stays hidden until Text1_GotFocus lays it over a cell,
    // and moving the pointer onto the bare canvas hides it again.
    DTPicker1 = new QDateEdit(Picture1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    DTPicker1->hide();
    tw::setGeometry(DTPicker1, 0, 0, 1754, 375);
    // The date picked becomes the text of the cell the picker was opened on.
    QObject::connect(DTPicker1->calendarWidget(), &QCalendarWidget::clicked, DTPicker1, [this](const QDate& d) {
        // cur_T is set when the picker is shown on a cell; while it is 0 a picked date goes
        // nowhere.
        if (cur_T == 0)
            return;
        // The text is made by the vb helpers, not from the picker's own display format, so
        // changing yyyy/M/d above does not change what the cell receives.
        kova::init_array::DTPicker1_CloseUp(cur_T, vb::formatDate(vb::dateSerial(d.year(), d.month(), d.day())));
        refresh();
    });

    Picture1->onTextChanged = [](int k, const QString& text) { kova::init_array::Text1_Change(k, text); };
    Picture1->onCellFocus = [this](int k) { Text1_GotFocus(k); };
    Picture1->onCellMove = [this](int k) {
        kova::init_array::mouse_Cell = k;
        Module1::cur_Form = this;
    };
    Picture1->onCanvasMove = [this] {
        hover(nullptr);
        DTPicker1->hide();
        Module1::cur_Form = this;
    };
    Picture1->onPress = [this](Qt::MouseButton b) {
        // A refused press ends here, so the edit menu does not open for it either.
        if (grid::refuse_CanvasPress())
            return;
        if (b == Qt::RightButton)
            m_edit->popup(QCursor::pos());
    };
    onActivate = [] { Model_base::cur_EditNode = kova::init_array::open_Node; };
    onQueryUnload = [] {
        // The commit comes first, as its result decides what is shown next. The layout returns for
        // Layout, when no planning dialog is installed, or when that dialog answers false. The
        // test for an empty function has to precede the call, because calling an empty
        // std::function throws.
        const kova::init_array::CommitEnd end = kova::init_array::commit_table();
        if (end == kova::init_array::CommitEnd::Layout || !show_PlanningDialog || !show_PlanningDialog(end))
            showLayout();
        enableModelTree(true);
    };
    onUnloaded = [this] {
        if (g_editor == this)
            g_editor = nullptr;
    };
}

// Scrolls home only after a page turn, so a change on the same page keeps the scroll position.
void init_array::afterTurn(bool turned)
{
    if (turned)
        scrollHome();
    refresh();
}

// Columns of kind 1 get the date picker; focus in another kind hides it and leaves cur_T alone.
// The picker is placed 50 twips above the cell's text area and raised over the grid, and cur_T
// then tells the calendar's click handler which cell to fill.
void init_array::Text1_GotFocus(int k)
{
    if (kova::init_array::column_Kind(Picture1->grid().cellColumn(k)) != 1) {
        DTPicker1->hide();
        return;
    }
    const QRectF cell = Picture1->grid().cellTextRect(k);
    tw::move(DTPicker1, cell.left(), cell.top() - 50);
    DTPicker1->show();
    DTPicker1->raise();
    cur_T = k;
}

// The column count, the node and its kind word are taken before unload, because closing commits
// the table and may change the shared state. The node is then set again for the dialog that
// follows. With no current node the click ends and the editor stays open.
void init_array::Command4_Click()
{
    const int w = kova::init_array::redefine_Columns();
    const ModelPtr node = Model_base::cur_EditNode;
    if (!node)
        return;
    const QString kind = kova::init_array::kind_Word(node->type_ID);
    unload();
    Model_base::cur_EditNode = node;
    open_VariableDialog(node, kind + node->fullName() + QStringLiteral("定义:"), QString(), w);
}

// Returns false without building a window when check_Table or fill_Slot refuses the node. A
// refusal by check_Table leaves an open editor alone, but one by fill_Slot comes after that editor
// was closed. The close has to sit between the two, since it commits the old table and fill_Slot
// then loads the shared slot anew.
bool open_TableEditor(const ModelPtr& node, bool withKind, const QString& caption)
{
    kova::Module1::grid_curSlot = kova::Module1::kTableEditor;
    if (!kova::init_array::check_Table(*node))
        return false;
    if (g_editor || kova::Module1::grid_FormUsed[kova::Module1::kTableEditor] == 1)
        close_TableEditor();
    Model_base::cur_EditNode = node;
    if (!kova::init_array::fill_Slot(*node))
        return false;
    // Built only after the slot is filled, because the constructor hands kova::init_array::grid()
    // to its base and runs Form_Load.
    g_editor = new init_array;
    // The editor's load hides the report windows, the list view and the layout window.
    hide_ReportWindows();
    if (frmMDI* m = main_Window())
        m->hide_Layout();
    // withKind matters only when no caption was given and the title is made from the node.
    g_editor->Label1->setText(caption.isEmpty() ? kova::init_array::title(*node, withKind) : caption);
    kova::init_array::show_Table();
    show_Form(*g_editor);
    g_editor->refresh();
    return true;
}

init_array* table_Editor()
{
    return g_editor;
}

// Does nothing when no editor is open. The pointer is also cleared by hand, so the editor is no
// longer found here even if the window object is deleted later.
void close_TableEditor()
{
    if (g_editor)
        g_editor->unload();
    g_editor = nullptr;
}

// ---- the variable definition dialog ----

init_varable::init_varable()
{
    setObjectName(QStringLiteral("init_varable"));
    setWindowTitle(QStringLiteral("变量定义"));
    setFont(uiFont(9));
    // These helpers fix the heights (buttons 375, labels 300, boxes 330 twips) and place each
    // control relative to its parent, so positions inside a frame count from that frame's corner.
    auto button = [this](QWidget* parent, const QString& name, const QString& caption, double l, double t, double w) {
        auto* b = new CommandButton(caption, parent, name);
        tw::setGeometry(b, l, t, w, 375);
        return b;
    };
    auto label = [](QWidget* parent, const QString& text, double l, double t, double w) {
        auto* lb = new QLabel(text, parent);
        tw::setGeometry(lb, l, t, w, 300);
        return lb;
    };
    auto box = [](QWidget* parent, const QString& name, double l, double t, double w) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        tw::setGeometry(e, l, t, w, 330);
        return e;
    };
    // Frame1 belongs to a single variable, Frame2 and Frame3 to an array; show_View enables one
    // side and disables the other.
    Frame1 = new QGroupBox(QStringLiteral("单变量"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    tw::setGeometry(Frame1, 240, 120, 10200, 900);
    label(Frame1, QStringLiteral("初值"), 240, 420, 600);
    Text3 = box(Frame1, QStringLiteral("Text3"), 840, 390, 3000);
    Text3->setText(QStringLiteral("0"));
    Command6 = button(Frame1, QStringLiteral("Command6"), QStringLiteral("EXCEL导入"), 4200, 370, 1500);
    Command7 = button(Frame1, QStringLiteral("Command7"), QStringLiteral("EXCEL导出"), 5900, 370, 1500);

    Frame2 = new QGroupBox(QStringLiteral("数组定义"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    tw::setGeometry(Frame2, 240, 1140, 10200, 3960);
    label(Frame2, QStringLiteral("列名称"), 240, 420, 900);
    Text1 = box(Frame2, QStringLiteral("Text1"), 1140, 390, 2400);
    label(Frame2, QStringLiteral("数据项"), 240, 900, 900);
    Combo1 = new QComboBox(Frame2);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->addItems(kova::init_varable::combo_Items());
    tw::setGeometry(Combo1, 1140, 870, 2400, 330);
    Command1 = button(Frame2, QStringLiteral("Command1"), QStringLiteral("修 改"), 1140, 1380, 1100);
    List1 = new QListWidget(Frame2);
    List1->setObjectName(QStringLiteral("List1"));
    tw::setGeometry(List1, 3840, 390, 3000, 3360);
    Command9 = button(Frame2, QStringLiteral("Command9"), QStringLiteral("上升"), 7020, 390, 900);
    Command10 = button(Frame2, QStringLiteral("Command10"), QStringLiteral("下降"), 7020, 900, 900);
    Option1 = new QRadioButton(QStringLiteral("有无参数列"), Frame2);
    Option1->setObjectName(QStringLiteral("Option1"));
    // The button's state is not left to radio group rules: show_View sets it from view_.optionOn,
    // and the filter installed below catches the double click that turns it off.
    Option1->setAutoExclusive(false);
    tw::setGeometry(Option1, 240, 2040, 1800, 330);
    Option1->installEventFilter(this);
    label(Frame2, QStringLiteral("参数列号"), 240, 2520, 900);
    Text2 = box(Frame2, QStringLiteral("Text2"), 1140, 2490, 1200);
    Text2->setText(QStringLiteral("0"));
    Label7 = label(Frame2, QStringLiteral("当前列数"), 240, 3060, 900);
    Label7->setObjectName(QStringLiteral("Label7"));
    Text4 = box(Frame2, QStringLiteral("Text4"), 1140, 3030, 1200);
    Command8 = button(Frame2, QStringLiteral("Command8"), QStringLiteral("重定义列数"), 2460, 3010, 1300);
    // These three appear only when load receives a column count above 0.
    Label7->hide();
    Text4->hide();
    Command8->hide();

    Frame3 = new QGroupBox(QStringLiteral("数组初始化"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    tw::setGeometry(Frame3, 240, 5220, 10200, 1260);
    Check1 = new QCheckBox(QStringLiteral("自定义输入"), Frame3);
    Check1->setObjectName(QStringLiteral("Check1"));
    tw::setGeometry(Check1, 240, 390, 1500, 330);
    Command4 = button(Frame3, QStringLiteral("Command4"), QStringLiteral("EXCEL导入"), 1980, 370, 1500);
    Command5 = button(Frame3, QStringLiteral("Command5"), QStringLiteral("EXCEL导出"), 3660, 370, 1500);
    Label6 = new QLabel(Frame3);
    Label6->setObjectName(QStringLiteral("Label6"));
    tw::setGeometry(Label6, 240, 810, 9700, 330);

    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("确 认"), 3600, 6600, 1200);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取 消"), 5400, 6600, 1200);
    resize(tw::px(10800), tw::px(7500));

    // A list without a current row reports -1, which is skipped. Otherwise the logic returns the
    // column's name and combo index, where -1 leaves the combo with no item selected.
    QObject::connect(List1, &QListWidget::currentRowChanged, List1, [this](int row) {
        if (row < 0)
            return;
        QString name;
        int combo = -1;
        kova::init_varable::List1_Click(row, name, combo);
        Text1->setText(name);
        Combo1->setCurrentIndex(combo);
    });
    // Signals are blocked because clearing and filling move the current row and would run the
    // handler above on a half-filled list. sel_Col counts from 1 and list rows from 0, so sel_Col
    // = 3 selects row 2; below 1 nothing is selected.
    auto refill = [this](const QStringList& columns) {
        const QSignalBlocker block(List1);
        List1->clear();
        List1->addItems(columns);
        if (kova::init_varable::sel_Col >= 1)
            List1->setCurrentRow(kova::init_varable::sel_Col - 1);
    };
    QObject::connect(Command1, &QPushButton::clicked, Command1, [this, refill] {
        QStringList columns;
        // The combo is editable, so its text may differ from the chosen item. With item 2 selected
        // and its text changed by hand, -1 is passed instead of 2.
        const int combo = Combo1->currentText() == Combo1->itemText(Combo1->currentIndex()) ? Combo1->currentIndex() : -1;
        if (kova::init_varable::Command1_Click(Text1->text(), combo, columns))
            refill(columns);
    });
    QObject::connect(Command9, &QPushButton::clicked, Command9, [refill] {
        QStringList columns;
        if (kova::init_varable::Command9_Click(columns))
            refill(columns);
    });
    QObject::connect(Command10, &QPushButton::clicked, Command10, [refill] {
        QStringList columns;
        if (kova::init_varable::Command10_Click(columns))
            refill(columns);
    });
    QObject::connect(Option1, &QRadioButton::clicked, Option1, [this] {
        kova::init_varable::Option1_Click(view_, true);
        show_View();
    });
    QObject::connect(Check1, &QCheckBox::toggled, Check1, [this](bool on) { view_.customInput = on; });
    QObject::connect(Command8, &QPushButton::clicked, Command8, [this, refill] {
        QStringList columns;
        // The list and view_.columns change only when the logic accepts the new count, and they
        // change together so that the view keeps matching what is shown.
        if (kova::init_varable::Command8_Click(Text4->text(), Text2->text(), view_.optionOn, columns)) {
            refill(columns);
            view_.columns = columns;
        }
    });
    QObject::connect(Command3, &QPushButton::clicked, Command3, [this] {
        // The dialog closes only when the logic accepts the entries; otherwise it stays open with
        // what was typed.
        if (kova::init_varable::Command3_Click(Text3->text(), Check1->isChecked(), Text2->text(), view_.optionOn))
            unload();
    });
    QObject::connect(Command2, &QPushButton::clicked, Command2, [this] { unload(); });
    // Serves all four workbook buttons: the first flag tells a single variable from an array, the
    // second import from export. Command5 passes false, false, an array export.
    auto workbook = [this](bool single, bool import) {
        kova::init_varable::workbook_Click(single, import);
    };
    QObject::connect(Command6, &QPushButton::clicked, Command6, [workbook] { workbook(true, true); });
    QObject::connect(Command7, &QPushButton::clicked, Command7, [workbook] { workbook(true, false); });
    QObject::connect(Command4, &QPushButton::clicked, Command4, [workbook] { workbook(false, true); });
    QObject::connect(Command5, &QPushButton::clicked, Command5, [workbook] { workbook(false, false); });
}

// Form_Load describes the node in view_, and the widgets are filled from that. A redefineColumns
// above 0 reveals the column count row and is stored in initial_numCol, which must happen before
// show_View because that reads it. For an array the start value box just shows 0.
void init_varable::load(const ModelPtr& node, int redefineColumns)
{
    view_ = kova::init_varable::Form_Load(node);
    if (redefineColumns > 0) {
        Label7->show();
        Text4->show();
        Command8->show();
        Text4->setText(QString::number(redefineColumns));
        kova::init_varable::initial_numCol = redefineColumns;
    }
    {
        const QSignalBlocker block(List1);
        List1->clear();
        List1->addItems(view_.columns);
    }
    Combo1->setCurrentIndex(0);
    Text3->setText(view_.single ? view_.initialText : QStringLiteral("0"));
    Text2->setText(view_.parameterText);
    show_View();
}

// Works out enabled states, check marks and button colours from view_ alone, plus the shared
// column count and chooser. Handlers therefore change view_ first and call this afterwards; a
// state set directly on a widget is overwritten here.
void init_varable::show_View()
{
    const bool single = view_.single;
    const bool chooser = static_cast<bool>(kova::init_varable::chooser_Call);
    Frame1->setEnabled(single);
    Frame2->setEnabled(!single);
    Frame3->setEnabled(!single);
    Option1->setEnabled(!single && view_.optionEnabled);
    Option1->setChecked(view_.optionOn);
    // The parameter column can be typed only for an array whose option is both available and on. A
    // locked parameter blocks it only during a redefinition: with parameterLocked set,
    // initial_numCol = 4 disables the box and 0 does not.
    Text2->setEnabled(!single && view_.optionEnabled && view_.optionOn
                      && !(kova::init_varable::initial_numCol > 0 && view_.parameterLocked));
    Check1->setChecked(view_.customInput);
    // The workbook buttons start the sheet and range chooser; they wait for it.
    for (CommandButton* b : {Command4, Command5, Command6, Command7})
        b->setEnabled(chooser);
    Command6->setBackColor(single && view_.importLit ? kLitColour : kButtonFace);
    Command7->setBackColor(single && view_.exportLit ? kLitColour : kButtonFace);
    Command4->setBackColor(!single && view_.importLit ? kLitColour : kButtonFace);
    Command5->setBackColor(!single && view_.exportLit ? kLitColour : kButtonFace);
}

// Runs on activation of the sub-window, lets the logic update view_ and redraws from it. For a
// single variable whose N is 1 the binding line is cleared, even if the opener had set one.
void init_varable::Form_Activate()
{
    kova::init_varable::Form_Activate(view_);
    if (view_.single && kova::init_varable::node() && kova::init_varable::node()->N == 1)
        Label6->clear();
    show_View();
}

// window_ is set first because eventFilter compares against it to recognise the close of the
// sub-window.
void init_varable::attach(QMdiSubWindow* window)
{
    window_ = window;
    own_ChildWindow(window_, this, [this] { Form_Activate(); });
}

bool init_varable::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::Close)
        closed();
    // A double click on the parameter option turns it off.
    if (watched == Option1 && e->type() == QEvent::MouseButtonDblClick) {
        kova::init_varable::Option1_Click(view_, false);
        show_View();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// With a sub-window the close event comes back through eventFilter to closed(), so the frame's own
// close box takes the same path. Without one, closed() is called directly.
void init_varable::unload()
{
    if (window_)
        window_->close();
    else
        closed();
}

// Does its work once: unloaded_ is set before anything else, so a second or nested close stops at
// the test. Without a sub-window the dialog removes itself, through deleteLater because one of its
// own button handlers may still be running.
void init_varable::closed()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    kova::init_varable::Form_Unload();
    if (g_dialog == this)
        g_dialog = nullptr;
    if (!window_)
        deleteLater();
    showLayout();
}

// An open dialog is unloaded first, since both would work on the same kova::init_varable state,
// and cur_EditNode is set only after that close. Without a main window the dialog is still built
// and loaded, but it gets no sub-window and is not shown here.
init_varable& open_VariableDialog(const ModelPtr& node, const QString& caption, const QString& binding,
                                  int redefineColumns)
{
    if (g_dialog)
        g_dialog->unload();
    Model_base::cur_EditNode = node;
    g_dialog = new init_varable;
    hide_ReportWindows();
    if (frmMDI* m = main_Window()) {
        m->hide_Layout();
        QMdiSubWindow* w = m->addChild(g_dialog);
        g_dialog->attach(w);
    }
    g_dialog->load(node, redefineColumns);
    g_dialog->setWindowTitle(caption);
    if (g_dialog->window()) {
        g_dialog->window()->setWindowTitle(caption);
        g_dialog->window()->showNormal();
        // The form's 10800 x 7500 twips inside the sub-window's frame.
        QMdiSubWindow* w = g_dialog->window();
        // Size less contents rectangle is the frame; adding the wanted contents gives the outer
        // size. A frame taking 16 x 39 pixels around contents of 720 x 500 makes 736 x 539.
        w->resize(w->size() - w->contentsRect().size() + QSize(tw::px(10800), tw::px(7500)));
    }
    if (!binding.isEmpty())
        g_dialog->Label6->setText(binding);
    Module1::cur_Form = g_dialog;
    return *g_dialog;
}

init_varable* variable_Dialog()
{
    return g_dialog;
}

// A null node or one without data is ignored, and more than three dimensions end in a message. One
// dimension goes straight to the dialog, where N = 2 adds the import binding and N = 3 the export
// binding. The rest is decided by initial_Value.
void open_Variable(const ModelPtr& node, bool modelTree)
{
    if (!node || !node->data)
        return;
    const Mdata& d = *node->data;
    if (d.n_Dim > 3) {
        desktop().msgBox(QStringLiteral("不支持3维数组输入初始化定义，请核查！"));
        return;
    }
    const QString kind = kova::init_array::kind_Word(node->type_ID);
    const QString caption = (modelTree ? kind : QString()) + node->fullName() + QStringLiteral("定义:");
    if (d.n_Dim == 1) {
        QString binding;
        if (node->N == 2)
            binding = bindingText(true, *node);
        else if (node->N == 3)
            binding = bindingText(false, *node);
        open_VariableDialog(node, caption, binding);
        return;
    }
    // For a table initial_Value serves as a mode number. Banker's rounding sends halves to the
    // even neighbour, so 0.5 becomes 0 while 1.5 and 2.5 both become 2.
    const int mode = static_cast<int>(vb::roundBankers(node->initial_Value));
    switch (mode) {
    case 2: open_TableEditor(node, modelTree); return;
    // Mode 4 puts the kind word in the caption whatever modelTree says; modes 1 and 0 use the
    // caption built above.
    case 4: open_VariableDialog(node, kind + node->fullName() + QStringLiteral("定义:"), bindingText(false, *node)); return;
    case 1: open_VariableDialog(node, caption, bindingText(true, *node)); return;
    case 0: open_VariableDialog(node, caption); return;
    default: return;  // a derived table opens nothing
    }
}

// ---- the variable list view ----


init_VARview::init_VARview()
{
    setObjectName(QStringLiteral("init_VARview"));
    setWindowTitle(QStringLiteral("变量统计"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(uiFont(9));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setMouseTracking(true);
    Command1 = new CommandButton(QStringLiteral("导出到EXCEL"), this, QStringLiteral("Command1"));
    tw::setGeometry(Command1, 0, 0, 1500, 375);
    // Tested once, at construction: a chooser installed later does not enable the button of a view
    // that already exists.
    Command1->setEnabled(static_cast<bool>(kova::init_VARview::chooser_Call));
    // The button turns green under the pointer, and movement over the list or the bare window
    // turns it back. The list is watched through its viewport, as that is where an item view
    // receives mouse events.
    Command1->onMouseMove = [this] { Command1->setBackColor(kHoverGreen); };
    watchMouseMove(ListView1->viewport(), [this] { Command1->setBackColor(kButtonFace); });
    watchMouseMove(this, [this] { Command1->setBackColor(kButtonFace); });
    QObject::connect(Command1, &QPushButton::clicked, Command1, [] { kova::init_VARview::Command1_Click(); });
    tw::move(ListView1, 600, 800);
    resize(tw::px(13000), tw::px(4500));
}

// The list keeps its left edge and takes the window less 1000 twips in width and 1150 in height,
// not below 0. A window of 13000 x 4500 gives 12000 x 3350. The button ends flush with the list's
// right edge: 600 + 12000 - 1500 puts its left at 11100, and 800 - 375 - 80 its top at 345.
void init_VARview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const double W = tw::twips(width());
    const double H = tw::twips(height());
    QRectF list = tw::rect(ListView1);
    list.moveTop(800);
    list.setWidth(std::max(0.0, W - 1000));
    list.setHeight(std::max(0.0, H - 1150));
    tw::setRect(ListView1, list);
    tw::setGeometry(Label1, list.left(), list.top() - 300, list.width(), 400);
    const QRectF b = tw::rect(Command1);
    tw::move(Command1, list.left() + list.width() - b.width(), list.top() - b.height() - 80);
}

// Rebuilds headings, widths and rows from the columns and rows in kova::init_VARview, so dis_Array
// has to have filled them. The items are gathered first and added in one call, which spares the
// view an update for each row.
void init_VARview::show_List()
{
    using namespace kova::init_VARview;
    ListView1->clear();
    ListView1->setColumnCount(static_cast<int>(columns.size()));
    QStringList heads;
    for (const Column& c : columns)
        heads << c.caption;
    ListView1->setHeaderLabels(heads);
    for (size_t i = 0; i < columns.size(); ++i)
        ListView1->setColumnWidth(int(i), tw::px(columns[i].width));
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows.size()));
    for (const QStringList& row : rows)
        items << new QTreeWidgetItem(row);
    ListView1->addTopLevelItems(items);
    Label1->setText(kova::init_VARview::Label1);
}

namespace {

// The list view's sub-window: active or not, and closing (the view goes with it, the layout
// window comes back).
class ViewWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    // varView_OpenID drops to 0 when the sub-window loses activation or closes; the callback given
    // to own_ChildWindow sets it back to 1. Events are passed on, so the window still closes in
    // the usual way.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == g_viewWindow.data()) {
            if (e->type() == QEvent::WindowDeactivate)
                kova::init_VARview::varView_OpenID = 0;
            if (e->type() == QEvent::Close) {
                kova::init_VARview::varView_OpenID = 0;
                showLayout();
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

// An existing view is reused: the window is built and the other windows hidden only when there is
// none, while the contents are refilled on each call. dis_Array has to run before show_List, which
// copies its result. Without a main window the view is filled and returned but not shown.
init_VARview& show_VariableView(const model& node)
{
    frmMDI* m = main_Window();
    if (!g_view) {
        g_view = new init_VARview;
        if (m) {
            g_viewWindow = m->addChild(g_view);
            // The watcher is a child of the sub-window it watches, so Qt deletes the two together.
            own_ChildWindow(g_viewWindow, new ViewWatcher(g_viewWindow), [] { kova::init_VARview::varView_OpenID = 1; });
        }
        kova::init_VARview::varView_OpenID = 1;
        hide_ReportWindows();
        if (m)
            m->hide_Layout();
    }
    kova::init_VARview::dis_Array(node);
    g_view->show_List();
    if (g_viewWindow)
        g_viewWindow->showMaximized();
    return *g_view;
}

init_VARview* variable_View()
{
    return g_view;
}

// Connects the model's list display call and the main window's close call to the functions above;
// calling it again just replaces them with the same ones.
void install_TableWindows()
{
    Model_base::dis_ArrayView = [](const model& node) { show_VariableView(node); };
    ModelWindowCalls& calls = model_WindowCalls();
    calls.close_TableEditor = [] { close_TableEditor(); };
}

}  // namespace kova::ui
