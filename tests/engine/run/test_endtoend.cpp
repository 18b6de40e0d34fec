// Whole runs through the element classes' own handlers: a first start prepares the model, the
// sources make their parts and ship them, the tick keeps the run alive to the run length.
#include "support.h"

namespace kova::test {
namespace {

class EndToEndTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        dropTickOverride();
    }
    // This fixture runs with the registered handlers of every class.
    void dropTickOverride() { Model_base::reset_RunDispatch(); }
};

TEST_F(EndToEndTest, ASourceShipsItsPartsUpToTheRunLength)
{
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(\"ship\")\r\n"));
    s.interval = QStringLiteral("2");
    setRunLength(QStringLiteral("10"));
    const RunDriver::Result r = RunDriver::run_ToEnd();
    EXPECT_EQ(r.end, frmMDI::RunEnd::RunLength);
    EXPECT_EQ(Model_base::simu_Clock, 10.0f);
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 6);  // arrivals at 0, 2, 4, 6, 8 and 10
    EXPECT_EQ(frmMDI::run_Started, 0);

    // Reset and run again: the same parts, from a fresh preparation.
    frmMDI::Comd5_Click();
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 0);
    RunDriver::run_ToEnd();
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 6);
    EXPECT_EQ(preparations_, 2);
}

TEST_F(EndToEndTest, TheTickAloneReachesTheRunLength)
{
    setRunLength(QStringLiteral("25"));
    EXPECT_EQ(RunDriver::run_ToEnd().end, frmMDI::RunEnd::RunLength);
    EXPECT_EQ(Model_base::simu_Clock, 25.0f);
}

// The tick ships a part every time unit, the last at the run length; that part stays the
// current part after the run as it was made, whatever is edited between runs.
TEST_F(EndToEndTest, TheRunsLastPartStaysAsItWasMade)
{
    setRunLength(QStringLiteral("25"));
    RunDriver::run_ToEnd();
    Part& tick = *Model_base::all_Part[3];
    tick.name = QStringLiteral("edited");
    tick.bf_Type = 0;
    ASSERT_TRUE(Model_base::cur_Part);
    const Part& last = *Model_base::cur_Part;
    EXPECT_EQ(last.cre_ID, 3);
    EXPECT_EQ(last.serial, 25);  // arrivals at 1, 2, ..., 25
    EXPECT_EQ(last.arrive_T, 25.0f);
    EXPECT_TRUE(last.name.isEmpty());
    EXPECT_EQ(last.bf_Type, 3);
}

TEST_F(EndToEndTest, AStoppedRunResumesToTheSameResult)
{
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(\"ship\")\r\n"));
    setRunLength(QStringLiteral("20"));
    RunDriver::run_Events(7);
    EXPECT_LT(Model_base::prt_Shipped[s.p_ID], 21);
    RunDriver::run_ToEnd();
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 21);
    EXPECT_EQ(preparations_, 1);
}

}  // namespace
}  // namespace kova::test
