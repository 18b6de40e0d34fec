// The rule editor and the user-function dialog as docs/rule-editor.png and docs/function-dialog.png
// show them: the main window with the initialize action in the editor, and with a function's
// dialog. The text is drawn in its colours (blue words and green comments reach the screen).
// With KOVA_SCREENSHOT_DIR set (run under Xvfb with the xcb platform) the pictures are written
// into that folder.
#include "RuleEditorSupport.h"

#include "engine/script/Declarations.h"
#include "ui/init_Function.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>

using namespace kova;
using namespace kova::test;

namespace {

// Pixels of the text box drawn near a colour.
int pixelsNear(const QImage& image, QColor c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40
                && std::abs(p.blue() - c.blue()) < 40)
                ++n;
        }
    return n;
}

TEST_F(RuleEditorTest, ScreenshotOfTheEditor)
{
    window->resize(1500, 950);
    settle();
    Model_base::init_ActionStr = QStringLiteral(
        "' 初始化：两台机器的能力\r\n"
        "Dim n\r\n"
        "n = 2\r\n"
        "If MM_Model_M1.capacity > 0 Then\r\n"
        "      MM_Model_M2.capacity = n   ' 第二台机器\r\n"
        "End If\r\n"
        "push_to = array(MM_Model_M2, \"ship\")");
    action("m_51")->trigger();
    ASSERT_TRUE(ed());
    ed()->Text2->setText(QStringLiteral("capacity"));
    ed()->Text3->setText(QStringLiteral("speed"));
    settle();
    const QImage text = ed()->text1->viewport()->grab().toImage();
    EXPECT_GT(pixelsNear(text, QColor(0, 0, 255)), 20);
    EXPECT_GT(pixelsNear(text, QColor(0, 128, 0)), 20);
    kova::test::keepScreenshot(window.get(), "rule-editor.png");
}

TEST_F(RuleEditorTest, ScreenshotOfTheFunctionDialog)
{
    window->resize(1500, 950);
    settle();
    ModelPtr area = node(Model_base::CreateKind::Function, "Area", 2);
    area->num_var = 2;
    area->set_varStr(QStringLiteral("w"), 1);
    area->set_varType(QStringLiteral("Single"), 1);
    area->set_varStr(QStringLiteral("h"), 2);
    area->set_varType(QStringLiteral("Single"), 2);
    area->funcStr = QStringLiteral("MM_Model_Area = w * h");
    Model_base::rebuild_NodeList();
    ui::init_Function* d = ui::show_FunctionDialog(area);
    ASSERT_TRUE(d);
    QTest::mouseClick(d->Command5, Qt::LeftButton);
    ASSERT_TRUE(ed());
    typeAtEnd(QStringLiteral("w、h：宽与高"));
    QTest::mouseClick(ed()->Com2, Qt::LeftButton);
    settle();
    d->Combo2->setCurrentIndex(1);
    d->Combo2->activated(1);
    settle();
    EXPECT_EQ(d->Text1->text(), QStringLiteral("h"));
    kova::test::keepScreenshot(window.get(), "function-dialog.png");
}

}  // namespace
