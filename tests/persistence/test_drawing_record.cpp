// The drawing record inside model and module files: every field of an item in its line, every
// kind of item read back field for field, and the pictures of icon items: below the program
// folder, by their full path outside it, and an item whose picture cannot be shown kept without it.
#include "FileTestSupport.h"

#include "persistence/DrawingRecord.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <sys/stat.h>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

const QString kMachinePicture = QStringLiteral("\\Data\\ICON\\machine图标\\machine.png");

// The message names the picture with the native separator only ("/" here), however it was held.
QString missingIcon(const QString& path)
{
    return QStringLiteral("找不到图标文件：") + path + QStringLiteral(" 打开文件失败，请核查！");
}
// The same for a path that names something there that is no picture it can show.
QString noPictureIcon(const QString& path)
{
    return QStringLiteral("图标文件：") + path + QStringLiteral(" 不是可以显示的图片，打开文件失败，请核查！");
}

class DrawingRecordTest : public FileTest {
protected:
    // An item made at slot index as display item `num_Dis + 1` of node.
    static drawings& itemAt(model& node, int index, int kind)
    {
        drawings& d = Model_drawings::make_Item(index);
        d.typeID = kind;
        d.model_Name = node.fullName();
        ++node.num_Dis;
        node.set_displayItem(index, node.num_Dis);
        return d;
    }
    static ModelPtr child(const model& parent, const char* name)
    {
        ModelPtr out;
        find_ChildByName(parent, QString::fromUtf8(name), out);
        return out;
    }
    // A small picture file that decodes.
    QString picture(const QString& file) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(file, "PNG")) << file.toStdString();
        return file;
    }
    // Reads the whole model of file as the open command does (under the root, without "Model"),
    // which then is the model.
    void openModel(const char* file)
    {
        fresh();
        dropMain();
        ModelPtr top;
        ASSERT_EQ(read(rootPtr(), path(file), &top), ReadResult::Done);
        Model_base::model_MainNode = top;
    }
    static const drawings& itemOf(const char* node, int t)
    {
        const drawings* d = Model_drawings::item(child(main(), node)->get_displayItem(t));
        EXPECT_NE(d, nullptr) << node << " " << t;
        static const drawings none;
        return d ? *d : none;
    }
};

}  // namespace

TEST_F(DrawingRecordTest, ARecordHoldsEveryFieldOnItsOwnLineInItsOrder)
{
    // A cube keeps its stored length with vertices; every field has a value of its own.
    ModelPtr lib = make(root(), QStringLiteral("Lib"));
    drawings& d = itemAt(*lib, 3, DrawKind::Cube);
    Model_drawings::draw_Visible[3] = 0;
    d.N = 2;
    d.model_Name = QStringLiteral("MM_Lib");
    d.current_X = 12.5f;
    d.current_Y = -7.25f;
    d.width = 3.5f;
    d.radius = 250;
    d.color = 16711680;
    d.line_Type = 4;
    d.line_Width = 5;
    d.icon_ID = 6;
    d.outer_W = 7;
    d.inner_W = 8;
    d.icon_width = 900;
    d.icon_height = 450;
    d.Font_Name = QStringLiteral("微软雅黑");
    d.Font_Bold = QStringLiteral("True");
    d.Font_Size = 11;
    d.str = QStringLiteral("立方体");
    d.num_point = 2;
    d.set_pipePoint(1, 10.5f, 20);
    d.set_pipePoint(2, -30, 40.25f);
    d.Length = 0.75f;
    d.disStr = QStringLiteral("not written");
    d.set_Observe(1, 99);
    save(lib, path("lib.KVmdl"));

    const QStringList expected = {
        QStringLiteral(" 1"),  // the node's count of display items
        QStringLiteral(" 3"), QStringLiteral(" 0"), QStringLiteral(" 2"), QStringLiteral(" 17"),
        QStringLiteral("MM_Lib"), QStringLiteral(" 12.5"), QStringLiteral("-7.25"), QStringLiteral(" 3.5"),
        QStringLiteral(" .75"), QStringLiteral(" 250"), QStringLiteral(" 16711680"), QStringLiteral(" 4"),
        QStringLiteral(" 5"), QStringLiteral(" 6"), QStringLiteral(" 7"), QStringLiteral(" 8"),
        QStringLiteral(" 900"), QStringLiteral(" 450"), QStringLiteral("微软雅黑"),
        QStringLiteral("True"), QStringLiteral(" 11"),  // the bold flag before the size
        QStringLiteral("立方体"), QStringLiteral(" 2"), QStringLiteral(" 10.5"), QStringLiteral(" 20"),
        QStringLiteral("-30"), QStringLiteral(" 40.25"),
        QString(),  // the record is over: the node's instance line
    };
    // Five leading lines, the node's name and full name, then the count and the record.
    EXPECT_EQ(fileLines(path("lib.KVmdl")).mid(7, expected.size()), expected);

    fresh();
    ASSERT_EQ(Model_drawings::max_DrawID, 0);
    ModelPtr top;
    ASSERT_EQ(read(rootPtr(), path("lib.KVmdl"), &top), ReadResult::Done);
    ASSERT_EQ(top->get_displayItem(1), 3);
    EXPECT_EQ(Model_drawings::max_DrawID, 3);
    EXPECT_EQ(Model_drawings::draw_Used[3], 1);
    EXPECT_EQ(Model_drawings::draw_Visible[3], 0);
    // The bold flag and the size go back into their own fields (every field: the next test);
    // what the record does not hold starts fresh.
    const drawings& r = *Model_drawings::item(3);
    EXPECT_EQ(r.Font_Bold, QStringLiteral("True"));
    EXPECT_EQ(r.Font_Size, 11);
    EXPECT_EQ(r.disStr, QString());
    EXPECT_EQ(r.get_Observe(1), 0.0f);
    EXPECT_EQ(r.id, 0);
}

TEST_F(DrawingRecordTest, EveryKindOfItemComesBackFieldForFieldInItsSlot)
{
    // Offsets of the vertices from an item's first one: legs of 50, 12 and 40.
    const float ox[] = {0, 30, 30, -10};
    const float oy[] = {0, 40, 52, 52};
    const QString background = picture(dir_.filePath(QStringLiteral("back.png")));
    const QString iconPicture = textfile::programFolder() + kMachinePicture;
    struct Kind {
        int kind;
        int points;
        float length;  // after the read: the vertices' length, the stored one without vertices or for a cube
        QString text;
    } kinds[] = {
        {DrawKind::Text, 0, 1001, QStringLiteral("生产线")},
        {DrawKind::Rectangle, 2, 50, QString()},
        {DrawKind::Circle, 0, 1003, QString()},
        {DrawKind::Icon, 0, 1004, iconPicture},
        {DrawKind::Pipe, 4, 102, QString()},
        {DrawKind::Tank, 2, 50, QString()},
        {DrawKind::Processor, 2, 50, QString()},
        {DrawKind::Label, 0, 1008, QStringLiteral("B1")},
        {DrawKind::Background, 0, 1009, background},
        {DrawKind::Polyline, 3, 62, QString()},
        {DrawKind::Pie, 0, 1011, QString()},
        {DrawKind::ChartFrame, 2, 50, QStringLiteral("产量")},
        {DrawKind::Ellipse, 0, 1013, QString()},
        {DrawKind::RoundRect, 2, 50, QString()},
        {DrawKind::Cylinder, 2, 50, QString()},
        {DrawKind::Cube, 2, 1016, QString()},
        {DrawKind::WorkbookPath, 0, 1017, QStringLiteral("D:\\数据\\表1.xls")},
    };
    // Items 1 to 4 in slots 1 to 4, the others from slot 7 on: the gap stays a gap.
    auto slotOf = [](int i) { return i <= 4 ? i : i + 2; };
    ModelPtr layout = make(main(), QStringLiteral("Layout"));
    int i = 0;
    for (const Kind& k : kinds) {
        ++i;
        drawings& d = itemAt(*layout, slotOf(i), k.kind);
        Model_drawings::draw_Visible[size_t(slotOf(i))] = i % 3 == 0 ? 0 : 1;
        d.N = i % 8;
        d.current_X = 10.0f * i + 0.5f;
        d.current_Y = -5.0f * i - 0.25f;
        d.width = i + 0.5f;
        d.radius = 2.5f * i;
        d.color = 65536 * i + 256 * i + i;
        d.line_Type = i;
        d.line_Width = i + 1;
        d.icon_ID = 100 + i;
        d.outer_W = 20 + i;
        d.inner_W = 40 + i;
        d.icon_width = 300 + i;
        d.icon_height = 200 + i;
        d.Font_Name = i % 2 ? QStringLiteral("宋体") : QStringLiteral("Arial");
        d.Font_Bold = i % 2 ? QStringLiteral("True") : QStringLiteral("False");
        d.Font_Size = 8 + i;
        d.str = k.text;
        d.num_point = k.points;
        for (int p = 1; p <= k.points; ++p)
            d.set_pipePoint(p, d.current_X + ox[p - 1], d.current_Y + oy[p - 1]);
        d.Length = 1000.0f + i;  // the stored length
    }
    save(mainPtr(), path("m.KVsim"));

    ASSERT_NO_FATAL_FAILURE(openModel("m.KVsim"));
    EXPECT_EQ(test::desktop().messageCount(), 0);
    const model& node = *child(main(), "Layout");
    ASSERT_EQ(node.num_Dis, 17);
    EXPECT_EQ(Model_drawings::max_DrawID, 19);
    EXPECT_EQ(Model_drawings::draw_Used[5], 0);
    EXPECT_EQ(Model_drawings::draw_Used[6], 0);
    i = 0;
    for (const Kind& k : kinds) {
        ++i;
        SCOPED_TRACE(k.kind);
        const int slot = slotOf(i);
        ASSERT_EQ(node.get_displayItem(i), slot);
        EXPECT_EQ(Model_drawings::draw_Used[size_t(slot)], 1);
        EXPECT_EQ(Model_drawings::draw_Visible[size_t(slot)], i % 3 == 0 ? 0 : 1);
        const drawings& d = *Model_drawings::item(slot);
        EXPECT_EQ(d.typeID, k.kind);
        EXPECT_EQ(d.model_Name, QStringLiteral("MM_Model_Layout"));
        EXPECT_EQ(d.N, i % 8);
        EXPECT_EQ(d.current_X, 10.0f * i + 0.5f);
        EXPECT_EQ(d.current_Y, -5.0f * i - 0.25f);
        EXPECT_EQ(d.width, i + 0.5f);
        EXPECT_EQ(d.Length, k.length);
        EXPECT_EQ(d.radius, 2.5f * i);
        EXPECT_EQ(d.color, 65536 * i + 256 * i + i);
        EXPECT_EQ(d.line_Type, i);
        EXPECT_EQ(d.line_Width, i + 1);
        // An icon gets a picture slot of its own (the first: the program had none); for every
        // other kind the number is a setting of the item.
        EXPECT_EQ(d.icon_ID, k.kind == DrawKind::Icon ? 1 : 100 + i);
        EXPECT_EQ(d.outer_W, 20 + i);
        EXPECT_EQ(d.inner_W, 40 + i);
        EXPECT_EQ(d.icon_width, 300 + i);
        EXPECT_EQ(d.icon_height, 200 + i);
        EXPECT_EQ(d.Font_Name, i % 2 ? QStringLiteral("宋体") : QStringLiteral("Arial"));
        EXPECT_EQ(d.Font_Bold, i % 2 ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_EQ(d.Font_Size, 8 + i);
        EXPECT_EQ(d.str, k.text);
        ASSERT_EQ(d.num_point, k.points);
        for (int p = 1; p <= k.points; ++p) {
            float x = 0, y = 0;
            d.get_pipePoint(p, x, y);
            EXPECT_EQ(x, 10.0f * i + 0.5f + ox[p - 1]) << p;
            EXPECT_EQ(y, -5.0f * i - 0.25f + oy[p - 1]) << p;
        }
    }
    EXPECT_EQ(Model_drawings::image_Used[1], 1);
    EXPECT_EQ(Model_drawings::max_ImageID, 1);
}

TEST_F(DrawingRecordTest, AnIconWhosePictureCannotBeShownIsKeptWithoutItAndTheReadGoesOn)
{
    // The golden file's icon (line 146) with other pictures; the model reads whole every time.
    const QString folder = textfile::programFolder();
    const QString good = picture(dir_.filePath(QStringLiteral("pic.png")));
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    struct Case {
        const char* what;
        QString stored;
        QString held;  // the picture the item keeps; empty when it is kept without one
        QString told;  // the message, empty for none
    } cases[] = {
        {"a picture that is missing", QStringLiteral("\\Data\\ICON\\machine图标\\nothing.png"), QString(),
         missingIcon(folder + QStringLiteral("/Data/ICON/machine图标/nothing.png"))},
        {"a path out of the program folder", QStringLiteral("\\..\\..\\..\\..\\etc\\passwd"), QString(),
         missingIcon(folder + QStringLiteral("/../../../../etc/passwd"))},
        {"a file that is no picture", QStringLiteral("\\data\\product.KVmdl"), QString(),
         noPictureIcon(folder + QStringLiteral("/data/product.KVmdl"))},
        {"a folder", QStringLiteral("\\Data\\ICON"), QString(), noPictureIcon(folder + QStringLiteral("/Data/ICON"))},
        {"a device", QStringLiteral("/dev/null"), QString(), noPictureIcon(QStringLiteral("/dev/null"))},
        {"a full path with a step back", dir_.path() + QStringLiteral("/sub/../pic.png"), QString(),
         missingIcon(dir_.path() + QStringLiteral("/sub/../pic.png"))},
        {"a full path of a picture", good, good, QString()},
        {"a full path written with backslashes",
         QLatin1Char('/') + good.mid(1).replace(QLatin1Char('/'), QLatin1Char('\\')), good, QString()},
        {"a program path in other letter case", QStringLiteral("\\data\\icon\\MACHINE图标\\machine.png"),
         folder + QStringLiteral("\\data\\icon\\MACHINE图标\\machine.png"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goldenWith("icon.KVsim", {{golden::machineIcon(), c.stored}});
        fresh();
        dropMain();
        test::desktop().clearRecords();
        if (!c.told.isEmpty())
            test::desktop().expectMsgBox(vbOK, c.told);
        ModelPtr top;
        ASSERT_EQ(read(rootPtr(), path("icon.KVsim"), &top), ReadResult::Done);
        EXPECT_EQ(test::desktop().messageCount(), c.told.isEmpty() ? 0 : 1);
        EXPECT_EQ(file_ErrID, 0);
        const model& line = *child(*top, "Line");
        const drawings* icon = Model_drawings::item(child(line, "M1")->get_displayItem(1));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->typeID, DrawKind::Icon);
        EXPECT_EQ(icon->str, c.held);
        // The item keeps its place, its size and a picture slot of its own.
        EXPECT_EQ(icon->current_X, 50.0f);
        EXPECT_EQ(icon->icon_width, 720);
        EXPECT_EQ(icon->icon_ID, 1);
        EXPECT_EQ(Model_drawings::image_Used[1], 1);
        // What follows the icon in the file is there: the machine, the last node of the file.
        EXPECT_TRUE(machine_At(child(line, "M1")->ele_ID));
        EXPECT_TRUE(child(line, "S1"));
        // The next save writes the picture back as it was stored, shown or not.
        if (c.held.isEmpty()) {
            Model_base::model_MainNode = top;
            save(top, path("again.KVsim"));
            EXPECT_EQ(fileLines(path("again.KVsim")).value(145), c.stored);
        }
    }
}

// The header of a width x height BMP in 24 bits (decoded with 4 bytes a pixel) and one pixel: the
// decoder takes the rows missing from the file as blank, so a huge picture is a tiny file.
QByteArray bmpHeaderOf(quint32 width, quint32 height)
{
    const quint32 offset = 14 + 40;
    const QByteArray pixels("\x00\x00\xff\x00", 4);
    QByteArray out;
    const auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&u16](quint32 v) { u16(quint16(v & 0xffff)), u16(quint16(v >> 16)); };
    out.append("BM");
    u32(offset + quint32(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(width);
    u32(height);
    u16(1);
    u16(24);
    u32(0);  // not compressed
    u32(0);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    return out + pixels;
}

TEST_F(DrawingRecordTest, APictureLargerThanTheBoundIsKeptOutAndASmallerOneDecodes)
{
    // The bound holds whatever limit the process had before (Qt's own default or none at all).
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    struct Case {
        quint32 height;
        bool shown;
    } cases[] = {
        {4100, false},  // 16384 x 4100 x 4 bytes: 256.25 MB
        {1000, true},   // 62.5 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const QString file = dir_.filePath(QStringLiteral("big%1.bmp").arg(c.height));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bmpHeaderOf(16384, c.height)), 14 + 40 + 4);
        out.close();
        goldenWith("icon.KVsim", {{golden::machineIcon(), file}});
        fresh();
        dropMain();
        test::desktop().clearRecords();
        if (!c.shown)
            test::desktop().expectMsgBox(vbOK, noPictureIcon(file));
        ModelPtr top;
        ASSERT_EQ(read(rootPtr(), path("icon.KVsim"), &top), ReadResult::Done);
        EXPECT_EQ(test::desktop().messageCount(), c.shown ? 0 : 1);
        const drawings* icon = Model_drawings::item(child(*child(*top, "Line"), "M1")->get_displayItem(1));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->str, c.shown ? file : QString());
    }
    QImageReader::setAllocationLimit(before);
}

TEST_F(DrawingRecordTest, OnlyARegularFileIsEverTakenForAPicture)
{
    // Opening a pipe would wait for a writer for ever, a device read for ever.
    const QString fifo = dir_.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = textfile::programFolder();
    const QString good = picture(dir_.filePath(QStringLiteral("pic.png")));
    struct Case {
        QString held;
        QString file;
    } cases[] = {
        {fifo, QString()},
        {QStringLiteral("/dev/zero"), QString()},
        {dir_.path(), QString()},
        {folder + QStringLiteral("\\Data\\ICON"), QString()},
        {folder + QStringLiteral("\\data\\ICON\\machine图标\\MACHINE.png"),
         folder + QStringLiteral("/data/ICON/machine图标/machine.png")},
        {good, good},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model_files::icon_File(c.held), c.file) << c.held.toStdString();
}

TEST_F(DrawingRecordTest, ManyMissingPicturesAreToldOnceByTheFirst)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    const QString folder = textfile::programFolder();
    const QString pictures[] = {folder + QStringLiteral("\\Data\\ICON\\gone1.png"), folder + kMachinePicture,
                                folder + QStringLiteral("\\Data\\ICON\\gone2.png"),
                                folder + QStringLiteral("\\Data\\ICON\\gone2.png")};
    for (const QString& p : pictures)
        item(*g, DrawKind::Icon).str = p;
    save(mainPtr(), path("m.KVsim"));

    fresh();
    dropMain();
    test::desktop().expectMsgBox(vbOK, missingIcon(folder + QStringLiteral("/Data/ICON/gone1.png")));
    ModelPtr top;
    ASSERT_EQ(read(rootPtr(), path("m.KVsim"), &top), ReadResult::Done);
    Model_base::model_MainNode = top;
    EXPECT_EQ(test::desktop().messageCount(), 1);
    const QString kept[] = {QString(), folder + kMachinePicture, QString(), QString()};
    for (int t = 1; t <= 4; ++t) {
        const drawings& d = itemOf("G", t);
        EXPECT_EQ(d.str, kept[t - 1]) << t;
        EXPECT_EQ(d.missing_Picture.isEmpty(), !kept[t - 1].isEmpty()) << t;
        EXPECT_EQ(d.icon_ID, t) << t;
    }
    // Saved again, every picture path is as it was in the file.
    save(top, path("again.KVsim"));
    auto pictureLines = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("\\Data\\ICON\\")))
                out << l;
        return out;
    };
    const QStringList stored = pictureLines(fileLines(path("m.KVsim")));
    EXPECT_EQ(stored.size(), 4);
    EXPECT_EQ(pictureLines(fileLines(path("again.KVsim"))), stored);
    // A later failure of the same read shows its own message only.
    goldenWith("bad.KVsim",
               {{golden::machineIcon(), QStringLiteral("\\Data\\ICON\\gone.png")}, {golden::namesParent(), QStringLiteral("MM_Model_Nowhere")}});
    fresh();
    dropMain();
    test::desktop().clearRecords();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("打开文件失败，文件版本不匹配，请查阅！（第 417 行：父节点 "
                                                      "MM_Model_Nowhere 不在此前读入的节点中）"));
    EXPECT_EQ(read(rootPtr(), path("bad.KVsim")), ReadResult::Failed);
    EXPECT_EQ(test::desktop().messageCount(), 1);
}

TEST_F(DrawingRecordTest, PicturesOutsideTheProgramFolderAreStoredByTheirFullPathAndFoundAgain)
{
    // The program folder "prog" beside a folder "prog2" whose name begins the same way.
    const QString prog = dir_.filePath(QStringLiteral("prog"));
    picture(prog + QStringLiteral("/Data/ICON/a.png"));
    const QString sibling = picture(dir_.filePath(QStringLiteral("prog2/b.png")));
    const QString outside = picture(dir_.filePath(QStringLiteral("c.png")));
    textfile::setProgramFolder(prog);
    ModelPtr g = make(main(), QStringLiteral("G"));
    const QString held[] = {prog + QStringLiteral("\\Data\\ICON\\a.png"), prog + QStringLiteral("/Data/ICON/a.png"),
                            sibling, outside};
    for (const QString& p : held)
        item(*g, DrawKind::Icon).str = p;
    save(mainPtr(), path("m.KVsim"));
    const QStringList lines = fileLines(path("m.KVsim"));
    for (const QString& stored : {QStringLiteral("\\Data\\ICON\\a.png"), sibling, outside})
        EXPECT_TRUE(lines.contains(stored)) << stored.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("\\Data\\ICON\\a.png")), 2);

    ASSERT_NO_FATAL_FAILURE(openModel("m.KVsim"));
    EXPECT_EQ(test::desktop().messageCount(), 0);
    const QString read[] = {prog + QStringLiteral("\\Data\\ICON\\a.png"), prog + QStringLiteral("\\Data\\ICON\\a.png"),
                            sibling, outside};
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(itemOf("G", t).str, read[t - 1]) << t;

    // The program folder moved (its pictures with it, in other letter case): the pictures below
    // it follow, those outside it stay where they are.
    const QString moved = dir_.filePath(QStringLiteral("moved"));
    picture(moved + QStringLiteral("/data/icon/a.png"));
    textfile::setProgramFolder(moved);
    ASSERT_NO_FATAL_FAILURE(openModel("m.KVsim"));
    EXPECT_EQ(test::desktop().messageCount(), 0);
    EXPECT_EQ(itemOf("G", 1).str, moved + QStringLiteral("\\Data\\ICON\\a.png"));
    EXPECT_EQ(itemOf("G", 3).str, sibling);
    EXPECT_EQ(itemOf("G", 4).str, outside);
}
