// The reset command: the calendar from the initial list, empty queues and pictures, counters 0,
// and its guard.
#include "support.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/PartPool.h"

namespace kova::test {
namespace {

// Tests here bring the model into a used state, by a real run or by setting the globals by hand,
// then call frmMDI::Comd5_Click and compare what is left. A reset that goes through copies the
// initial list back into the calendar, empties the retry list and the queues, and zeroes the clock
// and counters. One that is refused is recognised by a clock or calendar that did not change.
class ResetTest : public RunTest {};

// Records the picture slots the engine asks to hide. It takes effect once installed through
// setLayoutHooks, which hands back the hooks it replaces.
struct HiddenPictures : LayoutHooks {
    std::vector<int32_t> hidden;
    void hideImageControl(int32_t slot) override { hidden.push_back(slot); }
};

TEST_F(ResetTest, AfterARunTheCalendarIsTheInitialListAgain)
{
    // Each handled event adds a follow-up 100 later with extra 77, so at the end of the run the
    // calendar no longer resembles the initial list.
    handle(EventClass::PipeFinish, [](const EventRecord& ev) {
        Model_base::insert_Event(EventClass::PipeFinish, ev.element, 3, ev.time + 100.0f, 77);
        return HandlerResult::Done;
    });
    // The blocked answer moves the machine event to the retry list, which gives the reset
    // something to empty there.
    handle(EventClass::Machine, [](const EventRecord&) { return HandlerResult::Blocked; });
    initEvent(EventClass::PipeFinish, 0.0f, 8, 3, 5);
    initEvent(EventClass::Machine, 2.0f, 4, 1, 1);
    setRunLength(QStringLiteral("500"));
    RunDriver::run_ToEnd();
    EXPECT_EQ(Model_base::simu_Clock, 500.0f);
    EXPECT_EQ(Model_base::n_retryEvent(), 1);

    frmMDI::Comd5_Click();
    const auto now = rows(Model_base::event_List);
    const auto init = rows(Model_base::event_initList);
    // The sizes are asserted first because the loop indexes both lists with the same i.
    ASSERT_EQ(now.size(), init.size());
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].eventClass, init[i].eventClass);
        EXPECT_EQ(now[i].element, init[i].element);
        EXPECT_EQ(now[i].subKind, init[i].subKind);
        EXPECT_EQ(now[i].time, init[i].time);
        EXPECT_EQ(now[i].extra, init[i].extra);
    }
    EXPECT_EQ(count(Model_base::event_List, EventClass::PartSource, 3), 1);  // the tick came back with it
    EXPECT_EQ(Model_base::n_retryEvent(), 0);
    EXPECT_EQ(Model_base::simu_Clock, 0.0f);
    EXPECT_EQ(frmMDI::run_Started, 0);
    EXPECT_EQ(Model_base::run_OK, 1);
    EXPECT_EQ(frmMDI::run_View().panel3, QStringLiteral("仿真钟:0"));
    EXPECT_EQ(frmMDI::run_View().panel5, QStringLiteral("信息提示：当前时间 cur_Time ==0\r\n"));

    // With run_Started back at 0, taking a single event is enough to trigger a second preparation.
    RunDriver::run_Events(1);
    EXPECT_EQ(preparations_, 2);  // a first start again
}

TEST_F(ResetTest, ResetDuringARunDoesNothingUnlessAnOptimisationRuns)
{
    int before = -1;
    handle(EventClass::PipeFinish, [&](const EventRecord&) {
        // The count is taken just before the click in the same handler, so a calendar refilled by
        // the reset would show at once.
        before = Model_base::n_Event;
        frmMDI::Comd5_Click();
        EXPECT_EQ(Model_base::n_Event, before);
        return HandlerResult::Done;
    });
    event(EventClass::PipeFinish, 3.0f);
    event(EventClass::PipeFinish, 4.0f);
    setRunLength(QStringLiteral("100"));
    RunDriver::run_ToEnd();
    // The event at 4 is still handled after the click at 3, so the run went on undisturbed.
    EXPECT_EQ(handledTimes(EventClass::PipeFinish), (std::vector<float>{3, 4}));

    // Outside the run command but with run_ID set (an optimisation trial's headless run).
    frmMDI::run_ID = 1;
    Model_base::simu_Clock = 7.0f;
    frmMDI::Comd5_Click();
    EXPECT_EQ(Model_base::simu_Clock, 7.0f);
    // run_ID is still 1, so opt_Running alone makes the difference between the refused click above
    // and the accepted one below.
    Model_base::opt_Running = 1;
    frmMDI::Comd5_Click();
    EXPECT_EQ(Model_base::simu_Clock, 0.0f);
}

TEST_F(ResetTest, GraphicEditModeRefusesSilently)
{
    Model_base::graphic_EditID = 1;
    Model_base::simu_Clock = 9.0f;
    frmMDI::Comd5_Click();
    EXPECT_EQ(Model_base::simu_Clock, 9.0f);
    EXPECT_EQ(desktop().messageCount(), 0);
}

TEST_F(ResetTest, QueuesEmptyAndTheirPicturesAreFreed)
{
    HiddenPictures hooks;
    // The previous hooks are kept and put back before the checks, because the engine holds a
    // pointer to an object that dies with this test.
    LayoutHooks* prev = setLayoutHooks(&hooks);
    buffer& b = buf(QStringLiteral("B1"));
    machine& m = mac(QStringLiteral("M1"));
    for (int i = 1; i <= 10; ++i) {
        auto p = std::make_shared<Part>();
        p->cre_ID = 4;
        p->image_ID = Model_drawings::new_ImageSlot();
        b.add_Node(p);
    }
    auto q = std::make_shared<Part>();
    q->cre_ID = 4;
    q->image_ID = Model_drawings::new_ImageSlot();
    // A machine's incoming queue is found under its mac_ID. Its single part brings the pictures to
    // 11, ten of them from B1, and shows that the reset covers more than the user's buffers.
    Model_base::all_inBuffer[m.mac_ID]->add_Node(q);
    b.total_In = 10;
    b.max_Length = 10;
    m.work_T = 4.0f;
    m.status_ID = 1;
    const Part& s = source(QStringLiteral("S1"));
    Model_base::prt_Serial[s.p_ID] = 12;
    Model_base::prt_Shipped[s.p_ID] = 11;
    frmMDI::Comd5_Click();
    setLayoutHooks(prev);

    EXPECT_EQ(b.Nparts(), 0);
    EXPECT_EQ(Model_base::all_inBuffer[m.mac_ID]->Nparts(), 0);
    EXPECT_EQ(hooks.hidden.size(), 11u);
    // Hiding the picture is half of the job: each slot must also be marked unused so that
    // new_ImageSlot can hand it out again.
    for (int32_t slot : hooks.hidden)
        EXPECT_EQ(Model_drawings::image_Used[slot], 0);
    EXPECT_EQ(b.total_In, 0);
    EXPECT_EQ(b.max_Length, 0);
    EXPECT_EQ(m.work_T, 0.0f);
    EXPECT_EQ(m.status_ID, 0);
    EXPECT_EQ(Model_base::prt_Serial[s.p_ID], 0);
    EXPECT_EQ(Model_base::prt_Shipped[s.p_ID], 0);
}

TEST_F(ResetTest, TheBlocksOfTheDroppedPartsGoBackToTheHeap)
{
    buffer& b = buf(QStringLiteral("B1"));
    Part& s = source(QStringLiteral("S1"));
    for (int i = 0; i < 20; ++i)
        b.add_Node(s.make_Part());
    // head is a fixed node without a part of its own; the first part in the queue is
    // head->NextNode.
    b.destroy_Node(b.head->NextNode);  // one part already left during the run
    // cur_Part is a shared owner too, and a block reaches the pool once the last owner has let go
    // of its part.
    Model_base::cur_Part.reset();
    EXPECT_EQ(Model_base::part_Pool.kept(), 1u);
    frmMDI::Comd5_Click();
    EXPECT_EQ(b.Nparts(), 0);
    // Zero, neither the 1 kept before nor the 20 parts made: the reset empties the pool as well as
    // the queue.
    EXPECT_EQ(Model_base::part_Pool.kept(), 0u);
    // The next run draws its parts from the heap again and keeps their blocks once they go.
    s.make_Part();
    Model_base::cur_Part.reset();
    EXPECT_EQ(Model_base::part_Pool.kept(), 1u);
}

TEST_F(ResetTest, ADeletedMachineKeepsItsValues)
{
    machine& m = mac(QStringLiteral("M1"));
    m.work_T = 4.0f;
    // Clearing the used flag is what deletes the machine here. The object itself still exists, and
    // the reset must pass over its slot.
    Model_base::used_MachineID[m.mac_ID] = 0;
    frmMDI::Comd5_Click();
    EXPECT_EQ(m.work_T, 4.0f);
}

TEST_F(ResetTest, ALongQueueIsEmptiedWithoutDeepRecursion)
{
    buffer& b = buf(QStringLiteral("B1"));
    PartPtr last = b.head;
    for (int i = 0; i < 200000; ++i) {  // linked directly: appending walks the queue
        // Each node owns the next one. Releasing the first link without care would nest 200000
        // destructors, one inside the other, and could exhaust the stack.
        last->NextNode = std::make_shared<Part>();
        last = last->NextNode;
    }
    // Drops the test's own hold on the tail, so that the queue is the sole owner of its nodes.
    last.reset();
    frmMDI::Comd5_Click();
    EXPECT_EQ(b.Nparts(), 0);
}

}  // namespace
}  // namespace kova::test
