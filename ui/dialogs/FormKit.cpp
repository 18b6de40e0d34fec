/*
 * Builds the controls of the dialogs' forms with one font, an object name and a position in twips.
 * Most makers pass their new control through placed; buttons and tab controls are set up on their
 * own. The parent widget given to a maker owns the control, so callers keep plain pointers.
 */
#include "ui/dialogs/FormKit.h"

#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace kova::ui::form {

namespace {
QFont formFont()
{
    return QFont(QStringLiteral("微软雅黑"), 9);
}
// Returns the pointer it was given with its type kept, so a maker can create, place and return a
// control in one expression.
template <typename W>
W* placed(W* w, const char* name, double left, double top, double width, double height)
{
    w->setObjectName(QLatin1String(name));
    w->setFont(formFont());
    tw::setGeometry(w, left, top, width, height);
    return w;
}
}  // namespace

QLabel* label(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
              double height)
{
    auto* l = placed(new QLabel(caption, parent), name, left, top, width, height);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                   double height)
{
    auto* t = placed(new QLineEdit(text, parent), name, left, top, width, height);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

CommandButton* button(QWidget* parent, const char* name, const QString& caption, double left, double top,
                      double width, double height)
{
    // CommandButton takes its object name in the constructor, so only the geometry remains to be
    // set.
    auto* b = new CommandButton(caption, parent, QLatin1String(name));
    tw::setGeometry(b, left, top, width, height);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, bool editable, double left, double top, double width)
{
    auto* c = placed(new QComboBox(parent), name, left, top, width, kRowHeight);
    c->setEditable(editable);
    // Text typed into an editable box is not added as a row, so row numbers keep their meaning.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, double left, double top, double width)
{
    return placed(new QCheckBox(caption, parent), name, left, top, width, kRowHeight);
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                 double height)
{
    return placed(new QGroupBox(caption, parent), name, left, top, width, height);
}

QListWidget* list(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    return placed(new QListWidget(parent), name, left, top, width, height);
}

QTabWidget* tabs(QWidget* parent, const char* name, const QStringList& captions)
{
    // No geometry is set here; the dialog sizes the tab control when it loads.
    auto* t = new QTabWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setFont(formFont());
    for (const QString& c : captions) {
        auto* p = new QWidget;
        // count() is read before addTab, so it equals the new page's index: the first page of
        // SSTab1 is SSTab1_page0.
        p->setObjectName(QStringLiteral("%1_page%2").arg(QLatin1String(name)).arg(t->count()));
        t->addTab(p, c);
    }
    return t;
}

QWidget* page(QTabWidget* tabs, int index)
{
    // Qt returns null for an index without a page.
    return tabs->widget(index);
}

}  // namespace kova::ui::form
