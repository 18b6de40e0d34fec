// Driving the grid windows as a user does: a double click on a model-tree entry, a click on a
// cell, typing into it, clicks on row marks, buttons and the pop-up menu's items.
#pragma once

#include "UiTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "grid/GridWindow.h"
#include "platform/automation/Convert.h"
#include "ui/GridForm.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace kova::test {

class GridUiTest : public UiTest {
public:
    // A variable under "Model": sub-kind 0 integer, 1 real, 2 text, 3 name.
    static ModelPtr variable(const QString& name, int subKind, const QString& initial = QStringLiteral("0"))
    {
        ModelPtr node;
        EXPECT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, name, Model_base::CreateKind::Variable, subKind,
                                            initial, node));
        return node;
    }
    // A list or table whose values are typed in the table editor.
    static ModelPtr customTable(const QString& name, int subKind = 1)
    {
        ModelPtr node = variable(name, subKind);
        node->initial_Value = 2;
        node->initial_ValueS = QStringLiteral("2");
        return node;
    }

    // The double click on the node's model-tree entry.
    void doubleClick(const model& node)
    {
        controls::TreeView& tree = Model_base::model_tree();
        const int i = tree.indexOf(node.fullName());
        ASSERT_GT(i, 0) << node.fullName().toStdString();
        tree.ensureVisible(i);
        settle();
        const QModelIndex index = tree.modelIndex(i);
        window->model_tree->scrollTo(index);
        const QRect r = window->model_tree->visualRect(index);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(window->model_tree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(window->model_tree->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }

    static QPoint at(const QRectF& twips)
    {
        const QPointF c = twips.center() / ui::tw::kPerPixel;
        return QPoint(int(c.x()), int(c.y()));
    }
    // Keys typed into a widget one by one (characters beyond ASCII as key events with their text).
    static void keys(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(w, char(ch.unicode()));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
    // A click on cell k of the page (its text selected) and the typing of text over it, key by key.
    static void type(ui::GridCanvas* canvas, int k, const QString& text)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(canvas->grid().cellTextRect(k)));
        ASSERT_EQ(canvas->editedCell(), k);
        QLineEdit* editor = canvas->editor();
        editor->selectAll();
        keys(editor, text);
    }
    static void mark(ui::GridCanvas* canvas, int k)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(canvas->grid().markRect(k)));
    }
    // The pointer moved onto a point of a widget (pixels), no button pressed.
    static void moveTo(QWidget* w, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // The texts of page line h, columns 1..num_col.
    static QStringList line(const grid::GridWindow& g, int h)
    {
        QStringList out;
        for (int c = 1; c <= g.num_col; ++c)
            out << g.Text1[size_t(g.cellIndex(h, c))];
        return out;
    }
};

}  // namespace kova::test
