/*
 * Lists the model's elements in a tree, with the parameter words a search may vary below them, and
 * turns a chosen entry back into an element and a word. An entry is keyed by full name and hangs
 * on its parent's key, so opt_TreeChoice can find the element through the parent entry.
 * build_OPTtree walks the model twice, for elements and then for parameters, and tidies the tree
 * in between; opt_Parameters decides which words a node offers.
 */
#include "optimisation/OptTree.h"

#include "datatables/Mdata.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/model/WordList.h"
#include "platform/controls/TreeView.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {

using controls::Relation;
using controls::TreeView;

const QLatin1String kRootKey("Optimization");
const QLatin1String kProduct("MM_Model_Product");
constexpr int kParameterPicture = 10;

// The text in initial_ValueS serves as a tag that divides one node kind further, such as a Module
// into Track or Labor; an empty text means a plain one.
bool tagIs(const model& n, const char* tag)
{
    return n.initial_ValueS == QLatin1String(tag);
}

bool parentTagged(const model& n, std::initializer_list<const char*> tags)
{
    if (!n.parent || n.parent->type_ID != NodeKind::Module)
        return false;
    for (const char* t : tags)
        if (tagIs(*n.parent, t))
            return true;
    return false;
}

bool inProduct(const model& n)
{
    return n.fullName() == kProduct || is_UnderNode(n, kProduct) == 1;
}

bool stationAttribute(const model& n)
{
    return (parentTagged(n, {"Station"}) && is_StaAttr(n) == 1)
        || (parentTagged(n, {"TStation"}) && is_TStaAttr(n) == 1);
}

int kindOf(const model& n)
{
    return static_cast<int>(n.type_ID);
}

// The first walk's rules: a node left out of the tree (its descendants are still visited).
bool leftOut(const model& n, const model& top)
{
    // The number of the kind is used because some rules cover ranges of kinds. Modules are exempt
    // from the ele_ID test, so an undefined module still gets an entry, and the top node is
    // skipped because build_OPTtree has added it already.
    const int t = kindOf(n);
    return inProduct(n) || stationAttribute(n) || parentTagged(n, {"Plan"}) || n.N > 1 || (t >= 9 && t <= 12)
        || (t >= 19 && t <= 22)
        || (n.type_ID == NodeKind::Part && (tagIs(n, "PieChart") || tagIs(n, "TimeSeries")))
        || (n.type_ID != NodeKind::Module && n.ele_ID == 0) || &n == &top;
}

// The second walk's rules: a node whose parameters are listed.
bool hasParameters(const model& n, const model& top)
{
    // Stricter than leftOut in two ways: modules too need an ele_ID other than 0, and nodes
    // directly inside a Track, Conveyor, Path or Labor module list no parameters.
    const int t = kindOf(n);
    return n.ele_ID != 0 && !inProduct(n) && !stationAttribute(n) && !parentTagged(n, {"Plan"}) && n.N <= 1
        && !parentTagged(n, {"Track", "Conveyor", "Path", "Labor"}) && !(t >= 19 && t <= 22) && &n != &top;
}

std::vector<OptParameter> words(std::initializer_list<const char*> list)
{
    std::vector<OptParameter> out;
    for (const char* w : list)
        out.push_back({QLatin1String(w), QLatin1Char('_') + QLatin1String(w)});
    return out;
}

bool refuse()
{
    desktop().msgBox(QStringLiteral("请选择优化变量节点！"), vbOKOnly);
    return false;
}

}  // namespace

std::vector<OptParameter> opt_Parameters(const model& n)
{
    switch (n.type_ID) {
    case NodeKind::Part:
        if (n.initial_ValueS.isEmpty()) {
            std::vector<OptParameter> p = words({"MaxNum", "First_arrival"});
            // Added by hand because words() would derive the suffix "_Interval", with a capital,
            // from the word.
            p.push_back({QStringLiteral("Interval"), QStringLiteral("_interval")});
            return p;
        }
        if (tagIs(n, "Vehicle"))
            return words({"Quantity", "Capacity", "Unload_Speed", "Load_Speed"});
        return {};
    case NodeKind::Module:
        if (tagIs(n, "Track") || tagIs(n, "Path"))
            return words({"Capacity", "Physical_Length"});
        if (tagIs(n, "Conveyor"))
            return words({"Physical_Length", "Speed", "Capacity"});
        if (tagIs(n, "Labor"))
            return words({"Quantity", "Speed"});
        return {};
    case NodeKind::Machine: return words({"Quantity", "Cycle_Time"});
    case NodeKind::Buffer: return words({"Quantity", "Capacity"});
    case NodeKind::Fluid: return words({"First_arrival", "Speed"});
    case NodeKind::Pipe: return words({"Capacity", "Speed"});
    case NodeKind::Tank: return words({"initial_Vol", "Capacity"});
    case NodeKind::Processor: return words({"Capacity", "Process_Time"});
    case NodeKind::VarInteger:
    case NodeKind::VarReal:
        // A variable without data, or with any n_Dim other than 1, offers no Value entry.
        if (n.data && n.data->n_Dim == 1)
            return words({"Value"});
        return {};
    default: return {};
    }
}

int get_optNodeImage(const model& n)
{
    const bool defined = n.ele_ID > 0;
    switch (n.type_ID) {
    case NodeKind::Module:
        if (tagIs(n, "Track"))
            return defined ? 26 : 23;
        if (tagIs(n, "Conveyor"))
            return defined ? 27 : 24;
        if (tagIs(n, "Labor"))
            return defined ? 30 : 29;
        if (tagIs(n, "Path"))
            return defined ? 34 : 33;
        return 0;
    case NodeKind::Machine: return defined ? 7 : 0;
    case NodeKind::Buffer: return defined ? 8 : 0;
    case NodeKind::Part:
        if (tagIs(n, "Vehicle"))
            return defined ? 25 : 22;
        return defined && n.initial_ValueS.isEmpty() ? 9 : 0;
    case NodeKind::VarInteger:
    case NodeKind::VarReal:
    case NodeKind::VarText:
    case NodeKind::VarName: return 5;
    case NodeKind::FuncName: return 11;
    case NodeKind::Fluid:
    case NodeKind::Pipe:
    case NodeKind::Tank:
    // These four kinds have pictures numbered one above their kind; undefined ones fall back to
    // picture 0.
    case NodeKind::Processor: return defined ? kindOf(n) + 1 : 0;
    default: return 0;
    }
}

void build_OPTtree()
{
    // The model entry is the second child of the root, so both the first child and its successor
    // must exist.
    if (!model_Root || !model_Root->Child_Head || !model_Root->Child_Head->NextNode)
        return;
    const ModelPtr top = model_Root->Child_Head->NextNode;
    TreeView& tree = opt_tree();
    tree.add(kRootKey, Relation::Child, top->fullName(), QStringLiteral("Model"), 0);

    WalkQueue q;
    q.start(top);
    for (ModelPtr n; q.next(n);)
        if (!leftOut(*n, *top) && n->parent)
            tree.add(n->parent->fullName(), Relation::Child, n->fullName(), n->name, get_optNodeImage(*n));

    // Done before the parameter entries are added, so the tidy meets element entries alone.
    tidy_optTree(top);

    q.start(top);
    for (ModelPtr n; q.next(n);) {
        if (!hasParameters(*n, *top))
            continue;
        for (const OptParameter& p : opt_Parameters(*n))
            tree.add(n->fullName(), Relation::Child, n->fullName() + p.keySuffix, p.word, kParameterPicture);
    }

    for (int i = 1; i <= tree.count(); ++i) {
        const QString key = tree.key(i);
        tree.setExpanded(i, key.compare(top->fullName(), Qt::CaseInsensitive) == 0 || key == kRootKey);
    }
}

bool opt_TreeChoice(int entry, ModelPtr& element, QString& word)
{
    // Emptied first, so a refused choice does not leave the caller with an earlier element or
    // word.
    element.reset();
    word.clear();
    const TreeView& tree = opt_tree();
    if (entry < 1 || entry > tree.count() || tree.key(entry) == kRootKey)
        return refuse();
    const int parent = tree.parentIndex(entry);
    if (parent < 1 || tree.key(parent) == kRootKey)
        return refuse();
    ModelPtr node;
    int16_t found = 0;
    // The parent's key is the element's full name: an entry "Cycle_Time" below "MM_Model_M1"
    // yields the element M1 and that word.
    find_Node(tree.key(parent), nullptr, node, found);
    // A tree built before the model changed may name an element that is gone.
    if (found != 1 || !node)
        return refuse();
    // Plain modules offer no parameters, so an entry directly below one is itself a module or
    // element, not a parameter word.
    if (node->type_ID == NodeKind::Module && node->initial_ValueS.isEmpty())
        return refuse();
    element = node;
    word = tree.text(entry);
    return true;
}

}  // namespace kova::Model_base
