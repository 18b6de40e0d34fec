/*
 * Creates tree nodes from a creation kind, and builds the element objects that nodes of some kinds
 * stand for. create_Node makes the node alone, with a data table if it is a variable, and links it
 * into the tree, the view and the lists. The element functions then claim a slot, store a new
 * object in the global array at that slot, and call register_Element to tie slot and node
 * together. For an instance copy, can_RegisterElement should be asked first, since
 * register_Element has no way to report a missing father node.
 */
#include "engine/model/NodeFactory.h"

#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {
// One row per creation kind, found by using the kind as index, so the rows must stay in the order
// of the CreateKind constants.
struct KindRow {
    NodeKind typeID;
    const char* tag;  // nullptr: the initial text stays
    int eleID;
    int picture;
    bool countSuffix;  // tree text name + ":1"
};

// By creation kind 0..18; the sub-kind is added to the type of variables, functions, attributes.
const KindRow kKinds[] = {
    {NodeKind::Module, nullptr, 0, 1, false},      {NodeKind::Machine, nullptr, 0, 2, true},
    {NodeKind::Buffer, nullptr, 0, 3, true},       {NodeKind::Part, nullptr, 0, 4, false},
    {NodeKind::VarInteger, nullptr, 1, 10, false}, {NodeKind::FuncVoid, nullptr, 1, 11, false},
    {NodeKind::Fluid, nullptr, 0, 12, false},      {NodeKind::Pipe, nullptr, 0, 13, false},
    {NodeKind::Tank, nullptr, 0, 14, false},       {NodeKind::Processor, nullptr, 0, 15, false},
    {NodeKind::Part, "PieChart", 0, 20, false},    {NodeKind::Part, "TimeSeries", 0, 21, false},
    {NodeKind::Part, "Vehicle", 0, 25, false},     {NodeKind::Module, "Track", 0, 26, false},
    {NodeKind::Module, "Conveyor", 0, 27, false},  {NodeKind::AttrInteger, nullptr, 1, 28, false},
    {NodeKind::Module, "Labor", 0, 30, false},     {NodeKind::Shift, "Shift", 0, 32, false},
    {NodeKind::Module, "Path", 0, 34, false},
};

}  // namespace

// Shows its message itself, so a caller only has to stop on false.
bool can_RegisterElement(const model& node)
{
    if (node.N <= 1 || node_ByFullName(node.instance_Father))
        return true;
    desktop().msgBox(QStringLiteral("元素：") + node.fullName() + QStringLiteral("的实例组节点") + node.instance_Father
                     + QStringLiteral("不存在，不能创建实体，请核查！"));
    return false;
}

void register_Element(model& node, int slot, int& elementN)
{
    node.ele_ID = slot;
    elementN = node.N;
    // With N 1 and slot 7, position 1 of the node's own list becomes 7. With N 3 and slot 9,
    // position 3 of the father's list becomes 9. With N 0 neither list is written.
    if (node.N == 1) {
        node.set_eleID(slot, 1);
    } else if (node.N > 1) {
        ModelPtr head;
        int16_t found = 0;
        find_Node(node.instance_Father, nullptr, head, found);
        // Without this answer from find_Node the slot is recorded on the node itself but in no
        // element-id list.
        if (found == 1)
            head->set_eleID(slot, node.N);
    }
}

bool create_Node(model& parent, const QString& name, int kind, int subKind, const QString& initialText, ModelPtr& out)
{
    // Guards the index into kKinds. This check and the capacity check come before anything is
    // made, so a refusal leaves tree, view and lists unchanged.
    if (kind < 0 || kind > CreateKind::Path) {
        desktop().msgBox(QStringLiteral("元素类型编号") + QString::number(kind) + QStringLiteral("有误，请核查！"));
        return false;
    }
    if (all_Node.count() >= NodeList::kCapacity) {
        desktop().msgBox(QStringLiteral("模型节点数量已达系统上限") + QString::number(NodeList::kCapacity)
                         + QStringLiteral("个，不能再创建，请核查！"));
        return false;
    }
    const KindRow& row = kKinds[kind];
    ModelPtr node = model::create();
    node->name = name;
    node->setFullName(child_FullName(parent, name));
    node->initial_Value = static_cast<float>(vb::val(initialText));
    node->initial_ValueS = initialText;
    node->type_ID = row.typeID;
    // The table holds the first type of each family and the sub-kind is added to it: a Variable
    // with sub-kind 0 stays VarInteger. The NodeKind values of a family must therefore follow the
    // sub-kind order.
    if (kind == CreateKind::Variable || kind == CreateKind::Function || kind == CreateKind::Attribute)
        node->type_ID = kind_Plus(row.typeID, subKind);
    node->ele_ID = row.eleID;
    // The tag replaces just the text; initial_Value keeps the number read from the caller's text.
    if (row.tag)
        node->initial_ValueS = QLatin1String(row.tag);

    if (kind == CreateKind::Variable) {
        auto table = Mdata::create();
        int shape = 0, size1 = 0, size2 = 0;
        QString base;
        // Takes the dimensions and the base name from the full name, so setFullName must have run
        // before.
        get_Var(node->fullName(), shape, size1, size2, base);
        table->name = base;
        table->type_ID = static_cast<int>(node->type_ID);
        table->n_Dim = shape;
        table->n_Dim1 = size1;
        table->n_Dim2 = size2;
        table->n_Dim3 = shape - 3;
        table->data = node->initial_Value;
        table->data_S = initialText;
        // Redefine is needed only for a shape above 1; otherwise the single value stored in data
        // and data_S is enough.
        if (shape > 1) {
            try {
                table->Redefine(table->type_ID, shape, size1, size2, shape - 3);
            } catch (const VbError& e) {
                // A failed definition is reported but does not stop the creation: the node is
                // still linked with this table, and the function returns true.
                desktop().msgBox(QStringLiteral("变量") + node->fullName() + QStringLiteral("定义有误，请核查！错误描述：")
                                 + e.description);
            }
        }
        node->data = std::move(table);
    }

    const QString& parentKey = parent.fullName();
    // Children of these two parents get no row in the tree view, though they are linked and listed
    // like the others.
    if (parentKey != QLatin1String("MM_Model_Product") && parentKey != QLatin1String("MM_Model_Product_Delivery")) {
        // Machines and buffers show a count after the name, so a machine "M1" appears as "M1:1";
        // the node's own name stays "M1".
        const QString text = row.countSuffix ? name + QStringLiteral(":1") : name;
        const int i = model_tree().add(parentKey, controls::Relation::Child, node->fullName(), text, row.picture);
        // An index of 0 means no row was added, so there is nothing to scroll to.
        if (i)
            model_tree().ensureVisible(i);
    }

    add_Child(parent, node);
    add_NodeList(node);
    // Set last, so a caller that gets a node here gets one that is already linked and listed.
    out = node;
    return true;
}

// A missing child is passed over silently, so callers need not know which children a node has.
void set_ChildValue(model& node, const QString& childName, const QString& text)
{
    ModelPtr child;
    find_ChildByName(node, childName, child);
    if (!child)
        return;
    child->initial_Value = static_cast<float>(vb::val(text));
    child->initial_ValueS = text;
    // A variable holds its value twice, on the node and in its table, and both copies must change
    // together. Children without a table are finished already.
    if (child->data) {
        child->data->data = child->initial_Value;
        child->data->data_S = text;
    }
}

// The slot is claimed before the part is built, so a full array returns false with the node
// untouched. The event fields and all_Part are keyed by that same slot.
bool create_PartEle(model& node, const QString& name, int prt_Type, const QString& interval, float firstArrival,
                    int32_t maxNumber, const QString& onCreate, const QString& onExit, const QString& push)
{
    const int slot = take_Slot(used_PartID, n_Part, max_PartID, QStringLiteral("零件"));
    if (slot < 1)
        return false;
    auto p = std::make_shared<Part>();
    all_Part[slot] = p;
    p->p_ID = slot;
    p->cre_ID = slot;
    p->name = name;
    p->prt_Type = prt_Type;
    p->interval = interval;
    p->element_Name = QStringLiteral("1");
    p->first_Arrival = firstArrival;
    p->Max_num = maxNumber;
    // Only this type gets an arrival event. It is entered through both calls with equal arguments,
    // so a change to one belongs in the other as well.
    if (prt_Type == 1) {
        insert_Event(EventClass::PartSource, slot, 1, firstArrival, 1);
        insert_InitEvent(EventClass::PartSource, slot, 1, firstArrival, 1);
    }
    p->actOnCre = onCreate;
    p->actOnExit = onExit;
    p->pushStr = push;
    register_Element(node, slot, p->N);
    set_NodeIcon(node, 9);
    return true;
}

bool create_BufferEle(model& node, BufferMode bf_Type, int32_t capacity, const QString& threshold, const QString& onInput,
                      const QString& onOutput, const QString& push)
{
    const int slot = take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
    if (slot < 1)
        return false;
    auto b = std::make_shared<buffer>();
    all_Buffer[slot] = b;
    b->bf_ID = slot;
    b->thre_T = threshold;
    b->bf_Type = bf_Type;
    b->num_limit = capacity;
    b->actOnInputStr = onInput;
    b->actOnOutputStr = onOutput;
    b->pushStr = push;
    // Also fills the buffer's N from the node, so the object has to exist by now. Unlike a
    // machine, a buffer is given no event here.
    register_Element(node, slot, b->N);
    set_NodeIcon(node, 8);
    return true;
}

bool create_MachineEle(model& node, int mac_typeID, const QString& cycleTime, const QString& inputQty,
                       const QString& outputQty, const QString& onInput, const QString& onOutput,
                       const QString& onStart, const QString& onFinish, const QString& pull, const QString& push)
{
    const int slot = take_Slot(used_MachineID, n_Machine, max_MachineID, QStringLiteral("机器"));
    if (slot < 1)
        return false;
    auto m = std::make_shared<machine>();
    all_Machine[slot] = m;
    // The input buffer shares the machine's slot number, so the two arrays must be filled
    // together.
    all_inBuffer[slot] = std::make_shared<in_buffer>();
    m->ct = cycleTime;
    // Both fields start from the same cycle-time text.
    m->ct0 = cycleTime;
    m->mac_ID = slot;
    m->mac_typeID = mac_typeID;
    m->input_NumStr = inputQty;
    m->output_NumStr = outputQty;
    m->actOnInputStr = onInput;
    m->actOnStartStr = onStart;
    m->actOnFinishStr = onFinish;
    m->actOnOutputStr = onOutput;
    m->pullStr = pull;
    m->pushStr = push;
    // Whatever its type, a machine gets its first event at time 0, with the type passed along as
    // the last argument.
    insert_Event(EventClass::Machine, slot, 1, 0.0f, mac_typeID);
    insert_InitEvent(EventClass::Machine, slot, 1, 0.0f, mac_typeID);
    register_Element(node, slot, m->N);
    set_NodeIcon(node, 7);
    return true;
}

fluid* create_FluidSource(model& node, int prt_Type)
{
    const int slot = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
    if (slot < 1)
        return nullptr;
    auto f = std::make_shared<fluid>();
    all_Fluid[slot] = f;
    f->p_ID = slot;
    // The first mixture entry is the fluid's own slot, so a new source in slot 4 starts as a
    // mixture of fluid 4.
    f->set_mixFluidID(1, slot);
    f->prt_Type = prt_Type;
    register_Element(node, slot, f->N);
    // The array keeps ownership; the raw pointer is for filling in the remaining fields and must
    // not be deleted or kept beyond the slot's life.
    return f.get();
}

// Pipes, tanks and processors all draw from the same slots and differ by mac_typeID, which is why
// free_Elements releases the three kinds through free_Pipe.
pipe* create_FlowElement(model& node, int mac_typeID)
{
    const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
    if (slot < 1)
        return nullptr;
    auto p = std::make_shared<pipe>();
    all_Pipe[slot] = p;
    // The contents queue sits at the same index as its pipe, so both entries are made in one go.
    all_inPipe[slot] = std::make_shared<in_pipe>();
    p->mac_ID = slot;
    p->mac_typeID = mac_typeID;
    register_Element(node, slot, p->N);
    return p.get();
}

}  // namespace kova::Model_base
