// Building the inside of a composite group: children in order under the group's full name, and
// a build that runs out of slots leaving the model as it found it.
#include "../model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/CompositeBuild.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"

#include <algorithm>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// Checks that a composite group is built completely or not at all. A GroupBuild is opened on the
// group node, its steps add variables, machines, buffers and parts as children, and finish closes
// the build; one that failed, or that goes out of scope without finish, is taken back. The undo
// tests therefore compare the global counters, slot tables, calendars, name lookup and tree view
// with their state from before the build.
class CompositeBuildTest : public ModelTest {
protected:
    ModelPtr group(const QString& name = QStringLiteral("Track1"))
    {
        return make(main(), name, CreateKind::Track, 0, QStringLiteral("Track"));
    }
    // Every machine slot taken but the last `free`.
    static void fillMachines(int free)
    {
        // Slots count from 1, so index 0 is passed over. With free = 1 only the slot kMaxMachines
        // stays open.
        std::fill(used_MachineID.begin() + 1, used_MachineID.end() - free, 1);
    }
};

TEST_F(CompositeBuildTest, ChildrenFollowInOrderUnderTheGroup)
{
    ModelPtr g = group();
    GroupBuild b(*g);
    // The group is marked as built as soon as the build opens, so an undo has to set this back to
    // 0.
    EXPECT_EQ(g->ele_ID, 1);
    model* v = b.variable(QStringLiteral("start_INFO(100)"), VarSub::Text, QStringLiteral("a"));
    // The push rule names a buffer that is made only in the next step. This works because quoted
    // only writes the child's full name in quotes and does not need the node.
    model* m = b.machine(QStringLiteral("GPBrouting_Mac"), MachineType::Production, QStringLiteral("0"),
                         QStringLiteral("1"), QStringLiteral("1"), {.push = b.quoted(QStringLiteral("GPBpath_bf"))});
    model* f = b.buffer(QStringLiteral("GPBpath_bf"), BufferMode::Path, 3, QStringLiteral("100"));
    model* p = b.part(QStringLiteral("GPBlabor_Prt"), 1, QStringLiteral("0"), 0.0f, 2);
    // Asserted rather than expected, since the pointers are dereferenced below.
    ASSERT_TRUE(v && m && f && p);
    EXPECT_TRUE(b.finish(26, true));

    EXPECT_EQ(childNames(*g), (QStringList{"start_INFO(100)", "GPBrouting_Mac", "GPBpath_bf", "GPBlabor_Prt"}));
    EXPECT_EQ(m->fullName(), QStringLiteral("MM_Model_Track1_GPBrouting_Mac"));
    EXPECT_EQ(v->type_ID, NodeKind::VarText);
    // The size comes from the name: "(100)" gives one dimension of 100.
    EXPECT_EQ(v->data->n_Dim1, 100);
    EXPECT_EQ(machine_At(m->ele_ID)->pushStr, QStringLiteral("\"MM_Model_Track1_GPBpath_bf\""));
    EXPECT_EQ(buffer_At(f->ele_ID)->bf_Type, BufferMode::Path);
    EXPECT_EQ(buffer_At(f->ele_ID)->num_limit, 3);
    EXPECT_EQ(part_At(p->ele_ID)->Max_num, 2);
    // The machine's start and the source's first arrival are scheduled.
    EXPECT_GE(find_Event(EventClass::Machine, m->ele_ID), 1);
    EXPECT_GE(find_Event(EventClass::PartSource, p->ele_ID), 1);
    // The group shows; its children do not.
    EXPECT_NE(model_tree().indexOf(g->fullName()), 0);
    EXPECT_EQ(model_tree().indexOf(m->fullName()), 0);
    // A child hidden from the tree view can still be found by its full name, which the rules
    // depend on.
    EXPECT_EQ(node_ByFullName(QStringLiteral("MM_Model_Track1_GPBpath_bf")).get(), f);
}

TEST_F(CompositeBuildTest, ABuildThatRunsOutOfSlotsIsUndone)
{
    ModelPtr g = group();
    // Taken after the group node is made, so the group itself is part of the counts that must come
    // back.
    const int32_t nodes = n_Node, words = n_editWord, events = n_Event, initEvents = n_initEvent;
    fillMachines(1);
    const int lastFree = kMaxMachines;
    {
        GroupBuild b(*g);
        b.variable(QStringLiteral("key_in"), VarSub::Integer, QStringLiteral("0"));
        // Takes the one free machine slot, so the second machine below is the step that fails.
        EXPECT_TRUE(b.machine(QStringLiteral("GPBa_Mac"), 1, "0", "1", "1"));
        b.buffer(QStringLiteral("GPBpath_bf"), BufferMode::Path, 1, "100");
        kova::test::desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
        EXPECT_EQ(b.machine(QStringLiteral("GPBb_Mac"), 1, "0", "1", "1"), nullptr);
        EXPECT_FALSE(b.ok());
        EXPECT_EQ(b.part(QStringLiteral("GPBp"), 1, "0", 0, 0), nullptr);  // later steps do nothing
        kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_Track1内部元素未能全部创建，已撤销本次创建，请核查！"));
        // The failed machine and the undo each show a message; finish reports the second one and
        // returns false.
        EXPECT_FALSE(b.finish(26, true));
    }
    EXPECT_EQ(g->ele_ID, 0);
    EXPECT_EQ(g->num_Child, 0);
    EXPECT_TRUE(childNames(*g).isEmpty());
    EXPECT_EQ(n_Node, nodes);
    EXPECT_EQ(n_editWord, words);
    // The first machine was made before the failure, so anything it scheduled must be gone from
    // both calendars again. A remaining event would point at a free slot.
    EXPECT_EQ(n_Event, events);
    EXPECT_EQ(n_initEvent, initEvents);
    EXPECT_EQ(used_MachineID[lastFree], 0);
    EXPECT_FALSE(node_ByFullName(QStringLiteral("MM_Model_Track1_key_in")));
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Track1_GPBa_Mac")), 0);
    // Counts the taken buffer slots from 6 upwards; the lower ones are left out of the check.
    EXPECT_EQ(std::count(used_BufferID.begin() + 6, used_BufferID.end(), 1), 0);
}

TEST_F(CompositeBuildTest, AnUnfinishedBuildIsUndoneWhenItGoesOutOfScope)
{
    ModelPtr g = group();
    const int32_t nodes = n_Node;
    {
        // There is no finish here, and no message is expected: the destructor alone has to remove
        // the variable and unmark the group.
        GroupBuild b(*g);
        b.variable(QStringLiteral("x"), VarSub::Real, QStringLiteral("1.5"));
    }
    EXPECT_EQ(n_Node, nodes);
    EXPECT_EQ(g->ele_ID, 0);
    EXPECT_TRUE(childNames(*g).isEmpty());
}

}  // namespace
