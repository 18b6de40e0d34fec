// The tree view's entries as engine code fills them and as a view reads them.
#include "platform/controls/TreeView.h"

#include <gtest/gtest.h>


using kova::controls::Relation;
using kova::controls::TreeView;

namespace {
// Keys of the children of an entry (0: top level) in their order.
QStringList keysUnder(const TreeView& t, int index)
{
    QStringList out;
    for (int i : index ? t.children(index) : t.topLevel())
        out << t.key(i);
    return out;
}

// The item-model view of the same entries, walked from the top.
QStringList modelKeys(const TreeView& t, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < t.rowCount(parent); ++r) {
        const QModelIndex i = t.index(r, 0, parent);
        EXPECT_EQ(t.parent(i), parent);
        out << i.data(TreeView::KeyRole).toString();
        const QStringList below = modelKeys(t, i);
        if (!below.isEmpty())
            out << QStringLiteral("(") + below.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return out;
}

TreeView& sample(TreeView& t)
{
    t.add({}, Relation::Last, "Root", "Zidezevore", 1);
    t.add("Root", Relation::Child, "A", "a", 2);
    t.add("Root", Relation::Child, "C", "c", 2);
    t.add("C", Relation::Previous, "B", "b", 3);
    t.add("A", Relation::First, "first", "f");
    t.add("C", Relation::Next, "D", "d");
    t.add("A", Relation::Last, "last", "l");
    t.add("A", Relation::Child, "A1", "a1");
    return t;
}
}  // namespace

TEST(TreeView, EntriesGoWhereTheirRelationSays)
{
    TreeView t;
    sample(t);
    EXPECT_EQ(keysUnder(t, t.indexOf("Root")), (QStringList{"first", "A", "B", "C", "D", "last"}));
    EXPECT_EQ(modelKeys(t), (QStringList{"Root", "(first A (A1) B C D last)"}));
    EXPECT_EQ(t.count(), 8);
    EXPECT_EQ(t.indexOf("B"), 4);  // indices count in the order of adding
    EXPECT_EQ(t.parentIndex(t.indexOf("A1")), t.indexOf("A"));
    EXPECT_EQ(t.parentIndex(t.indexOf("Root")), 0);
}

TEST(TreeView, KeysAreUniqueWithoutRegardToCaseAndParentsMustExist)
{
    TreeView t;
    sample(t);
    EXPECT_EQ(t.add("Root", Relation::Child, "a", "clash"), 0);
    EXPECT_EQ(t.add("Missing", Relation::Child, "X", "x"), 0);
    EXPECT_EQ(t.add("Root", Relation::Child, "", "no key"), 0);
    EXPECT_EQ(t.count(), 8);
    EXPECT_EQ(t.indexOf("root"), 1);
    EXPECT_EQ(t.indexOfExact("root"), 0);
    EXPECT_EQ(t.indexOfExact("Root"), 1);
}

TEST(TreeView, RemovingAnEntryTakesItsSubtreeAndRenumbers)
{
    TreeView t;
    sample(t);
    EXPECT_TRUE(t.remove("a"));
    EXPECT_FALSE(t.remove("A1"));
    EXPECT_EQ(t.indexOf("A1"), 0);
    EXPECT_EQ(t.count(), 6);
    EXPECT_EQ(keysUnder(t, t.indexOf("Root")), (QStringList{"first", "B", "C", "D", "last"}));
    EXPECT_EQ(t.key(2), QStringLiteral("C"));  // A (index 2) went: later indices moved up
    EXPECT_EQ(modelKeys(t), (QStringList{"Root", "(first B C D last)"}));
    EXPECT_TRUE(t.add("B", Relation::Child, "A", "again"));  // the key is free again
}

TEST(TreeView, TextPictureCheckAndExpandedState)
{
    TreeView t;
    sample(t);
    int changed = 0;
    QObject::connect(&t, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    const int b = t.indexOf("B");
    t.setText(b, "bee");
    t.setPicture(b, 9);
    t.setChecked(b, true);
    EXPECT_EQ(changed, 3);
    const QModelIndex mi = t.modelIndex(b);
    EXPECT_EQ(mi.data().toString(), QStringLiteral("bee"));
    EXPECT_EQ(mi.data(TreeView::PictureRole).toInt(), 9);
    EXPECT_EQ(mi.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(t.flags(mi) & Qt::ItemIsUserCheckable);
    // A click on the check box of a view lands here too, and only that tells onCheck, after the
    // change; the program's own marks and a state that stays do not.
    std::vector<std::pair<int, bool>> told;
    t.onCheck = [&](int i) { told.emplace_back(i, t.checked(i)); };
    EXPECT_TRUE(t.setData(mi, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(t.checked(b));
    EXPECT_TRUE(t.setData(mi, Qt::Unchecked, Qt::CheckStateRole));
    t.setChecked(b, true);
    t.setChecked(b, false);
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{b, false}}));
    EXPECT_FALSE(t.expanded(t.indexOf("Root")));
    int scrolledTo = 0;
    t.onEnsureVisible = [&](const QModelIndex& i) { scrolledTo = t.entryIndex(i); };
    t.ensureVisible(t.indexOf("A1"));
    EXPECT_EQ(scrolledTo, t.indexOf("A1"));
    EXPECT_TRUE(t.expanded(t.indexOf("A")));
    EXPECT_TRUE(t.expanded(t.indexOf("Root")));
}

TEST(TreeView, ViewsAreToldAboutInsertionsAndRemovals)
{
    TreeView t;
    sample(t);
    QList<QPair<QModelIndex, int>> inserted, removed;
    QObject::connect(&t, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& p, int first, int) { inserted.append({p, first}); });
    QObject::connect(&t, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&](const QModelIndex& p, int first, int) { removed.append({p, first}); });
    t.add("C", Relation::Child, "C1", "c1");
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).first, t.modelIndex(t.indexOf("C")));
    EXPECT_EQ(inserted.at(0).second, 0);
    t.remove("C");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).first, t.modelIndex(t.indexOf("Root")));
    EXPECT_EQ(removed.at(0).second, 3);  // C was the fourth row under Root
    t.clear();
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.rowCount(), 0);
}

TEST(TreeViewTest, BackColourAndTheSelectedEntryFollowTheirEntries)
{
    TreeView t;
    sample(t);
    const int b = t.indexOf("B");
    t.setBackColor(b, QColor(51, 153, 255));
    EXPECT_EQ(t.modelIndex(b).data(Qt::BackgroundRole).value<QColor>(), QColor(51, 153, 255));
    EXPECT_FALSE(t.modelIndex(t.indexOf("A")).data(Qt::BackgroundRole).isValid());

    QModelIndex shown;
    t.onSelect = [&](const QModelIndex& i) { shown = i; };
    t.setSelected(t.indexOf("C"));
    EXPECT_EQ(shown.data(TreeView::KeyRole).toString(), "C");
    t.remove("A");  // indices move up; the selection stays with its entry
    EXPECT_EQ(t.selected(), t.indexOf("C"));
    t.remove("C");
    EXPECT_EQ(t.selected(), 0);
    t.setSelected(99);
    EXPECT_EQ(t.selected(), 0);
}
