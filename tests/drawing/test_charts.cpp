// The run-time charts: pies of a watched element's states, chart frames and observation plots,
// drawn by the arrivals of their sampling sources (through the sources' own arrival handling)
// and by the whole-layout redraw. Pixels are worked out from the items' layout coordinates.
#include "LayoutTestSupport.h"

#include "../engine/elements/support.h"

#include "drawing/Charts.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"
#include "engine/run/RunPrepare.h"

#include <cmath>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

constexpr canvas::Rgb kYellow = canvas::rgb(255, 255, 0);
constexpr canvas::Rgb kAxis = canvas::rgb(0, 0, 160);

class Charts : public LayoutTestOf<ElementTest> {
protected:
    // A pie of radius 70 pixels about pixel (100, 75), drawn by sampler source "Pie".
    Part& pieOf(const QString& watched)
    {
        Part& s = source(QStringLiteral("Pie"));
        s.used_ID = PartRole::PieSampler;
        s.pushStr0 = pushTo(QStringLiteral("-1\\"));
        s.element_Name = watched;
        const int c = addItem(*Model_base::node_ByFullName(QStringLiteral("MM_Model_Pie")), DrawKind::Pie);
        draw(c).current_X = 100 * kT;
        draw(c).current_Y = 75 * kT;
        draw(c).radius = 70 * kT;
        s.icon_ID = c;
        return s;
    }
    // The colour at angle a (radians, counter-clockwise from the right) and radius r (pixels).
    static canvas::Rgb onPie(double a, double r) { return at(int(std::lround(100 + r * std::cos(a))), int(std::lround(75 - r * std::sin(a)))); }
    static void arrive(Part& sampler, float clock)
    {
        simu_Clock = clock;
        ASSERT_EQ(sampler.Start_Action(), HandlerResult::Done);
    }
    // A chart frame from pixel (20, 120) (the origin) to (180, 20): 160 by 100 pixels.
    int frame(model& node, int points = 10, int intervals = 5, float lo = 0, float hi = 100)
    {
        const int f = addItem(node, DrawKind::ChartFrame, canvas::rgb(0, 255, 0));
        vertices(f, {{20 * kT, 120 * kT}, {180 * kT, 20 * kT}});
        drawings& d = draw(f);
        d.inner_W = points;
        d.outer_W = intervals;
        d.current_X = lo;
        d.current_Y = hi;
        d.icon_ID = kAxis;
        d.line_Width = 1;
        d.Font_Name = QStringLiteral("宋体");
        d.Font_Size = 8;
        d.Font_Bold = QStringLiteral("False");
        return f;
    }
    static int painted() { return paintedOutside(QRect()); }
};

}  // namespace

TEST_F(Charts, AMachinePieShowsWorkAndBlockedSharesOverTheBlueCircle)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    Part& pie = pieOf(QStringLiteral("MM_Model_M"));
    m.status_ID = MachineStatus::WaitingPart;
    m.work_T = 50.0f;
    m.block_T = 25.0f;
    arrive(pie, 0.0f);
    EXPECT_EQ(painted(), 0);  // nothing at clock 0
    arrive(pie, 100.0f);
    // Work: green from 0.01 to half a turn; blocked: magenta on to three quarters; then blue.
    EXPECT_EQ(onPie(1.5708, 30), kGreen);
    EXPECT_EQ(onPie(3.927, 30), kMagenta);
    EXPECT_EQ(onPie(5.498, 30), kBlue);
    EXPECT_EQ(at(100 + 70, 75), kMagenta);  // the outline
    EXPECT_EQ(canvas().fillStyle, canvas::FillStyle::Transparent);
}

TEST_F(Charts, RunningStatesCountUpToTheClock)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    Part& pie = pieOf(QStringLiteral("MM_Model_M"));
    struct Sample {
        double angle, radius;
        canvas::Rgb colour;
    };
    const struct {
        const char* name;
        int status;
        float work, setup, breakdown, start, since;  // since: the setup's or breakdown's start
        std::vector<Sample> samples;
    } cases[] = {
        // In setup since 60 with 10 booked, and 25 of work: yellow from a quarter to three quarters.
        {"setup", MachineStatus::Setup, 25, 10, 0, 0, 60, {{0.785, 30, kGreen}, {3.1416, 30, kYellow}, {5.498, 30, kBlue}}},
        // Busy for the whole run: green up to 6.23, a thin blue wedge stays below the right.
        {"busy", MachineStatus::Busy, 0, 0, 0, 0, 0, {{3.1416, 30, kGreen}, {6.0, 50, kGreen}, {-0.03, 65, kBlue}}},
        // Broken down since 50, with a work time below 0.01: only the breakdown's red.
        {"breakdown", MachineStatus::Breakdown, 0.005f, 0, 0, 0, 50, {{1.5708, 30, kRed}, {4.712, 30, kBlue}, {0.5, 50, kRed}}},
    };
    for (const auto& c : cases) {
        canvas().cls();
        m.status_ID = c.status;
        m.work_T = c.work;
        m.setup_T = c.setup;
        m.break_T = c.breakdown;
        m.start_T = c.start;
        m.cur_setupStartT = c.since;
        m.cur_brkStartT = c.since;
        arrive(pie, 100.0f);
        for (const Sample& s : c.samples)
            EXPECT_EQ(onPie(s.angle, s.radius), s.colour) << c.name << " at " << s.angle;
    }
    EXPECT_EQ(count(kGreen), 0);  // the breakdown's pie has no sliver of work
}

TEST_F(Charts, ATankPieIsGreenWithItsSetupAndBreakdownShares)
{
    ModelPtr t = make(main(), QStringLiteral("T"), CreateKind::Tank);
    t->ele_ID = 2;
    auto p = std::make_shared<kova::pipe>();
    p->mac_ID = t->ele_ID;
    p->mac_typeID = PipeType::Tank;
    p->setup_T = 25.0f;
    p->break_T = 25.0f;
    all_Pipe[t->ele_ID] = p;
    all_inPipe[t->ele_ID] = std::make_shared<in_pipe>();
    Part& pie = pieOf(t->fullName());
    n_staMacRow = 7;
    arrive(pie, 100.0f);
    EXPECT_EQ(onPie(0.785, 30), kYellow);
    EXPECT_EQ(onPie(2.356, 30), kRed);
    EXPECT_EQ(onPie(4.712, 30), kGreen);
    EXPECT_EQ(n_staMacRow, 1);  // row 1 of the shared table, written afresh
}

TEST_F(Charts, APieOfNoElementDrawsNothing)
{
    Part& pie = pieOf(QStringLiteral("MM_Model_Nothing"));
    arrive(pie, 100.0f);
    EXPECT_EQ(painted(), 0);
}

TEST_F(Charts, TheFrameHasAxesTicksAndLabels)
{
    auto n = make(main(), QStringLiteral("TS"));
    const int f = frame(*n);
    Model_drawings::draw_chartFrame(f, kAxis);
    EXPECT_EQ(at(20, 70), kAxis);    // Y axis
    EXPECT_EQ(at(100, 120), kAxis);  // X axis
    // Y ticks every 20 pixels up from the origin, 100 canvas units (6 to 7 pixels) long.
    EXPECT_EQ(at(24, 100), kAxis);
    EXPECT_EQ(at(24, 20), kAxis);
    EXPECT_EQ(at(40, 100), kWhite);
    // X ticks every 16 pixels, 100 units up.
    EXPECT_EQ(at(36, 116), kAxis);
    EXPECT_EQ(at(180, 116), kAxis);
    EXPECT_EQ(at(44, 116), kWhite);
    // The labels as the canvas prints numbers: " 20" at (35, -200) from the first Y tick, " 1" at
    // (-130, 60) from the first X tick.
    const auto alone = [&](const QString& text, double x, double y) {
        canvas::Canvas c;
        c.resize(canvas().width(), canvas().height());
        c.autoRedraw = true;
        Model_drawings::set_CanvasFont(c, QStringLiteral("宋体"), 8, QStringLiteral("False"));
        c.foreColor = kAxis;
        c.currentX = x;
        c.currentY = y;
        c.print(text);
        return c.image();
    };
    const auto sameInk = [&](const QImage& want, QRect r) {
        int differ = 0, ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const bool a = canvas::fromPixel(want.pixel(x, y)) == kAxis;
                ink += a;
                differ += a != (at(x, y) == kAxis);
            }
        return ink > 0 && differ == 0;
    };
    const double ox = 20 * kT;
    const double oy = 120 * kT;
    EXPECT_TRUE(sameInk(alone(QStringLiteral(" 20"), ox + 35, oy - 300 - 200), QRect(22, 86, 36, 13)));
    EXPECT_FALSE(sameInk(alone(QStringLiteral("20"), ox + 35, oy - 300 - 200), QRect(22, 86, 36, 13)));
    EXPECT_TRUE(sameInk(alone(QStringLiteral(" 100"), ox + 35, oy - 1500 - 200), QRect(22, 6, 40, 13)));
    EXPECT_TRUE(sameInk(alone(QStringLiteral(" 1"), ox + 240 - 130, oy + 60), QRect(26, 124, 14, 13)));

    // With the grid flag the Y ticks cross the frame.
    canvas().cls();
    draw(f).line_Type = 1;
    Model_drawings::draw_chartFrame(f, kAxis);
    EXPECT_EQ(at(100, 100), kAxis);
    EXPECT_EQ(at(179, 40), kAxis);
}

TEST_F(Charts, FramesTheChartDialogWouldRefuseDrawNothing)
{
    auto n = make(main(), QStringLiteral("TS"));
    const struct {
        int points;
        float lo, hi;
    } cases[] = {{10, 50, 50}, {0, 0, 100}, {-3, 0, 100}, {201, 0, 100}};
    for (const auto& c : cases) {
        const int f = frame(*n, c.points, 5, c.lo, c.hi);
        Model_drawings::draw_chartFrame(f, kAxis);
        EXPECT_EQ(painted(), 0) << c.points << " " << c.lo;
    }
}

TEST_F(Charts, TheCurveIsBuiltFromTheSamplesPageByPage)
{
    // Four observation points, 40 pixels apart; values 0..100 over 100 pixels.
    ASSERT_TRUE(sc().addCode(QStringLiteral("Dim n\r\nFunction obs()\r\n n = n + 1\r\n obs = n * 20\r\nEnd Function\r\n")));
    Part& ts = source(QStringLiteral("TS"));
    ts.used_ID = PartRole::SeriesSampler;
    ts.pushStr0 = pushTo(QStringLiteral("-1\\"));
    ts.element_Name = QStringLiteral("obs()");
    ts.icon_ID = frame(*Model_base::node_ByFullName(QStringLiteral("MM_Model_TS")), 4);
    const drawings& f = draw(ts.icon_ID);
    const auto x = [](int j) { return 20 + 40 * j; };
    const auto y = [](double v) { return 120 - v; };
    const auto onSegment = [&](int j, double v1, double v2) { return at((x(j) + x(j + 1)) / 2, int(std::lround(y((v1 + v2) / 2)))); };

    arrive(ts, 1.0f);  // the first observation is neither taken nor drawn
    EXPECT_EQ(ts.oberserve_Num, 1);
    EXPECT_EQ(global("n"), QString());
    EXPECT_EQ(count(kGreen), 0);
    arrive(ts, 2.0f);  // slot 2: 20; the curve from slot 1 (0) to it
    arrive(ts, 3.0f);  // slot 3: 40
    arrive(ts, 4.0f);  // slot 4: 60
    EXPECT_EQ(ts.oberserve_Num, 4);
    EXPECT_EQ(global("n"), QStringLiteral("3"));  // one sample per arrival: a sampler's batch is 1
    EXPECT_EQ(f.get_Observe(1), 0.0f);
    EXPECT_EQ(f.get_Observe(2), 20.0f);
    EXPECT_EQ(f.get_Observe(4), 60.0f);
    EXPECT_EQ(onSegment(1, 0, 20), kGreen);
    EXPECT_EQ(onSegment(2, 20, 40), kGreen);
    EXPECT_EQ(onSegment(3, 40, 60), kGreen);

    // The fifth starts a page at the first point: the old curve goes, nothing new is drawn yet.
    arrive(ts, 5.0f);
    EXPECT_EQ(f.get_Observe(1), 80.0f);
    EXPECT_EQ(count(kGreen), 0);
    arrive(ts, 6.0f);
    EXPECT_EQ(f.get_Observe(2), 100.0f);
    EXPECT_EQ(onSegment(1, 80, 100), kGreen);
    EXPECT_EQ(onSegment(2, 40, 60), kWhite);

    // A whole-layout redraw draws the recorded curve and samples nothing.
    n_timeSeries = 1;
    timeSeries_IDs[1] = ts.p_ID;
    Model_drawings::redraw_Layout();
    EXPECT_EQ(global("n"), QStringLiteral("5"));
    EXPECT_EQ(f.get_Observe(2), 100.0f);
    EXPECT_EQ(f.get_Observe(1), 80.0f);
    EXPECT_EQ(onSegment(1, 80, 100), kGreen);
    EXPECT_EQ(at(20, 70), kAxis);  // with its frame
    EXPECT_EQ(ts.oberserve_Num, 6);
}
