/*
 * Finds model nodes by name or element and builds the names that scripts and the rule editor use
 * for them. Flat-list lookups ask all_Node for a position, subtree lookups walk from a start node,
 * and name building climbs the parent links. A separate count of case-folded full names answers
 * whether a name is taken in the tree. It is built at the first question and then adjusted by the
 * link, unlink and rename hooks, so those must run at the right moment around each change.
 * Relative and call names also depend on the editor settings held here as globals.
 */
#include "engine/model/NodeLookup.h"

#include "engine/model/ModelTree.h"

#include <QHash>

#include <vector>

namespace kova::Model_base {

int use_FullName = 0;
int callName_Len = 0;
int editor_useTypeID = 0;
ModelPtr editor_curEditNode;

namespace {
const QString kSysFunc = QStringLiteral("MM_System_VBS_Function");

QString noBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

bool isRoot(const model& n)
{
    return n.parent == nullptr;
}

// ---- the tree's name index ----
struct TreeNames {
    QHash<QString, int> counts;  // case-folded full name -> nodes
    // Only compared with model_Root: when another root has taken its place, the counts no longer
    // apply and ensureNames rebuilds them.
    const model* root = nullptr;
    // Needed besides root: before the first build both root pointers may be null, and equal
    // pointers alone would pass for a finished index.
    bool valid = false;
};
TreeNames& names()
{
    static TreeNames t;
    return t;
}

// Climbs from node to model_Root and fails at the first unlinked or parentless step, so a branch
// still being put together outside the tree is not counted. The root itself counts as attached.
bool attached(const model& node)
{
    const model* root = model_Root.get();
    if (!root)
        return false;
    const model* n = &node;
    while (n != root) {
        if (!n->linked_ || !n->parent)
            return false;
        n = n->parent;
    }
    return true;
}

// Uses its own stack rather than recursion, so a deep tree cannot exhaust the call stack.
// Child_Head is a list head, not a child; the first child is its NextNode. Siblings come out last
// to first, which is harmless for counting.
template <typename F>
void forSubtree(const model& node, F f)
{
    std::vector<const model*> stack{&node};
    while (!stack.empty()) {
        const model* n = stack.back();
        stack.pop_back();
        f(*n);
        if (n->Child_Head)
            for (const model* c = n->Child_Head->NextNode.get(); c; c = c->NextNode.get())
                stack.push_back(c);
    }
}

void addName(const QString& full, int delta)
{
    auto& counts = names().counts;
    const QString key = full.toCaseFolded();
    int& c = counts[key];
    c += delta;
    // Dropping the entry at zero keeps the table to names in use; a removal of a name that was not
    // counted leaves no negative count behind.
    if (c <= 0)
        counts.remove(key);
}

void ensureNames()
{
    TreeNames& t = names();
    if (t.valid && t.root == model_Root.get())
        return;
    t.counts.clear();
    t.root = model_Root.get();
    t.valid = true;
    if (t.root)
        forSubtree(*t.root, [](const model& n) { addName(n.fullName(), 1); });
}

bool indexLive()
{
    const TreeNames& t = names();
    return t.valid && t.root == model_Root.get();
}

template <typename Match>
void findInSubtree(const ModelPtr& start, ModelPtr& out, int16_t& found, Match match)
{
    found = 0;
    WalkQueue q;
    q.start(start);
    ModelPtr n;
    while (q.next(n)) {
        if (match(*n)) {
            out = n;
            found = 1;
            return;
        }
    }
}

bool hasDimensionPart(const QString& text)
{
    return text.contains(QLatin1Char('(')) && text.count(QLatin1Char(',')) <= 2;
}
}  // namespace

// Call after the link is made, or attached fails and the branch goes uncounted. While the index is
// not live nothing is lost, since the next build counts the whole tree.
void tree_NodeLinked(const model& node)
{
    if (!indexLive() || !attached(node))
        return;
    forSubtree(node, [](const model& n) { addName(n.fullName(), 1); });
}

// Call while node is still linked: attached must hold, and the full names must still be those that
// were counted.
void tree_NodeUnlinking(const model& node)
{
    if (!indexLive() || !attached(node))
        return;
    forSubtree(node, [](const model& n) { addName(n.fullName(), -1); });
}

// Call after the rename, when node.fullName() already gives the new name.
void tree_NodeRenamed(const model& node, const QString& oldFullName)
{
    if (!indexLive() || !attached(node))
        return;
    addName(oldFullName, -1);
    addName(node.fullName(), 1);
}

bool fullName_InTree(const QString& fullName, int* count)
{
    ensureNames();
    const int c = names().counts.value(fullName.toCaseFolded(), 0);
    if (count)
        *count = c;
    return c > 0;
}

void reset_TreeNameIndex()
{
    names() = TreeNames{};
}

// ---- lookups in the flat list ----

void find_Node(const QString& fullName, const model*, ModelPtr& out, int16_t& found)
{
    // List positions count from 1; 0 or less means no match.
    const int32_t pos = all_Node.firstByFullName(fullName);
    found = pos > 0 ? 1 : 0;
    if (pos > 0)
        out = all_Node[pos];
}

ModelPtr node_ByFullName(const QString& fullName)
{
    const int32_t pos = all_Node.firstByFullName(fullName);
    return pos > 0 ? all_Node[pos] : nullptr;
}

void find_NodeByEle(int eleID, NodeKind typeID, const model*, ModelPtr& out, int16_t& found)
{
    const int32_t pos = all_Node.firstByElement(eleID, typeID);
    found = pos > 0 ? 1 : 0;
    if (pos > 0)
        out = all_Node[pos];
}

void find_VarNode(const QString& text, const model*, ModelPtr& out, int16_t& found)
{
    int32_t best = 0;
    // Same full name: any node but an array variable (whose full name carries its sizes).
    if (const auto* v = all_Node.positionsByFullName(text)) {
        for (int32_t pos : *v) {
            const model& n = *all_Node[pos];
            if (!is_VariableKind(n.type_ID) || !n.fullName().contains(QLatin1Char('('))) {
                best = pos;
                break;
            }
        }
    }
    // An array variable by its base name.
    if (const auto* v = all_Node.positionsByBaseName(text)) {
        for (int32_t pos : *v) {
            // The lower list position wins, and this break relies on ascending positions. With a
            // full-name match at 7, an array variable at 4 replaces it, while one at 9 ends the
            // search and 7 stays.
            if (best != 0 && pos > best)
                break;
            if (is_VariableKind(all_Node[pos]->type_ID)) {
                best = pos;
                break;
            }
        }
    }
    found = best > 0 ? 1 : 0;
    if (best > 0)
        out = all_Node[best];
}

// ---- lookups in a subtree ----

void find_subNode(const QString& fullName, const ModelPtr& start, ModelPtr& out, int16_t& found)
{
    findInSubtree(start, out, found, [&](const model& n) { return n.fullName() == fullName; });
}

void find_subNode2(const QString& fullName, const ModelPtr& start, ModelPtr& out, int16_t& found)
{
    findInSubtree(start, out, found, [&](const model& n) { return n.fullName() == fullName; });
}

void find_subName2(const QString& name, const ModelPtr& start, ModelPtr& out, int16_t& found)
{
    findInSubtree(start, out, found, [&](const model& n) { return n.name == name; });
}

void find_ChildByName(const model& node, const QString& name, ModelPtr& out)
{
    // Cleared first, so unlike the lookups with a found flag a miss leaves null here, not the
    // caller's old node.
    out.reset();
    if (!node.Child_Head)
        return;
    for (ModelPtr c = node.Child_Head->NextNode; c; c = c->NextNode) {
        if (c->name.compare(name, Qt::CaseInsensitive) == 0) {
            out = c;
            return;
        }
    }
}

int is_UnderNode(const model& node, const QString& fullName)
{
    for (const model* a = node.parent; a && !isRoot(*a); a = a->parent)
        if (a->fullName() == fullName)
            return 1;
    return 0;
}

QString get_FullName(const model& node)
{
    std::vector<const model*> path;
    for (const model* n = &node; n && !isRoot(*n); n = n->parent)
        path.push_back(n);
    QString prefix = QStringLiteral("MM_");
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        prefix += (*it)->name + QLatin1Char('_');
    return noBlanks(prefix);
}

QString child_FullName(const model& parent, const QString& name)
{
    return noBlanks(get_FullName(parent) + name);
}

void check_NodeName(const QString& name, const model& parent, int16_t& code, const model* self)
{
    if (name.count(QLatin1Char(',')) >= 3) {
        code = 2;
        return;
    }
    code = 0;
    // Siblings are compared directly as well, because the index knows nothing of a parent that
    // does not hang from model_Root.
    if (parent.Child_Head)
        for (const model* c = parent.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c != self && c->name == name) {
                code = 1;
                return;
            }
    // Blanks are dropped and parts joined by "_", so distinct names can meet in one full name;
    // the script engine and the tree-view keys tell names apart without regard to case.
    const QString full = child_FullName(parent, name);
    int count = 0;
    if (fullName_InTree(full, &count)) {
        // A single match is forgiven only if it is self's own entry, so renaming "pump" to "Pump"
        // passes. If self is not attached it was never counted, and the match must be another
        // node.
        const bool onlySelf = self && count == 1 && attached(*self)
                              && self->fullName().compare(full, Qt::CaseInsensitive) == 0;
        if (!onlySelf)
            code = 1;
    }
}

// With reference A/B, target A/C gives "C" and A/C/D gives "C_D". A target that is an ancestor of
// reference, or lies outside reference's parent, gets its path from below the root, without "MM_".
void get_RelNameFrom(const model& reference, const model& target, QString& fullName, QString& relName)
{
    bool done = false;
    if (!isRoot(reference)) {
        if (target.parent == reference.parent) {
            relName = target.name;
            done = true;
        } else if (is_UnderNode(reference, target.fullName()) == 0) {
            std::vector<const model*> path;
            for (const model* n = &target; n; n = n->parent) {
                if (n == reference.parent) {
                    QStringList parts;
                    for (auto it = path.rbegin(); it != path.rend(); ++it)
                        parts << (*it)->name;
                    relName = parts.join(QLatin1Char('_'));
                    done = true;
                    break;
                }
                path.push_back(n);
            }
        }
    }
    if (!done) {
        QStringList parts;
        for (const model* n = &target; n && !isRoot(*n); n = n->parent)
            parts.prepend(n->name);
        relName = parts.join(QLatin1Char('_'));
    }
    fullName = target.fullName();
    // Array sizes are cut from both names: "MM_A_x(3,4)" becomes "MM_A_x" and "x(3,4)" becomes
    // "x".
    if (is_VariableKind(target.type_ID) && hasDimensionPart(fullName)) {
        fullName = fullName.left(fullName.indexOf(QLatin1Char('(')));
        const int p = relName.indexOf(QLatin1Char('('));
        if (p >= 0)
            relName = relName.left(p);
    }
}

QString get_RelativeName(const model& target)
{
    if (use_FullName == 1)
        return target.fullName();
    const model* reference = model_Root.get();
    if (editor_useTypeID != 1 && editor_useTypeID != 2 && editor_curEditNode)
        reference = editor_curEditNode.get();
    QString full, rel;
    // With neither a root nor an edited node, the path below the topmost node is used as it
    // stands, array sizes included.
    if (!reference) {
        QStringList parts;
        for (const model* n = &target; n && !isRoot(*n); n = n->parent)
            parts.prepend(n->name);
        return parts.join(QLatin1Char('_'));
    }
    get_RelNameFrom(*reference, target, full, rel);
    return rel;
}

namespace {
QString callText(const model& f, const QString& head)
{
    QString text = head;
    if (f.num_var > 0) {
        QStringList params;
        for (int i = 1; i <= f.num_var; ++i)
            params << f.get_varStr(i);
        text += QLatin1Char('(') + params.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        text += QStringLiteral("()");
    }
    // Counts the head without its parameters, plus 5 for "Call ". A FuncVoid with head "A_calc"
    // and parameters a and b gives "Call A_calc(a, b)" and a length of 11.
    callName_Len = static_cast<int>(head.length());
    if (f.type_ID == NodeKind::FuncVoid) {
        text.prepend(QStringLiteral("Call "));
        callName_Len += 5;
    }
    return text;
}
}  // namespace

QString get_CallText(const model& function)
{
    return callText(function, get_RelativeName(function));
}

// Functions below the kSysFunc node are called by their bare name, others by full name whatever
// the editor settings. This sets callName_Len too.
QString get_FullCallText(const model& function)
{
    const QString head = is_UnderNode(function, kSysFunc) == 1 ? function.name : function.fullName();
    return callText(function, head);
}

void reset_NodeLookup()
{
    use_FullName = 0;
    callName_Len = 0;
    editor_useTypeID = 0;
    editor_curEditNode.reset();
    reset_TreeNameIndex();
}

}  // namespace kova::Model_base
