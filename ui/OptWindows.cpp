/*
 * Puts the convergence chart and the results list of a search into child windows of the main
 * window, over state and commands kept in the core's init_OPTrun and init_OPTview. load_OptWindows
 * creates both and hands the core two callbacks: one appends rows as they change, the other raises
 * the windows when a search ends. Closing a window only clears its display switch, so the objects
 * and the file-level pointers stay valid until unload_OptWindows drops both. The switches, the
 * global-view tick and the searching flag live in the shared opt_PanelView, which the sync methods
 * copy into the controls.
 */
#include "ui/OptWindows.h"

#include "engine/run/RunControl.h"
#include "optimisation/ConvergenceChart.h"
#include "optimisation/ResultsList.h"
#include "optimisation/RunPanel.h"
#include "optimisation/TrialRun.h"
#include "ui/Controls.h"
#include "ui/ReportWindows.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"
#include "ui/frmMDI.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kova::ui {

namespace {

// Both are null before load_OptWindows and after unload_OptWindows. g_chart doubles as the mark
// that the windows are loaded.
init_OPTrun* g_chart = nullptr;
init_OPTview* g_results = nullptr;

// Closing a window of the search hides it as clearing its display switch does.
class CloseAsSwitch : public QObject {
public:
    CloseAsSwitch(QObject* parent, bool chart) : QObject(parent), chart_(chart) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only Close is intercepted. Ignoring it and returning true keeps the subwindow alive,
        // while other events pass through untouched.
        if (e->type() != QEvent::Close)
            return false;
        e->ignore();
        // Set before the switch hides the chart, so that its next showEvent reloads the form. The
        // results list has no such flag and keeps its rows.
        if (chart_ && g_chart)
            g_chart->unloaded = true;
        if (frmMDI* m = main_Window()) {
            QCheckBox* box = chart_ ? m->Check1 : m->Check2;
            // setChecked does not emit clicked, so the click handler is called by hand below.
            box->setChecked(false);
            if (chart_)
                m->Check1_Click();
            else
                m->Check2_Click();
        }
        return true;
    }

private:
    bool chart_;
};

int px(double twips)
{
    return tw::px(twips);
}

}  // namespace

// ---- the chart ----

init_OPTrun::init_OPTrun()
{
    setObjectName(QStringLiteral("init_OPTrun"));
    setWindowTitle(QStringLiteral("OPT 运行"));
    kova::init_OPTrun::Form_Load();
    Picture1 = new CanvasView(kova::init_OPTrun::Picture1(), this, QStringLiteral("Picture1"));
    Picture1->move(0, 0);
    Check1 = form::check(this, "Check1", QStringLiteral("全局视图"), 0, 0, 1300);
    Check1->setStyleSheet(QStringLiteral("background: white;"));
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // resizeEvent uses Picture1 and Check1, so both have to exist before the window gets its size.
    tw::resize(this, 13000, 4500);
}

void init_OPTrun::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The core lays the form out in twips first; check_Left and check_Top are read after it and
    // converted to pixels.
    kova::init_OPTrun::Form_Resize(tw::twips(width()), tw::twips(height()));
    Picture1->fitCanvas();
    Check1->move(px(kova::init_OPTrun::check_Left), px(kova::init_OPTrun::check_Top));
    Check1->raise();
}

void init_OPTrun::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only a show that follows a close reloads. Hiding by the switch alone leaves the flag false,
    // and the chart reappears as it was.
    if (!unloaded)
        return;
    unloaded = false;
    kova::init_OPTrun::Form_Reload();
}

void init_OPTrun::Check1_Click()
{
    OptPanelView& v = kova::frmMDI::opt_PanelView();
    v.globalViewChecked = Check1->isChecked();
    // The tick is stored in any case, but the redraw happens only with no run going and at least
    // one trial present.
    if (Model_base::opt_Running == 0 && Model_base::n_Trial != 0)
        kova::init_OPTrun::redraw(v.globalViewChecked);
}

void init_OPTrun::sync()
{
    const OptPanelView& v = kova::frmMDI::opt_PanelView();
    // Emits no clicked signal, so copying the state in does not run Check1_Click and redraw.
    Check1->setChecked(v.globalViewChecked);
    Check1->setEnabled(v.globalViewEnabled);
    Check1->move(px(kova::init_OPTrun::check_Left), px(kova::init_OPTrun::check_Top));
}

// ---- the results list ----

init_OPTview::init_OPTview()
{
    setObjectName(QStringLiteral("init_OPTview"));
    setWindowTitle(QStringLiteral("OPT 结果"));
    setMouseTracking(true);
    Command1 = form::button(this, "Command1", QStringLiteral("导出到EXCEL"), 0, 20, 1500);
    Command1->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setContextMenuPolicy(Qt::PreventContextMenu);
    ListView1->setUniformRowHeights(true);
    // Without tracking the viewport reports moves only while a button is held, and the filter
    // could not take the hover colour off Command1.
    ListView1->viewport()->setMouseTracking(true);
    ListView1->viewport()->installEventFilter(this);
    m_edit = new QMenu(QStringLiteral("编辑"), this);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    m_setModel = m_edit->addAction(QStringLiteral("设置为模型"));
    m_setModel->setObjectName(QStringLiteral("m_setModel"));

    connect(Command1, &QPushButton::clicked, this, [] { kova::init_OPTview::Command1_Click(); });
    Command1->onMouseMove = [this] { Command1->setBackColor(kHoverGreen); };
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { selected_ = ListView1->indexOfTopLevelItem(item); });
    connect(m_setModel, &QAction::triggered, this, [this] { kova::init_OPTview::m_setModel_Click(selected_); });
    tw::resize(this, 13000, 4500);
    // Comes last because it fills ListView1, and picks up rows the core already holds.
    show_Rows();
}

void init_OPTview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const double w = tw::twips(width());
    const double h = tw::twips(height());
    // At 13000 by 4500 twips the list is 12000 by 3450, and the 1500 wide button ends flush with
    // its right edge, at about 11100. The max keeps a very small window from giving negative
    // sizes.
    tw::setGeometry(ListView1, 600, 330, std::max(0.0, w - 1000), std::max(0.0, h - 1050));
    tw::move(Command1, 600 + std::max(0.0, w - 1000) - tw::width(Command1), 20);
}

bool init_OPTview::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListView1->viewport()) {
        if (e->type() == QEvent::MouseMove)
            Command1->setBackColor(kButtonFace);
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                // The row is selected before the menu opens, since m_setModel passes on selected_
                // when it is triggered.
                selectRowAt(m->position().toPoint());
                m_edit->popup(ListView1->viewport()->mapToGlobal(m->position().toPoint()));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// A right press selects the row under the pointer, as a click does: the menu's "设置为模型"
// applies that row, never one clicked before.
void init_OPTview::selectRowAt(const QPoint& at)
{
    QTreeWidgetItem* item = ListView1->itemAt(at);
    // Empty space below the rows gives -1, which drops any earlier selection.
    selected_ = item ? ListView1->indexOfTopLevelItem(item) : -1;
    if (item)
        ListView1->setCurrentItem(item);
    else
        ListView1->clearSelection();
}

namespace {
// The cell order has to match the core's columns, since cells and headers are paired by position
// alone.
QStringList cellsOf(const kova::init_OPTview::ResultRow& r)
{
    QStringList cells{r.number, r.results};
    cells << r.paras;
    cells << r.best;
    return cells;
}

// The best row is no trial of its own: bold on a pale ground, its cells as the record has them.
void markBest(QTreeWidgetItem& item)
{
    QFont bold = item.font(0);
    bold.setBold(true);
    for (int c = 0; c < item.columnCount(); ++c) {
        item.setFont(c, bold);
        item.setBackground(c, QColor(255, 244, 204));
        item.setToolTip(c, QStringLiteral("最优结果"));
    }
}
}  // namespace

void init_OPTview::show_Rows()
{
    const auto& rows = kova::init_OPTview::rows;
    const QStringList& columns = kova::init_OPTview::columns;
    // New columns or fewer rows force a rebuild; otherwise rows are only appended. With shown_ at
    // 5 and 8 rows, rows 5 to 7 are added; with 3 rows, the list is cleared and all 3 are added
    // again.
    if (columns != shownColumns_ || int(rows.size()) < shown_) {
        ListView1->clear();
        ListView1->setColumnCount(int(columns.size()));
        ListView1->setHeaderLabels(columns);
        for (int c = 0; c < int(columns.size()); ++c)
            ListView1->setColumnWidth(c, px(c == 0 ? 400 : 1440));
        shownColumns_ = columns;
        shown_ = 0;
        selected_ = -1;
    }
    // Row 0 holds the best result and can change during a search, so its text is rewritten in
    // place. Other rows already shown are not touched.
    if (shown_ > 0 && !rows.empty()) {
        const QStringList best = cellsOf(rows.front());
        QTreeWidgetItem* item = ListView1->topLevelItem(0);
        for (int c = 0; c < int(best.size()); ++c)
            item->setText(c, best[c]);
    }
    // Before any search there are no columns: no header either (the view's own would read "1").
    ListView1->setHeaderHidden(columns.isEmpty());
    QList<QTreeWidgetItem*> items;
    for (size_t k = size_t(shown_); k < rows.size(); ++k)
        items << new QTreeWidgetItem(cellsOf(rows[k]));
    // Needed only when the list starts from empty: later setText calls keep the font and
    // background.
    if (shown_ == 0 && !items.isEmpty())
        markBest(*items.front());
    ListView1->addTopLevelItems(items);
    shown_ = int(rows.size());
}

void init_OPTview::sync()
{
    m_setModel->setEnabled(!kova::frmMDI::opt_PanelView().searching);
}

// ---- the end of a search ----

namespace {
// The windows the display switches show, in front of the others when a search ends: a layout
// window maximised during the search (after a fast run it comes back so) covered them.
void bringToFront()
{
    frmMDI* m = main_Window();
    if (!m)
        return;
    const OptPanelView& v = kova::frmMDI::opt_PanelView();
    std::vector<QMdiSubWindow*> front;
    // The results list comes before the chart, which fixes the activation order below. A null
    // window fails the cast and is skipped.
    for (auto [shown, window] : {std::pair{v.list_Shown, m->init_OPTview}, {v.chart_Shown, m->init_OPTrun}})
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && shown == 1)
            front.push_back(sub);
    // With neither window switched on, a maximised window is left as it is.
    if (front.empty())
        return;
    // A maximised window covers the area, and the area maximises whichever window it activates.
    for (QMdiSubWindow* w : m->mdiArea->subWindowList())
        if (w->isVisible() && w->isMaximized() && std::find(front.begin(), front.end(), w) == front.end())
            w->showNormal();
    // Activated in turn, the chart last: each comes above the windows before it.
    for (QMdiSubWindow* w : front) {
        w->showNormal();
        m->mdiArea->setActiveSubWindow(w);
    }
}
}  // namespace

// ---- loading ----

void load_OptWindows()
{
    frmMDI* m = main_Window();
    // A repeated call does nothing while the windows are loaded.
    if (!m || g_chart)
        return;
    // Their loads put the report windows and the layout out of the way.
    hide_ReportWindows();
    m->hide_Layout();
    g_chart = new init_OPTrun;
    QMdiSubWindow* chart = m->addChild(g_chart);
    chart->setWindowTitle(g_chart->windowTitle());
    // The filter sits on the subwindow, which receives the close, and is its child, so it is
    // deleted with it.
    chart->installEventFilter(new CloseAsSwitch(chart, true));
    m->init_OPTrun = chart;
    g_results = new init_OPTview;
    QMdiSubWindow* results = m->addChild(g_results);
    results->setWindowTitle(g_results->windowTitle());
    results->installEventFilter(new CloseAsSwitch(results, false));
    m->init_OPTview = results;
    // Captures nothing and reads g_results at each call, so it follows the pointer through
    // unloading and loading.
    kova::init_OPTview::view_Calls().rows_Changed = [] {
        if (g_results)
            g_results->show_Rows();
    };
    OptPanelView& v = kova::frmMDI::opt_PanelView();
    v.chart_Shown = v.list_Shown = 1;
    v.search_Ended = [] { bringToFront(); };
}

init_OPTrun* chart_Window()
{
    return g_chart;
}

init_OPTview* results_Window()
{
    return g_results;
}

void unload_OptWindows()
{
    // The callbacks go before the pointers, so the core no longer calls into these windows.
    // Nothing is deleted here; with g_chart null, load_OptWindows can build a new pair.
    kova::init_OPTview::view_Calls().rows_Changed = nullptr;
    kova::frmMDI::opt_PanelView().search_Ended = nullptr;
    g_chart = nullptr;
    g_results = nullptr;
}

}  // namespace kova::ui
