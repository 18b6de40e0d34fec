/*
 * Keeps the model's nodes in two forms: a tree of parent and sibling links, and a flat numbered
 * list, all_Node, filled by walking that tree breadth first. A parent's Child_Head is a sentinel
 * whose NextNode is the first child, so linking and unlinking need no special case for the front.
 * Linking keeps num_Child and linked_ in step but leaves all_Node alone, so the list has to be
 * extended or refilled separately after the tree changes. NodeList builds its lookup indexes on
 * demand; stale_ and a generation counter tell when they are out of date.
 */
#include "engine/model/ModelTree.h"

#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/WordList.h"
#include "platform/desktop/Desktop.h"

#include <QSet>

namespace kova {

// ---- WalkQueue ----

void WalkQueue::start(const ModelPtr& node)
{
    items_.clear();
    head_ = 0;
    if (node)
        items_.push_back(node);
}

bool WalkQueue::next(ModelPtr& out)
{
    if (head_ >= items_.size())
        return false;
    // The slot is emptied by the move, so the queue stops holding the node once it is handed out.
    // The children are read now, so those the caller adds to this node afterwards are not visited.
    out = std::move(items_[head_++]);
    if (out->num_Child > 0 && out->Child_Head) {
        for (ModelPtr c = out->Child_Head->NextNode; c; c = c->NextNode)
            items_.push_back(c);
    }
    // Keep the storage from growing with the whole walk.
    if (head_ >= items_.size()) {
        items_.clear();
        head_ = 0;
    } else if (head_ > 4096 && head_ * 2 > items_.size()) {
        // Dropping the used front at more than half keeps the copying proportional to the walk:
        // with 10000 items and head_ at 5001, 4999 are moved down and head_ restarts at 0.
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    return true;
}

void WalkQueue::clear()
{
    items_.clear();
    head_ = 0;
}

// ---- NodeList ----

namespace {
QString baseOf(const QString& fullName)
{
    const int p = fullName.indexOf(QLatin1Char('('));
    return p < 0 ? QString() : fullName.left(p);
}
}  // namespace

// Position 0 and positions past the end answer a shared empty pointer, so callers can pass on the
// 0 that a failed lookup returns.
const ModelPtr& NodeList::operator[](int32_t pos) const
{
    static const ModelPtr none;
    return pos >= 1 && pos <= count_ ? nodes_[pos] : none;
}

bool NodeList::append(const ModelPtr& node)
{
    if (count_ >= kCapacity || !node)
        return false;
    nodes_.push_back(node);
    ++count_;
    ++generation_;
    ++node->listed_;
    // A stale index is left alone, because the coming rebuild reads this position from nodes_
    // anyway.
    if (!stale_)
        indexAt(count_);
    return true;
}

void NodeList::clear()
{
    for (int32_t i = 1; i <= count_; ++i)
        nodes_[i]->listed_ = 0;
    // Slot 0 stays as an empty placeholder, which lets positions count from 1.
    nodes_.resize(1);
    count_ = 0;
    ++generation_;
    byFull_.clear();
    byBase_.clear();
    stale_ = false;
    byElement_.clear();
    elementIndexed_ = {};
}

void NodeList::truncate(int32_t n)
{
    if (n < 0)
        n = 0;
    if (n >= count_)
        return;
    // Counted down rather than zeroed, since the same node may still stand at a position that is
    // kept.
    for (int32_t i = n + 1; i <= count_; ++i)
        --nodes_[i]->listed_;
    nodes_.resize(size_t(n) + 1);
    count_ = n;
    // The name indexes still hold the dropped positions, so they must be rebuilt before the next
    // lookup by name.
    invalidate();
}

void NodeList::indexAt(int32_t pos) const
{
    // A node named "A(2)" goes into byFull_ under "A(2)" and into byBase_ under "A"; a plain "A"
    // is not in byBase_ at all.
    const QString& full = nodes_[pos]->fullName();
    byFull_[full].push_back(pos);
    if (full.contains(QLatin1Char('(')))
        byBase_[baseOf(full)].push_back(pos);
}

void NodeList::rebuild() const
{
    byFull_.clear();
    byBase_.clear();
    // Going upwards keeps the position vectors ascending, which is why firstByFullName can take
    // the front one as the first match.
    for (int32_t i = 1; i <= count_; ++i)
        indexAt(i);
    stale_ = false;
}

// The pointer leads into the index itself, so use it before the list or a listed name changes
// again.
const std::vector<int32_t>* NodeList::positionsByFullName(const QString& text) const
{
    if (stale_)
        rebuild();
    auto it = byFull_.constFind(text);
    return it == byFull_.constEnd() ? nullptr : &it.value();
}

const std::vector<int32_t>* NodeList::positionsByBaseName(const QString& text) const
{
    if (stale_)
        rebuild();
    auto it = byBase_.constFind(text);
    return it == byBase_.constEnd() ? nullptr : &it.value();
}

int32_t NodeList::firstByFullName(const QString& text) const
{
    const auto* v = positionsByFullName(text);
    return v && !v->empty() ? v->front() : 0;
}

namespace {
uint64_t elementKey(int eleID, NodeKind typeID)
{
    // Both halves pass through uint32_t so that a negative id cannot spread its sign bits into the
    // other half. Element 5 of kind value 3 gives 0x0000000500000003.
    return (uint64_t(uint32_t(eleID)) << 32) | uint32_t(static_cast<int>(typeID));
}
}  // namespace

int32_t NodeList::scanByElement(int eleID, NodeKind typeID) const
{
    for (int32_t i = 1; i <= count_; ++i)
        if (nodes_[i]->ele_ID == eleID && nodes_[i]->type_ID == typeID)
            return i;
    return 0;
}

int32_t NodeList::firstByElement(int eleID, NodeKind typeID) const
{
    const ElementState now = elementState();
    if (!(elementIndexed_ == now)) {
        // The first lookup in a new state records that state and scans; a second lookup in the
        // same state finds it recorded and pays for building the map.
        if (!(elementMissed_ == now)) {
            elementMissed_ = now;
            return scanByElement(eleID, typeID);
        }
        byElement_.clear();
        byElement_.reserve(size_t(count_));
        // try_emplace keeps the entry already there, so with duplicates the lowest position wins,
        // the same answer scanByElement gives.
        for (int32_t i = 1; i <= count_; ++i)
            byElement_.try_emplace(elementKey(nodes_[i]->ele_ID, nodes_[i]->type_ID), i);
        elementIndexed_ = now;
    }
    const auto it = byElement_.find(elementKey(eleID, typeID));
    return it == byElement_.end() ? 0 : it->second;
}

namespace Model_base {

ModelPtr model_Root;
ModelPtr model_MainNode;
ModelPtr sys_FuncNode;
WalkQueue walk_Node;
WalkQueue walk_Node2;
NodeList all_Node;
// A reference to the list's own counter, so it follows every append and clear. It must stay below
// all_Node, as definitions in one file are initialized in order.
const int32_t& n_Node = all_Node.countRef();

namespace {
// Limits the list-full message to one per filling; clearNodeList arms it again.
bool g_listFullTold = false;

const QString& rootRefused()
{
    static const QString text = QStringLiteral("当前要删除的节点是模型根节点，不可删除！");
    return text;
}

// Takes node out of its parent's child list by identity; false when it is not there.
bool unlinkFromParent(const ModelPtr& node)
{
    model* parent = node->parent;
    if (!parent || !parent->Child_Head)
        return false;
    model* pred = parent->Child_Head.get();
    while (pred->NextNode && pred->NextNode != node)
        pred = pred->NextNode.get();
    if (!pred->NextNode)
        return false;
    // Called while the node is still in its parent's list, before any link or count changes.
    tree_NodeUnlinking(*node);
    // The node keeps its own NextNode and parent after this; add_Child overwrites both when it is
    // linked again.
    pred->NextNode = node->NextNode;
    --parent->num_Child;
    node->linked_ = false;
    return true;
}
}  // namespace

ModelPtr make_Root()
{
    ModelPtr root = model::create();
    root->name = QStringLiteral("Root");
    root->setFullName(QStringLiteral("Root"));
    root->type_ID = NodeKind::Module;
    return root;
}

namespace {
// The end of parent's child list: the child added last while it still ends the list (adding one
// child after another stays linear), else the sentinel's chain walked to its end.
model& listEnd(model& parent)
{
    // The remembered child is trusted only after these checks: it may have been unlinked, moved to
    // another parent or followed by a sibling since.
    if (const ModelPtr added = parent.lastChild_.lock();
        added && added->linked_ && added->parent == &parent && !added->NextNode)
        return *added;
    model* last = parent.Child_Head.get();
    while (last->NextNode)
        last = last->NextNode.get();
    return *last;
}
}  // namespace

// The node must already be out of any other list: clearing its NextNode would otherwise cut off
// the siblings behind it there. The parent must have its Child_Head.
void add_Child(model& parent, const ModelPtr& node)
{
    node->parent = &parent;
    listEnd(parent).NextNode = node;
    parent.lastChild_ = node;
    node->NextNode.reset();
    ++parent.num_Child;
    node->linked_ = true;
    tree_NodeLinked(*node);
}

bool unlink_Node(const ModelPtr& node)
{
    if (!node)
        return false;
    if (node == model_Root) {
        desktop().msgBox(rootRefused());
        return false;
    }
    return unlinkFromParent(node);
}

// Answers true even when the node was in no child list. Element slots are not released here;
// free_Elements does that for a whole subtree.
bool delete_Node(const ModelPtr& node)
{
    if (!node)
        return false;
    if (node == model_Root) {
        desktop().msgBox(rootRefused());
        return false;
    }
    unlinkFromParent(node);
    Model_drawings::drop_NodeItems(*node);
    node->del_allDisplyItem();
    return true;
}

void free_Elements(const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n)) {
        if (n->ele_ID == 0)
            continue;
        switch (n->type_ID) {
        case NodeKind::Machine: free_Machine(n->ele_ID); break;
        case NodeKind::Buffer: free_Buffer(n->ele_ID); break;
        case NodeKind::Part: free_Part(n->ele_ID); break;
        case NodeKind::Fluid: free_Fluid(n->ele_ID); break;
        // These three kinds share one element array, so their ids are all slots of pipes.
        case NodeKind::Pipe:
        case NodeKind::Tank:
        case NodeKind::Processor: free_Pipe(n->ele_ID); break;
        // Variables, functions and attributes are created with ele_ID 1, which passes the zero
        // test above but stands for no slot to release.
        default: break;
        }
    }
}

bool next_WalkNode(ModelPtr& out)
{
    return walk_Node.next(out);
}

bool next_WalkNode2(ModelPtr& out)
{
    return walk_Node2.next(out);
}

bool append_NodeList(const ModelPtr& node)
{
    if (all_Node.append(node))
        return true;
    if (!g_listFullTold) {
        g_listFullTold = true;
        desktop().msgBox(QStringLiteral("模型节点数量已达系统上限") + QString::number(NodeList::kCapacity)
                         + QStringLiteral("个，后续节点未能加入节点表，请核查！"));
    }
    return false;
}

namespace {
void clearNodeList()
{
    all_Node.clear();
    g_listFullTold = false;
}
}  // namespace

// Nodes under the function module give their short name. Others give the full name up to the first
// parenthesis, so "A(3)" and "A(4)" both yield "A".
QString node_Word(const model& node)
{
    if (is_UnderNode(node, QStringLiteral("MM_System_VBS_Function")) == 1)
        return node.name;
    const QString& full = node.fullName();
    const int p = full.indexOf(QLatin1Char('('));
    return p < 0 ? full : full.left(p);
}

// Refills both the word list and the node list from the root; list_Nodes refills the node list
// alone.
void rebuild_NodeList()
{
    clear_EditWords();
    init_WordList();
    clearNodeList();
    WalkQueue q;
    q.start(model_Root);
    ModelPtr n;
    while (q.next(n)) {
        append_NodeList(n);
        append_EditWord(node_Word(*n));
    }
}

// Extends the current list instead of clearing it, so a subtree already listed would be entered
// twice. Words are added only when the top node bears one of the three names below, in any letter
// case.
void add_LoadedNodes(const ModelPtr& subtree)
{
    if (!subtree)
        return;
    const QString& full = subtree->fullName();
    const bool words = full.compare(QLatin1String("MM_Model"), Qt::CaseInsensitive) == 0
                       || full.compare(QLatin1String("MM_System"), Qt::CaseInsensitive) == 0
                       || full.compare(QLatin1String("MM_Model_Product"), Qt::CaseInsensitive) == 0;
    WalkQueue q;
    q.start(subtree);
    ModelPtr n;
    while (q.next(n)) {
        append_NodeList(n);
        if (words)
            append_EditWord(node_Word(*n));
    }
}

void renumber_Nodes()
{
    // Full names of the built-in function module: its nodes stay out of a run's list.
    QSet<QString> skip;
    if (sys_FuncNode) {
        WalkQueue s;
        s.start(sys_FuncNode);
        ModelPtr n;
        while (s.next(n))
            skip.insert(n->fullName());
    }
    clearNodeList();
    WalkQueue q;
    q.start(model_Root);
    ModelPtr n;
    while (q.next(n)) {
        // Compared by full name, not identity, so a node elsewhere with the same name is left out
        // too. Children of a skipped node are still walked and tested themselves.
        if (skip.contains(n->fullName()))
            continue;
        // The count is read after the append, so id equals the node's position in all_Node,
        // starting at 1. Skipped nodes keep their old id.
        if (append_NodeList(n))
            n->id = all_Node.count();
    }
}

void list_Nodes()
{
    clearNodeList();
    WalkQueue q;
    q.start(model_Root);
    ModelPtr n;
    while (q.next(n))
        append_NodeList(n);
}

// The list, the queues and the named pointers all hold owning references, so each must let go
// before the nodes can be destroyed.
void reset_ModelTree()
{
    clearNodeList();
    walk_Node.clear();
    walk_Node2.clear();
    sys_FuncNode.reset();
    model_MainNode.reset();
    model_Root.reset();
    reset_TreeNameIndex();
}

}  // namespace Model_base
}  // namespace kova
