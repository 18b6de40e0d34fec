/*
 * Edits the entries of the tree views to match a node subtree, with a node's full name as the key
 * of its entry. add_treeNodes builds the raw entries, and the tidy functions relabel or remove
 * them afterwards. show_treeClones takes back the count texts and the clone removal, and finds its
 * entries by the text that tidy_Text produced. The nodes stay unchanged except in rename_VarSizes,
 * which moves a variable's entries, layout items and table to the new name together.
 */
#include "engine/model/TreeSync.h"

#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "platform/controls/TreeView.h"

namespace kova::Model_base {

using controls::Relation;
using controls::TreeView;

namespace {

bool tagged(const model& n, std::initializer_list<const char*> tags)
{
    for (const char* t : tags)
        if (n.initial_ValueS == QLatin1String(t))
            return true;
    return false;
}

// A group whose children are its hidden insides.
bool isComposite(const model& n)
{
    return n.type_ID == NodeKind::Module && tagged(n, {"Labor", "Path", "Conveyor", "Track"});
}

// Child_Head is only the anchor of the chain, so the first child is its NextNode. f may remove
// view entries, because the loop follows node links and not entries.
template <class F>
void forEachChild(const model& node, F f)
{
    if (node.Child_Head)
        for (const model* c = node.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            f(*c);
}

void hideChildrenWhere(const model& node, int (*builtIn)(const model&))
{
    forEachChild(node, [&](const model& c) {
        if (builtIn(c) == 1)
            model_tree().remove(c.fullName());
    });
}

// The first entry whose text equals text without regard to case; 0 when none.
int entryByText(const TreeView& view, const QString& text)
{
    for (int i = 1; i <= view.count(); ++i)
        if (view.text(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

}  // namespace

// Later tests overwrite earlier ones, so the broad ranges must stay ahead of the special cases.
// Kind 16 first gets 11 from the t > 8 test, then ends as 17 when its element is defined and 13
// when not. Kind 4 with a defined element gets 9, which the PieChart, TimeSeries and Vehicle tags
// then replace.
int tree_Picture(const model& node)
{
    const int t = static_cast<int>(node.type_ID);
    const bool defined = node.ele_ID > 0;
    int picture = t;
    if (t >= 5 && t <= 8)
        picture = 5;
    if (t > 8)
        picture = 11;
    if (t >= 2 && t <= 4 && defined)
        picture = t + 5;
    if (t == 4) {
        if (tagged(node, {"PieChart"}))
            picture = 20;
        else if (tagged(node, {"TimeSeries"}))
            picture = 21;
        else if (tagged(node, {"Vehicle"}))
            picture = defined ? 25 : 22;
    }
    if (t == 1) {
        struct Group {
            const char* tag;
            int defined;
            int undefined;
        };
        static const Group groups[] = {{"Track", 26, 23}, {"Conveyor", 27, 24}, {"Labor", 30, 29},
                                       {"Path", 34, 33},  {"Plan", 37, 37},     {"Bom", 38, 38},
                                       {"Station", 39, 39}, {"TStation", 40, 40}};
        for (const Group& g : groups)
            if (node.initial_ValueS == QLatin1String(g.tag))
                picture = defined ? g.defined : g.undefined;
    }
    if (t >= 19 && t <= 21)
        picture = 28;
    if (t == 22)
        picture = defined ? 32 : 31;
    if (t >= 15 && t <= 18)
        picture = defined ? t + 1 : t - 3;
    return picture;
}

void add_treeNodes(const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n)) {
        // The walk yields a parent before its children, so its entry exists when a child is added
        // under it. A node without a parent passes an empty key.
        const QString parentKey = n->parent ? n->parent->fullName() : QString();
        model_tree().add(parentKey, Relation::Child, n->fullName(), n->name, tree_Picture(*n));
    }
}

QString tidy_Text(const model& node)
{
    QString text = node.name + QLatin1Char(':') + QString::number(node.Qty);
    text.remove(QLatin1Char(' '));
    return text;
}

void tidy_Entries(TreeView& view, const ModelPtr& subtree, bool stations)
{
    WalkQueue q;
    q.start(subtree);
    ModelPtr n;
    while (q.next(n)) {
        if (n->Qty > 1)
            if (const int i = view.indexOf(n->fullName()))
                view.setText(i, tidy_Text(*n));
        if (n->N > 1)
            view.remove(n->fullName());
        if (isComposite(*n))
            forEachChild(*n, [&](const model& c) { view.remove(c.fullName()); });
        // hide_staVars and hide_tstaVars work on model_tree() whatever view was passed, so
        // stations belongs with the model tree only.
        if (stations && n->type_ID == NodeKind::Module) {
            if (n->initial_ValueS == QLatin1String("Station"))
                hide_staVars(*n);
            else if (n->initial_ValueS == QLatin1String("TStation"))
                hide_tstaVars(*n);
        }
    }
}

void tidy_modelTree(const ModelPtr& subtree)
{
    tidy_Entries(model_tree(), subtree, true);
    // This runs on each tidy, whether or not the product module lies in the given subtree.
    if (product_Node)
        hide_productNode(*product_Node);
}

void show_treeClones(const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n)) {
        // The search text must equal what the tidy wrote: a node "Cart A" with Qty 3 is looked up
        // as "CartA:3" and shown as "Cart A" again.
        if (n->Qty > 1)
            if (const int i = entryByText(model_tree(), tidy_Text(*n)))
                model_tree().setText(i, n->name);
        if (n->N > 1)
            add_treeNodes(n);
    }
}

void tidy_optTree(const ModelPtr& node)
{
    tidy_Entries(opt_tree(), node, false);
}

void hide_childNodes(const model& group)
{
    forEachChild(group, [](const model& c) { model_tree().remove(c.fullName()); });
}

void hide_staVars(const model& station)
{
    hideChildrenWhere(station, is_StaAttr);
}

void hide_tstaVars(const model& station)
{
    hideChildrenWhere(station, is_TStaAttr);
}

int get_treeIndex(const QString& fullName)
{
    if (const int i = model_tree().indexOf(fullName))
        return i;
    ModelPtr node;
    int16_t found = 0;
    find_Node(fullName, nullptr, node, found);
    // found is tested before node is used. The tidy removes a clone's entry, so the lookup falls
    // back to the key held in instance_Father.
    if (found == 1 && node->N > 1)
        return model_tree().indexOf(node->instance_Father);
    return 0;
}

void rename_VarSizes(model& node, const QString& name)
{
    QString newName = name;
    newName.remove(QLatin1Char(' '));
    // Both old keys are taken before the name changes, because the entries are still filed under
    // them.
    const QString oldFull = node.fullName();
    const QString oldInputKey = inputData_Key(node);
    node.name = newName;
    if (node.parent)
        node.setFullName(child_FullName(*node.parent, newName));
    const QString& full = node.fullName();
    if (const int i = model_tree().indexOfExact(oldFull)) {
        model_tree().setKey(i, full);
        model_tree().setText(i, newName);
    }
    if (const int i = input_tree().indexOfExact(oldInputKey)) {
        QString text = full.mid(9);
        text.remove(QLatin1Char(' '));
        input_tree().setKey(i, inputData_Key(node));
        input_tree().setText(i, text);
    }
    for (int i = 1; i <= node.num_Dis; ++i)
        if (drawings* d = Model_drawings::item(node.get_displayItem(i)))
            d->model_Name = full;
    // The table's fields are read back from the new full name, so this must follow setFullName.
    // n_Dim3 comes from shape alone: shape 3 stores 0 and shape 4 stores 1.
    if (node.data) {
        int shape = 0, size1 = 0, size2 = 0;
        QString base;
        get_Var(full, shape, size1, size2, base);
        node.data->name = base;
        node.data->n_Dim = shape;
        node.data->n_Dim1 = size1;
        node.data->n_Dim2 = size2;
        node.data->n_Dim3 = shape - 3;
    }
}

}  // namespace kova::Model_base
