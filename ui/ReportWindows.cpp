#include "ui/ReportWindows.h"

#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/model/StatTables.h"
#include "explorer/ExplorerCalls.h"
#include "grid/GridWindow.h"
#include "grid/ReportFill.h"
#include "persistence/ModelCommands.h"
#include "ui/Module1.h"
#include "ui/TableWindows.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <array>

namespace kova::ui {

namespace {

std::array<QPointer<ReportWindow>, 4>& windows()
{
    static std::array<QPointer<ReportWindow>, 4> w;
    return w;
}

QString captionOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Buffers: return QStringLiteral("库存运行状态");
    case ReportKind::Machines: return QStringLiteral("机器运行状态");
    case ReportKind::Variables: return QStringLiteral("变量值显示");
    }
    return QString();
}

QString nameOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Buffers: return QStringLiteral("R_disBuffer");
    case ReportKind::Machines: return QStringLiteral("R_disMachine");
    case ReportKind::Variables: return QStringLiteral("R_disVar");
    }
    return QString();
}

// The title of the report a window was made for: the machines' in the machine report, the
// variables' in the variable report, the buffer layout in the buffer report.
QString ownTitle(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Buffers: return Model_base::buffer_Layout(0).title;
    case ReportKind::Machines: return Model_base::machine_Layout(Model_base::MachineReport::Machines, 0).title;
    case ReportKind::Variables: return Model_base::var_Layout(Model_base::VarReport::Values, 0).title;
    }
    return QString();
}

// A report that borrows a window (parts, conveyors, labour ...) is captioned with its own title,
// so the window never names the report shown in it before.
QString captionFor(ReportKind kind, const QString& title)
{
    const bool own = title.isEmpty() || title == ownTitle(kind) || title == report_Grids::default_Title(kind);
    return own ? captionOf(kind) : title;
}

ReportWindow& load(ReportKind kind)
{
    QPointer<ReportWindow>& w = windows()[size_t(kind)];
    if (!w)
        w = new ReportWindow(kind);
    return *w;
}

}  // namespace

ReportWindow::ReportWindow(ReportKind kind)
    : GridForm(report_Grids::grid(kind), captionOf(kind), nameOf(kind)), kind_(kind)
{
    report_Grids::Form_Load(kind);
    Module1::cur_Form = this;
    if (kind == ReportKind::Variables) {
        Text4 = new QLineEdit(Picture1);
        Text4->setObjectName(QStringLiteral("Text4"));
        Text4->setFrame(false);
        Text4->setAlignment(Qt::AlignCenter);
        Text4->setFont(QFont(QStringLiteral("微软雅黑"), 15));
        tw::setGeometry(Text4, 1680, 840, 7935, 495);
    } else {
        Label1 = addLabel(QStringLiteral("Label1"), QString(), QRectF(5040, 960, kind == ReportKind::Machines ? 5655 : 3495, 375), 15);
    }
    Picture1->headCaption = report_Grids::row_Head(kind);
    m_edit->setTitle(QStringLiteral("数据浏览"));
    auto turned = [this](bool moved) {
        if (moved)
            scrollHome();
        show_Page();
    };
    m_prepage = addMenuItem(QStringLiteral("m_prepage"), QStringLiteral("上一页"),
                            [this, turned] { turned(report_Grids::m_prepage_Click(kind_)); });
    m_nextpage = addMenuItem(QStringLiteral("m_nextpage"), QStringLiteral("下一页"),
                             [this, turned] { turned(report_Grids::m_nextpage_Click(kind_)); });
    m_edit->addSeparator();
    Picture1->onCellMove = [this](int) { Module1::cur_Form = this; };
    Picture1->onPress = [this](Qt::MouseButton b) {
        if (grid::refuse_CanvasPress())
            return;
        if (b == Qt::RightButton)
            m_edit->popup(QCursor::pos());
    };
    onQueryUnload = [kind] { report_Grids::Form_QueryUnload(kind); };
    // The model tree stays as the run control set it: closing a report during a run leaves it
    // disabled.
    onUnloaded = [] {
        if (frmMDI* m = main_Window()) {
            m->show_Layout(true);
            Model_drawings::redraw_Layout();
            Model_continuos::draw_allPipeFluids();
        }
    };
}

void ReportWindow::show_Page()
{
    Picture1->headCaption = report_Grids::row_Head(kind_);
    if (Text4) {
        Text4->setText(report_Grids::title(kind_));
        tw::setLeft(Text4, report_Grids::inner_Width(kind_) * 0.5 - tw::width(Text4) * 0.5);
    }
    if (Label1)
        Label1->setText(report_Grids::title(kind_));
    const QString caption = captionFor(kind_, report_Grids::title(kind_));
    setWindowTitle(caption);
    if (window())
        window()->setWindowTitle(caption);
    refresh();
}

ReportWindow* report_Window(ReportKind kind)
{
    return windows()[size_t(kind)];
}

void hide_ReportWindows()
{
    for (const QPointer<ReportWindow>& w : windows())
        if (w && w->window())
            w->window()->hide();
    if (init_VARview* v = variable_View())
        if (v->parentWidget())
            v->parentWidget()->hide();
}

void install_ReportWindows()
{
    report_Grids::ReportCalls& calls = report_Grids::report_Calls();
    calls.load = [](ReportKind kind) { load(kind); };
    calls.show = [](ReportKind kind) {
        ReportWindow& w = load(kind);
        show_Form(w);
        w.show_Page();
    };
    // The filler shows the window maximised, so it centres on the work area's width whatever
    // size the window has now: a window left behind a maximised one is shown restored, as small
    // as it was made.
    calls.innerWidth = [](ReportKind) {
        const frmMDI* m = main_Window();
        return m ? tw::twips(m->mdiArea->viewport()->width()) : 20160.0;
    };
    model_WindowCalls().hide_ReportWindows = [] { hide_ReportWindows(); };
    Model_base::explorer_Calls().show_References = [](const QString& title) {
        report_Grids::title(ReportKind::Variables) = title;
        // The where-used list (its callers set the title).
        Model_base::dis_VarReport(Model_base::VarReport::WhereUsed, Model_base::n_staRow, 4);
    };
}

}  // namespace kova::ui
