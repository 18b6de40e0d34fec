/*
 * Two modal dialogs edit the shared lists of the optimisation set-up: init_OPT the variables in
 * opt_varList, init_Constrain the constraints in opt_conList. The first works in two modes set by
 * open_By: 0 adds a variable for the element picked in the tree, 1 changes or deletes rows already
 * listed. The second picks variables from opt_varList as weighted terms, composes them into an
 * expression and stores it with a relation and a value. Each dialog is built on first use and then
 * reused, so the openers set title, mode and buttons before each showing, and showEvent reloads
 * the lists.
 */
#include "ui/dialogs/OptDialogs.h"

#include "engine/handling/Palette.h"
#include "optimisation/OptSetup.h"
#include "optimisation/OptTree.h"
#include "planning/PlanningTables.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace kova::ui {

using namespace Model_base;

namespace {

const QString kCaption = QStringLiteral("优化元素名称：");

// The messages are UTF-8 literals, so they need fromUtf8 to reach the message box intact.
void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text), vbOKOnly);
}

// The element path of a full name: without its "MM_Model_".
QString pathOf(const model& node)
{
    // The prefix is nine characters long, so "MM_Model_A_B" gives "A_B". The prefix itself is not
    // checked; every name passed in is expected to carry it.
    return node.fullName().mid(9);
}

// A modal dialog of the set-up: fixed size, no control box (only its buttons close it).
void setupDialog(QDialog& d, const char* name, const QString& caption)
{
    d.setObjectName(QLatin1String(name));
    d.setWindowTitle(caption);
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
    // title alone. Escape is not covered by these flags, so both dialogs also swallow it in
    // keyPressEvent.
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d.setModal(true);
    tw::resize(&d, 13500, 9200);
}

// Radio buttons exclude each other only among those with the same parent. The parent given here
// therefore decides the group: Option1 and Option2 of init_OPT sit on the dialog, not in the
// frames they switch.
QRadioButton* option(QWidget* parent, const char* name, const QString& caption, double left, double top,
                     double width)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    o->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    tw::setGeometry(o, left, top, width, form::kRowHeight);
    return o;
}

// A list view in report form with its header captions.
QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& headers, double left, double top,
                      double width, double height)
{
    auto* v = new QTreeWidget(parent);
    v->setObjectName(QLatin1String(name));
    v->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    v->setRootIsDecorated(false);
    v->setColumnCount(int(headers.size()));
    v->setHeaderLabels(headers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy Qt delivers right presses to the widget as mouse events and passes no
    // context menu request to the parent; the popups are opened from those presses through
    // onPress.
    v->setContextMenuPolicy(Qt::PreventContextMenu);
    tw::setGeometry(v, left, top, width, height);
    return v;
}

// Columns after the first share the width the first leaves.
void shareColumns(QTreeWidget* v, int first, int count)
{
    // The number column gets a fixed 600 twips and the others split the rest evenly, but none goes
    // below 600 twips. With 700 pixels left and seven columns, each gets 100. The view must
    // already have its geometry, since its width is read here.
    v->setColumnWidth(0, tw::px(600));
    const int rest = v->width() - v->columnWidth(0) - 4;
    for (int c = first; c < first + count; ++c)
        v->setColumnWidth(c, std::max(tw::px(600), rest / count));
}

// Rebuilds all rows, which also drops the view's own selection. The dialogs therefore remember the
// chosen row as an index of their own (current_, curVar_, curTerm_, curCon_) and must check or
// reset it after a refill.
void fillRows(QTreeWidget* v, const std::vector<QStringList>& rows)
{
    v->clear();
    QList<QTreeWidgetItem*> items;
    for (const QStringList& r : rows)
        items << new QTreeWidgetItem(r);
    v->addTopLevelItems(items);
    // A column keeps its share unless its cells or caption need more.
    const QFontMetrics m(v->font());
    // Widths only grow: a column 80 pixels wide whose longest text needs 90 becomes 106 with the
    // 16 of padding, and shorter texts later do not shrink it again.
    for (int c = 0; c < v->columnCount(); ++c) {
        int need = m.horizontalAdvance(v->headerItem()->text(c));
        for (const QTreeWidgetItem* item : items)
            need = std::max(need, m.horizontalAdvance(item->text(c)));
        v->setColumnWidth(c, std::max(v->columnWidth(c), need + 16));
    }
}

// The order of the cells must match kVarHeaders. m_selectVar_Click also reads columns 1 and 2 back
// as variable name and element path, so moving a cell here changes the terms it makes. The number
// comes from the caller, because the two dialogs number their rows differently.
QStringList cellsOf(const OptVariableRow& r, const QString& number)
{
    return {number, r.name, r.path, r.kind, r.minimum, r.maximum, r.step, r.values};
}

const QStringList kVarHeaders = {QStringLiteral("序号"), QStringLiteral("变量名称"), QStringLiteral("元素名称"),
                                 QStringLiteral("取值类型"), QStringLiteral("最小值"), QStringLiteral("最大值"),
                                 QStringLiteral("步长"), QStringLiteral("样本集")};

// A right press over a list view's rows reaches its handler.
template <class F>
void onPress(QTreeWidget* v, F f)
{
    struct Filter : QObject {
        F f;
        explicit Filter(F g, QObject* parent) : QObject(parent), f(std::move(g)) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress) {
                const auto* m = static_cast<QMouseEvent*>(e);
                f(m->button(), m->position().toPoint());
            }
            return false;
        }
    };
    // An item view receives its mouse events on the viewport, so the filter sits there and the
    // point it hands on is in viewport coordinates. It returns false, so the view still handles
    // the press as usual. The view owns the filter and deletes it.
    v->viewport()->installEventFilter(new Filter(std::move(f), v));
}

// An option turned off from code (the group would keep it on); both may then be off.
void turnOff(QRadioButton* o)
{
    // An exclusive button that is on ignores setChecked(false), hence the short switch out of the
    // group. The toggled signal it sends carries false, which the handlers of init_OPT ignore, so
    // the frames stay enabled or disabled as they were.
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

// Gives -1 for no item, which the click handlers refuse by their range check.
int rowOf(const QTreeWidget* v, QTreeWidgetItem* item)
{
    return item ? v->indexOfTopLevelItem(item) : -1;
}

// The reverse of joinedSamples: "3;5;8" gives three entries. The empty case is needed because
// splitting an empty string yields one empty entry, which would show as a blank sample.
QStringList samplesOf(const QString& values)
{
    return values.isEmpty() ? QStringList() : values.split(QLatin1Char(';'));
}

// The owner of the single init_OPT. It is empty until opt_VariableDialog fills it and again after
// unload_OptDialogs.
std::unique_ptr<init_OPT>& variableDialog()
{
    static std::unique_ptr<init_OPT> d;
    return d;
}
std::unique_ptr<init_Constrain>& constraintDialog()
{
    static std::unique_ptr<init_Constrain> d;
    return d;
}

}  // namespace

// ---- init_OPT ----

init_OPT::init_OPT()
{
    setupDialog(*this, "init_OPT", QStringLiteral("OPT初始化"));
    form::label(this, "Label1", QStringLiteral("优化变量名称："), 240, 300, 1600);
    Text1 = form::textBox(this, "Text1", QString(), 1900, 270, 3900);
    Text1->setReadOnly(true);

    Option1 = option(this, "Option1", QString(), 240, 1260, 300);
    Frame1 = form::frame(this, "Frame1", QStringLiteral("Range"), 600, 840, 5400, 2400);
    form::label(Frame1, "Label2", QStringLiteral("最小值(Min)"), 120, 450, 1700);
    Text2 = form::textBox(Frame1, "Text2", QString(), 1950, 420, 1800);
    form::label(Frame1, "Label3", QStringLiteral("最大值(Max)"), 120, 950, 1700);
    Text5 = form::textBox(Frame1, "Text5", QString(), 1950, 920, 1800);
    form::label(Frame1, "Label4", QStringLiteral("步长(Step)"), 120, 1450, 1700);
    Text6 = form::textBox(Frame1, "Text6", QString(), 1950, 1420, 1800);
    Command5 = form::button(Frame1, "Command5", QStringLiteral("修改参数"), 3950, 1880, 1300);

    Option2 = option(this, "Option2", QString(), 240, 3840, 300);
    Frame2 = form::frame(this, "Frame2", QStringLiteral("Set"), 600, 3420, 5400, 4500);
    form::label(Frame2, "Label5", QStringLiteral("参数样本"), 120, 450, 1200);
    Text3 = form::textBox(Frame2, "Text3", QString(), 1450, 420, 2300);
    Command3 = form::button(Frame2, "Command3", QStringLiteral("添 加"), 3950, 390, 1300);
    List1 = form::list(Frame2, "List1", 1450, 900, 2300, 3400);
    Command4 = form::button(Frame2, "Command4", QStringLiteral("移 除"), 3950, 900, 1300);
    Command6 = form::button(Frame2, "Command6", QStringLiteral("修改参数"), 3950, 3900, 1300);

    auto* listLabel = form::label(this, "Label6", QStringLiteral("优化变量列表"), 6300, 300, 1800);
    listLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listView1 = listView(this, "listView1", kVarHeaders, 6300, 700, 6900, 7220);
    Command1 = form::button(this, "Command1", QStringLiteral("确认"), 8800, 8130, 1500);
    Command2 = form::button(this, "Command2", QStringLiteral("取消"), 10800, 8130, 1500);

    m_edit = new QMenu(QStringLiteral("编辑"), this);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    m_delVar = m_edit->addAction(QStringLiteral("删除变量"));
    m_delVar->setObjectName(QStringLiteral("m_delVar"));

    // Only switching on matters: the button that goes off at the same moment also sends toggled,
    // and acting on that would enable the wrong frame.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseRange();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseSet();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(listView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { listView1_ItemClick(rowOf(listView1, item)); });
    onPress(listView1, [this](Qt::MouseButton b, const QPoint& at) { listView1_MouseDown(b, at); });
    connect(m_delVar, &QAction::triggered, this, [this] { m_delVar_Click(); });

    // The load: no "修改参数", no kind chosen, both frames off.
    Command5->hide();
    Command6->hide();
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    // The shares must be set before the rows are filled, because fillRows starts from the present
    // widths and only widens them.
    shareColumns(listView1, 1, 7);
    refresh_List();
}

// Shows opt_varList as it stands and drops a chosen row that no longer exists: with current_ at 3
// and three rows left (0 to 2), it becomes -1. Call it after every change to the list, since the
// edit buttons test only for a negative current_.
void init_OPT::refresh_List()
{
    std::vector<QStringList> rows;
    for (const OptVariableRow& r : opt_varList)
        rows.push_back(cellsOf(r, r.number));
    fillRows(listView1, rows);
    if (current_ >= int(opt_varList.size()))
        current_ = -1;
}

void init_OPT::chooseRange()
{
    Frame1->setEnabled(true);
    Frame2->setEnabled(false);
}

void init_OPT::chooseSet()
{
    Frame2->setEnabled(true);
    Frame1->setEnabled(false);
}

// Checks the three range boxes and reports the first problem found. A confirm, which adds a new
// variable, is stricter than a change of an existing row: 0 to 10 with step 20 is refused on
// confirm because the span is smaller than the step, but passes for a change.
bool init_OPT::rangeChecks(bool confirm)
{
    if (Text2->text().isEmpty() || Text5->text().isEmpty() || Text6->text().isEmpty()) {
        tell("参数取值或步长值为空，请核查！");
        return false;
    }
    const double lo = leading_Number(Text2->text());
    const double hi = leading_Number(Text5->text());
    const double step = leading_Number(Text6->text());
    if (lo > hi) {
        tell("参数最大值小于最小值非法，请核查！");
        return false;
    }
    if (confirm && (step <= 0 || hi - lo < step)) {
        tell("步长值非法，请核查！");
        return false;
    }
    if (!confirm && step <= 0) {
        tell("步长值小于等于0 非法，请核查！");
        return false;
    }
    // The step is above zero by now in both modes, so the division is sound. The ratio counts
    // steps: 0 to 1000 by 2 gives 500 and passes, by 1 gives 1000 and is refused.
    if ((hi - lo) / step > 500) {
        tell("优化变量取值应少于500个，请核查！");
        return false;
    }
    return true;
}

// Samples are stored as one text joined by semicolons in list order, for example "3;5;8", the form
// samplesOf takes apart again.
QString init_OPT::joinedSamples() const
{
    QStringList samples;
    for (int i = 0; i < List1->count(); ++i)
        samples << List1->item(i)->text();
    return samples.join(QLatin1Char(';'));
}

// Brings the shared count in line with the list before closing; code that reads opt_numVar relies
// on this and on showEvent.
void init_OPT::finish()
{
    opt_numVar = int(opt_varList.size());
    accept();
}

// In mode 0 this adds the variable from the boxes; a failed check returns early and leaves the
// dialog open with its entries. If neither kind is chosen, nothing is added and the dialog still
// closes.
void init_OPT::Command1_Click()
{
    if (!cur_EditNode) {
        accept();
        return;
    }
    // In mode 1 the change buttons and the delete action have already written to opt_varList, so
    // only the count and the closing remain.
    if (open_By == 1) {
        finish();
        return;
    }
    const QString path = pathOf(*cur_EditNode);
    // Name and element path together identify a variable; the same name on another element is
    // accepted.
    for (const OptVariableRow& r : opt_varList)
        if (r.path == path && r.name == Text1->text()) {
            tell("该优化变量已存在，请重新设置！");
            return;
        }
    if (Option1->isChecked()) {
        if (!rangeChecks(true))
            return;
        add_OPTvarRow({QString(), Text1->text(), path, QStringLiteral("Range"), Text2->text(), Text5->text(),
                       Text6->text(), QString()});
        // The dialog object is reused, so what was just stored must be cleared or it would appear
        // at the next opening.
        Text2->clear();
        Text5->clear();
        Text6->clear();
    } else if (Option2->isChecked()) {
        if (List1->count() == 0) {
            tell("样本为空，请重新输入变量样本值！");
            return;
        }
        add_OPTvarRow({QString(), Text1->text(), path, QStringLiteral("Set"), QString(), QString(), QString(),
                       joinedSamples()});
        List1->clear();
    }
    refresh_List();
    finish();
}

// Discards only the entries in the boxes. Changes and deletions already applied to opt_varList
// stay, since those actions write to the list at once.
void init_OPT::Command2_Click()
{
    Text2->clear();
    Text5->clear();
    Text6->clear();
    List1->clear();
    reject();
}

void init_OPT::Command3_Click()
{
    if (Text3->text().isEmpty()) {
        tell("添加样本值为空，请核查！");
        return;
    }
    List1->addItem(Text3->text());
    Text3->clear();
}

void init_OPT::Command4_Click()
{
    if (List1->count() == 0) {
        tell("列表为空！");
        return;
    }
    // A list can have a current item that is not selected, so both are required before removing.
    // takeItem hands the item over to the caller, hence the delete.
    if (QListWidgetItem* item = List1->currentItem(); item && item->isSelected())
        delete List1->takeItem(List1->row(item));
}

// Writes the range boxes into the chosen row; name and path stay. A row that was a Set becomes a
// Range, and its samples are cleared so that a row holds only the values of its own kind.
void init_OPT::Command5_Click()
{
    if (!rangeChecks(false))
        return;
    if (current_ < 0)
        return;
    OptVariableRow& r = opt_varList[size_t(current_)];
    if (r.kind == QLatin1String("Set")) {
        r.kind = QStringLiteral("Range");
        Text3->clear();
        List1->clear();
    }
    r.minimum = Text2->text();
    r.maximum = Text5->text();
    r.step = Text6->text();
    r.values.clear();
    Text2->clear();
    Text5->clear();
    Text6->clear();
    turnOff(Option1);
    refresh_List();
}

// The counterpart of Command5_Click for samples: a Range row becomes a Set and loses its minimum,
// maximum and step. The row stays chosen afterwards, so another change would go to the same row.
void init_OPT::Command6_Click()
{
    if (List1->count() == 0) {
        tell("样本为空，请重新输入变量样本值！");
        return;
    }
    if (current_ < 0)
        return;
    OptVariableRow& r = opt_varList[size_t(current_)];
    if (r.kind == QLatin1String("Range")) {
        r.kind = QStringLiteral("Set");
        r.minimum.clear();
        r.maximum.clear();
        r.step.clear();
    }
    r.values = joinedSamples();
    List1->clear();
    turnOff(Option2);
    refresh_List();
}

void init_OPT::listView1_ItemClick(int row)
{
    if (row < 0 || row >= int(opt_varList.size()))
        return;
    // The row is remembered in both modes, but only mode 1 loads it into the boxes; in mode 0 they
    // hold the entries for the variable being added, which a click must not overwrite.
    current_ = row;
    if (open_By != 1)
        return;
    const OptVariableRow& r = opt_varList[size_t(row)];
    Text1->setText(r.name);
    setWindowTitle(kCaption + r.path);
    auto boxes = [&] {
        Text2->setText(r.minimum);
        Text5->setText(r.maximum);
        Text6->setText(r.step);
    };
    if (r.kind == QLatin1String("Range")) {
        Option1->setChecked(true);
        // Called directly because setChecked sends no toggled signal when the button is already
        // on, and the frames would then keep their old state.
        chooseRange();
        boxes();
    } else if (r.kind == QLatin1String("Set")) {
        Option2->setChecked(true);
        chooseSet();
        // A row turned into a Set here has empty range texts, so this also wipes what an earlier
        // Range row left in the boxes.
        boxes();
        List1->clear();
        List1->addItems(samplesOf(r.values));
    }
}

void init_OPT::listView1_MouseDown(Qt::MouseButton button, const QPoint& at)
{
    // Deleting is offered only in mode 1. The menu acts on current_, the row taken from the last
    // item click, not on the position of the press.
    if (button == Qt::RightButton && open_By == 1)
        m_edit->popup(listView1->viewport()->mapToGlobal(at));
}

void init_OPT::m_delVar_Click()
{
    if (current_ < 0 || current_ >= int(opt_varList.size()))
        return;
    // The kind is read before the row is erased, to clear the inputs that belong to it.
    if (opt_varList[size_t(current_)].kind == QLatin1String("Range")) {
        Text2->clear();
        Text5->clear();
        Text6->clear();
        turnOff(Option1);
    } else if (opt_varList[size_t(current_)].kind == QLatin1String("Set")) {
        List1->clear();
        turnOff(Option2);
    }
    opt_varList.erase(opt_varList.begin() + current_);
    current_ = -1;
    refresh_List();
}

// The list may have changed since the dialog was last shown, so rows and count are taken afresh
// from opt_varList.
void init_OPT::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    refresh_List();
    opt_numVar = int(opt_varList.size());
}

void init_OPT::keyPressEvent(QKeyEvent* e)
{
    // No control box: only its two buttons close it.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// ---- init_Constrain ----

init_Constrain::init_Constrain()
{
    setupDialog(*this, "init_Constrain", QStringLiteral("约束定义"));
    QGroupBox* con = form::frame(this, "Frame1", QStringLiteral("Constrain"), 200, 150, 6700, 3900);
    ListView3 = listView(con, "ListView3",
                         {QStringLiteral("序号"), QStringLiteral("表达式"), QStringLiteral("运算符"), QStringLiteral("值")},
                         150, 350, 6400, 2850);
    Command5 = form::button(con, "Command5", QStringLiteral("增加"), 2100, 3330, 1300);
    Command4 = form::button(con, "Command4", QStringLiteral("修改"), 3600, 3330, 1300);
    Command6 = form::button(con, "Command6", QStringLiteral("删除"), 5100, 3330, 1300);

    QGroupBox* cof = form::frame(this, "Frame2", QStringLiteral("Cofficient"), 200, 4200, 6700, 3800);
    ListView2 = listView(cof, "ListView2",
                         {QStringLiteral("序号"), QStringLiteral("变量名"), QStringLiteral("元素名"), QStringLiteral("系数")},
                         150, 350, 6400, 1900);
    form::label(cof, "Label1", QStringLiteral("变量系数"), 150, 2430, 1100);
    Text3 = form::textBox(cof, "Text3", QString(), 1350, 2400, 1500);
    Command3 = form::button(cof, "Command3", QStringLiteral("修 改"), 3050, 2370, 1300);
    QGroupBox* cond = form::frame(cof, "Frame3", QStringLiteral("Condition"), 150, 2850, 6400, 800);
    form::label(cond, "Label2", QStringLiteral("条件"), 100, 380, 600);
    Option1 = option(cond, "Option1", QStringLiteral("> ="), 850, 380, 900);
    Option2 = option(cond, "Option2", QStringLiteral("=="), 1850, 380, 900);
    Option3 = option(cond, "Option3", QStringLiteral("< ="), 2850, 380, 900);
    Text1 = form::textBox(cond, "Text1", QString(), 4000, 350, 2000);

    auto* listLabel = form::label(this, "Label3", QStringLiteral("优化变量列表"), 7100, 150, 1800);
    listLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listView1 = listView(this, "listView1", kVarHeaders, 7100, 500, 6100, 7500);
    Command1 = form::button(this, "Command1", QStringLiteral("确认"), 8800, 8130, 1500);
    Command2 = form::button(this, "Command2", QStringLiteral("取消"), 10800, 8130, 1500);

    m_edit = new QMenu(QStringLiteral("编辑"), this);
    m_selectVar = m_edit->addAction(QStringLiteral("选用"));
    m_edit2 = new QMenu(QStringLiteral("编辑2"), this);
    m_delVar = m_edit2->addAction(QStringLiteral("删除"));
    m_edit2->addSeparator();
    m_delVarALL = m_edit2->addAction(QStringLiteral("清除所有"));
    m_edit3 = new QMenu(QStringLiteral("编辑3"), this);
    m_delConstrain = m_edit3->addAction(QStringLiteral("删除"));
    m_edit3->addSeparator();
    m_delContrainALL = m_edit3->addAction(QStringLiteral("清除所有"));
    for (auto [a, name] : {std::pair{m_selectVar, "m_selectVar"}, {m_delVar, "m_delVar"}, {m_delVarALL, "m_delVarALL"},
                           {m_delConstrain, "m_delConstrain"}, {m_delContrainALL, "m_delContrainALL"}})
        a->setObjectName(QLatin1String(name));
    for (auto [m, name] : {std::pair{m_edit, "m_edit"}, {m_edit2, "m_edit2"}, {m_edit3, "m_edit3"}})
        m->setObjectName(QLatin1String(name));

    // Both buttons merely close: constraints are written to opt_conList when they are added,
    // changed or deleted, and Comd11_Click does not look at the result of exec.
    connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(ListView3, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { ListView3_ItemClick(rowOf(ListView3, item)); });
    connect(ListView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { ListView2_ItemClick(rowOf(ListView2, item)); });
    connect(listView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { listView1_ItemClick(rowOf(listView1, item)); });
    // The names bound by the loop are copied into the lambda by explicit captures, since
    // structured bindings cannot be captured directly before C++20. The copies are pointers to
    // children of the dialog.
    for (auto [view, menu] : {std::pair{listView1, m_edit}, {ListView2, m_edit2}, {ListView3, m_edit3}})
        onPress(view, [view = view, menu = menu](Qt::MouseButton b, const QPoint& at) {
            if (b == Qt::RightButton)
                menu->popup(view->viewport()->mapToGlobal(at));
        });
    connect(m_selectVar, &QAction::triggered, this, [this] { m_selectVar_Click(); });
    connect(m_delVar, &QAction::triggered, this, [this] { m_delVar_Click(); });
    connect(m_delVarALL, &QAction::triggered, this, [this] { m_delVarALL_Click(); });
    connect(m_delConstrain, &QAction::triggered, this, [this] { m_delConstrain_Click(); });
    connect(m_delContrainALL, &QAction::triggered, this, [this] { m_delContrainALL_Click(); });

    // One relation is on from the start, so relation() has an answer even if the user never
    // touches the options.
    Option2->setChecked(true);
    shareColumns(listView1, 1, 7);
    shareColumns(ListView2, 1, 3);
    shareColumns(ListView3, 1, 3);
    fill_Variables();
    showConstraints();
}

// Numbers the variables by position, 1 for the first, instead of using their stored number. The
// chosen variable is forgotten because its index may now point to another row.
void init_Constrain::fill_Variables()
{
    std::vector<QStringList> rows;
    for (const OptVariableRow& r : opt_varList)
        rows.push_back(cellsOf(r, QString::number(rows.size() + 1)));
    fillRows(listView1, rows);
    curVar_ = -1;
}

// Keeps curTerm_ either -1 or a valid index into terms_. Command3_Click and m_delVar_Click rely on
// this and test only for a negative value.
void init_Constrain::showTerms()
{
    std::vector<QStringList> rows;
    for (const Term& t : terms_)
        rows.push_back({t.number, t.varName, t.eleName, t.coefficient});
    fillRows(ListView2, rows);
    if (curTerm_ >= int(terms_.size()))
        curTerm_ = -1;
}

void init_Constrain::showConstraints()
{
    std::vector<QStringList> rows;
    for (const OptConstraintRow& r : opt_conList)
        rows.push_back({r.number, r.expression, r.relation, r.value});
    fillRows(ListView3, rows);
    if (curCon_ >= int(opt_conList.size()))
        curCon_ = -1;
}

// Returns the spelling stored in a constraint row, which ListView3_ItemClick compares against. The
// captions cannot serve for this, as they contain a space ("> =").
QString init_Constrain::relation() const
{
    if (Option3->isChecked())
        return QStringLiteral("<=");
    if (Option2->isChecked())
        return QStringLiteral("==");
    if (Option1->isChecked())
        return QStringLiteral(">=");
    return QString();
}

// Composes the text from terms_ in their present order; decomp_express takes it apart again when a
// constraint is clicked.
QString init_Constrain::expression() const
{
    std::vector<ConstraintTerm> terms;
    for (const Term& t : terms_)
        terms.push_back({t.coefficient, t.varName, t.eleName, true});
    return compose_express(terms);
}

// Adds a constraint from the terms, the chosen relation and the value box. The terms and the value
// stay, so a similar constraint can be made from them next.
void init_Constrain::Command5_Click()
{
    if (terms_.empty()) {
        tell("请先添加约束条件的变量！");
        return;
    }
    if (Text1->text().isEmpty()) {
        tell("约束条件值未定义，请定义！");
        return;
    }
    add_OPTconRow({QString(), expression(), relation(), Text1->text()});
    showConstraints();
}

// Overwrites the chosen constraint in place and keeps its number. Edits to the terms reach
// opt_conList only through this button or as a new row through Command5_Click.
void init_Constrain::Command4_Click()
{
    if (terms_.empty()) {
        tell("没有约束条件的变量，请定义！");
        return;
    }
    if (curCon_ < 0) {
        tell("没有选中要修改的条目，请选择！");
        return;
    }
    if (Text1->text().isEmpty()) {
        tell("约束条件值未定义，请定义！");
        return;
    }
    OptConstraintRow& r = opt_conList[size_t(curCon_)];
    r.expression = expression();
    r.relation = relation();
    r.value = Text1->text();
    showConstraints();
}

void init_Constrain::Command6_Click()
{
    m_delConstrain_Click();
}

// Erases the row and forgets the choice, since the same index would now mean the following
// constraint. The terms on show are left alone and can still be added again.
void init_Constrain::m_delConstrain_Click()
{
    if (curCon_ < 0 || curCon_ >= int(opt_conList.size()))
        return;
    opt_conList.erase(opt_conList.begin() + curCon_);
    curCon_ = -1;
    showConstraints();
}

void init_Constrain::m_delContrainALL_Click()
{
    opt_conList.clear();
    curCon_ = -1;
    showConstraints();
}

// Loads a constraint for editing. The terms being worked on are replaced without asking, and the
// chosen term is dropped because it belonged to the old ones. A relation other than the three
// known ones leaves the option as it was.
void init_Constrain::ListView3_ItemClick(int row)
{
    if (row < 0 || row >= int(opt_conList.size()))
        return;
    curCon_ = row;
    const OptConstraintRow& r = opt_conList[size_t(row)];
    terms_.clear();
    curTerm_ = -1;
    // A piece without its marks comes back as a term with empty texts, as it was split.
    for (const ConstraintTerm& t : decomp_express(r.expression))
        terms_.push_back({QString::number(terms_.size() + 1), t.varName, t.eleName, t.coefficient});
    showTerms();
    if (r.relation == QLatin1String(">="))
        Option1->setChecked(true);
    else if (r.relation == QLatin1String("=="))
        Option2->setChecked(true);
    else if (r.relation == QLatin1String("<="))
        Option3->setChecked(true);
    Text1->setText(r.value);
}

void init_Constrain::ListView2_ItemClick(int row)
{
    if (row < 0 || row >= int(terms_.size()))
        return;
    curTerm_ = row;
    Text3->setText(terms_[size_t(row)].coefficient);
}

void init_Constrain::listView1_ItemClick(int row)
{
    if (row >= 0 && row < listView1->topLevelItemCount())
        curVar_ = row;
}

// Stores the coefficient as typed, without checking it. The term stays chosen although the box is
// emptied.
void init_Constrain::Command3_Click()
{
    if (curTerm_ < 0)
        return;
    terms_[size_t(curTerm_)].coefficient = Text3->text();
    Text3->clear();
    showTerms();
}

// Turns the chosen variable into a new term with coefficient 1, to be altered later through Text3
// and Command3_Click. Choosing the same variable again adds another term.
void init_Constrain::m_selectVar_Click()
{
    if (curVar_ < 0 || curVar_ >= listView1->topLevelItemCount())
        return;
    // Columns 1 and 2 are the variable name and the element path, as laid out by cellsOf.
    const QTreeWidgetItem* v = listView1->topLevelItem(curVar_);
    terms_.push_back({QString::number(terms_.size() + 1), v->text(1), v->text(2), QStringLiteral("1")});
    showTerms();
}

void init_Constrain::m_delVar_Click()
{
    if (curTerm_ < 0)
        return;
    terms_.erase(terms_.begin() + curTerm_);
    curTerm_ = -1;
    Text3->clear();
    showTerms();
}

void init_Constrain::m_delVarALL_Click()
{
    terms_.clear();
    curTerm_ = -1;
    showTerms();
}

void init_Constrain::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The variables may have changed since it was last shown.
    fill_Variables();
    showConstraints();
}

void init_Constrain::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// Refilling also resets curVar_, so after a change of size a variable must be clicked again before
// it can be selected for a term.
void init_Constrain::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    fill_Variables();
}

// ---- the dialogs and their openers ----

init_OPT& opt_VariableDialog()
{
    // Built on the first call only, so entries and row choices last from one showing to the next.
    // The reference holds until unload_OptDialogs.
    if (!variableDialog())
        variableDialog() = std::make_unique<init_OPT>();
    return *variableDialog();
}

init_Constrain& opt_ConstraintDialog()
{
    if (!constraintDialog())
        constraintDialog() = std::make_unique<init_Constrain>();
    return *constraintDialog();
}

// Destroys both dialogs; references obtained earlier are then dangling, and the next opener builds
// a new dialog. The variable and constraint lists are not touched.
void unload_OptDialogs()
{
    variableDialog().reset();
    constraintDialog().reset();
}

// Opens init_OPT to add the variable chosen in the tree. An entry that yields no choice returns
// before anything is changed, so cur_EditNode keeps its former element.
void opt_tree_DblClick(int entry)
{
    ModelPtr element;
    QString word;
    if (!opt_TreeChoice(entry, element, word))
        return;
    // Must be set before the dialog runs: Command1_Click takes the element path of the new row
    // from it.
    cur_EditNode = element;
    init_OPT& d = opt_VariableDialog();
    d.setWindowTitle(kCaption + element->fullName());
    d.Text1->setText(word);
    // Turned on afresh, so that Range is chosen also when it was on already.
    turnOff(d.Option1);
    d.Option1->setChecked(true);
    // Mode 0, with the change buttons hidden, because the boxes describe a new variable and not a
    // listed row. These are set on every opening, as Comd10_Click leaves the opposite state in the
    // same dialog.
    d.open_By = 0;
    d.Command5->hide();
    d.Command6->hide();
    d.showNormal();
    d.exec();
}

// Opens the same dialog in mode 1 to edit the listed variables. Name and kind start out blank; a
// click on a row fills them through listView1_ItemClick.
void Comd10_Click()
{
    init_OPT& d = opt_VariableDialog();
    d.setWindowTitle(kCaption);
    d.Text1->clear();
    d.Command5->show();
    d.Command6->show();
    turnOff(d.Option1);
    turnOff(d.Option2);
    d.open_By = 1;
    d.showNormal();
    d.exec();
}

void Comd11_Click()
{
    init_Constrain& d = opt_ConstraintDialog();
    // Showing triggers showEvent, which reloads variables and constraints; exec then blocks until
    // the dialog closes.
    d.showNormal();
    d.exec();
}

}  // namespace kova::ui
