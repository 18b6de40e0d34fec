// The planning modules' dialogs as a user works them: the factory dialog on "Factory", the station
// dialog on stations read from their templates, the plan dialog on a plan module, each opened by
// a double click on its model-tree entry; their tables opened in the table editor and the dialog
// back after the commit; their checks, and the two parameter dialogs. Their pictures are
// test_dialog_layout.cpp's.
#include "DialogTestSupport.h"
#include "GridUiSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/model/Buffer.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "explorer/ModuleImport.h"
#include "grid/TableEditor.h"
#include "persistence/ModelFiles.h"
#include "planning/PlanningTables.h"
#include "platform/textfile/ProgramFolder.h"
#include "ui/Controls.h"
#include "ui/TableWindows.h"
#include "ui/dialogs/PlanningDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Dialog slot numbers: they index frmMDI::frm_OpenID and are what ElementDialog::open_At takes, so
// a test can ask whether a dialog is open without holding a pointer to it.
constexpr int kPlanSlot = frmMDI::DialogSlot::init_plan;
constexpr int kBomSlot = frmMDI::DialogSlot::init_bom;
constexpr int kStationSlot = frmMDI::DialogSlot::init_station;
// The back colour of a table's button once its table counts as edited; the tests compare it with
// backColor() before and after a commit.
constexpr int32_t kLightBlue = 0x00FFC0C0;

class PlanningDialogs : public DialogTest {
protected:
    // Walks the sibling chain that starts after Child_Head, which is itself no child. Names are
    // compared up to the first "(", so "prt_outQTY" finds "prt_outQTY(7,4)" whatever its present
    // size. A miss records a failure and returns null; the callers use the result directly, so
    // pass the base name of a child that exists.
    static model* child(const model* owner, const char* base)
    {
        for (model* c = owner->Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c->name.section(QLatin1Char('('), 0, 0) == QLatin1String(base))
                return c;
        ADD_FAILURE() << base;
        return nullptr;
    }
    // The value's text form, so a number must be expected exactly as it was typed: "2.5", not its
    // rounded value.
    static QString value(const model* owner, const char* name) { return child(owner, name)->initial_ValueS; }
    // Sizes the table and writes the given rows from its top left cell. A row may be shorter than
    // the table and there may be no rows at all: then only the size is set. A failed ASSERT leaves
    // this helper, not the test that called it.
    static void fill(const model* owner, const char* table, int lines, int columns, const std::vector<QStringList>& rows)
    {
        model* t = child(owner, table);
        // A table that already has the right size keeps its definition; otherwise it is redefined
        // and both dimension counts are set to match.
        if (t->data->n_Dim1 != lines || t->data->n_Dim2 != columns) {
            t->data->Redefine(t->data->type_ID, 3, lines, columns, 0);
            t->data->n_Dim1 = lines;
            t->data->n_Dim2 = columns;
        }
        // The rows count from 0 and the table from 1: rows[0][0] goes to cell (1, 1).
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ASSERT_TRUE(put_Cell(*t->data, int(r) + 1, c + 1, rows[r][c]));
    }
    // Places a push or a pull station under the main model, so "S1" gets the full name
    // MM_Model_S1. A failed placement is recorded, and the pointer is returned all the same.
    static ModelPtr station(bool push, const char* name)
    {
        ModelPtr s;
        EXPECT_TRUE(place_Station(model_MainNode, push, QString::fromLatin1(name), s));
        return s;
    }
    // Null both when the slot is empty and when the dialog in it is of another class.
    static ui::init_bom* factory() { return dynamic_cast<ui::init_bom*>(ui::ElementDialog::open_At(kBomSlot)); }
    ui::init_bom* openFactory()
    {
        // The factory has a fixed full name and needs no placing. The check is an EXPECT because
        // ASSERT cannot be used in a function that returns a value; the caller's own ASSERT on the
        // result stops the test.
        const ModelPtr f = node_ByFullName(QStringLiteral("MM_Factory"));
        EXPECT_TRUE(f);
        if (f)
            doubleClick(*f);
        return factory();
    }
    ui::init_station* openStation(const model& s) { return openDialog<ui::init_station>(s, kStationSlot); }
    // The table editor's first line typed in column 2 (column 1 may be the count column, which
    // makes no table non-empty), then the editor closed (its commit runs).
    void typeAndClose(const QString& text)
    {
        // The editor must be open already. Closing it starts the commit, and settle() lets the
        // dialog return before the caller looks at it.
        ui::init_array* e = ui::table_Editor();
        ASSERT_TRUE(e);
        GridUiTest::type(e->Picture1, e->Picture1->grid().cellIndex(1, 2), text);
        ui::close_TableEditor();
        settle();
    }
};

// The list, the refusals and the accepted confirm run on one opened dialog: a refusal leaves it
// open with its fields editable, so the next case can type over them.
TEST_F(PlanningDialogs, TheFactoryShowsItsSizeAndProductsAndChecksItsSize)
{
    model* product = product_Node.get();
    ASSERT_TRUE(product);
    fill(product, "BOM_infoStr", 4, 9,
         {{"成品甲", "P1", "2", "钢板", "A", "", "10", "", "1"},
          {"", "", "", "螺栓", "B", "", "10", "", "1"},
          {"成品乙", "P2", "1", "钢板", "A", "", "10", "", "2"},
          {"成品丙", "P3", "0", "", "", "", "10", "", "2"}});
    set_ChildValue(*product, QStringLiteral("num_Product"), QStringLiteral("5"));
    ui::init_bom* d = openFactory();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption(), QStringLiteral("工厂系统初始化"));
    // The slot reads 100 while the dialog is open and 0 once it has closed.
    EXPECT_EQ(frmMDI::frm_OpenID[kBomSlot], 100);
    EXPECT_EQ(d->dlg_Node, product_Node);
    EXPECT_EQ(d->Text2->text(), QStringLiteral("100"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("100"));
    // Column 1 of each product's first line; a group of no lines ends the list, and so does the
    // end of the table, whatever num_Product says.
    QStringList shown;
    for (int i = 0; i < d->List1->count(); ++i)
        shown << d->List1->item(i)->text();
    EXPECT_EQ(shown, (QStringList{"成品甲", "成品乙", "成品丙"}));

    // The refusals. The last two separate the limits: 2000 x 5001 is 10,002,000, over ten million
    // though both numbers fit 16 bits, while 40000 x 1 is well under ten million but above 32767.
    // 0.5 rounds to 0, as a half goes to the even neighbour.
    const struct {
        const char* stations;
        const char* kinds;
        const char* message;  // nullptr: stored
    } cases[] = {
        {"0", "5", "系统配送工位数、工位存放零件种类应大于0，请核查！"},
        {"-3", "5", "系统配送工位数、工位存放零件种类应大于0，请核查！"},
        {"abc", "5", "系统配送工位数、工位存放零件种类应大于0，请核查！"},
        // Rounded before the check: 0.4 stations are none.
        {"0.4", "5", "系统配送工位数、工位存放零件种类应大于0，请核查！"},
        {"5", "0.5", "系统配送工位数、工位存放零件种类应大于0，请核查！"},
        {"2000", "5001", "Factory规模超限：工位数 * 物料数 应少于 1千万, 请核查！"},
        {"40000", "1", "系统配送工位数、工位存放零件种类应不大于32767，请核查！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stations) + " x " + c.kinds);
        d->Text2->setText(QString::fromLatin1(c.stations));
        d->Text3->setText(QString::fromLatin1(c.kinds));
        // The expected message is announced before the click, because the dialog raises it while
        // the click is being handled.
        expectMessage(c.message);
        click(d->Command1);
        EXPECT_EQ(factory(), d);
        // The stored count still has its starting value, so the refusal came before anything was
        // written.
        EXPECT_EQ(value(product, "num_Buf"), QStringLiteral("100"));
    }
    // 3.5 rounds to 4, the even neighbour. The derived tables are then sized with the part kinds
    // first and the stations second, hence prt_outQTY(7,4) and prt_BOM(7).
    d->Text2->setText(QStringLiteral("3.5"));
    d->Text3->setText(QStringLiteral("7"));
    click(d->Command1);
    settle();
    // The accepted confirm closes the dialog, so from here the test asks the slot and the model
    // and no longer uses d.
    EXPECT_FALSE(factory());
    EXPECT_EQ(frmMDI::frm_OpenID[kBomSlot], 0);
    EXPECT_EQ(child(product, "num_Buf")->initial_Value, 4.0f);
    EXPECT_EQ(child(product, "num_BufPrt")->initial_Value, 7.0f);
    EXPECT_EQ(child(product, "prt_outQTY")->name, QStringLiteral("prt_outQTY(7,4)"));
    EXPECT_EQ(child(product, "prt_BOM")->name, QStringLiteral("prt_BOM(7)"));
    // The bill of materials is the commit's: the confirm leaves it alone.
    EXPECT_EQ(cell_Text(*child(product, "BOM_infoStr")->data, 1, 1), QStringLiteral("成品甲"));
    // One message for each refused case: the accepted confirm raised none.
    EXPECT_EQ(test::desktop().messageCount(), int(std::size(cases)));
}

// Follows one round trip: the button opens the editor and hides the dialog, the editor's closing
// commits the table, and the dialog shows itself again with its list, count and colour refreshed.
TEST_F(PlanningDialogs, TheBillOfMaterialsOpensInTheEditorAndTheFactoryComesBack)
{
    // A product named but not yet committed: the list counts committed products only.
    fill(product_Node.get(), "BOM_infoStr", 1, 9, {{"成品甲"}});
    ui::init_bom* d = openFactory();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->List1->count(), 0);
    EXPECT_NE(d->Command5->backColor(), kLightBlue);
    click(d->Command5);
    settle();
    ui::init_array* e = ui::table_Editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Label1->text(), QStringLiteral("产品BOM定义"));
    // cur_VarNode is the table being edited, while the dialog's own node is the product node; both
    // must be right for the commit to reach the bill of materials.
    EXPECT_EQ(Model_base::cur_VarNode.get(), child(product_Node.get(), "BOM_infoStr"));
    // The dialog is hidden, not closed: its slot stays taken and d stays valid for the checks
    // after the commit.
    EXPECT_FALSE(d->subWindow()->isVisible());
    EXPECT_EQ(frmMDI::frm_OpenID[kBomSlot], 100);
    // Its column heads are the bill's.
    EXPECT_EQ(kova::init_array::grid().Label3.at(1), QStringLiteral("产品物料号"));
    // Another press while the editor is open changes nothing.
    click(d->Command5);
    EXPECT_EQ(ui::table_Editor(), e);

    // The product's name already stands in column 1; the commit counts this line as one product,
    // which sets num_Product to 1 and lets the name appear in the list.
    typeAndClose(QStringLiteral("P1"));
    EXPECT_FALSE(ui::table_Editor());
    EXPECT_TRUE(d->subWindow()->isVisible());
    // The node being edited is the factory's product node again, so a later confirm or table
    // button works on the right element.
    EXPECT_EQ(cur_EditNode, product_Node);
    EXPECT_EQ(value(product_Node.get(), "num_Product"), QStringLiteral("1"));
    EXPECT_EQ(d->Command5->backColor(), kLightBlue);
    ASSERT_EQ(d->List1->count(), 1);
    EXPECT_EQ(d->List1->item(0)->text(), QStringLiteral("成品甲"));
    click(d->Command2);
    settle();
    EXPECT_FALSE(factory());
}

// Checks the opening state, then the switch of breakdown mode, then the refusals, and last what an
// accepted confirm has stored.
TEST_F(PlanningDialogs, APullStationShowsItsTypeAndBreakdownFieldsAndStoresWhatWasTyped)
{
    const ModelPtr s = station(false, "S1");
    ui::init_station* d = openStation(*s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("MM_Model_S1"));
    EXPECT_EQ(d->Label19->text(), QStringLiteral("工位类型：拉式工位"));
    // Disabled on opening: the fields for the plan, which a push station has enabled, and the
    // longest repair, which waits for a breakdown mode.
    for (QWidget* w : std::initializer_list<QWidget*>{d->Frame2, d->Command6, d->Text7, d->Label15, d->Text9})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("无停机模式"));
    EXPECT_FALSE(d->Text4->isEnabled());
    EXPECT_EQ(d->Text8->text(), QStringLiteral("1"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("10"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("n=0"));
    EXPECT_EQ(d->machine_Node->fullName(), QStringLiteral("MM_Model_S1_work_M"));
    EXPECT_EQ(d->operator_Node->fullName(), QStringLiteral("MM_Model_S1_oper_Camp"));
    // With no labor group in the model the list holds the single entry "None".
    EXPECT_EQ(rows(d->Combo2), QStringList{"None"});

    // "MTBF/MTBR" fills and enables the failure fields, the longest repair of a pull station too.
    pick(d->Combo1, 1);
    EXPECT_TRUE(d->Text9->isEnabled());
    EXPECT_EQ(d->Text4->text(), QStringLiteral("480"));
    EXPECT_EQ(d->Text9->text(), QStringLiteral("30"));
    // Back to the first mode the failure fields are emptied and disabled again, which is the state
    // the confirm below starts from.
    pick(d->Combo1, 0);
    EXPECT_TRUE(d->Text4->text().isEmpty());
    EXPECT_FALSE(d->Text9->isEnabled());

    // A refused confirm stores nothing.
    d->Text8->setText(QStringLiteral("7"));
    // Zero, a fraction that rounds to zero and text that is no number get the same refusal. The id
    // typed above must stay unstored each time, which shows that the checks run before the first
    // write.
    for (const char* machines : {"0", "0.4", "x"}) {
        d->Text2->setText(QString::fromLatin1(machines));
        expectMessage("设备数量 <= 0 非法，请核查！");
        click(d->Command1);
        EXPECT_EQ(value(s.get(), "id"), QStringLiteral("1")) << machines;
    }
    // The upper limit is exclusive: 100 itself is refused.
    d->Text2->setText(QStringLiteral("100"));
    expectMessage("设备数量应少于100，请核查！");
    click(d->Command1);
    EXPECT_EQ(value(s.get(), "id"), QStringLiteral("1"));
    // A fraction is accepted, and num_workM keeps the text "2.5" as typed.
    d->Text2->setText(QStringLiteral("2.5"));
    d->Text3->setText(QStringLiteral("12.5"));
    click(d->Command1);
    settle();
    EXPECT_FALSE(ui::ElementDialog::open_At(kStationSlot));
    // Each value in its four forms: the text as typed and its number.
    const model* id = child(s.get(), "id");
    EXPECT_EQ(id->initial_ValueS, QStringLiteral("7"));
    EXPECT_EQ(id->initial_Value, 7.0f);
    EXPECT_EQ(id->data->data, 7.0f);
    EXPECT_EQ(id->data->data_S, QStringLiteral("7"));
    EXPECT_EQ(child(s.get(), "setup_T")->initial_Value, 12.5f);
    EXPECT_EQ(value(s.get(), "num_workM"), QStringLiteral("2.5"));
    EXPECT_EQ(value(s.get(), "brkdwn_ID"), QStringLiteral("1"));
    // The failure boxes were emptied by the return to the first mode, yet the stored MTBF is still
    // 480: a confirm without breakdowns does not overwrite it with the empty text.
    EXPECT_EQ(value(s.get(), "MTBF"), QStringLiteral("480"));
}

TEST_F(PlanningDialogs, TheMachineCountMakesTheStationsMachineGroupThatLarge)
{
    const ModelPtr s = station(false, "S1");
    const ModelPtr work = node_ByFullName(QStringLiteral("MM_Model_S1_work_M"));
    ASSERT_TRUE(work);
    // The head's record is fetched once and read after every resize, so it has to stay in place
    // while members are added and removed.
    const machine* head = machine_At(work->ele_ID);
    ASSERT_TRUE(head);
    // The order matters, since each case starts from the group the last one left: 1 grows to 3,
    // then 4 (3.5 rounded), shrinks to the head alone and grows again to 2.
    const struct {
        const char* typed;
        int members;
    } cases[] = {{"3", 3}, {"3.5", 4}, {"1", 1}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened anew for each case, as the accepted confirm closes the dialog.
        ui::init_station* d = openStation(*s);
        ASSERT_TRUE(d);
        d->Text2->setText(QString::fromLatin1(c.typed));
        click(d->Command1);
        settle();
        ASSERT_FALSE(ui::ElementDialog::open_At(kStationSlot));
        EXPECT_EQ(work->Qty, c.members);
        // Each member is a machine of its own with the head's settings, beside the head.
        int found = 0;
        // Members are siblings of the head under the station, not its children. A machine belongs
        // to the group if it is the head or names the head as its instance_Father.
        for (model* n = s->Child_Head->NextNode.get(); n; n = n->NextNode.get())
            if (n->type_ID == NodeKind::Machine && (n == work.get() || n->instance_Father == work->fullName())) {
                ++found;
                const machine* m = machine_At(n->ele_ID);
                ASSERT_TRUE(m);
                EXPECT_EQ(m->ct, head->ct);
                EXPECT_TRUE(n == work.get() || n->ele_ID != work->ele_ID);
            }
        EXPECT_EQ(found, c.members);
        // The model tree must follow the resize too: the group's entry carries the new count, as
        // in "work_M:4".
        const int entry = model_tree().indexOf(work->fullName());
        ASSERT_GT(entry, 0);
        EXPECT_EQ(model_tree().text(entry), QStringLiteral("work_M:%1").arg(c.members));
    }
}

TEST_F(PlanningDialogs, ThePictureBoxGrowsOnlyBeyondThePlanningFrame)
{
    const ModelPtr s = station(false, "S1");
    ui::init_station* d = openStation(*s);
    ASSERT_TRUE(d);
    using ui::tw::twips;
    const auto pictureWidth = [d] { return twips(d->Picture1->width()); };
    const auto pictureHeight = [d] { return twips(d->Picture1->height()); };
    QMdiSubWindow* sub = d->subWindow();
    // What the subwindow adds around the dialog, in twips. It is added to the sizes asked for
    // below, so that 9000 x 6000 and 7000 x 5000 are the dialog's own inner size.
    const double frameW = twips(sub->width()) - twips(d->width());
    const double frameH = twips(sub->height()) - twips(d->height());
    // An inner size of 9000 x 6000: above the frame's 8000 x 5500, below the station's own size.
    sub->resize(ui::tw::px(9000 + frameW), ui::tw::px(6000 + frameH));
    settle();
    // Widths are whole pixels, so a size in twips is met only within rounding; the tolerance of 30
    // allows for that in both directions of the conversion.
    EXPECT_NEAR(pictureWidth(), twips(d->width()), 1);
    EXPECT_NEAR(pictureWidth(), 9000, 30);
    EXPECT_NEAR(pictureHeight(), 6000, 30);
    // Kept for an exact comparison: below the threshold the box must not be resized at all, so no
    // tolerance is needed there.
    const double w = pictureWidth();
    const double h = pictureHeight();
    // At 7000 x 5000 it keeps the size it had.
    sub->resize(ui::tw::px(7000 + frameW), ui::tw::px(5000 + frameH));
    settle();
    EXPECT_DOUBLE_EQ(pictureWidth(), w);
    EXPECT_DOUBLE_EQ(pictureHeight(), h);
}

// Prepares the plan's tables and flags before the dialog opens, because it reads them on opening,
// then checks one refusal and the sizes that the accepted confirm derives.
TEST_F(PlanningDialogs, APushStationChecksItsDayLengthBeforeStoringAndSizesItsPlan)
{
    const ModelPtr s = station(true, "T1");
    const ModelPtr plan = node_ByFullName(QStringLiteral("MM_Model_T1_Plan"));
    ASSERT_TRUE(plan);
    fill(plan.get(), "Mplan_info", 12, 3, {});
    model* day = child(plan.get(), "Dplan_infoStr");
    // Five daily lines in two patterns, the first of 2 lines and the second of 3; the longer one
    // sets prt_Qty later on.
    day->data->Redefine(7, 3, 5, 3, 0);
    day->data->Redefine_guanBeng(2);
    day->data->num_Guan = 2;
    day->data->set_guanBeng(Variant(int16_t(1)), 2);
    day->data->set_guanBeng(Variant(int16_t(2)), 3);
    set_ChildValue(*plan, QStringLiteral("num_Mplan"), QStringLiteral("12"));
    set_ChildValue(*plan, QStringLiteral("edit_Wplan"), QStringLiteral("1"));

    ui::init_station* d = openStation(*s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Label19->text(), QStringLiteral("工位类型：推式工位"));
    EXPECT_TRUE(d->Frame2->isEnabled());
    EXPECT_EQ(d->Text7->text(), QStringLiteral("480"));
    EXPECT_EQ(d->Label9->text(), QStringLiteral("n=12"));
    // The edit_Wplan flag set above turns this button blue; the other one stays uncoloured.
    EXPECT_EQ(d->Command7->backColor(), kLightBlue);
    EXPECT_NE(d->Command6->backColor(), kLightBlue);

    // The day length is checked with everything else, before anything is stored.
    d->Text8->setText(QStringLiteral("9"));
    // The new id is typed together with a bad day length, so a store made before the check would
    // show up as id 9.
    d->Text7->setText(QStringLiteral("0"));
    expectMessage("计划间隔时间应大于0， 请核查！");
    click(d->Command1);
    EXPECT_TRUE(ui::ElementDialog::open_At(kStationSlot));
    EXPECT_EQ(value(s.get(), "id"), QStringLiteral("1"));

    d->Text7->setText(QStringLiteral("420"));
    click(d->Command1);
    settle();
    EXPECT_FALSE(ui::ElementDialog::open_At(kStationSlot));
    EXPECT_EQ(value(s.get(), "id"), QStringLiteral("9"));
    // 12 monthly plans of 30 days; the longest daily pattern holds 3 lines.
    EXPECT_EQ(child(plan.get(), "plan_Days")->initial_Value, 360.0f);
    EXPECT_EQ(child(plan.get(), "prt_Qty")->initial_Value, 3.0f);
    EXPECT_EQ(child(plan.get(), "plan_Interval")->initial_Value, 420.0f);
    // Sized days by lines: 12 x 30 = 360 days, each with room for the 3 lines of the longest
    // pattern.
    EXPECT_EQ(child(plan.get(), "product_Type")->name, QStringLiteral("product_Type(360,3)"));
    EXPECT_EQ(child(plan.get(), "product_numPrt")->name, QStringLiteral("product_numPrt(360)"));
}

// Sends one dialog through four tables in turn, so each return must leave it able to open the next
// one.
TEST_F(PlanningDialogs, AStationsTablesOpenUnderTheirCaptionsAndTheDialogComesBackWithItsCounts)
{
    const ModelPtr s = station(true, "T1");
    ui::init_station* d = openStation(*s);
    ASSERT_TRUE(d);
    d->Text3->setText(QStringLiteral("25"));  // typed, not confirmed
    // The table names carry their size, so these lookups hold only while each table has one line;
    // the typing fills that line and adds none. The last table and its count belong to the
    // station's plan module, not to the station.
    const struct {
        ui::CommandButton* button;
        const char* caption;
        const char* table;
        const char* count;
    } cases[] = {
        {d->Command5, "工位制成品信息定义", "MM_Model_T1_Sta_infoStr(1,13)", "MM_Model_T1_num_Product"},
        {d->Command4, "工位配盘信息定义", "MM_Model_T1_Peipan_infoStr(1,15)", "MM_Model_T1_num_Peipan"},
        {d->Command2, "工位计划停机信息定义", "MM_Model_T1_Brk_info(1,3)", "MM_Model_T1_num_Brk"},
        {d->Command8, "日计划定义", "MM_Model_T1_Plan_Dplan_infoStr(1,3)", "MM_Model_T1_Plan_num_Dplan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        click(c.button);
        settle();
        ASSERT_TRUE(ui::table_Editor());
        EXPECT_EQ(ui::table_Editor()->Label1->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(cur_VarNode->fullName(), QString::fromLatin1(c.table));
        EXPECT_FALSE(d->subWindow()->isVisible());
        // Any text in the line makes it count, which takes the table's count to 1 and colours its
        // button.
        typeAndClose(QStringLiteral("1"));
        EXPECT_TRUE(d->subWindow()->isVisible());
        EXPECT_EQ(node_ByFullName(QString::fromLatin1(c.count))->initial_Value, 1.0f);
        EXPECT_EQ(c.button->backColor(), kLightBlue);
    }
    EXPECT_EQ(d->Label2->text(), QStringLiteral("n=1"));
    EXPECT_EQ(d->Label8->text(), QStringLiteral("n=1"));
    EXPECT_EQ(d->Label11->text(), QStringLiteral("n=1"));
    // What was typed and not confirmed stays in its box.
    EXPECT_EQ(d->Text3->text(), QStringLiteral("25"));
    // The derived tables were rebuilt by the commits.
    EXPECT_TRUE(node_ByFullName(QStringLiteral("MM_Model_T1_Sta_info(1,13)")));
    EXPECT_EQ(node_ByFullName(QStringLiteral("MM_Model_T1_Plan_Dplan_info(1,3)"))->initial_Value, 3.0f);
    click(d->Command3);
    settle();
    EXPECT_FALSE(ui::ElementDialog::open_At(kStationSlot));
    // Leaving the dialog also clears the node being edited.
    EXPECT_FALSE(cur_EditNode);
}

// The two operator buttons write to the machine directly, without the confirm, so the test reads
// the machine's record after each click.
TEST_F(PlanningDialogs, OperatorsAreAddedAndRemovedAtOnce)
{
    // The camp comes first, as the crew's settings refer to it by its full name. The crew gets 2
    // units, which is the limit the quantities below run into.
    const ModelPtr camp = element(QStringLiteral("Camp"), CreateKind::Buffer);
    const ModelPtr crew = node(QStringLiteral("Crew"), CreateKind::Labor);
    LaborSettings settings;
    settings.units = QStringLiteral("2");
    settings.camp = camp->fullName();
    ASSERT_TRUE(create_LaborGroup(*crew, settings));
    const ModelPtr s = station(false, "S1");
    ui::init_station* d = openStation(*s);
    ASSERT_TRUE(d);
    EXPECT_EQ(rows(d->Combo2), QStringList{"MM_Model_Crew"});
    // A reference to the model's own record, not a copy: it shows each change at once and is still
    // read after the dialog has closed.
    const machine& m = *machine_At(d->machine_Node->ele_ID);
    // 0.4 rounds to 0 and is refused like it; 3 is more than the crew's 2 units.
    const struct {
        const char* quantity;
        const char* message;
    } refused[] = {{"0", "人工数量为应大于0，请核查！"}, {"0.4", "人工数量为应大于0，请核查！"}, {"3", "人工数量超限，请核查！"}};
    for (const auto& r : refused) {
        d->Text10->setText(QString::fromLatin1(r.quantity));
        expectMessage(r.message);
        click(d->Command9);
        EXPECT_EQ(m.num_Labor, 0) << r.quantity;
    }
    d->Text10->setText(QStringLiteral("2"));
    click(d->Command9);
    // An ASSERT, since entry 1 is read next; labor entries count from 1.
    ASSERT_EQ(m.num_Labor, 1);
    QString name, place;
    int quantity = 0;
    m.get_Labor(1, name, quantity, place);
    EXPECT_EQ(name, QStringLiteral("MM_Model_Crew"));
    EXPECT_EQ(quantity, 2);
    // The work place is the station's own oper_Camp, not the camp the crew was created with;
    // adding the crew also gives that buffer its WorkPlace role.
    EXPECT_EQ(place, QStringLiteral("MM_Model_S1_oper_Camp"));
    EXPECT_EQ(buffer_At(d->operator_Node->ele_ID)->used_ID, BufferRole::WorkPlace);
    EXPECT_EQ(d->Text10->text(), QStringLiteral("0"));
    ASSERT_EQ(d->List1->count(), 1);
    // The quantity box went back to 0 after the add, so this message also shows that the duplicate
    // is looked for before the quantity is checked.
    expectMessage("该人工已在列表中！");
    click(d->Command9);

    d->List1->setCurrentRow(0);
    // Selecting a row from code does not emit itemClicked, so the signal is sent by hand; its
    // handler brings the entry's quantity back into the box.
    Q_EMIT d->List1->itemClicked(d->List1->item(0));
    EXPECT_EQ(d->Text10->text(), QStringLiteral("2"));
    click(d->Command10);
    EXPECT_EQ(d->List1->count(), 0);
    EXPECT_EQ(m.num_Labor, 0);
    // The exit keeps what the buttons did.
    d->Text10->setText(QStringLiteral("1"));
    click(d->Command9);
    click(d->Command3);
    settle();
    EXPECT_EQ(m.num_Labor, 1);
}

// Here the plan module stands alone, read from its template file instead of coming with a push
// station.
TEST_F(PlanningDialogs, APlanModuleShowsItsCountsAndOpensItsTables)
{
    const textfile::FileResult file = textfile::findPath(QStringLiteral("\\data\\plan.KVmdl"));
    ASSERT_TRUE(file.ok());
    // read_Module takes no path argument, so cur_FilePath has to be set before the call.
    cur_FilePath = file.path;
    ModelPtr plan;
    ASSERT_TRUE(read_Module(model_MainNode, plan));
    // Set before the dialog opens, so that its labels and button colours show them at once.
    set_ChildValue(*plan, QStringLiteral("num_Dplan"), QStringLiteral("4"));
    set_ChildValue(*plan, QStringLiteral("edit_Dplan"), QStringLiteral("1"));
    auto* d = openDialog<ui::init_plan>(*plan, kPlanSlot);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption(), QStringLiteral("Plan 初始化"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("月计划数 = 0"));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("日计划数 = 4"));
    EXPECT_EQ(d->Command4->backColor(), kLightBlue);
    EXPECT_NE(d->Command5->backColor(), kLightBlue);
    // The monthly table's editor caption is not the button's.
    click(d->Command5);
    settle();
    ASSERT_TRUE(ui::table_Editor());
    EXPECT_EQ(ui::table_Editor()->Label1->text(), QStringLiteral("月计划模式定义"));
    typeAndClose(QStringLiteral("1"));
    EXPECT_TRUE(d->subWindow()->isVisible());
    EXPECT_EQ(d->Label2->text(), QStringLiteral("月计划数 = 1"));
    EXPECT_EQ(d->Command5->backColor(), kLightBlue);
    click(d->Command1);
    settle();
    EXPECT_FALSE(ui::ElementDialog::open_At(kPlanSlot));
}

TEST_F(PlanningDialogs, TheParameterDialogsCheckTheirFieldsInOrder)
{
    struct Case {
        std::vector<const char*> fields;  // Text1..Text6
        const char* message;              // nullptr: accepted
    };
    // The first case takes the limits themselves, 10000 days and 12 months, and a day length of
    // 0.5, which is not rounded to 0. The refused ones each spoil a single field; 40000 patterns
    // are positive and fail only on the 16-bit range.
    const Case plan[] = {
        {{"10000", "12", "1", "1", "1", "0.5"}, nullptr},
        {{"10001", "3", "3", "3", "12", "1440"}, "计划天数应位于【0,10000】之间， 请核查！"},
        {{"0", "3", "3", "3", "12", "1440"}, "计划天数应位于【0,10000】之间， 请核查！"},
        {{"360", "13", "3", "3", "12", "1440"}, "月份计划数位于【0, 12】之间， 请核查！"},
        {{"360", "0", "3", "3", "12", "1440"}, "月份计划数位于【0, 12】之间， 请核查！"},
        {{"360", "3", "0.4", "3", "12", "1440"}, "周计划数应大于0， 请核查！"},
        {{"360", "3", "3", "0", "12", "1440"}, "日计划模式数应大于0， 请核查！"},
        {{"360", "3", "3", "3", "-1", "1440"}, "日计划产品种类应大于0， 请核查！"},
        {{"360", "3", "3", "3", "12", "0"}, "日时长应大于0， 请核查！"},
        {{"360", "3", "3", "40000", "12", "1"}, "数值超出整数范围（-32768至32767），请核查！"},
    };
    for (const Case& c : plan) {
        SCOPED_TRACE(std::string(c.fields[0]) + " " + c.fields[1] + " " + c.fields[2]);
        // A fresh dialog for each case, so no typed value carries over to the next.
        ui::init_planMWD d;
        QLineEdit* boxes[] = {d.Text1, d.Text2, d.Text3, d.Text4, d.Text5, d.Text6};
        for (size_t i = 0; i < 6; ++i)
            boxes[i]->setText(QString::fromLatin1(c.fields[i]));
        d.show();
        if (c.message)
            expectMessage(c.message);
        click(d.Command3);
        // A refused dialog stays on the screen and an accepted one closes. I_cancel is 0 either
        // way; it turns 1 when the dialog is cancelled, as checked further down.
        EXPECT_EQ(d.isVisible(), c.message != nullptr);
        EXPECT_EQ(d.I_cancel, 0);
    }
    ui::init_planMWD accepted;
    // Only the days are typed; the other results are the dialog's defaults. 359.5 rounds to 360.
    accepted.Text1->setText(QStringLiteral("359.5"));
    click(accepted.Command3);
    // Each value as read, rounded for the whole ones.
    EXPECT_EQ(accepted.planDays, 360);
    EXPECT_EQ(accepted.num_Month, 3);
    EXPECT_EQ(accepted.prt_Type, 12);
    EXPECT_EQ(accepted.day_Length, 1440.0f);
    ui::init_planMWD cancelled;
    cancelled.show();
    click(cancelled.Command1);
    EXPECT_EQ(cancelled.I_cancel, 1);
    EXPECT_FALSE(cancelled.isVisible());

    // The storage positions are checked before the products, though they stand second.
    ui::init_bomMWD bom;
    EXPECT_EQ(bom.windowTitle(), QStringLiteral("物料配送参数设定"));
    // Both fields are wrong at once, so the message tells which check runs first. After that one
    // field is put right at a time, and each click reaches the next check until nothing is left to
    // refuse.
    bom.Text1->setText(QStringLiteral("0"));
    bom.Text2->setText(QStringLiteral("0"));
    bom.show();
    expectMessage("配送库存位数量应大于0， 请核查！");
    click(bom.Command3);
    bom.Text2->setText(QStringLiteral("50"));
    expectMessage("制造产品数量应大于0， 请核查！");
    click(bom.Command3);
    bom.Text1->setText(QStringLiteral("2"));
    // Rounds to 0 kinds, so it is refused although the typed number is positive.
    bom.Text3->setText(QStringLiteral("0.4"));
    expectMessage("每库存位最多容纳零件种类应大于0， 请核查！");
    click(bom.Command3);
    bom.Text3->setText(QStringLiteral("12"));
    click(bom.Command3);
    EXPECT_FALSE(bom.isVisible());
    EXPECT_EQ(bom.num_Buf, 50);
    EXPECT_EQ(bom.num_Product, 2);
    EXPECT_EQ(bom.num_BufPrt, 12);
}

}  // namespace
