// Applying a solution: each parameter word into its element's field in its form, composites
// through their named children, groups made larger and smaller with hidden clones, and a clone
// that cannot be made undoing the whole application.
#include "OptTestSupport.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/Machine.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/TreeMirror.h"
#include "optimisation/ApplySolution.h"
#include "platform/controls/TreeView.h"

#include <functional>

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

// Applies optimisation values to models built in code and reads the elements' fields back. The
// helpers make a node and its element together; the element is found afterwards in the slots by
// the node's ele_ID. A test builds its tree, rebuilds the node list, adds variable rows, has
// check_OPTvars accept them, writes opt_varValue and calls apply_OPTsolution. Rows, values and
// slots are shared globals, so the rows are cleared before each new set, while the elements keep
// what earlier applications in the same test wrote.
class ApplyTest : public OptTest {
protected:
    // One variable on path with this value, checked and applied.
    static bool applyOne(const QString& path, const QString& name, float value)
    {
        // Drops the rows of an earlier call, so that the new row is variable 1 and its value
        // belongs at index 1.
        clear_OPTlists();
        // The "1" only gives the check a valid set. The value applied is written directly to
        // opt_varValue afterwards and need not be in the set.
        add_OPTvarRow(set(path, name, QStringLiteral("1")));
        EXPECT_TRUE(check_OPTvars());
        opt_varValue[1] = value;
        return apply_OPTsolution();
    }
    static ModelPtr machineWith(model& parent, const QString& name, const QString& ct = QStringLiteral("10"))
    {
        ModelPtr n = make(parent, name, CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*n, MachineType::Production, ct, QStringLiteral("1"), QStringLiteral("1"), {}, {},
                                      {}, {}, {}, {}));
        // Links the element back to its node, which this helper does by hand.
        machine_At(n->ele_ID)->mac_Node = n;
        return n;
    }
    static ModelPtr bufferWith(model& parent, const QString& name)
    {
        ModelPtr n = make(parent, name, CreateKind::Buffer);
        // The limit of 100 is the value a later test expects to find unchanged.
        EXPECT_TRUE(create_BufferEle(*n, BufferMode::Default, 100, QStringLiteral("0"), {}, {}, {}));
        return n;
    }
    static ModelPtr sourceWith(model& parent, const QString& name, const QString& tag = {})
    {
        ModelPtr n = make(parent, name, CreateKind::Part);
        EXPECT_TRUE(create_PartEle(*n, name, 1, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
        // The tag decides which words a source accepts: with "Vehicle" it takes Quantity and the
        // speeds, with none it takes MaxNum and Interval.
        n->initial_ValueS = tag;
        return n;
    }
    static ModelPtr composite(const QString& name, const QString& tag)
    {
        ModelPtr n = make(main(), name);
        n->initial_ValueS = tag;
        return n;
    }
    static std::vector<ModelPtr> clones(const model& head)
    {
        std::vector<ModelPtr> out;
        // Walks the tree from the root and not the displayed entries, because clones are hidden
        // there. A clone has N above 1 and names its head in instance_Father; the head itself is
        // left out.
        WalkQueue w;
        w.start(model_Root);
        for (ModelPtr n; w.next(n);)
            if (n->N > 1 && n->instance_Father == head.fullName())
                out.push_back(n);
        return out;
    }
    static int machineCount()
    {
        int n = 0;
        // Counts the slots in use, so that clones made or removed show up as a difference.
        for (int slot : machines_InUse()) {
            (void)slot;
            ++n;
        }
        return n;
    }
    static QString entryText(const model& node)
    {
        // An index of 0 means the node has no entry; real entries start at 1.
        const int i = model_tree().indexOf(node.fullName());
        return i > 0 ? model_tree().text(i) : QStringLiteral("<none>");
    }
};

TEST_F(ApplyTest, EveryParameterWordGoesIntoItsFieldInItsForm)
{
    ModelPtr src = sourceWith(main(), "S");
    ModelPtr veh = sourceWith(main(), "V", QStringLiteral("Vehicle"));
    ModelPtr mac = machineWith(main(), "M");
    ModelPtr buf = bufferWith(main(), "B");
    ModelPtr track = composite("T", QStringLiteral("Track"));
    bufferWith(*track, "gpbPATH_BF");  // the child's name is matched without regard to case
    ModelPtr path = composite("P", QStringLiteral("Path"));
    bufferWith(*path, "GPBpath_bf");
    ModelPtr conv = composite("C", QStringLiteral("Conveyor"));
    bufferWith(*conv, "GPBpath_Buf");
    machineWith(*conv, "GPBbase_Mac");
    ModelPtr labor = composite("L", QStringLiteral("Labor"));
    sourceWith(*labor, "GPBlabor_Prt");
    ModelPtr fl = make(main(), "F", CreateKind::Fluid);
    ASSERT_TRUE(create_FluidSource(*fl, 1));
    ModelPtr pp = make(main(), "Pp", CreateKind::Pipe);
    ASSERT_TRUE(create_FlowElement(*pp, PipeType::Pipe));
    ModelPtr tk = make(main(), "Tk", CreateKind::Tank);
    ASSERT_TRUE(create_FlowElement(*tk, PipeType::Tank));
    ModelPtr pr = make(main(), "Pr", CreateKind::Processor);
    ASSERT_TRUE(create_FlowElement(*pr, PipeType::Processor));
    // Comes after the last node is made, so that the list holds the whole tree before a path is
    // used.
    rebuild_NodeList();

    auto part = [](const ModelPtr& n) { return part_At(n->ele_ID); };
    auto childBuf = [](const ModelPtr& n, const char* c) { return buffer_At(named_Child(*n, c)->ele_ID); };
    // The field is a function so that it is read after the value is applied, and it returns text
    // so that number fields and text fields compare alike.
    struct Case {
        const char* path;
        const char* name;
        float value;
        std::function<QString()> field;
        const char* expected;
    };
    // Three forms appear. Whole-number fields round halves to even, so 12.5 gives 12. Real fields
    // keep the value. Text fields get a number line with a space in place of a plus sign and no
    // zero before the point, so 0.5 gives " .5" and -2.5 gives "-2.5". The same word can reach
    // different fields: Capacity is num_limit on a buffer, capacity on a vehicle and input_NumStr
    // on a pipe.
    const Case cases[] = {
        {"S", "MaxNum", 2.5f, [&] { return QString::number(part(src)->Max_num); }, "2"},  // halves to even
        {"S", "MaxNum", 3.5f, [&] { return QString::number(part(src)->Max_num); }, "4"},
        {"S", "First_arrival", 2.25f, [&] { return QString::number(part(src)->first_Arrival); }, "2.25"},
        {"S", "Interval", 4.0f, [&] { return part(src)->interval; }, " 4"},
        {"S", "Interval", 0.5f, [&] { return part(src)->interval; }, " .5"},
        {"S", "Interval", -2.5f, [&] { return part(src)->interval; }, "-2.5"},
        {"V", "Quantity", 3.0f, [&] { return QString::number(part(veh)->Max_num); }, "3"},
        {"V", "Capacity", 1.5f, [&] { return QString::number(part(veh)->capacity); }, "1.5"},
        {"V", "Unload_Speed", 2.0f, [&] { return QString::number(part(veh)->unload_Speed); }, "2"},
        {"V", "Load_Speed", 3.0f, [&] { return QString::number(part(veh)->loaded_Speed); }, "3"},
        {"M", "Cycle_Time", 7.5f, [&] { return machine_At(mac->ele_ID)->ct; }, " 7.5"},
        {"B", "Capacity", 12.5f, [&] { return QString::number(buffer_At(buf->ele_ID)->num_limit); }, "12"},
        {"T", "Capacity", 9.0f, [&] { return QString::number(childBuf(track, "GPBpath_bf")->num_limit); }, "9"},
        {"T", "Physical_Length", 30.0f, [&] { return childBuf(track, "GPBpath_bf")->thre_T; }, " 30"},
        {"P", "Capacity", 8.0f, [&] { return QString::number(childBuf(path, "GPBpath_bf")->num_limit); }, "8"},
        {"P", "Physical_Length", 6.0f, [&] { return childBuf(path, "GPBpath_bf")->thre_T; }, " 6"},
        {"C", "Capacity", 5.0f, [&] { return QString::number(childBuf(conv, "GPBpath_Buf")->num_limit); }, "5"},
        {"C", "Physical_Length", 40.0f, [&] { return childBuf(conv, "GPBpath_Buf")->thre_T; }, " 40"},
        {"C", "Speed", 1.25f, [&] { return machine_At(named_Child(*conv, "GPBbase_Mac")->ele_ID)->ct; }, " 1.25"},
        {"L", "Quantity", 4.0f, [&] { return QString::number(part_At(named_Child(*labor, "GPBlabor_Prt")->ele_ID)->Max_num); }, "4"},
        {"L", "Speed", 0.75f, [&] { return QString::number(part_At(named_Child(*labor, "GPBlabor_Prt")->ele_ID)->speed); }, "0.75"},
        {"F", "First_arrival", 3.0f, [&] { return QString::number(fluid_At(fl->ele_ID)->first_Arrival); }, "3"},
        {"F", "Speed", 2.0f, [&] { return QString::number(fluid_At(fl->ele_ID)->speed); }, "2"},
        {"Pp", "Capacity", 50.0f, [&] { return pipe_At(pp->ele_ID)->input_NumStr; }, " 50"},
        {"Pp", "Speed", 2.0f, [&] { return pipe_At(pp->ele_ID)->ct; }, " 2"},
        {"Tk", "initial_Vol", 20.0f, [&] { return pipe_At(tk->ele_ID)->newPrt_Name; }, " 20"},
        {"Tk", "Capacity", 60.0f, [&] { return pipe_At(tk->ele_ID)->input_NumStr; }, " 60"},
        {"Pr", "Capacity", 70.0f, [&] { return pipe_At(pr->ele_ID)->input_NumStr; }, " 70"},
        {"Pr", "Process_Time", 4.5f, [&] { return pipe_At(pr->ele_ID)->ct; }, " 4.5"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; the checks are EXPECTs, so the remaining rows still
        // run.
        SCOPED_TRACE(std::string(c.path) + ":" + c.name);
        EXPECT_TRUE(applyOne(QString::fromUtf8(c.path), QString::fromUtf8(c.name), c.value));
        EXPECT_EQ(c.field(), QString::fromUtf8(c.expected));
    }
}

// A word that does not fit its element is skipped and not treated as an error: the application
// still returns true, so only the unchanged fields show that nothing was written.
TEST_F(ApplyTest, PairingsOutsideTheTableWriteNothing)
{
    ModelPtr veh = sourceWith(main(), "V", QStringLiteral("Vehicle"));
    ModelPtr mac = machineWith(main(), "M");
    ModelPtr track = composite("T", QStringLiteral("Track"));
    bufferWith(*track, "other");
    ModelPtr tk = make(main(), "Tk", CreateKind::Tank);
    ASSERT_TRUE(create_FlowElement(*tk, PipeType::Tank));
    rebuild_NodeList();
    // A reference, so the checks below see the element as it is then, against the copies taken
    // here.
    const Part& v = *part_At(veh->ele_ID);
    const int32_t maxNum = v.Max_num;
    const QString interval = v.interval;
    const float first = v.first_Arrival;
    // A source with a kind tag takes none of the source words; a Track without its child nothing.
    EXPECT_TRUE(applyOne("V", "MaxNum", 7));
    EXPECT_TRUE(applyOne("V", "Interval", 7));
    EXPECT_TRUE(applyOne("V", "First_arrival", 7));
    EXPECT_EQ(v.Max_num, maxNum);
    EXPECT_EQ(v.interval, interval);
    EXPECT_EQ(v.first_Arrival, first);
    EXPECT_TRUE(applyOne("T", "Capacity", 7));
    // Track writes its Capacity to a child with a fixed name. This child is called "other", so its
    // limit stays at 100.
    EXPECT_EQ(buffer_At(named_Child(*track, "other")->ele_ID)->num_limit, 100);
    // Speed reaches a machine's ct only through a Conveyor, not when the machine is addressed
    // itself.
    EXPECT_TRUE(applyOne("M", "Speed", 7));
    EXPECT_EQ(machine_At(mac->ele_ID)->ct, QStringLiteral("10"));
    // Process_Time belongs to a processor; a tank has the same ct field but must not receive it.
    EXPECT_TRUE(applyOne("Tk", "Process_Time", 7));
    EXPECT_EQ(pipe_At(tk->ele_ID)->ct, QString());
}

TEST_F(ApplyTest, AQuantityMakesAndRemovesHiddenClones)
{
    ModelPtr line = make(main(), "Line");
    ModelPtr m = machineWith(*line, "M");
    rebuild_NodeList();
    const int machinesBefore = machineCount();

    // Quantity counts the head as well: 3 means the node itself and two clones, numbered 2 and 3.
    EXPECT_TRUE(applyOne("Line_M", "Quantity", 3));
    EXPECT_EQ(m->Qty, 3);
    std::vector<ModelPtr> made = clones(*m);
    ASSERT_EQ(made.size(), 2u);
    for (size_t k = 0; k < made.size(); ++k) {
        EXPECT_EQ(made[k]->N, int(k) + 2);
        // Clones are siblings of the head, not its children.
        EXPECT_EQ(made[k]->parent, line.get());
        EXPECT_EQ(model_tree().indexOf(made[k]->fullName()), 0) << "a clone is not shown";
        // Each clone has a machine of its own in a separate slot, which is why the machine count
        // rises by two.
        EXPECT_NE(machine_At(made[k]->ele_ID), nullptr);
        EXPECT_NE(made[k]->ele_ID, m->ele_ID);
    }
    EXPECT_EQ(entryText(*m), QStringLiteral("M: 3"));
    EXPECT_EQ(machineCount(), machinesBefore + 2);
    // The node list names the clones at their places.
    EXPECT_EQ(node_ByFullName(made[1]->fullName()), made[1]);

    // A cycle time reaches every member.
    clear_OPTlists();
    // Two variables go into one application, which applyOne cannot do. The quantity stays at 3, so
    // both clones are still there to receive the cycle time.
    add_OPTvarRow(set("Line_M", "Quantity", "1"));
    add_OPTvarRow(set("Line_M", "Cycle_Time", "1"));
    ASSERT_TRUE(check_OPTvars());
    opt_varValue[1] = 3;
    opt_varValue[2] = 6;
    EXPECT_TRUE(apply_OPTsolution());
    for (const ModelPtr& c : clones(*m))
        EXPECT_EQ(machine_At(c->ele_ID)->ct, QStringLiteral(" 6"));
    EXPECT_EQ(machine_At(m->ele_ID)->ct, QStringLiteral(" 6"));

    // Smaller again: the clones go with their elements.
    const int slot3 = made[1]->ele_ID;
    EXPECT_TRUE(applyOne("Line_M", "Quantity", 1.5f));  // 2
    EXPECT_EQ(m->Qty, 2);
    // Going from 3 to 2 removes the clone with the highest number, so clone 2 is the one left.
    EXPECT_EQ(clones(*m).size(), 1u);
    EXPECT_EQ(used_MachineID[size_t(slot3)], 0);
    EXPECT_EQ(node_ByFullName(made[1]->fullName()), nullptr);
    // Zero is a valid quantity: it removes the last clone and sets Qty to 0, but the head keeps
    // its node and its machine, so the count returns to where it began.
    EXPECT_TRUE(applyOne("Line_M", "Quantity", 0));
    EXPECT_EQ(m->Qty, 0);
    EXPECT_TRUE(clones(*m).empty());
    EXPECT_EQ(node_ByFullName(m->fullName()), m) << "the node itself stays";
    EXPECT_EQ(entryText(*m), QStringLiteral("M: 0"));
    EXPECT_EQ(machineCount(), machinesBefore);
}

TEST_F(ApplyTest, AFailedCloneUndoesTheWholeApplication)
{
    ModelPtr b = bufferWith(main(), "B");
    ModelPtr m = machineWith(main(), "M");
    rebuild_NodeList();
    clear_OPTlists();
    // B comes first so that its clones are already made when M fails; undoing M alone would not
    // pass.
    add_OPTvarRow(set("B", "Quantity", "1"));
    add_OPTvarRow(set("M", "Quantity", "1"));
    add_OPTvarRow(set("M", "Cycle_Time", "1"));
    ASSERT_TRUE(check_OPTvars());
    // Taken after the check and just before the application, as the state that the undo must
    // restore.
    const int32_t nodes = n_Node;
    const QString textM = entryText(*m);
    const QString textB = entryText(*b);
    // One machine slot is left: the second clone of M cannot be made.
    std::vector<int> flags = used_MachineID;
    for (size_t k = 1; k < used_MachineID.size(); ++k)
        if (used_MachineID[k] == 0)
            used_MachineID[k] = 1;
    // The search skips slot 0, and subtracting begin() gives the slot number itself: with only
    // slot 1 in use the result is 2.
    const auto free = std::find(flags.begin() + 1, flags.end(), 0) - flags.begin();
    used_MachineID[size_t(free)] = 0;
    // Both quantities ask for two clones. B gets its two buffers, M's first clone takes the one
    // free machine slot and its second finds none.
    opt_varValue[1] = 3;
    opt_varValue[2] = 3;
    opt_varValue[3] = 9;
    // The box has to be expected before the call that shows it. It says that machine elements have
    // reached their limit and no more can be made.
    desktop().expectMsgBox(vbOK, QStringLiteral("机器元素数量已达系统上限5000个，不能再创建，请核查！"));
    EXPECT_FALSE(apply_OPTsolution());
    // B was enlarged without trouble, yet it too must be back at 1 with no clones.
    EXPECT_EQ(b->Qty, 1);
    EXPECT_EQ(m->Qty, 1);
    EXPECT_TRUE(clones(*b).empty());
    EXPECT_TRUE(clones(*m).empty());
    EXPECT_EQ(n_Node, nodes);
    EXPECT_EQ(used_MachineID[size_t(free)], 0) << "the slot the first clone took is free again";
    // The cycle time of 9 belongs to the third variable and must not be written once a clone has
    // failed.
    EXPECT_EQ(machine_At(m->ele_ID)->ct, QStringLiteral("10")) << "nothing else was written";
    EXPECT_EQ(entryText(*m), textM);
    EXPECT_EQ(entryText(*b), textB);
}

TEST_F(ApplyTest, WholeNumbersOutOfRangeAreToldBeforeAnythingChanges)
{
    ModelPtr src = sourceWith(main(), "S");
    ModelPtr m = machineWith(main(), "M");
    rebuild_NodeList();
    clear_OPTlists();
    // The valid variable stands before the faulty one, so a check made while writing would already
    // have changed ct.
    add_OPTvarRow(set("M", "Cycle_Time", "1"));
    add_OPTvarRow(set("S", "MaxNum", "1"));
    ASSERT_TRUE(check_OPTvars());
    opt_varValue[1] = 2;
    // MaxNum is held in 32 bits, which end at 2147483647, so 3000000000 does not fit.
    opt_varValue[2] = 3.0e9f;
    // The box gives the full name MM_Model_S, although the row was added with the short path "S".
    desktop().expectMsgBox(vbOK, QStringLiteral("优化变量: MM_Model_S:MaxNum 的取值3E+09超出该参数的整数范围，请核查！"));
    EXPECT_FALSE(apply_OPTsolution());
    EXPECT_EQ(machine_At(m->ele_ID)->ct, QStringLiteral("10"));
    desktop().expectMsgBoxContaining(QStringLiteral("超出该参数的整数范围"), vbOK);
    // A quantity of -1 is refused with the same message, while 0 was accepted in the clone test.
    EXPECT_FALSE(applyOne("M", "Quantity", -1));
    EXPECT_EQ(m->Qty, 1);
}

}  // namespace
}  // namespace kova::test
