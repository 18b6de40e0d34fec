// The node factory, element slots and the element objects it makes.
#include "ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/WordList.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

TEST_F(ModelTest, FactoryTableOfKinds)
{
    using enum NodeKind;
    // tag is the fixed text that replaces the given initial text, ele is the ele_ID straight after
    // the factory, before an element is made, and suffix says whether the tree text ends in ":1".
    struct Case {
        int kind;
        int sub;
        NodeKind type;
        const char* tag;  // nullptr: the initial text
        int ele;
        int picture;
        bool suffix;
    };
    namespace CK = CreateKind;
    // Several kinds share one NodeKind and are told apart by the tag: PieChart, TimeSeries and
    // Vehicle are all Part. For Variable, Function and Attribute the sub number picks the type, as
    // Variable 0 gives VarInteger and 3 gives VarName.
    const Case cases[] = {
        {CK::Module, 0, Module, nullptr, 0, 1, false},
        {CK::Machine, 0, Machine, nullptr, 0, 2, true},
        {CK::Buffer, 0, Buffer, nullptr, 0, 3, true},
        {CK::Part, 0, Part, nullptr, 0, 4, false},
        {CK::Variable, 0, VarInteger, nullptr, 1, 10, false},
        {CK::Variable, 3, VarName, nullptr, 1, 10, false},
        {CK::Function, 0, FuncVoid, nullptr, 1, 11, false},
        {CK::Function, 4, FuncName, nullptr, 1, 11, false},
        {CK::Fluid, 0, Fluid, nullptr, 0, 12, false},
        {CK::Pipe, 0, Pipe, nullptr, 0, 13, false},
        {CK::Tank, 0, Tank, nullptr, 0, 14, false},
        {CK::Processor, 0, Processor, nullptr, 0, 15, false},
        {CK::PieChart, 0, Part, "PieChart", 0, 20, false},
        {CK::TimeSeries, 0, Part, "TimeSeries", 0, 21, false},
        {CK::Vehicle, 0, Part, "Vehicle", 0, 25, false},
        {CK::Track, 0, Module, "Track", 0, 26, false},
        {CK::Conveyor, 0, Module, "Conveyor", 0, 27, false},
        {CK::Attribute, 0, AttrInteger, nullptr, 1, 28, false},
        {CK::Attribute, 2, AttrText, nullptr, 1, 28, false},
        {CK::Labor, 0, Module, "Labor", 0, 30, false},
        {CK::Shift, 0, Shift, "Shift", 0, 32, false},
        {CK::Path, 0, Module, "Path", 0, 34, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The name holds a blank: "N 2" becomes MM_Model_N2 as a full name, while the tree text
        // keeps the blank in "N 2:1".
        const QString name = QStringLiteral("N %1").arg(++n);
        auto node = make(main(), name, c.kind, c.sub, "7");
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(node->type_ID, c.type);
        EXPECT_EQ(node->initial_ValueS, c.tag ? QString::fromUtf8(c.tag) : QStringLiteral("7"));
        // A tag replaces only the text; the number read from "7" is kept for each kind in the
        // table.
        EXPECT_EQ(node->initial_Value, 7.0f);
        EXPECT_EQ(node->ele_ID, c.ele);
        EXPECT_EQ(node->fullName(), QStringLiteral("MM_Model_N%1").arg(n));
        EXPECT_EQ(node->data != nullptr, c.kind == CreateKind::Variable);
        const int entry = model_tree().indexOfExact(node->fullName());
        ASSERT_GT(entry, 0);
        EXPECT_EQ(model_tree().picture(entry), c.picture);
        EXPECT_EQ(model_tree().text(entry), c.suffix ? name + ":1" : name);
        EXPECT_EQ(model_tree().key(model_tree().parentIndex(entry)), QStringLiteral("MM_Model"));
        EXPECT_EQ(all_Node[n_Node], node);
        EXPECT_TRUE(is_EditWord(node->fullName()));
    }
}

TEST_F(ModelTest, NodeInAModuleWithBlanks)
{
    auto line = make(main(), "Line 1");
    auto buf = make(*line, "Buffer 2", CreateKind::Buffer);
    EXPECT_EQ(buf->fullName(), QStringLiteral("MM_Model_Line1_Buffer2"));
    EXPECT_EQ(buf->name, QStringLiteral("Buffer 2"));
    EXPECT_EQ(model_tree().text(model_tree().indexOf(buf->fullName())), QStringLiteral("Buffer 2:1"));
}

TEST_F(ModelTest, VariablesGetTheirDataTable)
{
    struct Case {
        const char* name;
        int sub;
        const char* init;
        NodeKind type;
        const char* base;
        int nDim, d1, d2, d3;
        float value;
    };
    // n_Dim is not the number of bounds: none gives 1, one gives 2, two give 3 and three give 7.
    // With fewer than two bounds n_Dim3 is negative, -2 for n and -1 for t(4), so it must not be
    // read as a size there.
    const Case cases[] = {
        {"x(10,5)", 1, "2.5", NodeKind::VarReal, "MM_Model_x", 3, 10, 5, 0, 2.5f},
        {"n", 0, "3", NodeKind::VarInteger, "MM_Model_n", 1, 0, 0, -2, 3.0f},
        {"t(4)", 2, "abc", NodeKind::VarText, "MM_Model_t", 2, 4, 0, -1, 0.0f},
        {"c(2,3,4)", 0, "", NodeKind::VarInteger, "MM_Model_c", 7, 2, 3, 4, 0.0f},
    };
    for (const Case& c : cases) {
        auto v = make(main(), QString::fromUtf8(c.name), CreateKind::Variable, c.sub, QString::fromUtf8(c.init));
        SCOPED_TRACE(c.name);
        ASSERT_NE(v->data, nullptr);
        EXPECT_EQ(v->type_ID, c.type);
        // Text that is no number, such as "abc", counts as 0 in the node and in the table, while
        // data_S keeps it as given.
        EXPECT_EQ(v->initial_Value, c.value);
        EXPECT_EQ(v->data->name, QString::fromUtf8(c.base));
        EXPECT_EQ(v->data->type_ID, static_cast<int>(c.type)) << "the table's kind is the node's";
        EXPECT_EQ(v->data->n_Dim, c.nDim);
        EXPECT_EQ(v->data->n_Dim1, c.d1);
        EXPECT_EQ(v->data->n_Dim2, c.d2);
        EXPECT_EQ(v->data->n_Dim3, c.d3);
        EXPECT_EQ(v->data->data, c.value);
        EXPECT_EQ(v->data->data_S, QString::fromUtf8(c.init));
    }
    // The node's full name keeps the bounds, while its table and the word list go by the base
    // name. This lookup therefore needs "(10,5)", and is_EditWord has to be asked without it.
    auto x = node_ByFullName("MM_Model_x(10,5)");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->data->tableUpper(6, 1), 10);
    EXPECT_EQ(x->data->tableUpper(6, 2), 5);
    EXPECT_TRUE(is_EditWord("MM_Model_x"));
    EXPECT_FALSE(is_EditWord("MM_Model_x(10,5)"));
}

TEST_F(ModelTest, VehicleKeepsTheNumberOfItsInitialText)
{
    auto v = make(main(), "car", CreateKind::Vehicle, 0, "3");
    EXPECT_EQ(v->type_ID, NodeKind::Part);
    EXPECT_EQ(v->initial_ValueS, QStringLiteral("Vehicle"));
    EXPECT_EQ(v->initial_Value, 3.0f);
}

TEST_F(ModelTest, NodesDirectlyUnderTheProductModulesHaveNoTreeEntry)
{
    auto product = make(main(), "Product");
    auto delivery = make(*product, "Delivery");
    auto a = make(*product, "a", CreateKind::Part);
    auto b = make(*delivery, "b", CreateKind::Part);
    // Product itself is in the tree, but the nodes below it are not, even one level further down
    // in Delivery. They can still be reached through the node list and the child list.
    EXPECT_GT(model_tree().indexOf(product->fullName()), 0);
    EXPECT_EQ(model_tree().indexOf(delivery->fullName()), 0);
    EXPECT_EQ(model_tree().indexOf(a->fullName()), 0);
    EXPECT_EQ(model_tree().indexOf(b->fullName()), 0);
    EXPECT_EQ(node_ByFullName("MM_Model_Product_a"), a);
    EXPECT_EQ(node_ByFullName("MM_Model_Product_Delivery_b"), b);
    EXPECT_EQ(childNames(*product), (QStringList{"Delivery", "a"}));
}

TEST_F(ModelTest, SetChildValueWritesTheVariableAndItsTable)
{
    auto mod = make(main(), "St");
    auto v = make(*mod, "Speed", CreateKind::Variable, 1, "1");
    // "speed" finds the child Speed, and both copies of the value change together: number and text
    // in the node, and number and text in its data table.
    set_ChildValue(*mod, "speed", "4.5");
    EXPECT_EQ(v->initial_Value, 4.5f);
    EXPECT_EQ(v->initial_ValueS, QStringLiteral("4.5"));
    EXPECT_EQ(v->data->data, 4.5f);
    EXPECT_EQ(v->data->data_S, QStringLiteral("4.5"));
    set_ChildValue(*mod, "none", "9");  // nothing happens
    EXPECT_EQ(v->initial_Value, 4.5f);
}

TEST_F(ModelTest, ActiveSourcesAndMachinesGetTheirFirstEventInBothLists)
{
    auto active = make(main(), "A", CreateKind::Part);
    auto passive = make(main(), "P", CreateKind::Part);
    auto m = make(main(), "M", CreateKind::Machine);
    auto b = make(main(), "B", CreateKind::Buffer);
    // The third argument decides: 2 adds no event here, while 1 below puts a first arrival at 2.5
    // into both the running and the initial list.
    ASSERT_TRUE(create_PartEle(*passive, "P", 2, "5", 3.0f, 0, {}, {}, {}));
    EXPECT_EQ(n_Event, 0);
    ASSERT_TRUE(create_PartEle(*active, "A", 1, "5", 2.5f, 10, "c", "e", "p"));
    ASSERT_EQ(n_Event, 1);
    ASSERT_EQ(n_initEvent, 1);
    // This is read before the machine is made: row 1 is a place in the list, and the machine's
    // event at time 0 takes that place afterwards.
    const EventRecord& arrival = event_List.row(1);
    EXPECT_EQ(arrival.eventClass, EventClass::PartSource);
    EXPECT_EQ(arrival.element, active->ele_ID);
    EXPECT_EQ(arrival.subKind, 1);
    EXPECT_EQ(arrival.time, 2.5f);
    EXPECT_EQ(arrival.extra, 1);
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 1000, "", {}, {}, {}));
    EXPECT_EQ(n_Event, 1);
    ASSERT_TRUE(create_MachineEle(*m, 2, "ct", "1", "1", {}, {}, {}, {}, {}, {}));
    ASSERT_EQ(n_Event, 2);
    EXPECT_EQ(n_initEvent, 2);
    const EventRecord& start = event_List.row(1);  // time 0 comes before the arrival
    EXPECT_EQ(start.eventClass, EventClass::Machine);
    EXPECT_EQ(start.element, m->ele_ID);
    EXPECT_EQ(start.extra, 2);

    const Part& p = *all_Part[active->ele_ID];
    EXPECT_EQ(p.p_ID, active->ele_ID);
    EXPECT_EQ(p.cre_ID, active->ele_ID);
    EXPECT_EQ(p.element_Name, QStringLiteral("1"));
    EXPECT_EQ(p.Max_num, 10);
    EXPECT_EQ(p.actOnCre, QStringLiteral("c"));
    const machine& mac = *all_Machine[m->ele_ID];
    EXPECT_EQ(mac.ct, QStringLiteral("ct"));
    EXPECT_EQ(mac.ct0, QStringLiteral("ct"));
    // Making the machine also fills the entry of all_inBuffer at the same slot number.
    EXPECT_NE(all_inBuffer[m->ele_ID], nullptr);
    EXPECT_EQ(all_Buffer[b->ele_ID]->num_limit, 1000);
    // Making the element changes the picture the factory gave: 2 to 7 for a machine, 3 to 8 for a
    // buffer and 4 to 9 for a part.
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(m->fullName())), 7);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(b->fullName())), 8);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(active->fullName())), 9);
}

TEST_F(ModelTest, InstancesRecordTheirSlotAtTheirHead)
{
    auto head = make(main(), "M", CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*head, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(head->get_eleID(1), QString::number(head->ele_ID));
    auto third = make(main(), "M_3", CreateKind::Machine);
    // N and instance_Father have to be set before create_MachineEle, which uses them to write the
    // new slot at position 3 of the head's list. The head itself has N 1 by default and so takes
    // position 1.
    third->N = 3;
    third->instance_Father = head->fullName();
    ASSERT_TRUE(create_MachineEle(*third, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(head->get_eleID(3), QString::number(third->ele_ID));
    EXPECT_EQ(all_Machine[third->ele_ID]->N, 3);
}

TEST_F(ModelTest, TheLowestFreeSlotIsReused)
{
    for (int i = 1; i <= 6; ++i) {
        auto b = make(main(), QStringLiteral("B%1").arg(i), CreateKind::Buffer);
        ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 1000, "", {}, {}, {}));
        EXPECT_EQ(b->ele_ID, i);
    }
    // Slot 3 is now the only gap among 1 to 6, so the next buffer gets it and not 7.
    free_Buffer(3);
    auto again = make(main(), "B7", CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*again, BufferMode::Default, 1000, "", {}, {}, {}));
    EXPECT_EQ(again->ele_ID, 3);
    // Six buffers are in use here, yet n_Buffer is 3, the slot just handed out, so it cannot serve
    // as a count. max_BufferID stays at the highest slot, 6.
    EXPECT_EQ(n_Buffer, 3);
    EXPECT_EQ(max_BufferID, 6);
}

TEST_F(ModelTest, AFullArrayRefusesTheElementAndNeverHandsOutSlotZero)
{
    // Marks each slot from 1 on as used and passes over entry 0, which is not a slot.
    std::fill(used_PartID.begin() + 1, used_PartID.end(), 1);
    auto p = make(main(), "P", CreateKind::Part);
    test::desktop().expectMsgBoxContaining(QStringLiteral("零件元素数量已达系统上限1000个"), vbOK);
    EXPECT_FALSE(create_PartEle(*p, "P", 1, "1", 0.0f, 0, {}, {}, {}));
    // 0 means no element, so a refused part has to leave its node at 0, entry 0 of all_Part empty
    // and the calendar without an event.
    EXPECT_EQ(p->ele_ID, 0);
    EXPECT_EQ(all_Part[0], nullptr);
    EXPECT_EQ(n_Event, 0);
    EXPECT_EQ(alloc_Slot(used_PartID), 0);
}
