// The system elements every model holds before its own.
#include "elements_support.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/SystemElements.h"
#include "engine/model/ElementSlots.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Checks the buffers and part sources that exist before a model adds elements, reading them by id
// from the shared element tables the fixture has filled. One test reads the settings and the ids
// given to the next elements, another fires a source and follows its part, and the last empties
// the tables and makes the elements again under a different animation interval.
class SystemElements : public ElementTest {};
}  // namespace

// The fixture makes them on emptied arrays, as a new model does.
TEST_F(SystemElements, BuffersOneToFiveAndSourcesOneToThreeWithTheirSettings)
{
    // The highest id equals the count for both kinds, so the ids run from 1 without gaps and the
    // loops below can look each one up.
    EXPECT_EQ(max_BufferID, 5);
    EXPECT_EQ(n_Buffer, 5);
    EXPECT_EQ(max_PartID, 3);
    EXPECT_EQ(n_Part, 3);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const buffer* b = buffer_At(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bf_ID, i);
        EXPECT_EQ(b->thre_T, QStringLiteral("0"));
        EXPECT_EQ(b->bf_Type, BufferMode::Default);
        EXPECT_EQ(b->num_limit, 1000);
        EXPECT_EQ(b->Nparts(), 0);
    }
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Part* p = part_At(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->p_ID, i);
        EXPECT_EQ(p->cre_ID, i);
        EXPECT_EQ(p->prt_Type, 1);
        EXPECT_EQ(p->first_Arrival, 1.0f);
        EXPECT_EQ(p->Max_num, 0);
        EXPECT_EQ(p->interval, QStringLiteral("1"));
        EXPECT_EQ(p->pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
        EXPECT_EQ(p->pushStr0, QStringLiteral("push_to = array(\"-1\")\r\n"));
    }
    // No node of the tree stands for them, and the model's own elements follow them.
    for (int32_t i = 1; i <= all_Node.count(); ++i)
        EXPECT_EQ(all_Node[i]->ele_ID, 0) << all_Node[i]->fullName().toStdString();
    // New elements take the next id of their own kind: 6 after five buffers, 4 after three
    // sources.
    EXPECT_EQ(buf(QStringLiteral("B"), BufferMode::Default, 10).bf_ID, 6);
    EXPECT_EQ(source(QStringLiteral("P")).p_ID, 4);
}

TEST_F(SystemElements, EveryPartASystemSourceMakesLeavesTheModel)
{
    // The clock is put at the sources' first arrival time, 1.
    simu_Clock = 1.0f;
    Part& tick = *part_At(3);
    EXPECT_EQ(tick.Start_Action(), HandlerResult::Done);
    // One part made and one shipped, with all five buffers still empty: the part went straight
    // out.
    EXPECT_EQ(prt_Serial[3], 1);
    EXPECT_EQ(prt_Shipped[3], 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(buffer_At(i)->Nparts(), 0) << i;
}

TEST_F(SystemElements, TheSourcesTakeTheAnimationIntervalOfTheirTime)
{
    // The tables must be emptied first, so that the ids start at 1 again and the counts below stay
    // 3 and 5. The hook must be set before the elements are made, because the interval is stored
    // as text at that moment.
    reset_ElementSlots();
    element_Hooks().animInterval = [] { return 2.5f; };
    make_SystemElements();
    EXPECT_EQ(part_At(1)->interval, QStringLiteral("2.5"));
    EXPECT_EQ(part_At(3)->interval, QStringLiteral("2.5"));
    EXPECT_EQ(max_PartID, 3);
    EXPECT_EQ(max_BufferID, 5);
}
