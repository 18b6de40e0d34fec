// The definition dialogs of the vehicle, the Track, the conveyor, the labour crew and the Path
// through the window: opened from the tree, loaded from the element or the group, their checks,
// confirm building or writing the group, cancel storing nothing.
#include "DialogTestSupport.h"

#include "datatables/Mdata.h"
#include "platform/automation/Convert.h"
#include "engine/handling/Labor.h"
#include "engine/handling/TrackGroup.h"
#include "engine/handling/VehicleElement.h"
#include "ui/dialogs/HandlingDialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <functional>
#include <string>
#include <tuple>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using HandlingDialogs = DialogTest;

// Makes a node under the main node and gives it its default element. A failed step is only
// recorded by EXPECT_TRUE, so the pointer is returned either way and callers go on to use it;
// node() alone is used where a test needs a group that is not built yet.
ModelPtr built(const QString& name, int kind)
{
    ModelPtr n;
    EXPECT_TRUE(create_Node(*model_MainNode, name, kind, 0, {}, n));
    EXPECT_TRUE(create_DefaultEle(n));
    return n;
}
// Looks the child up by name and hands back a raw pointer. The local handle ends with the
// function, so the pointer is good only as long as the group itself keeps the child.
model* child(const ModelPtr& group, const char* name)
{
    ModelPtr c;
    find_ChildByName(*group, QLatin1String(name), c);
    return c.get();
}
// A missing child, or one without data, reads as an empty string, so a comparison with a real
// value fails as a plain mismatch instead of a crash.
QString textOf(const ModelPtr& group, const char* name)
{
    const model* c = child(group, name);
    return c && c->data ? c->data->data_S : QString();
}

// Runs one vehicle through a refused confirm, a stored confirm and a reopening. The defaults read
// at the start, 10 and 8, come from the element that built() made.
TEST_F(HandlingDialogs, TheVehicleDialogLoadsChecksAndStoresTheFleet)
{
    ModelPtr v = built(QStringLiteral("V1"), CreateKind::Vehicle);
    // A reference into the part store, taken before the dialog opens, so the checks after the
    // confirm read what the dialog wrote there.
    Part& p = *part_At(v->ele_ID);
    auto* d = openDialog<ui::init_vehicle>(*v, 15);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kova::frmMDI::frm_OpenID[15], 1);
    EXPECT_EQ(d->Text1->text(), v->fullName());
    EXPECT_EQ(d->Text3->text(), QStringLiteral("10"));
    EXPECT_EQ(d->Text5->text(), QStringLiteral("8"));
    d->Text6->setText(QStringLiteral("-1"));
    // The expected box is registered before the click that raises it; the same order is kept
    // wherever a message is expected.
    expectMessage("车辆停止延迟时间应为大于0的数字，请核查！");
    click(d->Command1);
    // The refused confirm left the dialog open, so the same d is mended and confirmed again.
    d->Text6->setText(QStringLiteral("2"));
    d->Text2->setText(QStringLiteral("3"));
    // The rule is put straight into the dialog's member without going through the editor; the
    // confirm then copies it to the part along with the typed values.
    d->pushStr = QStringLiteral("push_to = array(\"ship\")");
    click(d->Command1);
    settle();
    EXPECT_EQ(p.Max_num, 3);
    EXPECT_EQ(p.stop_Delay, 2.0f);
    EXPECT_EQ(p.name, v->fullName());
    EXPECT_EQ(p.pushStr, QStringLiteral("push_to = array(\"ship\")"));
    EXPECT_EQ(ui::ElementDialog::open_At(15), nullptr);
    // The rules are the editor's owner 303.
    auto* e = openDialog<ui::init_vehicle>(*v, 15);
    ASSERT_NE(e, nullptr);
    // The button's colour tells that a rule exists, so it shows that the stored rule was loaded on
    // reopening.
    EXPECT_EQ(e->Command5->backColor(), ui::kRuleSet);
    ASSERT_EQ(ui::rule_Owner(303), e);
    // Addresses are compared, not texts: the owner's rule 2 must point at this dialog's own
    // pushStr, so that an edit through owner 303 reaches the dialog that is open now.
    EXPECT_EQ(ui::rule_Owner(303)->rule_Text(2).plain, &e->pushStr);
    click(e->Command2);
}

// Walks through the refusals of one open dialog first, then stores a valid set and follows each
// value into the children of the group.
TEST_F(HandlingDialogs, TheTrackDialogChecksItsDestinationsAndWritesItsChildren)
{
    ModelPtr t = built(QStringLiteral("T1"), CreateKind::Track);
    ModelPtr src = built(QStringLiteral("P1"), CreateKind::Part);
    ModelPtr dest = built(QStringLiteral("B1"), CreateKind::Buffer);
    auto* d = openDialog<ui::init_track>(*t, 7);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Label8->text(), t->fullName());
    EXPECT_EQ(d->Text1->text(), QStringLiteral("100"));
    EXPECT_EQ(d->Text6->text(), QStringLiteral("All"));
    // Each row carries one fault, and empty names raise no message of their own. The lower-case
    // "mm_model_p1" is not found although P1 exists, so the lookup minds letter case.
    const struct {
        const char* capacity;
        QString to;
        QString from;
        const char* message;
    } refusals[] = {
        {"0", {}, {}, "轨道容量应该为大于0的数字，请核查！"},
        {"abc", {}, {}, "轨道容量应该为大于0的数字，请核查！"},
        {"1", QStringLiteral("MM_Model_none"), {}, "未找到卸载目的地，请核查！"},
        {"1", src->fullName(), {}, "卸载目的地为非Buf、Machine类对象，请核查！"},
        {"1", {}, QStringLiteral("mm_model_p1"), "未找到装载目的地，请核查！"},
        {"1", {}, t->fullName(), "装载目的地为非Buf、Machine、Part类对象，请核查！"},
    };
    for (const auto& r : refusals) {
        // All three boxes are written on every round, so nothing typed for the row before can
        // cause the message of this one.
        d->Text3->setText(QLatin1String(r.capacity));
        d->Text4->setText(r.to);
        d->Text8->setText(r.from);
        expectMessage(r.message);
        click(d->Command5);
    }
    d->Text3->setText(QStringLiteral("2"));
    d->Text1->setText(QStringLiteral("250"));
    d->Text2->setText(QStringLiteral("4"));
    d->Text4->setText(dest->fullName());
    // The Part refused above as an unloading destination is accepted here as the loading one; the
    // two ends allow different element kinds.
    d->Text8->setText(src->fullName());
    d->editor_pushStr = QStringLiteral("push_to = array(\"ship\")");
    click(d->Command4);
    settle();
    EXPECT_EQ(t->num_var, 13);
    // The length 250 is kept in three places that must agree: the group's parameter 1, the child
    // physical_length and the path buffer's thre_T.
    EXPECT_EQ(t->get_varStr(1), QStringLiteral("250"));
    EXPECT_EQ(textOf(t, "physical_length"), QStringLiteral("250"));
    EXPECT_EQ(textOf(t, "unloadto_Name"), dest->fullName());
    // key_in depends on both ends and on the rule's verb, so the expected text is worked out by
    // track_Mode from the same three inputs instead of being written out.
    EXPECT_EQ(textOf(t, "key_in"), track_Mode(dest->fullName(), src->fullName(), QStringLiteral("push_to")));
    const buffer& path = *buffer_At(child(t, "GPBpath_bf")->ele_ID);
    EXPECT_EQ(path.num_limit, 2);
    EXPECT_EQ(path.thre_T, QStringLiteral("250"));
    const machine& unload = *machine_At(child(t, "GPBunload_Mac")->ele_ID);
    // The one typed value 4 goes to both ct and ct0 of the unloading machine.
    EXPECT_EQ(unload.ct, QStringLiteral("4"));
    EXPECT_EQ(unload.ct0, QStringLiteral("4"));
    EXPECT_EQ(machine_At(child(t, "GPBrouting_Mac")->ele_ID)->pushStr, QStringLiteral("push_to = array(\"ship\")"));
    // Reopened: the children's values come back.
    auto* e = openDialog<ui::init_track>(*t, 7);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text3->text(), QStringLiteral("2"));
    EXPECT_EQ(e->Text4->text(), dest->fullName());
    EXPECT_EQ(e->editor_pushStr, QStringLiteral("push_to = array(\"ship\")"));
    EXPECT_EQ(e->Command8->backColor(), ui::kRuleSet);
    click(e->Command2);
}

// Starts from node() instead of built(), so ele_ID is 0 and the group has no children until the
// confirm builds them.
TEST_F(HandlingDialogs, AnUnbuiltConveyorIsBuiltByItsConfirm)
{
    ModelPtr c = node(QStringLiteral("C1"), CreateKind::Conveyor);
    ASSERT_EQ(c->ele_ID, 0);
    auto* d = openDialog<ui::init_conveyor>(*c, 16);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Text4->isHidden());
    // Switching the tab raises this message by itself, without any button, because the conveyor
    // has no base machine to hold sensors yet; adding a sensor is refused for the same reason.
    expectMessage("请先定义Conveyor基本信息！");
    d->SSTab1->setCurrentIndex(1);
    expectMessage("首先需要定义机器的general 基本信息！");
    click(d->lists->Command10);
    d->SSTab1->setCurrentIndex(0);
    // Rows count from 0. Picking row 1 brings Text4 into view and is stored by the confirm as
    // mac_typeID 2.
    pick(d->Combo5, 1);
    EXPECT_FALSE(d->Text4->isHidden());
    d->Text1->setText(QStringLiteral("40"));
    d->Text9->setText(QStringLiteral("12"));
    click(d->Command1);
    settle();
    EXPECT_EQ(c->ele_ID, 1);
    EXPECT_EQ(c->num_var, 9);
    EXPECT_EQ(machine_At(child(c, "GPBbase_Mac")->ele_ID)->mac_typeID, 2);
    const buffer& band = *buffer_At(child(c, "GPBpath_Buf")->ele_ID);
    EXPECT_EQ(band.num_limit, 12);
    EXPECT_EQ(band.thre_T, QStringLiteral("40"));
}

// Covers adding and deleting sensors, then two refused confirms from different tabs and a good
// one. The references base and band stay bound throughout, so each check reads the live elements.
TEST_F(HandlingDialogs, ConveyorSensorsAndAFailedConfirmThatKeepsTheDialogOpen)
{
    ModelPtr c = built(QStringLiteral("C1"), CreateKind::Conveyor);
    machine& base = *machine_At(child(c, "GPBbase_Mac")->ele_ID);
    auto* d = openDialog<ui::init_conveyor>(*c, 16);
    ASSERT_NE(d, nullptr);
    d->SSTab1->setCurrentIndex(1);
    ui::SetupBreakLists& l = *d->lists;
    EXPECT_EQ(rows(l.Combo6), QStringList{QStringLiteral("None")});
    EXPECT_EQ(rows(l.Combo7), (QStringList{QStringLiteral("Cover or Uncover"), QStringLiteral("Part on or Left")}));
    for (const char* position : {"10", "20", "30"}) {
        // Mode, position and rule are set anew for each sensor, since a successful add empties the
        // position box and the rule text.
        pick(l.Combo7, 1);
        l.Text6->setText(QLatin1String(position));
        l.setup_onStr = QStringLiteral("hit = 1");
        click(l.Command10);
        EXPECT_TRUE(l.Text6->text().isEmpty());
        EXPECT_TRUE(l.setup_onStr.isEmpty());
    }
    // The sensors reach the machine with each add and do not wait for the confirm. The count is
    // asserted because the lines below read entries 1 and 3, which count from 1.
    ASSERT_EQ(base.num_Setup, 3);
    EXPECT_EQ(base.get_modeStr(1), QStringLiteral("Part on or Left"));
    EXPECT_EQ(base.get_valueStr(3), QStringLiteral("30"));
    // Row 1 is the second sensor, at 20, as "None" stands only in an empty list. Deleting it
    // leaves 10 and 30 and keeps the selection on row 1, which now shows 30.
    pick(l.Combo6, 1);
    click(l.Command9);
    EXPECT_EQ(base.num_Setup, 2);
    EXPECT_EQ(l.Combo6->currentIndex(), 1);
    EXPECT_EQ(l.Text6->text(), QStringLiteral("30"));
    // A length with two opening brackets is refused: the dialog stays open with what was typed on
    // "通用" and nothing is stored; so does a refused maximum by the sensor tab's "退 出".
    const buffer& band = *buffer_At(child(c, "GPBpath_Buf")->ele_ID);
    // Copies, not references: band and base are live, so the old values must be kept aside to
    // prove that a refusal changed nothing.
    const int32_t limit = band.num_limit;
    const QString speed = base.ct;
    const int params = c->num_var;
    d->SSTab1->setCurrentIndex(0);
    d->Text1->setText(QStringLiteral("(a+b)*(c+d)"));
    d->Text3->setText(QStringLiteral("2"));
    expectMessage("传送带长度表达式(a+b)*(c+d)非法, 请核查 f_ID＝！1");
    click(d->Command1);
    settle();
    // The very same window must still be open, and the test stops here otherwise, because the next
    // lines go on using d and l.
    ASSERT_EQ(ui::ElementDialog::open_At(16), d);
    EXPECT_EQ(d->Text1->text(), QStringLiteral("(a+b)*(c+d)"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("2"));
    EXPECT_EQ(band.thre_T, QStringLiteral("100"));
    // The speed 2 was valid and typed together with the bad length, yet it is not stored: one
    // refused value holds back the whole confirm.
    EXPECT_EQ(base.ct, speed);
    EXPECT_EQ(c->num_var, params);
    d->Text1->setText(QStringLiteral("80"));
    d->Text9->setText(QStringLiteral("abc"));
    d->SSTab1->setCurrentIndex(1);
    expectMessage("最大零件数量应该为大于0的数字，请核查！");
    click(l.setupExit);
    settle();
    ASSERT_EQ(ui::ElementDialog::open_At(16), d);
    // The new length 80 is valid this time and still not written, so the maximum is checked before
    // anything is stored.
    EXPECT_EQ(band.thre_T, QStringLiteral("100"));
    EXPECT_EQ(band.num_limit, limit);
    // Mended, the same button stores and closes.
    d->Text9->setText(QStringLiteral("6"));
    click(l.setupExit);
    settle();
    EXPECT_EQ(ui::ElementDialog::open_At(16), nullptr);
    EXPECT_EQ(band.thre_T, QStringLiteral("80"));
    EXPECT_EQ(band.num_limit, 6);
    EXPECT_EQ(base.ct, QStringLiteral("2"));
    // The two sensors left after the deletion are neither lost nor doubled by the refused and the
    // final confirms.
    EXPECT_EQ(base.num_Setup, 2);
}

// The Track's capacity, the conveyor's maximum number of parts and the Path's capacity are rounded
// to whole numbers, halves to even, before they must be at least 1: 0.4 and 0.5 both round to 0
// and are refused with the dialog left open, 2.5 is stored as 2 and " 10" (a leading blank is
// numeric) as 10.
TEST_F(HandlingDialogs, CapacitiesAreRoundedBeforeTheyAreChecked)
{
    // One row for each dialog, so that the same loop can drive three unrelated dialog classes;
    // controls hides which boxes and buttons each class uses.
    struct Dialog {
        const char* name;
        int kind;
        int slot;
        const char* band;
        const char* message;
        // The opened dialog's capacity box, its confirm and its cancel.
        std::function<std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>(QWidget*)> controls;
    };
    // The child that holds the capacity is spelled GPBpath_bf in the Track and the Path but
    // GPBpath_Buf in the conveyor, so the name has to be part of the row.
    const Dialog dialogs[] = {
        {"T1", CreateKind::Track, 7, "GPBpath_bf", "轨道容量应该为大于0的数字，请核查！",
         [](QWidget* w) {
             auto* d = dynamic_cast<ui::init_track*>(w);
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text3, d->Command1, d->Command2};
         }},
        {"C1", CreateKind::Conveyor, 16, "GPBpath_Buf", "最大零件数量应该为大于0的数字，请核查！",
         [](QWidget* w) {
             auto* d = dynamic_cast<ui::init_conveyor*>(w);
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text9, d->Command1, d->Command2};
         }},
        {"W1", CreateKind::Path, 9, "GPBpath_bf", "路径容量应该为大于0的数字，请核查！",
         [](QWidget* w) {
             auto* d = dynamic_cast<ui::init_Path*>(w);
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text2, d->Command1, d->Command2};
         }},
    };
    const struct {
        const char* text;
        int32_t stored;  // 0: refused
    } cases[] = {{"0.4", 0}, {"0.5", 0}, {"2.5", 2}, {" 10", 10}};
    for (const Dialog& dialog : dialogs) {
        ModelPtr group = built(QLatin1String(dialog.name), dialog.kind);
        const buffer& band = *buffer_At(child(group, dialog.band)->ele_ID);
        // The cases run on one group in this order, reopening the dialog each time: both refusals
        // leave the built value, then 2 is stored, and 10 replaces it.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(dialog.name) + " \"" + c.text + "\"");
            const int32_t before = band.num_limit;
            doubleClick(*group);
            QWidget* d = ui::ElementDialog::open_At(dialog.slot);
            ASSERT_NE(d, nullptr);
            auto [box, confirm, cancel] = dialog.controls(d);
            box->setText(QLatin1String(c.text));
            if (c.stored == 0)
                expectMessage(dialog.message);
            click(confirm);
            settle();
            if (c.stored == 0) {
                // An assertion, since the cancel below belongs to this window and must not be
                // clicked once the window is gone.
                ASSERT_EQ(ui::ElementDialog::open_At(dialog.slot), d);
                EXPECT_EQ(band.num_limit, before);
                // A refused round is ended by cancel so that the slot is free again for the next
                // double click.
                click(cancel);
                settle();
            } else {
                EXPECT_EQ(band.num_limit, c.stored);
            }
            EXPECT_EQ(ui::ElementDialog::open_At(dialog.slot), nullptr);
        }
    }
}

// A track's or conveyor's length or a crew's walking speed typed as a number below 0 is refused
// by the confirm, which leaves the dialog open with the group as it was; an expression is left to
// the run, which checks what it gives.
TEST_F(HandlingDialogs, LengthsAndSpeedsBelowZeroAreRefusedAsTheyAreTyped)
{
    // Built ahead of the loop because the crew's dialog needs an existing buffer as its camp.
    ModelPtr camp = built(QStringLiteral("Camp"), CreateKind::Buffer);
    struct Dialog {
        const char* name;
        int kind;
        int slot;
        const char* message;  // for -3
        // The opened dialog's box, made ready for a confirm; its confirm and cancel.
        std::function<std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>(QWidget*)> controls;
        // What the group holds of the box.
        std::function<QString(const ModelPtr&)> stored;
    };
    const Dialog dialogs[] = {
        {"T1", CreateKind::Track, 7, "轨道长度为-3，长度须为不小于0的数，请核查！",
         [](QWidget* w) {
             auto* d = dynamic_cast<ui::init_track*>(w);
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text1, d->Command1, d->Command2};
         },
         [](const ModelPtr& g) { return buffer_At(child(g, "GPBpath_bf")->ele_ID)->thre_T; }},
        {"C1", CreateKind::Conveyor, 16, "传送带长度为-3，长度须为不小于0的数，请核查！",
         [](QWidget* w) {
             auto* d = dynamic_cast<ui::init_conveyor*>(w);
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text1, d->Command1, d->Command2};
         },
         [](const ModelPtr& g) { return buffer_At(child(g, "GPBpath_Buf")->ele_ID)->thre_T; }},
        {"L1", CreateKind::Labor, 8, "Labor行走速度为-3，行走速度须为不小于0的数，请核查！",
         [camp](QWidget* w) {
             auto* d = dynamic_cast<ui::init_Labor*>(w);
             // The camp is filled in so that the speed is the only fault; an empty camp name has a
             // refusal of its own.
             d->Text3->setText(camp->fullName());
             return std::tuple<QLineEdit*, QAbstractButton*, QAbstractButton*>{d->Text4, d->Command1, d->Command2};
         },
         [](const ModelPtr& g) { return vb::formatSingle(part_At(child(g, "GPBlabor_Prt")->ele_ID)->speed); }},
    };
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        ModelPtr group = built(QLatin1String(dialog.name), dialog.kind);
        const QString before = dialog.stored(group);
        doubleClick(*group);
        QWidget* d = ui::ElementDialog::open_At(dialog.slot);
        ASSERT_NE(d, nullptr);
        auto [box, confirm, cancel] = dialog.controls(d);
        // The leading blank does not turn the entry into an expression: it is still read as a
        // number, and the message shows -3 without the blank.
        box->setText(QStringLiteral(" -3"));
        expectMessage(dialog.message);
        click(confirm);
        settle();
        ASSERT_EQ(ui::ElementDialog::open_At(dialog.slot), d);
        EXPECT_EQ(dialog.stored(group), before);
        click(cancel);
        settle();
        EXPECT_EQ(ui::ElementDialog::open_At(dialog.slot), nullptr);
    }
    // A name is an expression: the dialog takes it.
    ModelPtr t = node_ByFullName(QStringLiteral("MM_Model_T1"));
    doubleClick(*t);
    auto* d = dynamic_cast<ui::init_track*>(ui::ElementDialog::open_At(7));
    ASSERT_NE(d, nullptr);
    d->Text1->setText(QStringLiteral("abc"));
    click(d->Command1);
    settle();
    EXPECT_EQ(buffer_At(child(t, "GPBpath_bf")->ele_ID)->thre_T, QStringLiteral("abc"));
}

// Tries three bad camps on one open dialog, stores a good one, then uses the reopened dialog to
// fill the camp box from the model.
TEST_F(HandlingDialogs, TheLabourDialogChecksItsCamp)
{
    ModelPtr crew = built(QStringLiteral("L1"), CreateKind::Labor);
    ModelPtr camp = built(QStringLiteral("Camp"), CreateKind::Buffer);
    ModelPtr mac = built(QStringLiteral("M1"), CreateKind::Machine);
    auto* d = openDialog<ui::init_Labor>(*crew, 8);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text1->text(), crew->fullName());
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Always_Available"));
    const struct {
        QString camp;
        const char* message;
    } refusals[] = {
        {QStringLiteral("  "), "Labor营地名称不能为空，请核查！"},
        {QStringLiteral("MM_Model_none"), "Labor营地名称有误，没有找到相应的模型节点，请核查！"},
        {mac->fullName(), "只能选择buf元素作为Labor营地，请核查！"},
    };
    for (const auto& r : refusals) {
        d->Text3->setText(r.camp);
        expectMessage(r.message);
        click(d->Command1);
    }
    // The blanks around the name are dropped before the lookup and before storing: the reopened
    // dialog shows the bare name.
    d->Text3->setText(QStringLiteral(" ") + camp->fullName() + QStringLiteral(" "));
    d->Text2->setText(QStringLiteral("3"));
    click(d->Command1);
    settle();
    EXPECT_EQ(part_At(child(crew, "GPBlabor_Prt")->ele_ID)->Max_num, 3);
    // The confirm also marks the chosen buffer itself as a camp, so it changes an element outside
    // the crew's group.
    EXPECT_EQ(buffer_At(camp->ele_ID)->used_ID, BufferRole::LaborCamp);
    auto* e = openDialog<ui::init_Labor>(*crew, 8);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text3->text(), camp->fullName());
    EXPECT_EQ(e->Text2->text(), QStringLiteral("3"));
    // Only buffers go into the camp box.
    focus(e->Text3);
    e->Text3->clear();
    doubleClick(*mac);
    EXPECT_TRUE(e->Text3->text().isEmpty());
    doubleClick(*camp);
    EXPECT_EQ(e->Text3->text(), camp->fullName());
}

// Builds the Path by its confirm, as the group starts without an element. The start and end lists
// are filled step by step, with a refusal tried at each stage.
TEST_F(HandlingDialogs, ThePathDialogKeepsItsListsOfStartsAndEnds)
{
    ModelPtr path = node(QStringLiteral("W1"), CreateKind::Path);
    ModelPtr a = built(QStringLiteral("A"), CreateKind::Machine);
    ModelPtr b = built(QStringLiteral("B"), CreateKind::Buffer);
    ModelPtr p = built(QStringLiteral("P"), CreateKind::Part);
    auto* d = openDialog<ui::init_Path>(*path, 9);
    ASSERT_NE(d, nullptr);
    expectMessage("列表为空！");
    click(d->Command4);
    d->Text3->setText(p->fullName());
    expectMessage("路径始发点元素为空或者非路径出发点元素，请核查！");
    click(d->Command3);
    // A machine and a buffer are both taken as starts, while the part tried before them was not.
    for (const ModelPtr& s : {a, b}) {
        d->Text3->setText(s->fullName());
        click(d->Command3);
    }
    d->Text3->setText(a->fullName());
    expectMessage("该名称已存在列表中，请核查！");
    click(d->Command3);
    // The list holds A and B only: neither the refused part nor the repeated A was added.
    EXPECT_EQ(d->List1->count(), 2);
    expectMessage("路径终止点元素列表不能为空，请核查！");
    click(d->Command1);
    // A is already a start and is accepted as an end too; the check for repeated names does not
    // reach across the two lists.
    d->Text4->setText(a->fullName());
    click(d->Command6);
    d->Text2->setText(QStringLiteral("-5"));
    expectMessage("路径容量应该为大于0的数字，请核查！");
    click(d->Command1);
    d->Text2->setText(QStringLiteral("2.6"));
    d->editor_actOnInputStr = QStringLiteral("joined = 1");
    click(d->Command1);
    settle();
    ASSERT_EQ(path->ele_ID, 1);
    const buffer& pb = *buffer_At(child(path, "GPBpath_bf")->ele_ID);
    // 2.6 becomes 3, so the capacity is rounded to the nearest whole number and not cut off.
    EXPECT_EQ(pb.num_limit, 3);
    EXPECT_EQ(pb.actOnInputStr, QStringLiteral("joined = 1"));
    const model* starts = child(path, "start_INFO(100)");
    // B was added second and is read back as the second start, so the order of the list is kept.
    // The "(100)" is part of the child's name.
    EXPECT_EQ(vb::toString(starts->data->get_Data(7, 2, 2, 0, 0)), b->fullName());
    EXPECT_EQ(child(path, "num_End")->data->data, 1.0f);
    // Reopened and confirmed unchanged, the group stays as it was.
    auto* e = openDialog<ui::init_Path>(*path, 9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->List1->count(), 2);
    EXPECT_EQ(e->List2->count(), 1);
    EXPECT_EQ(e->Text2->text(), QStringLiteral("3"));
    // Confirming again must replace the stored lists, not append to them: the count of starts
    // stays 2 and the capacity 3.
    click(e->Command1);
    settle();
    EXPECT_EQ(buffer_At(child(path, "GPBpath_bf")->ele_ID)->num_limit, 3);
    EXPECT_EQ(child(path, "num_Start")->data->data, 2.0f);
}

}  // namespace
