// The model tree's "节点剪切到": the checked nodes move under the module picked last, every text
// of the model follows them, a taken name gives way to the next free one, groups move whole.
#include "DialogTestSupport.h"

#include "engine/model/Drawings.h"
#include "engine/script/Declarations.h"
#include "explorer/NodeDelete.h"
#include "ui/SmallWindows.h"

#include <QLabel>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Runs the tree's cut command on checked nodes and checks that the model stays consistent, whether
// the move succeeds or is refused. Check marks say what moves and the last pick says where to, so
// each test sets both before calling cut. Refusals arrive either as message boxes, queued with
// expectMessage, or as notice windows, read through expectNotice; both must be prepared before the
// command runs. The checks then compare parents, full names, rule texts, drawings and tree
// entries.
class ExplorerMove : public DialogTest {
protected:
    void cut()
    {
        action("m_check_paste")->trigger();
        settle();
    }
    // The text of the next notice window.
    void expectNotice(QString& into)
    {
        // The text is written when the window opens, after this method has returned, so the
        // caller's string must still exist then. It stays unchanged if the window is of another
        // type.
        whenModal([&into](QWidget* w) {
            if (auto* box = dynamic_cast<ui::message*>(w))
                into = box->Label1->text();
        });
    }
    // Adds a text drawing to the owner and returns its index, by which a test can find it again
    // after the owner's name has changed.
    static int label(model& owner, const QString& text)
    {
        const int i = Model_drawings::new_DrawIndex();
        drawings& d = Model_drawings::make_Item(i);
        d.typeID = 1;
        d.str = text;
        d.model_Name = owner.fullName();
        owner.set_displayItem(i, ++owner.num_Dis);
        return i;
    }
};

TEST_F(ExplorerMove, TheModelFollowsTheMovedNodesAndATakenNameGivesWay)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr other = node(QStringLiteral("Other"), CreateKind::Module);
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine, line);
    ModelPtr b1 = element(QStringLiteral("B1"), CreateKind::Buffer, line);
    ModelPtr taken = element(QStringLiteral("B1"), CreateKind::Buffer, other);
    ModelPtr user = element(QStringLiteral("U"), CreateKind::Machine);
    // One rule names both moving nodes, one that keeps its name and one that is renamed, so both
    // kinds of replacement are tested in the same text.
    machine_At(user->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Line_M1\", \"MM_Model_Line_B1\")");
    init_ActionStr = QStringLiteral("MM_Model_Line_M1.ct = 1");
    const int item = label(*b1, QStringLiteral("B1"));
    check(*m1);
    check(*b1);
    pickEntry(*other);
    ASSERT_TRUE(action("m_check_paste")->isEnabled());
    cut();
    EXPECT_EQ(m1->fullName(), QStringLiteral("MM_Model_Other_M1"));
    EXPECT_EQ(m1->parent, other.get());
    // The buffer's name was taken there: it takes the next free one, its label follows.
    EXPECT_EQ(b1->fullName(), QStringLiteral("MM_Model_Other_B2"));
    EXPECT_EQ(Model_drawings::item(item)->str, QStringLiteral("B2"));
    EXPECT_EQ(Model_drawings::item(item)->model_Name, QStringLiteral("MM_Model_Other_B2"));
    // The rule must follow the final names: Line_B1 becomes Other_B2, not Other_B1, which is the
    // buffer that was there before.
    EXPECT_EQ(machine_At(user->ele_ID)->pushStr,
              QStringLiteral("push_to = array(\"MM_Model_Other_M1\", \"MM_Model_Other_B2\")"));
    EXPECT_EQ(init_ActionStr, QStringLiteral("MM_Model_Other_M1.ct = 1"));
    EXPECT_EQ(line->num_Child, 0);
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Line_M1")), 0);
    const int entry = model_tree().indexOf(QStringLiteral("MM_Model_Other_M1"));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(model_tree().key(model_tree().parentIndex(entry)), other->fullName());
    // The moved node's new entry starts without the check mark that selected it.
    EXPECT_FALSE(model_tree().checked(entry));
    // Lookup by the new name must give the same object, which shows that the node was moved and
    // not copied.
    EXPECT_EQ(node_ByFullName(QStringLiteral("MM_Model_Other_B2")), b1);
}

TEST_F(ExplorerMove, AGroupMovesWithItsInstances)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr other = node(QStringLiteral("Other"), CreateKind::Module);
    ModelPtr head = element(QStringLiteral("M"), CreateKind::Machine, line);
    std::vector<ModelPtr> instances;
    for (int k = 2; k <= 3; ++k) {
        // The head counts as the first member, so the instances take the numbers 2 and 3 and Qty
        // becomes 3.
        ModelPtr c = element(QStringLiteral("M_%1").arg(k), CreateKind::Machine, line);
        c->N = k;
        c->instance_Father = head->fullName();
        remove_TreeEntry(*c);
        instances.push_back(c);
    }
    head->Qty = 3;
    // Only the head is checked; its instances have no tree entries to check and must come along
    // through the group.
    check(*head);
    pickEntry(*other);
    cut();
    EXPECT_EQ(head->fullName(), QStringLiteral("MM_Model_Other_M"));
    EXPECT_EQ(head->Qty, 3);
    for (const ModelPtr& c : instances) {
        EXPECT_EQ(c->parent, other.get());
        EXPECT_EQ(c->instance_Father, QStringLiteral("MM_Model_Other_M"));
        EXPECT_EQ(model_tree().indexOf(c->fullName()), 0);
    }
    const int entry = model_tree().indexOf(head->fullName());
    ASSERT_GT(entry, 0);
    EXPECT_EQ(model_tree().text(entry), QStringLiteral("M:3"));
}

TEST_F(ExplorerMove, AGroupThatCannotMoveWholeStaysWhole)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr other = node(QStringLiteral("Other"), CreateKind::Module);
    // This node only occupies the name M999 in the destination.
    element(QStringLiteral("M999"), CreateKind::Machine, other);
    ModelPtr head = element(QStringLiteral("G"), CreateKind::Machine, line);
    // The instance's name is taken there and has no successor within three digits.
    ModelPtr c = element(QStringLiteral("M999"), CreateKind::Machine, line);
    c->N = 2;
    c->instance_Father = head->fullName();
    remove_TreeEntry(*c);
    head->Qty = 2;
    check(*head);
    pickEntry(*other);
    expectMessage("节点拷贝，名字超限，同级子节点数目不能超过1000");
    cut();
    // The name G is free in the destination, yet the head stays too, because its instance cannot
    // go with it.
    EXPECT_EQ(head->parent, line.get());
    EXPECT_EQ(c->parent, line.get());
    EXPECT_EQ(c->instance_Father, QStringLiteral("MM_Model_Line_G"));
    EXPECT_EQ(head->Qty, 2);
    EXPECT_GT(model_tree().indexOf(head->fullName()), 0);
}

TEST_F(ExplorerMove, RefusalsLeaveEverythingWhereItWas)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr inner = node(QStringLiteral("Inner"), CreateKind::Module, 0, line);
    ModelPtr m = element(QStringLiteral("M"), CreateKind::Machine, line);
    QString notice;
    // Nothing is checked yet, so the command stops at the missing selection although a valid
    // destination is picked.
    pickEntry(*line);
    expectNotice(notice);
    cut();
    EXPECT_EQ(notice, QStringLiteral("请多选要剪切掉的节点！"));

    // This mark stays on for the next three refusals, which therefore depend on the destination
    // alone.
    check(*line);
    sel_TreeNode = 0;
    expectMessage("请点击选择要粘贴到的目的地节点！");
    cut();
    pickEntry(*m);
    // The string is emptied so that the text of the earlier notice cannot pass for a new one.
    notice.clear();
    expectNotice(notice);
    cut();
    EXPECT_EQ(notice, QStringLiteral("目标节点必须为模组节点，请重新选择模组类目标节点！"));
    // Into itself or below itself: the module would leave the model.
    pickEntry(*inner);
    expectMessage("目标节点不能是待剪切的节点或其子节点，请重新选择目的地节点！");
    cut();
    EXPECT_EQ(line->parent, model_MainNode.get());
    EXPECT_EQ(inner->parent, line.get());

    // A station's built-in machine alone.
    ModelPtr station = node(QStringLiteral("S1"), CreateKind::Module);
    // This value marks the module as a station, the same value the station import leaves on its
    // module.
    station->initial_ValueS = QStringLiteral("Station");
    ModelPtr work = element(QStringLiteral("work_M"), CreateKind::Machine, station);
    // Line has to be unchecked here, or it would still count among the nodes to move and be its
    // own destination.
    model_tree().setChecked(model_tree().indexOf(line->fullName()), false);
    check(*work);
    pickEntry(*line);
    // Two messages follow in turn: work_M is refused by name, and since it was the only checked
    // node, nothing is left to cut and the empty selection notice appears.
    expectMessage("选中节点名：work_M 为系统自定义工位设备元素，不能进行异地拷贝和粘贴操作！");
    notice.clear();
    expectNotice(notice);
    cut();
    EXPECT_EQ(work->parent, station.get());
    EXPECT_EQ(notice, QStringLiteral("请多选要剪切掉的节点！"));
}

}  // namespace
