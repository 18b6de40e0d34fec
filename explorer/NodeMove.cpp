/*
 * Moves the checked tree nodes under a target module and finds the names they take there.
 * cut_Command checks the selection and the target and collects the nodes; a group head goes
 * through paste_node, another node straight to moveOne. Both paths ask free_NameFor for a name
 * first: it tries the node's present one and falls back on next_copyName, which counts upwards.
 * moveOne depends on its order of steps, because the tree entry and the label are found by the old
 * name while the references are rewritten by insert_Node.
 */
#include "explorer/NodeMove.h"

#include "drawing/LayoutWindow.h"
#include "drawing/NodeDisplay.h"
#include "drawing/Redraw.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "explorer/ExplorerCalls.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeRename.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace kova::Model_base {

namespace {

constexpr int kCandidates = 100000;  // a name ending in a letter grows without a digit limit

const QString& nameLimitText()
{
    static const QString text = QStringLiteral("节点拷贝，名字超限，同级子节点数目不能超过1000");
    return text;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A candidate is free when no other child's name (nor a name given out) has its base and its
// full name is new.
bool freeName(const QString& candidate, const QString& withIndex, const model& parent, const QStringList& alsoTaken)
{
    // Names given out to earlier members of the same group are not in the tree yet, so the sibling
    // walk below cannot find them.
    for (const QString& t : alsoTaken)
        if (base_Name(t).compare(candidate, Qt::CaseInsensitive) == 0)
            return false;
    // Child_Head is the anchor of the list and not compared itself; the children start at its
    // NextNode.
    if (parent.Child_Head)
        for (const model* c = parent.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (base_Name(c->name).compare(candidate, Qt::CaseInsensitive) == 0)
                return false;
    int16_t code = 0;
    check_NodeName(withIndex, parent, code);
    return code == 0;
}

QString withIndexList(const QString& candidate, int shape, int size1, int size2)
{
    // Shape 1 has no index list, 2 has one index, 3 has two; from 4 on there are three, the third
    // size being shape - 3. So "V1" with shape 7 and sizes 2 and 3 gives "V1(2,3,4)".
    QString out = candidate;
    if (shape == 2)
        out += QStringLiteral("(%1)").arg(size1);
    else if (shape == 3)
        out += QStringLiteral("(%1,%2)").arg(size1).arg(size2);
    else if (shape > 3)
        out += QStringLiteral("(%1,%2,%3)").arg(size1).arg(size2).arg(shape - 3);
    out.remove(QLatin1Char(' '));
    return out;
}

// The next candidate after c for a base ending in a digit, p the position (from 1) of the digit
// counted; false when three digits ran out.
bool nextNumbered(QString& c, int& p, int& v)
{
    // Positions count from 1; one outside the text gives a null character, which is no digit, so
    // looking left of a short name needs no extra check.
    auto at = [&c](int i) { return i >= 1 && i <= c.size() ? c.at(i - 1) : QChar(); };
    ++v;
    // With a digit before the counted one, a count of 10 carries: "M19" becomes "M20", "M99"
    // becomes "M100" and p moves one to the right, "M199" becomes "M200", and "M999" ends with
    // false. Without such a digit there is no carry and v simply grows: "M9", "M10", "M11".
    if (isDigit(at(p - 1)) && v == 10) {
        const int x = at(p - 1).digitValue() + 1;
        if (x < 10) {
            c = c.left(p - 2) + QString::number(x) + QLatin1Char('0');
        } else if (!isDigit(at(p - 2))) {
            c = c.left(p - 2) + QStringLiteral("100");
            ++p;
        } else {
            const int y = at(p - 2).digitValue() + 1;
            if (y == 10)
                return false;
            c = c.left(p - 3) + QString::number(y) + QStringLiteral("00");
        }
        // The text now ends in 0, so the next call counts from there: after "M20" comes "M21".
        v = 0;
    } else {
        c = c.left(p - 1) + QString::number(v);
    }
    c.remove(QLatin1Char(' '));
    return true;
}

}  // namespace

bool free_NameFor(const ModelPtr& node, const model& destination, QString& name, const QStringList& alsoTaken)
{
    // The caller gets the present name back unchanged when it is free. next_copyName writes its
    // result only on success, so after a failure name still holds the present one.
    name = node->name;
    int16_t code = 0;
    check_NodeName(name, destination, code);
    bool given = false;
    for (const QString& t : alsoTaken)
        given = given || base_Name(t).compare(base_Name(name), Qt::CaseInsensitive) == 0;
    if (code == 0 && !given)
        return true;
    if (next_copyName(node->name, destination, name, alsoTaken))
        return true;
    desktop().msgBox(nameLimitText());
    return false;
}

namespace {

// One node (not a group) moved: unlinked, put under destination and every reference rewritten.
void moveOne(const ModelPtr& node, const ModelPtr& destination, const QString& name)
{
    // Kept because node->name is overwritten below, while the label items still show this text and
    // are found by it.
    const QString oldName = node->name;
    // The entry is found by the node's full name, so it has to go before insert_Node changes that
    // name.
    remove_TreeEntry(*node);
    unlink_Node(node);
    // Set before insert_Node, which builds the full names from it: M1 of MM_A, moved to MM_B as
    // M2, changes from MM_A_M1 to MM_B_M2 throughout the model.
    node->name = name;
    insert_Node(destination, node, InsertMode::Move);
    // Needs the new full names, so it follows insert_Node; before it, the layout items would be
    // given the old owner name again.
    set_subtreeDisOwner(node);
    replace_nodeLabel(oldName, name, *node);
    add_WordList(node);
    add_treeNodes(node);
    tidy_modelTree(node);
}

// Whether the destination lies in the node's subtree (a move there would cut it off the model).
bool inside(const model& destination, const model& node)
{
    // The climb starts at the destination itself, so a node also counts as inside itself.
    for (const model* a = &destination; a; a = a->parent)
        if (a == &node)
            return true;
    return false;
}
}  // namespace

bool next_copyName(const QString& name, const model& parent, QString& newName, const QStringList& alsoTaken)
{
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    get_Var(name, shape, size1, size2, base);
    // Shape 0 means get_Var could not read the name, so there is no base to count from.
    if (shape == 0 || base.isEmpty())
        return false;
    QString c = base;
    // A base without a final digit gets a number appended before its index list: "Pump(3)" is
    // tried as "Pump1(3)", then "Pump2(3)".
    if (!isDigit(base.back())) {
        for (int n = 1; n <= kCandidates; ++n) {
            c = base + QString::number(n);
            if (n > 1)
                c.remove(QLatin1Char(' '));
            if (freeName(c, withIndexList(c, shape, size1, size2), parent, alsoTaken)) {
                newName = withIndexList(c, shape, size1, size2);
                return true;
            }
        }
        return false;
    }
    // p and v are carried from call to call: the position of the counted digit and the value
    // reached there. For "M18" they start as 3 and 8.
    int p = static_cast<int>(base.size());
    int v = base.back().digitValue();
    for (int n = 0; n < kCandidates; ++n) {
        if (!nextNumbered(c, p, v))
            return false;
        if (freeName(c, withIndexList(c, shape, size1, size2), parent, alsoTaken)) {
            newName = withIndexList(c, shape, size1, size2);
            return true;
        }
    }
    return false;
}

std::vector<ModelPtr> group_Members(const ModelPtr& head, Qt::CaseSensitivity cs)
{
    std::vector<ModelPtr> members{head};
    WalkQueue walk;
    walk.start(model_Root);
    // The head already stands first, so it is skipped here even if its own link should name it.
    for (ModelPtr n; walk.next(n);)
        if (n != head && n->instance_Father.compare(head->fullName(), cs) == 0)
            members.push_back(n);
    return members;
}

bool paste_node(const ModelPtr& head, const ModelPtr& destination)
{
    // Collected before anything moves, since the moves change the head's full name, by which the
    // instances are found.
    const std::vector<ModelPtr> members = group_Members(head, Qt::CaseInsensitive);
    // Every member's name first: a group half moved would leave instances without their head.
    QStringList names;
    for (const ModelPtr& m : members) {
        QString name;
        if (!free_NameFor(m, *destination, name, names))
            return false;
        // Passed to the next search, so two members cannot be given the same new name.
        names << name;
    }
    // The head is member 0 and moves first, so its full name is already the new one when the
    // instances are linked to it.
    for (size_t k = 0; k < members.size(); ++k) {
        const ModelPtr& m = members[k];
        moveOne(m, destination, names[qsizetype(k)]);
        if (m != head) {
            m->instance_Father = head->fullName();
            // A group is shown by its head's entry alone; the entry moveOne has just added for the
            // instance is taken out again.
            remove_TreeEntry(*m);
        }
    }
    // The count is set before tidy_Text builds the entry's text from the head.
    head->Qty = static_cast<int>(members.size());
    if (const int i = model_tree().indexOf(head->fullName()); i > 0)
        model_tree().setText(i, tidy_Text(*head));
    return true;
}

void cut_Command()
{
    if (frmMDI::check_interface() != 0 || refuse_StructuralEdit())
        return;
    controls::TreeView& tree = model_tree();
    int counted = 0;
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.checked(i))
            continue;
        const ModelPtr node = node_ByFullName(tree.key(i));
        if (node && station_Internal(*node)) {
            desktop().msgBox(QStringLiteral("选中节点名：") + node->name
                             + QStringLiteral(" 为系统自定义工位设备元素，不能进行异地拷贝和粘贴操作！"));
            // Unchecking is what excludes the node: the collecting loop further down reads the
            // check marks again.
            tree.setChecked(i, false);
            continue;
        }
        ++counted;
    }
    if (counted == 0) {
        tree_Notice(QStringLiteral("请多选要剪切掉的节点！"));
        return;
    }
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        desktop().msgBox(QStringLiteral("请点击选择要粘贴到的目的地节点！"));
        return;
    }
    const ModelPtr target = node_ByFullName(tree.key(sel_TreeNode));
    if (!target)
        return;
    if (target->type_ID != NodeKind::Module) {
        tree_Notice(QStringLiteral("目标节点必须为模组节点，请重新选择模组类目标节点！"));
        return;
    }
    // The checked nodes, taken before any entry changes.
    std::vector<ModelPtr> moving;
    // Moving removes and adds tree entries, which shifts their indexes, so the nodes themselves
    // are held and not their positions.
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.checked(i))
            if (const ModelPtr n = node_ByFullName(tree.key(i)))
                moving.push_back(n);
    // All nodes are tested before the first one moves; one that is the model root, the main node
    // or an ancestor of the target, or the target itself, refuses the whole command.
    for (const ModelPtr& n : moving)
        if (n == model_Root || n == model_MainNode || inside(*target, *n)) {
            desktop().msgBox(QStringLiteral("目标节点不能是待剪切的节点或其子节点，请重新选择目的地节点！"));
            return;
        }
    desktop().setBusy(true);
    for (const ModelPtr& m : moving) {
        if (under_Nodes(*m, moving))
            continue;  // it goes with its checked ancestor
        if (m->Qty >= 2) {
            // A failed name search ends the loop, but nodes moved earlier stay moved. Leaving by
            // break and not by return lets the busy state be cleared and the list and layout be
            // rebuilt for them.
            if (!paste_node(m, target))
                break;
            continue;
        }
        QString name;
        if (!free_NameFor(m, *target, name))
            break;
        moveOne(m, target, name);
    }
    desktop().setBusy(false);
    rebuild_NodeList();
    Model_drawings::redraw_Layout();
}

}  // namespace kova::Model_base
