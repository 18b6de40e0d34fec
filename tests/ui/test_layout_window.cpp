// The layout window among the other windows, as a user works with it: what the end of a run
// leaves of graphic edit mode entered meanwhile.
#include "LayoutEditSupport.h"

#include "engine/model/ModelTree.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kova;
using namespace kova::test;

namespace {

using LayoutWindow = LayoutUi;

// A machine node of the open model that is no clone and has its icon on the layout.
ModelPtr machineWithIcon(int& icon)
{
    for (int i = 1; i <= Model_base::n_Node; ++i)
        if (const ModelPtr& n = Model_base::all_Node[i]; n && n->type_ID == NodeKind::Machine && n->Qty == 1)
            if ((icon = Model_continuos::find_iconItem(*n)) > 0)
                return n;
    return nullptr;
}

// Graphic edit mode entered during a run, from the layout's menu "数据浏览": the run disables the
// tree while it lasts; when it ends the tree stays disabled as graphic edit mode wants it, until
// that mode is left.
TEST_F(LayoutWindow, TheEndOfARunLeavesTheTreeAsGraphicEditModeWantsIt)
{
    test::desktop().expectOpenFile(kGolden);
    action("m_12")->trigger();
    settle();
    int icon = 0;
    const ModelPtr m = machineWithIcon(icon);
    ASSERT_TRUE(m);
    const drawings& d = item(icon);
    QAction* display = window->layout()->m_edit->findChild<QAction*>(QStringLiteral("m_display"));
    ASSERT_NE(display, nullptr);
    int yields = 0;
    bool treeDuringRun = true;
    test::desktop().setDoEventsHook([&] {
        if (++yields != 1)
            return;
        // The machine's icon picked (its tree entry follows), then the menu's "图形编辑".
        click(d.current_X + d.icon_width / 2.0, d.current_Y + d.icon_height / 2.0);
        display->trigger();
        treeDuringRun = window->model_tree->isEnabled();
        window->Comd4->click();
    });
    window->Text2->setText(QStringLiteral("8760"));
    window->Comd3->click();
    test::desktop().setDoEventsHook(nullptr);
    settle();
    ASSERT_GE(yields, 1);
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::Stopped);
    EXPECT_EQ(Model_base::graphic_EditID, 1);
    ASSERT_TRUE(Model_base::cur_EditNode);
    EXPECT_FALSE(treeDuringRun);
    EXPECT_FALSE(window->model_tree->isEnabled());
    clickButton(window->Toolbar2, "退出");
    EXPECT_EQ(Model_base::graphic_EditID, 0);
    EXPECT_TRUE(window->model_tree->isEnabled());
}

}  // namespace
