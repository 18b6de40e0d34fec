// A small production line run end to end through the calendar and the run dispatch: an Active
// source into a buffer in Max mode that ships, and a line that fills a buffer and a machine.
#include "support.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
class Production : public ElementTest {};
}  // namespace

TEST_F(Production, SourceBufferShipKeepsItsCountsConsistent)
{
    buffer& b = buf(QStringLiteral("Store"), BufferMode::Max, 1000, QStringLiteral("2.5"));
    b.pushStr0 = pushTo(QStringLiteral("-1\\"));
    Part& s = source(QStringLiteral("Src"), QStringLiteral("1"));
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_Store"));
    runUntil(100.0f);
    // Arrivals at 0..100 (101 parts); each leaves 2.5 after it came, so those of 98..100 remain.
    EXPECT_EQ(prt_Serial[s.p_ID], 101);
    EXPECT_EQ(prt_Shipped[s.p_ID], 98);
    EXPECT_EQ(b.Nparts(), 3);
    EXPECT_EQ(b.total_In, 101);
    EXPECT_EQ(b.total_Out, 98);
    EXPECT_EQ(b.max_Length, 3);
    EXPECT_EQ(n_retryEvent(), 0);
}

TEST_F(Production, FullDestinationBlocksExitsUntilAMachineFrees)
{
    machine& m = mac(QStringLiteral("M"), QStringLiteral("10"), QStringLiteral("1"));
    buffer& b = buf(QStringLiteral("Queue"), BufferMode::Max, 5, QStringLiteral("0"));
    b.pushStr0 = pushToNode(QStringLiteral("MM_Model_M"));
    Part& s = source(QStringLiteral("Src"), QStringLiteral("1"), 0.0f, 3);
    s.pushStr0 = pushToNode(QStringLiteral("MM_Model_Queue"));
    runUntil(5.0f);
    // The first part started the machine; the others wait with their exits in the retry list.
    EXPECT_EQ(queue(m).Nparts(), 1);
    EXPECT_EQ(m.status_ID, MachineStatus::Busy);
    EXPECT_EQ(b.Nparts(), 2);
    EXPECT_EQ(n_retryEvent(), 2);
    EXPECT_EQ(b.Nparts_exit(), 2);
}
