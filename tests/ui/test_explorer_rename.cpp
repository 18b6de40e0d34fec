// The rename command through the model tree's menu: the input box, the refusals and their
// messages, and a rename that reaches every text naming the node.
#include "DialogTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/script/Declarations.h"
#include "platform/automation/Convert.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class ExplorerRename : public DialogTest {
protected:
    // The tree menu's "重命名" with the answer typed into its input box, and the message it
    // must give then (none when nullptr).
    void rename(std::optional<QString> answer, const char* message = nullptr)
    {
        test::desktop().expectInputBox(std::move(answer), QStringLiteral("请输入新的名称"));
        if (message)
            expectMessage(message);
        action("m_rename")->trigger();
        settle();
    }
};

TEST_F(ExplorerRename, TheTreeMenuRenamesTheNodeAndEveryTextThatNamesIt)
{
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr m10 = element(QStringLiteral("M10"), CreateKind::Machine);
    ModelPtr b = element(QStringLiteral("B1"), CreateKind::Buffer);
    buffer& buf = *buffer_At(b->ele_ID);
    buf.pushStr = QStringLiteral("push_to = array(\"MM_Model_M1\", \"MM_Model_M10\")");
    buf.pushStr_RTF = QStringLiteral("{\\rtf1 old}");
    init_ActionStr = QStringLiteral("MM_Model_M1.ct = 2");
    ASSERT_NE(action("m_rename"), nullptr);
    EXPECT_TRUE(action("m_rename")->isEnabled());
    EXPECT_TRUE(action("m_25")->isEnabled());

    pickEntry(*m1);
    // Blanks typed into the name are dropped.
    rename(QStringLiteral("Press 1"));
    EXPECT_EQ(m1->fullName(), QStringLiteral("MM_Model_Press1"));
    const int entry = model_tree().indexOf(QStringLiteral("MM_Model_Press1"));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(model_tree().text(entry), QStringLiteral("Press1"));
    EXPECT_EQ(buf.pushStr, QStringLiteral("push_to = array(\"MM_Model_Press1\", \"MM_Model_M10\")"));
    EXPECT_TRUE(buf.pushStr_RTF.isEmpty());
    EXPECT_EQ(init_ActionStr, QStringLiteral("MM_Model_Press1.ct = 2"));
    EXPECT_EQ(m10->fullName(), QStringLiteral("MM_Model_M10"));

    // The main menu's item runs the same command on the entry picked last.
    test::desktop().expectInputBox(QStringLiteral("M1"), QStringLiteral("请输入新的名称"));
    action("m_25")->trigger();
    settle();
    EXPECT_EQ(m1->fullName(), QStringLiteral("MM_Model_M1"));
    EXPECT_EQ(buf.pushStr, QStringLiteral("push_to = array(\"MM_Model_M1\", \"MM_Model_M10\")"));
}

TEST_F(ExplorerRename, EachRefusalShowsItsMessageAndChangesNothing)
{
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr b1 = element(QStringLiteral("B1"), CreateKind::Buffer);
    ModelPtr x = node(QStringLiteral("x(10)"), CreateKind::Variable);
    ModelPtr y = node(QStringLiteral("y(5)"), CreateKind::Variable);
    ModelPtr w = node(QStringLiteral("W"), CreateKind::Path);
    ModelPtr f = node(QStringLiteral("f"), CreateKind::Function);
    ModelPtr member = element(QStringLiteral("M2"), CreateKind::Machine);
    member->N = 2;
    const struct {
        ModelPtr node;
        std::optional<QString> answer;  // nullopt: cancelled
        const char* message;
    } cases[] = {
        {m1, QString(), "模型变量名、函数名为空非法，请重新定义！"},
        {m1, std::nullopt, "模型变量名、函数名为空非法，请重新定义！"},
        {m1, QStringLiteral("  "), "模型变量名、函数名为空非法，请重新定义！"},
        {x, QStringLiteral("数量"), "模型变量名、函数名不能使用汉字字符，请重新定义！"},
        {f, QStringLiteral("函数"), "模型变量名、函数名不能使用汉字字符，请重新定义！"},
        {w, QStringLiteral("路径"), "传送带元素、路径元素、Labor元素、轨道元素等等不能使用汉字字符命名，请重新定义！"},
        {member, QStringLiteral("M3"), "该节点是组成员节点，不能单独被更名和删除！"},
        {m1, QStringLiteral("B1"), "当前元素命名与其他元素名称相同，请重命名！"},
        {m1, QStringLiteral("b1"), "当前元素命名与其他元素名称相同，请重命名！"},
        {m1, QStringLiteral("M1"), "当前元素命名与其他元素名称相同，请重命名！"},
        {m1, QStringLiteral("a,b,c,d"), "当前元素命名与其他元素名称相同，请重命名！"},
        // A variable named like a sibling variable would share its table and its name in rules.
        {x, QStringLiteral("y"), "当前元素命名与其他元素名称相同，请重命名！"},
        {x, QStringLiteral("Y(20)"), "当前元素命名与其他元素名称相同，请重命名！"},
        {x, QStringLiteral("B1"), "当前元素命名与其他元素名称相同，请重命名！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        pickEntry(*c.node);
        rename(c.answer, c.message);
    }
    for (const auto& [n, full] : {std::pair{m1, "MM_Model_M1"}, {b1, "MM_Model_B1"}, {x, "MM_Model_x(10)"},
                                  {y, "MM_Model_y(5)"}, {w, "MM_Model_W"}, {f, "MM_Model_f"}, {member, "MM_Model_M2"}})
        EXPECT_EQ(n->fullName(), QLatin1String(full));
    EXPECT_EQ(x->data->n_Dim1, 10);

    // Refused before the input box: nothing picked, the root, the model node.
    sel_TreeNode = 0;
    expectMessage("请点击选择要更名的节点！");
    action("m_rename")->trigger();
    sel_TreeNode = model_tree().indexOf(QStringLiteral("Root"));
    expectMessage("系统节点不能更名和删除！");
    action("m_rename")->trigger();
    pickEntry(*model_MainNode);
    expectMessage("模型根节点不能更名和删除！");
    action("m_rename")->trigger();
    EXPECT_EQ(model_MainNode->fullName(), QStringLiteral("MM_Model"));
}

TEST_F(ExplorerRename, AVariableTakesTheSizesOfItsNewNameUnlessItsTableWasTyped)
{
    ModelPtr x = node(QStringLiteral("x(10)"), CreateKind::Variable);
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine);
    machine_At(m->ele_ID)->ct = QStringLiteral("MM_Model_x(3) + MM_Model_xy");
    pickEntry(*x);
    rename(QStringLiteral("y(20)"));
    EXPECT_EQ(x->fullName(), QStringLiteral("MM_Model_y(20)"));
    EXPECT_EQ(x->data->name, QStringLiteral("MM_Model_y"));
    EXPECT_EQ(x->data->n_Dim, 2);
    EXPECT_EQ(x->data->n_Dim1, 20);
    EXPECT_EQ(machine_At(m->ele_ID)->ct, QStringLiteral("MM_Model_y(3) + MM_Model_xy"));
    EXPECT_GT(model_tree().indexOf(QStringLiteral("MM_Model_y(20)")), 0);
    // Its own name again: the table is made anew, its values reset.
    x->data->set_Data(5, 2, 1, 0, 0, QStringLiteral("7"));
    ASSERT_EQ(vb::toString(x->data->get_Data(5, 2, 1, 0, 0)), QStringLiteral("7"));
    pickEntry(*x);
    rename(QStringLiteral("y(20)"));
    EXPECT_EQ(x->data->n_Dim1, 20);
    EXPECT_EQ(vb::toString(x->data->get_Data(5, 2, 1, 0, 0)), QStringLiteral("0"));
    // A list whose values were typed into the table editor keeps its name and sizes; a scalar does not.
    x->initial_Value = 2;
    pickEntry(*x);
    rename(QStringLiteral("z(3)"), "当前数组是自定义初始化数组，不能更名或修改维数！");
    EXPECT_EQ(x->fullName(), QStringLiteral("MM_Model_y(20)"));
    ModelPtr s = node(QStringLiteral("s"), CreateKind::Variable);
    s->initial_Value = 2;
    pickEntry(*s);
    rename(QStringLiteral("t"));
    EXPECT_EQ(s->fullName(), QStringLiteral("MM_Model_t"));
}

}  // namespace
