// Where a node is used: the model tree's "元素引用信息" lists every use in the variable report, the
// check before a delete stops at the first use outside the node's subtree.
#include "DialogTestSupport.h"

#include "engine/handling/Labor.h"
#include "engine/model/StatTables.h"
#include "engine/script/Declarations.h"
#include "explorer/WhereUsed.h"
#include "grid/ReportGrids.h"
#include "ui/ReportWindows.h"

#include <QDir>
#include <QThread>
#include <QLineEdit>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class ExplorerReferences : public DialogTest {
protected:
    // "元素引用信息" on the node's entry; the report's lines as the window shows them.
    std::vector<QStringList> info(const model& n)
    {
        sel_TreeNode = model_tree().indexOf(n.fullName());
        action("m_disInfo")->trigger();
        settle();
        return shownLines();
    }
    static std::vector<QStringList> shownLines()
    {
        std::vector<QStringList> out;
        ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
        if (!w)
            return out;
        const grid::GridWindow& g = w->Picture1->grid();
        for (int h = 1; h <= g.num_chuguan; ++h) {
            QStringList line;
            for (int c = 1; c <= g.num_col; ++c)
                line << g.Text1[size_t(g.cellIndex(h, c))];
            out.push_back(line);
        }
        return out;
    }
    static QString title()
    {
        ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
        return w && w->Text4 ? w->Text4->text() : QString();
    }
};

TEST_F(ExplorerReferences, TheInformationListsEveryUseInTheOrderOfTheWalk)
{
    ModelPtr m1 = element(QStringLiteral("M1"), CreateKind::Machine);
    ModelPtr m2 = element(QStringLiteral("M2"), CreateKind::Machine);
    ModelPtr b1 = element(QStringLiteral("B1"), CreateKind::Buffer);
    ModelPtr f = node(QStringLiteral("f"), CreateKind::Function);
    init_ActionStr = QStringLiteral("MM_Model_M1.ct = 1");
    machine& user = *machine_At(m2->ele_ID);
    user.pushStr = QStringLiteral("push_to = array(\"MM_Model_M1\")");
    user.num_Setup = 2;
    user.set_setupOn(1, QStringLiteral("x = MM_Model_M1"));
    user.set_setupTime(2, QStringLiteral("MM_Model_M10"));
    user.actOnStartStr = QStringLiteral("y = MM_Model_M1");
    user.num_Labor = 2;
    user.set_Labor(1, QStringLiteral("MM_Model_M1"), 1, QString());
    user.set_Labor(2, QStringLiteral("mm_model_m1"), 1, QString());
    buffer_At(b1->ele_ID)->thre_T = QStringLiteral("MM_Model_M1 + 1");
    f->funcStr = QStringLiteral("f = MM_Model_M1");
    // The machine's own texts are no use of it.
    machine_At(m1->ele_ID)->ct = QStringLiteral("MM_Model_M1");
    ASSERT_TRUE(action("m_disInfo")->isEnabled());

    const std::vector<QStringList> expected = {
        {"M1", "Machine", "模型初始化", "Model Initialize"},
        {"M1", "Machine", "push 规则", "M2"},
        {"M1", "Machine", "setup规则", "M2"},
        // A longer name that begins with the node's counts as a use too.
        {"M1", "Machine", "setup规则", "M2"},
        {"M1", "Machine", "人工列表", "M2"},
        {"M1", "Machine", "Mac_on Start", "M2"},
        {"M1", "Machine", "Buffer thre_T", "B1"},
        {"M1", "Machine", "函数体定义", "f"},
    };
    const std::vector<QStringList> shown = info(*m1);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shown[i].mid(2), expected[i].mid(2)) << i;
    // The name columns span the node's lines: they stand on its first line.
    EXPECT_EQ(shown[0].mid(0, 2), expected[0].mid(0, 2));
    EXPECT_EQ(title(), QStringLiteral("元素: MM_Model_M1 使用信息统计"));
    EXPECT_EQ(n_staItem, 1);
    EXPECT_EQ(sta_itemLines[1], 8);
    // With KOVA_SHOTS naming a folder the list is written there as a picture (docs/ under Xvfb);
    // the main window's first activation, which brings the layout window back, is over first.
    if (const QString folder = qEnvironmentVariable("KOVA_SHOTS"); !folder.isEmpty()) {
        auto wait = [] {
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QThread::msleep(20);
            }
        };
        wait();
        info(*m1);
        wait();
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/explorer-references.png")));
    }

    // A node nothing names: one row saying so.
    ModelPtr fluidNode = element(QStringLiteral("Oil"), CreateKind::Fluid);
    const std::vector<QStringList> none = info(*fluidNode);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], (QStringList{"Oil", "Fluid", "Not Referenced", " "}));

    // Nothing picked.
    sel_TreeNode = 0;
    expectMessage("请点击选择要显示信息的节点！");
    action("m_disInfo")->trigger();
}

TEST_F(ExplorerReferences, TheDeleteCheckLooksOutsideTheSubtreeOnly)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr a = element(QStringLiteral("A"), CreateKind::Machine, line);
    ModelPtr b = element(QStringLiteral("B"), CreateKind::Buffer, line);
    machine_At(a->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Line_B\")");
    // A node whose full name only begins with the module's lies outside it.
    ModelPtr outside = element(QStringLiteral("Line2"), CreateKind::Machine);
    EXPECT_TRUE(check_node_references(line));
    EXPECT_EQ(ui::report_Window(ReportKind::Variables), nullptr);

    machine_At(outside->ele_ID)->pullStr = QStringLiteral("pull_from = array(\"MM_Model_Line_B\")");
    QString referrer;
    EXPECT_EQ(find_NameUse(*line, b->fullName(), referrer), RefSlot::MacPull);
    EXPECT_EQ(referrer, QStringLiteral("MM_Model_Line2"));
    EXPECT_FALSE(check_node_references(line));
    EXPECT_EQ(title(), QStringLiteral("当前待删除节点MM_Model_Line_B被模型中的下列节点相关，请解除相关才可删除！"));
    // The list is the module's, in the order of the walk: the use from outside, then the one inside.
    const std::vector<QStringList> shown = shownLines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (QStringList{"Line", "", "pull 规则", "Line2"}));
    EXPECT_EQ(shown[1].mid(2), (QStringList{"push 规则", "Line_A"}));

    // A Path group's end and a Labor group's camp hold whole full names.
    machine_At(outside->ele_ID)->pullStr.clear();
    ModelPtr crew = node(QStringLiteral("Crew"), CreateKind::Labor);
    LaborSettings settings;
    settings.camp = b->fullName();
    ASSERT_TRUE(create_LaborGroup(*crew, settings));
    rebuild_NodeList();
    EXPECT_TRUE(is_LaborCamp(*crew, *b));
    EXPECT_FALSE(is_LaborCamp(*crew, *a));
    EXPECT_EQ(find_NameUse(*line, b->fullName(), referrer), RefSlot::LaborCamp);
    EXPECT_EQ(referrer, QStringLiteral("MM_Model_Crew"));
}

}  // namespace
