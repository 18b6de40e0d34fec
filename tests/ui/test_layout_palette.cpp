// The element palette: each kind made under the parent module with its defaults and placed or
// drawn on the layout; the designer icons (pointer, default picture, image slot) and their
// failures.
#include "LayoutEditSupport.h"

#include "drawing/LayoutWindow.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "platform/textfile/ProgramFolder.h"
#include "shell/LayoutDialogs.h"
#include "shell/MainShell.h"
#include "shell/PaletteCommands.h"
#include "grid/GridWindow.h"
#include "ui/Module1.h"
#include "ui/ReportWindows.h"
#include "ui/dialogs/init_creModel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace kova;
using namespace kova::test;

namespace {

using Palette = LayoutUi;

QListWidgetItem* entry(const ui::frmMDI& w, const char* caption)
{
    const QList<QListWidgetItem*> found = w.ListView1->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

int usedImageSlots()
{
    int n = 0;
    for (size_t i = 1; i < Model_drawings::image_Used.size(); ++i)
        n += Model_drawings::image_Used[i] != 0;
    return n;
}

TEST_F(Palette, TheListHoldsTheTwentyOneKinds)
{
    const char* captions[] = {"零件", "库存", "营地", "机器", "路径", "车辆", "轨道", "传送带", "人工", "流体", "管道",
                              "储罐", "反应器", "变量", "函数", "属性", "班次", "饼图", "时间序列", "拉式工位", "推式工位"};
    ASSERT_EQ(window->ListView1->count(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(window->ListView1->item(i)->text(), QString::fromUtf8(captions[i])) << i;
    for (const char* on : {"零件", "机器", "轨道", "管道", "饼图", "班次", "变量", "函数", "属性", "拉式工位", "推式工位"})
        EXPECT_TRUE(entry(*window, on)->flags() & Qt::ItemIsEnabled) << on;
}

// Variables, functions and attributes are named in the creation dialog, locked on their kind;
// cancelled or confirmed, nothing is armed on the canvas and no picture slot is taken.
TEST_F(Palette, TheDialogKindsAskTheirNameAndArmNothing)
{
    const struct {
        const char* caption;
        int listPosition;
        const char* name;  // typed and confirmed; nullptr: cancelled
    } cases[] = {
        {"变量", 4, nullptr},
        {"变量", 4, "Total"},
        {"函数", 5, nullptr},
        {"属性", 15, "Weight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.name ? c.name : " cancelled"));
        const int pictures = usedImageSlots();
        const int nodes = Model_base::all_Node.count();
        bool asked = false;
        // The palette's own events run before the click opens the dialog.
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            poll->stop();
            poll->deleteLater();
            auto* d = dynamic_cast<ui::init_creModel*>(w);
            ASSERT_NE(d, nullptr);
            asked = true;
            EXPECT_FALSE(d->Combo1->isEnabled());
            EXPECT_EQ(d->Combo1->currentIndex(), c.listPosition);
            if (c.name) {
                d->Text1->setText(QString::fromLatin1(c.name));
                d->Command2->click();
            } else {
                d->Command1->click();
            }
            if (QApplication::activeModalWidget() == w)
                w->close();
        });
        poll->start();
        move(300, 300);  // back over the layout after the dialog
        palette(c.caption);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Model_base::all_Node.count(), nodes + (c.name ? 1 : 0));
        if (c.name) {
            EXPECT_TRUE(node(QStringLiteral("MM_Model_") + QString::fromLatin1(c.name)));
        }
        EXPECT_EQ(usedImageSlots(), pictures);
        EXPECT_EQ(R_Layout::shape_KindID, 0);
        EXPECT_EQ(R_Layout::layout_ToolID, 0);
        EXPECT_EQ(Model_base::graphic_EditID, 0);
        EXPECT_FALSE(Model_base::cur_EditNode);
        EXPECT_EQ(window->ListView1->cursor().shape(), Qt::ArrowCursor);
    }
}

// The icon kinds: the element under "Model" with its defaults, its default picture placed at
// the next press, the owner of the picture and its label's text.
TEST_F(Palette, EachIconKindIsMadeAndPlacedWithOnePress)
{
    struct Case {
        const char* caption;
        const char* fullName;  // the element's node
        const char* owner;     // the node that gets the picture
        const char* picture;   // the default picture file
        const char* label;
    } cases[] = {
        {"零件", "MM_Model_Part1", "MM_Model_Part1", "box000.png", "Part1"},
        {"库存", "MM_Model_Buffer1", "MM_Model_Buffer1", "buffer.png", "Buffer1"},
        {"营地", "MM_Model_Camp1", "MM_Model_Camp1", "laborCamp.png", "Camp1"},
        {"机器", "MM_Model_Machine1", "MM_Model_Machine1", "machine.png", "Machine1"},
        {"车辆", "MM_Model_Vehicle1", "MM_Model_Vehicle1", "vehicle000.png", "Vehicle1"},
        {"人工", "MM_Model_Labor1", "MM_Model_Labor1_GPBlabor_Prt", "labor000.png", "Labor1"},
        {"流体", "MM_Model_Fluid1", "MM_Model_Fluid1", "fluid.png", "Fluid1"},
        {"班次", "MM_Model_Shift1", "MM_Model_Shift1", "shift.png", "Shift1"},
    };
    double x = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        palette(c.caption);
        const ModelPtr made = node(QString::fromLatin1(c.fullName));
        ASSERT_TRUE(made);
        const ModelPtr owner = node(QString::fromLatin1(c.owner));
        ASSERT_TRUE(owner);
        EXPECT_EQ(Model_base::cur_EditNode, owner);
        EXPECT_EQ(Model_base::graphic_EditID, 1);
        EXPECT_TRUE(R_Layout::cur_IconFile.endsWith(QString::fromLatin1(c.picture)));
        // The new element's own entry is the chosen one, checked and coloured.
        const int e = Model_base::get_treeIndex(*made);
        EXPECT_EQ(Model_base::sel_TreeNode, e);
        EXPECT_TRUE(Model_base::model_tree().checked(e));
        // The palette shows the kind's pointer until the picture is placed.
        EXPECT_EQ(window->ListView1->cursor().shape(), Qt::BitmapCursor);
        move(x, 4500);
        click(x, 4500);
        const std::vector<int> icons = itemsOf(*owner, DrawKind::Icon);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(item(icons[0]).str, R_Layout::cur_IconFile);
        EXPECT_EQ(item(icons[0]).current_X, float(x));
        EXPECT_EQ(item(itemsOf(*owner, DrawKind::Text).at(0)).str, QString::fromLatin1(c.label));
        EXPECT_EQ(R_Layout::shape_KindID, 0);
        EXPECT_EQ(Model_base::graphic_EditID, 0);
        EXPECT_EQ(window->ListView1->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(window->ListView1->selectedItems().isEmpty());
        x += 1500;
    }
    // Their elements run with the defaults of their kinds.
    EXPECT_EQ(Model_base::buffer_At(node(QStringLiteral("MM_Model_Camp1"))->ele_ID)->used_ID,
              BufferRole::LaborCamp);
    EXPECT_EQ(Model_base::part_At(node(QStringLiteral("MM_Model_Part1"))->ele_ID)->used_ID, PartRole::Ordinary);
    EXPECT_EQ(Model_base::part_At(node(QStringLiteral("MM_Model_Vehicle1"))->ele_ID)->used_ID, PartRole::Vehicle);
    EXPECT_EQ(node(QStringLiteral("MM_Model_Labor1"))->initial_ValueS, QStringLiteral("Labor"));
    EXPECT_GT(node(QStringLiteral("MM_Model_Machine1"))->ele_ID, 0);
    EXPECT_GT(node(QStringLiteral("MM_Model_Fluid1"))->ele_ID, 0);
}

// An element keeps one icon: shown again through a fresh picture control, it gives its old
// control back, so placing it anew costs no slot.
TEST_F(Palette, AKeptIconShownByAFreshPictureControlFreesItsOldOne)
{
    palette("机器");
    move(1500, 4500);
    click(1500, 4500);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    ASSERT_TRUE(m);
    const std::vector<int> icons = itemsOf(*m, DrawKind::Icon);
    ASSERT_EQ(icons.size(), 1u);
    const int32_t old = item(icons[0]).icon_ID;
    ASSERT_GT(old, 0);
    const int pictures = usedImageSlots();

    Model_base::cur_EditNode = m;
    ASSERT_TRUE(frmMDI::case_ICON(R_Layout::cur_IconFile));
    const int32_t fresh = R_Layout::cur_ImageID;
    EXPECT_NE(fresh, old);
    EXPECT_EQ(usedImageSlots(), pictures + 1);
    R_Layout::draw_ToolState[R_Layout::DrawTool::DeviceIcon] = 1;
    move(3000, 4500);
    click(3000, 4500);
    EXPECT_EQ(itemsOf(*m, DrawKind::Icon), icons);
    EXPECT_EQ(item(icons[0]).current_X, 3000.0f);
    EXPECT_EQ(item(icons[0]).icon_ID, fresh);
    EXPECT_EQ(Model_drawings::image_Used[size_t(old)], 0);
    EXPECT_EQ(usedImageSlots(), pictures);
}

// A station is its template read under the parent module, named Sta1 / TSta1 (the rules inside it
// follow the name), its built-in variables out of the tree, its entry folded; its icon is placed
// like any element's, on the module itself.
TEST_F(Palette, StationsAreReadFromTheirTemplatesAndPlaced)
{
    struct Case {
        const char* caption;
        const char* fullName;
        const char* kind;
        int picture;
        const char* pictureFile;
        int children;  // the built-in variables, the machine, the three buffers and the order source
    } cases[] = {
        {"拉式工位", "MM_Model_Sta1", "Station", 39, "sta.png", 47 + 5},
        {"推式工位", "MM_Model_TSta1", "TStation", 40, "tsta.png", 49 + 5},
        {"拉式工位", "MM_Model_Sta2", "Station", 39, "sta.png", 47 + 5},
    };
    double x = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        palette(c.caption);
        const ModelPtr s = node(QString::fromLatin1(c.fullName));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type_ID, NodeKind::Module);
        EXPECT_EQ(s->initial_ValueS, QString::fromLatin1(c.kind));
        EXPECT_EQ(s->num_Child, c.children);
        controls::TreeView& tree = Model_base::model_tree();
        const int e = Model_base::get_treeIndex(*s);
        ASSERT_GT(e, 0);
        EXPECT_EQ(tree.picture(e), c.picture);
        EXPECT_FALSE(tree.expanded(e));
        // Only the elements of the station stay in the tree.
        EXPECT_EQ(tree.indexOf(s->fullName() + QStringLiteral("_id")), 0);
        EXPECT_GT(tree.indexOf(s->fullName() + QStringLiteral("_work_M")), 0);
        EXPECT_GT(tree.indexOf(s->fullName() + QStringLiteral("_input_Buf")), 0);
        EXPECT_EQ(Model_base::cur_EditNode, s);
        EXPECT_TRUE(R_Layout::cur_IconFile.endsWith(QString::fromLatin1(c.pictureFile)));
        move(x, 4500);
        click(x, 4500);
        ASSERT_EQ(itemsOf(*s, DrawKind::Icon).size(), 1u);
        EXPECT_EQ(R_Layout::shape_KindID, 0);
        x += 1500;
    }
    // The delivery function and the station machines' rules name the station's own variables.
    const ModelPtr s2 = node(QStringLiteral("MM_Model_Sta2"));
    EXPECT_TRUE(node(QStringLiteral("MM_Model_Sta2_setup_T")));
    EXPECT_TRUE(node(QStringLiteral("MM_Model_TSta1_Plan_Dplan_infoStr(1,3)")));
    EXPECT_EQ(Model_base::machine_At(node(QStringLiteral("MM_Model_Sta2_work_M"))->ele_ID)->ct, QStringLiteral("0"));
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

TEST_F(Palette, AStationWithoutItsTemplateIsNotMade)
{
    // A program folder with the station's picture and without the data folder's templates.
    const textfile::FileResult picture = textfile::findPath(QStringLiteral("\\Data\\ICON\\machine图标\\sta.png"));
    ASSERT_TRUE(picture.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data/ICON/machine图标")));
    ASSERT_TRUE(QFile::copy(picture.path, dir.filePath(QStringLiteral("Data/ICON/machine图标/sta.png"))));
    textfile::setProgramFolder(dir.path());
    const std::shared_ptr<void> restore(nullptr, [](void*) { textfile::setProgramFolder(QString()); });
    Module1::grid_Slot(6).setCell(9, 2, textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\sta.png"));
    const int nodes = Model_base::all_Node.count();
    const int pictures = usedImageSlots();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("Station元素模组文件丢失，请核查！"));
    palette("拉式工位");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Sta1")));
    EXPECT_EQ(Model_base::all_Node.count(), nodes);
    EXPECT_EQ(R_Layout::shape_KindID, 0);
    EXPECT_EQ(usedImageSlots(), pictures);
}

// The drawing kinds arm their palette tool and change the drawing settings.
TEST_F(Palette, EachDrawingKindArmsItsToolWithItsSettings)
{
    struct Case {
        const char* caption;
        const char* owner;
        int button;
        NodeKind type;
    } cases[] = {
        {"管道", "MM_Model_Pipe1", 1, NodeKind::Pipe},
        {"储罐", "MM_Model_Tank1", 2, NodeKind::Tank},
        {"反应器", "MM_Model_Processor1", 3, NodeKind::Processor},
        {"轨道", "MM_Model_Track1_GPBpath_bf", 8, NodeKind::Buffer},
        {"传送带", "MM_Model_Con1_GPBpath_Buf", 8, NodeKind::Buffer},
        {"路径", "MM_Model_Path1_GPBpath_bf", 8, NodeKind::Buffer},
        {"饼图", "MM_Model_PieChart1", 9, NodeKind::Part},
        {"时间序列", "MM_Model_TimeSeries1", 10, NodeKind::Part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        R_Layout::dis_LineWidth = 7;
        R_Layout::txt_Color = canvas::rgb(1, 2, 3);
        canvas().drawWidth = 1;
        const bool series = QString::fromUtf8(c.caption) == QStringLiteral("时间序列");
        palette(c.caption, series ? confirmChart : std::function<void(QWidget*)>());
        const ModelPtr owner = node(QString::fromLatin1(c.owner));
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->type_ID, c.type);
        EXPECT_EQ(Model_base::cur_EditNode, owner);
        EXPECT_EQ(R_Layout::draw_ToolState[size_t(c.button)], 1);
        EXPECT_TRUE(frmMDI::tool_Bars().palette[size_t(c.button)].pressed);
        EXPECT_EQ(R_Layout::layout_ToolID, 1);
        const QString cap = QString::fromUtf8(c.caption);
        int32_t colour = canvas::rgb(1, 2, 3);
        if (cap == QStringLiteral("管道") || cap == QStringLiteral("反应器"))
            colour = canvas::rgb(0, 255, 0);
        else if (cap == QStringLiteral("储罐"))
            colour = canvas::rgb(0, 0, 255);
        EXPECT_EQ(R_Layout::txt_Color, colour);
        int lineWidth = 1;
        if (cap == QStringLiteral("储罐") || cap == QStringLiteral("反应器"))
            lineWidth = 3;
        else if (cap == QStringLiteral("轨道") || cap == QStringLiteral("传送带") || cap == QStringLiteral("管道"))
            lineWidth = 7;  // unchanged
        EXPECT_EQ(R_Layout::dis_LineWidth, lineWidth);
        const bool bands = cap == QStringLiteral("轨道") || cap == QStringLiteral("传送带");
        EXPECT_EQ(canvas().drawWidth, bands ? 3 : 1);  // the canvas's own width, not the setting
        frmMDI::exit_displayMode();
    }
}

TEST_F(Palette, ASecondClickReplacesTheArmedKindAndGivesItsPictureSlotBack)
{
    const int before = usedImageSlots();
    palette("机器");
    EXPECT_EQ(usedImageSlots(), before + 1);
    palette("库存");  // the machine's picture was never placed
    EXPECT_EQ(usedImageSlots(), before + 1);
    EXPECT_EQ(R_Layout::shape_KindID, 3);
    // Both elements stay in the model.
    EXPECT_TRUE(node(QStringLiteral("MM_Model_Machine1")));
    EXPECT_TRUE(node(QStringLiteral("MM_Model_Buffer1")));
    click(3000, 3000);
    EXPECT_EQ(usedImageSlots(), before + 1);  // the placed picture keeps its slot
    palette("管道");
    EXPECT_EQ(usedImageSlots(), before + 1);
}

TEST_F(Palette, AMissingDefaultPictureMakesNothingAndTakesNoSlot)
{
    // The library's cell of the machine's picture names a file that is not there.
    Module1::grid_Slot(6).setCell(8, 1, textfile::programFolder() + QStringLiteral("\\Data\\ICON\\none.png"));
    const int taken = usedImageSlots();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("找不到设计模版元素的图标文件，请检查！"));
    palette("机器");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Machine1")));
    EXPECT_EQ(usedImageSlots(), taken);
    EXPECT_EQ(R_Layout::shape_KindID, 0);
    EXPECT_EQ(window->ListView1->cursor().shape(), Qt::ArrowCursor);
    // The entry stays selected after a failure.
    EXPECT_EQ(window->ListView1->selectedItems().size(), 1);
    // An empty cell is told the same way.
    Module1::grid_Slot(6).setCell(8, 1, QString());
    test::desktop().expectMsgBox(vbOK, QStringLiteral("找不到设计模版元素的图标文件，请检查！"));
    palette("机器");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Machine1")));
}

TEST_F(Palette, WithEveryPictureSlotTakenNothingIsMade)
{
    std::fill(Model_drawings::image_Used.begin() + 1, Model_drawings::image_Used.end(), 1);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图区图标地址用尽，请检查！"));
    palette("零件");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Part1")));
    EXPECT_EQ(R_Layout::shape_KindID, 0);
}

TEST_F(Palette, PictureSlotsAboveSixteenBitsWork)
{
    // Slots 1 to 40000 taken: the next is past what a 16-bit number holds.
    std::fill(Model_drawings::image_Used.begin() + 1, Model_drawings::image_Used.begin() + 40001, 1);
    palette("机器");
    EXPECT_EQ(R_Layout::cur_ImageID, 40001);
    click(3000, 3000);
    const ModelPtr m = node(QStringLiteral("MM_Model_Machine1"));
    ASSERT_TRUE(m);
    EXPECT_EQ(item(itemsOf(*m, DrawKind::Icon).at(0)).icon_ID, 40001);
    EXPECT_EQ(Model_drawings::image_Used[40001], 1);
}

TEST_F(Palette, TheSizeOfAPictureIsItsPixelsInTwips)
{
    int32_t w = 0, h = 0;
    EXPECT_TRUE(icon_form::get_iconSize(Module1::grid_Slot(6).cell(8, 1), w, h));
    EXPECT_EQ(w, 48 * 15);
    EXPECT_EQ(h, 48 * 15);
    EXPECT_FALSE(icon_form::get_iconSize(QStringLiteral("\\Data\\ICON\\none.png"), w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(Palette, ThePaletteNeedsTheLayoutWindowAndAParent)
{
    ui::Module1::cur_Form = window->info() ? static_cast<QWidget*>(window->info()) : window.get();
    palette("机器");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Machine1")));
    EXPECT_EQ(R_Layout::shape_KindID, 0);
    move(300, 300);
    Model_base::cur_ModuleNode.reset();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请先选择模型元素的父节点！"));
    palette("机器");
    EXPECT_FALSE(node(QStringLiteral("MM_Model_Machine1")));
}

TEST_F(Palette, APressElsewhereWhileAKindIsArmedAsksForTheLayoutWindow)
{
    palette("机器");
    QMdiSubWindow* lw = window->layoutWindow();
    lw->showNormal();
    lw->setGeometry(0, 0, 300, 200);
    settle();
    QWidget* area = window->mdiArea->viewport();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前是非布局绘图窗口，请切换窗口！"));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 5, area->height() - 5));
    click(3000, 3000);
    // With nothing armed the press does nothing.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 5, area->height() - 5));
    EXPECT_EQ(test::desktop().messageCount(), 1);
}

// A vehicle placed from the palette is found by the vehicle report: sent to a buffer placed
// beside it, the fleet of one is there after a run of 5 with the run button; its line reads the
// vehicle, 1 made, the buffer, serial 1 and no loading, unloading or track time.
TEST_F(Palette, AVehicleFromThePaletteIsFoundByTheVehicleReport)
{
    palette("车辆");
    click(1500, 4500);
    palette("库存");
    click(3000, 4500);
    const ModelPtr vehicle = node(QStringLiteral("MM_Model_Vehicle1"));
    ASSERT_TRUE(vehicle);
    ASSERT_TRUE(node(QStringLiteral("MM_Model_Buffer1")));
    Model_base::part_At(vehicle->ele_ID)->pushStr = QStringLiteral("push_to = array(\"MM_Model_Buffer1\")\r\n");

    window->Text2->setText(QStringLiteral("5"));
    window->Comd3->click();
    settle();
    ASSERT_EQ(Model_base::simu_Clock, 5.0f);

    controls::TreeView& tree = Model_base::model_tree();
    const int entry = tree.indexOf(vehicle->fullName());
    ASSERT_GT(entry, 0);
    tree.setChecked(entry, true);
    ui::Module1::cmd_ReportBar();
    ASSERT_TRUE(window->Label3[10]->isEnabled());
    QTest::mouseClick(window->Label3[10], Qt::LeftButton);
    settle();
    ui::ReportWindow* report = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(report, nullptr);
    const grid::GridWindow& g = report->Picture1->grid();
    ASSERT_EQ(g.num_guan, 1);
    QStringList cells;
    for (int c = 1; c <= g.num_col; ++c)
        cells << g.Text1[size_t(g.cellIndex(1, c))];
    EXPECT_EQ(cells, (QStringList{"Vehicle1", "1", "Buffer1", "1", "0", "0", "0"}));
}

}  // namespace
