// The side panel: what each tab shows, the run panel's place under the tree, the range fields,
// the hover colours of the buttons and the splitter.
#include "UiTestSupport.h"

#include "engine/run/RunControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeView>

using namespace kova;
using namespace kova::test;
using ui::tw::height;
using ui::tw::left;
using ui::tw::top;
using ui::tw::width;

namespace {

using SidePanel = UiTest;

// Texts come out in index order, so one comparison covers an entry's wording, its position and the
// number of entries. An empty box gives an empty list.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

TEST_F(SidePanel, EachTabShowsItsTreeAndItsControls)
{
    ui::frmMDI& w = *window;
    struct Row {
        int tab;
        bool model, input, opt, runPanel, optButtons, optRunPanel, layout;
    };
    // The tab matrix: trees, the three groups, and whether the layout window shows.
    const Row rows[] = {
        {1, false, true, false, false, false, false, true},
        {2, false, false, true, false, true, false, true},
        {3, false, false, false, false, false, true, false},
        {0, true, false, false, true, false, false, true},
    };
    // The panel opens on tab 0, so with that tab last each step is a real change of tab. The tab
    // number streamed into the checks tells which row failed.
    for (const Row& r : rows) {
        w.SSTab1->setTab(r.tab);
        settle();
        EXPECT_EQ(w.model_tree->isVisible(), r.model) << r.tab;
        EXPECT_EQ(w.input_tree->isVisible(), r.input) << r.tab;
        EXPECT_EQ(w.opt_tree->isVisible(), r.opt) << r.tab;
        // A braced list in a range-for needs one common element type, and these controls differ in
        // class, hence the casts. The four buttons of the next loop share a type and need none.
        for (QWidget* c : {static_cast<QWidget*>(w.Comd1), static_cast<QWidget*>(w.Comd8),
                           static_cast<QWidget*>(w.Text2), static_cast<QWidget*>(w.HScroll2)})
            EXPECT_EQ(c->isVisible(), r.runPanel) << r.tab << " " << c->objectName().toStdString();
        for (QWidget* c : {w.Comd10, w.Comd11, w.Comd13, w.Comd14})
            EXPECT_EQ(c->isVisible(), r.optButtons) << r.tab;
        for (QWidget* c : {static_cast<QWidget*>(w.Picture2), static_cast<QWidget*>(w.Command1),
                           static_cast<QWidget*>(w.Command5)})
            EXPECT_EQ(c->isVisible(), r.optRunPanel) << r.tab;
        EXPECT_EQ(w.layoutWindow()->isVisible(), r.layout) << r.tab;
        // The maximised state is checked just for tabs that show the layout window; the search
        // tab, number 3, hides it.
        if (r.layout) {
            EXPECT_TRUE(w.layoutWindow()->isMaximized()) << r.tab;
        }

        // Activation shows the same.
        w.MDIForm_Activate();
        EXPECT_EQ(w.model_tree->isVisible(), r.model) << r.tab;
        EXPECT_EQ(w.input_tree->isVisible(), r.input) << r.tab;
        EXPECT_EQ(w.opt_tree->isVisible(), r.opt) << r.tab;
        // From here one control stands for its group: Comd3 for the run panel, Comd13 for the
        // optimisation buttons, Picture2 for the search controls.
        EXPECT_EQ(w.Comd3->isVisible(), r.runPanel) << r.tab;
        EXPECT_EQ(w.Comd13->isVisible(), r.optButtons) << r.tab;
        EXPECT_EQ(w.Picture2->isVisible(), r.optRunPanel) << r.tab;
    }
}

TEST_F(SidePanel, TheDataAndOptimisationTabsFillTheirTrees)
{
    ui::frmMDI& w = *window;
    w.SSTab1->setTab(1);
    // Tree entries count from 1. The text is read straight after setTab, with no settle between,
    // so the tree has to be filled before setTab returns.
    EXPECT_EQ(Model_base::input_tree().key(1), QStringLiteral("MM_Input_Data"));
    EXPECT_EQ(Model_base::input_tree().text(1), QStringLiteral("Input_Data"));
    w.SSTab1->setTab(2);
    EXPECT_EQ(Model_base::opt_tree().text(1), QStringLiteral("Optimization"));
    EXPECT_EQ(Model_base::opt_tree().text(2), QStringLiteral("Model"));
    // The parent is given as an index too: entry 2 hangs under entry 1, the root.
    EXPECT_EQ(Model_base::opt_tree().parentIndex(2), 1);
    // Its buttons sit in a row under the tree.
    EXPECT_DOUBLE_EQ(left(w.Comd13), left(w.opt_tree) + 50);
    EXPECT_DOUBLE_EQ(top(w.Comd13), top(w.opt_tree) + height(w.opt_tree) + 150);
    // One step is a button's 1215 twips plus a gap of 50, so the fourth button starts 3 * 1265 =
    // 3795 twips right of the first.
    EXPECT_DOUBLE_EQ(left(w.Comd11), left(w.Comd13) + 3 * (1215 + 50));
    EXPECT_DOUBLE_EQ(top(w.Comd11), top(w.Comd13));
}

TEST_F(SidePanel, TheSearchTabFillsItsListsAndTilesItsWindows)
{
    ui::frmMDI& w = *window;
    // The text and the cleared tick are set beforehand so that opening the tab has something to
    // undo; otherwise the checks below could pass without it doing anything.
    w.Text6->setText(QStringLiteral("x"));
    w.Check1->setChecked(false);
    w.SSTab1->setTab(3);
    EXPECT_TRUE(w.Text6->text().isEmpty());
    EXPECT_EQ(items(w.Combo1), QStringList{QStringLiteral("None")});
    EXPECT_EQ(items(w.Combo2), (QStringList{QStringLiteral("Maxmize"), QStringLiteral("Minimize")}));
    EXPECT_EQ(items(w.Combo3), (QStringList{QStringLiteral("ALL_Combination"), QStringLiteral("Genetic"),
                                            QStringLiteral("Annealing"), QStringLiteral("Random")}));
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_TRUE(w.Check1->isChecked());
    // Ticking an unticked box ran its click: the chart is wanted on screen now.
    EXPECT_EQ(ui::Module1::optRun_OpenID, 1);
    // The box decides by the flag: a click hides the chart and clears it, the next shows it.
    w.Check1_Click();
    EXPECT_EQ(ui::Module1::optRun_OpenID, 0);
    w.Check1_Click();
    // The handler is called directly, without the test touching the tick, and the flag goes 1, 0,
    // 1.
    EXPECT_EQ(ui::Module1::optRun_OpenID, 1);
}

TEST_F(SidePanel, TheRunPanelLiesUnderTheTreeInTwoRowsOfFour)
{
    ui::frmMDI& w = *window;
    const QWidget* t = w.model_tree;
    EXPECT_DOUBLE_EQ(left(w.Comd1), left(t));
    EXPECT_DOUBLE_EQ(top(w.Comd1), top(t) + height(t) + 100);
    EXPECT_DOUBLE_EQ(top(w.Comd2), top(w.Comd1) + 375 + 50);
    // new, run, fast run, reset; open, stop, save, settings
    const double x0 = left(t);
    // Columns are 1350 twips apart, giving offsets of 0, 1350, 2700 and 4050 from the tree's left
    // edge. The first four entries are the upper row, the last four the lower.
    const std::pair<QWidget*, double> columns[] = {{w.Comd1, x0},        {w.Comd3, x0 + 1350}, {w.Comd8, x0 + 2700},
                                                   {w.Comd5, x0 + 4050}, {w.Comd2, x0},        {w.Comd4, x0 + 1350},
                                                   {w.Comd6, x0 + 2700}, {w.Comd7, x0 + 4050}};
    for (const auto& [b, x] : columns)
        EXPECT_DOUBLE_EQ(left(b), x) << b->objectName().toStdString();
    // The tops of the two rows are fixed above through Comd1 and Comd2; here one more button from
    // each row is compared with them.
    EXPECT_DOUBLE_EQ(top(w.Comd8), top(w.Comd1));
    EXPECT_DOUBLE_EQ(top(w.Comd7), top(w.Comd2));
    // The run-length line, then the display-speed line.
    EXPECT_DOUBLE_EQ(top(w.Label6), top(w.Comd2) + 375 + 50);
    EXPECT_DOUBLE_EQ(height(w.Text2), 290);
    EXPECT_DOUBLE_EQ(left(w.Text2), x0 + 735 + 35);
    // Each sum walks along the line through widths and gaps: 955 + 35 + 375 + 35 puts the bar 1400
    // twips right of the run-length box, and the next line adds 2360 to reach its range field.
    EXPECT_DOUBLE_EQ(left(w.HScroll1), left(w.Text2) + 955 + 35 + 375 + 35);
    EXPECT_DOUBLE_EQ(left(w.Text3), left(w.HScroll1) + 1935 + 30 + 375 + 20);
    EXPECT_DOUBLE_EQ(top(w.Label5), top(w.Label6) + height(w.Label6) + 20);
    EXPECT_DOUBLE_EQ(left(w.Text1), left(w.Label5) + 735 + 35 + 1935 + 35 + 375 + 35);
}

TEST_F(SidePanel, AfterTheLoadThePanelHasItsDefaults)
{
    ui::frmMDI& w = *window;
    EXPECT_EQ(w.SSTab1->tab(), 0);
    EXPECT_DOUBLE_EQ(w.panelWidth(), 7100);
    // The steps follow from the maximum: a twentieth for the arrows and a tenth for a page, so 200
    // gives 10 and 20, and the second bar's 100 gives 5 and 10.
    EXPECT_EQ(w.HScroll1->maximum(), 200);
    EXPECT_EQ(w.HScroll1->singleStep(), 10);
    EXPECT_EQ(w.HScroll1->pageStep(), 20);
    EXPECT_EQ(w.HScroll1->value(), 10);
    EXPECT_EQ(w.HScroll2->maximum(), 100);
    EXPECT_EQ(w.HScroll2->singleStep(), 5);
    EXPECT_EQ(w.HScroll2->pageStep(), 10);
    EXPECT_EQ(w.HScroll2->value(), 10);
    // The two run variables must agree with the positions of their bars from the start, before a
    // bar is moved.
    EXPECT_EQ(frmMDI::run_Delay, 10);
    EXPECT_EQ(Model_base::dis_Speed, 10);
    EXPECT_EQ(w.Text2->text(), QStringLiteral("8760"));
    EXPECT_TRUE(w.model_tree->isVisible());
    EXPECT_TRUE(w.Comd3->isVisible());
    EXPECT_EQ(w.SSTab1->tabs()->tabText(3), QStringLiteral("方案寻优"));
}

TEST_F(SidePanel, RangeFieldsSetTheirBarsWhenLeft)
{
    ui::frmMDI& w = *window;
    // Setting the text does not apply a range; losing the focus does. The event is sent directly,
    // so the field needs no real focus, and sendEvent returns after it is handled, which lets the
    // event live on the stack.
    auto leave = [](QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    };
    leave(w.Text3, "50");
    EXPECT_EQ(w.HScroll1->maximum(), 50);
    // A twentieth of 50 is 2.5, which comes out as 2. The position stays at 10 because it still
    // fits the shorter range.
    EXPECT_EQ(w.HScroll1->singleStep(), 2);
    EXPECT_EQ(w.HScroll1->pageStep(), 5);
    EXPECT_EQ(w.HScroll1->value(), 10);
    // One value below the range and one above it. The message is announced before the field is
    // left, because the box comes up during that call, and the bar keeps the 50 accepted earlier.
    for (const char* bad : {"0", "40000"}) {
        test::desktop().expectMsgBox(vbOK, QStringLiteral("速度范围值输入有误（应为大于0且不超过30000的数），请核查！"));
        leave(w.Text3, bad);
        EXPECT_EQ(w.HScroll1->maximum(), 50) << bad;
    }
    test::desktop().expectMsgBox(vbOK, QStringLiteral("显示速度范围值输入有误（应为大于0且不超过30000的数），请核查！"));
    // This field belongs to the other bar and has its own wording; the refused value leaves that
    // bar at its default of 100.
    leave(w.Text1, "-3");
    EXPECT_EQ(w.HScroll2->maximum(), 100);

    // The bars pace the run while it goes on; the run length follows its box.
    w.HScroll1->setValue(35);
    EXPECT_EQ(frmMDI::run_Delay, 35);
    w.HScroll2->setValue(7);
    EXPECT_EQ(Model_base::dis_Speed, 7);
    w.Text2->setText(QStringLiteral("120abc"));
    // The number at the front is taken and the letters after it are dropped. Unlike the range
    // fields, this box acts on the change of text, without being left.
    EXPECT_FLOAT_EQ(frmMDI::simu_Duration, 120.0f);
}

TEST_F(SidePanel, HoverTurnsTheButtonUnderTheMouseGreen)
{
    ui::frmMDI& w = *window;
    // The handler is called directly, so no real pointer is involved. Within a group, greening one
    // button has to turn the previous one back.
    w.Comd3->onMouseMove();
    EXPECT_EQ(w.Comd3->backColor(), ui::kHoverGreen);
    w.Comd4->onMouseMove();
    EXPECT_EQ(w.Comd3->backColor(), ui::kButtonFace);
    EXPECT_EQ(w.Comd4->backColor(), ui::kHoverGreen);
    // Groups are apart: the optimisation buttons leave the run panel's green alone.
    w.Comd13->onMouseMove();
    EXPECT_EQ(w.Comd4->backColor(), ui::kHoverGreen);
    EXPECT_EQ(w.Comd13->backColor(), ui::kHoverGreen);
    // The tab strip's surface clears all of them.
    w.SSTab1->mouse.move(Qt::NoButton, 10, 10);
    // One button from each of the three groups; Command2 was not hovered here and just has to show
    // the plain face.
    for (ui::CommandButton* b : {w.Comd4, w.Comd13, w.Command2})
        EXPECT_EQ(b->backColor(), ui::kButtonFace);
}

TEST_F(SidePanel, TheSplitterWidensThePanel)
{
    ui::frmMDI& w = *window;
    const double before = width(w.model_tree);
    // A drag to a width of 1700 or less changes nothing inside the panel.
    w.Label1_MouseDown(Qt::LeftButton, 60);
    // The distance counts from the press at 60: 60 - 5400 moves the edge left by 5400, and 7100 -
    // 5400 = 1700, exactly the limit at which the contents stay as they were.
    w.Label1_MouseMove(Qt::LeftButton, 60 - (7100 - 1700));
    EXPECT_DOUBLE_EQ(w.panelWidth(), 1700);
    EXPECT_DOUBLE_EQ(width(w.model_tree), before);

    // Dragged to 3000: the trees 1510 wide, the tab strip 1540, the palette right of it.
    w.Label1_MouseMove(Qt::LeftButton, 60 + 1300);
    // The move adds to the current width, not the width at the press: 1700 + 1300 = 3000. The
    // trees get 3000 - 1490, the tab strip 30 more, and the splitter sits 40 inside the edge.
    EXPECT_DOUBLE_EQ(w.panelWidth(), 3000);
    EXPECT_DOUBLE_EQ(left(w.Label1), 2960);
    for (QWidget* t : {static_cast<QWidget*>(w.model_tree), static_cast<QWidget*>(w.input_tree),
                       static_cast<QWidget*>(w.opt_tree), static_cast<QWidget*>(w.Picture2)})
        EXPECT_DOUBLE_EQ(width(t), 1510) << t->objectName().toStdString();
    EXPECT_DOUBLE_EQ(width(w.SSTab1), 1540);
    EXPECT_DOUBLE_EQ(left(w.ListView1), 100 + 1540 + 100);

    // Released at 4000 or less: the panel becomes 4000, the rest stays until the next layout.
    w.Label1_MouseUp(Qt::LeftButton);
    // Releasing changes the stored width alone, so the trees and splitter still show the positions
    // for 3000 until draw_modelMenu lays them out for 4000.
    EXPECT_DOUBLE_EQ(w.panelWidth(), 4000);
    EXPECT_DOUBLE_EQ(width(w.model_tree), 1510);
    EXPECT_DOUBLE_EQ(left(w.Label1), 2960);
    w.draw_modelMenu();
    EXPECT_DOUBLE_EQ(width(w.model_tree), 4000 - 1490);
    EXPECT_DOUBLE_EQ(left(w.Label1), 3960);

    // A move without the button only applies the widths.
    w.Label1_MouseMove(Qt::NoButton, 500);
    // Taken as a drag from 60, this position would have widened the panel by 440.
    EXPECT_DOUBLE_EQ(w.panelWidth(), 4000);
}

TEST_F(SidePanel, ASyntheticClickPressesTheButtonThere)
{
    ui::frmMDI& w = *window;
    // Cleared first, so that the 1 checked below can come from this click alone.
    frmMDI::exit_ID = 0;
    // The click position counts from the corner of the window frame, title bar included, so the
    // frame's origin is subtracted rather than that of the client area.
    const QPoint centre = w.Comd4->mapToGlobal(w.Comd4->rect().center()) - w.frameGeometry().topLeft();
    w.ms_form_Click(centre.x(), centre.y(), &w);
    EXPECT_EQ(frmMDI::exit_ID, 1);  // "停止运行"
}

TEST_F(SidePanel, ThePanelLayoutFollowsTheWindowHeight)
{
    ui::frmMDI& w = *window;
    // The window reports pixels while the layout figures are in twips, so the height is converted
    // before comparing.
    const double mainH = ui::tw::twips(w.height());
    // The model tree is the shortest of the three, as the run panel's rows have to fit beneath it;
    // the optimisation tree leaves room for one row of buttons.
    EXPECT_DOUBLE_EQ(height(w.model_tree), mainH - 4350);
    EXPECT_DOUBLE_EQ(height(w.SSTab1), mainH - 4350 + 2075);
    EXPECT_DOUBLE_EQ(height(w.input_tree), mainH - 2750);
    EXPECT_DOUBLE_EQ(height(w.opt_tree), mainH - 3500);
    EXPECT_DOUBLE_EQ(height(w.ListView1), mainH - 4350 + 1975);
    EXPECT_DOUBLE_EQ(left(w.ListView1), 100 + width(w.SSTab1) + 100);
    // This is 5640, or the panel width less 1460, the same rule that gives 1540 for a panel of
    // 3000 in the splitter test.
    EXPECT_DOUBLE_EQ(width(w.SSTab1), 7100 - 1700 + 240);
    EXPECT_EQ(w.ListView1->count(), 21);
    // List rows count from 0, so this is the nineteenth of the 21 entries; an entry inserted
    // before it would shift the index.
    EXPECT_EQ(w.ListView1->item(18)->text(), QStringLiteral("时间序列"));
}

}  // namespace
