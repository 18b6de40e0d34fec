// A layout read back from its model file onto the canvas: the icons whose pictures are there show
// them; an icon whose picture is missing is told once, by the read, and its picture control shows
// nothing, with no warning from the redraw that follows the read.
#include "LayoutTestSupport.h"

#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"

#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

TEST_F(LayoutTest, AnIconWithoutItsPictureIsToldOnceByTheReadAndShowsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shown = dir.filePath(QStringLiteral("red.bmp"));
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(shown, "BMP"));
    const QString gone = dir.filePath(QStringLiteral("gone.bmp"));
    ModelPtr g = make(main(), QStringLiteral("G"));
    for (const QString& picture : {shown, gone}) {
        drawings& d = draw(addItem(*g, DrawKind::Icon));
        d.str = picture;
        d.current_X = 10 * kT;
        d.current_Y = (picture == shown ? 10 : 40) * kT;
        d.icon_width = int(8 * kT);
        d.icon_height = int(6 * kT);
    }
    const QString file = dir.filePath(QStringLiteral("m.KVsim"));
    Model_base::cur_FilePath = file;
    ASSERT_TRUE(Model_base::save_ModelMDL(Model_base::model_MainNode));

    // A fresh program with the layout, reading the whole model as the open command does.
    SetUp();
    Model_base::reset_SystemDefaults();
    Model_base::unlink_Node(Model_base::model_MainNode);
    Model_base::model_tree().remove(QStringLiteral("MM_Model"));
    test::desktop().expectMsgBox(vbOK,
                                 QStringLiteral("找不到图标文件：") + gone + QStringLiteral(" 打开文件失败，请核查！"));
    Model_base::cur_FilePath = file;
    ModelPtr top;
    ASSERT_EQ(Model_base::open_ModelMDL(Model_base::model_Root, top), Model_base::ReadResult::Done);
    EXPECT_EQ(test::desktop().messageCount(), 1);

    const drawings& a = draw(top->Child_Head->NextNode->get_displayItem(1));
    const drawings& b = draw(top->Child_Head->NextNode->get_displayItem(2));
    const canvas::Sprite* withPicture = canvas().sprite(a.icon_ID);
    const canvas::Sprite* without = canvas().sprite(b.icon_ID);
    ASSERT_TRUE(withPicture && without);
    EXPECT_TRUE(withPicture->visible);
    EXPECT_EQ(withPicture->picture().size(), QSize(8, 6));
    EXPECT_TRUE(without->picture().isNull());
    // On the composed canvas the picture stands at its place and nothing where the other one is.
    const QImage screen = canvas().render();
    EXPECT_EQ(count(screen, kRed, QRect(10, 10, 8, 6)), 8 * 6);
    EXPECT_EQ(count(screen, canvas().backColor(), QRect(10, 40, 8, 6)), 8 * 6);
}
