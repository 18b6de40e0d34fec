/*
 * Keeps at most one live window per terminal table and links it to the grid that
 * Terminal::table_Grid returns. Terminal reaches the windows through the calls set by
 * install_TerminalWindows: show creates or reuses a window and refreshes it, unload closes it if
 * it exists. The windows hold no data of their own that must survive, since edits go straight to
 * the grid and its slot.
 */
#include "ui/TerminalTables.h"

#include "grid/GridWindow.h"
#include "ui/Module1.h"
#include "workbook/TerminalSheets.h"
#include "workbook/TerminalStore.h"

#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <array>

namespace kova::ui {

namespace {

// Indexed directly by table number, hence the extra element. A QPointer turns null when its window
// is destroyed, so a closed window is never returned as a dangling pointer.
std::array<QPointer<init_termTable>, Terminal::kTermTables + 1>& windows()
{
    static std::array<QPointer<init_termTable>, Terminal::kTermTables + 1> w;
    return w;
}

QString captionOf(int k)
{
    Terminal::SheetPlace p;
    if (Terminal::place_Of(k, p))
        return p.range;
    return QStringLiteral("数据表") + QString::number(k);
}

// The number is not checked here, so k must lie within the array.
init_termTable& load(int k)
{
    QPointer<init_termTable>& w = windows()[size_t(k)];
    if (!w)
        w = new init_termTable(k);
    return *w;
}

}  // namespace

init_termTable::init_termTable(int k)
    : GridForm(Terminal::table_Grid(k), captionOf(k), QStringLiteral("init_termTable")), k_(k)
{
    Module1::cur_Form = this;
    addLabel(QStringLiteral("Label1"), captionOf(k), QRectF(5040, 960, 6000, 420), 15);
    m_edit->setTitle(QStringLiteral("数据编辑"));
    // Shared by both menu entries. The view scrolls home only if turn_Page returns true, but is
    // refreshed either way.
    auto turned = [this](int delta) {
        if (Terminal::table_Grid(k_).turn_Page(delta))
            scrollHome();
        refresh();
    };
    m_prepage = addMenuItem(QStringLiteral("m_prepage"), QStringLiteral("上一页"), [turned] { turned(-1); });
    m_nextpage = addMenuItem(QStringLiteral("m_nextpage"), QStringLiteral("下一页"), [turned] { turned(1); });
    // Typing goes into the box and into the table's cell of the page shown.
    Picture1->onTextChanged = [this](int cell, const QString& text) {
        grid::GridWindow& g = Terminal::table_Grid(k_);
        // Boxes count from 1; index 0 and anything past the grid's boxes is ignored.
        if (cell < 1 || cell >= static_cast<int>(g.Text1.size()))
            return;
        g.Text1[size_t(cell)] = text;
        g.slot().setCell(g.cellColumn(cell), g.pageFirstLine() + g.cellLine(cell) - 1, text);
    };
    Picture1->onCellMove = [this](int) { Module1::cur_Form = this; };
    Picture1->onPress = [this](Qt::MouseButton b) {
        if (grid::refuse_CanvasPress())
            return;
        if (b == Qt::RightButton)
            m_edit->popup(QCursor::pos());
    };
    // Closing unregisters the window; its cells stay in the table.
    onQueryUnload = [this] { Terminal::term_FormUsed[size_t(k_)] = 0; };
}

// Gives nullptr both for a number that is no table and for a table whose window is not loaded.
init_termTable* terminal_Table(int k)
{
    if (!Terminal::is_TableNumber(k))
        return nullptr;
    return windows()[size_t(k)];
}

void close_TerminalTable(int k)
{
    if (init_termTable* w = terminal_Table(k))
        w->unload();
}

void install_TerminalWindows()
{
    Terminal::TableCalls& calls = Terminal::table_Calls();
    calls.show = [](int k) {
        init_termTable& w = load(k);
        show_Form(w);
        w.refresh();
    };
    calls.unload = [](int k) { close_TerminalTable(k); };
}

}  // namespace kova::ui
