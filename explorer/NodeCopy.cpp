/*
 * Copies nodes of the model tree together with their elements, tables, calendars and layout items.
 * copyCommand takes the checked entries and sends a group head to copy_node_to and another node to
 * copyOne; both build a detached copy with copy_Subtree, then insert it, copy its layout items and
 * add its tree entries. Inside copy_Subtree, copyElementOf decides what each node gets, and
 * copy_Element takes the new slots. Copied layout items wait in the shared place_NodeList, with
 * place_ModeID at 2, until the user places them. The detached copy still bears the source's full
 * names, which relinkInstances relies on.
 */
#include "explorer/NodeCopy.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "engine/run/RunControl.h"
#include "explorer/ExplorerCalls.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeMove.h"
#include "explorer/NodeRename.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace kova::Model_base {

namespace {

// Magenta, the colour in which the queued nodes are shown while they wait to be placed.
constexpr int32_t kPlacing = canvas::rgb(255, 0, 255);

// ---- elements ----

int newMachine(const machine& from, int n)
{
    // Slots count from 1, so anything below 1 means none was free; -1 is returned because 0
    // already means "no element" to the callers.
    const int s = take_Slot(used_MachineID, n_Machine, max_MachineID, QStringLiteral("机器"));
    if (s < 1)
        return -1;
    auto m = std::make_shared<machine>();
    all_Machine[size_t(s)] = m;
    all_inBuffer[size_t(s)] = std::make_shared<in_buffer>();
    m->mac_ID = s;
    m->N = n;
    from.copy_Data(*m);
    // Entered after copy_Data, because the event carries the machine type that the settings bring.
    // The same event goes to both insert_Event and insert_InitEvent, at time 0.
    insert_Event(EventClass::Machine, s, 1, 0.0f, m->mac_typeID);
    insert_InitEvent(EventClass::Machine, s, 1, 0.0f, m->mac_typeID);
    return s;
}

int newBuffer(const buffer& from, int n)
{
    const int s = take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
    if (s < 1)
        return -1;
    auto b = std::make_shared<buffer>();
    all_Buffer[size_t(s)] = b;
    b->bf_ID = s;
    b->N = n;
    from.copy_Data(*b);
    return s;
}

int newPart(const Part& from, int n)
{
    const int s = take_Slot(used_PartID, n_Part, max_PartID, QStringLiteral("零件"));
    if (s < 1)
        return -1;
    auto p = std::make_shared<Part>();
    all_Part[size_t(s)] = p;
    p->p_ID = s;
    p->cre_ID = s;  // as a new source's: the parts it makes name it
    p->N = n;
    from.copy_Data(*p);
    // Only parts of type 1 get an arrival event; its time is the first_Arrival just copied from
    // the source.
    if (p->prt_Type == 1) {
        insert_Event(EventClass::PartSource, s, 1, p->first_Arrival, 1);
        insert_InitEvent(EventClass::PartSource, s, 1, p->first_Arrival, 1);
    }
    return s;
}

int newFluid(const fluid& from)
{
    const int s = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
    if (s < 1)
        return -1;
    auto f = std::make_shared<fluid>();
    all_Fluid[size_t(s)] = f;
    f->p_ID = s;
    from.copy_Data(*f);
    f->set_mixFluidID(1, s);  // its own fluid, not its source's
    return s;
}

int newPipe(const pipe& from, int n)
{
    const int s = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
    if (s < 1)
        return -1;
    auto p = std::make_shared<pipe>();
    all_Pipe[size_t(s)] = p;
    all_inPipe[size_t(s)] = std::make_shared<in_pipe>();
    p->mac_ID = s;
    p->N = n;
    from.copy_Data(*p);
    p->init_pipeFluid();
    return s;
}

// ---- variables ----

// The cells of one table, over the index ranges of the shape (the other indices 0).
template <class F>
void forCells(int shape, int size1, int size2, F f)
{
    // Shape 2 walks size1 rows and passes 0 for j and l; shape 3 adds the columns. From 4 on, the
    // depth is shape - 3: shape 5 with sizes 2 and 3 gives 2 * 3 * 2 = 12 cells.
    const int nj = shape >= 3 ? size2 : 1;
    const int nl = shape > 3 ? shape - 3 : 1;
    for (int i = 1; i <= size1; ++i)
        for (int j = 1; j <= nj; ++j)
            for (int l = 1; l <= nl; ++l)
                f(i, shape >= 3 ? j : 0, shape > 3 ? l : 0);
}

// A new table for a copy of the variable: its shape from the full name, values, texts, columns,
// row marks and sections from the source's table (not its attributes nor its workbook source).
std::shared_ptr<Mdata> copyTable(const model& source)
{
    auto t = Mdata::create();
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    get_Var(source.fullName(), shape, size1, size2, base);
    t->name = base;
    t->type_ID = static_cast<int>(source.type_ID);
    t->n_Dim = shape;
    t->n_Dim1 = size1;
    t->n_Dim2 = size2;
    t->n_Dim3 = shape - 3;
    const Mdata* from = source.data.get();
    // Without a source table the copy still gets its name, kind and dimensions, but no contents.
    if (!from)
        return t;
    t->data = from->data;
    t->data_S = from->data_S;
    t->beng_ID = from->beng_ID;
    // Below shape 2 there are no cells: the single value and text copied above are the whole
    // content.
    if (shape < 2)
        return t;
    // The table is laid out before columns, marks and cells are written into it.
    t->Redefine(t->type_ID, shape, size1, size2, shape - 3);
    for (int c = 1; c <= from->num_Col; ++c) {
        QString name;
        int used = 0;
        from->get_colItem(c, name, used);
        t->set_colItem(c, name, used);
    }
    t->num_Col = from->num_Col;
    if (shape == 3) {
        t->num_Sect = from->num_Sect;
        t->num_Guan = from->num_Guan;
        for (int r = 1; r <= from->num_Guan; ++r)
            t->set_guanBeng(r, from->get_guanBeng(r));
        // Bounded by the new table's capacity as well as by the source's count, so no section is
        // written past the end.
        for (int k = 1; k <= from->num_Sect && k <= t->sectionCapacity(); ++k) {
            int e = 0, s = 0;
            from->get_splitSE(k, e, s);
            t->set_splitSE(k, e, s);
        }
    }
    constexpr int kText = static_cast<int>(NodeKind::VarText);
    const int kind = t->type_ID;
    const bool numbers = kind == 5 || kind == 6;
    forCells(shape, size1, size2, [&](int i, int j, int l) {
        // The number goes in as its value and as its formatted text; where both tables have text
        // cells, the source's own text then replaces that formatted one.
        if (numbers && from->tableDims(kind) > 0) {
            const QString text = vb::formatSingle(from->get_Data(kind, shape, i, j, l).singleValue());
            t->set_Data(kind, shape, i, j, l, text);
            t->set_Data(kText, shape, i, j, l, text);
        }
        if (from->tableDims(kText) > 0 && t->tableDims(kText) > 0)
            t->set_Data(kText, shape, i, j, l, from->get_Data(kText, shape, i, j, l).stringValue());
    });
    return t;
}

// ---- the subtree ----

bool hasOwnElement(NodeKind k)
{
    return k == NodeKind::Machine || k == NodeKind::Buffer || k == NodeKind::Part;
}

// Kinds whose copy takes an element of its own; composites and the rest share their source's.
bool copiesElement(NodeKind k)
{
    // The range test leans on the order of NodeKind between Fluid and Processor. A kind added
    // there needs a case in copy_Element too, or its copies end up with slot 0.
    return hasOwnElement(k) || (k >= NodeKind::Fluid && k <= NodeKind::Processor) || k == NodeKind::Shift;
}

// Kinds whose element-id list names their own element at entry 1.
bool listsOwnElement(NodeKind k)
{
    // Fluid and Shift are left out although their copies do take a slot of their own.
    return hasOwnElement(k) || (k >= NodeKind::Pipe && k <= NodeKind::Processor);
}

// Groups inside a copied module list the copies' elements.
void relinkInstances(const ModelPtr& root)
{
    // Works while the copies still bear the source's full names: instance_Father then finds the
    // copied head in this map. An instance whose head lies outside the copied subtree finds
    // nothing and is skipped.
    QHash<QString, model*> byName;
    WalkQueue walk;
    walk.start(root);
    std::vector<model*> instances;
    for (ModelPtr n; walk.next(n);) {
        byName.insert(n->fullName(), n.get());
        if (hasOwnElement(n->type_ID) && n->N >= 2 && n->ele_ID >= 1)
            instances.push_back(n.get());
    }
    // A second pass, so a head is found even if the walk meets it after its instances. Member 3
    // with element 12 puts 12 at entry 3 of the head's list.
    for (model* n : instances)
        if (model* head = byName.value(n->instance_Father, nullptr))
            head->set_eleID(n->ele_ID, n->N);
}

// Gives a copy its element, table or shared element by the source's kind; false when an array
// of elements is full.
bool copyElementOf(const model& s, model& c)
{
    // Variables take no slot from an element array; their content is the table, and ele_ID is
    // simply 1.
    if (is_VariableKind(s.type_ID)) {
        c.ele_ID = 1;
        c.data = copyTable(s);
        return true;
    }
    const int slot = copy_Element(s, c.N);
    if (slot < 0)
        return false;
    // For a kind that takes its own element, a slot of 0 is kept as 0 rather than replaced by the
    // source's id, so the copy does not end up sharing that element.
    c.ele_ID = copiesElement(s.type_ID) ? slot : s.ele_ID;
    if (slot > 0 && c.N == 1 && listsOwnElement(s.type_ID))
        c.set_eleID(slot, 1);
    return true;
}

// The calendars a failed copy took, given back newest first (the table grows at its top).
void releaseShifts(const ModelPtr& root)
{
    std::vector<int> slots;
    WalkQueue walk;
    walk.start(root);
    for (ModelPtr n; walk.next(n);)
        if (n->type_ID == NodeKind::Shift && n->ele_ID > 0)
            slots.push_back(n->ele_ID);
    // Sorting through the reverse iterators gives descending order: 2, 7, 4 are released as 7, 4,
    // 2.
    std::sort(slots.rbegin(), slots.rend());
    for (int slot : slots)
        release_Shift(slot);
}

// The parent of a node as a shared pointer, nullptr for the root.
ModelPtr parentOf(const model& node)
{
    if (!node.parent)
        return nullptr;
    return node.parent == model_Root.get() ? model_Root : node_ByFullName(node.parent->fullName());
}

// One node (not a group) copied under destination with its items queued; false after the
// message when it could not be.
bool copyOne(const ModelPtr& node, const ModelPtr& destination)
{
    ModelPtr copy;
    if (!copy_Subtree(node, *destination, copy))
        return false;
    insert_Node(destination, copy, InsertMode::Copy);
    add_NodeList(copy);
    // A module is queued once, as a whole, when at least one node in it has layout items; its
    // descendants are not queued one by one.
    if (node->type_ID == NodeKind::Module) {
        // Source and copy walked side by side: the copy was built in the source's walk order.
        WalkQueue from, to;
        from.start(node);
        to.start(copy);
        bool any = false;
        for (ModelPtr s, c; from.next(s) && to.next(c);)
            if (s->num_Dis > 0) {
                place_ModeID = 2;
                s->copy_displayItem(*c);
                any = true;
            }
        if (any)
            queue_Place(copy);
    } else if (node->num_Dis > 0) {
        place_ModeID = 2;
        node->copy_displayItem(*copy);
        queue_Place(copy);
    }
    replace_nodeLabel(node->name, copy->name, *copy);
    add_treeNodes(copy);
    tidy_modelTree(copy);
    return true;
}

const char* const kStationLocal = " 为系统自定义工位设备元素，不能进行本地复制操作！";
const char* const kStationTo = " 为系统自定义工位设备元素，不能进行异地拷贝和粘贴操作！";

// The checked nodes in entry order, a station's internals checked alone unchecked after the
// message.
std::vector<ModelPtr> checkedNodes(bool to)
{
    controls::TreeView& tree = model_tree();
    std::vector<ModelPtr> out;
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.checked(i))
            continue;
        const ModelPtr node = node_ByFullName(tree.key(i));
        if (!node)
            continue;
        if (station_Internal(*node)) {
            desktop().msgBox(QStringLiteral("选中节点名：") + node->name
                             + QString::fromUtf8(to ? kStationTo : kStationLocal));
            tree.setChecked(i, false);
            continue;
        }
        out.push_back(node);
    }
    return out;
}

void copyCommand(bool to)
{
    if (frmMDI::check_interface() != 0 || refuse_StructuralEdit())
        return;
    // Filled before the loop below asks is_UnderSelection about its nodes, since that call is
    // passed only the node and not the selection.
    sel_Node = checkedNodes(to);
    if (sel_Node.empty()) {
        tree_Notice(to ? QStringLiteral("请选择要复制的节点！") : QStringLiteral("请多选要复制的节点！"));
        return;
    }
    ModelPtr target;
    if (to) {
        const controls::TreeView& tree = model_tree();
        if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
            desktop().msgBox(QStringLiteral("请点击选择要复制到的目的地节点！"));
            return;
        }
        target = node_ByFullName(tree.key(sel_TreeNode));
        if (!target)
            return;
        if (target->type_ID != NodeKind::Module) {
            tree_Notice(QStringLiteral("目标节点必须为模组节点，请重新选择模组类目标节点！"));
            return;
        }
    }
    desktop().setBusy(true);
    // Nodes still waiting from an earlier command are dropped, so only this command's copies are
    // shown for placing.
    place_NodeList.clear();
    for (const ModelPtr& node : sel_Node) {
        if (is_UnderSelection(*node) == 1)
            continue;  // copied inside its checked ancestor's copy
        // A local copy goes under the source's own parent; the root has none and is passed over.
        const ModelPtr destination = to ? target : parentOf(*node);
        if (!destination)
            continue;
        // Qty counts the members of a group, so from 2 on the node is a head and its instances
        // have to be copied with it.
        if (node->Qty >= 2) {
            copy_node_to(node, destination);
            continue;
        }
        if (!copyOne(node, destination)) {
            desktop().setBusy(false);
            return;
        }
    }
    desktop().setBusy(false);
    show_Queued();
    if (!place_NodeList.empty()) {
        if (to) {
            desktop().msgBox(QStringLiteral("请指定复制对象在图形区的位置！"));
        } else {
            frmMDI::run_View().panel5 =
                QStringLiteral("信息提示：") + QStringLiteral("请指定模组图元的屏幕显示位置！") + QStringLiteral("\r\n");
            frmMDI::view_Changed();
            desktop().beep();
        }
    }
    clear_treeChecks();
}

}  // namespace

void copy_NodeFields(const model& s, model& c)
{
    c.name = s.name;
    // The full name is stored, not derived from name, so the copy answers to the source's path
    // until it is inserted.
    c.setFullName(s.fullName());
    c.type_ID = s.type_ID;
    c.initial_Value = s.initial_Value;
    c.initial_ValueS = s.initial_ValueS;
    c.funcStr = s.funcStr;
    c.num_var = s.num_var;
    // Stops at kMaxParams even if num_var is larger.
    for (int k = 1; k <= s.num_var && k <= model::kMaxParams; ++k) {
        c.set_varType(s.get_varType(k), k);
        c.set_varStr(s.get_varStr(k), k);
    }
}

int copy_Element(const model& node, int n)
{
    const int id = node.ele_ID;
    if (id <= 0)
        return 0;
    switch (node.type_ID) {
    case NodeKind::Machine:
        // An id without an element behind it gives 0, not -1: the node is still copied, only
        // without an element.
        if (const machine* m = machine_At(id))
            return newMachine(*m, n);
        return 0;
    case NodeKind::Buffer:
        if (const buffer* b = buffer_At(id))
            return newBuffer(*b, n);
        return 0;
    case NodeKind::Part:
        if (const Part* p = part_At(id))
            return newPart(*p, n);
        return 0;
    case NodeKind::Fluid:
        if (const fluid* f = fluid_At(id))
            return newFluid(*f);
        return 0;
    // These three kinds share the pipe array and its slots.
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor:
        if (const pipe* p = pipe_At(id))
            return newPipe(*p, n);
        return 0;
    case NodeKind::Shift:
        // A copied shift has its own calendar: editing one never changes the other's.
        if (!shift_At(id))
            return 0;
        // A result of 0 or less becomes -1, because 0 would tell the caller that there was nothing
        // to copy.
        if (const int s = copy_Shift(id); s > 0)
            return s;
        return -1;
    default:
        return 0;
    }
}

// Keeps the queue free of nesting and duplicates. With module A waiting, a node inside A or A
// itself is ignored; with a node of A waiting, queuing A removes that node and adds A.
void queue_Place(const ModelPtr& node)
{
    auto inside = [](const model& n, const model& outer) {
        // The climb starts at the node itself, so a node counts as inside itself.
        for (const model* a = &n; a; a = a->parent)
            if (a == &outer)
                return true;
        return false;
    };
    for (const ModelPtr& q : place_NodeList)
        if (inside(*node, *q))
            return;
    std::erase_if(place_NodeList, [&](const ModelPtr& q) { return inside(*q, *node); });
    place_NodeList.push_back(node);
}

void show_Queued()
{
    for (const ModelPtr& n : place_NodeList)
        dis_nodeSelected(n, kPlacing);
}

bool copy_Subtree(const ModelPtr& source, const model& destination, ModelPtr& newRoot)
{
    newRoot.reset();
    if (!source)
        return false;
    QString rootName;
    // The name is settled before any slot is taken, so there is nothing to give back when none is
    // free.
    if (!free_NameFor(source, destination, rootName))
        return false;
    ModelPtr root;
    // Maps source nodes to their copies, to find the copied parent of the next node. It needs the
    // walk to reach a parent before its children, as the looked-up pointer is used without a test.
    QHash<const model*, model*> made;
    WalkQueue walk;
    walk.start(source);
    for (ModelPtr s; walk.next(s);) {
        ModelPtr c = model::create();
        copy_NodeFields(*s, *c);
        c->N = s->N;
        c->Qty = s->Qty;
        c->instance_Father = s->instance_Father;
        if (s == source)
            root = c;
        else
            add_Child(*made.value(s->parent), c);
        made.insert(s.get(), c.get());
        if (!copyElementOf(*s, *c)) {
            // The part-built copy hangs together under root, so walking it reaches what was taken
            // so far: the elements go back first, then the calendars.
            free_Elements(root);
            releaseShifts(root);
            return false;
        }
    }
    root->name = rootName;
    if (root->type_ID == NodeKind::Module)
        relinkInstances(root);
    newRoot = root;
    return true;
}

bool copy_node_to(const ModelPtr& head, const ModelPtr& destination)
{
    // Listed before the first insertion, so the new copies are not taken for members themselves.
    const std::vector<ModelPtr> members = group_Members(head, Qt::CaseSensitive);
    ModelPtr newHead;
    int count = 0;
    for (const ModelPtr& m : members) {
        ModelPtr copy;
        // Ends the loop but keeps what was copied: if the third of four members fails, the new
        // group has two, and Qty becomes 2.
        if (!copy_Subtree(m, *destination, copy))
            break;
        insert_Node(destination, copy, InsertMode::Copy);
        add_NodeList(copy);
        if (m->num_Dis > 0) {
            place_ModeID = 2;
            m->copy_displayItem(*copy);
            replace_nodeLabel(m->name, copy->name, *copy);
            queue_Place(copy);
        }
        add_treeNodes(copy);
        tidy_modelTree(copy);
        ++count;
        // The first copy becomes the head; the lines below apply only to the members after it.
        if (!newHead) {
            newHead = copy;
            continue;
        }
        // Read after the head was inserted, since until then its full name was still the source's.
        copy->instance_Father = newHead->fullName();
        if (hasOwnElement(copy->type_ID) && copy->ele_ID > 0)
            newHead->set_eleID(copy->ele_ID, copy->N);
        // Only the head keeps an entry in the tree; the one add_treeNodes made for this member is
        // taken out again.
        remove_TreeEntry(*copy);
    }
    if (!newHead)
        return false;
    newHead->Qty = count;
    // The head's entry was made before Qty was known, so its text is built anew.
    if (const int i = model_tree().indexOf(newHead->fullName()); i > 0)
        model_tree().setText(i, tidy_Text(*newHead));
    return true;
}

void copyLocal_Command()
{
    copyCommand(false);
}

void copyTo_Command()
{
    copyCommand(true);
}

}  // namespace kova::Model_base
