// Fluid sources and segments: the removal of a volume from a segment, the source's rate with its
// cap, its statistics row, the copy of settings, and the segment queue.
#include "support.h"

#include "engine/model/StatTables.h"

#include <cmath>

namespace kova::test {
namespace {

using namespace Model_base;

class FluidTest : public FlowTest {};

// A single fluid and a mixture keep their volumes differently: the first is measured by Volume
// alone, the second also by the volume of each component. Removing from a mixture has to keep the
// shares, and a mixture of no volume has no shares to work from.
TEST_F(FluidTest, RemovingVolumeKeepsMixtureSharesAndAnEmptyMixtureHoldsNothing)
{
    fluid single;
    single.set_mixFluidID(1, 4);
    single.Volume = 10;
    single.set_mixVolume(1, 7);  // not kept up to date for one fluid
    // 10 - 4 leaves a Volume of 6, while the component volume stays at the 7 set above, so for a
    // single fluid only Volume may be read.
    single.del_Volume(4);
    double v = -1;
    single.get_mixVolume(1, v);
    EXPECT_EQ(single.Volume, 6.0);
    EXPECT_EQ(v, 7.0) << "a single fluid loses only its Volume";

    fluid empty;
    empty.num_Mixture = 2;
    empty.Volume = 0;
    // The components start above zero although the total is 0, so zeros afterwards prove that the
    // removal cleared them. Scaling them by what remains over the total would be 0 / 0 here, hence
    // the check for NaN.
    empty.set_mixVolume(1, 0.25);
    empty.set_mixVolume(2, 0.5);
    empty.del_Volume(0);
    for (int k = 1; k <= 2; ++k) {
        empty.get_mixVolume(k, v);
        EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(v, 0.0) << "component " << k << " of a mixture of no volume";
    }
    EXPECT_EQ(empty.Volume, 0.0);
}

// The rate is an expression over script globals, so x is changed between the calls: 3 gives 6 and
// 4 gives 8. A rate remembered from the first call would fail the second check.
TEST_F(FluidTest, TheRateIsEvaluatedAtEveryCallUntilItIsCapped)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QStringLiteral("x * 2"));
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("x = 3")));
    EXPECT_EQ(f.get_interval(), 6.0f);
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("x = 4")));
    EXPECT_EQ(f.get_interval(), 8.0f);
    // The evaluation also leaves its result in the script global fluid_interv.
    EXPECT_EQ(global("fluid_interv"), QStringLiteral("8"));

    // With x at 10 the expression would give 20, yet the cap of 1.5 is returned until re_set lifts
    // it.
    f.cap_Rate = 1.5f;
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("x = 10")));
    EXPECT_EQ(f.get_interval(), 1.5f) << "the cap, whatever the expression says now";
    f.re_set();
    EXPECT_EQ(f.get_interval(), 20.0f);
}

TEST_F(FluidTest, AnEmptyRateIsASyntaxErrorThatStopsTheRun)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Active, QString());
    // The answer to the message box has to be queued before get_interval is called, as the box is
    // raised within that call.
    test::desktop().expectMsgBoxContaining(
        QStringLiteral("元素：MM_Model_F 零件到达间隔定义语法错误，请核查: 错误行号： 1  错误描述 "), vbOK);
    EXPECT_EQ(f.get_interval(), 0.0f);
    EXPECT_EQ(run_OK, 0);
}

// The row goes in behind those already counted by n_staMacRow: starting from 2, the figures land
// in row 3. The last column is what remains, 30 given - 4 refused - 20 delivered = 6.
TEST_F(FluidTest, StatisticsRowAfterTheRunHasStarted)
{
    fluid& f = source(QStringLiteral("F"));
    f.Volume_in = 30;
    f.Volume_rejected = 4;
    // The delivered volume is no member of the fluid; it is kept in a table indexed by p_ID.
    Model_continuos::fluid_Delivered[f.p_ID] = 20;
    simu_Clock = 0;
    f.get_fluidSta();
    EXPECT_EQ(n_staMacRow, 0) << "nothing to tell at clock 0";

    simu_Clock = 5;
    n_staMacRow = 2;
    f.get_fluidSta();
    ASSERT_EQ(n_staMacRow, 3);
    EXPECT_EQ(sta_MacCell(3, 1), 30.0f);
    EXPECT_EQ(sta_MacCell(3, 2), 4.0f);
    EXPECT_EQ(sta_MacCell(3, 3), 20.0f);
    EXPECT_EQ(sta_MacCell(3, 4), 6.0f) << "given less refused and delivered";

    // With the count at kStaRows the call must tell the user and leave the count alone, or the
    // next row would lie past the table.
    n_staMacRow = kStaRows;
    test::desktop().expectMsgBox(vbOK);
    f.get_fluidSta();
    EXPECT_EQ(n_staMacRow, kStaRows) << "a full table takes no row";
}

TEST_F(FluidTest, CopyGivesSettingsAndLeavesIdentityAndContents)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive, QStringLiteral("2"));
    f.drawColor = 255;
    f.Max_num = 40;
    f.pushStr = QStringLiteral("flow_to = array()");
    f.pushStr0 = QStringLiteral("translated");
    f.Volume_in = 9;
    fluid target;
    // Identity, contents and mixture of the target get values that differ from those of the
    // source, so a copy that touched them would show below.
    target.p_ID = 7;
    target.Volume = 4;
    target.head_Pos = 12;
    target.serial = 3;
    target.cre_ID = 7;
    target.num_Mixture = 2;
    target.set_mixFluidID(2, 5);
    target.set_mixVolume(2, 1.5);
    f.copy_Data(target);
    EXPECT_EQ(target.name, QStringLiteral("F"));
    EXPECT_EQ(target.prt_Type, FluidKind::Passive);
    EXPECT_EQ(target.drawColor, 255);
    EXPECT_EQ(target.interval, QStringLiteral("2"));
    EXPECT_EQ(target.Max_num, 40.0);
    EXPECT_EQ(target.pushStr, f.pushStr);
    EXPECT_TRUE(target.pushStr0.isEmpty()) << "translated again before a run";
    // The 9 already given by the source is a figure of its run and no setting, so it does not go
    // along.
    EXPECT_EQ(target.Volume_in, 0.0f);
    EXPECT_EQ(target.p_ID, 7);
    EXPECT_EQ(target.Volume, 4.0);
    EXPECT_EQ(target.head_Pos, 12.0);
    EXPECT_EQ(target.serial, 3);
    EXPECT_EQ(target.cre_ID, 7);
    EXPECT_EQ(target.num_Mixture, 2);
    EXPECT_EQ(target.get_mixFluidID(2), 5);
    double v = 0;
    target.get_mixVolume(2, v);
    EXPECT_EQ(v, 1.5);
}

TEST_F(FluidTest, FinishActionSchedulesTheSourceAtTheClock)
{
    fluid& f = source(QStringLiteral("F"), FluidKind::Passive);
    simu_Clock = 4.5f;
    const int before = countEvents(EventClass::PartSource, f.p_ID);
    EXPECT_EQ(f.Finish_action(), 1);
    ASSERT_EQ(countEvents(EventClass::PartSource, f.p_ID), before + 1);
    // Rows count from 1 and the new event is looked for in the last one. Its time is the clock
    // itself, 4.5, with no delay added.
    const EventRecord ev = event_List.row(event_List.count());
    EXPECT_EQ(ev.subKind, 1);
    EXPECT_EQ(ev.time, 4.5f);
    EXPECT_EQ(ev.extra, FluidKind::Passive);
}

TEST_F(FluidTest, SegmentQueueTakesFromTheFrontAndUnlinksInPlace)
{
    in_pipe q;
    FluidPtr s[3];
    for (int i = 0; i < 3; ++i) {
        // The segments hold 10, 20 and 30 with fluid IDs 0, 1 and 2. Nparts counts all three, but
        // Vconts is 20 + 30 = 50, as the volume of empty space is no content.
        s[i] = std::make_shared<fluid>();
        s[i]->Volume = 10 * (i + 1);
        s[i]->set_mixFluidID(1, i);  // the first is empty space
        q.add_Node(s[i]);
    }
    EXPECT_EQ(q.Nparts(), 3);
    EXPECT_EQ(q.Vconts(), 50.0f);
    EXPECT_EQ(q.tail, s[2]);
    // A popped segment comes back with its link cleared, which lets the same object be queued
    // again below.
    FluidPtr first = q.popup_Node();
    EXPECT_EQ(first, s[0]);
    EXPECT_EQ(first->NextNode, nullptr);
    EXPECT_EQ(q.Nparts(), 2);
    EXPECT_EQ(q.Npop(), 2);

    // The order is now s[1], s[2], first. Unlinking s[2] joins s[1] to first but leaves the link
    // of s[2] itself, so a walk standing on s[2] can still go on.
    q.add_Node(first);
    q.del_Node(s[2]);
    EXPECT_EQ(s[2]->NextNode, first) << "an unlinked segment keeps its own link";
    EXPECT_EQ(q.head->NextNode, s[1]);
    EXPECT_EQ(s[1]->NextNode, first);
    // Removing the last segment must move the tail back as well, or it would point at a segment
    // outside the queue.
    q.destroy_Node(first);
    EXPECT_EQ(q.tail, s[1]) << "the predecessor of the last one becomes the tail";
    EXPECT_EQ(q.Nparts(), 1);
    EXPECT_EQ(q.exit_Action(1, 1), 1);
    q.clear();
    EXPECT_EQ(q.Nparts(), 0);
    // The head is a node of its own in front of the first segment: it is still there when the
    // queue is empty, with nothing linked to it.
    EXPECT_EQ(q.head->NextNode, nullptr);
}

}  // namespace
}  // namespace kova::test
