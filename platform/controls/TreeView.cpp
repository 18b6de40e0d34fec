/*
 * Holds a tree of keyed entries and serves it to Qt views as a one-column item model. The tree
 * owns the entries from a hidden root; a flat list in order of adding and a hash of case-folded
 * keys point into it without owning. Program code names an entry by number, a view by a model
 * index whose internal pointer is the entry; both end at the same setters. Adding and removing
 * keep tree, list and hash in step between the model's begin and end calls. Removal renumbers what
 * remains, so a number kept across it may mean another entry.
 */
#include "platform/controls/TreeView.h"

#include <algorithm>

namespace kova::controls {

struct TreeView::Entry {
    QString key;
    QString text;
    int picture = 0;
    bool checked = false;
    bool expanded = false;
    QColor backColor;  // invalid: the view's own
    // Null only for the hidden root; a top-level entry points to the root, which rowOf relies on.
    Entry* parent = nullptr;
    std::vector<std::unique_ptr<Entry>> children;
    int order = 0;  // position in order_
};

TreeView::TreeView(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<Entry>()) {}

TreeView::~TreeView() = default;

TreeView::Entry* TreeView::entry(int index) const
{
    // Numbers run one ahead of positions: 1 gives order_[0], while 0 or anything above count()
    // gives null, which callers take as no such entry.
    return index >= 1 && index <= count() ? order_[index - 1] : nullptr;
}

TreeView::Entry* TreeView::byKey(const QString& key) const
{
    return keys_.value(key.toCaseFolded(), nullptr);
}

int TreeView::rowOf(const Entry* e) const
{
    const auto& sib = e->parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == e)
            return static_cast<int>(i);
    return -1;
}

QModelIndex TreeView::indexFor(Entry* e) const
{
    // The root maps to the invalid index, which Qt's models use as the parent of top-level rows.
    if (!e || e == root_.get())
        return QModelIndex();
    return createIndex(rowOf(e), 0, e);
}

void TreeView::renumber()
{
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i]->order = static_cast<int>(i);
}

int TreeView::add(const QString& relativeKey, Relation relation, const QString& key, const QString& text, int picture)
{
    // Refusals come before the first change, so a 0 leaves the tree as it was. Keys differing only
    // in case, such as "A1" and "a1", collide.
    if (key.isEmpty() || byKey(key))
        return 0;
    Entry* parent = root_.get();
    int row = static_cast<int>(parent->children.size());
    if (!relativeKey.isEmpty()) {
        Entry* rel = byKey(relativeKey);
        if (!rel)
            return 0;
        switch (relation) {
        case Relation::Child:
            parent = rel;
            row = static_cast<int>(rel->children.size());
            break;
        case Relation::First:
            parent = rel->parent;
            row = 0;
            break;
        case Relation::Last:
            parent = rel->parent;
            row = static_cast<int>(parent->children.size());
            break;
        case Relation::Next:
            parent = rel->parent;
            // With the relative at row 2, Next inserts at 3; Previous takes row 2 itself and
            // pushes the relative to 3.
            row = rowOf(rel) + 1;
            break;
        case Relation::Previous:
            parent = rel->parent;
            row = rowOf(rel);
            break;
        }
    }
    auto e = std::make_unique<Entry>();
    e->key = key;
    e->text = text;
    e->picture = picture;
    e->parent = parent;
    // Read before the append, count() is the new entry's position: with four entries present it
    // gets order 4, and the number returned is 5.
    e->order = count();
    Entry* raw = e.get();
    // The view must hear of the row before the children change; tree, list and hash are then
    // filled before endInsertRows, since views may query the model from there.
    beginInsertRows(indexFor(parent), row, row);
    parent->children.insert(parent->children.begin() + row, std::move(e));
    order_.push_back(raw);
    keys_.insert(key.toCaseFolded(), raw);
    endInsertRows();
    return count();
}

bool TreeView::remove(const QString& key)
{
    Entry* e = byKey(key);
    return e && removeAt(e->order + 1);
}

bool TreeView::removeAt(int index)
{
    Entry* e = entry(index);
    if (!e)
        return false;
    // Collects the subtree breadth-first; the list grows while it is walked, hence the index
    // instead of an iterator, which push_back could invalidate.
    std::vector<Entry*> gone{e};
    for (size_t i = 0; i < gone.size(); ++i)
        for (auto& c : gone[i]->children)
            gone.push_back(c.get());
    const int row = rowOf(e);
    Entry* parent = e->parent;
    beginRemoveRows(indexFor(parent), row, row);
    for (Entry* g : gone) {
        keys_.remove(g->key.toCaseFolded());
        // Slots are emptied rather than erased here, so the remaining order values still point at
        // the right positions. Removing orders 1 and 3 of five leaves 0, 2 and 4, which renumber
        // turns into 0, 1 and 2.
        order_[g->order] = nullptr;
        if (g == selected_)
            selected_ = nullptr;
    }
    std::erase(order_, nullptr);
    renumber();
    // This frees the entry and its whole subtree, so the raw pointers in list, hash and selection
    // had to go first.
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
    return true;
}

void TreeView::clear()
{
    beginResetModel();
    root_->children.clear();
    order_.clear();
    keys_.clear();
    selected_ = nullptr;
    endResetModel();
}

int TreeView::indexOf(const QString& key) const
{
    Entry* e = byKey(key);
    return e ? e->order + 1 : 0;
}

int TreeView::indexOfExact(const QString& key) const
{
    Entry* e = byKey(key);
    return e && e->key == key ? e->order + 1 : 0;
}

QString TreeView::key(int index) const
{
    Entry* e = entry(index);
    return e ? e->key : QString();
}

QString TreeView::text(int index) const
{
    Entry* e = entry(index);
    return e ? e->text : QString();
}

void TreeView::changed(Entry* e, int role)
{
    const QModelIndex i = indexFor(e);
    Q_EMIT dataChanged(i, i, {role});
}

bool TreeView::setKey(int index, const QString& key)
{
    Entry* e = entry(index);
    if (!e || key.isEmpty())
        return false;
    // The entry itself may answer the lookup, which allows a change of case only, such as "abc" to
    // "ABC".
    if (Entry* other = byKey(key); other && other != e)
        return false;
    // The old hash slot is found through the old key, so it has to go before the key is
    // overwritten.
    keys_.remove(e->key.toCaseFolded());
    e->key = key;
    keys_.insert(key.toCaseFolded(), e);
    changed(e, KeyRole);
    return true;
}

void TreeView::setText(int index, const QString& text)
{
    // Equal text sends no signal; the picture, check, colour and expansion setters hold to the
    // same.
    if (Entry* e = entry(index); e && e->text != text) {
        e->text = text;
        changed(e, Qt::DisplayRole);
    }
}

int TreeView::picture(int index) const
{
    Entry* e = entry(index);
    return e ? e->picture : 0;
}

void TreeView::setPicture(int index, int picture)
{
    if (Entry* e = entry(index); e && e->picture != picture) {
        e->picture = picture;
        changed(e, Qt::DecorationRole);
    }
}

bool TreeView::checked(int index) const
{
    Entry* e = entry(index);
    return e && e->checked;
}

void TreeView::setChecked(int index, bool on)
{
    if (Entry* e = entry(index); e && e->checked != on) {
        e->checked = on;
        changed(e, Qt::CheckStateRole);
    }
}

QColor TreeView::backColor(int index) const
{
    Entry* e = entry(index);
    return e ? e->backColor : QColor();
}

void TreeView::setBackColor(int index, const QColor& colour)
{
    if (Entry* e = entry(index); e && e->backColor != colour) {
        e->backColor = colour;
        changed(e, Qt::BackgroundRole);
    }
}

int TreeView::selected() const
{
    return selected_ ? selected_->order + 1 : 0;
}

void TreeView::setSelected(int index)
{
    selected_ = entry(index);
    if (selected_ && onSelect)
        onSelect(modelIndex(index));
}

bool TreeView::expanded(int index) const
{
    Entry* e = entry(index);
    return e && e->expanded;
}

void TreeView::setExpanded(int index, bool on)
{
    if (Entry* e = entry(index); e && e->expanded != on) {
        e->expanded = on;
        changed(e, ExpandedRole);
    }
}

int TreeView::parentIndex(int index) const
{
    Entry* e = entry(index);
    // The root is excluded because its order of 0 would otherwise read as number 1, the first
    // entry.
    return e && e->parent != root_.get() ? e->parent->order + 1 : 0;
}

std::vector<int> TreeView::children(int index) const
{
    std::vector<int> out;
    if (Entry* e = entry(index))
        for (auto& c : e->children)
            out.push_back(c->order + 1);
    return out;
}

std::vector<int> TreeView::topLevel() const
{
    std::vector<int> out;
    for (auto& c : root_->children)
        out.push_back(c->order + 1);
    return out;
}

void TreeView::ensureVisible(int index)
{
    Entry* e = entry(index);
    if (!e)
        return;
    for (Entry* p = e->parent; p && p != root_.get(); p = p->parent)
        setExpanded(p->order + 1, true);
    if (onEnsureVisible)
        onEnsureVisible(indexFor(e));
}

void TreeView::setImageList(QList<QIcon> icons)
{
    icons_ = std::move(icons);
    if (!order_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QModelIndex TreeView::modelIndex(int index) const
{
    return indexFor(entry(index));
}

int TreeView::entryIndex(const QModelIndex& index) const
{
    // The internal pointer is an Entry only for indexes this model made; one from another model,
    // such as a proxy, would be cast wrongly.
    if (!index.isValid() || index.model() != this)
        return 0;
    return static_cast<Entry*>(index.internalPointer())->order + 1;
}

QModelIndex TreeView::index(int row, int column, const QModelIndex& parent) const
{
    Entry* p = parent.isValid() ? static_cast<Entry*>(parent.internalPointer()) : root_.get();
    if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[row].get());
}

QModelIndex TreeView::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexFor(static_cast<Entry*>(child.internalPointer())->parent);
}

int TreeView::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Entry* p = parent.isValid() ? static_cast<Entry*>(parent.internalPointer()) : root_.get();
    return static_cast<int>(p->children.size());
}

int TreeView::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TreeView::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Entry* e = static_cast<Entry*>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return e->text;
    case Qt::DecorationRole:
        if (e->picture >= 1 && e->picture <= icons_.size())
            return icons_.at(e->picture - 1);
        return QVariant();
    case Qt::CheckStateRole:
        // An empty value makes the view draw no check box at all; Unchecked would draw an empty
        // one.
        if (!checkBoxes_)
            return QVariant();
        return e->checked ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: return e->backColor.isValid() ? QVariant(e->backColor) : QVariant();
    case KeyRole: return e->key;
    case PictureRole: return e->picture;
    case ExpandedRole: return e->expanded;
    default: return QVariant();
    }
}

bool TreeView::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int i = entryIndex(index);
    if (i == 0)
        return false;
    switch (role) {
    case Qt::EditRole:
    case Qt::DisplayRole: setText(i, value.toString()); return true;
    case Qt::CheckStateRole: {
        const bool on = value.toInt() == Qt::Checked;
        if (on == checked(i))
            return true;
        // Stored before onCheck runs, so the callback reads the new state; an unchanged state
        // returned above without calling it.
        setChecked(i, on);
        if (onCheck)
            onCheck(i);
        return true;
    }
    case ExpandedRole: setExpanded(i, value.toBool()); return true;
    default: return false;
    }
}

Qt::ItemFlags TreeView::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxes_)
        f |= Qt::ItemIsUserCheckable;
    if (labelEdit_)
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace kova::controls
