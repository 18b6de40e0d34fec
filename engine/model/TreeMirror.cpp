/*
 * Mirrors the model in tree views: one for the model, one for its input data and one for the
 * optimization, each made at first use. Model entries are found by a node's full name, input
 * entries by the key inputData_Key derives from it, which adding and deleting share. Input entries
 * hang below the root that init_InputTreeView adds, so that call comes before filling.
 */
#include "engine/model/TreeMirror.h"

#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/WordList.h"

#include <memory>

namespace kova::Model_base {

using controls::Relation;
using controls::TreeView;

namespace {
const QString kInputRoot = QStringLiteral("MM_Input_Data");
const QString kSysFunc = QStringLiteral("MM_System_VBS_Function");
}  // namespace

ModelPtr product_Node;

void hide_productNode(const model& node)
{
    // Only the tree entry goes; the node itself is not touched.
    model_tree().remove(node.fullName());
}

TreeView& model_tree()
{
    static std::unique_ptr<TreeView> view = std::make_unique<TreeView>();
    return *view;
}

TreeView& input_tree()
{
    static std::unique_ptr<TreeView> view = std::make_unique<TreeView>();
    return *view;
}

TreeView& opt_tree()
{
    static std::unique_ptr<TreeView> view = std::make_unique<TreeView>();
    return *view;
}

void init_ModelTreeView()
{
    // Clearing first means a repeated call starts again from a single root.
    model_tree().clear();
    model_tree().add(QString(), Relation::Last, QStringLiteral("Root"), QStringLiteral("Zidezevore"), 1);
}

void init_InputTreeView()
{
    input_tree().clear();
    input_tree().add(QString(), Relation::Last, kInputRoot, QStringLiteral("Input_Data"), 1);
}

void init_OptTreeView()
{
    opt_tree().clear();
    opt_tree().add(QString(), Relation::Last, QStringLiteral("Optimization"), QStringLiteral("Optimization"), 1);
}

int get_treeIndex(const model& node)
{
    // Index 0 means no entry. A node without one of its own is then represented by its instance
    // father's, so checking or collapsing it acts on that entry.
    int i = model_tree().indexOf(node.fullName());
    if (i == 0 && !node.instance_Father.isEmpty())
        i = model_tree().indexOf(node.instance_Father);
    return i;
}

void set_NodeIcon(const model& node, int picture)
{
    // The exact lookup has no such fallback: a node without its own entry must not change the
    // picture of its instance father.
    if (const int i = model_tree().indexOfExact(node.fullName()))
        model_tree().setPicture(i, picture);
}

void set_TreeChecked(bool state, const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n))
        if (const int i = get_treeIndex(*n))
            model_tree().setChecked(i, state);
}

void collapse_Tree(const model& node)
{
    auto collapse = [](const model& n) {
        if (const int i = get_treeIndex(n))
            model_tree().setExpanded(i, false);
    };
    const model* sys = nullptr;
    // The walk starts at the node after Child_Head, so the head itself is never treated as a
    // child.
    if (node.Child_Head)
        for (const model* c = node.Child_Head->NextNode.get(); c; c = c->NextNode.get()) {
            if (c->type_ID == NodeKind::Module)
                collapse(*c);
            if (c->fullName() == kSysFunc)
                sys = c;
        }
    collapse(node);
    // Just this child is opened up one level deeper; modules inside the other children keep their
    // state.
    if (sys && sys->Child_Head)
        for (const model* c = sys->Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c->type_ID == NodeKind::Module)
                collapse(*c);
}

QString inputData_Key(const model& node)
{
    // The first nine characters are dropped, then the spaces: "123456789Ab c" gives the key
    // "MM_Input_Data_Abc". Names that differ only in spaces there share a key.
    QString tail = node.fullName().mid(9);
    tail.remove(QLatin1Char(' '));
    return QStringLiteral("MM_Input_Data_") + tail;
}

void fill_InputTree()
{
    for (int32_t i = 1; i <= n_Node; ++i) {
        const model& n = *all_Node[i];
        if (!is_VariableKind(n.type_ID))
            continue;
        // The exclusions apply only to variables directly inside a module. Six tags leave out all
        // of them, while the two station tags leave out just those the attribute check picks; any
        // other variable is added.
        if (const model* p = n.parent; p && p->type_ID == NodeKind::Module) {
            const QString& tag = p->initial_ValueS;
            if (tag == QLatin1String("Track") || tag == QLatin1String("Conveyor") || tag == QLatin1String("Path")
                || tag == QLatin1String("Labor") || tag == QLatin1String("Bom") || tag == QLatin1String("Plan"))
                continue;
            if (tag == QLatin1String("Station") && is_StaAttr(n) == 1)
                continue;
            if (tag == QLatin1String("TStation") && is_TStaAttr(n) == 1)
                continue;
        }
        add_InputData(n);
    }
}

void add_InputData(const model& node)
{
    if (!is_VariableKind(node.type_ID))
        return;
    // The same cut as in inputData_Key, so the text shown matches the tail of the key; change both
    // together.
    QString text = node.fullName().mid(9);
    text.remove(QLatin1Char(' '));
    const int i = input_tree().add(kInputRoot, Relation::Child, inputData_Key(node), text, 10);
    if (i)
        input_tree().ensureVisible(i);
}

void del_InputData(const model& node)
{
    if (!is_VariableKind(node.type_ID))
        return;
    // The key is built before delete_Node runs, so removing the entry afterwards needs nothing
    // more from node.
    const QString key = inputData_Key(node);
    // A model node that carries the entry's key goes with it.
    if (ModelPtr same = node_ByFullName(key))
        delete_Node(same);
    input_tree().remove(key);
}

void reset_TreeMirror()
{
    model_tree().clear();
    input_tree().clear();
    opt_tree().clear();
    // The views live on as function statics, so a callback set on one would outlast the reset if
    // it were not dropped here.
    model_tree().onEnsureVisible = nullptr;
    input_tree().onEnsureVisible = nullptr;
    product_Node.reset();
}

}  // namespace kova::Model_base
