// The element dialogs on the loaded main window: nodes made under the model node as the creation
// dialog makes them (without element), opened by a double click on their model-tree entry.
#pragma once

#include "UiTestSupport.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/rules/EditorState.h"
#include "persistence/ModelCommands.h"
#include "ui/ModelWindows.h"
#include "ui/RuleOwners.h"
#include "ui/dialogs/DialogFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace kova::test {

// The events of a list for one element of a class: (sub-kind, time, extra) in list order.
struct ListedEvent {
    int subKind;
    float time;
    int32_t extra;
    bool operator==(const ListedEvent&) const = default;
};
inline std::vector<ListedEvent> eventsOf(const EventList& list, EventClass c, int element)
{
    std::vector<ListedEvent> out;
    for (int32_t i = 1; i <= list.count(); ++i) {
        const EventRecord& r = list.row(i);
        if (r.eventClass == c && r.element == element)
            out.push_back({r.subKind, r.time, r.extra});
    }
    return out;
}

class DialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(Model_base::model_MainNode);
    }
    void TearDown() override
    {
        ui::discard_ModelWindows();
        settle();
        UiTest::TearDown();
    }

    // A node of a creation kind under parent (the model node when none), without element.
    static ModelPtr node(const QString& name, int kind, int subKind = 0, ModelPtr parent = nullptr)
    {
        ModelPtr out;
        model& p = parent ? *parent : *Model_base::model_MainNode;
        EXPECT_TRUE(Model_base::create_Node(p, name, kind, subKind, {}, out));
        return out;
    }

    // A node of a creation kind with its default element, as the creation dialog's confirm makes it.
    static ModelPtr element(const QString& name, int kind, ModelPtr parent = nullptr)
    {
        ModelPtr n = node(name, kind, 0, std::move(parent));
        EXPECT_TRUE(Model_base::create_DefaultEle(n));
        return n;
    }
    // The node's model-tree entry ticked, as the user's click on its box does.
    static void check(const model& n)
    {
        const int i = Model_base::model_tree().indexOf(n.fullName());
        ASSERT_GT(i, 0) << n.fullName().toStdString();
        Model_base::model_tree().setChecked(i, true);
    }
    // The node's entry made the tree's selected one, as a right click on it does.
    static void pickEntry(const model& n)
    {
        Model_base::sel_TreeNode = Model_base::model_tree().indexOf(n.fullName());
    }

    // The dialog of a slot once it is open.
    template <class D>
    D* openDialog(const model& n, int slot)
    {
        doubleClick(n);
        return dynamic_cast<D*>(ui::ElementDialog::open_At(slot));
    }

    // The user picks a row of a list box.
    static void pick(QComboBox* box, int row)
    {
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
    }
    static void click(QAbstractButton* b) { b->click(); }
    static QStringList rows(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // A numbered box gets the focus.
    static void focus(QLineEdit* box)
    {
        box->setFocus(Qt::OtherFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(box, &in);
    }
    // The message box the next action must show (OK only).
    static void expectMessage(const QString& text) { test::desktop().expectMsgBox(vbOK, text); }
    static void expectMessage(const char* text) { expectMessage(QString::fromUtf8(text)); }
};

}  // namespace kova::test
