// Models whose parts move on the layout: elements made through the node factory with icon items
// on their nodes, pictures of one colour written below a program folder of the test, and the
// frames of the moves recorded as a window sees them. The frame delay is 1 ms, so every frame
// yields exactly once (the scripted desktop's time moves only when the program sleeps).
#pragma once

#include "LayoutTestSupport.h"

#include "../engine/elements/support.h"

#include "drawing/Animation.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace kova::test {

class AnimationTest : public LayoutTestOf<ElementTest> {
protected:
    static constexpr float kIcon = 300.0f;  // icon side in layout units: 20 pixels at zoom 1

    void SetUp() override
    {
        LayoutTestOf<ElementTest>::SetUp();
        ASSERT_TRUE(dir_.isValid());
        textfile::setProgramFolder(dir_.path());
        Model_base::dis_Speed = 1;
        desktop().setDoEventsHook([this] { onYield(); });
    }
    void TearDown() override
    {
        desktop().setDoEventsHook(nullptr);
        textfile::setProgramFolder(QString());
        LayoutTestOf<ElementTest>::TearDown();
    }

    // A picture of one colour, w x h pixels, in the program folder's "Data\ICON"; answers the
    // program path a model stores for it.
    QString picture(const QString& name, canvas::Rgb colour, int w = 20, int h = 20)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Data/ICON"));
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(QColor::fromRgb(canvas::toPixel(colour)));
        EXPECT_TRUE(img.save(dir_.filePath(QStringLiteral("Data/ICON/") + name), nullptr, 100)) << name.toStdString();
        return QStringLiteral("\\Data\\ICON\\") + name;
    }
    // An icon item of the node with its top-left corner at (x, y), kIcon square.
    int icon(model& node, float x, float y, const QString& picture)
    {
        const int i = addItem(node, DrawKind::Icon);
        drawings& d = draw(i);
        d.current_X = x;
        d.current_Y = y;
        d.icon_width = d.icon_height = static_cast<int32_t>(kIcon);
        d.str = picture;
        return i;
    }
    static ModelPtr nodeOf(const QString& name) { return Model_base::node_ByFullName(QStringLiteral("MM_Model_") + name); }

    // A part of source `src` as the source makes it (on-create rule and animation included).
    static PartPtr newPart(Part& src) { return src.make_Part(); }

    // What a window shows at a yield: the picture control in front (the moving part's: every
    // frame brings it there), and the canvas.
    struct Frame {
        int32_t slot = 0;
        double left = 0.0;
        double top = 0.0;
        bool visible = false;
        QImage screen;
    };
    std::vector<Frame> frames;
    bool keepScreens = false;

    void onYield()
    {
        Frame f;
        const canvas::Sprite* front = nullptr;
        for (int i = 1; i < canvas().spriteCount(); ++i)
            if (const canvas::Sprite* s = canvas().sprite(i); s && (!front || s->zOrder() > front->zOrder())) {
                front = s;
                f.slot = i;
            }
        if (front) {
            f.left = front->left;
            f.top = front->top;
            f.visible = front->visible;
        }
        if (keepScreens)
            f.screen = canvas().render();
        frames.push_back(f);
    }

    // Whether a colour is within a few steps of another in every channel (JPEG pictures).
    static bool near(canvas::Rgb a, canvas::Rgb b)
    {
        return std::abs(canvas::red(a) - canvas::red(b)) <= 8 && std::abs(canvas::green(a) - canvas::green(b)) <= 8
               && std::abs(canvas::blue(a) - canvas::blue(b)) <= 8;
    }
    static canvas::Rgb pixel(const QImage& img, int x, int y) { return canvas::fromPixel(img.pixel(x, y)); }

    QTemporaryDir dir_;
};

}  // namespace kova::test
