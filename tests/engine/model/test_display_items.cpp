// The drawing pool and the display items of nodes: bindings to elements, removal, copies.
#include "ModelTestSupport.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/PictureFiles.h"
#include "engine/model/ElementSlots.h"
#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

#include <sys/time.h>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// Records what the model tree asked of the canvas.
class RecordingHooks : public LayoutHooks {
public:
    // The hooks append one text per call with its arguments, so a test can compare both what was
    // asked and in which order.
    QStringList calls;
    void eraseItem(int index) override { calls << QStringLiteral("erase %1").arg(index); }
    void redrawItem(int index, int32_t colour) override { calls << QStringLiteral("redraw %1 %2").arg(index).arg(colour); }
    void selectedLook(int index) override { calls << QStringLiteral("selected %1").arg(index); }
    void normalLook(int index) override { calls << QStringLiteral("normal %1").arg(index); }
    void createImageControl(int32_t slot) override { calls << QStringLiteral("control %1").arg(slot); }
};

// addItem goes through the steps by which a node gains a drawing, and most tests then look at what
// the listing did to the node's element.
class DisplayItems : public ModelTest {
protected:
    // A new item of a kind listed as the node's next display item.
    static int addItem(model& node, int kind)
    {
        // new_DrawIndex marks the slot as taken by itself and returns -1 when the pool is full;
        // valid slots start at 1.
        const int index = Model_drawings::new_DrawIndex();
        EXPECT_GE(index, 1);
        // The kind has to be set before the item is listed, because set_displayItem decides by the
        // kind whether the item is bound to the node's element.
        Model_drawings::make_Item(index).typeID = kind;
        // Positions count from 1, so the raised count is also the position of the new last item.
        node.num_Dis += 1;
        node.set_displayItem(index, node.num_Dis);
        return index;
    }
    ModelPtr machineNode()
    {
        // Binding writes icon_ID of the machine in slot ele_ID, so the node needs a real element
        // before items are added to it.
        auto m = make(main(), "M", CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*m, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
        return m;
    }
    static void fillPool()
    {
        // The call in the condition does the filling: it takes one slot per turn until it returns
        // -1.
        while (Model_drawings::new_DrawIndex() > 0) {
        }
    }
};
}  // namespace

TEST_F(DisplayItems, PictureThenShapeBindTheFirstOnly)
{
    auto m = machineNode();
    const int icon = addItem(*m, DrawKind::Icon);
    addItem(*m, DrawKind::Rectangle);
    // The icon came first and keeps the binding; the rectangle listed after it does not take it
    // over.
    EXPECT_EQ(all_Machine[m->ele_ID]->icon_ID, icon);
    // Listing an item also writes the node's full name into it as its owner.
    EXPECT_EQ(Model_drawings::item(icon)->model_Name, m->fullName());
}

TEST_F(DisplayItems, OnlyTheFirstShapeOfAKindBinds)
{
    auto m = machineNode();
    // EXPECT_EQ takes its arguments by reference, so icon_ID is read after addItem has bound the
    // new rectangle.
    EXPECT_EQ(all_Machine[m->ele_ID]->icon_ID, addItem(*m, DrawKind::Rectangle));
    // Clearing the binding by hand separates two possible rules: what stops the second rectangle
    // is the earlier one in the node's list, not an icon_ID that is already set.
    all_Machine[m->ele_ID]->icon_ID = 0;
    addItem(*m, DrawKind::Rectangle);  // an earlier rectangle exists: no binding
    EXPECT_EQ(all_Machine[m->ele_ID]->icon_ID, 0);
    all_Machine[m->ele_ID]->icon_ID = 0;
    // A second machine shows that the rule counts within one node: the rectangles of M do not stop
    // the first one of M2.
    auto n = make(main(), "M2", CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*n, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
    const int rect = addItem(*n, DrawKind::Rectangle);
    EXPECT_EQ(all_Machine[n->ele_ID]->icon_ID, rect);
}

TEST_F(DisplayItems, LinesPiesAndPipesBindAlways)
{
    auto b = make(main(), "B", CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 1000, "", {}, {}, {}));
    addItem(*b, DrawKind::Icon);
    const int line = addItem(*b, DrawKind::Polyline);
    // A polyline takes the binding although an icon was listed before it, where a rectangle would
    // have left the icon bound.
    EXPECT_EQ(all_Buffer[b->ele_ID]->icon_ID, line);

    auto p = make(main(), "Pipe", CreateKind::Pipe);
    // The pipe element is put into slot 2 by hand; the node's ele_ID and the entry in all_Pipe
    // must agree for the binding to reach it.
    p->ele_ID = 2;
    all_Pipe[2] = std::make_shared<kova::pipe>();
    const int seg = addItem(*p, DrawKind::Pipe);
    // Pipes are bound through draw_ID, not icon_ID.
    EXPECT_EQ(all_Pipe[2]->draw_ID, seg);
}

TEST_F(DisplayItems, RemovingKeepsTheOrderOfTheRest)
{
    auto n = make(main(), "N");
    const int a = addItem(*n, DrawKind::Text), b = addItem(*n, DrawKind::Text), c = addItem(*n, DrawKind::Text);
    // Taking out the middle one of a, b, c closes the gap: c moves from position 3 to position 2.
    n->del_DisplayIem(b);
    ASSERT_EQ(n->num_Dis, 2);
    EXPECT_EQ(n->get_displayItem(1), a);
    EXPECT_EQ(n->get_displayItem(2), c);
    n->del_DisplayIem(c);
    EXPECT_EQ(n->num_Dis, 1);
    n->del_DisplayIem(999);  // not listed: unchanged
    EXPECT_EQ(n->num_Dis, 1);
}

TEST_F(DisplayItems, RemovingAnItemClearsOnlyABindingToThatItem)
{
    for (int kind : {DrawKind::Rectangle, DrawKind::Circle, DrawKind::Icon, DrawKind::Ellipse, DrawKind::Cube}) {
        // A new model and drawing pool for each kind, so that the first item added is again the
        // first of its kind on its node.
        reset_All();
        SetUp();
        auto m = machineNode();
        const int bound = addItem(*m, kind);
        const int other = addItem(*m, kind);
        // The steps below mean something only if the first item holds the binding and the second
        // does not.
        ASSERT_EQ(all_Machine[m->ele_ID]->icon_ID, bound) << kind;
        m->del_DisplayIem(other);  // another item: the binding stays
        EXPECT_EQ(all_Machine[m->ele_ID]->icon_ID, bound) << kind;
        m->del_DisplayIem(bound);  // the bound item: the binding goes
        EXPECT_EQ(all_Machine[m->ele_ID]->icon_ID, 0) << kind;
    }
}

TEST_F(DisplayItems, DeletingAllErasesAndFreesEveryItem)
{
    RecordingHooks hooks;
    setLayoutHooks(&hooks);
    auto n = make(main(), "N");
    const int a = addItem(*n, DrawKind::Text), b = addItem(*n, DrawKind::Label);
    // An item whose owner name names nobody must not stall the loop.
    Model_drawings::item(b)->model_Name = "MM_Nobody";
    n->del_allDisplyItem();
    // The recorder is a local object and the model keeps a plain pointer to it, so it is taken out
    // before the test ends; TearDown still resets the model after that.
    setLayoutHooks(nullptr);
    EXPECT_EQ(n->num_Dis, 0);
    EXPECT_EQ(Model_drawings::draw_Used[a], 0);
    EXPECT_EQ(Model_drawings::draw_Used[b], 0);
    EXPECT_EQ(Model_drawings::draw_Visible[a], 0);
    // One erase per item, in list order, including the item whose owner cannot be found.
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("erase %1").arg(a), QStringLiteral("erase %1").arg(b)}));
}

TEST_F(DisplayItems, CopiesGetNewItemsBoundToTheTarget)
{
    auto src = machineNode();
    for (int kind : {DrawKind::Icon, DrawKind::Label, DrawKind::Rectangle})
        addItem(*src, kind);
    // The source icon takes an image slot of its own first, so that the copy has to get the next
    // one, 2.
    Model_drawings::item(src->get_displayItem(1))->icon_ID = Model_drawings::new_ImageSlot();
    auto dst = make(main(), "M copy", CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*dst, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
    RecordingHooks hooks;
    // Installed after both nodes are ready, so the list holds just the calls made by the copying.
    setLayoutHooks(&hooks);
    EXPECT_TRUE(src->copy_displayItem(*dst));
    setLayoutHooks(nullptr);
    ASSERT_EQ(dst->num_Dis, 3);
    for (int k = 1; k <= 3; ++k) {
        const int i = dst->get_displayItem(k);
        EXPECT_NE(i, src->get_displayItem(k));
        EXPECT_EQ(Model_drawings::item(i)->model_Name, dst->fullName());
        EXPECT_EQ(Model_drawings::item(i)->typeID, Model_drawings::item(src->get_displayItem(k))->typeID);
        EXPECT_EQ(Model_drawings::draw_Visible[i], 1);
    }
    // The copied icon is bound to the target's machine by the same first-item rule as a new one.
    EXPECT_EQ(all_Machine[dst->ele_ID]->icon_ID, dst->get_displayItem(1));
    EXPECT_EQ(Model_drawings::item(dst->get_displayItem(1))->icon_ID, 2);  // its own picture slot
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("control 2")));
}

TEST_F(DisplayItems, ACopyIntoAFullPoolStopsWithAMessage)
{
    auto src = make(main(), "S");
    addItem(*src, DrawKind::Text);
    addItem(*src, DrawKind::Text);
    auto dst = make(main(), "D");
    // Room for one more item only.
    fillPool();
    // With every other slot taken, the first copy must land in the last slot and the second finds
    // none.
    Model_drawings::draw_Used[Model_drawings::kPoolSize] = 0;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图元素索引地址用完，请检查！"));
    // The copy is not rolled back: it returns false and leaves the item already copied on the
    // target.
    EXPECT_FALSE(src->copy_displayItem(*dst));
    EXPECT_EQ(dst->num_Dis, 1);  // only the item that was really copied
    EXPECT_EQ(dst->get_displayItem(1), Model_drawings::kPoolSize);
}

TEST_F(DisplayItems, APictureWithoutAFreeImageSlotIsCopiedWithoutOne)
{
    auto src = make(main(), "S");
    const int icon = addItem(*src, DrawKind::Icon);
    addItem(*src, DrawKind::Text);
    // The slot number 5 is arbitrary; what counts is that it is not 0, which makes the source an
    // icon with a picture to copy.
    Model_drawings::item(icon)->icon_ID = 5;
    // Image slots count from 1, so entry 0 is left alone; an icon_ID of 0 means no picture.
    std::fill(Model_drawings::image_Used.begin() + 1, Model_drawings::image_Used.end(), 1);
    auto dst = make(main(), "D");
    test::desktop().expectMsgBoxContaining(QStringLiteral("绘图区图标地址用尽"), vbOK);
    // Running out of image slots costs the picture but not the item: the copying warns, goes on to
    // the text and returns true, unlike a full drawing pool.
    EXPECT_TRUE(src->copy_displayItem(*dst));
    ASSERT_EQ(dst->num_Dis, 2);
    EXPECT_EQ(Model_drawings::item(dst->get_displayItem(1))->icon_ID, 0);
}

TEST_F(DisplayItems, SelectionListsEachItemOnce)
{
    auto n = make(main(), "N");
    addItem(*n, DrawKind::Text);
    addItem(*n, DrawKind::Circle);
    n->add_SelectedDraw();
    n->add_SelectedDraw();
    // Two items after two calls, not four: an item already in the selection is not added again.
    EXPECT_EQ(Model_drawings::sel_Draw.size(), 2u);
    delete_Node(n);
    // Deleting the node takes its items out of the selection too; their slots can be handed out
    // again, and a kept index could then point at another node's drawing.
    EXPECT_TRUE(Model_drawings::sel_Draw.empty());
}

TEST_F(DisplayItems, SelectedLookAndVisibility)
{
    RecordingHooks hooks;
    setLayoutHooks(&hooks);
    auto n = make(main(), "N");
    const int a = addItem(*n, DrawKind::Text);
    n->dis_Selected(255);
    n->dis_unSelected();
    setLayoutHooks(nullptr);
    // Selecting redraws in the given colour and then puts on the selected look; unselecting goes
    // the other way round, normal look first and then a redraw with colour 0.
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("redraw %1 255").arg(a), QStringLiteral("selected %1").arg(a),
                                        QStringLiteral("normal %1").arg(a), QStringLiteral("redraw %1 0").arg(a)}));
    n->dis_Closed();
    EXPECT_EQ(Model_drawings::draw_Visible[a], 0);
    n->dis_Open();
    EXPECT_EQ(Model_drawings::draw_Visible[a], 1);
    Model_drawings::item(a)->current_X = 10;
    // The move adds to the stored place: X goes from 10 to 15, and Y, not set here and still 0,
    // goes to -2.
    n->dis_Move(5, -2);
    EXPECT_EQ(Model_drawings::item(a)->current_X, 15.0f);
    EXPECT_EQ(Model_drawings::item(a)->current_Y, -2.0f);
}

TEST_F(DisplayItems, PoolHandsOutTheLowestFreeSlot)
{
    for (int i = 1; i <= 10; ++i)
        Model_drawings::make_Item(Model_drawings::new_DrawIndex());
    EXPECT_EQ(Model_drawings::max_DrawID, 10);
    // Erasing 7 leaves a hole below the highest slot: the count falls to 9 while max_DrawID is
    // still 10 after the hole is filled again.
    Model_drawings::erase_Item(7, 1);
    EXPECT_EQ(Model_drawings::count_DrawItems(), 9);
    EXPECT_EQ(Model_drawings::new_DrawIndex(), 7);
    EXPECT_EQ(Model_drawings::max_DrawID, 10);
    fillPool();
    EXPECT_EQ(Model_drawings::new_DrawIndex(), -1);
}

TEST_F(DisplayItems, FirstItemLookups)
{
    auto n = make(main(), "Tank 1", CreateKind::Tank);
    // A result of 0 means that there is no such item, which is possible because real slots start
    // at 1.
    EXPECT_EQ(Model_continuos::find_tankItem(*n), 0);
    EXPECT_EQ(Model_continuos::find_nameItem(*n), 0);
    const int text = addItem(*n, DrawKind::Text);
    const int label = addItem(*n, DrawKind::Label);
    const int tank = addItem(*n, DrawKind::Tank);
    // The name lookup goes by the text of an item and not by its kind alone: the text item comes
    // first but says something else, so the label reading "Tank 1", the node's name, is found.
    Model_drawings::item(text)->str = "something else";
    Model_drawings::item(label)->str = "Tank 1";
    EXPECT_EQ(Model_continuos::find_tankItem(*n), tank);
    EXPECT_EQ(Model_continuos::find_labelItem(*n), label);
    EXPECT_EQ(Model_continuos::find_nameItem(*n), label);
    EXPECT_EQ(Model_continuos::find_pipeItem(*n), 0);
}

TEST_F(DisplayItems, WorkbookPathIsTheModelsSecondItem)
{
    // The background takes position 1 so that the workbook path stands at position 2, where
    // get_excelFile looks.
    addItem(main(), DrawKind::Background);
    const int path = addItem(main(), DrawKind::WorkbookPath);
    Model_drawings::item(path)->str = "C:\\data\\book.xls";
    EXPECT_EQ(Model_continuos::get_excelFile(), QStringLiteral("C:\\data\\book.xls"));
}

TEST(FrameFiles, NumberedPicturesBesideTheGivenOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files are left empty: the frame lookup asks whether a file exists and does not read a
    // picture.
    for (const char* name : {"truck005.jpg", "truck012.jpg", "truck123.jpg", "car007.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // This file is not on disk. It supplies the folder, the stem before the three digits and the
    // extension, from which the frame's name is built.
    const QString jpg = dir.filePath("truck000.jpg");
    const QString png = dir.filePath("car000.png");
    struct Case {
        QString file;
        int n;
        QString expected;
    };
    // The number is padded to three digits, 5 giving truck005.jpg. When no such file exists, as
    // for 6, or the number does not fit the three digits, as for 1000 or -1, the given file comes
    // back unchanged.
    const Case cases[] = {
        {jpg, 5, dir.filePath("truck005.jpg")}, {jpg, 6, jpg}, {jpg, 12, dir.filePath("truck012.jpg")},
        {jpg, 123, dir.filePath("truck123.jpg")}, {jpg, 1000, jpg}, {jpg, -1, jpg},
        {png, 7, dir.filePath("car007.png")},
        {"a.jpg", 5, "a.jpg"},  // too short for a stem and a frame number: the file itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model_drawings::get_FrameFile(c.file, c.n), c.expected) << c.n;
}

TEST(FrameFiles, FramesAreFoundWhateverTheLetterCase)
{
    // Pictures made where letter case does not count: "truck000.JPG" has its frame as
    // "TRUCK005.JPG"; a program path and a path of its own find it alike.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data/ICON/part")));
    for (const char* name : {"Data/ICON/part/truck000.JPG", "Data/ICON/part/TRUCK005.JPG", "Data/ICON/part/car000.PNG",
                             "Data/ICON/part/car010.Png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Stored paths that begin with a backslash are looked up below this folder.
    textfile::setProgramFolder(dir.path());
    const QString stored = QStringLiteral("\\Data\\ICON\\part\\truck000.JPG");
    // The result is the built name with a small-letter extension, not the spelling on disk,
    // TRUCK005.JPG; picture_File below turns it into the real one.
    EXPECT_EQ(Model_drawings::get_FrameFile(stored, 5), QStringLiteral("\\Data\\ICON\\part\\truck005.jpg"));
    EXPECT_EQ(Model_drawings::picture_File(QStringLiteral("\\Data\\ICON\\part\\truck005.jpg")),
              dir.filePath("Data/ICON/part/TRUCK005.JPG"));
    // Frame 6 does not exist, so the stored path comes back with its own spelling, capital
    // extension included.
    EXPECT_EQ(Model_drawings::get_FrameFile(stored, 6), stored);
    // A PNG by its extension in any case: PNG frames.
    EXPECT_EQ(Model_drawings::get_FrameFile(QStringLiteral("\\Data\\ICON\\part\\car000.PNG"), 10),
              QStringLiteral("\\Data\\ICON\\part\\car010.png"));
    textfile::setProgramFolder(QString());
    // A full path has to find its frame without a program folder being set.
    const QString own = dir.filePath("Data/ICON/part/truck000.JPG");
    EXPECT_EQ(Model_drawings::get_FrameFile(own, 5), dir.filePath("Data/ICON/part/truck005.jpg"));
    EXPECT_EQ(Model_drawings::picture_File(dir.filePath("Data/ICON/part/truck005.jpg")),
              dir.filePath("Data/ICON/part/TRUCK005.JPG"));
    EXPECT_EQ(Model_drawings::get_FrameFile(own, 6), own);
}

namespace {
// A file or folder last modified an hour ago: its stamp is settled.
void ageOnDisk(const QString& path)
{
    const timeval hourAgo{time(nullptr) - 3600, 0};
    // utimes takes the access time and then the modification time; it works on folders as well as
    // files.
    const timeval times[2] = {hourAgo, hourAgo};
    // A failed ASSERT in a helper leaves the helper only, so the calling test reports the failure
    // and runs on.
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}
}  // namespace

TEST(PictureFiles, APictureIsLookedUpOncePerChangeOfWhatItsAnswerRestsOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* folder : {"one/Data/ICON", "two/Data/ICON"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    const QString stored = QStringLiteral("\\Data\\ICON\\M1.png");
    const auto make = [&](const char* name) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ageOnDisk(f.fileName());
        // Creating a file also changes the stamp of its folder, so the folder is aged after the
        // file.
        ageOnDisk(QFileInfo(f.fileName()).absolutePath());
    };
    // On disk the name is m1.png while the stored path says M1.png, so the first answer depends on
    // ignoring the case.
    make("one/Data/ICON/m1.png");
    make("two/Data/ICON/M1.png");
    // The upper folders were made a moment ago as well, and a fresh stamp on one of them would
    // make a kept answer be looked up again.
    for (const char* folder : {"one", "one/Data", "two", "two/Data"})
        ageOnDisk(dir.filePath(QLatin1String(folder)));
    Model_drawings::PictureFiles files;
    textfile::setProgramFolder(dir.filePath(QStringLiteral("one")));
    struct Case {
        const char* what;
        std::function<void()> change;
        QString answer;
        int lookups;  // since the start
    } cases[] = {
        {"found ignoring case", [] {}, dir.filePath(QStringLiteral("one/Data/ICON/m1.png")), 1},
        {"asked again: kept", [] {}, dir.filePath(QStringLiteral("one/Data/ICON/m1.png")), 1},
        {"another program folder", [&] { textfile::setProgramFolder(dir.filePath(QStringLiteral("two"))); },
         dir.filePath(QStringLiteral("two/Data/ICON/M1.png")), 2},
        {"its file deleted: missing", [&] { QFile::remove(dir.filePath(QStringLiteral("two/Data/ICON/M1.png"))); },
         QString(), 3},
        {"the missing picture asked again: kept while its folder stays",
         [&] { ageOnDisk(dir.filePath(QStringLiteral("two/Data/ICON"))); }, QString(), 4},
        {"and again", [] {}, QString(), 4},
        {"the picture copied into the folder", [&] { make("two/Data/ICON/m1.PNG"); },
         dir.filePath(QStringLiteral("two/Data/ICON/m1.PNG")), 5},
        {"the picture copied in again", [] {}, dir.filePath(QStringLiteral("two/Data/ICON/m1.PNG")), 5},
    };
    // The rows build on one another and must stay in this order: files, program folder and lookup
    // count carry over. Deleting the picture raises the count to 3; ageing its folder changes the
    // stamp once more and gives 4, and asking again with nothing changed leaves it at 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(files.file(stored), c.answer);
        EXPECT_EQ(files.lookups(), c.lookups);
    }
    // A reset drops the kept answers along with the count, so the same question costs a lookup
    // again.
    files.reset();
    EXPECT_EQ(files.lookups(), 0);
    EXPECT_EQ(files.file(stored), dir.filePath(QStringLiteral("two/Data/ICON/m1.PNG")));
    EXPECT_EQ(files.lookups(), 1);
    // The program folder is shared by the whole program and outlives this test, so it is set back
    // for the tests that follow.
    textfile::setProgramFolder(QString());
}

TEST(PictureFiles, AFreshStampIsNotReliedOn)
{
    // Saved this instant: a second change within the same tick of the file system's clock would
    // leave the stamp as it is, so the picture is read again until its stamp settles.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("p.png"));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // PNG keeps colours without loss, so the pixel read back can be compared exactly.
    ASSERT_TRUE(red.save(file, "PNG"));
    Model_drawings::PictureFiles files;
    EXPECT_EQ(files.image(file).pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(files.image(file).pixel(0, 0), QColor(Qt::red).rgb());
    // Two reads and two decodings: while the stamp is fresh the first image is not reused.
    EXPECT_EQ(files.decodings(), 2);
    ageOnDisk(file);
    EXPECT_EQ(files.image(file).pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(files.image(file).pixel(0, 0), QColor(Qt::red).rgb());
    // Ageing changed the stamp, so the next read decodes once more, the third time; the read after
    // it finds a settled stamp and uses the kept image.
    EXPECT_EQ(files.decodings(), 3);
    // A file that is not there gives a null image, which a caller can test for.
    EXPECT_TRUE(files.image(dir.filePath(QStringLiteral("none.png"))).isNull());
}

TEST(DrawingItem, PolylineLengthFollowsTheVertices)
{
    drawings d;
    d.typeID = DrawKind::Polyline;
    d.num_point = 3;
    d.set_pipePoint(1, 0, 0);
    d.set_pipePoint(2, 3, 4);
    d.set_pipePoint(3, 3, 10);
    // The first stretch, (0,0) to (3,4), is 5 long and the second, (3,4) to (3,10), is 6, together
    // 11; setting the points is enough to bring Length up to date.
    EXPECT_FLOAT_EQ(d.Length, 11.0f);
    d.set_pipePoint(501, 1, 1);  // past the list: ignored
    // Starting from -1 shows that the call really writes 0 for a point past the list and does not
    // leave the variable as it was.
    float x = -1, y = -1;
    d.get_pipePoint(501, x, y);
    EXPECT_EQ(x, 0.0f);
    d.set_Observe(200, 2.5f);
    EXPECT_EQ(d.get_Observe(200), 2.5f);
}
