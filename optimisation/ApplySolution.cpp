/*
 * Turns an optimisation variable, a node plus a name, into a pointer at the model field it
 * controls, and writes a solution's values through such pointers. Applying runs in a fixed order:
 * check that whole numbers fit, collect the group sizes, grow groups, shrink groups, then write
 * fields. Growing can fail, so it comes before any deletion or field write, while it can still be
 * undone. Fields come last so that newly made clones receive them too. The opt_var tables share
 * one index that starts at 1, and saving and restoring parameters use the same field lookup as
 * applying.
 */
#include "optimisation/ApplySolution.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/TreeMirror.h"
#include "explorer/CloneGroup.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeRename.h"
#include "engine/model/TreeSync.h"
#include "optimisation/OptSetup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/controls/TreeView.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kova::Model_base {

namespace {

// How a value goes into its field.
enum class Form { Whole32, Single, Text };

// One field a variable writes: exactly one of the pointers is set.
struct Field {
    int32_t* whole = nullptr;
    float* single = nullptr;
    QString* text = nullptr;
};

bool is(const QString& name, const char* word)
{
    return name == QLatin1String(word);
}

ModelPtr childNamed(const model& module, const char* name)
{
    ModelPtr c;
    find_ChildByName(module, QLatin1String(name), c);
    return c;
}

buffer* childBuffer(const model& module, const char* name)
{
    const ModelPtr c = childNamed(module, name);
    return c ? buffer_At(c->ele_ID) : nullptr;
}

// The length and capacity of a path's buffer (the insides of tracks, paths and conveyors).
std::optional<Field> pathBuffer(buffer* b, const QString& name)
{
    // A null buffer falls through both tests, so a composite without its child yields no field.
    if (b && is(name, "Capacity"))
        return Field{&b->num_limit};
    if (b && is(name, "Physical_Length"))
        return Field{nullptr, nullptr, &b->thre_T};
    return std::nullopt;
}

// The field of a composite module's named child.
std::optional<Field> compositeField(const model& node, const QString& name)
{
    // The composite's kind is read from initial_ValueS; a kind not listed here has no fields.
    const QString& tag = node.initial_ValueS;
    if (tag == QLatin1String("Track") || tag == QLatin1String("Path"))
        return pathBuffer(childBuffer(node, "GPBpath_bf"), name);
    // A conveyor spreads its variables over two children: Speed is the ct text of the machine
    // child, every other name is tried on the buffer child.
    if (tag == QLatin1String("Conveyor")) {
        if (!is(name, "Speed"))
            return pathBuffer(childBuffer(node, "GPBpath_Buf"), name);
        const ModelPtr c = childNamed(node, "GPBbase_Mac");
        if (machine* m = c ? machine_At(c->ele_ID) : nullptr)
            return Field{nullptr, nullptr, &m->ct};
        return std::nullopt;
    }
    if (tag == QLatin1String("Labor")) {
        const ModelPtr c = childNamed(node, "GPBlabor_Prt");
        Part* p = c ? part_At(c->ele_ID) : nullptr;
        if (p && is(name, "Quantity"))
            return Field{&p->Max_num};
        if (p && is(name, "Speed"))
            return Field{nullptr, &p->speed};
    }
    return std::nullopt;
}

std::optional<Field> partField(const model& node, const QString& name)
{
    Part* p = part_At(node.ele_ID);
    if (!p)
        return std::nullopt;
    // The same Max_num answers to "MaxNum" on a part with an empty tag and to "Quantity" on a
    // vehicle; a part with another tag takes nothing.
    if (node.initial_ValueS.isEmpty()) {
        if (is(name, "MaxNum"))
            return Field{&p->Max_num};
        if (is(name, "First_arrival"))
            return Field{nullptr, &p->first_Arrival};
        if (is(name, "Interval"))
            return Field{nullptr, nullptr, &p->interval};
    } else if (node.initial_ValueS == QLatin1String("Vehicle")) {
        if (is(name, "Quantity"))
            return Field{&p->Max_num};
        if (is(name, "Capacity"))
            return Field{nullptr, &p->capacity};
        if (is(name, "Unload_Speed"))
            return Field{nullptr, &p->unload_Speed};
        if (is(name, "Load_Speed"))
            return Field{nullptr, &p->loaded_Speed};
    }
    return std::nullopt;
}

std::optional<Field> flowField(const model& node, const QString& name)
{
    if (node.type_ID == NodeKind::Fluid) {
        fluid* f = fluid_At(node.ele_ID);
        if (f && is(name, "First_arrival"))
            return Field{nullptr, &f->first_Arrival};
        if (f && is(name, "Speed"))
            return Field{nullptr, &f->speed};
        return std::nullopt;
    }
    // Pipes, tanks and processors share one record type, so the node kind decides which names are
    // accepted. The ct text is Speed for a pipe but Process_Time for a processor, and a tank's
    // initial_Vol goes into newPrt_Name.
    pipe* p = pipe_At(node.ele_ID);
    if (!p)
        return std::nullopt;
    if (is(name, "Capacity"))
        return Field{nullptr, nullptr, &p->input_NumStr};
    if (node.type_ID == NodeKind::Pipe && is(name, "Speed"))
        return Field{nullptr, nullptr, &p->ct};
    if (node.type_ID == NodeKind::Tank && is(name, "initial_Vol"))
        return Field{nullptr, nullptr, &p->newPrt_Name};
    if (node.type_ID == NodeKind::Processor && is(name, "Process_Time"))
        return Field{nullptr, nullptr, &p->ct};
    return std::nullopt;
}

// The field of one element (for a group: of the member at this node).
std::optional<Field> elementField(const model& node, const QString& name)
{
    switch (node.type_ID) {
    case NodeKind::Module:
        return compositeField(node, name);
    case NodeKind::Machine:
        if (machine* m = machine_At(node.ele_ID); m && is(name, "Cycle_Time"))
            return Field{nullptr, nullptr, &m->ct};
        return std::nullopt;
    case NodeKind::Buffer:
        if (buffer* b = buffer_At(node.ele_ID); b && is(name, "Capacity"))
            return Field{&b->num_limit};
        return std::nullopt;
    case NodeKind::Part:
        return partField(node, name);
    case NodeKind::Fluid:
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor:
        return flowField(node, name);
    default:
        return std::nullopt;
    }
}

bool isGroupKind(const model& node)
{
    return node.type_ID == NodeKind::Machine || node.type_ID == NodeKind::Buffer;
}

// For machines and buffers "Quantity" is the number of group members, reached by cloning or
// deleting nodes and not through a Field. On a vehicle part or labor module the same name is an
// ordinary whole-number field.
bool isQuantity(const model& node, const QString& name)
{
    return isGroupKind(node) && is(name, "Quantity");
}

// Turns the parent link into a ModelPtr by looking up its full name, with the root handled
// separately. Null when the node has no parent.
ModelPtr parentOf(const model& node)
{
    if (!node.parent)
        return nullptr;
    return node.parent == model_Root.get() ? model_Root : node_ByFullName(node.parent->fullName());
}

// The clones of a group head below its parent, breadth first.
std::vector<ModelPtr> clonesOf(const model& head)
{
    std::vector<ModelPtr> out;
    const ModelPtr parent = parentOf(head);
    if (!parent)
        return out;
    WalkQueue walk;
    walk.start(parent);
    for (ModelPtr n; walk.next(n);)
        if (n->N > 1 && n->instance_Father.compare(head.fullName(), Qt::CaseInsensitive) == 0)
            out.push_back(n);
    return out;
}

// A machine's or buffer's field is every member's: the clones run with the solution too.
std::vector<Field> fieldsOf(const model& node, const QString& name)
{
    std::vector<Field> fields;
    if (const auto f = elementField(node, name))
        fields.push_back(*f);
    // The head's field comes first; if the head has no such field, the clones are not searched.
    if (isGroupKind(node) && !fields.empty())
        for (const ModelPtr& c : clonesOf(node))
            if (const auto f = elementField(*c, name))
                fields.push_back(*f);
    return fields;
}

// Text is the fallback, so a Field with no pointer set would make write() dereference null. Build
// each Field with exactly one pointer.
Form formOf(const Field& f)
{
    return f.whole ? Form::Whole32 : f.single ? Form::Single : Form::Text;
}

// The whole-number conversion can throw VbError; when a solution is applied, valuesFit() has
// already tried the same conversion on the head's field.
void write(const Field& f, float value)
{
    switch (formOf(f)) {
    case Form::Whole32:
        *f.whole = vb::roundToInt32(double(value));
        break;
    case Form::Single:
        *f.single = value;
        break;
    case Form::Text:
        *f.text = vb::numberLineSingle(value);
        break;
    }
}

// Returns false so that the caller can report and fail in one statement.
bool outOfRange(int i)
{
    desktop().msgBox(QStringLiteral("优化变量: ") + opt_varNode[size_t(i)]->fullName() + QLatin1Char(':')
                     + opt_varName[size_t(i)] + QStringLiteral(" 的取值") + vb::formatSingle(opt_varValue[size_t(i)])
                     + QStringLiteral("超出该参数的整数范围，请核查！"));
    return false;
}

// Every whole number the solution asks for fits its field (before anything is written).
bool valuesFit()
{
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (!node)
            continue;
        const double v = opt_varValue[size_t(i)];
        try {
            if (isQuantity(*node, opt_varName[size_t(i)])) {
                if (vb::roundToInt16(v) < 0)
                    return outOfRange(i);
            } else if (const auto f = elementField(*node, opt_varName[size_t(i)]); f && formOf(*f) == Form::Whole32) {
                // The result is dropped on purpose; only the exception on overflow matters.
                vb::roundToInt32(v);
            }
        } catch (const VbError&) {
            return outOfRange(i);
        }
    }
    return true;
}

// Relabels every entry whose key matches the node, as a node may have more than one. Tree entries
// count from 1.
void showQty(const model& node, int q)
{
    controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.key(i).compare(node.fullName(), Qt::CaseInsensitive) == 0)
            tree.setText(i, node.name + QLatin1Char(':') + vb::numberLineInt(q));
}

// Members are kept by their number N: with q = 3 and clones 2 to 5, numbers 4 and 5 go. The head
// is never in the list, so it survives even q = 0.
void removeAbove(const model& head, int q)
{
    for (const ModelPtr& c : clonesOf(head)) {
        if (c->N <= q)
            continue;
        // The tree entry and elements are released first, while the node they are found through is
        // still in the model.
        remove_TreeEntry(*c);
        free_Elements(c);
        delete_Node(c);
    }
}

// One more member, hidden from the tree like every clone; its items lie over the head's.
bool addClone(const ModelPtr& head, const ModelPtr& parent, int index)
{
    ModelPtr clone;
    if (!clone_Node(head, *parent, index, clone))
        return false;
    insert_Node(parent, clone, InsertMode::Instance);
    add_treeNodes(clone);
    if (const int e = model_tree().indexOf(clone->fullName()); e > 0)
        model_tree().removeAt(e);
    // By now the clone is already in the model, so a failed copy has to take it out again; a
    // failure in clone_Node above happens before insertion.
    if (head->num_Dis > 0 && !head->copy_displayItem(*clone)) {
        remove_TreeEntry(*clone);
        free_Elements(clone);
        delete_Node(clone);
        return false;
    }
    return true;
}

// The texts of the node's tree entries, in entry order (a clone's insertion tidies them).
QStringList entryTexts(const model& node)
{
    QStringList texts;
    const controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.key(i).compare(node.fullName(), Qt::CaseInsensitive) == 0)
            texts << tree.text(i);
    return texts;
}

// Walks the tree with the same order and match as entryTexts(), so the k-th saved text returns to
// the k-th entry.
void setEntryTexts(const model& node, const QStringList& texts)
{
    controls::TreeView& tree = model_tree();
    qsizetype k = 0;
    for (int i = 1; i <= tree.count() && k < texts.size(); ++i)
        if (tree.key(i).compare(node.fullName(), Qt::CaseInsensitive) == 0)
            tree.setText(i, texts[k++]);
}

// Grows the group to q; on a clone that cannot be made the group goes back to its old size and
// its entries to their texts.
bool grow(const ModelPtr& node, int q)
{
    const ModelPtr parent = parentOf(*node);
    if (!parent)
        return true;
    const int old = node->Qty;
    const QStringList texts = entryTexts(*node);
    // Growing from 2 to 4 runs k = 2 and 3. Qty rises after each success, so it keeps step with
    // the members made.
    for (int k = old; k < q; ++k) {
        if (!addClone(node, parent, k)) {
            // Undoing by number relies on the new clones having N above the old size.
            removeAbove(*node, old);
            node->Qty = old;
            setEntryTexts(*node, texts);
            return false;
        }
        node->Qty = k + 1;
    }
    return true;
}

void shrink(const ModelPtr& node, int q)
{
    removeAbove(*node, q);
    node->Qty = q;
}

struct QtyChange {
    ModelPtr node;
    int old = 1;
    int q = 1;
    QStringList texts;  // of its tree entries before
};

// The group sizes the solution asks for, each group once (a later variable of the same group wins).
std::vector<QtyChange> quantities()
{
    std::vector<QtyChange> out;
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (!node || !isQuantity(*node, opt_varName[size_t(i)]))
            continue;
        const int q = vb::roundToInt16(opt_varValue[size_t(i)]);
        auto same = std::find_if(out.begin(), out.end(), [&](const QtyChange& c) { return c.node == node; });
        if (same != out.end())
            same->q = q;
        else
            out.push_back(QtyChange{node, node->Qty, q, entryTexts(*node)});
    }
    return out;
}

// The larger groups first (they can fail); a failure takes back every clone this made.
bool growAll(const std::vector<QtyChange>& changes)
{
    for (size_t k = 0; k < changes.size(); ++k) {
        const QtyChange& c = changes[k];
        // Groups that stay or get smaller are passed over; deleting members is left until every
        // growth has succeeded.
        if (c.q <= c.old || grow(c.node, c.q))
            continue;
        // Only the groups before k need undoing, since grow() has already reset the one that
        // failed.
        for (size_t j = 0; j < k; ++j)
            if (changes[j].q > changes[j].old) {
                shrink(changes[j].node, changes[j].old);
                setEntryTexts(*changes[j].node, changes[j].texts);
            }
        return false;
    }
    return true;
}

// Looks fields up afresh for each variable, after resizing, so no pointer to a deleted member is
// used and new clones are included.
void writeFields()
{
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (!node || isQuantity(*node, opt_varName[size_t(i)]))
            continue;
        for (const Field& f : fieldsOf(*node, opt_varName[size_t(i)]))
            write(f, opt_varValue[size_t(i)]);
    }
}

}  // namespace

// Uses the same lookup as the writing itself, so the answer also depends on whether a composite's
// child can be found now.
ApplyTarget apply_Target(const model& node, const QString& name)
{
    if (isQuantity(node, name) || elementField(node, name))
        return ApplyTarget::Model;
    if ((node.type_ID == NodeKind::VarInteger || node.type_ID == NodeKind::VarReal) && is(name, "Value"))
        return ApplyTarget::TrialRun;
    return ApplyTarget::Nowhere;
}

bool apply_OPTsolution()
{
    if (!valuesFit())
        return false;
    const std::vector<QtyChange> changes = quantities();
    if (!growAll(changes)) {
        // The sizes are back, but nodes may have been inserted and deleted on the way, so the list
        // is renumbered even on failure.
        renumber_Nodes();
        return false;
    }
    for (const QtyChange& c : changes) {
        if (c.q < c.old)
            shrink(c.node, c.q);
        // Growing does not write the final label, so it is set for every requested group,
        // including those whose size stays the same.
        showQty(*c.node, c.q);
    }
    writeFields();
    if (!changes.empty())
        renumber_Nodes();
    return true;
}

// Reads the head's value only. Variables that are neither a size nor a known field are left out,
// so restoring does not touch them.
ModelParameters ModelParameters::save()
{
    ModelParameters out;
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (!node)
            continue;
        Saved s;
        s.node = node;
        s.name = opt_varName[size_t(i)];
        if (isQuantity(*node, s.name)) {
            s.quantity = true;
            s.qty = node->Qty;
        } else if (const auto f = elementField(*node, s.name)) {
            s.whole = f->whole ? *f->whole : 0;
            s.single = f->single ? *f->single : 0.0f;
            s.text = f->text ? *f->text : QString();
        } else {
            continue;
        }
        out.saved_.push_back(s);
    }
    return out;
}

void ModelParameters::restore() const
{
    // Sizes go first so that clones made again here are present when the field values are written
    // to all members.
    for (const Saved& s : saved_)
        if (s.quantity)
            set_optQty(s.node, s.qty);
    for (const Saved& s : saved_) {
        if (s.quantity)
            continue;
        // The lookup decides which of the three stored values is used; the other two hold defaults
        // from save().
        for (const Field& f : fieldsOf(*s.node, s.name)) {
            if (f.whole)
                *f.whole = s.whole;
            else if (f.single)
                *f.single = s.single;
            else
                *f.text = s.text;
        }
    }
}

// A null node counts as success. An unchanged size still refreshes the label and renumbers; after
// a failed growth the label is left alone, as grow() has put the old text back.
bool set_optQty(const ModelPtr& node, int q)
{
    if (!node)
        return true;
    const int old = node->Qty;
    bool ok = true;
    if (q > old)
        ok = grow(node, q);
    else if (q < old)
        shrink(node, q);
    if (ok)
        showQty(*node, q);
    renumber_Nodes();
    return ok;
}

}  // namespace kova::Model_base
