// The in- and out-tables of one step: the cuts of input and output rates to a limit, the room
// left for one input, and the sums of the assigned rates.
#include "support.h"

namespace kova::test {
namespace {

using namespace Model_base;

// Each test builds its tables by hand, through connect or the cell setters, then calls one table
// method and reads the cells back. A connection reads as destination, rate asked, rate assigned,
// and an assigned rate of -1 means not assigned yet. The rates live in the out-table of the
// source; the receiver's input row only points there, so a change to the source's cell shows up at
// once in what the receiver sums or cuts.
class TablesTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // Replaces the step's reassignment hook, so a cut only records which element would be
        // split again. The cut cells therefore keep their -1 and the tests can read the state
        // straight after the cut. Set after the base set-up, so nothing done there can overwrite
        // it.
        Model_continuos::step_Hooks().reassign_pipeOut = [this](int id) { reassigned.push_back(id); };
    }


    std::vector<int> reassigned;
};

TEST_F(TablesTest, CellsOfBothTablesAndTheirBounds)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    // Row 20 and destination 9 are the last valid cell of the out-table. The second and third
    // arguments are the number of destinations in the row and the position being written.
    p.set_pipeOut(20, 9, 9, OutKind::Flow_from, 7, 2.5, -1);
    EXPECT_EQ(pipeOut(p, 20, 9), (Connection{7, 2.5, -1}));
    EXPECT_EQ(outEntry(p, 20), std::make_pair(9, OutKind::Flow_from));
    p.set_pipeOut(21, 1, 1, 1, 3, 1, 1);  // beyond the table: nowhere
    // A destination beyond 9 drops the whole write: the count and kind of row 1 stay zero too, not
    // just the cell.
    p.set_pipeOut(1, 10, 10, 1, 3, 1, 1);
    EXPECT_EQ(pipeOut(p, 21, 1), (Connection{0, 0, 0}));
    EXPECT_EQ(pipeOut(p, 1, 10), (Connection{0, 0, 0}));
    EXPECT_EQ(outEntry(p, 1), std::make_pair(0, 0));
    // Row 12 is the last of an ordinary element's in-table; row 13 below is discarded.
    p.set_pipeIn(12, InKind::Fluid, 4, 0, 16);
    EXPECT_EQ(pipeIn(p, 12), (Input{InKind::Fluid, 4, 0, 16}));
    p.set_pipeIn(13, InKind::Fluid, 4, 0, 16);
    EXPECT_EQ(pipeIn(p, 13), (Input{0, 0, 0, 0}));
    EXPECT_EQ(p.num_Vin, 0) << "the accessors never count";
    p.init_pipeVinout();
    EXPECT_EQ(pipeOut(p, 20, 9), (Connection{0, 0, 0}));
    EXPECT_EQ(pipeIn(p, 12), (Input{0, 0, 0, 0}));

    // The sink's in-table has no end: it takes what any number of elements ship.
    for (int mm : {12, 13, 40})
        sink().set_pipeIn(mm, InKind::Element, mm, 1, 2);
    for (int mm : {12, 13, 40})
        EXPECT_EQ(pipeIn(sink(), mm), (Input{InKind::Element, mm, 1, 2})) << mm;
    EXPECT_EQ(pipeIn(sink(), 41), (Input{0, 0, 0, 0}));
    sink().init_pipeVinout();
    EXPECT_EQ(pipeIn(sink(), 13), (Input{0, 0, 0, 0}));
}

TEST_F(TablesTest, InputsAreCutInTableOrderByWhatTheyAskedFor)
{
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Pipe);
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    connect(a, t, 3, 3);
    connect(b, t, 4, 4);
    a.pipe_V = b.pipe_V = 4;
    // The limit is used up in table order: the first input takes 3 of the 5, so the second, which
    // asked 4, is cut to the remaining 2 and loses its assignment.
    t.reset_pipeVin(5);
    EXPECT_EQ(pipeOut(a, 1, 1), (Connection{t.mac_ID, 3, 3})) << "within the limit: unchanged";
    EXPECT_EQ(pipeOut(b, 1, 1), (Connection{t.mac_ID, 2, -1}));
    EXPECT_EQ(outEntry(b, 1), std::make_pair(1, OutKind::Flow_to));
    EXPECT_EQ(reassigned, std::vector<int>{b.mac_ID});
    EXPECT_EQ(b.pipe_V, -1.0) << "balanced again";
    EXPECT_EQ(a.pipe_V, 4.0);

    reassigned.clear();
    // With nothing to give, both asked rates become 0, and both sources are reported in table
    // order.
    t.reset_pipeVin(0);
    EXPECT_EQ(pipeOut(a, 1, 1), (Connection{t.mac_ID, 0, -1}));
    EXPECT_EQ(pipeOut(b, 1, 1), (Connection{t.mac_ID, 0, -1}));
    EXPECT_EQ(reassigned, (std::vector<int>{a.mac_ID, b.mac_ID}));

    // A difference of 0.001 or less is no cut.
    pipe& c = element(QStringLiteral("C"), PipeType::Pipe);
    pipe& u = element(QStringLiteral("U"), PipeType::Tank);
    connect(c, u, 5.0005, 5.0005);
    reassigned.clear();
    u.reset_pipeVin(5);
    EXPECT_EQ(pipeOut(c, 1, 1), (Connection{u.mac_ID, 5.0005, 5.0005}));
    EXPECT_TRUE(reassigned.empty());
}

TEST_F(TablesTest, ACutFluidInputIsAssignedAgainByItsSource)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("8"));
    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 0, 100, 100);
    // The source's full rate of 8 fits the 100 of free space, so the limit of 5 alone decides the
    // result.
    connect(f, t, 8, 8);
    t.pipe_V = 3;
    t.reset_pipeVin(5);
    EXPECT_EQ(fluidOut(f, 1), (Connection{t.mac_ID, 5, 5})) << "offered 5, then given what is asked";
    // For a fluid input the balance mark is cleared on the receiving tank, whereas for an element
    // input it was cleared on the source.
    EXPECT_EQ(t.pipe_V, -1.0);
}

TEST_F(TablesTest, OutputsAreCutDestinationByDestination)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    pipe& x = element(QStringLiteral("X"), PipeType::Tank);
    pipe& y = element(QStringLiteral("Y"), PipeType::Tank);
    // The count is set by hand because the cell setters leave it alone. The single row holds two
    // destinations, so the limit of 5 is shared inside it: 3 for the first, 2 of the 4 asked for
    // the second.
    p.num_Vout = 1;
    p.set_pipeOut(1, 2, 1, OutKind::Connect_with_to, x.mac_ID, 3, 3);
    p.set_pipeOut(1, 2, 2, OutKind::Connect_with_to, y.mac_ID, 4, 4);
    p.reset_pipeVout(5);
    EXPECT_EQ(pipeOut(p, 1, 1), (Connection{x.mac_ID, 3, 3}));
    EXPECT_EQ(pipeOut(p, 1, 2), (Connection{y.mac_ID, 2, -1}));
    EXPECT_EQ(outEntry(p, 1), std::make_pair(2, OutKind::Connect_with_to));
    EXPECT_EQ(reassigned, std::vector<int>{p.mac_ID}) << "its own outputs are split again";
}

TEST_F(TablesTest, RoomLeftForOneInput)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe, QStringLiteral("100"), QStringLiteral("10"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    pipe& b = element(QStringLiteral("B"), PipeType::Pipe);
    pipe& c = element(QStringLiteral("C"), PipeType::Pipe);
    pipe& d = element(QStringLiteral("D"), PipeType::Pipe);
    connect(a, p, 6, 2);   // assigned: counts what it got
    connect(d, p, 1, -1);  // not assigned, before the asking one: counts what it asked
    connect(b, p, 5, -1);  // the asking source
    connect(c, p, 3, -1);  // not assigned, after it: does not count
    // A pipe's room starts from its rated flow of 10, not from its free space.
    EXPECT_EQ(p.target_Left(InKind::Element, b.mac_ID), 10.0 - 2 - 1);
    EXPECT_EQ(p.target_Left(InKind::Fluid, 9), 10.0 - 2) << "an unregistered source: assigned rates only";

    pipe& t = element(QStringLiteral("T"), PipeType::Tank);
    addSegment(t, 0, 30, 100);
    addSegment(t, 1, 70, 70);
    pipe& out = element(QStringLiteral("O"), PipeType::Pipe);
    connect(t, out, 5, 5);
    connect(a, t, 20, 20);
    // A tank's room is its free space plus what flows out less what others were assigned: 30 + 5 -
    // 20 = 15.
    EXPECT_EQ(t.target_Left(InKind::Element, b.mac_ID), 30.0 + 5 - 20);
    // The asking element's own 20 is not held against it, which leaves 30 + 5.
    EXPECT_EQ(t.target_Left(InKind::Element, a.mac_ID), 35.0);

    pipe& full = element(QStringLiteral("Full"), PipeType::Tank);
    addSegment(full, 1, 100, 100);
    EXPECT_EQ(full.target_Left(InKind::Element, a.mac_ID), 0.0) << "full, nothing flowing out";

    // A fluid source asks before a tank's outputs are assigned: they count at what they ask (an
    // assigned one at what it got), at most the contents.
    pipe& drained = element(QStringLiteral("Drained"), PipeType::Tank);
    addSegment(drained, 0, 6, 100);
    addSegment(drained, 1, 94, 94);
    connect(drained, b, 4, -1);
    EXPECT_EQ(drained.target_Left(InKind::Fluid, 9), 6.0 + 4);
    connect(drained, c, 3, 1);
    // The second output asked 3 but got 1, so only 1 is added.
    EXPECT_EQ(drained.target_Left(InKind::Fluid, 9), 6.0 + 4 + 1);
    pipe& low = element(QStringLiteral("Low"), PipeType::Tank);
    addSegment(low, 0, 98, 100);
    addSegment(low, 1, 2, 2);
    connect(low, b, 4, -1);
    // The output asks 4 but the tank holds 2, so 2 is counted.
    EXPECT_EQ(low.target_Left(InKind::Fluid, 9), 98.0 + 2) << "it gives no more than it holds";
    pipe& fullDrained = element(QStringLiteral("FullDrained"), PipeType::Tank);
    addSegment(fullDrained, 1, 100, 100);
    connect(fullDrained, b, 4, -1);
    EXPECT_EQ(fullDrained.target_Left(InKind::Fluid, 9), 4.0) << "full, and 4 flowing out";

    pipe& proc = element(QStringLiteral("Proc"), PipeType::Processor);
    addSegment(proc, 0, 100, 100);
    EXPECT_EQ(proc.target_Left(InKind::Element, a.mac_ID), 100.0);
    // Only an idle processor takes input; in these states the room is 0 although all 100 of its
    // space is free.
    for (int status : {PipeStatus::Processing, PipeStatus::Finished, PipeStatus::Setup, PipeStatus::Breakdown}) {
        proc.status_ID = status;
        EXPECT_EQ(proc.target_Left(InKind::Element, a.mac_ID), 0.0) << "status " << status;
    }
}

TEST_F(TablesTest, SumsOfTheAssignedRates)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    // Starting values that no expected result uses, so a method that left either one unwritten
    // would fail.
    int f = -1;
    double v = -1;
    p.is_pipeinSet(f, v);
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(1, 0.0)) << "no inputs";
    p.is_pipeoutSet(f, v);
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(1, 0.0)) << "no outputs";

    fluid& src = source(QStringLiteral("F"));
    pipe& a = element(QStringLiteral("A"), PipeType::Pipe);
    connect(src, p, 4, 2);
    connect(a, p, 3, 3);
    p.is_pipeinSet(f, v);
    // The sum is of assigned rates, 2 + 3, not of the 4 + 3 asked for.
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(1, 5.0));
    // Only the source's cell is rewritten; the in-table of the receiver is untouched, yet its sum
    // changes.
    a.set_pipeOut(1, 1, 1, OutKind::Flow_to, p.mac_ID, 3, -1);
    f = -1;
    v = -1;
    p.is_pipeinSet(f, v);
    // One unassigned element rate voids the whole sum: the 2 already assigned by the fluid is not
    // reported.
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(0, 0.0)) << "an element's rate not yet assigned";
    a.set_pipeOut(1, 1, 1, OutKind::Flow_to, p.mac_ID, 3, 3);
    src.set_fluidOut(1, p.mac_ID, 4, -1);
    p.is_pipeinSet(f, v);
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(1, 3.0)) << "a fluid's rate counts as set; unassigned, it gave nothing";

    a.is_pipeoutSet(f, v);
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(1, 3.0));
    // Adds a second, unassigned output, so the 3 assigned to the first no longer counts.
    connect(a, element(QStringLiteral("B"), PipeType::Tank), 2, -1);
    a.is_pipeoutSet(f, v);
    EXPECT_EQ(std::make_pair(f, v), std::make_pair(0, 0.0));
}

}  // namespace
}  // namespace kova::test
