/*
 * Sets up plans, the factory system and stations, and asks for the sizes of new plan and delivery
 * tables. An opener picks the dialog from the node's kind and sets cur_EditNode before the dialog
 * is built; Form_Load then fills the fields from the node's children, and Form_Activate refreshes
 * what a table edit can change. A table button hides its dialog and hands the child table to the
 * table editor, and show_PlanningDialogAgain later brings the dialog in the matching slot back.
 * Confirm checks all its fields before it writes to the model, while the station's labour list
 * goes straight to the machine. The two parameter dialogs at the end touch no node: they check
 * numbers, keep them and close.
 */
#include "ui/dialogs/PlanningDialogs.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/TreeMirror.h"
#include "explorer/CloneGroup.h"
#include "grid/TableEditor.h"
#include "persistence/ModelCommands.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/TableWindows.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"
#include "ui/dialogs/init_creModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

namespace kova::ui {

using namespace Model_base;

namespace {

// The colour of a table button under the pointer. It stays until paint() runs for that button, so
// each place that sets it relies on a mouse handler elsewhere to take it off.
constexpr int32_t kHover = 0x0000C000;
// The colour of a table button whose flag child is above zero, chosen in paint().
constexpr int32_t kEdited = 0x00FFC0C0;
// The slots serve twice: in the specs below and in show_PlanningDialogAgain, which finds the
// hidden dialog by them. Both uses must name the same slot, or the dialog stays hidden after a
// table edit.
constexpr int kSlotPlan = kova::frmMDI::DialogSlot::init_plan;
constexpr int kSlotBom = kova::frmMDI::DialogSlot::init_bom;
constexpr int kSlotStation = kova::frmMDI::DialogSlot::init_station;

const ElementDialog::Spec kPlanSpec{"init_plan", "Plan 初始化", 8000, 5500, kSlotPlan, 0, 100, true};
const ElementDialog::Spec kBomSpec{"init_bom", "工厂系统初始化", 6800, 6000, kSlotBom, 0, 100, true};
const ElementDialog::Spec kStationSpec{"init_station", "Station 初始化", 12100, 7300, kSlotStation, 0, 100, true};

// The texts are UTF-8 literals with Chinese characters, so they need fromUtf8; the Latin-1
// conversion used for node names would garble them.
void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// Table nodes can carry a bracketed suffix in their name: "Mplan_info(3,4)" gives "Mplan_info". A
// name without a bracket comes back whole, apart from outer spaces.
QString baseOf(const QString& name)
{
    return name.section(QLatin1Char('('), 0, 0).trimmed();
}

// The first direct child of that exact name, or of that base name for a table.
model* childOf(const model* owner, const QString& name, bool table = false)
{
    // A null owner is accepted and finds nothing, so callers can pass dlg_Node.get() or
    // plan_Owner() without a test of their own.
    if (!owner || !owner->Child_Head)
        return nullptr;
    // The walk begins behind Child_Head, which is the head of the chain and is never compared
    // itself.
    for (model* c = owner->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if ((table ? baseOf(c->name) : c->name) == name)
            return c;
    return nullptr;
}
model* childOf(const model* owner, const char* name, bool table = false)
{
    return childOf(owner, QString::fromLatin1(name), table);
}

// A missing child and a child with an empty text look the same to the caller: both give an empty
// string.
QString textOf(const model* owner, const char* name)
{
    const model* c = childOf(owner, name);
    return c ? c->initial_ValueS : QString();
}

// While the table editor is open the table buttons do nothing, so a second table cannot be started
// from here; define_Table tests it again for itself.
bool tableEditorOpen()
{
    return kova::frmMDI::frm_OpenID[size_t(kova::frmMDI::DialogSlot::init_array)] > 0;
}

// A whole number from a text by the leading-number rule, rounded halves to even.
double wholeOf(const QString& text)
{
    // "2.5" gives 2, "3.5" gives 4 and "0.4" gives 0. The result is still a double, so callers can
    // test its range before they turn it into an int.
    return vb::roundBankers(leading_Number(text));
}

// The largest number of lines of one row of a table; 0 for an empty table.
int maxLines(const model* table)
{
    if (!table || !table->data)
        return 0;
    const Mdata& d = *table->data;
    int most = 0;
    // Rows count from 1. Rows with 2, 5 and 3 lines give 5, which the station's confirm uses as
    // the number of daily slots.
    for (int r = 1; r <= d.num_Guan; ++r)
        most = std::max(most, d.get_guanBeng(Variant(int16_t(r))));
    return most;
}

// Builds a dialog and fills it before anybody sees it. Form_Load needs the widgets the constructor
// makes, so it comes second, and the opener must have set cur_EditNode before calling this.
template <class D>
D* loaded()
{
    auto* d = new D;
    d->Form_Load();
    return d;
}

}  // namespace

// ---- the frame of the three node dialogs ----

PlanningDialog::PlanningDialog(const Spec& spec) : ElementDialog(spec)
{
    // The three planning dialogs share one frame: the picture box grows only beyond 8000 x 5500.
    stretch_W = 8000;
    stretch_H = 5500;
    // The handler already in place is copied first, because the assignment below replaces it;
    // without the copy the frame's own reaction to the mouse would be lost.
    const auto frameMove = Picture1->mouse.move;
    // Over the picture box every table button shows its flag again.
    Picture1->mouse.move = [this, frameMove](Qt::MouseButtons b, double x, double y) {
        // The earlier handler may be unset, and then there is nothing to pass the move on to.
        if (frameMove)
            frameMove(b, x, y);
        // tables_ is read when the mouse moves, not now: the derived constructors fill it after
        // this one has run.
        for (const TableButton& t : tables_)
            paint(t);
    };
}

// A missing owner or a missing flag child counts as not edited, so paint() gives such a button the
// plain face colour.
bool PlanningDialog::edited(const model* owner, const char* flag) const
{
    const model* f = childOf(owner, flag);
    return f && f->initial_Value > 0.0f;
}

// The flag is looked up in one of two places: for a station's month, week and day buttons under
// the station's plan node, for the others under the dialog's own node. The plan member of the
// button's entry decides which.
void PlanningDialog::paint(const TableButton& b)
{
    b.button->setBackColor(edited(b.plan ? plan_Owner() : dlg_Node.get(), b.flag) ? kEdited : kButtonFace);
}

// Hands a table to the editor and hides this dialog, and returns true just when both have
// happened. On any false the dialog stays visible, so the user is never left without a window.
bool PlanningDialog::define_Table(const model* table, const QString& caption)
{
    if (tableEditorOpen())
        return false;
    // The table search gives null when the node lacks the table; the message then names the node
    // and the table's caption.
    if (!table) {
        desktop().msgBox(QStringLiteral("计划模组 ") + (dlg_Node ? dlg_Node->fullName() : QString())
                         + QStringLiteral(" 缺少") + caption + QStringLiteral("数据表，请核查！"));
        return false;
    }
    // The caller has a plain pointer from childOf, but the editor takes a ModelPtr, so the node is
    // looked up once more by its full name.
    const ModelPtr node = node_ByFullName(table->fullName());
    if (!node || !open_TableEditor(node, false, caption))
        return false;
    // Hidden, not closed: the object and what was typed into it stay for show_Again. When the
    // dialog sits in an MDI sub-window, that frame has to go too, or an empty frame would remain.
    if (subWindow())
        subWindow()->hide();
    else
        hide();
    return true;
}

// The reverse of the hiding in define_Table, with the same split between a dialog inside an MDI
// sub-window and one standing alone.
void PlanningDialog::show_Again()
{
    if (subWindow()) {
        subWindow()->showNormal();
        subWindow()->raise();
        // Raising the sub-window does not make it the active one, so the area is told as well.
        if (QMdiArea* area = subWindow()->mdiArea())
            area->setActiveSubWindow(subWindow());
    } else {
        showNormal();
    }
    // Called by hand so that the counts and button colours show what the table edit has changed.
    Form_Activate();
}

// ---- init_plan ----

init_plan::init_plan() : PlanningDialog(kPlanSpec)
{
    using namespace form;
    Label1 = label(Picture1, "Label1", QStringLiteral("计划名称"), 600, 500, 1200);
    Text1 = textBox(Picture1, "Text1", {}, 1900, 470, 5400);
    // Read-only because it is a display of the node's full name, which open_PlanningDialog writes
    // after Form_Load.
    Text1->setReadOnly(true);
    Label2 = label(Picture1, "Label2", QStringLiteral("月计划数"), 600, 1350, 3000);
    Label3 = label(Picture1, "Label3", QStringLiteral("周计划数"), 600, 2050, 3000);
    Label4 = label(Picture1, "Label4", QStringLiteral("日计划数"), 600, 2750, 3000);
    for (QLabel* l : {Label2, Label3, Label4})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Command5 = button(Picture1, "Command5", QStringLiteral("月计划定义"), 4300, 1300, 2600);
    Command3 = button(Picture1, "Command3", QStringLiteral("周计划模式定义"), 4300, 2000, 2600);
    Command4 = button(Picture1, "Command4", QStringLiteral("日计划模式定义"), 4300, 2700, 2600);
    Command1 = button(Picture1, "Command1", QStringLiteral("退出"), 3200, 3900, 1500);
    // Each entry ties a button to its flag child. The last member is false here because a plan's
    // flags sit directly under the plan node itself.
    tables_ = {{Command5, "edit_Mplan", false}, {Command3, "edit_Wplan", false}, {Command4, "edit_Dplan", false}};
    // The table names are base names without the bracketed suffix, which is why the search below
    // passes true to childOf.
    const struct {
        CommandButton* button;
        const char* table;
        const char* caption;
    } opens[] = {{Command5, "Mplan_info", "月计划模式定义"},
                 {Command3, "Wplan_info", "周计划模式定义"},
                 {Command4, "Dplan_infoStr", "日计划模式定义"}};
    for (const auto& o : opens) {
        // The entry is captured by value, since the local array is gone once the constructor ends.
        // cur_EditNode is read at the click, not when the button is connected.
        connect(o.button, &QPushButton::clicked, this, [this, o] {
            if (!tableEditorOpen())
                define_Table(childOf(cur_EditNode.get(), o.table, true), QString::fromUtf8(o.caption));
        });
        // Over a table button: it green, the other two back to their flags' colours.
        o.button->onMouseMove = [this, b = o.button] {
            for (const TableButton& t : tables_)
                if (t.button != b)
                    paint(t);
            b->setBackColor(kHover);
        };
    }
    connect(Command1, &QPushButton::clicked, this, [this] { close_Dialog(); });
}

// Form_Activate does all the filling, so the first showing and a return from the table editor take
// the same path.
void init_plan::Form_Load()
{
    frame_Load();
    Form_Activate();
}

void init_plan::Form_Activate()
{
    PlanningDialog::Form_Activate();
    const model* node = dlg_Node.get();
    const struct {
        QLabel* label;
        const char* caption;
        const char* count;
    } counts[] = {{Label2, "月计划数 = ", "num_Mplan"}, {Label3, "周计划数 = ", "num_Wplan"}, {Label4, "日计划数 = ", "num_Dplan"}};
    // With num_Mplan holding "3" the label reads "月计划数 = 3". Where the count child is missing, the
    // label keeps the text it had.
    for (const auto& c : counts)
        if (const model* n = childOf(node, c.count))
            c.label->setText(QString::fromUtf8(c.caption) + n->initial_ValueS);
    // A button whose flag child does not exist keeps its present colour instead of being painted.
    for (const TableButton& t : tables_)
        if (childOf(node, t.flag))
            paint(t);
}

// ---- init_bom ----

init_bom::init_bom() : PlanningDialog(kBomSpec)
{
    using namespace form;
    Label5 = label(Picture1, "Label5", QStringLiteral("工厂系统定义"), 2300, 200, 2400);
    Label1 = label(Picture1, "Label1", QStringLiteral("制造产品列表"), 300, 750, 2400);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List1 = list(Picture1, "List1", 300, 1100, 2800, 3300);
    Frame1 = frame(Picture1, "Frame1", QStringLiteral("Scope"), 3400, 750, 3000, 1900);
    label(Frame1, "Label3", QStringLiteral("工位数量"), 200, 500, 1100);
    Text2 = textBox(Frame1, "Text2", {}, 1350, 470, 1450);
    label(Frame1, "Label4", QStringLiteral("物料种类"), 200, 1150, 1100);
    Text3 = textBox(Frame1, "Text3", {}, 1350, 1120, 1450);
    Command5 = button(Picture1, "Command5", QStringLiteral("产品BOM定义"), 3400, 2950, 3000);
    Command1 = button(Picture1, "Command1", QStringLiteral("确 认"), 3400, 4050, 1400);
    Command2 = button(Picture1, "Command2", QStringLiteral("退 出"), 5000, 4050, 1400);
    // One table, one flag: the code below uses tables_[0] directly and needs this entry to stay
    // first.
    tables_ = {{Command5, "edit_BOM", false}};
    connect(Command5, &QPushButton::clicked, this, [this] {
        // The table is sought under cur_EditNode, which open_PlanningDialog has set to
        // product_Node for this dialog and not to the factory node that was chosen.
        if (!tableEditorOpen())
            define_Table(childOf(cur_EditNode.get(), "BOM_infoStr", true), QStringLiteral("产品BOM定义"));
    });
    // With a single table button there is no neighbour to repaint; a move over the picture box
    // takes the green off again.
    Command5->onMouseMove = [this] { Command5->setBackColor(kHover); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close_Dialog(); });
}

// Rebuilds the product list from the BOM table: table_Groups splits the table into one group of
// lines per product, and the text in column 1 of a group's first line is shown. Without a table
// the list is left empty.
void init_bom::productList()
{
    List1->clear();
    const model* node = product_Node.get();
    const model* table = childOf(node, "BOM_infoStr", true);
    if (!table || !table->data)
        return;
    const double count = wholeOf(textOf(node, "num_Product"));
    // Clamped before the cast, because turning a double outside the int range into an int is
    // undefined. A count of -2 becomes 0 groups, and 40000 becomes 32767.
    const int groups = int(std::clamp(count, 0.0, 32767.0));
    // Each product's first line; the walk stays inside the table.
    for (const TableGroup& g : table_Groups(*table->data, groups, 3))
        if (g.first <= table->data->n_Dim1)
            List1->addItem(cell_Text(*table->data, g.first, 1));
}

// The two sizes are read here and not in Form_Activate, so numbers typed by the user survive a
// trip to the table editor.
void init_bom::Form_Load()
{
    frame_Load();
    productList();
    Text2->setText(textOf(dlg_Node.get(), "num_Buf"));
    Text3->setText(textOf(dlg_Node.get(), "num_BufPrt"));
    paint(tables_[0]);
}

// The product list is rebuilt on each activation, since the BOM table may have been edited in
// between.
void init_bom::Form_Activate()
{
    PlanningDialog::Form_Activate();
    productList();
    paint(tables_[0]);
}

// Checks the two sizes and rebuilds the product node's tables for them. A refused value leaves the
// dialog open with the model and the stored sizes unchanged.
void init_bom::Command1_Click()
{
    // Rounded first: what is checked is what is stored (0.4 stations would be none).
    const double a = wholeOf(Text2->text());
    const double b = wholeOf(Text3->text());
    if (a <= 0 || b <= 0) {
        tell("系统配送工位数、工位存放零件种类应大于0，请核查！");
        return;
    }
    // This keeps both numbers in the positive range of 16 bits and also makes the casts to int
    // below exact.
    if (a > 32767 || b > 32767) {
        tell("系统配送工位数、工位存放零件种类应不大于32767，请核查！");
        return;
    }
    // Each size can be in range while the product is too large: 4000 stations with 2000 kinds make
    // 8 million and pass, 5000 with 3000 make 15 million and are refused.
    if (a * b > 10000000.0) {
        tell("Factory规模超限：工位数 * 物料数 应少于 1千万, 请核查！");
        return;
    }
    num_Buf = int(a);
    num_Prt = int(b);
    // Without a product node the sizes are still kept and the dialog closes, but no table is
    // rebuilt.
    if (product_Node)
        reset_bomNode2(*product_Node, num_Buf, num_Prt);
    close_Dialog();
}

// ---- init_station ----

init_station::init_station() : PlanningDialog(kStationSpec)
{
    using namespace form;
    label(Picture1, "Label1", QStringLiteral("工位名称"), 300, 250, 1000);
    Text1 = textBox(Picture1, "Text1", {}, 1350, 220, 6100);
    Text1->setReadOnly(true);
    Label19 = label(Picture1, "Label19", QStringLiteral("工位类型："), 7800, 250, 3800);

    Frame1 = frame(Picture1, "Frame1", QStringLiteral("Basic"), 300, 750, 5600, 2800);
    label(Frame1, "Label14", QStringLiteral("工位序号"), 200, 450, 1200);
    // The starting texts of Text8, Text2, Text3 and Text6 last just until Form_Load, which
    // overwrites them with the node's children, even with an empty text.
    Text8 = textBox(Frame1, "Text8", QStringLiteral("1"), 1450, 420, 1200);
    label(Frame1, "Label3", QStringLiteral("设备数量"), 2900, 450, 1200);
    Text2 = textBox(Frame1, "Text2", QStringLiteral("1"), 4150, 420, 1200);
    label(Frame1, "Label4", QStringLiteral("换模时间"), 200, 1050, 1200);
    Text3 = textBox(Frame1, "Text3", QStringLiteral("10"), 1450, 1020, 1200);
    label(Frame1, "Label12", QStringLiteral("配盘间隔"), 2900, 1050, 1200);
    Text6 = textBox(Frame1, "Text6", QStringLiteral("5"), 4150, 1020, 1200);
    Command5 = button(Frame1, "Command5", QStringLiteral("制成品定义"), 200, 1800, 1800);
    Label2 = label(Frame1, "Label2", QStringLiteral("n="), 2050, 1830, 800);
    Command4 = button(Frame1, "Command4", QStringLiteral("配盘定义"), 2900, 1800, 1800);
    Label8 = label(Frame1, "Label8", QStringLiteral("n="), 4750, 1830, 800);

    Frame4 = frame(Picture1, "Frame4", QStringLiteral("BreakDwn"), 6100, 750, 5700, 2800);
    label(Frame4, "Label7", QStringLiteral("停机模式"), 200, 450, 1700);
    Combo1 = combo(Frame4, "Combo1", false, 2000, 420, 2400);
    Label5 = label(Frame4, "Label5", QStringLiteral("故障间隔（MTBF）"), 200, 1050, 1800);
    Text4 = textBox(Frame4, "Text4", {}, 2000, 1020, 1300);
    Label6 = label(Frame4, "Label6", QStringLiteral("修复时长（最小）"), 200, 1650, 1800);
    Text5 = textBox(Frame4, "Text5", {}, 2000, 1620, 1300);
    Label15 = label(Frame4, "Label15", QStringLiteral("修复时长（最大）"), 200, 2250, 1800);
    Text9 = textBox(Frame4, "Text9", {}, 2000, 2220, 1300);
    Command2 = button(Frame4, "Command2", QStringLiteral("工位关停计划"), 3600, 1600, 1900);

    Frame3 = frame(Picture1, "Frame3", QStringLiteral("Operator"), 300, 3700, 5600, 2450);
    label(Frame3, "Label16", QStringLiteral("人工（可选）"), 200, 450, 1300);
    Combo2 = combo(Frame3, "Combo2", true, 1550, 420, 3850);
    label(Frame3, "Label17", QStringLiteral("人工数量"), 200, 1050, 1300);
    Text10 = textBox(Frame3, "Text10", {}, 1550, 1020, 1200);
    Command9 = button(Frame3, "Command9", QStringLiteral("添加人工"), 200, 1700, 1300);
    Command10 = button(Frame3, "Command10", QStringLiteral("移除人工"), 1550, 1700, 1300);
    label(Frame3, "Label18", QStringLiteral("人工列表"), 3050, 1050, 1100);
    List1 = list(Frame3, "List1", 3050, 1350, 2350, 1000);

    Frame2 = frame(Picture1, "Frame2", QStringLiteral("Plan"), 6100, 3700, 5700, 2450);
    Command6 = button(Frame2, "Command6", QStringLiteral("月计划定义"), 200, 450, 1800);
    Label9 = label(Frame2, "Label9", QStringLiteral("n="), 2050, 480, 800);
    Command7 = button(Frame2, "Command7", QStringLiteral("周计划定义"), 200, 1050, 1800);
    Label10 = label(Frame2, "Label10", QStringLiteral("n="), 2050, 1080, 800);
    Command8 = button(Frame2, "Command8", QStringLiteral("日计划定义"), 200, 1650, 1800);
    Label11 = label(Frame2, "Label11", QStringLiteral("n="), 2050, 1680, 800);
    Label13 = label(Frame2, "Label13", QStringLiteral("工作日时长"), 3000, 480, 1200);
    // The 480 stays visible unless the station is of the push type; for that one the plan's
    // plan_Interval replaces it.
    Text7 = textBox(Frame2, "Text7", QStringLiteral("480"), 4250, 450, 1200);
    for (QLabel* l : {Label2, Label8, Label9, Label10, Label11})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Command1 = button(Picture1, "Command1", QStringLiteral("确 认"), 4000, 6250, 1500);
    Command3 = button(Picture1, "Command3", QStringLiteral("退 出"), 6200, 6250, 1500);

    // The last member says where the flag is kept: false under the station, true under its plan
    // node. paint() and the loops over the plan buttons depend on it.
    tables_ = {{Command5, "edit_Stainfo", false}, {Command4, "edit_Peipaninfo", false},
               {Command2, "edit_Brkinfo", false}, {Command6, "edit_Mplan", true},
               {Command7, "edit_Wplan", true},    {Command8, "edit_Dplan", true}};
    const struct {
        CommandButton* button;
        const char* table;
        const char* caption;
        bool plan;
    } opens[] = {{Command5, "Sta_infoStr", "工位制成品信息定义", false},
                 {Command4, "Peipan_infoStr", "工位配盘信息定义", false},
                 {Command2, "Brk_info", "工位计划停机信息定义", false},
                 {Command6, "Mplan_info", "月计划定义", true},
                 {Command7, "Wplan_info", "周计划定义", true},
                 {Command8, "Dplan_infoStr", "日计划定义", true}};
    // Connects the six table buttons. The plan member must agree with the one in tables_, as this
    // list decides where the table is found and the other where its flag is found.
    for (const auto& o : opens) {
        connect(o.button, &QPushButton::clicked, this, [this, o] {
            if (tableEditorOpen())
                return;
            // A station without a plan node gives a null owner here; childOf then finds nothing
            // and define_Table reports the missing table.
            const model* owner = o.plan ? plan_Owner() : cur_EditNode.get();
            define_Table(childOf(owner, o.table, true), QString::fromUtf8(o.caption));
        });
        // The plan buttons give their neighbours back their colours; the station's do not.
        o.button->onMouseMove = [this, b = o.button, plan = o.plan] {
            if (plan)
                for (const TableButton& t : tables_)
                    if (t.plan && t.button != b)
                        paint(t);
            b->setBackColor(kHover);
        };
    }
    // Over a frame its table buttons show their flags again.
    const auto frameRepaints = [this](QWidget* frame, std::vector<CommandButton*> buttons) {
        // The button list is copied into the handler, because the parameter does not outlive this
        // call.
        watchMouseMove(frame, [this, buttons] {
            for (const TableButton& t : tables_)
                if (std::find(buttons.begin(), buttons.end(), t.button) != buttons.end())
                    paint(t);
        });
    };
    frameRepaints(Frame1, {Command5, Command4});
    frameRepaints(Frame4, {Command2});
    frameRepaints(Frame2, {Command6, Command7, Command8});
    // The activated signal comes when the user picks an entry, not when the program sets the row,
    // so Form_Load calls Combo1_Click itself.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close_Dialog(); });
}

// The codes in use are 1 for a pull station and 2 for a push station, as the captions in Form_Load
// show. A missing node or child gives 0, which is handled as neither.
int init_station::stationType() const
{
    const model* t = childOf(dlg_Node.get(), "sta_TYPE");
    return t ? int(wholeOf(t->initial_ValueS)) : 0;
}

// The plan node is found by name: for a station "S1" it is "S1_Plan". The result is a borrowed
// pointer that does not keep the node alive, so use it at once; it is null when there is no such
// node.
const model* init_station::plan_Owner() const
{
    return dlg_Node ? node_ByFullName(dlg_Node->fullName() + QStringLiteral("_Plan")).get() : nullptr;
}

// Reads a child of the plan node by its full name, so "num_Mplan" of station "S1" is looked up as
// "S1_Plan_num_Mplan". A missing node gives an empty text.
QString init_station::planText(const char* child) const
{
    if (!dlg_Node)
        return {};
    const ModelPtr n = node_ByFullName(dlg_Node->fullName() + QStringLiteral("_Plan_") + QString::fromLatin1(child));
    return n ? n->initial_ValueS : QString();
}

// Shows the labour names kept in the station's machine. The quantities are read here but not
// shown; List1_Click fetches the one for the chosen name.
void init_station::labourList()
{
    List1->clear();
    const machine* m = machine_Node ? machine_At(machine_Node->ele_ID) : nullptr;
    if (!m)
        return;
    // The machine numbers its labour entries from 1 to num_Labor, both included.
    for (int i = 1; i <= m->num_Labor; ++i) {
        QString name, place;
        int quantity = 0;
        m->get_Labor(i, name, quantity, place);
        List1->addItem(name);
    }
}

void init_station::Form_Load()
{
    frame_Load();
    const model* node = dlg_Node.get();
    // The plan buttons are left for Form_Activate, which paints them for push stations.
    for (const TableButton& t : tables_)
        if (!t.plan)
            paint(t);
    // Both nodes are found by name from the station's full name and either may be missing; the
    // methods that use them test for null.
    machine_Node = node ? node_ByFullName(node->fullName() + QStringLiteral("_work_M")) : nullptr;
    operator_Node = node ? node_ByFullName(node->fullName() + QStringLiteral("_oper_Camp")) : nullptr;
    fill_List(Combo1, {QStringLiteral("无停机模式"), QStringLiteral("MTBF/MTBR")});
    QStringList labour;
    // all_Node is counted from 1 to n_Node and can have empty entries. The choice is every labour
    // module of the model with an element number above 0.
    for (int32_t i = 1; i <= n_Node; ++i)
        if (const model* n = all_Node[i].get();
            n && n->type_ID == NodeKind::Module && n->initial_ValueS == QLatin1String("Labor") && n->ele_ID > 0)
            labour << n->fullName();
    // A placeholder so that the box is not empty; Command9_Click knows the word and refuses it.
    if (labour.isEmpty())
        labour << QStringLiteral("None");
    fill_List(Combo2, labour);
    select_Row(Combo2, 0);
    labourList();
    const int type = stationType();
    if (type == 1 || type == 2) {
        const bool push = type == 2;
        // The plan fields make sense for a push station alone, so a pull station gets them
        // disabled. With any other type code neither the fields nor the caption is touched.
        for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Command6, Command7, Command8, Label9, Label10, Label11,
                                                          Label13, Text7, Label15, Text9})
            w->setEnabled(push);
        Label19->setText(push ? QStringLiteral("工位类型：推式工位") : QStringLiteral("工位类型：拉式工位"));
        if (push)
            Text7->setText(planText("plan_Interval"));
    }
    // The stored mode counts from 1 and the rows from 0: mode 1 is the first row (no breakdowns),
    // mode 2 the second (MTBF/MTBR). Any other value leaves the box as fill_List made it.
    const int mode = node ? int(wholeOf(textOf(node, "brkdwn_ID"))) : 0;
    if (mode == 1 || mode == 2) {
        select_Row(Combo1, mode - 1);
        Combo1_Click();
    }
    Text8->setText(textOf(node, "id"));
    Text2->setText(textOf(node, "num_workM"));
    Text3->setText(textOf(node, "setup_T"));
    Text6->setText(textOf(node, "peipan_Interval"));
    // Last, because it adds the table counts and, for a push station, the plan's values.
    Form_Activate();
}

// Runs at loading and after each return from the table editor. It refreshes counts and colours and
// leaves the station's basic fields alone, so that typed but unconfirmed values there are kept.
void init_station::Form_Activate()
{
    PlanningDialog::Form_Activate();
    const model* node = dlg_Node.get();
    Label2->setText(QStringLiteral("n=") + textOf(node, "num_Product"));
    Label8->setText(QStringLiteral("n=") + textOf(node, "num_Peipan"));
    for (const TableButton& t : tables_)
        if (!t.plan)
            paint(t);
    // From here on everything reads the plan node, which belongs to push stations.
    if (stationType() != 2)
        return;
    for (const TableButton& t : tables_)
        if (t.plan)
            paint(t);
    Label9->setText(QStringLiteral("n=") + planText("num_Mplan"));
    Label10->setText(QStringLiteral("n=") + planText("num_Wplan"));
    Label11->setText(QStringLiteral("n=") + planText("num_Dplan"));
    Text7->setText(planText("plan_Interval"));
}

// Puts the three failure fields in step with the chosen mode: enabled and filled for MTBF/MTBR,
// disabled and emptied otherwise.
void init_station::Combo1_Click()
{
    const int row = Combo1->currentIndex();
    // Row -1 means that nothing is chosen, so there is no mode to follow.
    if (row < 0)
        return;
    const bool failures = row == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label6, Label15, Text4, Text5, Text9})
        w->setEnabled(failures);
    // Emptying the boxes does not touch the node: Command1_Click writes these fields in the
    // failure mode only.
    if (!failures) {
        Text4->clear();
        Text5->clear();
        Text9->clear();
        return;
    }
    // The stored values are read afresh, so numbers typed before switching to the other mode and
    // back are replaced by those of the node.
    Text4->setText(textOf(dlg_Node.get(), "MTBF"));
    Text5->setText(textOf(dlg_Node.get(), "MTBR_min"));
    Text9->setText(textOf(dlg_Node.get(), "MTBR_max"));
}

// Adds a labour to the station. All refusals come first, then the list box and the machine are
// changed together; this takes effect at once and does not wait for the confirm button.
void init_station::Command9_Click()
{
    const QString name = Combo2->currentText();
    // One entry per name: Command10_Click and List1_Click address the machine's entries by name
    // and could not tell duplicates apart.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == name) {
            tell("该人工已在列表中！");
            return;
        }
    // The placeholder is turned into null here, so it ends in the same message as an unknown name.
    const ModelPtr labour = name == QLatin1String("None") ? nullptr : node_ByFullName(name);
    // A typed name that is no labour module of the model is no choice either.
    if (!labour || labour->type_ID != NodeKind::Module || labour->initial_ValueS != QLatin1String("Labor")) {
        tell("请选择人工名称！");
        return;
    }
    // Rounded first: the quantity stored is the one checked.
    const double quantity = wholeOf(Text10->text());
    // "0.4" rounds to 0 and is refused here, while "2.5" is taken as 2.
    if (quantity <= 0) {
        tell("人工数量为应大于0，请核查！");
        return;
    }
    // The labour module's GPBlabor_Prt child leads to the part whose Max_num is the upper limit.
    // If that part cannot be found there is no limit to test against, so the entry is refused too.
    const model* units = childOf(labour.get(), "GPBlabor_Prt");
    const Part* unit = units ? part_At(units->ele_ID) : nullptr;
    if (!unit || quantity > unit->Max_num) {
        tell("人工数量超限，请核查！");
        return;
    }
    machine* m = machine_Node ? machine_At(machine_Node->ele_ID) : nullptr;
    if (!m || !operator_Node)
        return;
    // Tested before the count is raised below, which must not pass kMaxLabor.
    if (m->num_Labor >= machine::kMaxLabor) {
        tell("工位设备的人工列表已满（最多20项），请核查！");
        return;
    }
    // The operator place is marked as a work place as soon as a labour is assigned to it.
    if (buffer* camp = buffer_At(operator_Node->ele_ID))
        camp->used_ID = BufferRole::WorkPlace;
    List1->addItem(name);
    // The count goes up first, since the new entry is written at the position it then names: with
    // two labours present it becomes 3 and entry 3 is filled.
    ++m->num_Labor;
    m->set_Labor(m->num_Labor, labour->fullName(), int(quantity), operator_Node->fullName());
    Text10->setText(QStringLiteral("0"));
}

void init_station::Command10_Click()
{
    QListWidgetItem* item = List1->currentItem();
    // A list can have a current item that is not selected, so both are asked for; otherwise a
    // labour could be removed without being marked.
    if (!item || !item->isSelected())
        return;
    // The name is copied before the next line destroys the item; the machine still needs it.
    const QString name = item->text();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete List1->takeItem(List1->row(item));
    Text10->clear();
    if (machine* m = machine_Node ? machine_At(machine_Node->ele_ID) : nullptr)
        m->del_Labor(name);
}

// Shows the quantity of the clicked labour, found in the machine by its name.
void init_station::List1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    const machine* m = machine_Node ? machine_At(machine_Node->ele_ID) : nullptr;
    if (!item || !m)
        return;
    int quantity = 0;
    QString place;
    m->get_LaborInfo(item->text(), quantity, place);
    Text10->setText(QString::number(quantity));
}

// Confirms the station in two stages: first all checks, with the plan's figures worked out along
// the way, then the machine count, the station's values and at last the plan tables.
void init_station::Command1_Click()
{
    // Every check comes before anything is stored: a refused confirm changes nothing.
    const double machines = wholeOf(Text2->text());
    if (machines <= 0) {
        tell("设备数量 <= 0 非法，请核查！");
        return;
    }
    // A machine group holds fewer than 100 members, as the clone command makes them.
    if (machines >= 100) {
        tell("设备数量应少于100，请核查！");
        return;
    }
    // A station of another type skips the checks on the day length and the plan.
    const bool push = stationType() == 2;
    const float dayLength = float(leading_Number(Text7->text()));
    // plan_Owner returns a const pointer, but reset_planNode2 at the end has to change the node.
    model* plan = push ? const_cast<model*>(plan_Owner()) : nullptr;
    int days = 0, slots = 0;
    if (push) {
        // Written as a negated test so that a value that is not a number is refused as well.
        if (!(dayLength > 0.0f)) {
            tell("计划间隔时间应大于0， 请核查！");
            return;
        }
        // plan may still be null here; childOf accepts that, and the next line tests both.
        const model* month = childOf(plan, "Mplan_info", true);
        if (!plan || !month || !month->data) {
            // dlg_Node can be used without a test: stationType gives 0 without a node, so push
            // would be false.
            desktop().msgBox(QStringLiteral("工位：") + dlg_Node->fullName() + QStringLiteral(" 缺少计划节点 ")
                             + dlg_Node->fullName() + QStringLiteral("_Plan，请核查！"));
            return;
        }
        // Plan days are 16 bits: 1092 monthly plans at most.
        if (30.0 * month->data->num_Guan > 32767.0) {
            tell("月计划数量超限，计划天数应不大于32767，请核查！");
            return;
        }
        // Each monthly plan covers 30 days, so 12 of them make 360.
        days = 30 * month->data->num_Guan;
        // The busiest daily pattern sets the number of slots; a missing or empty daily table gives
        // 0.
        slots = maxLines(childOf(plan, "Dplan_infoStr", true));
    }
    if (!dlg_Node)
        return;
    // The station's machines: surplus copies go, missing ones are placed on the layout.
    if (machine_Node)
        set_nodeQty(machine_Node, int(machines));
    model& node = *dlg_Node;
    cur_EditNode = dlg_Node;
    set_ChildValue(node, QStringLiteral("id"), Text8->text());
    set_ChildValue(node, QStringLiteral("num_workM"), Text2->text());
    set_ChildValue(node, QStringLiteral("setup_T"), Text3->text());
    set_ChildValue(node, QStringLiteral("peipan_Interval"), Text6->text());
    // The reverse of the row choice in Form_Load: row 0 is stored as 1 and row 1 as 2. With no row
    // chosen it stores 0, which Form_Load takes as no mode.
    const int mode = Combo1->currentIndex() + 1;
    set_ChildValue(node, QStringLiteral("brkdwn_ID"), QString::number(mode));
    // In the other mode the three boxes have been emptied, and writing them would wipe the figures
    // the node keeps for a later switch back.
    if (mode == 2) {
        set_ChildValue(node, QStringLiteral("MTBF"), Text4->text());
        set_ChildValue(node, QStringLiteral("MTBR_min"), Text5->text());
        set_ChildValue(node, QStringLiteral("MTBR_max"), Text9->text());
    }
    // push was checked above together with the plan node, so plan is not null here.
    if (push)
        reset_planNode2(*plan, days, slots, dayLength);
    close_Dialog();
}

// ---- the parameter dialogs ----

namespace {

// One line of a parameter dialog: caption on the left, input box with its starting value on the
// right. The caption sits 30 units lower so that its text lines up with the box.
QLineEdit* parameterRow(QWidget* frame, const char* name, const char* caption, const char* value, double top)
{
    // Kept in a variable because constData points into it and must stay valid during the call
    // below.
    const QByteArray labelName = QByteArray("Label_") + name;
    form::label(frame, labelName.constData(), QString::fromUtf8(caption), 200, top + 30, 2600);
    return form::textBox(frame, name, QString::fromLatin1(value), 2900, top, 1300);
}

void fixedDialog(QDialog& d, const char* name, const char* caption, double width, double height)
{
    d.setObjectName(QString::fromLatin1(name));
    d.setWindowTitle(QString::fromUtf8(caption));
    // This replaces the whole set of window flags, so what is not listed, such as the minimise and
    // maximise buttons, is gone.
    d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is given in twips; the pixel size that results is then fixed, so these two lines
    // must stay in this order.
    tw::resize(&d, width, height);
    d.setFixedSize(d.size());
}

// The confirm and cancel buttons of a parameter dialog: cancel sets the cancel flag and closes.
template <class D>
void closingButtons(D& d, double left, double top)
{
    // A template because both dialogs have their own Command1, Command3, I_cancel and
    // Command3_Click; the second button stands 1900 units right of the first.
    d.Command3 = form::button(&d, "Command3", QStringLiteral("确 认"), left, top, 1400);
    d.Command1 = form::button(&d, "Command1", QStringLiteral("取 消"), left + 1900, top, 1400);
    QObject::connect(d.Command3, &QPushButton::clicked, &d, [&d] { d.Command3_Click(); });
    // The dialog is also the context object of the connection, so the captured reference is not
    // used after the dialog is gone.
    QObject::connect(d.Command1, &QPushButton::clicked, &d, [&d] {
        // Set before closing, so that it is already in place when the code that showed the dialog
        // goes on.
        d.I_cancel = 1;
        d.close();
    });
}

bool positive(int v)
{
    return v > 0;
}

// A whole field of a parameter dialog: rounded and stored as read, then tested; false (after the
// message) when it fails its test or leaves the 16 bits of its value.
template <typename Test>
bool wholeField(const QLineEdit* box, int& value, Test passes, const char* message)
{
    const double v = wholeOf(box->text());
    // The value is stored even when the field is then refused: "40000" leaves 32767 behind, "0"
    // leaves 0. Clamping first also keeps the cast within the int range.
    value = int(std::clamp(v, -32768.0, 32767.0));
    if (v < -32768.0 || v > 32767.0) {
        tell("数值超出整数范围（-32768至32767），请核查！");
        return false;
    }
    // The test sees the rounded number, so "0.4" fails a test for positive values.
    if (!passes(value)) {
        tell(message);
        return false;
    }
    return true;
}

}  // namespace

init_planMWD::init_planMWD()
{
    fixedDialog(*this, "init_planMWD", "产品计划参数设定", 5000, 6200);
    QGroupBox* scope = form::frame(this, "Frame1", QStringLiteral("Scope"), 200, 150, 4500, 2500);
    // These starting values are meant to pass the checks in Command3_Click, so the dialog can be
    // confirmed as it opens; keep that true when changing either.
    Text1 = parameterRow(scope, "Text1", "计划天数", "360", 350);
    Text2 = parameterRow(scope, "Text2", "月计划数", "3", 900);
    Text3 = parameterRow(scope, "Text3", "周计划模式数", "3", 1450);
    Text4 = parameterRow(scope, "Text4", "日计划模式数", "3", 2000);
    QGroupBox* product = form::frame(this, "Frame2", QStringLiteral("Product"), 200, 2800, 4500, 900);
    Text5 = parameterRow(product, "Text5", "日计划产品种类", "12", 350);
    QGroupBox* interval = form::frame(this, "Frame3", QStringLiteral("Interval"), 200, 3850, 4500, 900);
    Text6 = parameterRow(interval, "Text6", "每日时长", "1440", 350);
    closingButtons(*this, 900, 5000);
}

// The fields are checked from top to bottom, and the first one that fails stops the confirm with
// the dialog still open. The fields before it have been stored by then, so the values count as a
// set only after a full pass.
void init_planMWD::Command3_Click()
{
    // Rounded first, then tested: "0.6" is taken as 1 day, "0.5" rounds to 0 and is refused.
    if (!wholeField(Text1, planDays, [](int v) { return v >= 1 && v <= 10000; }, "计划天数应位于【0,10000】之间， 请核查！"))
        return;
    if (!wholeField(Text2, num_Month, [](int v) { return v >= 1 && v <= 12; }, "月份计划数位于【0, 12】之间， 请核查！"))
        return;
    if (!wholeField(Text3, num_Week, positive, "周计划数应大于0， 请核查！"))
        return;
    if (!wholeField(Text4, num_Day, positive, "日计划模式数应大于0， 请核查！"))
        return;
    if (!wholeField(Text5, prt_Type, positive, "日计划产品种类应大于0， 请核查！"))
        return;
    // Unlike the other fields this one is not rounded, so a length of "7.5" stays 7.5.
    day_Length = float(leading_Number(Text6->text()));
    if (!(day_Length > 0.0f)) {
        tell("日时长应大于0， 请核查！");
        return;
    }
    close();
}

init_bomMWD::init_bomMWD()
{
    fixedDialog(*this, "init_bomMWD", "物料配送参数设定", 5400, 4300);
    QGroupBox* scope = form::frame(this, "Frame1", QStringLiteral("Scope"), 200, 150, 4900, 1500);
    Text1 = parameterRow(scope, "Text1", "制造产品数量", "1", 350);
    Text2 = parameterRow(scope, "Text2", "配送库存位数量", "50", 900);
    QGroupBox* store = form::frame(this, "Frame2", QStringLiteral("Buffer"), 200, 1800, 4900, 900);
    Text3 = parameterRow(store, "Text3", "每库存位最多容纳零件种类", "12", 350);
    closingButtons(*this, 1000, 3050);
}

// Works like the confirm of the plan parameters. The number of store positions is tested before
// the number of products, so its message comes first when both are wrong.
void init_bomMWD::Command3_Click()
{
    if (!wholeField(Text2, num_Buf, positive, "配送库存位数量应大于0， 请核查！"))
        return;
    if (!wholeField(Text1, num_Product, positive, "制造产品数量应大于0， 请核查！"))
        return;
    if (!wholeField(Text3, num_BufPrt, positive, "每库存位最多容纳零件种类应大于0， 请核查！"))
        return;
    close();
}

// ---- openers ----

bool open_PlanningDialog(const ModelPtr& node)
{
    // False means that the node has no planning dialog or could not be opened, and that nothing
    // was shown.
    if (!node || node->type_ID != NodeKind::Module)
        return false;
    // The factory is known by its full name and is tested before the kinds. Its dialog edits
    // product_Node, so without that node there is nothing to open.
    if (node->fullName() == QLatin1String("MM_Factory")) {
        if (!product_Node)
            return false;
        cur_EditNode = product_Node;
        loaded<init_bom>()->show_Dialog();
        return true;
    }
    const QString& kind = node->initial_ValueS;
    if (kind == QLatin1String("Station") || kind == QLatin1String("TStation")) {
        // Set before the dialog is loaded, because its table buttons look for their tables under
        // this node.
        cur_EditNode = node;
        auto* d = loaded<init_station>();
        d->Text1->setText(node->fullName());
        d->show_Dialog();
        return true;
    }
    if (kind == QLatin1String("Plan")) {
        cur_EditNode = node;
        auto* d = loaded<init_plan>();
        d->Text1->setText(node->fullName());
        d->show_Dialog();
        return true;
    }
    return false;
}

// Brings back the dialog that define_Table has hidden, chosen by the kind of table edit that has
// ended. An end that is neither Bom nor Plan belongs to a station.
bool show_PlanningDialogAgain(kova::init_array::CommitEnd end)
{
    using kova::init_array::CommitEnd;
    const int slot = end == CommitEnd::Bom ? kSlotBom : end == CommitEnd::Plan ? kSlotPlan : kSlotStation;
    // The slot can be empty or hold another kind of dialog; the cast gives null in both cases, and
    // the caller is told that nothing was shown.
    auto* d = dynamic_cast<PlanningDialog*>(ElementDialog::open_At(slot));
    if (!d)
        return false;
    d->show_Again();
    return true;
}

}  // namespace kova::ui
