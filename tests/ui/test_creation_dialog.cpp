// The creation dialog: opened from the tree's menu on a module, each kind with its node and
// default element, the naming rules in their order, the palette's hand-over, an attribute shown,
// and the plan and bill-of-material modules' variables sized for new counts.
#include "DialogTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/TreeMirror.h"
#include "platform/textfile/ProgramFolder.h"
#include "ui/SmallWindows.h"
#include "ui/dialogs/init_creModel.h"

#include <QLabel>
#include <QTemporaryDir>

#include <tuple>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using ui::init_creModel;

namespace {

// Opens the dialog the way a user does and works it from inside. create() picks the module in the
// tree and triggers the menu item, confirm() fills the dialog in and presses "确 定", and made()
// then looks the node up by its full name, which starts with MM_Model_ for a child of the main
// node. A refused name shows as confirm() returning false with the dialog still up.
class CreationDialog : public DialogTest {
protected:
    // The module's tree entry picked, then "创建模型元素" with f run in the modal dialog.
    void create(const model& module, std::function<void(init_creModel&)> f)
    {
        // indexOf gives 0 for a name the tree does not hold, hence the check for more than 0. A
        // failing ASSERT leaves create() alone; the calling test goes on after it.
        sel_TreeNode = model_tree().indexOf(module.fullName());
        ASSERT_GT(sel_TreeNode, 0);
        bool shown = false;
        // Set before the trigger, because the dialog is modal: f has to work inside it while
        // trigger() has not yet returned. The check of shown after the trigger catches a menu item
        // that opened no dialog, in which case f and its checks would not have run at all.
        whenModal([&](QWidget* w) {
            auto* d = dynamic_cast<init_creModel*>(w);
            ASSERT_NE(d, nullptr);
            shown = true;
            f(*d);
        });
        QAction* item = action("m_create");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(shown);
    }
    // Kind, name and sub-type typed, then "确 定"; true when the dialog closed.
    static bool confirm(init_creModel& d, int kind, const QString& name, int sub = 0)
    {
        // The kind goes first, since choosing it can refill Combo2 and so decides what sub means.
        // A sub of 0 leaves the list's own choice: the variable "n" made that way below comes out
        // as VarInteger, which matches the first row.
        d.select_Kind(kind);
        if (sub > 0)
            pick(d.Combo2, sub);
        d.Text1->setText(name);
        click(d.Command2);
        return !d.isVisible();
    }
    static ModelPtr made(const QString& fullName) { return node_ByFullName(fullName); }
};

TEST_F(CreationDialog, EveryKindMakesItsNodeAndDefaultElement)
{
    const struct {
        int kind;
        int sub;
        NodeKind type;
        // Expected in initial_ValueS, where it tells apart kinds that share a node type: 3, 10, 11
        // and 12 all make a Part, with an empty tag, "PieChart", "TimeSeries" and "Vehicle".
        const char* tag;
        bool element;  // an element of its own (variables, functions, attributes: ele_ID 1)
        const char* text;
    } kinds[] = {
        {0, 0, NodeKind::Module, "", false, "k0"},
        {1, 0, NodeKind::Machine, "", true, "k1:1"},
        {2, 0, NodeKind::Buffer, "", true, "k2:1"},
        {3, 0, NodeKind::Part, "", true, "k3"},
        {4, 2, NodeKind::VarText, "", true, "k4"},
        {5, 3, NodeKind::FuncText, "", true, "k5"},
        {6, 0, NodeKind::Fluid, "", true, "k6"},
        {7, 0, NodeKind::Pipe, "", true, "k7"},
        {8, 0, NodeKind::Tank, "", true, "k8"},
        {9, 0, NodeKind::Processor, "", true, "k9"},
        {10, 0, NodeKind::Part, "PieChart", true, "k10"},
        {11, 0, NodeKind::Part, "TimeSeries", true, "k11"},
        {12, 0, NodeKind::Part, "Vehicle", true, "k12"},
        {13, 0, NodeKind::Module, "Track", true, "k13"},
        {14, 0, NodeKind::Module, "Conveyor", true, "k14"},
        {15, 1, NodeKind::AttrReal, "", true, "k15"},
        {16, 0, NodeKind::Module, "Labor", true, "k16"},
        {17, 0, NodeKind::Shift, "Shift", false, "k17"},
        {18, 0, NodeKind::Module, "Path", true, "k18"},
    };
    for (const auto& k : kinds) {
        const QString name = QStringLiteral("k%1").arg(k.kind);
        create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, k.kind, name, k.sub)) << k.kind; });
        settle();
        ModelPtr n = made(QStringLiteral("MM_Model_") + name);
        ASSERT_NE(n, nullptr) << k.kind;
        EXPECT_EQ(n->type_ID, k.type) << k.kind;
        EXPECT_EQ(n->initial_ValueS, QString::fromUtf8(k.tag)) << k.kind;
        EXPECT_EQ(n->ele_ID > 0, k.element) << k.kind;
        EXPECT_EQ(n->parent, model_MainNode.get());
        EXPECT_EQ(model_tree().text(model_tree().indexOf(n->fullName())), QString::fromUtf8(k.text)) << k.kind;
    }
    // ele_ID is a number within the elements of the node's own kind, so the accessor has to fit
    // the kind. Three defaults are sampled: ct "0" for the machine, num_limit 1000 for the buffer
    // and interval "1" for the part.
    EXPECT_EQ(machine_At(made(QStringLiteral("MM_Model_k1"))->ele_ID)->ct, QStringLiteral("0"));
    EXPECT_EQ(buffer_At(made(QStringLiteral("MM_Model_k2"))->ele_ID)->num_limit, 1000);
    EXPECT_EQ(part_At(made(QStringLiteral("MM_Model_k3"))->ele_ID)->interval, QStringLiteral("1"));
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(QStringLiteral("MM_Model_k17"))), 31);
}

TEST_F(CreationDialog, TheNamingRulesInTheirOrder)
{
    // These nodes serve the duplicate rows below. "m1" must clash with M1, which shows that case
    // is ignored, and B under A already holds the full name MM_Model_A_B.
    ModelPtr line = node(QStringLiteral("A"), CreateKind::Module);
    node(QStringLiteral("B"), CreateKind::Machine, 0, line);
    node(QStringLiteral("M1"), CreateKind::Machine);
    // Some rules depend on the kind: Chinese characters are refused for a function (5), an
    // attribute (15) and a track (13) but pass for a machine further down. Reserved words match
    // without regard to case, so "stakova" is reported as StaKOVA. The three commas of "a,b,c,d"
    // are too many, while two pass. A size in brackets must be a whole number from 1 to 32767 with
    // the bracket closed, so 0, 2.5, a letter and 40000 fail.
    const struct {
        int kind;
        const char* name;
        const char* message;
    } refusals[] = {
        {0, "Product", "Product是系统保留字，请选用其他名称！"},
        {0, "stakova", "StaKOVA是系统保留字，请选用其他名称！"},
        {0, "TSTAKOVA", "TStaKOVA是系统保留字，请选用其他名称！"},
        {5, "取数", "模型变量名、函数名不能使用汉字字符，请重新定义！"},
        {15, "颜色", "模型变量名、函数名不能使用汉字字符，请重新定义！"},
        {13, "轨道", "Conveyor元素、Track元素、Path元素、Labor元素等不能使用汉字字符串命名，请重新定义！"},
        {0, "a,b,c,d", "变量维数超限，应少于4，请重新定义！"},
        {1, " ", "元素名称不能为空，请重新定义！"},
        {1, "m1", "元素名称与结构树其他节点/或系统保留节点重名，请重新定义！"},
        // Its full name is that of B under A.
        {2, "A_B", "元素名称与结构树其他节点/或系统保留节点重名，请重新定义！"},
        {4, "x(0)", "变量维数定义有误，数组大小应为1到32767的整数，请重新定义！"},
        {4, "x(2.5)", "变量维数定义有误，数组大小应为1到32767的整数，请重新定义！"},
        {4, "x(a,2)", "变量维数定义有误，数组大小应为1到32767的整数，请重新定义！"},
        {4, "x(40000)", "变量维数定义有误，数组大小应为1到32767的整数，请重新定义！"},
        {4, "x(3", "变量维数定义有误，数组大小应为1到32767的整数，请重新定义！"},
    };
    create(*model_MainNode, [&](init_creModel& d) {
        for (const auto& r : refusals) {
            expectMessage(r.message);
            EXPECT_FALSE(confirm(d, r.kind, QString::fromUtf8(r.name))) << r.name;
        }
        // The blanks are gone from the box from the name check on.
        EXPECT_EQ(d.Text1->text(), QStringLiteral("x(3"));
    });
    const int before = all_Node.count();
    // Other kinds may bear the reserved names (not beside the model's own product module); a
    // Chinese machine name is accepted; two commas pass.
    create(*line, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, 1, QStringLiteral("Product"))); });
    create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, 1, QStringLiteral("机器"))); });
    create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, 0, QStringLiteral("a,b,c"))); });
    // The blank is dropped and not refused: "a b" becomes the node MM_Model_ab. A name of blanks
    // alone, as in the table above, has nothing left and is refused as empty.
    create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, 1, QStringLiteral("a b"))); });
    EXPECT_EQ(all_Node.count(), before + 4);
    ModelPtr ab = made(QStringLiteral("MM_Model_ab"));
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(model_tree().text(model_tree().indexOf(ab->fullName())), QStringLiteral("ab:1"));
}

TEST_F(CreationDialog, VariablesGetTheirTablesAndInitialValues)
{
    create(*model_MainNode, [&](init_creModel& d) {
        d.select_Kind(4);
        EXPECT_FALSE(d.Combo2->isHidden());
        EXPECT_EQ(rows(d.Combo2), (QStringList{QStringLiteral("Integer"), QStringLiteral("Float"), QStringLiteral("String"),
                                                QStringLiteral("Name")}));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("变量类型"));
        EXPECT_TRUE(confirm(d, 4, QStringLiteral("x(3,4)"), 1));
    });
    ModelPtr x = made(QStringLiteral("MM_Model_x(3,4)"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->type_ID, NodeKind::VarReal);
    ASSERT_NE(x->data, nullptr);
    EXPECT_EQ(x->data->name, QStringLiteral("MM_Model_x"));
    // n_Dim is one more than the number of dimensions: 3 for x(3,4) and, in the test of the bill
    // of material, 2 for prt_BOM(2). The sizes themselves stand in n_Dim1 and n_Dim2. The table's
    // name leaves the brackets out, while the node's name keeps them.
    EXPECT_EQ(x->data->n_Dim, 3);
    EXPECT_EQ(x->data->n_Dim1, 3);
    EXPECT_EQ(x->data->n_Dim2, 4);
    create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, 4, QStringLiteral("n"))); });
    ModelPtr n = made(QStringLiteral("MM_Model_n"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->type_ID, NodeKind::VarInteger);
    EXPECT_EQ(n->initial_Value, 0.0f);
    EXPECT_EQ(n->initial_ValueS, QStringLiteral("0"));
    EXPECT_EQ(n->data->data_S, QStringLiteral("0"));
    // From Variable to Fluid the sub-type list stays as it was and is not read.
    create(*model_MainNode, [&](init_creModel& d) {
        d.select_Kind(5);
        EXPECT_EQ(d.Label2->text(), QStringLiteral("函数名称"));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("返回值类型"));
        d.select_Kind(4);
        d.select_Kind(6);
        EXPECT_FALSE(d.Combo2->isHidden());
        EXPECT_EQ(d.Combo2->count(), 4);
        EXPECT_TRUE(confirm(d, 6, QStringLiteral("Water")));
    });
    EXPECT_EQ(made(QStringLiteral("MM_Model_Water"))->type_ID, NodeKind::Fluid);
}

TEST_F(CreationDialog, AFullElementTableRefusesTheNodeAndTheDialogStaysOpen)
{
    const int before = all_Node.count();
    std::vector<int> saved = used_MachineID;
    // Marks the machine numbers as taken, which makes the table full without creating that many
    // machines. Entry 0 is left alone, since elements in use have an ele_ID above 0.
    std::fill(used_MachineID.begin() + 1, used_MachineID.end(), 1);
    create(*model_MainNode, [&](init_creModel& d) {
        test::desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
        EXPECT_FALSE(confirm(d, 1, QStringLiteral("M9")));
    });
    used_MachineID = saved;
    EXPECT_EQ(made(QStringLiteral("MM_Model_M9")), nullptr);
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_M9")), 0);
    EXPECT_EQ(all_Node.count(), before);
}

TEST_F(CreationDialog, TheMenuCommandWantsAModuleAndAStationNeedsItsTemplate)
{
    sel_TreeNode = 0;
    expectMessage("请点击选择要创建节点的父节点！");
    action("m_create")->trigger();
    sel_TreeNode = model_tree().indexOf(QStringLiteral("Root"));
    expectMessage("请选择Model节点创建模型！");
    action("m_create")->trigger();
    ModelPtr m = node(QStringLiteral("M1"), CreateKind::Machine);
    sel_TreeNode = model_tree().indexOf(m->fullName());
    QString notice;
    // This refusal comes in the window ui::message and not as an expected message box, so it is
    // caught as a modal window. Its text is copied out while the window is up and compared after
    // the trigger.
    whenModal([&](QWidget* w) {
        if (auto* box = dynamic_cast<ui::message*>(w))
            notice = box->Label1->text();
    });
    action("m_create")->trigger();
    EXPECT_EQ(notice, QStringLiteral("父节点必须是模组类型，请重新选择节点！"));
    {
        // A program folder without the templates.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        textfile::setProgramFolder(dir.path());
        // A guard that undoes the folder setting at the end of the block, also when an ASSERT
        // leaves the test early. A shared_ptr built with a deleter calls it even for a null
        // pointer, which a unique_ptr would not. Declared after dir, it is destroyed first, so the
        // setting is undone before the folder is removed.
        const std::shared_ptr<void> restore(nullptr, [](void*) { textfile::setProgramFolder(QString()); });
        create(*model_MainNode, [&](init_creModel& d) {
            expectMessage("Station元素模组文件丢失，请核查！");
            EXPECT_FALSE(confirm(d, 19, QStringLiteral("S1")));
            expectMessage("TStation元素模组文件丢失，请核查！");
            EXPECT_FALSE(confirm(d, 20, QStringLiteral("S1")));
            click(d.Command1);
        });
        EXPECT_EQ(made(QStringLiteral("MM_Model_S1")), nullptr);
    }
    // With them, the station is read from its template under the name typed.
    for (const auto& [k, name, kind, picture] : {std::tuple{19, "S1", "Station", 39}, std::tuple{20, "S2", "TStation", 40}}) {
        create(*model_MainNode, [&](init_creModel& d) { EXPECT_TRUE(confirm(d, k, QString::fromLatin1(name))); });
        const ModelPtr s = made(QStringLiteral("MM_Model_") + QString::fromLatin1(name));
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->initial_ValueS, QString::fromLatin1(kind));
        EXPECT_EQ(model_tree().picture(model_tree().indexOf(s->fullName())), picture);
        EXPECT_TRUE(made(s->fullName() + QStringLiteral("_work_M")));
        EXPECT_EQ(model_tree().indexOf(s->fullName() + QStringLiteral("_sta_TYPE")), 0);
    }
    // The main menu's "创建" runs the same command.
    QAction* create = action("m_21");
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());
}

// The dialog hands the name and sub-type back in palette_NewName and palette_NewSubKind, and
// create_PaletteElement makes the node. The first round cancels with Command1 and must return
// false with the name empty; the second confirms and must add exactly one node, so dialog and
// palette may not both create it.
TEST_F(CreationDialog, ThePaletteGetsTheNameBackAndMakesTheNode)
{
    cur_ModuleNode = model_MainNode;
    palette_Kind = PaletteKind::Variable;
    whenModal([&](QWidget* w) {
        auto* d = dynamic_cast<init_creModel*>(w);
        ASSERT_NE(d, nullptr);
        // The palette has already settled the kind, so Combo1 comes preset and locked: row 4 for
        // Variable here, row 15 for Attribute in the second round.
        EXPECT_FALSE(d->Combo1->isEnabled());
        EXPECT_EQ(d->Combo1->currentIndex(), 4);
        click(d->Command1);
    });
    ModelPtr out;
    EXPECT_FALSE(create_PaletteElement(*model_MainNode, PaletteKind::Variable, out));
    EXPECT_TRUE(palette_NewName.isEmpty());
    palette_Kind = PaletteKind::Attribute;
    whenModal([&](QWidget* w) {
        auto* d = dynamic_cast<init_creModel*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Combo1->currentIndex(), 15);
        d->Text1->setText(QStringLiteral("mass"));
        pick(d->Combo2, 1);
        click(d->Command2);
    });
    const int before = all_Node.count();
    EXPECT_TRUE(create_PaletteElement(*model_MainNode, PaletteKind::Attribute, out));
    EXPECT_EQ(palette_NewName, QStringLiteral("mass"));
    EXPECT_EQ(palette_NewSubKind, 1);
    EXPECT_EQ(all_Node.count(), before + 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->type_ID, NodeKind::AttrReal);
}

TEST_F(CreationDialog, AnAttributeIsShownAndConfirmChangesNothing)
{
    ModelPtr a = node(QStringLiteral("mass"), CreateKind::Attribute, 2);
    const int before = all_Node.count();
    bool shown = false;
    whenModalUp([&](QWidget* w) {
        auto* d = dynamic_cast<init_creModel*>(w);
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_EQ(d->re_edit, 1);
        EXPECT_EQ(d->Text1->text(), QStringLiteral("mass"));
        EXPECT_EQ(d->Combo1->currentIndex(), 15);
        EXPECT_EQ(d->Combo2->currentIndex(), 2);
        // With re_edit at 1 the button "确 定" neither changes the node nor closes the dialog,
        // unlike during creation. The test therefore has to leave through Command1.
        click(d->Command2);
        EXPECT_TRUE(d->isVisible());
        click(d->Command1);
    });
    doubleClick(*a);
    EXPECT_TRUE(shown);
    EXPECT_EQ(all_Node.count(), before);
    EXPECT_EQ(a->type_ID, NodeKind::AttrText);
}

// ---- plan and bill-of-material modules ----

class ModuleVariables : public DialogTest {
protected:
    // The name must include the brackets: after a resize "product_Type(360,4)" finds the table and
    // "product_Type(30,5)" gives null. The pointer does not own the node, so look it up again
    // after a resize instead of keeping it.
    static model* child(model& module, const QString& name) { return node_ByFullName(module.fullName() + QLatin1Char('_') + name).get(); }
};

TEST_F(ModuleVariables, APlanModuleIsSizedForItsDaysAndProducts)
{
    ModelPtr plan = node(QStringLiteral("Plan"), CreateKind::Module);
    for (const char* scalar : {"plan_Days", "prt_Qty"})
        node(QLatin1String(scalar), CreateKind::Variable, 0, plan);
    node(QStringLiteral("plan_Interval"), CreateKind::Variable, 1, plan);
    node(QStringLiteral("cur_day"), CreateKind::Variable, 0, plan);
    for (const char* table : {"product_Type", "product_batchM", "product_batchW", "product_batchD", "product_Round",
                              "product_Remain", "product_Class"})
        node(QLatin1String(table) + QStringLiteral("(30,5)"), CreateKind::Variable, 0, plan);
    node(QStringLiteral("product_numPrt(30)"), CreateKind::Variable, 0, plan);
    ModelPtr user = node(QStringLiteral("M1"), CreateKind::Machine);
    ASSERT_TRUE(create_DefaultEle(user));
    machine_At(user->ele_ID)->ct = QStringLiteral("MM_Model_Plan_product_Type(1,1)");
    QStringList before;
    // The walk starts at the node after Child_Head. base_Name takes the brackets off, so
    // product_Type(30,5) and product_Type(360,4) both read product_Type, and the lists from before
    // and after the resize can be compared.
    for (model* c = plan->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        before << base_Name(c->name);

    // product_Type gets its brackets (360,4) from the second and third arguments, and
    // plan_Interval gets the 480. product_numPrt has one dimension and follows the days alone.
    ui::reset_planNode2(*plan, 360, 4, 480.0f);
    model* days = child(*plan, QStringLiteral("plan_Days"));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->initial_Value, 360.0f);
    // The text of a number set this way carries a leading blank, unlike the plain "0" of a newly
    // created variable. The comparison is exact, so the blank counts.
    EXPECT_EQ(days->initial_ValueS, QStringLiteral(" 360"));
    EXPECT_EQ(days->data->data_S, QStringLiteral(" 360"));
    EXPECT_EQ(child(*plan, QStringLiteral("plan_Interval"))->initial_ValueS, QStringLiteral(" 480"));
    model* type = child(*plan, QStringLiteral("product_Type(360,4)"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->data->n_Dim, 3);
    EXPECT_EQ(type->data->n_Dim1, 360);
    EXPECT_EQ(type->data->n_Dim2, 4);
    EXPECT_EQ(type->data->name, plan->fullName() + QStringLiteral("_product_Type"));
    EXPECT_NE(child(*plan, QStringLiteral("product_numPrt(360)")), nullptr);
    EXPECT_NE(model_tree().indexOf(type->fullName()), 0);
    EXPECT_EQ(child(*plan, QStringLiteral("product_Type(30,5)")), nullptr);
    // The rules name tables by their base, so they are unchanged; the order of the children too.
    EXPECT_EQ(machine_At(user->ele_ID)->ct, QStringLiteral("MM_Model_Plan_product_Type(1,1)"));
    QStringList after;
    for (model* c = plan->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        after << base_Name(c->name);
    EXPECT_EQ(after, before);
    EXPECT_NE(child(*plan, QStringLiteral("cur_day")), nullptr);
}

TEST_F(ModuleVariables, ABillOfMaterialIsSizedTwiceAlike)
{
    ModelPtr bom = node(QStringLiteral("BOM"), CreateKind::Module);
    node(QStringLiteral("num_Buf"), CreateKind::Variable, 0, bom);
    node(QStringLiteral("num_BufPrt"), CreateKind::Variable, 0, bom);
    for (const char* table : {"prt_INDEX", "prt_outINDEX", "prt_QTY", "prt_outQTY", "prt_planQTY"})
        node(QLatin1String(table) + QStringLiteral("(1,1)"), CreateKind::Variable, 0, bom);
    node(QStringLiteral("prt_BOM(1)"), CreateKind::Variable, 2, bom);
    node(QStringLiteral("prt_NAME(1)"), CreateKind::Variable, 2, bom);
    node(QStringLiteral("prt_overQTY(1)"), CreateKind::Variable, 0, bom);
    // The first pass starts from tables sized (1,1), the second finds them at (2,3) already and
    // must come to the same result. The resize therefore has to find its tables whatever sizes
    // their names carry.
    for (int pass = 0; pass < 2; ++pass) {
        // The arguments come in the reverse order of the brackets: 3 and 2 give num_Buf the value
        // 3 and the tables the size (2,3). Those with a single dimension take the 2.
        ui::reset_bomNode2(*bom, 3, 2);
        EXPECT_EQ(child(*bom, QStringLiteral("num_Buf"))->initial_ValueS, QStringLiteral(" 3"));
        model* index = child(*bom, QStringLiteral("prt_INDEX(2,3)"));
        ASSERT_NE(index, nullptr) << pass;
        EXPECT_EQ(index->data->n_Dim1, 2);
        EXPECT_EQ(index->data->n_Dim2, 3);
        EXPECT_NE(child(*bom, QStringLiteral("prt_planQTY(2,3)")), nullptr);
        model* names = child(*bom, QStringLiteral("prt_BOM(2)"));
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->type_ID, NodeKind::VarText);
        EXPECT_EQ(names->data->n_Dim, 2);
        EXPECT_NE(child(*bom, QStringLiteral("prt_overQTY(2)")), nullptr);
    }
}

}  // namespace
