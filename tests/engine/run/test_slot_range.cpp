// The one way to loop over the elements of a kind: every slot in use up to the highest handed out,
// whatever slot was handed out last.
#include "support.h"

#include "engine/model/SlotRange.h"

namespace kova::test {
namespace {

std::vector<int> walk(const SlotRange& r)
{
    std::vector<int> v;
    for (int s : r)
        v.push_back(s);
    return v;
}

TEST(SlotRange, WalksTheSlotsInUseFromFirstToLast)
{
    const std::vector<int> flags{1, 1, 0, 1, 1, 0, 1};  // slot 0 is never one
    struct Case {
        int last, first;
        std::vector<int> expected;
    } cases[] = {
        {6, 1, {1, 3, 4, 6}}, {4, 1, {1, 3, 4}}, {6, 4, {4, 6}}, {0, 1, {}}, {6, 7, {}}, {99, 5, {6}}, {2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last * 10 + c.first);
        const SlotRange r(flags, c.last, c.first);
        EXPECT_EQ(walk(r), c.expected);
        EXPECT_EQ(r.empty(), c.expected.empty());
    }
}

class SlotsInUse : public RunTest {};

// Buffer A (6) freed, C made in its slot: the slot made last is 6, but B in slot 7 is still part of
// the model, and the reset clears its counters too.
TEST_F(SlotsInUse, AnElementAboveTheSlotMadeLastStaysInTheLoops)
{
    using namespace Model_base;
    buf(QStringLiteral("A"));
    buffer& b = buf(QStringLiteral("B"));
    free_Buffer(6);
    buffer& c = buf(QStringLiteral("C"));
    ASSERT_EQ(c.bf_ID, 6);
    ASSERT_EQ(n_Buffer, 6);
    ASSERT_EQ(b.bf_ID, 7);
    b.total_In = 5;
    c.total_In = 3;
    EXPECT_EQ(walk(buffers_InUse(6)), (std::vector<int>{6, 7}));
    frmMDI::Comd5_Click();
    EXPECT_EQ(b.total_In, 0);
    EXPECT_EQ(c.total_In, 0);
    // A freed slot is skipped: a freed Path buffer does not make the preparation animate paths.
    buffer& p = buf(QStringLiteral("P"), BufferMode::Path);
    free_Buffer(p.bf_ID);
    RunDriver::run_Events(0);
    EXPECT_EQ(has_bfType4, 0);
}

}  // namespace
}  // namespace kova::test
