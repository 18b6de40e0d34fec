/*
 * Grows and shrinks groups of like nodes that stand beside a head node. clone_Node builds a
 * detached copy of the head's subtree with new elements; addClone then links it into the model,
 * lets the user place its items and renames their labels. The head's Qty moves up only after a
 * member is inserted, so growth that breaks off leaves a true count. Members know their head by
 * its full name in instance_Father, and both removal and the quantity command rely on that text.
 * Tree entries are relabelled after the size has settled.
 */
#include "explorer/CloneGroup.h"

#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "explorer/NodeCopy.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeMove.h"
#include "explorer/NodeRename.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace kova::Model_base {

QString clone_LastText;

namespace {

constexpr int32_t kPlacing = canvas::rgb(255, 0, 255);

// The kinds whose element clone_Node copies along with the node. The clone command itself accepts
// fewer: it refuses a Part.
bool groupKind(NodeKind k)
{
    return k == NodeKind::Machine || k == NodeKind::Buffer || k == NodeKind::Part;
}

ModelPtr parentOf(const model& node)
{
    if (!node.parent)
        return nullptr;
    // node.parent is a raw pointer, so an owning one is looked up by full name; the root is handed
    // out directly. A node without a parent gives null.
    return node.parent == model_Root.get() ? model_Root : node_ByFullName(node.parent->fullName());
}

// The clone's items laid over the head's wait for the user's two clicks on the layout.
void placeClone(const ModelPtr& head, const ModelPtr& clone)
{
    dis_nodeSelected(head, kPlacing);
    place_ModeID = 1;
    head->copy_displayItem(*clone);
    place_Node = clone;
    desktop().msgBox(QStringLiteral("请在图形区指定要拷贝到的位置！"));
    // The wait ends when an event handler sets place_ModeID to 0, so events must be pumped here;
    // the sleep keeps the loop from using a whole processor core. Without the app_Closing test,
    // closing the program during placing would leave it waiting for ever.
    while (place_ModeID != 0 && frmMDI::app_Closing == 0) {
        desktop().doEvents();
        desktop().sleep(10);
    }
    // Needed when the loop ended through closing, where the mode is still on.
    place_ModeID = 0;
    Model_drawings::redraw_Layout();
}

// One new member inserted under the head's parent, its items placed and named.
bool addClone(const ModelPtr& head, const ModelPtr& parent, int index)
{
    ModelPtr clone;
    if (!clone_Node(head, *parent, index, clone))
        return false;
    insert_Node(parent, clone, InsertMode::Instance);
    // The list is rebuilt before placing, since placeClone handles events and their handlers may
    // look up the new node.
    rebuild_NodeList();
    if (head->num_Dis > 0)
        placeClone(head, clone);
    replace_nodeLabel(head->name, clone->name, *clone);
    set_disOwner(*clone);
    return true;
}

void removeAbove(const ModelPtr& head, int q)
{
    // Members are gathered first and deleted afterwards, because deleting during the walk would
    // change the tree under it. The pointers held here keep each node alive through its clean-up.
    std::vector<ModelPtr> gone;
    WalkQueue walk;
    walk.start(model_Root);
    for (ModelPtr n; walk.next(n);)
        if (n->N > q && n->instance_Father.compare(head->fullName(), Qt::CaseInsensitive) == 0)
            gone.push_back(n);
    for (const ModelPtr& c : gone) {
        // The tree entry and elements go first: both calls still need the node that delete_Node
        // takes out.
        remove_TreeEntry(*c);
        free_Elements(c);
        delete_Node(c);
    }
}

// The group's size changed to q (no shortcut for an equal one).
void changeSize(const ModelPtr& head, int q)
{
    if (q < head->Qty) {
        removeAbove(head, q);
        head->Qty = q;
    } else if (const ModelPtr parent = parentOf(*head)) {
        // i is the zero-based member index: from Qty 2 to q 4 it runs over 2 and 3 and makes the
        // members with N 3 and 4. For an equal size the loop does nothing.
        for (int i = head->Qty; i < q; ++i) {
            if (!addClone(head, parent, i))
                break;
            head->Qty = i + 1;
        }
    }
    rebuild_NodeList();
}

// Every entry of the head shows its name and the members that exist.
void showSize(const model& head)
{
    controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.key(i).compare(head.fullName(), Qt::CaseInsensitive) == 0)
            tree.setText(i, tidy_Text(head));
}

// Asks until the answer, rounded half to even, lies in 1..99 (a cancel is refused like any text).
int askNumber(const QString& prompt, const QString& title, QString* lastText, const QString& refusal, bool roundFirst)
{
    for (;;) {
        const QString text = desktop().inputBox(prompt, title, lastText ? *lastText : QString()).value_or(QString());
        // Stored before the check, so a refused answer is offered again as the default.
        if (lastText)
            *lastText = text;
        // vb::val reads the leading number, so "12abc" counts as 12. Empty or cancelled input
        // gives 0 and is asked again; only an accepted number ends the loop.
        const double v = vb::val(text);
        const double n = vb::roundBankers(v);
        // roundFirst decides whether the range test sees the rounded number: 0.6 is taken as 1
        // with it and refused without it. Halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
        const double checked = roundFirst ? n : v;
        if (checked >= 1 && checked < 100 && n >= 1)
            return static_cast<int>(n);
        desktop().msgBox(refusal);
    }
}

ModelPtr selectedNode(const char* none)
{
    const controls::TreeView& tree = model_tree();
    // Tree entries count from 1, so 0 means nothing is picked; an index above the count is refused
    // as well. The lookup may still give null, which callers must test.
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        desktop().msgBox(QString::fromUtf8(none));
        return nullptr;
    }
    return node_ByFullName(tree.key(sel_TreeNode));
}

}  // namespace

bool clone_Node(const ModelPtr& head, const model& parent, int index, ModelPtr& clone)
{
    clone.reset();
    QString name;
    // The name is settled before anything is created, so this failure leaves nothing to undo.
    if (!next_copyName(head->name, parent, name)) {
        desktop().msgBox(QStringLiteral("节点拷贝，名字超限，同级子节点数目不能超过1000"));
        return false;
    }
    ModelPtr root;
    // Maps each source node to its copy. The walk has to deliver a parent before its children,
    // because the parent's copy is looked up and dereferenced when a child is added.
    QHash<const model*, model*> made;
    WalkQueue walk;
    walk.start(head);
    for (ModelPtr s; walk.next(s);) {
        ModelPtr c = model::create();
        copy_NodeFields(*s, *c);
        if (s == head) {
            root = c;
            // index 1 gives N 2, the first member after the head.
            c->N = index + 1;
            c->instance_Father = head->fullName();
        } else {
            add_Child(*made.value(s->parent), c);
        }
        made.insert(s.get(), c.get());
        if (!groupKind(s->type_ID))
            continue;
        const int slot = copy_Element(*s, c->N);
        // A negative slot means no element could be made. The elements already taken for the
        // copied subtree are given back, and clone stays null.
        if (slot < 0) {
            free_Elements(root);
            return false;
        }
        c->ele_ID = slot;
        // Only the copied head is entered in the group's element-id list, under its member number;
        // elements of nodes below it are not.
        if (s == head && slot > 0)
            head->set_eleID(slot, c->N);
    }
    root->name = name;
    clone = root;
    return true;
}

void set_nodeQty(const ModelPtr& node, int q)
{
    if (!node || q == node->Qty)
        return;
    changeSize(node, q);
    showSize(*node);
}

void cloneNode_Command()
{
    if (refuse_StructuralEdit())
        return;
    const ModelPtr head = selectedNode("请点击选择要克隆的节点！");
    if (!head)
        return;
    if (head->N >= 2) {
        desktop().msgBox(QStringLiteral("拷贝生成的成组子节点，不可用作组节点的instance_father, 请重新选择节点！"));
        return;
    }
    if (head->type_ID != NodeKind::Machine && head->type_ID != NodeKind::Buffer) {
        desktop().msgBox(QStringLiteral("只能对Machine, Buffer 节点进行克隆操作, 请重新选择节点！"));
        return;
    }
    const ModelPtr parent = parentOf(*head);
    if (!parent)
        return;
    const int n = askNumber(QStringLiteral("请输入节点克隆数量"), QStringLiteral("克隆数量="), &clone_LastText,
                            QStringLiteral("节点克隆数量应大于等于1 少于100，请重新输入！"), false);
    // Taken once before the loop, because Qty grows inside it. The answer is a number to add: with
    // Qty 3 and n 2, members 4 and 5 are made and Qty ends at 5.
    const int q = head->Qty;
    for (int k = 1; k <= n; ++k) {
        if (!addClone(head, parent, q + k - 1))
            break;
        head->Qty = q + k;
    }
    showSize(*head);
    rebuild_NodeList();
}

void changeQty_Command()
{
    if (refuse_StructuralEdit())
        return;
    ModelPtr node = selectedNode("请点击选择要删除的节点！");
    if (!node)
        return;
    // A head that stands alone (N 1, Qty 1) is no group yet. A member with N above 1 passes
    // whatever its own Qty says.
    if (!groupKind(node->type_ID) || (node->N == 1 && node->Qty == 1)) {
        desktop().msgBox(QStringLiteral("该节点非组成员节点，请重新选择组节点！"));
        return;
    }
    // The count is kept on the head, so a picked member is exchanged for its head; the lookup
    // gives null if no node bears that name.
    if (node->N > 1)
        node = node_ByFullName(node->instance_Father);
    if (!node)
        return;
    // Here the answer is the new total, not an addition, and no earlier answer is offered as
    // default.
    const int q = askNumber(QStringLiteral("请输入组节点数量"), QStringLiteral("成组节点数量"), nullptr,
                            QStringLiteral("组节点数量应 大于 等于1 少于100"), true);
    changeSize(node, q);
    // The members that exist, not the number asked for: a clone that could not be named stops it.
    showSize(*node);
}

void reset_CloneGroups()
{
    clone_LastText.clear();
}

}  // namespace kova::Model_base
