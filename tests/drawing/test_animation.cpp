// The moves of parts during a run: driven through the sources, buffers and machines that make and
// pass the parts, with the frames recorded at each yield of the frame delay and the canvas
// rendered as the window shows it. Positions are canvas units (layout units at zoom 1, 15 to the
// pixel); the pictures are 20-pixel squares of one colour.
#include "AnimationTestSupport.h"

#include "engine/model/LayoutHooks.h"
#include "drawing/GdiPlus.h"
#include "engine/elements/ElementHooks.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunDriver.h"

#include <cmath>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;
using kova::Model_drawings::cacu_dirAngle;
using kova::Model_drawings::cacu_linePoint;

namespace {

class Moves : public AnimationTest {
protected:
    // The source "Src" with its icon (the parts' picture, red) at (x, y), pushing to `to`.
    Part& src(const QString& to, float x = 150, float y = 600, const QString& interval = QStringLiteral("5"))
    {
        Part& s = source(QStringLiteral("Src"), interval);
        s.icon_ID = icon(*nodeOf(QStringLiteral("Src")), x, y, picture(QStringLiteral("part000.jpg"), kRed));
        s.pushStr0 = to.isEmpty() ? pushTo(QStringLiteral("-1\\")) : pushToNode(QStringLiteral("MM_Model_") + to);
        return s;
    }
    buffer& store(const QString& name, float x, float y, BufferMode mode = BufferMode::Default,
                  const QString& threshold = QStringLiteral("0"))
    {
        buffer& b = buf(name, mode, 100, threshold);
        b.icon_ID = icon(*nodeOf(name), x, y, picture(name + QStringLiteral(".jpg"), kBlue));
        return b;
    }
    machine& station(const QString& name, float x, float y)
    {
        machine& m = mac(name, QStringLiteral("1"), QStringLiteral("1"));
        m.icon_ID = icon(*nodeOf(name), x, y, picture(name + QStringLiteral(".jpg"), kGreen));
        return m;
    }
    static PartPtr first(const buffer& b) { return b.head->NextNode; }
    // The store "M" that ships its parts one time unit after they came, fed by "Src" every 5; its
    // first part has come.
    buffer& shippingStore()
    {
        buffer& b = store(QStringLiteral("M"), 1650, 600, BufferMode::Max, QStringLiteral("1"));
        b.pushStr0 = pushTo(QStringLiteral("-1\\"));
        src(QStringLiteral("M"));
        runUntil(0.0f);
        EXPECT_EQ(first(b)->image_ID, 1);
        return b;
    }
    std::vector<std::pair<double, double>> positions() const
    {
        std::vector<std::pair<double, double>> v;
        for (const Frame& f : frames)
            v.emplace_back(f.left, f.top);
        return v;
    }
};

}  // namespace

TEST_F(Moves, DirectionTableIsReadByTheAngleTheDefaultsFilled)
{
    // The model defaults wrote it (the fixture makes the system elements): 100 cos and 100 sin.
    EXPECT_DOUBLE_EQ(Model_drawings::dir_Cos(0), 100.0);
    EXPECT_NEAR(Model_drawings::dir_Sin(90), 100.0, 1e-9);
    EXPECT_LT(std::fabs(Model_drawings::dir_Cos(90)), 0.001);
    EXPECT_LT(std::fabs(Model_drawings::dir_Cos(270)), 0.001);
    EXPECT_NEAR(Model_drawings::dir_Cos(180), -100.0, 1e-9);
    EXPECT_NEAR(Model_drawings::dir_Sin(30), 50.0, 1e-5);
    EXPECT_NEAR(Model_drawings::dir_Cos(360), 100.0, 1e-9);
    EXPECT_EQ(Model_drawings::dir_Cos(35), 0.0);   // not a line of the table
    EXPECT_EQ(Model_drawings::dir_Cos(370), 0.0);  // past it

    const double rad = 3.14159265358979 / 180.0;
    struct Case {
        double dx, up;
        int angle;
    };
    const Case cases[] = {
        {10, 0, 0}, {0, 10, 90}, {0, -10, 270}, {-10, 0, 180},
        {std::cos(30 * rad), std::sin(30 * rad), 30},
        {std::cos(33 * rad), std::sin(33 * rad), 30},
        {std::cos(5 * rad), -std::sin(5 * rad), 0},  // the line of 350 degrees is not tried
        {std::cos(20 * rad), -std::sin(20 * rad), 340},
        {10, 0.002, 0},  // slightly above the axis
        {0, 0, 0},       // no motion
        {std::cos(160 * rad), std::sin(160 * rad), 160},
        {std::cos(252 * rad), std::sin(252 * rad), 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cacu_dirAngle(c.dx, c.up, 77), c.angle) << c.dx << " " << c.up;

    // Without the table only the axis directions are known; other motions keep the angle given.
    reset_All();
    EXPECT_EQ(cacu_dirAngle(10, 10, 77), 77);
    EXPECT_EQ(cacu_dirAngle(0, 10, 77), 90);
}

TEST_F(Moves, PointAlongALine)
{
    EXPECT_EQ(cacu_linePoint(5, 0, 0, 30, 40), QPointF(3, 4));
    EXPECT_EQ(cacu_linePoint(100, 0, 0, 30, 40), QPointF(60, 80));  // past the end, on the line
    EXPECT_EQ(cacu_linePoint(0.005, 1, 2, 30, 40), QPointF(1, 2));  // below 0.01: the start
    EXPECT_EQ(cacu_linePoint(5, 7, 7, 7, 7), QPointF(7, 7));        // no line
}

TEST_F(Moves, ANewPartTravelsInTenFramesToAnEmptyBuffer)
{
    buffer& b = store(QStringLiteral("B"), 1650, 600);
    src(QStringLiteral("B"));
    keepScreens = true;
    runUntil(0.0f);

    ASSERT_EQ(b.Nparts(), 1);
    const Part& p = *first(b);
    EXPECT_EQ(p.image_ID, 1);
    EXPECT_EQ(p.image_iconStr, QStringLiteral("\\Data\\ICON\\part000.jpg"));
    // From the source's corner towards half an icon left of the buffer's, for the distance between
    // the corners: straight right, so the tenth frame stands on the buffer's corner.
    ASSERT_EQ(frames.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_DOUBLE_EQ(frames[i - 1].left, 150 + 150 * i) << i;
        EXPECT_DOUBLE_EQ(frames[i - 1].top, 600) << i;
        EXPECT_TRUE(frames[i - 1].visible);
    }
    EXPECT_EQ(p.X, 1650.0f);
    EXPECT_EQ(p.Y, 600.0f);
    // The fifth frame as the window shows it: the part's picture at pixel (60, 40), 20 pixels square.
    const QImage& fifth = frames[4].screen;
    EXPECT_TRUE(near(pixel(fifth, 60, 40), kRed));
    EXPECT_TRUE(near(pixel(fifth, 79, 59), kRed));
    EXPECT_EQ(pixel(fifth, 80, 60), kWhite);
    EXPECT_EQ(pixel(fifth, 59, 39), kWhite);
}

TEST_F(Moves, ASecondPartQueuesOneIconWidthLeftOfTheFirst)
{
    buffer& b = store(QStringLiteral("B"), 1650, 1050);
    src(QStringLiteral("B"), 150, 150, QStringLiteral("1"));
    runUntil(0.0f);
    ASSERT_EQ(b.Nparts(), 1);
    // Diagonal: the frames run towards (1500, 1050), half an icon left of the corner, for the
    // length of the way to the corner itself.
    const double length = std::hypot(1500.0, 900.0);
    const double ux = 1350.0 / std::hypot(1350.0, 900.0);
    const double uy = 900.0 / std::hypot(1350.0, 900.0);
    ASSERT_EQ(frames.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NEAR(frames[i - 1].left, 150 + ux * length * i / 10, 1e-6) << i;
        EXPECT_NEAR(frames[i - 1].top, 150 + uy * length * i / 10, 1e-6) << i;
    }
    const Part& a = *first(b);
    EXPECT_NEAR(a.X, 150 + ux * length, 1e-3);
    EXPECT_NEAR(a.Y, 150 + uy * length, 1e-3);

    frames.clear();
    runUntil(1.0f);  // the next part of the source
    ASSERT_EQ(b.Nparts(), 2);
    const Part& c = *a.NextNode;
    EXPECT_EQ(c.image_ID, 2);
    ASSERT_EQ(frames.size(), 11u);  // the travel, then one frame at its place in the queue
    EXPECT_EQ(frames[10].slot, 2);
    EXPECT_NEAR(frames[10].left, a.X - kIcon, 1e-3);
    EXPECT_NEAR(frames[10].top, frames[9].top, 1e-9);
    EXPECT_NEAR(c.X, a.X - kIcon, 1e-3);
    EXPECT_NEAR(c.Y, frames[9].top, 1e-3);
}

TEST_F(Moves, WithPathBuffersANewPartIsShownAtHalfAndWholeWayWithoutWaiting)
{
    store(QStringLiteral("B"), 1650, 600);
    src(QStringLiteral("B"));
    has_bfType4 = 1;
    std::vector<double> shown;
    canvas().changed = [&] {
        const canvas::Sprite* s = canvas().sprite(1);
        if (s && s->visible && (shown.empty() || shown.back() != s->left))
            shown.push_back(s->left);
    };
    runUntil(0.0f);
    canvas().changed = nullptr;
    EXPECT_EQ(shown, (std::vector<double>{900, 1650}));
    EXPECT_EQ(test::desktop().doEventsCount(), 0);
    EXPECT_EQ(test::desktop().sleptMilliseconds(), 0);
}

TEST_F(Moves, TheFrameDelayYieldsUntilItHasPassed)
{
    store(QStringLiteral("B"), 1650, 600);
    src(QStringLiteral("B"));
    dis_Speed = 10;
    runUntil(0.0f);
    // Ten frames of 10 ms: a yield and a rest of 1 ms each time round.
    EXPECT_EQ(test::desktop().sleptMilliseconds(), 100);
    EXPECT_EQ(test::desktop().doEventsCount(), 100);
    frames.clear();
    dis_Speed = 0;  // no delay: every frame at once
    runUntil(5.0f);
    EXPECT_TRUE(frames.empty());
}

TEST_F(Moves, APartLeavingFromABufferGivesItsSlotBack)
{
    buffer& b = shippingStore();
    EXPECT_TRUE(canvas().sprite(1)->visible);
    EXPECT_EQ(Model_drawings::image_Used[1], 1);
    runUntil(1.0f);  // the timed exit ships it
    EXPECT_EQ(b.Nparts(), 0);
    EXPECT_FALSE(canvas().sprite(1)->visible);
    EXPECT_EQ(Model_drawings::image_Used[1], 0);
    runUntil(5.0f);  // the next part takes the lowest free slot again
    ASSERT_EQ(b.Nparts(), 1);
    EXPECT_EQ(first(b)->image_ID, 1);
    EXPECT_TRUE(canvas().sprite(1)->visible);
}

TEST_F(Moves, PartsStraightOutOfTheirSourceShowNothing)
{
    src(QString());
    runUntil(0.0f);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(Model_drawings::image_Used[1], 0);
}

TEST_F(Moves, WithPartMovesOffNothingIsShownYetALeavingPartGivesItsPictureBack)
{
    buffer& b = shippingStore();
    frmMDI::run_View().partAnimation = false;  // a fast run follows
    runUntil(1.0f);
    // The shipped part's picture does not stay behind on the layout.
    EXPECT_FALSE(canvas().sprite(1)->visible);
    EXPECT_EQ(Model_drawings::image_Used[1], 0);
    frames.clear();
    runUntil(5.0f);
    ASSERT_EQ(b.Nparts(), 1);
    EXPECT_EQ(first(b)->image_ID, 0);  // no slot taken
    EXPECT_EQ(first(b)->X, 0.0f);      // no position stored
    EXPECT_TRUE(frames.empty());
}

TEST_F(Moves, NoFreeImageSlotIsToldAndTheMoveIsNotShown)
{
    buffer& b = store(QStringLiteral("B"), 1650, 600);
    src(QStringLiteral("B"));
    std::fill(Model_drawings::image_Used.begin() + 1, Model_drawings::image_Used.end(), 1);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("dis_prtPush out: 没有image_Icon地址可用了！"));
    runUntil(0.0f);
    ASSERT_EQ(b.Nparts(), 1);
    EXPECT_EQ(first(b)->image_ID, 0);
    EXPECT_TRUE(frames.empty());
}

TEST_F(Moves, BufferToBufferEndsOnTheTargetCornerAndABufferWithoutIconHidesThePart)
{
    buffer& a = store(QStringLiteral("A"), 1650, 600, BufferMode::Max, QStringLiteral("1"));
    buffer& c = store(QStringLiteral("C"), 1650, 1500);
    buf(QStringLiteral("Bare"), BufferMode::Default, 100);
    a.pushStr0 = pushToNode(QStringLiteral("MM_Model_C"));
    src(QStringLiteral("A"));
    runUntil(0.0f);
    frames.clear();
    runUntil(1.0f);
    ASSERT_EQ(c.Nparts(), 1);
    ASSERT_EQ(frames.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_DOUBLE_EQ(frames[i - 1].left, 1650) << i;
        EXPECT_DOUBLE_EQ(frames[i - 1].top, 600 + 90 * i) << i;
    }
    EXPECT_EQ(first(c)->X, 1650.0f);
    EXPECT_EQ(first(c)->Y, 1500.0f);

    // On to a buffer without icon item: the picture is hidden, the part keeps its slot.
    c.pushStr0 = pushToNode(QStringLiteral("MM_Model_Bare"));
    PartPtr p = first(c);
    simu_Clock = 2.0f;
    cur_Part = p;
    ASSERT_EQ(c.F_condition(), 1);
    c.action_on_Output();
    EXPECT_FALSE(canvas().sprite(p->image_ID)->visible);
    EXPECT_EQ(Model_drawings::image_Used[p->image_ID], 1);
}

TEST_F(Moves, AMissingTargetPictureIsToldByTheBufferAlone)
{
    buffer& a = store(QStringLiteral("A"), 1650, 600, BufferMode::Max, QStringLiteral("1"));
    buffer& c = store(QStringLiteral("C"), 1650, 1500);
    machine& m = station(QStringLiteral("M"), 150, 1500);
    a.pushStr0 = pushToNode(QStringLiteral("MM_Model_C"));
    src(QStringLiteral("A"));
    runUntil(0.0f);
    draw(c.icon_ID).str = QStringLiteral("\\Data\\ICON\\gone.jpg");
    frames.clear();
    test::desktop().expectMsgBox(
        vbOK, QStringLiteral("buf_Push:Target_drawID已经设置了图标图元，但因文件目录改变找不到图标文件了，也退出动画过程!"));
    runUntil(1.0f);
    EXPECT_TRUE(frames.empty());
    PartPtr p = first(c);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->X, 1650.0f);  // where its last shown move left it
    EXPECT_EQ(p->Y, 600.0f);

    // A machine output to the same buffer stops silently.
    cur_Part = p;
    m.output_Type = 2;
    m.output_Index = c.bf_ID;
    m.action_on_Output();
    EXPECT_TRUE(frames.empty());
    // A stored picture path is found whatever its letter case.
    draw(c.icon_ID).str = QStringLiteral("\\DATA\\icon\\C.JPG");
    m.action_on_Output();
    EXPECT_EQ(frames.size(), 11u);  // the travel and its place behind the part already there
}

TEST_F(Moves, MachineOutputsByKind)
{
    buffer& b = store(QStringLiteral("B"), 1650, 600);
    buffer& c = store(QStringLiteral("C"), 150, 600);
    machine& m = station(QStringLiteral("M"), 1650, 1500);
    machine& n = station(QStringLiteral("N"), 150, 1500);
    src(QStringLiteral("B"));
    runUntil(0.0f);
    PartPtr p = first(b);
    cur_Part = p;

    // Kind 1: the push rule has not chosen yet.
    frames.clear();
    m.output_Type = 1;
    m.action_on_Output();
    EXPECT_TRUE(frames.empty());

    // Kind 3, to another machine's empty queue: from the machine's corner to the other's.
    m.output_Type = 3;
    m.output_Index = n.mac_ID;
    m.action_on_Output();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_DOUBLE_EQ(frames[9].left, 150);
    EXPECT_DOUBLE_EQ(frames[9].top, 1500);
    EXPECT_EQ(p->X, 150.0f);

    // Kind 2 from a machine without icon item: no travel, one frame at the target's corner.
    frames.clear();
    n.icon_ID = 0;
    n.output_Type = 2;
    n.output_Index = c.bf_ID;
    n.action_on_Output();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0].left, 150);
    EXPECT_DOUBLE_EQ(frames[0].top, 600);

    // Kind 4: the part leaves the model.
    m.output_Type = 4;
    m.action_on_Output();
    EXPECT_FALSE(canvas().sprite(p->image_ID)->visible);
    EXPECT_EQ(Model_drawings::image_Used[p->image_ID], 0);
}

TEST_F(Moves, ReleasedPartsStandAtTheBufferInFrontOfTheirLabourUnits)
{
    buffer& b = store(QStringLiteral("B"), 1650, 600);
    Part& s = src(QStringLiteral("B"));
    runUntil(0.0f);
    const PartPtr waiting = first(b);
    ASSERT_TRUE(waiting);
    // A labour unit stands behind the waiting part; two parts it carried wait in the store.
    auto unit = std::make_shared<Part>();
    unit->used_ID = PartRole::LaborUnit;
    unit->cre_ID = s.p_ID;
    b.add_Node(unit);
    for (int i = 0; i < 2; ++i) {
        auto carried = std::make_shared<Part>();
        carried->cre_ID = s.p_ID;
        carried->ass_ID = 7;
        all_Buffer[5]->add_Node(carried);
    }
    frames.clear();
    b.release_Part(7);
    ASSERT_EQ(b.Nparts(), 4);
    // Each is shown at the buffer's corner, then one icon width left of the queue's reference:
    // for the first the part in front of the unit, for the second the first (now the last part).
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_DOUBLE_EQ(frames[0].left, 1650);
    EXPECT_DOUBLE_EQ(frames[1].left, 1650 - kIcon);
    EXPECT_DOUBLE_EQ(frames[2].left, 1650);
    EXPECT_DOUBLE_EQ(frames[3].left, 1650 - 2 * kIcon);
    for (const Frame& f : frames)
        EXPECT_DOUBLE_EQ(f.top, 600);
    const Part* r1 = unit->NextNode.get();
    ASSERT_TRUE(r1 && r1->NextNode);
    EXPECT_EQ(r1->X, 1650 - kIcon);
    EXPECT_EQ(r1->NextNode->X, 1650 - 2 * kIcon);
    EXPECT_EQ(r1->Y, 600.0f);
    EXPECT_EQ(r1->image_ID, 2);
    EXPECT_EQ(r1->NextNode->image_ID, 3);
}

TEST_F(Moves, DirectionFramesFollowTheTravelAndFallBackToThePlainPicture)
{
    buffer& b = store(QStringLiteral("B"), 150, 150);
    src(QStringLiteral("B"), 150, 1500);
    // Frame 90 (straight up) exists, in yellow, with the extension in capitals.
    picture(QStringLiteral("part090.JPG"), canvas::rgb(255, 255, 0));
    keepScreens = true;
    runUntil(0.0f);
    ASSERT_EQ(frames.size(), 10u);
    // Straight up: the frame of 90 degrees.
    EXPECT_TRUE(near(pixel(frames[4].screen, frames[4].left / kT + 5, frames[4].top / kT + 5), canvas::rgb(255, 255, 0)));
    EXPECT_TRUE(near(pixel(frames[9].screen, 15, 15), canvas::rgb(255, 255, 0)));

    // Straight down there is no frame 270: the plain picture.
    store(QStringLiteral("C"), 150, 1500);
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_C"));
    frames.clear();
    PartPtr p = first(b);
    cur_Part = p;
    ASSERT_EQ(b.F_condition(), 1);
    b.action_on_Output();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_TRUE(near(pixel(frames[4].screen, frames[4].left / kT + 5, frames[4].top / kT + 5), kRed));
}

TEST_F(Moves, PngFramesArePaintedAndClearedToTheSnapshotWithTheQueuesShownAgain)
{
    buffer& b = store(QStringLiteral("B"), 1650, 600);
    Part& s = src(QStringLiteral("B"));
    draw(s.icon_ID).str = picture(QStringLiteral("part000.png"), kRed);
    // A part waiting in another buffer, shown by its picture control.
    buffer& w = store(QStringLiteral("W"), 150, 1500);
    auto waiting = std::make_shared<Part>();
    waiting->cre_ID = s.p_ID;
    waiting->image_ID = 9;
    waiting->image_iconStr = picture(QStringLiteral("wait.jpg"), kGreen);
    Model_drawings::image_Control(9).left = 300;
    Model_drawings::image_Control(9).top = 1500;
    Model_drawings::image_Control(9).width = Model_drawings::image_Control(9).height = kIcon;
    w.add_Node(waiting);
    // The run-start snapshot: the canvas background is the static layout (here green at the left).
    QImage snapshot(canvas().image().size(), QImage::Format_RGB32);
    snapshot.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            snapshot.setPixel(x, y, canvas::toPixel(kGreen));
    canvas().setPicture(snapshot);
    keepScreens = true;
    runUntil(0.0f);

    ASSERT_EQ(frames.size(), 10u);
    // During each frame the picture is painted on the canvas, its control hidden.
    EXPECT_FALSE(frames[4].visible);
    EXPECT_EQ(pixel(frames[4].screen, 60 + 5, 40 + 5), kRed);
    EXPECT_EQ(pixel(frames[4].screen, 5, 5), kGreen);
    // After it the canvas is the snapshot again, and the waiting part is shown.
    EXPECT_EQ(at(65, 45), kWhite);
    EXPECT_EQ(at(5, 5), kGreen);
    EXPECT_TRUE(canvas().sprite(9)->visible);
    EXPECT_TRUE(near(canvas::fromPixel(canvas().render().pixel(25, 105)), kGreen));
    EXPECT_EQ(first(b)->X, 1650.0f);
    EXPECT_EQ(gdiplus::live_Images(), 0);
}

TEST_F(Moves, ALabourUnitSentFromItsCampWalksItsPathBackwards)
{
    // A camp buffer with its icon, and a path buffer whose polyline runs from (150, 150) to
    // (3000, 150); the unit's first route link walks it backwards (its path element is negative).
    buffer& camp = store(QStringLiteral("Camp"), 1650, 1500);
    ModelPtr group = make(main(), QStringLiteral("Walk"));
    ModelPtr pathNode = make(*group, QStringLiteral("GPBpath_bf"), CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*pathNode, BufferMode::Path, 100, QStringLiteral("10"), {}, {}, {}));
    buffer& path = *all_Buffer[pathNode->ele_ID];
    const int line = addItem(*pathNode, DrawKind::Polyline);
    vertices(line, {{150, 150}, {3000, 150}});
    path.icon_ID = line;
    Part& s = source(QStringLiteral("Crew"));
    s.icon_ID = icon(*nodeOf(QStringLiteral("Crew")), 0, 0, picture(QStringLiteral("unit.jpg"), kRed));
    ASSERT_TRUE(add_pathLink(PathLink{1, 2, -float(path.bf_ID), 10, 0}));
    element_Hooks().routeLink = [](int step, int) { return step == 1 ? 1 : 0; };
    element_Hooks().linkPathNode = [](int) { return position(QStringLiteral("MM_Model_Walk")); };
    auto unit = std::make_shared<Part>();
    unit->used_ID = PartRole::LaborUnit;
    unit->cre_ID = s.p_ID;
    unit->num_Path = 1;
    unit->path_IDD = 1;
    camp.add_Node(unit);
    simu_Clock = 3.0f;
    camp.release_Labor();
    ASSERT_EQ(path.Nparts(), 1);
    ASSERT_EQ(frames.size(), 10u);
    // From the camp's corner to the line's last vertex.
    EXPECT_DOUBLE_EQ(frames[9].left, 3000);
    EXPECT_DOUBLE_EQ(frames[9].top, 150);
    EXPECT_EQ(unit->X, 3000.0f);

    // Without that link the line is entered at its first vertex.
    path_Links[1].pathID = float(path.bf_ID);
    path.del_Node(unit);
    camp.add_Node(unit);
    frames.clear();
    camp.release_Labor();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_DOUBLE_EQ(frames[9].left, 150);
    EXPECT_DOUBLE_EQ(frames[9].top, 150);
}

// ---- a real run: the run loop's drawing and the guard of the commands ----

namespace {
class AnimatedRun : public Moves {
protected:
    void SetUp() override
    {
        Moves::SetUp();
        buffer& b = store(QStringLiteral("M"), 1650, 600, BufferMode::Max, QStringLiteral("1"));
        b.pushStr = QStringLiteral("push_to = array(\"ship\")");
        Part& s = source(QStringLiteral("Src"), QStringLiteral("2"));
        s.icon_ID = icon(*nodeOf(QStringLiteral("Src")), 150, 600, picture(QStringLiteral("part000.jpg"), kRed));
        s.pushStr = QStringLiteral("push_to = array(\"MM_Model_M\")");
        frmMDI::Text2_Change(QStringLiteral("5"));
    }
};
}  // namespace

TEST_F(AnimatedRun, CommandsDuringTheFrameDelayAreRefused)
{
    int yieldsInFrames = 0;
    bool snapshotShown = true;
    test::desktop().setDoEventsHook([&] {
        if (frmMDI::run_Busy() && Model_drawings::image_Used[1] == 1) {
            ++yieldsInFrames;
            snapshotShown = snapshotShown && !canvas().picture().isNull();
            const float clock = simu_Clock;
            const int32_t pending = n_Event;
            frmMDI::Comd3_Click();  // run again: ignored
            frmMDI::Comd8_Click();  // fast run: ignored
            frmMDI::Comd5_Click();  // reset: ignored
            EXPECT_EQ(simu_Clock, clock);
            EXPECT_EQ(n_Event, pending);
        }
    });
    const RunDriver::Result r = RunDriver::run_ToEnd();
    EXPECT_EQ(r.end, frmMDI::RunEnd::RunLength);
    EXPECT_GT(yieldsInFrames, 0);
    // During the run the canvas background was the run-start snapshot; afterwards it is none.
    EXPECT_TRUE(snapshotShown);
    EXPECT_TRUE(canvas().picture().isNull());
    EXPECT_TRUE(frmMDI::run_View().partAnimation);
    EXPECT_EQ(prt_Shipped[all_Part[nodeOf(QStringLiteral("Src"))->ele_ID]->p_ID], 3);
}

TEST_F(AnimatedRun, TheRunDrawsTheSnapshotTheValueLabelsAndTheLayoutAgainAtItsEnd)
{
    ModelPtr v = make(main(), QStringLiteral("V"), CreateKind::Variable, 0, QStringLiteral("5"));
    const int label = labelItem(*v, QStringLiteral("V"), 10 * kT, 10 * kT, kGreen);
    QString shownInRun;
    int greenOnSnapshot = -1;
    test::desktop().setDoEventsHook([&] {
        if (frmMDI::run_Busy() && shownInRun.isEmpty() && !draw(label).disStr.isEmpty()) {
            shownInRun = draw(label).disStr;
            greenOnSnapshot = count(canvas().picture(), kGreen);
        }
    });
    RunDriver::run_ToEnd();
    // The labels came with the first advance of the clock, over a snapshot that held the label
    // without its value (drawn before the run).
    EXPECT_EQ(shownInRun, QStringLiteral("V = 5"));
    EXPECT_GT(greenOnSnapshot, 0);
    EXPECT_LT(greenOnSnapshot, count(kGreen));
    EXPECT_TRUE(canvas().picture().isNull());
}

TEST_F(AnimatedRun, AFastRunShowsNoMovesAndPutsTheSwitchBack)
{
    frmMDI::Comd8_Click();
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
    EXPECT_EQ(Model_drawings::image_Used[1], 0);  // no part took a picture
    EXPECT_EQ(canvas().sprite(1), nullptr);
    EXPECT_TRUE(frmMDI::run_View().partAnimation);
}
