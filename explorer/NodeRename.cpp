/*
 * Changes node names and carries each change of a full name into the places that mention it: rule
 * texts, value tables, tree keys, layout items and links to group heads. rename_Command checks the
 * request and passes it to renameVariable or renameOther, which both end in rename_Node. That
 * walks the subtree, gives each node its new full name and then applies the collected changes to
 * the whole model. insert_Node does the same work for a node put under a new parent, with its mode
 * deciding how far the rewriting reaches. Both rewrite through replace_name_in_rules, where
 * rewriteNode hands the texts of each kind of node to a Rewrite.
 */
#include "explorer/NodeRename.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "drawing/Redraw.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "engine/script/Declarations.h"
#include "engine/script/rules/RuleScan.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

#include <cmath>
#include <vector>

namespace kova::Model_base {

namespace {
// One changed full name, collected during a walk and applied after it. The kind is that of the
// changed node and selects the matching rule in replace_NameText.
struct NameChange {
    QString oldName;
    NodeKind kind;
    QString newName;
};

// One text rewritten; its rich-text copy (when it has one) emptied when the text changed.
struct Rewrite {
    // The kind of the node whose name changed, not of the node whose text is being rewritten.
    NodeKind kind;
    // Both names are held by reference, so the strings must outlive the Rewrite;
    // replace_name_in_rules keeps them as locals beside it.
    const QString& oldB;
    const QString& newB;

    void operator()(QString& text, QString* rtf = nullptr) const
    {
        const QString after = replace_NameText(kind, text, oldB, newB);
        if (after == text)
            return;
        text = after;
        if (rtf)
            rtf->clear();
    }
    // A table entry read and written through its accessors.
    template <class T, class Get, class Set>
    void entry(T& t, int k, Get get, Set set) const
    {
        // The setter runs only on a difference, so entries that do not mention the name are not
        // written at all.
        const QString before = (t.*get)(k);
        const QString after = replace_NameText(kind, before, oldB, newB);
        if (after != before)
            (t.*set)(k, after);
    }
    template <class T, class Get, class Set, class SetRtf>
    void entry(T& t, int k, Get get, Set set, SetRtf setRtf) const
    {
        const QString before = (t.*get)(k);
        const QString after = replace_NameText(kind, before, oldB, newB);
        if (after == before)
            return;
        (t.*set)(k, after);
        (t.*setRtf)(k, QString());
    }
};

// Works on machine and pipe alike, which offer the same accessors. Both tables count from 1.
template <class E>
void rewriteSetupBreak(const Rewrite& r, E& e)
{
    // The stored count is also held to the table size, so a larger number does not lead past the
    // last entry.
    for (int k = 1; k <= e.num_Setup && k <= SetupBreakTables::kMaxSetup; ++k) {
        r.entry(e, k, &E::get_setupOn, &E::set_setupOn, &E::set_setupOn_RTF);
        r.entry(e, k, &E::get_setupResume, &E::set_setupResume, &E::set_setupResume_RTF);
        r.entry(e, k, &E::get_setupTime, &E::set_setupTime);
        r.entry(e, k, &E::get_valueStr, &E::set_valueStr);
    }
    for (int k = 1; k <= e.num_Break && k <= SetupBreakTables::kMaxBreak; ++k) {
        r.entry(e, k, &E::get_breakOn, &E::set_breakOn, &E::set_breakOn_RTF);
        r.entry(e, k, &E::get_breakResume, &E::set_breakResume, &E::set_breakResume_RTF);
        r.entry(e, k, &E::get_breakTime, &E::set_breakTime);
        r.entry(e, k, &E::get_btwStr, &E::set_btwStr);
    }
}

// The texts that machine and pipe have in common; what belongs to one of them alone is handled in
// rewriteMachine and rewritePipe.
template <class E>
void rewriteRules(const Rewrite& r, E& e)
{
    r(e.actOnInputStr, &e.actOnInputStr_RTF);
    r(e.actOnStartStr, &e.actOnStartStr_RTF);
    r(e.actOnFinishStr, &e.actOnFinishStr_RTF);
    r(e.actOnOutputStr, &e.actOnOutputStr_RTF);
    r(e.pullStr, &e.pullStr_RTF);
    r(e.pushStr, &e.pushStr_RTF);
    r(e.input_NumStr);
    r(e.output_NumStr);
    r(e.newPrt_Name);
    r(e.ct);
    rewriteSetupBreak(r, e);
}

void rewriteMachine(const Rewrite& r, machine& m)
{
    rewriteRules(r, m);
    for (int k = 1; k <= m.num_Labor && k <= machine::kMaxLabor; ++k) {
        QString name, place;
        int quantity = 0;
        m.get_Labor(k, name, quantity, place);
        // Name and place each hold one whole name and no expression, so they are compared for
        // equality. The quantity is read just to be written back, since set_Labor takes all three
        // together.
        if (name == r.oldB)
            name = r.newB;
        if (place == r.oldB)
            place = r.newB;
        m.set_Labor(k, name, quantity, place);
    }
}

void rewritePipe(const Rewrite& r, pipe& p)
{
    rewriteRules(r, p);
    for (int k = 1; k <= p.num_Rising && k <= pipe::kListSize; ++k) {
        r.entry(p, k, &pipe::get_risingLevelStr, &pipe::set_risingLevelStr);
        r.entry(p, k, &pipe::get_risingActionStr, &pipe::set_risingActionStr, &pipe::set_risingActionStr_RTF);
    }
    for (int k = 1; k <= p.num_Falling && k <= pipe::kListSize; ++k) {
        r.entry(p, k, &pipe::get_fallingLevelStr, &pipe::set_fallingLevelStr);
        r.entry(p, k, &pipe::get_fallingActionStr, &pipe::set_fallingActionStr, &pipe::set_fallingActionStr_RTF);
    }
}

// The texts of one node by its kind.
void rewriteNode(const Rewrite& r, model& n)
{
    r(n.funcStr, &n.funcStr_RTF);
    // The number of the node's element; it is looked up only when above 0, and a lookup without a
    // result skips the element's texts.
    const int id = n.ele_ID;
    switch (n.type_ID) {
    case NodeKind::Machine:
        if (machine* m = id > 0 ? machine_At(id) : nullptr)
            rewriteMachine(r, *m);
        break;
    // These three kinds share the pipe element and its level lists.
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor:
        if (pipe* p = id > 0 ? pipe_At(id) : nullptr)
            rewritePipe(r, *p);
        break;
    case NodeKind::Fluid:
        if (fluid* f = id > 0 ? fluid_At(id) : nullptr) {
            r(f->actOnCre, &f->actOnCre_RTF);
            r(f->actOnExit, &f->actOnExit_RTF);
            r(f->pushStr, &f->pushStr_RTF);
            r(f->interval);
        }
        break;
    case NodeKind::Buffer:
        if (buffer* b = id > 0 ? buffer_At(id) : nullptr) {
            r(b->actOnInputStr, &b->actOnInputStr_RTF);
            r(b->actOnOutputStr, &b->actOnOutputStr_RTF);
            r(b->pushStr, &b->pushStr_RTF);
            r(b->thre_T);
        }
        break;
    case NodeKind::Part:
        if (Part* p = id > 0 ? part_At(id) : nullptr) {
            r(p->actOnCre, &p->actOnCre_RTF);
            r(p->actOnExit, &p->actOnExit_RTF);
            r(p->pushStr, &p->pushStr_RTF);
            r(p->element_Name);
            r(p->interval);
        }
        break;
    default:
        // A variable can hold names in its initial text and in its present text value; both follow
        // the change.
        if (is_VariableKind(n.type_ID)) {
            r(n.initial_ValueS);
            if (n.data)
                r(n.data->data_S);
        }
        break;
    }
    // Asked apart from the switch, because a composite group is recognised by composite_Kind and
    // not by type_ID. Its lists hold bare names, which are compared whole.
    if (id > 0 && composite_Kind(n) == CompositeKind::Path)
        rename_PathData(n, r.oldB, r.newB);
    if (id > 0 && composite_Kind(n) == CompositeKind::Labor)
        rename_LaborData(n, r.oldB, r.newB);
}

// A text list entry of a group's child list variable.
QString listEntry(const model& list, int k)
{
    // Requires list.data: it is used without a test here and in setListEntry, so callers check it
    // first.
    return vb::toString(list.data->get_Data(static_cast<int>(NodeKind::VarText), 2, k, 0, 0));
}
void setListEntry(model& list, int k, const QString& text)
{
    list.data->set_Data(static_cast<int>(NodeKind::VarText), 2, k, 0, 0, text);
}

void renameList(model& group, const char* countName, const char* listName, const QString& oldName,
                const QString& newName)
{
    ModelPtr count, list;
    find_ChildByName(group, QLatin1String(countName), count);
    find_ChildByName(group, QLatin1String(listName), list);
    if (!count || !list || !list->data || !count->data)
        return;
    // The count is stored as a number variable and rounded half to even, so 2.5 gives 2.
    const int n = static_cast<int>(vb::roundBankers(count->data->data));
    // Stops at 100 whatever the count says, the size in the list names passed in.
    for (int k = 1; k <= n && k <= 100; ++k)
        if (listEntry(*list, k) == oldName)
            setListEntry(*list, k, newName);
}

// Each change of a full name, in order, applied to the whole model, template links included.
void apply_Everywhere(const std::vector<NameChange>& changes)
{
    // The order matters when one change produces a text that a later one would match, so the list
    // is applied as the walk made it. A name that stayed the same costs no walk of the model.
    for (const NameChange& c : changes)
        if (c.oldName != c.newName)
            replace_name_in_rules(c.kind, c.oldName, c.newName, model_Root, true);
}

QString builtFullName(const model& node)
{
    // A child of Root gets the prefix MM_, any other node its parent's full name and an
    // underscore: "Model" gives MM_Model, and "M1" below it MM_Model_M1. The parent's full name is
    // read as stored, so in a subtree the parent must be renamed before its children.
    QString full = node.parent && node.parent->name == QLatin1String("Root")
                       ? QStringLiteral("MM_") + node.name
                       : (node.parent ? node.parent->fullName() : QString()) + QLatin1Char('_') + node.name;
    full.remove(QLatin1Char(' '));
    return full;
}

// The items that show a node's name: a composite's label child's text items, else the node's own
// text and name-label items.
void relabel(const model& owner, bool textOnly, const QString& from, const QString& to)
{
    for (int k = 1; k <= owner.num_Dis; ++k) {
        const int index = owner.get_displayItem(k);
        drawings* d = Model_drawings::item(index);
        // Items of type 1 qualify in both cases, those of type 9 only when textOnly is false; an
        // item showing some other text is left alone.
        if (!d || d->str != from || (d->typeID != 1 && (textOnly || d->typeID != 9)))
            continue;
        // Erased while it still holds the old text; the new one may cover a different area.
        Model_drawings::erase_Item(index, 0);
        Model_drawings::draw_Visible[size_t(index)] = 1;
        d->str = to;
        Model_drawings::redraw_Item(index, d->color);
        const canvas::Canvas& c = R_Layout::Picture1();
        // The stored extent follows the new text, widened by the pick radius; otherwise it would
        // still describe the old name.
        d->icon_height = static_cast<int32_t>(std::lround(c.textHeight(to) + R_Layout::pick_Radius));
        d->icon_width = static_cast<int32_t>(std::lround(c.textWidth(to) + R_Layout::pick_Radius));
    }
}
}  // namespace

QString replace_NameText(NodeKind kind, const QString& text, const QString& oldName, const QString& newName)
{
    // An empty oldName would be found at every position without moving the search forward, so the
    // loop below would not end.
    if (text.isEmpty() || oldName.isEmpty())
        return text;
    QString result = text;
    // The closing quote is part of the match: with MM_A changed to MM_B, "MM_A" in quotes is
    // replaced, while MM_A_M1 waits for the change recorded for M1 itself.
    if (kind == NodeKind::Module)
        return result.replace(oldName + QLatin1Char('"'), newName + QLatin1Char('"'));
    // An occurrence followed by a character that continues a name is part of a longer name
    // (MM_Model_M10 when MM_Model_M1 changes): it is left alone.
    QString out;
    // The end of the last replaced occurrence; text before it is already in out.
    qsizetype from = 0;
    // With MM_M1 changed to MM_P, "MM_M1+MM_M10" becomes "MM_P+MM_M10": the first occurrence is
    // followed by "+", the second by a digit and is passed over.
    for (qsizetype at = text.indexOf(oldName); at >= 0; at = text.indexOf(oldName, at + oldName.size())) {
        const qsizetype end = at + oldName.size();
        if (continues_Name(text, end))
            continue;
        out += QStringView(text).mid(from, at - from);
        out += newName;
        from = end;
    }
    // A replacement moves from past at least one character, so 0 means there was none and the text
    // goes back as it came.
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

bool continues_Name(const QString& text, qsizetype at)
{
    // The end of the text closes a name.
    if (at >= text.size())
        return false;
    const QChar c = text.at(at);
    if (c == QLatin1Char('_'))
        return true;
    // A letter beyond the 16-bit range takes two QChars, and half of such a pair is not a letter
    // by itself; the pair is joined before the test.
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text.at(at + 1)));
    return c.isLetterOrNumber();
}

void replace_name_in_rules(NodeKind kind, const QString& oldName, const QString& newName, const ModelPtr& root,
                           bool templateLinks)
{
    // Base names are used, so an index list in the changed name does not have to appear in the
    // texts.
    const QString oldB = base_Name(oldName);
    const QString newB = base_Name(newName);
    const Rewrite r{kind, oldB, newB};
    // The initialize action belongs to the model and to no node, so the walk would miss it.
    if (root == model_Root)
        r(init_ActionStr, &init_ActionStr_RTF);
    WalkQueue walk;
    walk.start(root);
    for (ModelPtr n; walk.next(n);) {
        // The link is compared as a whole and without regard to letter case, unlike the texts,
        // where case counts.
        if (templateLinks && n->instance_Father.compare(oldB, Qt::CaseInsensitive) == 0)
            n->instance_Father = newB;
        rewriteNode(r, *n);
    }
}

void rename_PathData(model& group, const QString& oldName, const QString& newName)
{
    renameList(group, "num_Start", "start_INFO(100)", oldName, newName);
    renameList(group, "num_End", "end_INFO(100)", oldName, newName);
}

void rename_LaborData(model& group, const QString& oldName, const QString& newName)
{
    ModelPtr camps, shift;
    find_ChildByName(group, QStringLiteral("camp_INFO(100)"), camps);
    // Of the camp list only the first entry is looked at, unlike the lists of a Path group.
    if (camps && camps->data && listEntry(*camps, 1) == oldName)
        setListEntry(*camps, 1, newName);
    find_ChildByName(group, QStringLiteral("shift_Name"), shift);
    // The shift name is matched without regard to letter case, the camp above exactly.
    if (shift && shift->data && shift->data->data_S.compare(oldName, Qt::CaseInsensitive) == 0)
        shift->data->data_S = newName;
}

void set_disOwner(const model& node)
{
    // Reads the stored full name, so callers set the new one first.
    auto own = [](const model& n) {
        for (int k = 1; k <= n.num_Dis; ++k)
            if (drawings* d = Model_drawings::item(n.get_displayItem(k)))
                d->model_Name = n.fullName();
    };
    own(node);
    if (node.Qty < 2)
        return;
    // The items of each instance get that instance's own full name, not the head's.
    WalkQueue walk;
    walk.start(model_Root);
    for (ModelPtr n; walk.next(n);)
        if (n->instance_Father == node.fullName())
            own(*n);
}

void rename_nodeLabel(const QString& text, const model& node)
{
    // The items are found by node.name, so this has to be called while the node still has its old
    // name.
    replace_nodeLabel(node.name, text, node);
}

void set_subtreeDisOwner(const ModelPtr& node)
{
    // The walk's own queue: set_disOwner walks the whole model inside it.
    WalkQueue walk;
    walk.start(node);
    for (ModelPtr n; walk.next(n);)
        set_disOwner(*n);
}

void replace_nodeLabel(const QString& oldText, const QString& text, const model& node)
{
    // Composite groups whose label is drawn by one of their children, with the name of that child.
    static const struct {
        CompositeKind kind;
        const char* child;
    } kLabelChild[] = {{CompositeKind::Labor, "GPBlabor_Prt"},
                       {CompositeKind::Path, "GPBpath_bf"},
                       {CompositeKind::Track, "GPBpath_bf"},
                       {CompositeKind::Conveyor, "GPBpath_Buf"}};
    const CompositeKind kind = composite_Kind(node);
    for (const auto& row : kLabelChild)
        if (row.kind == kind) {
            // For a kind in the table the search ends here even when the child is missing: the
            // group's own items are not relabelled in its place.
            ModelPtr child;
            find_ChildByName(node, QLatin1String(row.child), child);
            if (child)
                relabel(*child, true, oldText, text);
            return;
        }
    relabel(node, false, oldText, text);
}

void rename_Node(const QString& name, const ModelPtr& node)
{
    if (!node)
        return;
    controls::TreeView& tree = model_tree();
    // The entry is still found under the old full name; its key changes in the loop below.
    if (const int i = tree.indexOfExact(node->fullName()); i > 0)
        tree.setText(i, name);
    // Comes before the name is assigned, because the label items are found by the present name.
    rename_nodeLabel(name, *node);
    node->name = name;
    std::vector<NameChange> changes;
    WalkQueue walk;
    walk.start(node);
    for (ModelPtr a; walk.next(a);) {
        const QString oldName = a->fullName();
        // Uses the full name just given to the parent, so it relies on the walk delivering a
        // parent before its children.
        const QString newName = builtFullName(*a);
        a->setFullName(newName);
        changes.push_back({oldName, a->type_ID, newName});
        set_disOwner(*a);
        if (is_VariableKind(a->type_ID) && a->data) {
            // The value table's name and dimensions are read anew from the new name. For a name
            // ending in (2,3,4), get_Var gives shape 7 and sizes 2 and 3, and the third size is 7
            // - 3 = 4.
            int shape = 0, size1 = 0, size2 = 0;
            QString base;
            get_Var(newName, shape, size1, size2, base);
            a->data->name = base;
            a->data->n_Dim = shape;
            a->data->n_Dim1 = size1;
            a->data->n_Dim2 = size2;
            a->data->n_Dim3 = shape - 3;
        }
        if (const int i = tree.indexOfExact(oldName); i > 0)
            tree.setKey(i, newName);
    }
    // Runs after the walk, when the subtree is complete under its new names; the changes also
    // reach texts of nodes outside it.
    apply_Everywhere(changes);
}

void insert_Node(const ModelPtr& parent, const ModelPtr& node, InsertMode mode)
{
    if (!parent || !node)
        return;
    // Linked first, because builtFullName reads the new parent.
    add_Child(*parent, node);
    // An instance keeps its link to the group head; for a copy or a move, links naming a changed
    // node follow it.
    const bool links = mode != InsertMode::Instance;
    std::vector<NameChange> changes;
    WalkQueue walk;
    walk.start(node);
    for (ModelPtr a; walk.next(a);) {
        const QString oldName = a->fullName();
        const QString newName = builtFullName(*a);
        changes.push_back({oldName, a->type_ID, newName});
        // A copy or an instance rewrites just the texts inside the inserted subtree, so the rest
        // of the model goes on naming the original. A move collects its changes and applies them
        // to the whole model after the walk.
        if (mode != InsertMode::Move && oldName != newName)
            replace_name_in_rules(a->type_ID, oldName, newName, node, links);
        a->setFullName(newName);
        if (is_VariableKind(a->type_ID) && a->data)
            a->data->name = base_Name(newName);
    }
    if (mode == InsertMode::Move)
        apply_Everywhere(changes);
}

bool is_DoubleByte(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return ruletext::is_DoubleByte(c); });
}

namespace {
void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// A sibling whose name has the same base (letter case ignored): two variables would share one
// value table and one name in the rules.
bool siblingBase(const model& node, const QString& name)
{
    if (!node.parent || !node.parent->Child_Head)
        return false;
    const QString base = base_Name(name);
    // The node itself is passed over, so a variable may keep its base and change its index list,
    // as from V(3) to V(5).
    for (const model* c = node.parent->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (c != &node && base_Name(c->name).compare(base, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool renameVariable(const ModelPtr& node, const QString& name)
{
    // An array whose values were entered by hand is refused, since a new name can bring new
    // dimensions and Redefine would then reshape its table.
    if (node->initial_Value == 2.0f && node->data && node->data->n_Dim >= 2) {
        tell("当前数组是自定义初始化数组，不能更名或修改维数！");
        return false;
    }
    int16_t code = 0;
    if (node->parent)
        check_NodeName(name, *node->parent, code, node.get());
    if (code == 1 || siblingBase(*node, name)) {
        tell("当前元素命名与其他元素名称相同，请重命名！");
        return false;
    }
    int shape = 0, size1 = 0, size2 = 0;
    QString base;
    get_Var(name, shape, size1, size2, base);
    if (shape == 0)
        return false;  // the parser said why
    // The table takes its new shape while the node still has its old name; rename_Node then stores
    // the new name and the same dimensions in it.
    if (node->data)
        node->data->Redefine(static_cast<int>(node->type_ID), shape, size1, size2, shape - 3);
    rename_Node(name, node);
    return true;
}

bool renameOther(const ModelPtr& node, const QString& name)
{
    const CompositeKind group = composite_Kind(*node);
    if (group != CompositeKind::None && is_DoubleByte(name)) {
        tell("传送带元素、路径元素、Labor元素、轨道元素等等不能使用汉字字符命名，请重新定义！");
        return false;
    }
    // A node with N of 2 or more is a member of a group and cannot be renamed alone.
    if (node->N >= 2) {
        tell("该节点是组成员节点，不能单独被更名和删除！");
        return false;
    }
    int16_t code = 0;
    if (node->parent)
        check_NodeName(name, *node->parent, code, node.get());
    // The node's own present name counts as taken.
    if (code != 0 || name == node->name) {
        tell("当前元素命名与其他元素名称相同，请重命名！");
        return false;
    }
    // Saved before the rename, since the instances are looked for by the head's old full name
    // afterwards.
    const QString oldFull = node->fullName();
    rename_Node(name, node);
    add_WordList(node);
    if (node->Qty > 1) {
        WalkQueue walk;
        walk.start(model_Root);
        for (ModelPtr n; walk.next(n);)
            if (n->instance_Father == oldFull)
                n->instance_Father = node->fullName();
    }
    return true;
}
}  // namespace

void rename_Command()
{
    controls::TreeView& tree = model_tree();
    // Entries count from 1, so a value below 1 means that nothing is picked.
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        tell("请点击选择要更名的节点！");
        return;
    }
    const QString key = tree.key(sel_TreeNode);
    if (key == QLatin1String("Root")) {
        tell("系统节点不能更名和删除！");
        return;
    }
    if (key == QLatin1String("MM_Model")) {
        tell("模型根节点不能更名和删除！");
        return;
    }
    // No answer becomes an empty text and ends at the message for an empty name below.
    QString name = desktop()
                       .inputBox(QStringLiteral("请输入新的名称"), QStringLiteral("元素重命名"), tree.text(sel_TreeNode))
                       .value_or(QString());
    // builtFullName drops spaces too, so the short name and the end of the full name stay alike.
    name.remove(QLatin1Char(' '));
    if (name.isEmpty()) {
        tell("模型变量名、函数名为空非法，请重新定义！");
        return;
    }
    const ModelPtr node = node_ByFullName(key);
    if (!node)
        return;
    const NodeKind kind = node->type_ID;
    // Variables, functions and the attribute kinds; the last test relies on the attribute kinds
    // standing together in NodeKind, from AttrInteger to AttrText.
    const bool plainName = is_VariableKind(kind) || is_FunctionKind(kind)
                           || (kind >= NodeKind::AttrInteger && kind <= NodeKind::AttrText);
    if (plainName && is_DoubleByte(name)) {
        tell("模型变量名、函数名不能使用汉字字符，请重新定义！");
        return;
    }
    const bool renamed = is_VariableKind(kind) ? renameVariable(node, name) : renameOther(node, name);
    if (!renamed)
        return;
    // Reached only after a successful rename, so a refused one leaves the tree and the layout as
    // they were.
    tidy_modelTree(node);
    if (is_VariableKind(kind))
        list_Nodes();
    else
        Model_drawings::redraw_Layout();
}

}  // namespace kova::Model_base
