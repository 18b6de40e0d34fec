// The model tree's check boxes as the user ticks them: everything shown below a ticked entry
// follows it, the node becomes the one under edit and its items (with its clones') are marked on
// the layout; the checked nodes dragged with "节点移动" and copies placed with two presses move
// every item once per mouse step, however the listed nodes nest; in graphic edit mode a tick marks
// the subtree's own items only, and a deleted group leaves nothing that a later group move carries
// along. With KOVA_SCREENSHOTS set to a folder (scripts/layout-screenshots.sh, under Xvfb with the
// xcb platform) the placing of a copy and of a clone is saved there as PNG.
#include "LayoutEditSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "explorer/NodeDelete.h"
#include "persistence/ModelFiles.h"

#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class ExplorerChecks : public LayoutShots {
protected:
    static ModelPtr make(const QString& name, int kind, const ModelPtr& parent = nullptr)
    {
        ModelPtr out;
        EXPECT_TRUE(create_Node(parent ? *parent : *model_MainNode, name, kind, 0, {}, out));
        if (out && kind != CreateKind::Module) {
            EXPECT_TRUE(create_DefaultEle(out));
        }
        return out;
    }
    // A member of head's group beside it, as the clone command leaves it: no entry of its own.
    static ModelPtr member(const ModelPtr& head, const QString& name)
    {
        ModelPtr m = make(name, CreateKind::Machine, nodeOf(head->parent));
        m->N = ++head->Qty;
        m->instance_Father = head->fullName();
        head->set_eleID(m->ele_ID, m->N);
        remove_TreeEntry(*m);
        return m;
    }
    static ModelPtr nodeOf(const model* n) { return n ? node_ByFullName(n->fullName()) : nullptr; }
    // A rectangle owned by the node, from (x, y) to (x + 600, y + 450) in layout units.
    static int box(model& owner, float x, float y)
    {
        const int i = Model_drawings::new_DrawIndex();
        drawings& d = Model_drawings::make_Item(i);
        d.typeID = DrawKind::Rectangle;
        d.model_Name = owner.fullName();
        d.num_point = 2;
        d.set_pipePoint(1, x, y);
        d.set_pipePoint(2, x + 600, y + 450);
        d.current_X = x;
        d.current_Y = y;
        owner.set_displayItem(i, ++owner.num_Dis);
        return i;
    }
    // Magenta pixels on the top edge of a box item as the canvas shows it.
    static int magentaOn(int index)
    {
        const auto [x, y] = vertex(index, 1);
        const float x2 = vertex(index, 2).first;
        const QImage shown = canvas().screen();
        const int row = int(std::lround(y * R_Layout::zoom_Y / 15.0));
        int n = 0;
        for (int px = int(x * R_Layout::zoom_X / 15.0) + 2; px < int(x2 * R_Layout::zoom_X / 15.0) - 2; ++px)
            for (int dy = -1; dy <= 1; ++dy)
                n += canvas::fromPixel(shown.pixel(px, row + dy)) == kMagentaRgb;
        return n;
    }
    // Magenta pixels of a layer in a rectangle of pixels.
    static int magentaIn(const QImage& layer, int x, int y, int w, int h)
    {
        int n = 0;
        for (int py = std::max(y, 0); py < std::min(y + h, layer.height()); ++py)
            for (int px = std::max(x, 0); px < std::min(x + w, layer.width()); ++px)
                n += canvas::fromPixel(layer.pixel(px, py)) == kMagentaRgb;
        return n;
    }
    // The user's click on the check box of the node's model-tree entry.
    void tick(const model& n)
    {
        const QModelIndex index = showEntry(n);
        ASSERT_TRUE(index.isValid());
        QTreeView* view = window->model_tree;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
                          | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = view->iconSize();
        option.text = index.data().toString();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        ASSERT_TRUE(box.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        settle();
    }
    bool ticked(const model& n) const
    {
        const int i = model_tree().indexOf(n.fullName());
        return i > 0 && model_tree().checked(i);
    }

    // A module Cell with a box, holding a machine M and a group of G with its clone G2, each
    // with a box; a machine U outside with one.
    struct Cell {
        ModelPtr cell, m, g, g2, u;
        int cellBox = 0, mBox = 0, gBox = 0, g2Box = 0, uBox = 0;
    };
    Cell makeCell()
    {
        Cell c;
        c.cell = make(QStringLiteral("Cell"), CreateKind::Module);
        c.m = make(QStringLiteral("M"), CreateKind::Machine, c.cell);
        c.g = make(QStringLiteral("G"), CreateKind::Machine, c.cell);
        c.g2 = member(c.g, QStringLiteral("G2"));
        c.u = make(QStringLiteral("U"), CreateKind::Machine);
        c.cellBox = box(*c.cell, 600, 600);
        c.mBox = box(*c.m, 1800, 600);
        c.gBox = box(*c.g, 3000, 600);
        c.g2Box = box(*c.g2, 4200, 600);
        c.uBox = box(*c.u, 5400, 600);
        Model_drawings::redraw_Layout();
        settle();
        return c;
    }
    static std::pair<float, float> corner(int index) { return vertex(index, 1); }
};

TEST_F(ExplorerChecks, ATickFollowsBelowTheEntryAndMarksTheItemsOfTheSubtreeAndItsClones)
{
    const Cell c = makeCell();
    for (int b : {c.cellBox, c.mBox, c.gBox, c.g2Box, c.uBox})
        ASSERT_EQ(magentaOn(b), 0) << b;
    tick(*c.cell);
    EXPECT_TRUE(ticked(*c.cell));
    EXPECT_TRUE(ticked(*c.m));
    EXPECT_TRUE(ticked(*c.g));
    EXPECT_FALSE(ticked(*c.u));
    EXPECT_EQ(cur_EditNode, c.cell);
    EXPECT_EQ(model_tree().selected(), model_tree().indexOf(c.cell->fullName()));
    // The clone has no entry, yet its box is marked with its head's.
    for (int b : {c.cellBox, c.mBox, c.gBox, c.g2Box})
        EXPECT_GT(magentaOn(b), 0) << b;
    EXPECT_EQ(magentaOn(c.uBox), 0);

    // Unticking the machine inside unticks only what lies below it and unmarks its box.
    tick(*c.m);
    EXPECT_FALSE(ticked(*c.m));
    EXPECT_TRUE(ticked(*c.cell));
    EXPECT_EQ(cur_EditNode, c.m);
    EXPECT_EQ(magentaOn(c.mBox), 0);
    EXPECT_GT(magentaOn(c.gBox), 0);
    tick(*c.cell);
    for (const ModelPtr& n : {c.cell, c.m, c.g})
        EXPECT_FALSE(ticked(*n)) << n->name.toStdString();
    for (int b : {c.cellBox, c.gBox, c.g2Box})
        EXPECT_EQ(magentaOn(b), 0) << b;

    // An entry whose subtree has no items follows the tick, and nothing is marked or highlighted.
    const ModelPtr v = make(QStringLiteral("V"), CreateKind::Variable);
    model_tree().setSelected(0);
    tick(*v);
    EXPECT_TRUE(ticked(*v));
    EXPECT_EQ(cur_EditNode, v);
    EXPECT_EQ(model_tree().selected(), 0);
}

TEST_F(ExplorerChecks, DraggingTheCheckedNodesMovesEveryItemOncePerMouseStep)
{
    const Cell c = makeCell();
    tick(*c.cell);  // M and G follow: three checked nodes, two of them inside the first
    QAction* moveNodes = treeItem("m_checkMove");
    ASSERT_NE(moveNodes, nullptr);
    moveNodes->trigger();
    settle();
    ASSERT_EQ(sel_Node, (std::vector<ModelPtr>{c.cell, c.m, c.g}));
    std::vector<std::pair<float, float>> before;
    for (int b : {c.cellBox, c.mBox, c.gBox, c.g2Box, c.uBox})
        before.push_back(corner(b));
    // Two clicks with two steps between them: 300 and 450 canvas units across, 150 and 300 down.
    click(7000, 3000);
    move(7300, 3150);
    move(7750, 3450);
    click(7750, 3450);
    int k = 0;
    for (int b : {c.cellBox, c.mBox, c.gBox, c.g2Box}) {
        EXPECT_FLOAT_EQ(corner(b).first, before[size_t(k)].first + 750.0f) << b;
        EXPECT_FLOAT_EQ(corner(b).second, before[size_t(k)].second + 450.0f) << b;
        ++k;
    }
    EXPECT_EQ(corner(c.uBox), before.back());
}

TEST_F(ExplorerChecks, InGraphicEditModeATickMarksTheNodesOwnItemsWithoutItsClonesOrHighlight)
{
    const Cell c = makeCell();
    editGraphics(c.m);
    ASSERT_EQ(graphic_EditID, 1);
    // The tree is closed to the user while the items are edited, until the shapes tool opens it.
    EXPECT_FALSE(window->model_tree->isEnabled());
    clickButton(window->Toolbar1, "绘制图形");
    ASSERT_TRUE(window->model_tree->isEnabled());
    model_tree().setSelected(0);
    tick(*c.g);
    EXPECT_TRUE(ticked(*c.g));
    EXPECT_EQ(cur_EditNode, c.g);
    EXPECT_GT(magentaOn(c.gBox), 0);
    // Outside this mode the head's tick marks its clone's box too.
    EXPECT_EQ(magentaOn(c.g2Box), 0);
    for (int b : {c.cellBox, c.uBox})
        EXPECT_EQ(magentaOn(b), 0) << b;
    EXPECT_EQ(model_tree().selected(), 0);
    tick(*c.g);
    EXPECT_FALSE(ticked(*c.g));
    EXPECT_EQ(magentaOn(c.gBox), 0);
    EXPECT_EQ(graphic_EditID, 1);
}

// ---- placing copies and clones, and their pictures ----

class ExplorerPlacing : public ExplorerChecks {
protected:
    void SetUp() override { shotsSetUp(); }
    void save(const char* name) const
    {
        settle();
        keep(window->grab(), name);
    }
    // A module "Line" (under the model or a parent) holding two machines and a buffer placed
    // from the palette.
    ModelPtr line(const ModelPtr& parent = nullptr)
    {
        ModelPtr l = make(QStringLiteral("Line"), CreateKind::Module, parent);
        cur_ModuleNode = l;
        palette("机器");
        click(2400, 2400);
        palette("库存");
        click(4200, 2400);
        palette("机器");
        click(6000, 2400);
        cur_ModuleNode = model_MainNode;
        return l;
    }
    // One clone of the head through "克隆group", placed by the user 900 below it.
    void cloneOnce(const ModelPtr& head, double x, double y)
    {
        sel_TreeNode = get_treeIndex(*head);
        test::desktop().expectInputBox(QStringLiteral("1"), QStringLiteral("请输入节点克隆数量"));
        test::desktop().expectMsgBox(vbOK, QStringLiteral("请在图形区指定要拷贝到的位置！"));
        test::desktop().setDoEventsHook([&] {
            if (place_ModeID == 0 || !place_Node)
                return;
            click(x, y);
            move(x, y + 450);
            move(x, y + 900);
            click(x, y + 900);
        });
        treeItem("m_cloneNode")->trigger();
        settle();
        test::desktop().setDoEventsHook({});
        EXPECT_EQ(place_ModeID, 0);
    }
    // Every item of the node's subtree.
    static std::vector<int> itemsBelow(const ModelPtr& n)
    {
        std::vector<int> out;
        WalkQueue walk;
        walk.start(n);
        for (ModelPtr at; walk.next(at);)
            for (int k = 1; k <= at->num_Dis; ++k)
                out.push_back(at->get_displayItem(k));
        return out;
    }
};

TEST_F(ExplorerPlacing, ACopiedModuleFollowsThePointerBetweenTwoPressesEachItemOnce)
{
    const ModelPtr l = line();
    const ModelPtr m1 = node(QStringLiteral("MM_Model_Line_Machine1"));
    ASSERT_TRUE(m1);
    tick(*l);  // the machines and the buffer inside follow: the module's copy holds them
    action("m_check_copy")->trigger();
    settle();
    const ModelPtr copy = node(QStringLiteral("MM_Model_Line1"));
    ASSERT_TRUE(copy);
    ASSERT_EQ(place_ModeID, 2);
    EXPECT_FALSE(ticked(*l));
    const std::vector<int> items = itemsBelow(copy);
    ASSERT_EQ(items.size(), itemsBelow(l).size());
    ASSERT_FALSE(items.empty());
    std::vector<float> xs, ys;
    for (int i : items) {
        xs.push_back(item(i).current_X);
        ys.push_back(item(i).current_Y);
    }
    click(3000, 3000);
    move(3900, 3600);
    move(4800, 4800);
    move(4800, 4800);  // the pointer rests: the canvas under the items catches up
    save("explorer-copy-placing.png");
    // The followers are drawn on the transient layer only, the first one's name label too (a
    // picture icon drawn among them once dropped the layer and made the rest persistent).
    EXPECT_FALSE(canvas().autoRedraw);
    EXPECT_EQ(magentaIn(canvas().image(), 0, 0, canvas().image().width(), canvas().image().height()), 0);
    const ModelPtr firstCopy = node(QStringLiteral("MM_Model_Line1_Machine1"));
    ASSERT_TRUE(firstCopy);
    const std::vector<int> labels = itemsOf(*firstCopy, DrawKind::Text);
    ASSERT_EQ(labels.size(), 1u);
    const drawings& label = item(labels.front());
    EXPECT_GT(magentaIn(canvas().screen(), int(label.current_X / 15), int(label.current_Y / 15), 60, 20), 0);
    click(4800, 4800);
    EXPECT_EQ(place_ModeID, 0);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_FLOAT_EQ(item(items[k]).current_X, xs[k] + 1800.0f) << items[k];
        EXPECT_FLOAT_EQ(item(items[k]).current_Y, ys[k] + 1800.0f) << items[k];
    }
    // The originals stayed.
    EXPECT_EQ(item(itemsBelow(m1).front()).current_X, xs.front());
}

TEST_F(ExplorerPlacing, EachCloneIsPlacedWithTwoPressesWhileTheCommandWaits)
{
    line();
    const ModelPtr m2 = node(QStringLiteral("MM_Model_Line_Machine2"));
    ASSERT_TRUE(m2);
    sel_TreeNode = get_treeIndex(*m2);
    test::desktop().expectInputBox(QStringLiteral("2"), QStringLiteral("请输入节点克隆数量"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请在图形区指定要拷贝到的位置！"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请在图形区指定要拷贝到的位置！"));
    // The user places each clone in turn, 900 further down than the one before.
    int placed = 0;
    test::desktop().setDoEventsHook([&] {
        if (place_ModeID == 0 || !place_Node)
            return;
        const double down = 900.0 * (placed + 1);
        click(6000, 2400);
        move(6000, 2400 + down / 2);
        move(6000, 2400 + down);
        move(6000, 2400 + down);
        if (placed == 1)
            save("explorer-clone-placing.png");
        click(6000, 2400 + down);
        ++placed;
    });
    treeItem("m_cloneNode")->trigger();
    settle();
    test::desktop().setDoEventsHook({});
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(m2->Qty, 3);
    for (int n = 1; n <= 2; ++n) {
        const ModelPtr c = node(QStringLiteral("MM_Model_Line_Machine%1").arg(2 + n));
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(c->instance_Father, m2->fullName());
        // Each item of the clone lies where the head's item it copies lies, moved down by its placing.
        const std::vector<int> own = itemsBelow(c);
        const std::vector<int> head = itemsBelow(m2);
        ASSERT_EQ(own.size(), head.size());
        for (size_t k = 0; k < own.size(); ++k) {
            EXPECT_FLOAT_EQ(item(own[k]).current_X, item(head[k]).current_X) << own[k];
            EXPECT_FLOAT_EQ(item(own[k]).current_Y, item(head[k]).current_Y + 900.0f * float(n)) << own[k];
        }
    }
    EXPECT_EQ(place_ModeID, 0);
}

TEST_F(ExplorerPlacing, ADeletedGroupLeavesNothingForALaterGroupMoveToCarry)
{
    const ModelPtr l = line();
    const ModelPtr head = node(QStringLiteral("MM_Model_Line_Machine2"));
    ASSERT_TRUE(head);
    cloneOnce(head, 6000, 2400);
    ASSERT_TRUE(node(QStringLiteral("MM_Model_Line_Machine3")));
    // The group is dragged with "节点移动", then deleted while the group move stays on.
    tick(*head);
    treeItem("m_checkMove")->trigger();
    settle();
    ASSERT_EQ(sel_Node, std::vector<ModelPtr>{head});
    action("m_check_delnode")->trigger();
    settle();
    ASSERT_FALSE(node(QStringLiteral("MM_Model_Line_Machine2")));
    EXPECT_TRUE(sel_Node.empty());
    // A new group where it stood, of the same names, its items on the freed slots.
    cur_ModuleNode = l;
    palette("机器");
    click(6000, 4800);
    cur_ModuleNode = model_MainNode;
    const ModelPtr again = node(QStringLiteral("MM_Model_Line_Machine2"));
    ASSERT_TRUE(again);
    cloneOnce(again, 6000, 4800);
    const ModelPtr clone = node(QStringLiteral("MM_Model_Line_Machine3"));
    ASSERT_TRUE(clone);
    ASSERT_EQ(clone->instance_Father, head->fullName());
    // The group move pressed again, with nothing checked since the delete, carries nothing.
    std::vector<std::pair<float, float>> before;
    const std::vector<int> items = itemsBelow(l);
    for (int i : items)
        before.push_back({item(i).current_X, item(i).current_Y});
    // The palette's tool took the group move away; the view bar's button gives it back.
    ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 0);
    clickButton(window->Toolbar3, "组移动");
    ASSERT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 1);
    click(3000, 7000);
    move(3600, 7600);
    move(4200, 8200);
    click(4200, 8200);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_FLOAT_EQ(item(items[k]).current_X, before[k].first) << items[k];
        EXPECT_FLOAT_EQ(item(items[k]).current_Y, before[k].second) << items[k];
    }
}

TEST_F(ExplorerPlacing, AnImportedModuleIsPlacedWithTheGroupMoveBeforeTheCommandEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saved from inside a module: a module named as a child of the model node is not imported.
    const ModelPtr l = line(make(QStringLiteral("Lib"), CreateKind::Module));
    cur_FilePath = dir.filePath(QStringLiteral("line.KVmdl"));
    ASSERT_TRUE(save_ModelMDL(l));
    const std::vector<int> saved = itemsBelow(l);
    const ModelPtr plant = make(QStringLiteral("Plant"), CreateKind::Module);
    sel_TreeNode = get_treeIndex(*plant);
    test::desktop().expectOpenFile(cur_FilePath);
    // While the command waits the user clicks, moves the module 1500 right and down, clicks.
    int waits = 0;
    ModelPtr during;
    test::desktop().setDoEventsHook([&] {
        if (++waits > 1 || place_ModeID != 2)
            return;
        during = cur_EditNode;
        EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 1);
        EXPECT_TRUE(frmMDI::tool_Bars().edit[R_Layout::EditMode::GroupMove].pressed);
        EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：请指定模组图元的屏幕显示位置！\r\n"));
        click(3000, 3000);
        move(3600, 3600);
        move(4500, 4500);
        move(4500, 4500);
        save("explorer-import-placing.png");
        click(4500, 4500);
    });
    treeItem("m_importMDL")->trigger();
    settle();
    test::desktop().setDoEventsHook({});
    const ModelPtr top = node(QStringLiteral("MM_Model_Plant_Line"));
    ASSERT_TRUE(top);
    EXPECT_EQ(during, top);
    EXPECT_TRUE(ticked(*top));
    EXPECT_EQ(place_ModeID, 0);
    EXPECT_EQ(R_Layout::edit_ToolState[R_Layout::EditMode::GroupMove], 0);
    EXPECT_FALSE(frmMDI::tool_Bars().edit[R_Layout::EditMode::GroupMove].pressed);
    // Every imported item moved once by the pointer's (1500, 1500), the originals not at all.
    const std::vector<int> placed = itemsBelow(top);
    ASSERT_EQ(placed.size(), saved.size());
    for (size_t k = 0; k < placed.size(); ++k) {
        EXPECT_FLOAT_EQ(item(placed[k]).current_X, item(saved[k]).current_X + 1500.0f) << placed[k];
        EXPECT_FLOAT_EQ(item(placed[k]).current_Y, item(saved[k]).current_Y + 1500.0f) << placed[k];
    }
}

}  // namespace
