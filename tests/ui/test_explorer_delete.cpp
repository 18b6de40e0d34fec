// The model tree's "节点删除" on the checked entries: subtrees and group instances with their
// elements, events and entries; the refusals; the where-used check, which nodes already deleted by
// the same command no longer block.
#include "DialogTestSupport.h"

#include "engine/model/StatTables.h"
#include "engine/script/Declarations.h"
#include "explorer/NodeDelete.h"
#include "ui/ReportWindows.h"
#include "ui/SmallWindows.h"

#include <QLabel>
#include <QLineEdit>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Ticks entries, fires the delete action and checks what remains in the model, the tree control,
// the element slots and the event lists. A node and its entry are tested separately, because group
// instances are nodes without an entry. Expected messages are registered before the action runs,
// as they appear during it. The tests keep their own pointers to the nodes, so names and element
// numbers can still be read once a node has left the model. When a node is still in use, the rows
// explaining why are read from the shared report table through n_staRow and sta_Cell.
class ExplorerDelete : public DialogTest {
protected:
    void deleteChecked()
    {
        action("m_check_delnode")->trigger();
        settle();
    }
    static bool inTree(const model& n) { return node_ByFullName(n.fullName()) != nullptr; }
    // Entry positions start above 0; indexOf gives 0 when the name has no entry.
    static bool hasEntry(const model& n) { return model_tree().indexOf(n.fullName()) > 0; }
};

TEST_F(ExplorerDelete, AModuleGoesWithItsSubtreeElementsEventsAndEntries)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr a = element(QStringLiteral("A"), CreateKind::Machine, line);
    ModelPtr b = element(QStringLiteral("B"), CreateKind::Buffer, line);
    ModelPtr keep = element(QStringLiteral("Keep"), CreateKind::Machine);
    // Saved beforehand, so the slot and event checks do not depend on what the delete leaves in
    // the node.
    const int slotA = a->ele_ID;
    // Shows that the events exist first; without this, the empty lists after the delete would
    // prove nothing.
    ASSERT_EQ(eventsOf(event_List, EventClass::Machine, slotA).size(), 1u);
    ASSERT_EQ(eventsOf(event_initList, EventClass::Machine, slotA).size(), 1u);
    check(*line);
    // A is checked as well as its parent, so the command meets a node that already goes with the
    // module and must cope with it.
    check(*a);
    ASSERT_TRUE(action("m_check_delnode")->isEnabled());
    deleteChecked();
    EXPECT_FALSE(inTree(*line));
    EXPECT_FALSE(inTree(*a));
    EXPECT_FALSE(inTree(*b));
    EXPECT_FALSE(hasEntry(*line));
    EXPECT_FALSE(hasEntry(*a));
    // A slot reads 0 when free and 1 when in use, as the check on Keep's slot shows.
    EXPECT_EQ(used_MachineID[size_t(slotA)], 0);
    EXPECT_TRUE(eventsOf(event_List, EventClass::Machine, slotA).empty());
    EXPECT_TRUE(eventsOf(event_initList, EventClass::Machine, slotA).empty());
    EXPECT_TRUE(inTree(*keep));
    EXPECT_EQ(used_MachineID[size_t(keep->ele_ID)], 1);
    // Searches the node list itself, counted from 1, since a failed name lookup alone would not
    // show that the pointer is gone from it.
    for (int32_t i = 1; i <= n_Node; ++i)
        EXPECT_NE(all_Node[i], a);
}

TEST_F(ExplorerDelete, OneOfTwoChildrenLeavesTheOther)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr first = element(QStringLiteral("First"), CreateKind::Machine, line);
    ModelPtr second = element(QStringLiteral("Second"), CreateKind::Machine, line);
    check(*first);
    deleteChecked();
    EXPECT_FALSE(inTree(*first));
    EXPECT_TRUE(inTree(*second));
    EXPECT_EQ(line->num_Child, 1);
    // Child_Head is a placeholder in front of the first child, so with First removed its NextNode
    // must be Second, and Second must end the chain.
    ASSERT_TRUE(line->Child_Head->NextNode);
    EXPECT_EQ(line->Child_Head->NextNode, second);
    EXPECT_EQ(second->NextNode, nullptr);
    EXPECT_TRUE(hasEntry(*second));
}

TEST_F(ExplorerDelete, AGroupHeadTakesItsInstancesAlong)
{
    ModelPtr head = element(QStringLiteral("M"), CreateKind::Machine);
    std::vector<ModelPtr> members{head};
    for (int k = 2; k <= 3; ++k) {
        ModelPtr c = element(QStringLiteral("M_%1").arg(k), CreateKind::Machine);
        c->N = k;
        // The instances are tied to the head by N and instance_Father, without the set_eleID calls
        // that the copy tests make, and must still be found.
        c->instance_Father = head->fullName();
        remove_TreeEntry(*c);
        // A new machine waits for its start.
        ASSERT_EQ(eventsOf(event_List, EventClass::Machine, c->ele_ID).size(), 1u);
        members.push_back(c);
    }
    // The head counts itself: one head and two instances make 3.
    head->Qty = 3;
    // A machine outside the group, to show that the delete stops at the group's members.
    ModelPtr other = element(QStringLiteral("Other"), CreateKind::Machine);
    check(*head);
    deleteChecked();
    for (const ModelPtr& m : members) {
        EXPECT_FALSE(inTree(*m)) << m->fullName().toStdString();
        EXPECT_EQ(used_MachineID[size_t(m->ele_ID)], 0);
        EXPECT_TRUE(eventsOf(event_List, EventClass::Machine, m->ele_ID).empty());
    }
    EXPECT_TRUE(inTree(*other));
}

TEST_F(ExplorerDelete, RefusalsOfTheRootTheModelAndAStationsInsides)
{
    ModelPtr m = element(QStringLiteral("M"), CreateKind::Machine);
    // The root is checked along with a deletable machine: its refusal must stop the whole command,
    // so M survives, and only then is the root's mark looked at.
    check(*model_MainNode);
    check(*m);
    expectMessage("模型根节点不能删除！");
    deleteChecked();
    EXPECT_TRUE(inTree(*m));
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf(QStringLiteral("MM_Model"))));

    ModelPtr station = node(QStringLiteral("S1"), CreateKind::Module);
    station->initial_ValueS = QStringLiteral("Station");
    ModelPtr work = element(QStringLiteral("work_M"), CreateKind::Machine, station);
    // M kept its check mark through the refusal; left on, it would be deleted in the next step and
    // the empty-selection notice would not come.
    model_tree().setChecked(model_tree().indexOf(m->fullName()), false);
    check(*work);
    expectMessage("选中节点名：work_M 为系统自定义工位设备元素，不能进行删除操作！");
    QString notice;
    // Refusing work_M also unchecks it. Nothing else is checked, so the command goes on to ask for
    // a selection, and this handler catches that text.
    whenModal([&](QWidget* w) {
        if (auto* box = dynamic_cast<ui::message*>(w))
            notice = box->Label1->text();
    });
    deleteChecked();
    EXPECT_EQ(notice, QStringLiteral("请选择要删除的节点！"));
    EXPECT_TRUE(inTree(*work));
    // With the station checked too, its insides go with it.
    check(*station);
    check(*work);
    deleteChecked();
    EXPECT_FALSE(inTree(*station));
    EXPECT_FALSE(inTree(*work));
}

TEST_F(ExplorerDelete, AUsedNodeStopsTheCommandButNodesDeletedBeforeNoLongerCount)
{
    ModelPtr a = element(QStringLiteral("A"), CreateKind::Machine);
    ModelPtr b = element(QStringLiteral("B"), CreateKind::Buffer);
    ModelPtr c = element(QStringLiteral("C"), CreateKind::Buffer);
    ModelPtr d = element(QStringLiteral("D"), CreateKind::Machine);
    machine_At(a->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_B\")");
    // D is not checked, so its text still names C when C's turn comes. A's reference to B
    // disappears together with A.
    machine_At(d->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_C\")");
    // A goes first; then nothing names B any more.
    check(*a);
    check(*b);
    check(*c);
    expectMessage("节点MM_Model_C需解除相关性才可被删除！");
    deleteChecked();
    // The stop at C does not bring back what went before it: A and B stay deleted.
    EXPECT_FALSE(inTree(*a));
    EXPECT_FALSE(inTree(*b));
    EXPECT_TRUE(inTree(*c));
    // The node that was held back loses its mark, so it must be checked again for another try.
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf(c->fullName())));
    ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text4->text(), QStringLiteral("当前待删除节点MM_Model_C被模型中的下列节点相关，请解除相关才可删除！"));
    // One row for the single user of C, with the user's name in column 4.
    EXPECT_EQ(n_staRow, 1);
    EXPECT_EQ(sta_Cell(1, 4), QStringLiteral("D"));
}

// A function's body and a variable's value are rewritten by a rename of the node they name, so
// they hold the delete back the same way, and the list says where.
TEST_F(ExplorerDelete, AFunctionBodyOrAVariableValueThatNamesTheNodeHoldsTheDeleteBack)
{
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr f = node(QStringLiteral("f"), CreateKind::Function);
    ModelPtr v = node(QStringLiteral("target"), CreateKind::Variable, 3);
    ASSERT_TRUE(v->data);
    f->funcStr = QStringLiteral("f = MM_Model_M1.ct");
    v->initial_ValueS = QStringLiteral("MM_Model_M1");
    v->data->data_S = QStringLiteral("MM_Model_M1");
    rebuild_NodeList();

    check(*m);
    expectMessage("节点MM_Model_M1需解除相关性才可被删除！");
    deleteChecked();
    EXPECT_TRUE(inTree(*m));
    EXPECT_EQ(used_MachineID[size_t(m->ele_ID)], 1);
    ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text4->text(), QStringLiteral("当前待删除节点MM_Model_M1被模型中的下列节点相关，请解除相关才可删除！"));
    // The variable names M1 in both its typed and its current value but gets one row, so the
    // function and the variable make 2.
    ASSERT_EQ(n_staRow, 2);
    // Column 3 says in what kind of text the name was found, column 4 which node holds that text.
    EXPECT_EQ((QStringList{sta_Cell(1, 3), sta_Cell(1, 4)}), (QStringList{"函数体定义", "f"}));
    EXPECT_EQ((QStringList{sta_Cell(2, 3), sta_Cell(2, 4)}), (QStringList{"变量值定义", "target"}));

    // Each one alone still holds it back: the value as it stands, then the value as typed.
    const struct {
        const char* body;
        const char* typed;
        const char* current;
        // Name of the node expected in the single row; it also labels a failing case.
        const char* where;
    } alone[] = {{"f = 1", "", "MM_Model_M1", "target"}, {"f = 1", "MM_Model_M1", "", "target"},
                 {"Call MM_Model_M1", "", "", "f"}};
    // A case sets all three texts, so nothing is left from the one before. In the first, only the
    // current value names M1, giving one row for target. M1 is checked anew each time because the
    // refusal clears its mark.
    for (const auto& c : alone) {
        f->funcStr = QString::fromUtf8(c.body);
        v->initial_ValueS = QString::fromUtf8(c.typed);
        v->data->data_S = QString::fromUtf8(c.current);
        check(*m);
        expectMessage("节点MM_Model_M1需解除相关性才可被删除！");
        deleteChecked();
        EXPECT_TRUE(inTree(*m)) << c.where;
        ASSERT_EQ(n_staRow, 1) << c.where;
        EXPECT_EQ(sta_Cell(1, 4), QString::fromUtf8(c.where));
    }

    // Named nowhere any more: it goes.
    f->funcStr = QStringLiteral("f = 1");
    check(*m);
    deleteChecked();
    EXPECT_FALSE(inTree(*m));
}

TEST_F(ExplorerDelete, NothingIsDeletedWhileARunWaitsForItsReset)
{
    ModelPtr m = element(QStringLiteral("M"), CreateKind::Machine);
    check(*m);
    // A clock above 0 stands for a run that has started and has not been reset.
    simu_Clock = 12.0f;
    expectMessage("仿真运行尚未复位，请先reset复位再修改模型结构！");
    deleteChecked();
    EXPECT_TRUE(inTree(*m));
    simu_Clock = 0.0f;
    // M is not checked again: this refusal leaves the mark in place, so the same command succeeds
    // once the clock is back at 0.
    deleteChecked();
    EXPECT_FALSE(inTree(*m));
}

}  // namespace
