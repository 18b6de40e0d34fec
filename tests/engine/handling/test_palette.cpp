// Elements placed from the palette and given their defaults by the creation dialog's path.
#include "../model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/Palette.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"

#include <algorithm>

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// Places elements by kind with create_PaletteElement, which names a node, builds its element and
// hands the node back, and fills ready-made nodes with create_DefaultEle. The tests then follow
// the node's ele_ID into the part, machine, buffer, fluid or pipe pool to check the defaults. They
// share global state: the callbacks in palette_Calls, the dialog's answers, cur_EditNode and the
// table of used machine slots. A derived fixture at the end adds a product module and checks the
// part sources that create_DeliveryPrts makes from its table.
class PaletteTest : public ModelTest {
protected:
    void TearDown() override
    {
        // A test's callbacks capture its local variables by reference, so they must be dropped
        // before another test can call them.
        palette_Calls() = {};
        ModelTest::TearDown();
    }
    // For placements that should succeed; tests of a refusal call create_PaletteElement
    // themselves, since this helper reports a false result as a failure.
    ModelPtr place(int kind)
    {
        ModelPtr out;
        EXPECT_TRUE(create_PaletteElement(main(), kind, out)) << kind;
        return out;
    }
    static int picture(const model& n) { return model_tree().picture(model_tree().indexOf(n.fullName())); }
};

TEST_F(PaletteTest, NamesTakeTheSmallestFreeNumber)
{
    EXPECT_EQ(place(PaletteKind::Part)->name, QStringLiteral("Part1"));
    ModelPtr second = place(PaletteKind::Part);
    EXPECT_EQ(second->name, QStringLiteral("Part2"));
    // Renaming the node frees number 1 while Part2 stays taken, so the next part is Part1 again
    // and not Part3. The machine after it starts at 1 because each kind counts under its own
    // prefix.
    node_ByFullName(QStringLiteral("MM_Model_Part1"))->name = QStringLiteral("Other");
    EXPECT_EQ(place(PaletteKind::Part)->name, QStringLiteral("Part1"));
    EXPECT_EQ(place(PaletteKind::Machine)->name, QStringLiteral("Machine1"));
}

TEST_F(PaletteTest, NoFreeNameMakesNothing)
{
    ModelPtr module = make(main(), QStringLiteral("Full"));
    // Takes every name from Buffer1 to Buffer1000, the whole range the palette tries.
    for (int n = 1; n <= 1000; ++n)
        make(*module, QStringLiteral("Buffer%1").arg(n));
    // Counted after the module is filled, so the comparison below covers the refused placement
    // alone.
    const int32_t nodes = n_Node;
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("节点拷贝，名字超限，同级子节点数目不能超过1000"));
    ModelPtr out;
    EXPECT_FALSE(create_PaletteElement(*module, PaletteKind::Buffer, out));
    EXPECT_FALSE(out);
    EXPECT_EQ(n_Node, nodes);
}

TEST_F(PaletteTest, DefaultsOfEachKind)
{
    const Part& p = *part_At(place(PaletteKind::Part)->ele_ID);
    EXPECT_EQ(p.prt_Type, 1);
    EXPECT_EQ(p.interval, QStringLiteral("1"));
    // A placed part's element takes the node's short name, unlike the vehicle below, whose element
    // takes the full name.
    EXPECT_EQ(p.name, QStringLiteral("Part1"));
    EXPECT_EQ(p.Max_num, 0);

    const machine& m = *machine_At(place(PaletteKind::Machine)->ele_ID);
    EXPECT_EQ(m.mac_typeID, MachineType::Production);
    EXPECT_EQ(m.ct, QStringLiteral("0"));
    EXPECT_EQ(m.input_NumStr, QStringLiteral("1"));
    EXPECT_EQ(m.output_NumStr, QStringLiteral("1"));

    const buffer& b = *buffer_At(place(PaletteKind::Buffer)->ele_ID);
    EXPECT_EQ(b.bf_Type, BufferMode::Default);
    EXPECT_EQ(b.num_limit, 1000);
    EXPECT_TRUE(b.thre_T.isEmpty());

    ModelPtr v = place(PaletteKind::Vehicle);
    // The node's initial text holds its kind word; Track and Conveyor nodes are marked the same
    // way.
    EXPECT_EQ(v->initial_ValueS, QStringLiteral("Vehicle"));
    EXPECT_EQ(part_At(v->ele_ID)->used_ID, PartRole::Vehicle);
    EXPECT_EQ(part_At(v->ele_ID)->name, QStringLiteral("MM_Model_Vehicle1"));  // the name its report looks for

    ModelPtr s = place(PaletteKind::Shift);
    EXPECT_EQ(s->type_ID, NodeKind::Shift);
    EXPECT_EQ(picture(*s), 31);

    // A camp is an ordinary buffer element with the default limit of 1000, but it has the
    // LaborCamp role from the start, before any crew names it.
    ModelPtr camp = place(PaletteKind::Camp);
    EXPECT_EQ(camp->name, QStringLiteral("Camp1"));
    EXPECT_EQ(buffer_At(camp->ele_ID)->num_limit, 1000);
    EXPECT_EQ(buffer_At(camp->ele_ID)->used_ID, BufferRole::LaborCamp);
    EXPECT_EQ(camp->initial_Value, 1.0f);
    EXPECT_EQ(camp->initial_ValueS, QStringLiteral("1"));
    EXPECT_EQ(picture(*camp), 36);
}

TEST_F(PaletteTest, ATrackIsBuiltAndBecomesTheEditedNode)
{
    ModelPtr t = place(PaletteKind::Track);
    EXPECT_EQ(t->name, QStringLiteral("Track1"));
    EXPECT_EQ(t->initial_ValueS, QStringLiteral("Track"));
    EXPECT_EQ(t->ele_ID, 1);
    // Placing the group also makes it the current edit node, as the same object and not a copy.
    EXPECT_EQ(cur_EditNode, t);
    EXPECT_EQ(t->num_Child, 21);
    ModelPtr key;
    find_ChildByName(*t, QStringLiteral("key_in"), key);
    EXPECT_EQ(key->initial_ValueS, QStringLiteral("0"));
}

TEST_F(PaletteTest, ConveyorsAndPathsAreBuiltWithTheirDefaults)
{
    ModelPtr c = place(PaletteKind::Conveyor);
    // The name prefix is the short Con, while the kind word stored on the node is the full
    // Conveyor.
    EXPECT_EQ(c->name, QStringLiteral("Con1"));
    EXPECT_EQ(c->initial_ValueS, QStringLiteral("Conveyor"));
    EXPECT_EQ(c->ele_ID, 1);
    EXPECT_EQ(cur_EditNode, c);
    ModelPtr belt;
    find_ChildByName(*c, QStringLiteral("GPBpath_Buf"), belt);
    // Stops the test before the belt's ele_ID is read through an empty pointer.
    ASSERT_TRUE(belt);
    EXPECT_EQ(buffer_At(belt->ele_ID)->thre_T, QStringLiteral("100"));
    EXPECT_EQ(buffer_At(belt->ele_ID)->num_limit, 10);

    ModelPtr p = place(PaletteKind::Path);
    EXPECT_EQ(p->name, QStringLiteral("Path1"));
    EXPECT_EQ(p->ele_ID, 1);
    EXPECT_EQ(cur_EditNode, p);
    ModelPtr path;
    // The path's buffer is GPBpath_bf and the conveyor's is GPBpath_Buf; the two spellings are not
    // interchangeable. Both start with a thre_T of 100, but the limits are 1000 here and 10 there.
    find_ChildByName(*p, QStringLiteral("GPBpath_bf"), path);
    ASSERT_TRUE(path);
    EXPECT_EQ(buffer_At(path->ele_ID)->num_limit, 1000);
    EXPECT_EQ(buffer_At(path->ele_ID)->thre_T, QStringLiteral("100"));
}

// Only a new Track, Conveyor or Path becomes the edited node (its dialog follows); a crew does not.
TEST_F(PaletteTest, ALaborGroupDoesNotBecomeTheEditedNode)
{
    // Cleared first so that a node set earlier cannot be mistaken for one set by placing the crew.
    cur_EditNode.reset();
    ModelPtr placed;
    ASSERT_TRUE(create_PaletteElement(main(), PaletteKind::Labor, placed));
    EXPECT_FALSE(cur_EditNode);
    ModelPtr made = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    ASSERT_TRUE(create_DefaultEle(made));
    EXPECT_FALSE(cur_EditNode);
}

TEST_F(PaletteTest, FlowEquipmentAndChartsGetTheirSetUps)
{
    ModelPtr f = place(PaletteKind::Fluid);
    EXPECT_EQ(f->name, QStringLiteral("Fluid1"));
    EXPECT_EQ(fluid_At(f->ele_ID)->name, QStringLiteral("Fluid1"));
    EXPECT_EQ(fluid_At(f->ele_ID)->interval, QStringLiteral("1"));
    EXPECT_EQ(picture(*f), 16);
    // The three kinds share the pipe pool and the same default texts; mac_typeID 1, 2 or 3 tells
    // their elements apart.
    const struct {
        int kind, type, picture;
        const char* name;
    } flows[] = {{PaletteKind::Pipe, 1, 17, "Pipe1"}, {PaletteKind::Tank, 2, 18, "Tank1"},
                 {PaletteKind::Processor, 3, 19, "Processor1"}};
    for (const auto& c : flows) {
        ModelPtr n = place(c.kind);
        EXPECT_EQ(n->name, QString::fromLatin1(c.name));
        const kova::pipe& p = *pipe_At(n->ele_ID);
        EXPECT_EQ(p.mac_typeID, c.type);
        EXPECT_EQ(p.ct, QStringLiteral("10"));
        EXPECT_EQ(p.setup_CT, QStringLiteral("0"));
        EXPECT_EQ(p.input_NumStr, QStringLiteral("1000"));
        EXPECT_EQ(p.output_NumStr, QStringLiteral("0"));
        EXPECT_EQ(p.newPrt_Name, QStringLiteral("0"));
        EXPECT_EQ(picture(*n), c.picture);
    }
    // Charts are Part elements with a sampler role: used_ID separates the pie chart from the time
    // series, and the timing defaults are the same.
    const struct {
        int kind, role, picture;
        const char* name;
    } charts[] = {{PaletteKind::PieChart, PartRole::PieSampler, 20, "PieChart1"},
                  {PaletteKind::TimeSeries, PartRole::SeriesSampler, 21, "TimeSeries1"}};
    for (const auto& c : charts) {
        ModelPtr n = place(c.kind);
        EXPECT_EQ(n->name, QString::fromLatin1(c.name));
        const Part& p = *part_At(n->ele_ID);
        EXPECT_EQ(p.used_ID, c.role);
        EXPECT_EQ(p.first_Arrival, 1.0f);
        EXPECT_EQ(p.interval, QStringLiteral("1"));
        EXPECT_EQ(p.name, QString::fromLatin1(c.name));
        EXPECT_EQ(picture(*n), c.picture);
    }
}

TEST_F(PaletteTest, AnElementThatCannotBeMadeTakesItsNodeAlong)
{
    // Slot 0 is left out because element numbers start at 1. With every other slot marked used,
    // the machine cannot be built.
    std::fill(used_MachineID.begin() + 1, used_MachineID.end(), 1);
    const int32_t nodes = n_Node;
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
    ModelPtr out;
    EXPECT_FALSE(create_PaletteElement(main(), PaletteKind::Machine, out));
    // The node is made before its element, so a failure must undo the node count, the child and
    // the tree entry alike.
    EXPECT_EQ(n_Node, nodes);
    EXPECT_TRUE(childNames(main()).isEmpty());
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Machine1")), 0);

    // A Track whose fifth machine finds no slot: the group goes with its half-made inside.
    std::fill(used_MachineID.begin() + 1, used_MachineID.end() - 4, 1);
    // Four slots are free and a track needs five machines, so four are built before the fifth
    // fails.
    std::fill(used_MachineID.end() - 4, used_MachineID.end(), 0);
    kova::test::desktop().expectMsgBoxContaining(QStringLiteral("机器元素数量已达系统上限"), vbOK);
    // Two boxes come in this order: the full machine pool first, then the undoing of the whole
    // group.
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_Track1内部元素未能全部创建，已撤销本次创建，请核查！"));
    EXPECT_FALSE(create_PaletteElement(main(), PaletteKind::Track, out));
    EXPECT_EQ(n_Node, nodes);
    EXPECT_TRUE(childNames(main()).isEmpty());
    // A group that was undone must not be left behind as the edited node.
    EXPECT_FALSE(cur_EditNode);
    // The four machines already built must give their slots back, so none of the last four may
    // still be marked used.
    EXPECT_EQ(std::count(used_MachineID.end() - 4, used_MachineID.end(), 1), 0);
}

TEST_F(PaletteTest, NamedKindsAskTheCreationDialog)
{
    int asked = 0, ended = 0;
    // The callback stands in for the dialog: it gets the list position of the kind and answers
    // through the globals palette_NewName and palette_NewSubKind. Sub-kind 1 yields a real
    // variable, as checked below.
    palette_Calls().ask_NewNode = [&](int listPosition) {
        asked = listPosition;
        palette_NewName = QStringLiteral("speed");
        palette_NewSubKind = 1;
    };
    palette_Calls().end_Placing = [&] { ++ended; };
    // Set as if the user had picked the kind, so the test can see it return to 0 once the placing
    // is over.
    palette_Kind = PaletteKind::Variable;
    ModelPtr v = place(PaletteKind::Variable);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(v->type_ID, NodeKind::VarReal);
    EXPECT_EQ(v->fullName(), QStringLiteral("MM_Model_speed"));
    EXPECT_EQ(palette_Kind, 0);
    EXPECT_EQ(ended, 1);

    // Cancelled: the dialog leaves no name.
    palette_Calls().ask_NewNode = [&](int listPosition) { asked = listPosition; };
    // The first placement used the name speed. This callback sets none, so the refusal also shows
    // that the old answer is not taken again.
    ModelPtr out;
    EXPECT_FALSE(create_PaletteElement(main(), PaletteKind::Attribute, out));
    EXPECT_EQ(asked, 15);
    // end_Placing runs after a cancelled placement too, not only after a successful one.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(childNames(main()), QStringList{"speed"});
}

TEST_F(PaletteTest, CreationDialogDefaults)
{
    ModelPtr part = make(main(), QStringLiteral("P"), CreateKind::Part);
    EXPECT_TRUE(create_DefaultEle(part));
    EXPECT_TRUE(part_At(part->ele_ID)->name.isEmpty());  // the creation path names no element
    EXPECT_EQ(part_At(part->ele_ID)->interval, QStringLiteral("1"));

    ModelPtr vehicle = make(main(), QStringLiteral("V"), CreateKind::Vehicle);
    EXPECT_TRUE(create_DefaultEle(vehicle));
    EXPECT_EQ(part_At(vehicle->ele_ID)->used_ID, PartRole::Vehicle);

    // The kind number goes into the name so that the three groups under one parent differ.
    for (const int kind : {CreateKind::Track, CreateKind::Conveyor, CreateKind::Path}) {
        ModelPtr group = make(main(), QStringLiteral("G%1").arg(kind), kind);
        EXPECT_TRUE(create_DefaultEle(group));
        EXPECT_EQ(group->ele_ID, 1) << kind;
        EXPECT_EQ(cur_EditNode, group);
    }

    ModelPtr tank = make(main(), QStringLiteral("Tk"), CreateKind::Tank);
    EXPECT_TRUE(create_DefaultEle(tank));
    // A tank goes to the pipe pool, so it adds nothing to the machine count checked at the end.
    EXPECT_EQ(pipe_At(tank->ele_ID)->mac_typeID, 2);
    ModelPtr series = make(main(), QStringLiteral("S"), CreateKind::TimeSeries);
    EXPECT_TRUE(create_DefaultEle(series));
    EXPECT_EQ(part_At(series->ele_ID)->used_ID, PartRole::SeriesSampler);
    EXPECT_TRUE(part_At(series->ele_ID)->name.isEmpty());
    ModelPtr fluidNode = make(main(), QStringLiteral("F"), CreateKind::Fluid);
    EXPECT_TRUE(create_DefaultEle(fluidNode));
    EXPECT_GE(fluidNode->ele_ID, 1);

    // Modules without a kind word, variables and functions get nothing.
    for (const int kind : {CreateKind::Module, CreateKind::Variable, CreateKind::Function}) {
        ModelPtr n = make(main(), QStringLiteral("N%1").arg(kind), kind);
        // Compared with its value before the call rather than with 0, so the check holds whatever
        // number make gave the node.
        const int ele = n->ele_ID;
        EXPECT_TRUE(create_DefaultEle(n));
        EXPECT_EQ(n->ele_ID, ele);
        EXPECT_EQ(n->num_Child, 0);
    }
    // The composites' machines only: five of the track, three of the conveyor.
    EXPECT_EQ(n_Machine, 8);
}

// A product module with its bill-of-materials table (text), its numeric copy, the receiving
// module and the function the deliveries call.
class DeliveryTest : public PaletteTest {
protected:
    // Runs after the base set-up, which provides the model that main() refers to. The names must
    // stay as they are, since the expected interval and script below are built from them.
    void SetUp() override
    {
        PaletteTest::SetUp();
        product = make(main(), QStringLiteral("Product"));
        // Sub-kind 2 makes the table text, which is why the counts are written as strings; the
        // numeric copy below uses sub-kind 1.
        bom = make(*product, QStringLiteral("BOM_table(10,5)"), CreateKind::Variable, 2);
        make(*product, QStringLiteral("BOM_info(5,15)"), CreateKind::Variable, 1);
        make(*product, QStringLiteral("deliver_Prt"), CreateKind::Function, 0);
        delivery = make(*product, QStringLiteral("Delivery"));
    }
    // Writes column 3 of the given row, where create_DeliveryPrts finds a group's number of
    // sources.
    void count(int row, const char* text) { bom->data->set_Data(7, 3, row, 3, 0, QString::fromLatin1(text)); }
    ModelPtr product, bom, delivery;
};

TEST_F(DeliveryTest, EachGroupReadsItsCountFromTheRowOfItsFirstSource)
{
    count(1, "2");
    count(3, "1");
    count(2, "9");  // never read: the second group starts at source 3
    // Group 1 reads row 1 and makes prt1 and prt2. The next source is number 3, so group 2 reads
    // row 3 and makes prt3.
    create_DeliveryPrts(*bom, 2);
    EXPECT_EQ(childNames(*delivery), (QStringList{"prt1", "prt2", "prt3"}));
    const Part& p3 = *part_At(node_ByFullName(QStringLiteral("MM_Model_Product_Delivery_prt3"))->ele_ID);
    EXPECT_EQ(p3.name, QStringLiteral("prt3"));
    EXPECT_EQ(p3.prt_Type, 1);
    // The source's number is written into its texts: row 3 of the numeric table for the interval,
    // and argument 3 in the delivery call.
    EXPECT_EQ(p3.interval, QStringLiteral("MM_Model_Product_BOM_info(3,7)"));
    EXPECT_EQ(p3.actOnCre, QStringLiteral("IF MM_System_Time() > 0 Then\r\nCall MM_Model_Product_deliver_Prt(3)\r\n"
                                          "END IF\r\n"));
    EXPECT_EQ(p3.pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
    EXPECT_TRUE(p3.actOnExit.isEmpty());
    // The sources exist as nodes but get no entry in the tree.
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Product_Delivery_prt1")), 0);
}

TEST_F(DeliveryTest, ZeroCountsAndZeroGroups)
{
    // Row 1 gives 0, so the second group still starts at source 1 and reads that 0 again; the 1 in
    // row 2 is not reached.
    count(1, "0");
    count(2, "1");
    create_DeliveryPrts(*bom, 0);
    EXPECT_TRUE(childNames(*delivery).isEmpty());
    // A group of 0 makes nothing, and the next group reads the same row.
    create_DeliveryPrts(*bom, 2);
    EXPECT_TRUE(childNames(*delivery).isEmpty());
    // Now group 1 makes prt1, which moves group 2 on to row 2, where the 1 written earlier makes
    // prt2.
    count(1, "1");
    create_DeliveryPrts(*bom, 2);
    EXPECT_EQ(childNames(*delivery), (QStringList{"prt1", "prt2"}));
}

}  // namespace
