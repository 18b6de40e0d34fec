// The model tree's "克隆group" and "改变数量": clones of a machine or buffer beside it with new
// elements and start events, counted by the head; a group made larger or smaller, its tree entry
// showing the members that exist.
#include "DialogTestSupport.h"

#include "drawing/NodeDisplay.h"
#include "engine/model/Drawings.h"
#include "engine/model/EventCalendar.h"
#include "explorer/CloneGroup.h"
#include "explorer/NodeDelete.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class ExplorerClone : public DialogTest {
protected:
    // The clone command with the answers typed in turn, then the messages it must show.
    void clone(const model& head, std::initializer_list<const char*> answers, std::initializer_list<const char*> then = {})
    {
        pickEntry(head);
        bool first = true;
        for (const char* a : answers) {
            if (!first)
                expectMessage("节点克隆数量应大于等于1 少于100，请重新输入！");
            first = false;
            test::desktop().expectInputBox(QString::fromUtf8(a), QStringLiteral("请输入节点克隆数量"));
        }
        for (const char* m : then)
            expectMessage(m);
        action("m_cloneNode")->trigger();
        settle();
    }
    static ModelPtr named(const QString& fullName) { return node_ByFullName(fullName); }
    static QString entryText(const model& n)
    {
        const int i = model_tree().indexOf(n.fullName());
        return i > 0 ? model_tree().text(i) : QString();
    }
};

TEST_F(ExplorerClone, ClonesAreNewMachinesCountedAndListedByTheirHead)
{
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine);
    machine_At(m1->ele_ID)->ct = QStringLiteral("7");
    ASSERT_TRUE(action("m_cloneNode")->isEnabled());
    ASSERT_TRUE(action("m_241")->isEnabled());
    // 0, an empty text, no number and 100 are asked again; 2.5 makes 2 after three.
    clone(*m1, {"3"});
    for (int n = 2; n <= 4; ++n) {
        const ModelPtr c = named(QStringLiteral("MM_Model_M%1").arg(n));
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(c->N, n);
        EXPECT_EQ(c->instance_Father, QStringLiteral("MM_Model_M1"));
        const machine* m = machine_At(c->ele_ID);
        ASSERT_TRUE(m) << n;
        EXPECT_NE(c->ele_ID, m1->ele_ID);
        EXPECT_EQ(m->N, n);
        EXPECT_EQ(m->ct, QStringLiteral("7"));
        EXPECT_EQ(m1->get_eleID(n), QString::number(c->ele_ID));
        EXPECT_EQ(eventsOf(event_List, EventClass::Machine, c->ele_ID), (std::vector<ListedEvent>{{1, 0.0f, m->mac_typeID}}));
        EXPECT_EQ(model_tree().indexOf(c->fullName()), 0);
    }
    EXPECT_EQ(m1->Qty, 4);
    EXPECT_EQ(entryText(*m1), QStringLiteral("M1:4"));
    EXPECT_EQ(clone_LastText, QStringLiteral("3"));
    clone(*m1, {"0", "", "abc", "100", "2.5"});
    EXPECT_EQ(m1->Qty, 6);
    EXPECT_EQ(named(QStringLiteral("MM_Model_M6"))->N, 6);
    EXPECT_EQ(named(QStringLiteral("MM_Model_M7")), nullptr);
    EXPECT_EQ(entryText(*m1), QStringLiteral("M1:6"));
}

TEST_F(ExplorerClone, AHeadWithItemsWaitsForEachClonesPlacing)
{
    ModelPtr b = element(QStringLiteral("B"), CreateKind::Buffer);
    const int i = Model_drawings::new_DrawIndex();
    Model_drawings::make_Item(i).typeID = DrawKind::Rectangle;
    b->set_displayItem(i, ++b->num_Dis);
    int waits = 0;
    std::vector<QString> placing;
    test::desktop().setDoEventsHook([&] {
        ++waits;
        if (place_Node)
            placing.push_back(place_Node->fullName());
        place_ModeID = 0;  // the layout's second click
    });
    clone(*b, {"2"}, {"请在图形区指定要拷贝到的位置！", "请在图形区指定要拷贝到的位置！"});
    test::desktop().setDoEventsHook({});
    EXPECT_EQ(placing, (std::vector<QString>{QStringLiteral("MM_Model_B1"), QStringLiteral("MM_Model_B2")}));
    EXPECT_EQ(waits, 2);
    const ModelPtr b2 = named(QStringLiteral("MM_Model_B2"));
    ASSERT_TRUE(b2);
    ASSERT_EQ(b2->num_Dis, 1);
    EXPECT_EQ(Model_drawings::item(b2->get_displayItem(1))->model_Name, QStringLiteral("MM_Model_B2"));
    EXPECT_EQ(place_ModeID, 0);
}

TEST_F(ExplorerClone, OnlyMachinesAndBuffersThatAreNoClonesAreCloned)
{
    sel_TreeNode = 0;
    expectMessage("请点击选择要克隆的节点！");
    action("m_cloneNode")->trigger();
    ModelPtr p = element(QStringLiteral("P"), CreateKind::Part);
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    for (const ModelPtr& n : {p, line}) {
        pickEntry(*n);
        expectMessage("只能对Machine, Buffer 节点进行克隆操作, 请重新选择节点！");
        action("m_cloneNode")->trigger();
    }
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine);
    clone(*m, {"1"});
    const ModelPtr m2 = named(QStringLiteral("MM_Model_M2"));
    ASSERT_TRUE(m2);
    // A clone has no entry: the selection is as a right click on the clones' list would leave it.
    sel_TreeNode = model_tree().add(QStringLiteral("MM_Model"), controls::Relation::Child, m2->fullName(), m2->name);
    expectMessage("拷贝生成的成组子节点，不可用作组节点的instance_father, 请重新选择节点！");
    action("m_cloneNode")->trigger();
}

TEST_F(ExplorerClone, TheQuantityOfAGroupGoesDownAndUpFromAnyMember)
{
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine);
    clone(*m1, {"4"});
    ASSERT_EQ(m1->Qty, 5);
    std::vector<int> freed;
    for (int n = 3; n <= 5; ++n)
        freed.push_back(named(QStringLiteral("MM_Model_M%1").arg(n))->ele_ID);
    // The clone M2 picked through an entry of its own: its head's group changes.
    const ModelPtr m2 = named(QStringLiteral("MM_Model_M2"));
    sel_TreeNode = model_tree().add(QStringLiteral("MM_Model"), controls::Relation::Child, m2->fullName(), m2->name);
    ASSERT_TRUE(action("m_changeQty")->isEnabled());
    ASSERT_TRUE(action("m_242")->isEnabled());
    for (const char* wrong : {"0", "100", "x"}) {
        test::desktop().expectInputBox(QString::fromUtf8(wrong), QStringLiteral("请输入组节点数量"));
        expectMessage("组节点数量应 大于 等于1 少于100");
    }
    test::desktop().expectInputBox(std::nullopt, QStringLiteral("请输入组节点数量"));
    expectMessage("组节点数量应 大于 等于1 少于100");
    test::desktop().expectInputBox(QStringLiteral("2"), QStringLiteral("请输入组节点数量"));
    action("m_changeQty")->trigger();
    EXPECT_EQ(m1->Qty, 2);
    EXPECT_EQ(entryText(*m1), QStringLiteral("M1:2"));
    EXPECT_TRUE(named(QStringLiteral("MM_Model_M2")));
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(named(QStringLiteral("MM_Model_M%1").arg(n)), nullptr) << n;
    for (int s : freed) {
        EXPECT_EQ(used_MachineID[size_t(s)], 0) << s;
        EXPECT_TRUE(eventsOf(event_List, EventClass::Machine, s).empty()) << s;
    }
    // Up again as the station dialog asks: no items, no placing message.
    set_nodeQty(m1, 4);
    EXPECT_EQ(m1->Qty, 4);
    EXPECT_TRUE(named(QStringLiteral("MM_Model_M4")));
    // Refusals: nothing picked, a node of no group.
    sel_TreeNode = 0;
    expectMessage("请点击选择要删除的节点！");
    action("m_changeQty")->trigger();
    ModelPtr single = element(QStringLiteral("S"), CreateKind::Buffer);
    pickEntry(*single);
    expectMessage("该节点非组成员节点，请重新选择组节点！");
    action("m_changeQty")->trigger();
}

TEST_F(ExplorerClone, AQuantityThatRunsOutOfNamesShowsTheMembersThatExist)
{
    ModelPtr m = element(QStringLiteral("M998"), CreateKind::Machine);
    clone(*m, {"1"});
    ASSERT_TRUE(named(QStringLiteral("MM_Model_M999")));
    pickEntry(*m);
    test::desktop().expectInputBox(QStringLiteral("5"), QStringLiteral("请输入组节点数量"));
    expectMessage("节点拷贝，名字超限，同级子节点数目不能超过1000");
    action("m_changeQty")->trigger();
    EXPECT_EQ(m->Qty, 2);
    EXPECT_EQ(entryText(*m), QStringLiteral("M998:2"));
    // The clone command stops the same way and its head counts what was made.
    clone(*m, {"3"}, {"节点拷贝，名字超限，同级子节点数目不能超过1000"});
    EXPECT_EQ(m->Qty, 2);
    EXPECT_EQ(entryText(*m), QStringLiteral("M998:2"));
}

}  // namespace
