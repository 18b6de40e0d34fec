// The data of a tree-view control: keyed entries with text, picture index, check mark and
// expanded state, added relative to another entry, removed with their subtree. Engine code fills
// it; a QTreeView shows it directly through the item model (no copy). Keys are unique without
// regard to case; entry indices count from 1 in the order of adding, as the control numbered them.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kova::controls {

enum class Relation { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

class TreeView : public QAbstractItemModel {
public:
    enum Role { KeyRole = Qt::UserRole + 1, PictureRole, ExpandedRole };

    explicit TreeView(QObject* parent = nullptr);
    ~TreeView() override;

    // Adds an entry; relativeKey empty puts it at the top level (as the last one). Answers the
    // entry's index, or 0 when refused: the key exists already, is empty, or the relative is missing.
    int add(const QString& relativeKey, Relation relation, const QString& key, const QString& text, int picture = 0);
    // Removes the entry and everything below it; false when there is no such entry.
    bool remove(const QString& key);
    bool removeAt(int index);
    void clear();

    int count() const { return static_cast<int>(order_.size()); }
    // Index of the entry with this key, without regard to case; 0 when none.
    int indexOf(const QString& key) const;
    // Index of the entry whose key equals key exactly; 0 when none.
    int indexOfExact(const QString& key) const;

    QString key(int index) const;
    // A new key for an entry (a renamed node); false when the key is empty or another entry has it.
    bool setKey(int index, const QString& key);
    QString text(int index) const;
    void setText(int index, const QString& text);
    int picture(int index) const;
    void setPicture(int index, int picture);
    bool checked(int index) const;
    // A check mark set by the program: onCheck is not called.
    void setChecked(int index, bool on);
    // Called after the user changed an entry's check box through the view, with its index.
    std::function<void(int)> onCheck;
    // Background of an entry (an invalid colour: the view's own).
    QColor backColor(int index) const;
    void setBackColor(int index, const QColor& colour);
    // The entry shown as selected (0 none); the attached view follows through onSelect.
    int selected() const;
    void setSelected(int index);
    std::function<void(const QModelIndex&)> onSelect;
    bool expanded(int index) const;
    void setExpanded(int index, bool on);
    // Index of the parent entry (0 at the top level) and of the children in order.
    int parentIndex(int index) const;
    std::vector<int> children(int index) const;
    std::vector<int> topLevel() const;
    // Brings the entry into view: expands its ancestors and asks the attached view to scroll.
    void ensureVisible(int index);

    // Display options of the control.
    void setCheckBoxes(bool on) { checkBoxes_ = on; }
    bool checkBoxes() const { return checkBoxes_; }
    void setLabelEdit(bool on) { labelEdit_ = on; }
    // Pictures of the picture list, numbered from 1.
    void setImageList(QList<QIcon> icons);
    // Called when an entry is to be scrolled into view (the window connects its view here).
    std::function<void(const QModelIndex&)> onEnsureVisible;

    QModelIndex modelIndex(int index) const;
    int entryIndex(const QModelIndex& index) const;

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Entry;
    Entry* entry(int index) const;
    Entry* byKey(const QString& key) const;
    QModelIndex indexFor(Entry* e) const;
    int rowOf(const Entry* e) const;
    void changed(Entry* e, int role);
    void renumber();

    std::unique_ptr<Entry> root_;
    std::vector<Entry*> order_;  // index order (index = position + 1)
    QHash<QString, Entry*> keys_;  // case-folded key
    QList<QIcon> icons_;
    bool checkBoxes_ = true;
    Entry* selected_ = nullptr;
    bool labelEdit_ = false;
};

}  // namespace kova::controls
