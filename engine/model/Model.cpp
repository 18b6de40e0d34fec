/*
 * Implements the tree node: its life and naming, the lists a function or group node carries, and
 * the display items drawn for it. Positions in these lists count from 1; a read out of range gives
 * an empty text or zero, and a write out of range is dropped. Display items are indices into the
 * Model_drawings pool, and num_Dis says how many entries count. Storing an item through
 * set_displayItem may also write its index into the machine, buffer, part or pipe behind ele_ID,
 * and del_DisplayIem takes that binding back, so list and element have to change together.
 */
#include "engine/model/Model.h"

#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeChain.h"
#include "engine/model/NodeLookup.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova {

model::model() = default;

model::~model()
{
    // The flat list or a walk queue may keep a child alive after this node, so its raw parent
    // pointer is cleared here. A child whose parent is already another node is left alone. After
    // this body the sentinel is destroyed in turn and releases the child chain through its own
    // NextNode.
    if (Child_Head) {
        for (model* c = Child_Head->NextNode.get(); c; c = c->NextNode.get())
            if (c->parent == this) {
                c->parent = nullptr;
                c->linked_ = false;
            }
    }
    // Siblings hang off NextNode one after another: release them iteratively.
    NodeChain::release(NextNode);
}

ModelPtr model::create()
{
    auto node = std::make_shared<model>();
    // Made directly, not through create(), which would give each sentinel another sentinel without
    // end.
    node->Child_Head = std::make_shared<model>();  // the sentinel has no list of its own
    return node;
}

void model::setFullName(const QString& text)
{
    if (text == fullName_)
        return;
    const QString old = fullName_;
    fullName_ = text;
    // The new name is in place before the list's indexes are invalidated and the tree is told; the
    // tree gets the old name as well, since the node no longer holds it.
    if (listed_ > 0)
        Model_base::all_Node.invalidate();
    if (linked_)
        Model_base::tree_NodeRenamed(*this, old);
}

// ---- element ids and parameters ----

void model::set_eleID(int slot, int position)
{
    // Position 1 has its own field, so a node with a single id doesn't allocate the group list.
    if (position == 1)
        eleId1_ = slot;
    else if (position >= 2 && position <= kMaxGroupIds)
        eleIds_.slot(position) = slot;
}

QString model::get_eleID(int position) const
{
    return QString::number(position == 1 ? eleId1_ : position >= 2 && position <= kMaxGroupIds ? eleIds_[position] : 0);
}

void model::set_varStr(const QString& text, int position)
{
    if (position >= 1 && position <= kMaxParams)
        varStr_.slot(position) = text;
}

QString model::get_varStr(int position) const
{
    return position >= 1 && position <= kMaxParams ? varStr_[position] : QString();
}

void model::set_varType(const QString& text, int position)
{
    if (position >= 1 && position <= kMaxParams)
        varType_.slot(position) = text;
}

QString model::get_varType(int position) const
{
    return position >= 1 && position <= kMaxParams ? varType_[position] : QString();
}

void model::del_Var(int position)
{
    if (position < 1 || position > num_var || position > kMaxParams)
        return;
    // Closes the gap: with num_var 4 and position 2, entries 3 and 4 move to 2 and 3, and num_var
    // becomes 3. Entry 4 keeps its old text but no longer counts. The second bound keeps k + 1
    // inside the list.
    for (int k = position; k < num_var && k < kMaxParams; ++k) {
        varStr_.slot(k) = varStr_[k + 1];
        varType_.slot(k) = varType_[k + 1];
    }
    --num_var;
}

// ---- display items ----

namespace {
// The icon binding of the node's element (machine, buffer or part), nullptr for other kinds.
int* iconBinding(const model& node)
{
    using namespace Model_base;
    switch (node.type_ID) {
    case NodeKind::Machine:
        if (machine* m = machine_At(node.ele_ID))
            return &m->icon_ID;
        break;
    case NodeKind::Buffer:
        if (buffer* b = buffer_At(node.ele_ID))
            return &b->icon_ID;
        break;
    case NodeKind::Part:
        if (Part* p = part_At(node.ele_ID))
            return &p->icon_ID;
        break;
    default: break;
    }
    return nullptr;
}

int* pipeBinding(const model& node)
{
    if (node.type_ID >= NodeKind::Pipe && node.type_ID <= NodeKind::Processor)
        if (pipe* p = Model_base::pipe_At(node.ele_ID))
            return &p->draw_ID;
    return nullptr;
}

bool shapeKind(int kind)
{
    return kind == DrawKind::Rectangle || kind == DrawKind::Circle || (kind >= 14 && kind <= 18);
}
}  // namespace

void model::set_displayItem_openModel(int index, int position)
{
    if (position >= 1 && position <= kMaxDisplayItems)
        disItems_.slot(position) = index;
}

void model::set_displayItem(int index, int position)
{
    if (position < 1 || position > kMaxDisplayItems)
        return;
    // The index is stored even when the pool has no such item; only the naming and the binding
    // below are skipped.
    disItems_.slot(position) = index;
    drawings* item = Model_drawings::item(index);
    if (!item)
        return;
    item->model_Name = fullName_;
    const int kind = item->typeID;
    if (kind >= DrawKind::Pipe && kind <= DrawKind::Processor) {
        // A pipe kind replaces the binding each time, while an icon or a shape only fills one that
        // is 0.
        if (int* b = pipeBinding(*this))
            *b = index;
    } else if (kind == DrawKind::Icon) {
        if (int* b = iconBinding(*this); b && *b == 0)
            *b = index;
    } else if (shapeKind(kind)) {
        int* b = iconBinding(*this);
        if (b && *b == 0) {
            // A shape binds only as the first of its kind. If rectangles 5 and 6 are listed and
            // the bound 5 is deleted, the binding is 0, yet a third rectangle doesn't take it
            // because 6 comes earlier.
            bool earlier = false;
            for (int k = 1; k < num_Dis && k < position; ++k)
                if (const drawings* d = Model_drawings::item(disItems_[k]); d && d->typeID == kind)
                    earlier = true;
            if (!earlier)
                *b = index;
        }
    } else if (kind == DrawKind::Polyline) {
        if (type_ID == NodeKind::Buffer)
            if (int* b = iconBinding(*this))
                *b = index;
    } else if (kind == DrawKind::Pie || kind == DrawKind::ChartFrame) {
        if (type_ID == NodeKind::Part)
            if (int* b = iconBinding(*this))
                *b = index;
    }
}

int model::get_displayItem(int position) const
{
    return position >= 1 && position <= kMaxDisplayItems ? disItems_[position] : 0;
}

void model::del_DisplayIem(int index)
{
    // A binding goes only when it names the item being removed.
    if (int* b = pipeBinding(*this); b && *b == index)
        *b = 0;
    if (int* b = iconBinding(*this); b && *b == index)
        *b = 0;
    const int limit = std::min(num_Dis, kMaxDisplayItems);
    for (int k = 1; k <= limit; ++k) {
        if (disItems_[k] != index)
            continue;
        // Only the first match goes: removing 8 from 5, 8, 9 leaves 5, 9 and a stale 9 beyond
        // num_Dis. An index not in the list leaves num_Dis unchanged.
        for (int j = k; j < limit; ++j)
            disItems_.slot(j) = disItems_[j + 1];
        --num_Dis;
        return;
    }
}

void model::del_allDisplyItem()
{
    while (num_Dis > 0) {
        const int before = num_Dis;
        // Entry 1 is taken each time because a removal moves the later entries down.
        const int index = disItems_[1];
        Model_drawings::erase_Item(index, 1);
        // The owner is found by the item's name; when that is not this node, take it off here,
        // or the loop would never end.
        if (num_Dis == before)
            del_DisplayIem(index);
        if (num_Dis == before)
            num_Dis = before - 1;
    }
}

bool model::copy_displayItem(model& target) const
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k) {
        const int index = Model_drawings::new_DrawIndex();
        if (index < 1) {
            desktop().msgBox(QStringLiteral("绘图元素索引地址用完，请检查！"));
            return false;
        }
        // The count is raised before set_displayItem, whose search for an earlier shape stops
        // below num_Dis; with 2 still there at k = 3, item 2 would be missed. Entries are written
        // from position 1, over whatever the target listed.
        target.num_Dis = k;
        drawings& copy = Model_drawings::make_Item(index);
        if (const drawings* source = Model_drawings::item(disItems_[k]))
            source->copy_Data(copy, target);
        target.set_displayItem(index, k);
    }
    return true;
}

void model::dis_Closed()
{
    // The index is checked against the pool size because draw_Visible is indexed directly, without
    // the lookup that item() offers.
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k)
        if (disItems_[k] >= 1 && disItems_[k] <= Model_drawings::kPoolSize)
            Model_drawings::draw_Visible[disItems_[k]] = 0;
}

void model::dis_Open()
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k)
        if (disItems_[k] >= 1 && disItems_[k] <= Model_drawings::kPoolSize)
            Model_drawings::draw_Visible[disItems_[k]] = 1;
}

void model::dis_Selected(int32_t colour)
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k) {
        Model_drawings::redraw_Item(disItems_[k], colour);
        layoutHooks().selectedLook(disItems_[k]);
    }
}

void model::add_SelectedDraw()
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k)
        Model_drawings::add_SelDraw(disItems_[k]);
}

void model::dis_unSelected()
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k) {
        // The reverse of dis_Selected: the normal look comes back first, then the item is redrawn
        // with colour 0.
        layoutHooks().normalLook(disItems_[k]);
        Model_drawings::redraw_Item(disItems_[k], 0);
    }
}

void model::dis_Move(float dx, float dy)
{
    for (int k = 1; k <= num_Dis && k <= kMaxDisplayItems; ++k)
        if (drawings* d = Model_drawings::item(disItems_[k]))
            d->move(dx, dy);
}

}  // namespace kova
