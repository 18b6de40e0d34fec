// The icon library windows: the picture-cell grid of a library opened from the menu, its pages
// and rows, the pictures that cannot be shown, and the reset that empties a library.
#include "GridUiSupport.h"

#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "grid/IconWindows.h"
#include "persistence/IconLibrary.h"
#include "platform/textfile/ProgramFolder.h"
#include "support/FileSizeLimit.h"
#include "ui/IconWindows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

class IconWindows : public GridUiTest {
protected:
    void TearDown() override
    {
        GridUiTest::TearDown();
        textfile::setProgramFolder(QString());
    }

    // A program folder of its own with the library's picture folders.
    void ownFolder()
    {
        ASSERT_TRUE(dir_.isValid());
        textfile::setProgramFolder(dir_.path());
        QDir(dir_.path()).mkpath(QStringLiteral("Data/ICON/machine图标"));
        QDir(dir_.path()).mkpath(QStringLiteral("Data/ICON/part图标"));
    }
    QString file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    void picture(const QString& relative, const char* format = "PNG", QSize size = QSize(20, 20)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(file(relative), format));
    }
    // Slot 6 as a library file gives it: rows of ten cells, pages of 60 rows.
    static Module1::GridSlot& library(int table, int rows)
    {
        Module1::GridSlot& g = Module1::grid_Slot(table);
        g = Module1::GridSlot{};
        g.grid_tableID = table;
        g.grid_Mode = 2;
        g.grid_numCol = 10;
        g.grid_rowTotal = rows;
        for (int r = 1; r <= rows; ++r)
            g.setRowValue(r, 1);
        g.grid_pageRows = 60;
        g.grid_numPage = 0;
        for (int first = 1, p = 1; first <= rows; first += 60, ++p) {
            g.setPage(p, first, std::min(rows, first + 59));
            g.grid_numPage = p;
        }
        return g;
    }
    QString cellPath(const QString& relative) const
    {
        return textfile::programFolder() + QLatin1Char('\\') + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    ui::IconLibraryWindow* openDevices()
    {
        action("m_31")->trigger();
        settle();
        return ui::icon_Window(IconLibraryKind::Devices);
    }

    QTemporaryDir dir_;
};

TEST_F(IconWindows, TheDeviceLibraryOpensFromTheMenuWithItsPictures)
{
    QAction* item = action("m_31");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(action("m_38")->isEnabled());
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->window()->isMaximized());
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("ICON图库"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("设备图标（ICON）图库"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(g.num_col, 10);
    EXPECT_EQ(g.Label3[9], QStringLiteral("列10"));
    // The library's first row: its pictures drawn at two thirds of the cell or at their own size.
    int shown = 0;
    for (int k = 1; k <= 10; ++k)
        if (!g.Image2[size_t(k)].image.isNull()) {
            ++shown;
            const QRectF frame = g.cellFrame(k);
            EXPECT_TRUE(frame.contains(g.pictureRect(k))) << k;
        }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(Module1::grid_Slot(6).grid_Built, 1);

    // "添加数据行" adds an empty row; "退出" writes the page back and hides the window.
    const int rows = g.num_guan;
    click(w->Command1);
    EXPECT_EQ(g.num_guan, rows + 1);
    EXPECT_TRUE(line(g, rows + 1).join(QString()).isEmpty());
    click(w->Confirm);
    EXPECT_FALSE(w->window()->isVisible());
    EXPECT_EQ(Module1::grid_Slot(6).grid_Built, 0);
    EXPECT_EQ(Module1::grid_Slot(6).grid_rowTotal, rows + 1);
    // Opened again it is built again from the store.
    EXPECT_EQ(openDevices(), w);
    EXPECT_TRUE(w->window()->isVisible());
    EXPECT_EQ(g.num_guan, rows + 1);
}

TEST_F(IconWindows, PagesOfSixtyRowsAndAddingOnAFullPage)
{
    ownFolder();
    library(6, 150);
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(g.num_guan, 60);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("当前为第一页，没有前一页了！"));
    w->m_prepage->trigger();
    w->m_nextpage->trigger();
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral(" 61"));
    // The add button on a full page moves on to the next page; the menu's item only adds.
    click(w->Command1);
    EXPECT_EQ(g.cur_Sec, 3);
    EXPECT_EQ(Module1::grid_Slot(6).grid_rowTotal, 151);
    EXPECT_EQ(g.num_guan, 31);
    w->m_add->trigger();
    EXPECT_EQ(g.num_guan, 32);
}

TEST_F(IconWindows, APictureThatCannotBeShownLeavesItsCellEmptyWithAMessage)
{
    ownFolder();
    picture(QStringLiteral("Data/ICON/machine图标/good.png"));
    QFile bad(file(QStringLiteral("Data/ICON/machine图标/bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    Module1::GridSlot& g = library(6, 1);
    g.setCell(1, 1, cellPath(QStringLiteral("Data/ICON/machine图标/good.png")));
    g.setCell(2, 1, cellPath(QStringLiteral("Data/ICON/machine图标/bad.png")));
    g.setCell(3, 1, cellPath(QStringLiteral("Data/ICON/machine图标/gone.png")));
    g.setCell(4, 1, cellPath(QStringLiteral("Data/ICON/machine图标/good.png")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备图标库第1行 第2 列图片文件") + g.cell(2, 1) + QStringLiteral("丢失，请核查！"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("设备图标库第1行 第3 列图片文件丢失，请核查！文件名：") + g.cell(3, 1));
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);
    const grid::GridWindow& grid = w->Picture1->grid();
    EXPECT_FALSE(grid.Image2[1].image.isNull());
    EXPECT_TRUE(grid.Image2[2].image.isNull());
    EXPECT_TRUE(grid.Image2[3].image.isNull());
    EXPECT_FALSE(grid.Image2[4].image.isNull());  // the display went on
    // A small PNG keeps its own size (20 pixels of 15 twips).
    EXPECT_DOUBLE_EQ(grid.pictureRect(1).width(), 300.0);
}

TEST_F(IconWindows, EmptyingALibraryAsksFirstAndDeletesOnlyInsideItsPictureFolder)
{
    ownFolder();
    picture(QStringLiteral("Data/ICON/machine图标/a.png"));
    picture(QStringLiteral("Data/ICON/keep.png"));
    Module1::GridSlot& g = library(6, 2);
    g.setCell(1, 1, cellPath(QStringLiteral("Data/ICON/machine图标/a.png")));
    g.setCell(2, 1, cellPath(QStringLiteral("Data/ICON/machine图标/../keep.png")));
    g.setCell(1, 2, cellPath(QStringLiteral("Data/ICON/machine图标/gone.png")));
    init_ICON::filestr.clear();
    // The page shows what it can: a path through ".." is no file of the library, nor the missing one.
    test::desktop().expectMsgBoxContaining(QStringLiteral("第2 列图片文件丢失，请核查！文件名："), vbOK);
    test::desktop().expectMsgBoxContaining(QStringLiteral("第1 列图片文件丢失，请核查！文件名："), vbOK);
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);

    // No: nothing happens.
    test::desktop().expectMsgBox(vbNo, QStringLiteral("清空数据行将从磁盘删除本图标库中全部图片文件，是否继续？"));
    click(w->Command3);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/a.png"))));
    EXPECT_FALSE(g.cell(1, 1).isEmpty());
    // Yes, but the save dialog is cancelled: still nothing is deleted.
    test::desktop().expectMsgBox(vbYes, QStringLiteral("清空数据行将从磁盘删除本图标库中全部图片文件，是否继续？"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图标库内容更改，请重新保存图标库文件！"));
    test::desktop().expectSaveFile(QString());
    click(w->Command3);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/a.png"))));
    EXPECT_FALSE(g.cell(1, 1).isEmpty());

    // Yes with a file to save to: the picture inside the folder goes, the one the ".." names
    // outside it stays, the missing one is told, every cell is emptied and the library saved
    // (the page shown again tells its missing pictures no more: the cells are empty).
    const QString saved = file(QStringLiteral("empty.KVicon"));
    test::desktop().expectMsgBox(vbYes, QStringLiteral("清空数据行将从磁盘删除本图标库中全部图片文件，是否继续？"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图标库内容更改，请重新保存图标库文件！"));
    test::desktop().expectSaveFile(saved);
    test::desktop().expectMsgBoxContaining(QStringLiteral("图标文件名: ") + g.cell(1, 2), vbOK);
    click(w->Command3);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/a.png"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/keep.png"))));
    EXPECT_EQ(g.grid_rowTotal, 2);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 10; ++c)
            EXPECT_EQ(g.cell(c, r), QString());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(init_ICON::filestr, saved);
    EXPECT_EQ(w->Picture1->grid().cur_Sec, 1);
}

TEST_F(IconWindows, PartIconsGoWithTheirFolderStrictlyBelowThePartFolder)
{
    ownFolder();
    QDir(dir_.path()).mkpath(QStringLiteral("Data/ICON/part图标/box"));
    picture(QStringLiteral("Data/ICON/part图标/box/1.png"));
    picture(QStringLiteral("Data/ICON/part图标/box/2.png"));
    picture(QStringLiteral("Data/ICON/part图标/top.png"));
    Module1::GridSlot& g = library(7, 1);
    g.setCell(1, 1, cellPath(QStringLiteral("Data/ICON/part图标/box/1.png")));
    g.setCell(2, 1, cellPath(QStringLiteral("Data/ICON/part图标/box/2.png")));
    g.setCell(3, 1, cellPath(QStringLiteral("Data/ICON/part图标/top.png")));  // its folder is the part folder
    init_prtICON::filestr = file(QStringLiteral("parts.KVicon"));
    action("m_38")->trigger();
    settle();
    ui::IconLibraryWindow* w = ui::icon_Window(IconLibraryKind::Parts);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("prt_ICON图库"));
    test::desktop().expectMsgBox(vbYes, QStringLiteral("清空数据行将从磁盘删除本图标库中全部图片文件，是否继续？"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("图标文件名: ") + cellPath(QStringLiteral("Data/ICON/part图标/box")), vbOK);
    click(w->Command3);
    EXPECT_FALSE(QDir(file(QStringLiteral("Data/ICON/part图标/box"))).exists());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/part图标/top.png"))));
    EXPECT_TRUE(QDir(file(QStringLiteral("Data/ICON/part图标"))).exists());
}

// A press on a picture as the user makes it: the button at the centre of cell k's picture.
void pressPicture(ui::IconLibraryWindow* w, int k, Qt::MouseButton b)
{
    QTest::mousePress(w->Picture1, b, {}, GridUiTest::at(w->Picture1->grid().pictureRect(k)));
    if (w->m_ICON->isVisible())
        w->m_ICON->hide();
}

TEST_F(IconWindows, ARightPressSelectsACellWhoseMenuImportsAndDeletesItsPicture)
{
    ownFolder();
    QDir(dir_.path()).mkpath(QStringLiteral("outside"));
    picture(QStringLiteral("outside/press.png"), "PNG", QSize(64, 48));
    picture(QStringLiteral("Data/ICON/keep.png"));
    QFile junk(file(QStringLiteral("outside/junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();
    Module1::GridSlot& g = library(6, 61);
    g.setCell(5, 1, cellPath(QStringLiteral("Data/ICON/machine图标/../keep.png")));
    init_ICON::filestr = file(QStringLiteral("devices.KVicon"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("第5 列图片文件丢失"), vbOK);
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);
    grid::GridWindow& grid = w->Picture1->grid();

    // The template (no cell) and a left press: a selection without the menu; the right button
    // moves it to cell 13 (row 2, column 3) and pops the icon menu up.
    pressPicture(w, 2, Qt::LeftButton);
    EXPECT_EQ(icon_Windows::selection(IconLibraryKind::Devices).sel_Cell, 2);
    QTest::mousePress(w->Picture1, Qt::RightButton, {}, GridUiTest::at(grid.pictureRect(13)));
    EXPECT_TRUE(w->m_ICON->isVisible());
    w->m_ICON->hide();
    const icon_Windows::IconSelection sel = icon_Windows::selection(IconLibraryKind::Devices);
    EXPECT_EQ(sel.sel_Cell, 13);
    EXPECT_EQ(sel.sel_Row, 2);
    EXPECT_EQ(sel.sel_Col, 3);
    EXPECT_EQ(w->Picture1->selectedCell(), 13);

    // The dialog cancelled: nothing. A file that is no picture: refused, nothing copied.
    test::desktop().expectOpenFile(QString());
    w->m_importICON->trigger();
    test::desktop().expectOpenFile(file(QStringLiteral("outside/junk.png")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("读取的图标文件无效，请核查！"));
    w->m_importICON->trigger();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/junk.png"))));
    EXPECT_EQ(g.cell(3, 2), QString());

    // The import: the file copied into the device folder, the cell's new path saved in the
    // library file and its picture shown at its own size (64 x 48 pixels).
    test::desktop().expectOpenFile(file(QStringLiteral("outside/press.png")));
    w->m_importICON->trigger();
    const QString target = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\press.png");
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/press.png"))));
    EXPECT_EQ(g.cell(3, 2), target);
    EXPECT_EQ(grid.Text1[13], target);
    EXPECT_FALSE(grid.Image2[13].image.isNull());
    EXPECT_DOUBLE_EQ(grid.pictureRect(13).width(), 960.0);
    Module1::GridSlot saved = g;
    int status = 0;
    Model_base::open_ICON(init_ICON::filestr, 6, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Module1::grid_Slot(6).cell(3, 2), target);
    Module1::grid_Slot(6) = saved;

    // The same name again (in any letter case) is refused with the target's full path.
    QFile::copy(file(QStringLiteral("outside/press.png")), file(QStringLiteral("outside/PRESS.png")));
    pressPicture(w, 14, Qt::RightButton);
    test::desktop().expectOpenFile(file(QStringLiteral("outside/PRESS.png")));
    test::desktop().expectMsgBoxContaining(QStringLiteral("所导入的图标文件：") + textfile::programFolder(), vbOK);
    w->m_importICON->trigger();
    EXPECT_EQ(g.cell(4, 2), QString());

    // Deleting: the picture file goes, the cell is empty and the library saved without it.
    pressPicture(w, 13, Qt::RightButton);
    w->m_delICON->trigger();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Data/ICON/machine图标/press.png"))));
    EXPECT_EQ(g.cell(3, 2), QString());
    EXPECT_TRUE(grid.Image2[13].image.isNull());
    saved = g;
    Model_base::open_ICON(init_ICON::filestr, 6, status);
    EXPECT_EQ(Module1::grid_Slot(6).cell(3, 2), QString());
    Module1::grid_Slot(6) = saved;
    // An empty cell: nothing. A path that leads out of the device folder: the cell is emptied,
    // the file it names is not the library's and stays.
    w->m_delICON->trigger();
    pressPicture(w, 5, Qt::RightButton);
    w->m_delICON->trigger();
    EXPECT_EQ(g.cell(5, 1), QString());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/keep.png"))));
    // A missing file inside the folder cannot be deleted: told, the cell keeps its path.
    g.setCell(6, 1, cellPath(QStringLiteral("Data/ICON/machine图标/gone.png")));
    pressPicture(w, 6, Qt::RightButton);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("图标文件删除有误，或图标文件正在被使用，请核查！"));
    w->m_delICON->trigger();
    EXPECT_FALSE(g.cell(6, 1).isEmpty());
    // The single-cell deletion of an empty cell answers 1 without a word.
    EXPECT_EQ(icon_Windows::del_IconFile(2, 9), 1);

    // A page move clears the selection.
    w->m_nextpage->trigger();
    EXPECT_EQ(icon_Windows::selection(IconLibraryKind::Devices).sel_Cell, 0);
}

TEST_F(IconWindows, APartIconBringsItsFolderAndAFailedCopyLeavesNothingBehind)
{
    ownFolder();
    QDir(dir_.path()).mkpath(QStringLiteral("src/truck"));
    picture(QStringLiteral("src/truck/a.png"));
    picture(QStringLiteral("src/truck/truck001.png"));
    picture(QStringLiteral("src/truck/truck002.png"));
    Module1::GridSlot& g = library(7, 1);
    init_prtICON::filestr = file(QStringLiteral("parts.KVicon"));
    action("m_38")->trigger();
    settle();
    ui::IconLibraryWindow* w = ui::icon_Window(IconLibraryKind::Parts);
    ASSERT_NE(w, nullptr);
    pressPicture(w, 2, Qt::RightButton);

    // A picture in a folder too large to copy whole: the half-made folder is taken out again.
    QFile big(file(QStringLiteral("src/truck/big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(300 * 1024, 'x'));
    big.close();
    test::desktop().expectOpenFile(file(QStringLiteral("src/truck/truck001.png")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("读取的图标文件无效，请核查！"));
    {
        test::FileSizeLimit limit(100 * 1024);
        w->m_importICON->trigger();
    }
    EXPECT_FALSE(QDir(file(QStringLiteral("Data/ICON/part图标/truck"))).exists());
    EXPECT_EQ(g.cell(2, 1), QString());
    // Without the limit: every file of the folder comes along; the cell names the chosen frame.
    test::desktop().expectOpenFile(file(QStringLiteral("src/truck/truck001.png")));
    w->m_importICON->trigger();
    for (const char* name : {"a.png", "truck001.png", "truck002.png", "big.bin"})
        EXPECT_TRUE(QFile::exists(file(QStringLiteral("Data/ICON/part图标/truck/") + QLatin1String(name)))) << name;
    EXPECT_EQ(g.cell(2, 1), textfile::programFolder() + QStringLiteral("\\Data\\ICON\\part图标\\truck\\truck001.png"));
    // The same folder again: refused. A picture with no folder of its own: refused.
    pressPicture(w, 3, Qt::RightButton);
    test::desktop().expectOpenFile(file(QStringLiteral("src/truck/truck002.png")));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("该图标已存在，请更换其他图标文件或更改导入图标的目录名称！"));
    w->m_importICON->trigger();
    test::desktop().expectOpenFile(QStringLiteral("/truck001.png"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("读取的图标文件无效，请核查！"));
    w->m_importICON->trigger();
    EXPECT_EQ(g.cell(3, 1), QString());
    // Deleting takes the icon's whole folder.
    pressPicture(w, 2, Qt::RightButton);
    w->m_delICON->trigger();
    EXPECT_FALSE(QDir(file(QStringLiteral("Data/ICON/part图标/truck"))).exists());
    EXPECT_TRUE(QDir(file(QStringLiteral("Data/ICON/part图标"))).exists());
    EXPECT_EQ(g.cell(2, 1), QString());
}

TEST_F(IconWindows, ADoubleClickBindsThePictureToTheElementUnderEdit)
{
    ownFolder();
    picture(QStringLiteral("Data/ICON/machine图标/lathe.bmp"), "BMP", QSize(64, 48));
    picture(QStringLiteral("Data/ICON/machine图标/drill.bmp"), "BMP", QSize(30, 20));
    picture(QStringLiteral("Data/ICON/machine图标/press.png"));
    Module1::GridSlot& g = library(6, 61);
    g.setCell(1, 1, cellPath(QStringLiteral("Data/ICON/machine图标/lathe.bmp")));
    g.setCell(2, 1, cellPath(QStringLiteral("Data/ICON/machine图标/press.png")));
    g.setCell(1, 61, cellPath(QStringLiteral("Data/ICON/machine图标/drill.bmp")));
    ModelPtr m;
    ASSERT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("M1"), Model_base::CreateKind::Machine, 0,
                                        QString(), m));
    const int icon = Model_drawings::new_DrawIndex();
    drawings& d = Model_drawings::make_Item(icon);
    d.typeID = DrawKind::Icon;
    d.icon_ID = Model_drawings::new_ImageSlot();
    d.str = QStringLiteral("old.bmp");
    m->num_Dis += 1;
    m->set_displayItem(icon, m->num_Dis);
    Model_base::cur_EditNode = m;
    ui::IconLibraryWindow* w = openDevices();
    ASSERT_NE(w, nullptr);
    grid::GridWindow& grid = w->Picture1->grid();
    auto dbl = [&](int k) { QTest::mouseDClick(w->Picture1, Qt::LeftButton, {}, at(grid.pictureRect(k))); };

    // Nothing waits to be placed on the layout: the double click does nothing.
    dbl(1);
    EXPECT_TRUE(R_Layout::cur_IconFile.isEmpty());
    EXPECT_EQ(d.str, QStringLiteral("old.bmp"));
    // Another drawing tool of the layout does not wait for an icon either.
    R_Layout::layout_ToolID = R_Layout::LayoutTool::Palette;
    R_Layout::draw_ToolState[R_Layout::DrawTool::Pipe] = 1;
    dbl(1);
    EXPECT_TRUE(R_Layout::cur_IconFile.isEmpty());
    EXPECT_EQ(d.str, QStringLiteral("old.bmp"));
    R_Layout::draw_ToolState[R_Layout::DrawTool::Pipe] = 0;
    R_Layout::layout_ToolID = R_Layout::LayoutTool::None;
    // With the device icon tool down, an empty cell is told; the window stays.
    R_Layout::draw_ToolState[R_Layout::DrawTool::DeviceIcon] = 1;
    test::desktop().expectMsgBox(vbOK, QStringLiteral("所选择图标单元没有图标文件，请核查！"));
    dbl(5);
    EXPECT_TRUE(w->window()->isVisible());

    // A plain picture: the machine's icon item takes it at once, at its natural size, and the
    // library window hides.
    dbl(1);
    EXPECT_EQ(R_Layout::cur_IconFile, g.cell(1, 1));
    EXPECT_EQ(d.str, g.cell(1, 1));
    EXPECT_EQ(d.icon_width, 960);
    EXPECT_EQ(d.icon_height, 720);
    EXPECT_EQ(Model_drawings::draw_Visible[size_t(icon)], 1);
    EXPECT_EQ(R_Layout::cur_ImageID, d.icon_ID);
    ASSERT_NE(R_Layout::Picture1().sprite(d.icon_ID), nullptr);
    EXPECT_FALSE(R_Layout::Picture1().sprite(d.icon_ID)->picture().isNull());
    EXPECT_FALSE(w->window()->isVisible());

    // A PNG picture: the icon is hidden until the layout's next click places it; the device
    // window leaves the item's picture as it was until then.
    EXPECT_EQ(openDevices(), w);
    dbl(2);
    EXPECT_EQ(R_Layout::cur_IconFile, g.cell(2, 1));
    EXPECT_EQ(Model_drawings::draw_Visible[size_t(icon)], 0);
    EXPECT_EQ(d.str, g.cell(1, 1));
    EXPECT_FALSE(w->window()->isVisible());

    // A cell of the second page binds that page's row.
    openDevices();
    w->m_nextpage->trigger();
    dbl(1);
    EXPECT_EQ(d.str, g.cell(1, 61));
    EXPECT_EQ(d.icon_width, 450);

    // A variable under edit: a fresh picture control shows the picture, no item changes.
    ModelPtr v = variable(QStringLiteral("v"), 1);
    Model_base::cur_EditNode = v;
    openDevices();
    w->m_prepage->trigger();
    dbl(1);
    EXPECT_NE(R_Layout::cur_ImageID, d.icon_ID);
    const canvas::Sprite* control = R_Layout::Picture1().sprite(R_Layout::cur_ImageID);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->visible);
    EXPECT_FALSE(control->stretch);
    EXPECT_DOUBLE_EQ(control->width, 960.0);
    EXPECT_EQ(d.str, g.cell(1, 61));

    // Nobody under edit: the window's own error message.
    Model_base::cur_EditNode.reset();
    openDevices();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("init_ICON out: 对象加载错误或已加载，请核查！"));
    dbl(1);
    R_Layout::draw_ToolState[R_Layout::DrawTool::DeviceIcon] = 0;
}

}  // namespace
