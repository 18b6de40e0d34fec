// The icon library windows: the picture-cell grid of a library opened from the menu, its pages
// and rows, the pictures that cannot be shown, and the reset that empties a library.
#include "GridUiSupport.h"

#include "grid/IconWindows.h"
#include "persistence/IconLibrary.h"
#include "platform/textfile/ProgramFolder.h"
#include "ui/IconWindows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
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

}  // namespace
