// The model tree's "节点本地复制" and "节点复制到": checked nodes copied with new elements, events,
// tables and layout items waiting to be placed; groups copied whole; a copy's own texts follow it.
#include "DialogTestSupport.h"

#include "datatables/Mdata.h"
#include "drawing/NodeDisplay.h"
#include "engine/model/Drawings.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Shift.h"
#include "engine/run/RunControl.h"
#include "explorer/NodeCopy.h"
#include "explorer/NodeDelete.h"
#include "ui/SmallWindows.h"

#include <QLabel>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Builds small model trees, ticks entries, fires the copy actions and reads back what they left in
// the model. A test creates its nodes, checks their entries, registers the messages it expects and
// then triggers the action, since those messages appear while the action runs. Copies are found
// again by full name, so the expected names also state the naming rule: the trailing number moves
// on to one that is free among the siblings. Results also sit in shared globals such as
// place_NodeList, n_Shift and simu_Clock, which later steps of the same test build on.
class ExplorerCopy : public DialogTest {
protected:
    void copyLocal()
    {
        action("m_check_copy")->trigger();
        settle();
    }
    // Returns the drawing index so that a test can compare the source's item with the one its copy
    // received.
    static int rectangle(model& owner)
    {
        const int i = Model_drawings::new_DrawIndex();
        drawings& d = Model_drawings::make_Item(i);
        d.typeID = DrawKind::Rectangle;
        d.model_Name = owner.fullName();
        // The count is raised before it is used as the position, so the first item lands at 1 and
        // num_Dis equals the last position filled.
        owner.set_displayItem(i, ++owner.num_Dis);
        return i;
    }
    // A buffer group: the head and its instances, without entries of their own.
    ModelPtr bufferGroup(const QString& head, const QStringList& instances, ModelPtr parent)
    {
        ModelPtr h = element(head, CreateKind::Buffer, parent);
        // The head is member 1, so numbering of the instances starts at 2: two names give N = 2
        // and 3, and Qty ends at 3.
        int n = 1;
        for (const QString& name : instances) {
            ModelPtr b = element(name, CreateKind::Buffer, parent);
            b->N = ++n;
            b->instance_Father = h->fullName();
            // The head keeps the element number of a member under that member's N; the group tests
            // expect a copied head to hold the new numbers here.
            h->set_eleID(b->ele_ID, n);
            // Removes the entry but not the node, which named() still finds; a group in the tree
            // is represented by its head alone.
            remove_TreeEntry(*b);
        }
        h->Qty = n;
        return h;
    }
    static ModelPtr named(const char* fullName) { return node_ByFullName(QLatin1String(fullName)); }
    // The handler writes through the reference when the modal window opens, so the string must
    // outlive the triggering call. A window of another type leaves the string untouched, and the
    // caller's comparison then fails.
    void expectNotice(QString& into)
    {
        whenModal([&into](QWidget* w) {
            if (auto* box = dynamic_cast<ui::message*>(w))
                into = box->Label1->text();
        });
    }
};

TEST_F(ExplorerCopy, AMachineCopiedLocallyIsANewMachineWithItsOwnEventsAndItems)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine, line);
    // M2 occupies the next number, so the copy of M1 has to become M3. It is also the neighbour
    // named in the start text below.
    element(QStringLiteral("M2"), CreateKind::Machine, line);
    machine* source = machine_At(m1->ele_ID);
    source->ct = QStringLiteral("5");
    // Names both the source and a neighbour. In the copy M1 must turn into M3 while M2 stays, and
    // the source's own text must not change.
    source->actOnStartStr = QStringLiteral("MM_Model_Line_M1.ct = 2 : MM_Model_Line_M2.ct = 3");
    const int item = rectangle(*m1);
    check(*m1);
    ASSERT_TRUE(action("m_check_copy")->isEnabled());
    ASSERT_TRUE(action("m_32")->isEnabled());
    copyLocal();

    const ModelPtr m3 = named("MM_Model_Line_M3");
    ASSERT_TRUE(m3);
    EXPECT_EQ(m3->parent, line.get());
    ASSERT_GT(m3->ele_ID, 0);
    EXPECT_NE(m3->ele_ID, m1->ele_ID);
    // A machine without clones is still member 1 of itself, so slot 1 must hold the new element
    // number and not the one copied from M1.
    EXPECT_EQ(m3->get_eleID(1), QString::number(m3->ele_ID));
    const machine* copy = machine_At(m3->ele_ID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mac_ID, m3->ele_ID);
    EXPECT_EQ(copy->ct, QStringLiteral("5"));
    EXPECT_EQ(copy->actOnStartStr, QStringLiteral("MM_Model_Line_M3.ct = 2 : MM_Model_Line_M2.ct = 3"));
    EXPECT_EQ(source->actOnStartStr, QStringLiteral("MM_Model_Line_M1.ct = 2 : MM_Model_Line_M2.ct = 3"));
    EXPECT_TRUE(inBuffer_At(m3->ele_ID));
    // The start event at time 0 has to be in both lists; checking one alone would miss a copy that
    // was entered in the other only.
    for (const EventList* list : {&event_List, &event_initList})
        EXPECT_EQ(eventsOf(*list, EventClass::Machine, m3->ele_ID),
                  (std::vector<ListedEvent>{{1, 0.0f, copy->mac_typeID}}));
    // Its item lies on the source's, owned by the copy, waiting for its two clicks.
    ASSERT_EQ(m3->num_Dis, 1);
    const drawings* laid = Model_drawings::item(m3->get_displayItem(1));
    ASSERT_TRUE(laid);
    EXPECT_NE(m3->get_displayItem(1), item);
    EXPECT_EQ(laid->model_Name, QStringLiteral("MM_Model_Line_M3"));
    EXPECT_EQ(laid->current_X, Model_drawings::item(item)->current_X);
    EXPECT_EQ(place_ModeID, 2);
    EXPECT_EQ(place_NodeList, std::vector<ModelPtr>{m3});
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：请指定模组图元的屏幕显示位置！\r\n"));
    EXPECT_EQ(test::desktop().beepCount(), 1);
    EXPECT_GT(model_tree().indexOf(m3->fullName()), 0);
    // A successful copy clears the source's check mark, unlike the name overflow in the refusals
    // test, where the mark stays.
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf(m1->fullName())));
}

TEST_F(ExplorerCopy, AGroupCopiesIntoANewGroupOneMemberAfterAnother)
{
    ModelPtr b1 = bufferGroup(QStringLiteral("B1"), {QStringLiteral("B2"), QStringLiteral("B3")}, nullptr);
    check(*b1);
    copyLocal();
    // B1 to B3 are taken, although two of them have no entry, so the three members become B4, B5
    // and B6.
    const ModelPtr b4 = named("MM_Model_B4");
    const ModelPtr b5 = named("MM_Model_B5");
    const ModelPtr b6 = named("MM_Model_B6");
    ASSERT_TRUE(b4 && b5 && b6);
    EXPECT_EQ(b4->Qty, 3);
    EXPECT_EQ(b4->get_eleID(1), QString::number(b4->ele_ID));
    EXPECT_EQ(b4->get_eleID(2), QString::number(b5->ele_ID));
    EXPECT_EQ(b4->get_eleID(3), QString::number(b6->ele_ID));
    for (const ModelPtr& b : {b4, b5, b6})
        EXPECT_TRUE(buffer_At(b->ele_ID) && b->ele_ID != b1->ele_ID);
    EXPECT_EQ(b5->N, 2);
    EXPECT_EQ(b6->N, 3);
    EXPECT_EQ(b5->instance_Father, QStringLiteral("MM_Model_B4"));
    EXPECT_EQ(b6->instance_Father, QStringLiteral("MM_Model_B4"));
    controls::TreeView& tree = model_tree();
    EXPECT_EQ(tree.text(tree.indexOf(QStringLiteral("MM_Model_B4"))), QStringLiteral("B4:3"));
    // indexOf gives 0 for a name without an entry: the copied instances stay as hidden as their
    // sources.
    EXPECT_EQ(tree.indexOf(QStringLiteral("MM_Model_B5")), 0);
    EXPECT_EQ(tree.indexOf(QStringLiteral("MM_Model_B6")), 0);
    // No items: nothing to place.
    EXPECT_TRUE(place_NodeList.empty());
    EXPECT_EQ(place_ModeID, 0);
}

TEST_F(ExplorerCopy, AModuleCopyRebuildsItsGroupsTablesAndOwnTextsAndMovesEachItemOnce)
{
    ModelPtr cell = node(QStringLiteral("Cell"), CreateKind::Module);
    ModelPtr outside = element(QStringLiteral("U"), CreateKind::Machine);
    ModelPtr m = element(QStringLiteral("M"), CreateKind::Machine, cell);
    // One target lies inside the copied module and one outside. The copy must push to its own
    // Cell1_B1 but still to the shared U.
    machine_At(m->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Cell_B1\", \"MM_Model_U\")");
    // An outside node that names the source's inside; the copy must not redirect this text to
    // Cell1.
    machine_At(outside->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Cell_M\")");
    ModelPtr b1 = bufferGroup(QStringLiteral("B1"), {QStringLiteral("B2")}, cell);
    ModelPtr a = node(QStringLiteral("A(3)"), CreateKind::Variable, 1, cell);
    ASSERT_TRUE(a->data);
    // Distinct values 1.5, 3 and 4.5 show that the cells are copied in order, not just that a
    // table exists.
    for (int i = 1; i <= 3; ++i)
        a->data->set_Data(6, 2, i, 0, 0, QString::number(i * 1.5));
    rectangle(*cell);
    rectangle(*m);
    check(*cell);
    check(*m);  // inside the checked module: copied with it, once
    copyLocal();

    const ModelPtr copy = named("MM_Model_Cell1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(named("MM_Model_M1"), nullptr);
    const ModelPtr cm = named("MM_Model_Cell1_M");
    const ModelPtr cb1 = named("MM_Model_Cell1_B1");
    const ModelPtr cb2 = named("MM_Model_Cell1_B2");
    const ModelPtr ca = named("MM_Model_Cell1_A(3)");
    ASSERT_TRUE(cm && cb1 && cb2 && ca);
    EXPECT_EQ(machine_At(cm->ele_ID)->pushStr, QStringLiteral("push_to = array(\"MM_Model_Cell1_B1\", \"MM_Model_U\")"));
    EXPECT_EQ(machine_At(outside->ele_ID)->pushStr, QStringLiteral("push_to = array(\"MM_Model_Cell_M\")"));
    EXPECT_EQ(cb2->instance_Father, QStringLiteral("MM_Model_Cell1_B1"));
    EXPECT_EQ(cb1->get_eleID(2), QString::number(cb2->ele_ID));
    // If the old number were carried over, the copied head would point at the source group's
    // second buffer.
    EXPECT_NE(cb2->ele_ID, b1->get_eleID(2).toInt());
    ASSERT_TRUE(ca->data);
    // Compares the pointers: a shared table would let a change in one variable show up in the
    // other.
    EXPECT_NE(ca->data, a->data);
    // The table's name leaves out the dimension: the node is A(3), its table ends in A.
    EXPECT_EQ(ca->data->name, QStringLiteral("MM_Model_Cell1_A"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(ca->data->get_Data(6, 2, i, 0, 0).singleValue(), float(i * 1.5)) << i;
    EXPECT_EQ(cm->num_Dis, 1);
    EXPECT_EQ(copy->num_Dis, 1);
    // The module's copy is placed with its whole subtree: its inside is not listed again.
    EXPECT_EQ(place_NodeList, std::vector<ModelPtr>{copy});
}

TEST_F(ExplorerCopy, CopyToAModuleKeepsTheNameUnlessItIsTakenThere)
{
    ModelPtr from = node(QStringLiteral("From"), CreateKind::Module);
    ModelPtr to = node(QStringLiteral("To"), CreateKind::Module);
    ModelPtr v = node(QStringLiteral("V"), CreateKind::Variable, 0, from);
    ModelPtr w = node(QStringLiteral("W"), CreateKind::Variable, 0, from);
    // W already exists in the destination, so the copied one must become W1, while V finds its
    // name free and keeps it.
    node(QStringLiteral("W"), CreateKind::Variable, 0, to);
    check(*v);
    check(*w);
    // The checked entries say what is copied, the picked entry says where it goes.
    pickEntry(*to);
    ASSERT_TRUE(action("m_check_copy_to")->isEnabled());
    action("m_check_copy_to")->trigger();
    settle();
    EXPECT_TRUE(named("MM_Model_To_V"));
    EXPECT_TRUE(named("MM_Model_To_W1"));
    EXPECT_TRUE(named("MM_Model_From_V"));
    EXPECT_EQ(named("MM_Model_To_V")->ele_ID, 1);
}

TEST_F(ExplorerCopy, ACopiedShiftHasACalendarOfItsOwn)
{
    ModelPtr day = node(QStringLiteral("Day1"), CreateKind::Shift);
    day->ele_ID = new_Shift();
    ASSERT_EQ(day->ele_ID, 1);
    // Refers to the source's calendar itself, so the reads after the copy show whether editing the
    // copy reached it.
    Shift& calendar = *all_Shift[1];
    calendar.initial_WorkT = 2;
    calendar.num_Shift = 1;
    calendar.set_Sift(1, QStringLiteral("早班"), QStringLiteral("8"), QStringLiteral("16"), {});
    ModelPtr blank = node(QStringLiteral("Night"), CreateKind::Shift);  // never confirmed: no calendar
    check(*day);
    check(*blank);
    copyLocal();
    const ModelPtr copy = named("MM_Model_Day2");
    const ModelPtr blankCopy = named("MM_Model_Night1");
    ASSERT_TRUE(copy && blankCopy);
    EXPECT_EQ(copy->ele_ID, 2);
    EXPECT_EQ(blankCopy->ele_ID, 0);
    // Two shifts were copied but the count rises only from 1 to 2, because the blank one has no
    // calendar to duplicate.
    EXPECT_EQ(n_Shift, 2);
    ASSERT_TRUE(shift_At(2));
    EXPECT_EQ(shift_At(2)->initial_WorkT, 2.0f);
    QString name, work, rest, fourth;
    shift_At(2)->get_Sift(1, name, work, rest, fourth);
    EXPECT_EQ(name, QStringLiteral("早班"));
    EXPECT_EQ(rest, QStringLiteral("16"));
    // Editing the copy's calendar leaves the source's as it was.
    shift_At(2)->set_Sift(1, name, QStringLiteral("4"), rest, fourth);
    calendar.get_Sift(1, name, work, rest, fourth);
    EXPECT_EQ(work, QStringLiteral("8"));

    // A module of two shifts when one calendar is left: told, nothing built, the one taken given back.
    ModelPtr team = node(QStringLiteral("Team"), CreateKind::Module);
    // Both shifts use calendar 1, yet their copies need one each, so the module's copy asks for
    // two.
    for (const char* n : {"A", "B"})
        node(QString::fromLatin1(n), CreateKind::Shift, 0, team)->ele_ID = 1;
    // Fills the calendars up to one below the limit. The assertion also ends the test if new_Shift
    // fails, where the loop would otherwise not finish.
    while (n_Shift < kMaxShifts - 1)
        ASSERT_GT(new_Shift(), 0);
    check(*team);
    expectMessage("班次元素数量超限，最大数量200，请核查！");
    copyLocal();
    EXPECT_EQ(named("MM_Model_Team1"), nullptr);
    EXPECT_EQ(n_Shift, kMaxShifts - 1);
    EXPECT_FALSE(all_Shift[size_t(kMaxShifts)]);
}

TEST_F(ExplorerCopy, RefusalsCopyNothing)
{
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr sta = node(QStringLiteral("S"), CreateKind::Module);
    // This value makes the module a station, and its work_M is then refused when checked on its
    // own.
    sta->initial_ValueS = QStringLiteral("Station");
    ModelPtr work = element(QStringLiteral("work_M"), CreateKind::Machine, sta);
    // Taken once the three nodes exist and compared after the refusals, so a node built by any of
    // them would show.
    const int nodes = all_Node.count();
    QString notice;
    expectNotice(notice);
    copyLocal();
    EXPECT_EQ(notice, QStringLiteral("请多选要复制的节点！"));
    // A station's own machine alone: told, unchecked, and nothing else was checked.
    check(*work);
    expectMessage("选中节点名：work_M 为系统自定义工位设备元素，不能进行本地复制操作！");
    // Two windows follow one another here: the refusal unchecks the machine, which leaves an empty
    // selection and brings up the notice.
    expectNotice(notice);
    copyLocal();
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf(work->fullName())));
    // With a valid node checked, the next refusals come from the destination and then from the
    // clock, not from an empty selection.
    check(*m);
    sel_TreeNode = 0;
    expectMessage("请点击选择要复制到的目的地节点！");
    action("m_check_copy_to")->trigger();
    pickEntry(*m);
    // Emptied so that text from an earlier notice cannot satisfy the comparison below.
    notice.clear();
    expectNotice(notice);
    action("m_check_copy_to")->trigger();
    settle();
    EXPECT_EQ(notice, QStringLiteral("目标节点必须为模组节点，请重新选择模组类目标节点！"));
    // A run paused past its start keeps its structure until a reset.
    simu_Clock = 3.0f;
    expectMessage("仿真运行尚未复位，请先reset复位再修改模型结构！");
    copyLocal();
    simu_Clock = 0.0f;
    EXPECT_EQ(all_Node.count(), nodes);
    // No free name left: told, nothing built.
    ModelPtr last = element(QStringLiteral("M999"), CreateKind::Machine);
    // M1 is still checked after the refusals and could be copied; unchecking it leaves M999 as the
    // sole candidate.
    model_tree().setChecked(model_tree().indexOf(m->fullName()), false);
    check(*last);
    // Counted after M999 has its element, so an equal count afterwards means that the failed copy
    // kept no machine.
    const int machines = n_Machine;
    expectMessage("节点拷贝，名字超限，同级子节点数目不能超过1000");
    copyLocal();
    EXPECT_EQ(n_Machine, machines);
    EXPECT_TRUE(model_tree().checked(model_tree().indexOf(last->fullName())));
}

}  // namespace
