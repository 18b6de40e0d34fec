/*
 * Creates a node of a chosen kind under a module, asks for a name on behalf of the palette, or
 * shows an attribute node. The three static openers prepare the dialog in that order: Form_Load,
 * kind, position, then a modal run in which g_open turns away a second opener. Command2_Click
 * checks the name step by step and then branches: palette answers go into the palette_New globals,
 * stations are imported, and other kinds are created with their default element. Form_Unload runs
 * once however the dialog ends. The last functions resize the tables of plan and bill-of-material
 * modules and do not use the dialog.
 */
#include "ui/dialogs/init_creModel.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/handling/CompositeBuild.h"
#include "engine/handling/Palette.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "explorer/ModuleImport.h"
#include "explorer/NodeRename.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/SmallWindows.h"
#include "ui/Twips.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/FormKit.h"
#include "ui/frmMDI.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace kova::ui {

using namespace Model_base;

namespace {
// The rows of "Station" and "TStation" in kKinds; the confirm imports these two instead of
// creating a bare node.
constexpr int kStation = 19;
constexpr int kPushStation = 20;

// The position is the kind's number throughout this code, for instance 4 for "Variable" and 15 for
// "Attribute", and it is passed on to create_Node. An entry inserted or moved would shift the
// meaning of the numbers compared below.
const char* const kKinds[] = {"Module",   "Machine",     "Buffer",  "Part",      "Variable", "Function", "Fluid",
                              "Pipe",     "Tank",        "Processor", "Pie chart", "Time series", "Vehicle", "Track",
                              "Conveyor", "Attribute",   "Labor",   "Shift",     "Path",     "Station",  "TStation"};

void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// The one creation dialog while it is open (its openers may be asked again only after it).
init_creModel* g_open = nullptr;
}  // namespace

bool variable_SizesValid(const QString& name)
{
    // One bracket of either sort is enough to send the name to the pattern, so "A)" is refused
    // there and not taken for a scalar.
    if (!name.contains(QLatin1Char('(')) && !name.contains(QLatin1Char(')')))
        return true;
    // A base without brackets or commas, then one to three digit groups. "A(3,4)" captures "3",
    // "4" and an empty third group; "A()", "A(1,2,3,4)" and "A(3, 4)" do not match.
    static const QRegularExpression shape(QStringLiteral("^[^(),]+\\((\\d+)(?:,(\\d+))?(?:,(\\d+))?\\)$"));
    const QRegularExpressionMatch m = shape.match(name);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (m.captured(i).isEmpty())
            continue;
        bool ok = false;
        const int size = m.captured(i).toInt(&ok);
        // The first two sizes may reach 32767, the third only 32767 - 3 = 32764, so "A(1,1,32765)"
        // is refused. ok is false when the digits overflow an int.
        if (!ok || size < 1 || size > (i == 3 ? 32767 - 3 : 32767))
            return false;
    }
    return true;
}

init_creModel::init_creModel()
{
    using namespace form;
    setObjectName(QStringLiteral("init_creModel"));
    setWindowTitle(QStringLiteral("模型创建"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    tw::resize(this, 4710, 4320);
    setFixedSize(size());
    Picture1 = new Surface(this, QStringLiteral("Picture1"));
    tw::setGeometry(Picture1, 0, 0, 4710, 4320);
    label(Picture1, "Label1", QStringLiteral("选择元素类型"), 400, 300, 3800)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Combo1 = combo(Picture1, "Combo1", false, 400, 650, 3800);
    Label2 = label(Picture1, "Label2", QStringLiteral("元素名称"), 400, 1200, 3800);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text1 = textBox(Picture1, "Text1", {}, 400, 1550, 3800);
    Label4 = label(Picture1, "Label4", QStringLiteral("变量类型"), 400, 2100, 3800);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Combo2 = combo(Picture1, "Combo2", false, 400, 2450, 3800);
    Command1 = button(Picture1, "Command1", QStringLiteral("取 消"), 700, 3250, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("确 定"), 2600, 3250, 1300);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // This is the position of an opener that does not call place, such as the palette's question.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void init_creModel::Form_Load()
{
    Module1::cur_Form = this;
    QStringList kinds;
    for (const char* k : kKinds)
        kinds << QLatin1String(k);
    fill_List(Combo1, kinds);
    // Cleared at the start, so the name stays empty unless a confirm stores one.
    palette_NewName.clear();
    Label4->hide();
    Combo2->hide();
    select_Kind(0);
}

void init_creModel::select_Kind(int index)
{
    select_Row(Combo1, index);
    // Selecting by code does not emit activated, so the handler is called directly to set up the
    // sub-type list.
    Combo1_Click();
}

void init_creModel::place(double left, double top)
{
    // The offset counts from the main window's own corner and is mapped to the screen; without a
    // main window it is used as a screen position.
    QPoint at(tw::px(left), tw::px(top));
    if (frmMDI* m = main_Window())
        at = m->mapToGlobal(at);
    move(at);
}

void init_creModel::Combo1_Click()
{
    const int k = selected_Row(Combo1);
    if (k < 0)
        return;
    // Module, Machine, Buffer and Part have no sub-type.
    if (k <= 3) {
        Label4->hide();
        Combo2->hide();
        return;
    }
    QStringList types;
    if (k == 4) {
        Label2->setText(QStringLiteral("元素名称"));
        Label4->setText(QStringLiteral("变量类型"));
        // The row chosen here becomes the sub-type number in createNode, where 0 and 1 are taken
        // as the numeric ones.
        types = {QStringLiteral("Integer"), QStringLiteral("Float"), QStringLiteral("String"), QStringLiteral("Name")};
    } else if (k == 5) {
        Label2->setText(QStringLiteral("函数名称"));
        Label4->setText(QStringLiteral("返回值类型"));
        types = {QStringLiteral("Void"), QStringLiteral("Integer"), QStringLiteral("Single"), QStringLiteral("String"),
                 QStringLiteral("Name")};
    } else if (k == 15) {
        Label2->setText(QStringLiteral("元素名称"));
        Label4->setText(QStringLiteral("变量类型"));
        types = {QStringLiteral("Integer"), QStringLiteral("Float"), QStringLiteral("String")};
    } else {
        return;
    }
    Label4->show();
    Combo2->show();
    fill_List(Combo2, types);
    // Each change of kind brings a new list, so the choice starts again at its first row.
    select_Row(Combo2, 0);
}

void init_creModel::Command1_Click()
{
    close();
}

bool init_creModel::nameRefused(int k, const QString& name) const
{
    // Reserved words are refused for modules only, in any letter case: "PRODUCT" is turned down
    // like "product".
    if (k == 0) {
        for (const char* reserved : {"product", "StaKOVA", "TStaKOVA"})
            if (name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0) {
                desktop().msgBox((reserved[0] == 'p' ? QStringLiteral("Product") : QLatin1String(reserved))
                                 + QStringLiteral("是系统保留字，请选用其他名称！"));
                return true;
            }
    }
    // Variable, Function and Attribute names must not hold double-byte characters.
    if ((k == 4 || k == 5 || k == 15) && Model_base::is_DoubleByte(name)) {
        tell("模型变量名、函数名不能使用汉字字符，请重新定义！");
        return true;
    }
    // The same rule for Track, Conveyor, Labor and Path; the remaining kinds accept such names.
    if ((k == 13 || k == 14 || k == 16 || k == 18) && Model_base::is_DoubleByte(name)) {
        tell("Conveyor元素、Track元素、Path元素、Labor元素等不能使用汉字字符串命名，请重新定义！");
        return true;
    }
    return false;
}

void init_creModel::Command2_Click()
{
    const int k = selected_Row(Combo1);
    if (k < 0)
        return;
    if (nameRefused(k, Text1->text()))
        return;
    ModelPtr parent;
    // For palette kinds 11 to 13 the parent is the current module; otherwise it is the node
    // selected in the tree. A parent still null after this stops the confirm.
    if (palette_Kind >= 11 && palette_Kind <= 13)
        parent = cur_ModuleNode;
    else if (sel_TreeNode > 0)
        parent = node_ByFullName(model_tree().key(sel_TreeNode));
    if (!parent) {
        tell("模型结构中不存在此节点，请核查！");
        return;
    }
    QString name = Text1->text();
    // Removes spaces inside the name as well as around it and shows the result, so the user sees
    // the name that is checked and used: "my var" becomes "myvar".
    name.remove(QLatin1Char(' '));
    Text1->setText(name);
    if (name.isEmpty()) {
        tell("元素名称不能为空，请重新定义！");
        return;
    }
    int16_t code = 0;
    check_NodeName(name, *parent, code, re_edit != 0 ? cur_EditNode.get() : nullptr);
    if (code == 2) {
        tell("变量维数超限，应少于4，请重新定义！");
        return;
    }
    if (code == 1) {
        tell("元素名称与结构树其他节点/或系统保留节点重名，请重新定义！");
        return;
    }
    // Only variables carry sizes in their names. This follows check_NodeName, which has already
    // turned away too many dimensions with its own message.
    if (k == 4 && !variable_SizesValid(name)) {
        tell("变量维数定义有误，数组大小应为1到32767的整数，请重新定义！");
        return;
    }
    // The palette only wants an answer: the name and sub-type are left in globals for it, and no
    // node is made here.
    if (palette_Kind >= 11 && palette_Kind <= 13) {
        palette_NewName = name;
        // selected_Row gives a negative number when nothing is selected; that becomes the first
        // sub-type.
        palette_NewSubKind = std::max(0, selected_Row(Combo2));
        close();
        return;
    }
    if (re_edit != 0)
        return;
    // The dialog closes only on success, so a failed creation leaves the input in place for
    // another try.
    const bool made = k == kStation || k == kPushStation ? importStation(*parent, k, name) : createNode(*parent, k, name);
    if (made)
        close();
}

bool init_creModel::createNode(model& parent, int k, const QString& name)
{
    // Combo2 may still hold a row from an earlier kind, so it is read only for the kinds that fill
    // it and the others pass 0.
    const int sub = k == 4 || k == 5 || k == 15 ? std::max(0, selected_Row(Combo2)) : 0;
    // A numeric scalar starts at 0 with its text "0".
    const bool numericScalar = k == 4 && sub <= 1 && !name.contains(QLatin1Char('('));
    NewNodes made;
    ModelPtr node;
    if (!create_Node(parent, name, k, sub, numericScalar ? QStringLiteral("0") : QString(), node))
        return false;
    // Recorded as soon as the node exists, because undo can only take back what was added.
    made.add(node);
    // A node whose element cannot be made goes again: the dialog stays open.
    if (!create_DefaultEle(node)) {
        // cur_EditNode may have been pointed at the new node; it is released before the undo so
        // that it does not hold on to a node that is gone.
        if (cur_EditNode == node)
            cur_EditNode.reset();
        made.undo();
        return false;
    }
    return true;
}

bool init_creModel::importStation(model& parent, int k, const QString& name)
{
    // place_Station needs a shared pointer and only a reference is at hand, so the module is
    // looked up by its full name. A module without a parent is taken as the root itself.
    ModelPtr self = parent.parent ? node_ByFullName(parent.fullName()) : model_Root;
    ModelPtr top;
    return place_Station(self, k == kPushStation, name, top);
}

void init_creModel::Form_Unload()
{
    // Closing can come through here twice, as QDialog::closeEvent leads to reject and so to done.
    // The flag keeps the redraws and resets to a single run.
    if (unloaded_)
        return;
    unloaded_ = true;
    re_edit = 0;
    Model_drawings::redraw_Layout();
    Model_continuos::draw_allPipeFluids();
    // Cleared only while it still names this dialog, so a form that has taken over stays current.
    // Left set, it would point at a destroyed stack object.
    if (Module1::cur_Form == this)
        Module1::cur_Form = nullptr;
}

void init_creModel::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    QDialog::closeEvent(e);
}

// Escape reaches done through reject without a close event first, so the clean-up has to hang here
// too.
void init_creModel::done(int r)
{
    Form_Unload();
    QDialog::done(r);
}

// ---- openers ----

namespace {
void showModal(init_creModel& d)
{
    // exec runs its own event loop, in which an opener could be called again; the pointer is set
    // around it so that such a call returns at once.
    g_open = &d;
    d.setWindowModality(Qt::ApplicationModal);
    d.exec();
    g_open = nullptr;
}
}  // namespace

void init_creModel::m_create_Click()
{
    if (g_open)
        return;
    if (sel_TreeNode < 1) {
        tell("请点击选择要创建节点的父节点！");
        return;
    }
    const QString key = model_tree().key(sel_TreeNode);
    // These fixed tree entries are refused by key, with their own message, before the lookup and
    // the test for a module.
    if (key == QLatin1String("MM_Product") || key == QLatin1String("Root") || key == QLatin1String("MM_Input_Data")) {
        tell("请选择Model节点创建模型！");
        return;
    }
    ModelPtr module = node_ByFullName(key);
    frmMDI* m = main_Window();
    if (!module || module->type_ID != NodeKind::Module) {
        show_Notice(QStringLiteral("父节点必须是模组类型，请重新选择节点！"), m ? m->right_X : 0, m ? m->right_Y : 0);
        return;
    }
    cur_EditNode = module;
    init_creModel d;
    d.Form_Load();
    if (m)
        d.place(m->right_X, m->right_Y + 2000);
    showModal(d);
}

void init_creModel::ask_PaletteName(int listPosition)
{
    if (g_open)
        return;
    init_creModel d;
    d.Form_Load();
    // Locks the kind against the user; select_Kind below still changes it, since a disabled box
    // can be set by code.
    d.Combo1->setEnabled(false);
    d.select_Kind(listPosition);
    showModal(d);
}

void init_creModel::show_Attribute(const model& node)
{
    if (g_open)
        return;
    init_creModel d;
    // Set before the dialog runs, because Command2_Click reads it to tell a shown attribute from a
    // new one. Form_Unload sets it back to 0.
    d.re_edit = 1;
    d.Form_Load();
    d.Text1->setText(node.name);
    d.select_Kind(15);
    // The row is the distance from AttrInteger, so the enumerators must follow the order of the
    // list. It comes after select_Kind, which refills Combo2 and goes back to row 0.
    select_Row(d.Combo2, static_cast<int>(node.type_ID) - static_cast<int>(NodeKind::AttrInteger));
    if (frmMDI* m = main_Window())
        d.place(m->right_X, m->right_Y + 2000);
    showModal(d);
}

// ---- plan and bill-of-material modules ----

namespace {
// The first child named exactly name (a scalar), or whose name's base is base (a table).
model* childNamed(model& module, const QString& name, bool table)
{
    // Child_Head is a head entry and not a child, so the walk starts at the node after it and ends
    // at null.
    for (model* c = module.Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (table ? base_Name(c->name) == name : c->name == name)
            return c;
    return nullptr;
}

// The decimal text of a value: a leading blank unless it is negative.
QString valueText(double v)
{
    const QString digits = vb::formatDouble(v);
    return v < 0 ? digits : QLatin1Char(' ') + digits;
}

void setScalar(model& module, const char* name, double v)
{
    model* c = childNamed(module, QLatin1String(name), false);
    // A module without this variable is left alone, with no message.
    if (!c)
        return;
    c->initial_Value = static_cast<float>(v);
    // The text is made from the double and not from the stored float, so it keeps digits that the
    // float loses. The data table receives the same pair, to stay in step with the node.
    c->initial_ValueS = valueText(v);
    if (c->data) {
        c->data->data = static_cast<float>(v);
        c->data->data_S = c->initial_ValueS;
    }
}

// A table child re-made with kind k (5 integer, 7 text) and its sizes (columns 0: a list), and
// given the name that carries them.
void resize(model& module, const char* base, int k, int rows, int columns)
{
    model* c = childNamed(module, QLatin1String(base), true);
    if (!c || !c->data)
        return;
    // For "product_Type" with 30 rows and 12 columns this builds "product_Type( 30, 12)", as
    // valueText puts a blank before each number; removing the blanks gives "product_Type(30,12)".
    QString name = QLatin1String(base) + QLatin1Char('(') + valueText(rows);
    if (columns > 0)
        name += QLatin1Char(',') + valueText(columns);
    name += QLatin1Char(')');
    name.remove(QLatin1Char(' '));
    if (columns > 0)
        c->data->Redefine(k, 3, rows, columns, 0);
    else
        c->data->Redefine(k, 2, rows, 0, 0);
    // Found under the old full name, so this has to come before the rename.
    ModelPtr self = node_ByFullName(c->fullName());
    if (!self)
        return;
    rename_Node(name, self);
    tidy_modelTree(self);
}
}  // namespace

void reset_planNode2(model& plan, int planDays, int products, float dayLength)
{
    setScalar(plan, "plan_Days", planDays);
    setScalar(plan, "prt_Qty", products);
    setScalar(plan, "plan_Interval", dayLength);
    // In these tables a row is a day and a column a product; product_numPrt below is a list with
    // one entry for each day.
    for (const char* t : {"product_Type", "product_batchM", "product_batchW", "product_batchD", "product_Round",
                          "product_Remain", "product_Class"})
        resize(plan, t, 5, planDays, products);
    resize(plan, "product_numPrt", 5, planDays, 0);
    // The names have changed with their sizes, so the node list is rebuilt once, after the last
    // rename.
    rebuild_NodeList();
}

void reset_bomNode2(model& bom, int stations, int kinds)
{
    setScalar(bom, "num_Buf", stations);
    setScalar(bom, "num_BufPrt", kinds);
    // Here the kinds are the rows and the stations the columns. The lists below have one entry for
    // each kind, and prt_BOM and prt_NAME hold text.
    for (const char* t : {"prt_INDEX", "prt_outINDEX", "prt_QTY", "prt_outQTY", "prt_planQTY"})
        resize(bom, t, 5, kinds, stations);
    resize(bom, "prt_BOM", 7, kinds, 0);
    resize(bom, "prt_NAME", 7, kinds, 0);
    resize(bom, "prt_overQTY", 5, kinds, 0);
    rebuild_NodeList();
}

}  // namespace kova::ui
