// Screenshots of the grid windows for docs/: the main window with the default model, each window
// opened on a small example as a user opens it (the reports on the golden model run to 20), the main window grabbed into FOLDER/NAME.png.
// Run it through shots.sh (Xvfb, the xcb platform).
#include "datatables/Mdata.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/script/Declarations.h"
#include "engine/script/NodeValues.h"
#include "engine/script/ScriptHost.h"
#include "grid/ReportGrids.h"
#include "persistence/ModelCommands.h"
#include "shell/Reset.h"
#include "shell/Statistics.h"
#include "grid/ShiftTable.h"
#include "grid/TableEditor.h"
#include "platform/canvas/Canvas.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/model/Drawings.h"
#include "grid/IconWindows.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "ui/IconWindows.h"
#include "ui/ImportWindow.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/ReportWindows.h"
#include "ui/ShiftWindow.h"
#include "ui/TableWindows.h"
#include "ui/TreeOpen.h"
#include "ui/dialogs/ChartDialogs.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QMdiSubWindow>
#include <QScreen>
#include <QLineEdit>
#include <QThread>

#include <tuple>

#include <cstdio>

using namespace kova;

namespace {

// Output folder as given on the command line; main fills it before the first picture, and each
// path is joined to it with "/".
QString folder;
// Borrowed pointer to the window that lives on main's stack. It has to be set before shot() runs,
// which uses it unchecked.
ui::frmMDI* mainWindow = nullptr;

// Twenty rounds of event handling with 20 ms pauses, so a call lasts at least 0.4 s. The pauses
// let short timers fire and let events posted by other events be handled in a later round, which a
// single pass could miss.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Settles first so that pending layout and painting are in the picture. The grab covers the main
// window and its child widgets; a separate top-level window does not appear, which is why the time
// chart and the icon menu are grabbed in their own way. A failed save is only printed, and the run
// goes on.
void shot(const char* name)
{
    settle();
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    const bool saved = mainWindow->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
}

// Adds a variable below the main node. The name carries the dimensions in brackets, as in 产量(2,3),
// and the callers title sub-kind 0 as an integer variable and 1 as a real one. The nodes are not
// removed afterwards, so later windows see them until another model is loaded.
ModelPtr variable(const QString& name, int subKind)
{
    ModelPtr node;
    Model_base::create_Node(*Model_base::model_MainNode, name, Model_base::CreateKind::Variable, subKind,
                            QStringLiteral("0"), node);
    return node;
}

void tableEditor()
{
    ModelPtr t = variable(QStringLiteral("工序表(6,5)"), 1);
    t->initial_Value = 2;
    Mdata& d = *t->data;
    const char* heads[] = {"参数", "工序", "设备", "工时", "备注"};
    // Table columns count from 1 and the array of heads from 0, hence c - 1.
    for (int c = 1; c <= 5; ++c)
        d.set_colItem(c, QString::fromUtf8(heads[c - 1]), 0);
    d.beng_ID = 1;
    // Six rows to match the (6,5) in the name. Column 4 gets r * 1.5, so row 1 holds 1.5 and row 6
    // holds 9; column 5 stays without data.
    for (int r = 1; r <= 6; ++r) {
        d.set_Data(7, 3, r, 1, 0, QStringLiteral("1"));
        d.set_Data(7, 3, r, 2, 0, QStringLiteral("工序") + QString::number(r));
        d.set_Data(7, 3, r, 3, 0, QStringLiteral("M") + QString::number(r));
        d.set_Data(7, 3, r, 4, 0, QString::number(r * 1.5));
    }
    ui::open_TableEditor(t, true);
    grid::GridWindow& g = ui::table_Editor()->Picture1->grid();
    // The edit is made by calling the change handler with the box index of row 2, column 1,
    // instead of typing into the widget, so the picture must be refreshed by hand before the shot.
    init_array::Text1_Change(g.cellIndex(2, 1), QStringLiteral("3"));
    ui::table_Editor()->refresh();
    shot("table-editor");
    ui::close_TableEditor();
}

void variableDialog()
{
    ModelPtr t = variable(QStringLiteral("计划(3,4)"), 0);
    ui::open_VariableDialog(t, QStringLiteral("整型变量") + t->fullName() + QStringLiteral("定义:"));
    shot("variable-dialog");
    if (ui::variable_Dialog())
        ui::variable_Dialog()->unload();
}

void variableView()
{
    ModelPtr t = variable(QStringLiteral("产量(2,3)"), 1);
    // The order matters: the statement below assigns to elements of MM_Model_产量, so the generated
    // script and the initial values have to be in this engine first. dis_NodeValue comes last, to
    // show the values just assigned.
    vbs::ScriptControl& sc = Model_function::new_MainEngine();
    Model_base::re_genVBS(sc);
    Model_base::init_varValue(sc);
    // Sets three of the six elements of the 2 by 3 array; the other three keep what init_varValue
    // gave them.
    sc.executeStatement(QStringLiteral("MM_Model_产量(1,1) = 12.5 : MM_Model_产量(1,3) = 3 : MM_Model_产量(2,2) = 7\r\n"));
    Model_base::dis_NodeValue(*t);
    shot("variable-view");
    if (ui::variable_View())
        ui::variable_View()->parentWidget()->close();
}

void shiftEditor()
{
    ModelPtr s;
    Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("白班"), Model_base::CreateKind::Shift, 0, {}, s);
    Model_base::cur_EditNode = s;
    ui::init_shift& w = ui::open_ShiftEditor(s);
    grid::GridWindow& g = w.Picture1->grid();
    // The boxes are filled directly, without their change handlers, so save_screenData must carry
    // them into the table. Row 1 is saved before Command1_Click, and row 2 is written only after
    // that command.
    g.Text1[size_t(g.cellIndex(1, 1))] = QStringLiteral("早班");
    g.Text1[size_t(g.cellIndex(1, 2))] = QStringLiteral("8");
    g.Text1[size_t(g.cellIndex(1, 3))] = QStringLiteral("1");
    g.save_screenData();
    init_shift::Command1_Click();
    g.Text1[size_t(g.cellIndex(2, 1))] = QStringLiteral("晚班");
    g.save_screenData();
    w.refresh();
    shot("shift-editor");
    w.unload();
}

// The golden model opened and run to 20 (as kovarun runs it), its line ticked, the statistics commands given.
void reports()
{
    // A relative path: the tool has to be started in the folder that contains tests/.
    frmMDI::open_ModelFile(QStringLiteral("tests/data/persistence/golden.KVsim"));
    settle();
    mainWindow->Text2->setText(QStringLiteral("20"));
    // The handler is called explicitly with the same text, so the end time of 20 is handed over
    // before the run starts.
    kova::frmMDI::Text2_Change(QStringLiteral("20"));
    RunDriver::run_ToEnd();
    settle();
    controls::TreeView& tree = Model_base::model_tree();
    // The nodes are looked up by their script names and ticked before the statistics commands are
    // given.
    for (const char* name : {"MM_Model_Line_M1", "MM_Model_Line_B1", "MM_Model_Line_P1"})
        tree.setChecked(tree.indexOf(QString::fromLatin1(name)), true);
    frmMDI::m_staMachine_Click();
    shot("report-machines");
    if (ui::report_Window(ReportKind::Machines))
        ui::report_Window(ReportKind::Machines)->unload();
    settle();
    frmMDI::m_staBuffer_check_Click();
    shot("report-variables");
    if (ui::report_Window(ReportKind::Variables))
        ui::report_Window(ReportKind::Variables)->unload();
}

// The chart items' dialogs on the golden model, and the time chart's settings.
void charts()
{
    // Relies on reports() having run earlier in main's list: the watched names belong to the
    // golden model, which is opened there and not here.
    for (const auto& [name, item, shotName, watched] :
         {std::tuple{"Pie_M1", "PieChart", "pie-chart-dialog", "MM_Model_Line_M1"},
          std::tuple{"Curve_B1", "TimeSeries", "time-series-dialog", "MM_Model_x * 2"}}) {
        ModelPtr node;
        if (!Model_base::create_Node(*Model_base::model_MainNode, QString::fromLatin1(name), Model_base::CreateKind::Part, 0, {},
                                     node))
            continue;
        // The item's word goes into the node before chart_ItemOf is asked for the kind; the Pie
        // set below is just the starting value of the output argument.
        node->initial_ValueS = QString::fromLatin1(item);
        Model_base::ChartItem kind = Model_base::ChartItem::Pie;
        Model_base::chart_ItemOf(*node, kind);
        Model_base::cur_EditNode = node;
        ui::ChartDialog* d = ui::open_ChartDialog(node, kind);
        d->Text3->setText(QString::fromLatin1(watched));
        shot(shotName);
        d->close_Dialog();
        settle();
    }
    ui::show_TimeChart(false);
    settle();
    // The time chart is grabbed from its own widget, not through shot(), so the settling and the
    // printed result are repeated here.
    const QString path = folder + QStringLiteral("/time-chart-settings.png");
    const bool saved = ui::time_Chart()->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    ui::time_Chart()->hide();
}

void iconLibrary()
{
    ui::cmd_IconLibrary();
    shot("icon-library");
    if (ui::icon_Window(IconLibraryKind::Devices))
        ui::icon_Window(IconLibraryKind::Devices)->Confirm_Click();
}

// The library with a cell selected and its icon menu popped up (the menu is a window of its own:
// the screen is grabbed).
void iconMenu()
{
    ui::cmd_IconLibrary();
    ui::IconLibraryWindow* w = ui::icon_Window(IconLibraryKind::Devices);
    if (!w)
        return;
    // The grid's units are divided by 15 to get widget pixels: a centre at (1500, 750) becomes
    // (100, 50). mapToGlobal then turns that into the screen position for the menu.
    const QRectF cell = w->Picture1->grid().pictureRect(3);
    const QPoint at((cell.center() / 15.0).toPoint());
    icon_Windows::Image2_MouseDown(IconLibraryKind::Devices, 3, icon_Windows::kRightButton);
    w->refresh();
    // popup() returns at once, where exec() would block until the menu closes and the grab could
    // never be taken while it is open.
    w->m_ICON->popup(w->Picture1->mapToGlobal(at));
    settle();
    const QString path = folder + QStringLiteral("/icon-menu.png");
    // Window id 0 stands for the whole screen, so the menu is caught together with the window
    // below it.
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    w->m_ICON->hide();
    w->Confirm_Click();
}

// The sheet and range chooser opened by the variable dialog's "EXCEL导出" on a workbook of three
// sheets with names.
void sheetChooser()
{
    const QString book = QDir::tempPath() + QStringLiteral("/kova-shot-数据.xlsx");
    xl::WorkbookPtr b = xl::Workbook::create();
    b->addWorksheet(QStringLiteral("产量"));
    b->addWorksheet(QStringLiteral("参数"));
    // Three shapes of range for the list: a column of ten cells, a block of 3 by 3 and a single
    // cell on a quoted sheet name.
    b->setName(QStringLiteral("日产量"), QStringLiteral("Sheet1!$A$1:$A$10"));
    b->setName(QStringLiteral("班次产量"), QStringLiteral("Sheet1!$B$1:$D$3"));
    b->setName(QStringLiteral("节拍"), QStringLiteral("'参数'!$B$2"));
    if (!b->saveAs(book).ok())
        return;
    ModelPtr v = variable(QStringLiteral("日产量"), 1);
    // The workbook's path has to be in the display item before Command7 is clicked further down.
    if (drawings* d = Model_drawings::item(Model_base::model_MainNode->get_displayItem(2)))
        d->str = book;
    ui::open_VariableDialog(v, QStringLiteral("实型变量") + v->fullName() + QStringLiteral("定义:"));
    if (ui::variable_Dialog())
        ui::variable_Dialog()->Command7->click();
    shot("sheet-chooser");
    if (ui::sheet_Chooser())
        ui::sheet_Chooser()->Command2->click();
    // Lets the chooser finish closing before the dialog that opened it is unloaded.
    settle();
    if (ui::variable_Dialog())
        ui::variable_Dialog()->unload();
    QFile::remove(book);
}

}  // namespace

// Returns 2 without a folder argument, 1 when the main window does not load and 0 otherwise, even
// if single pictures failed to save; those show up as FAILED lines in the output.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gridshots FOLDER\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    // Declared before the scope object that refers to it, so it is destroyed after it.
    ui::QtDesktop qtDesktop;
    ScopedDesktop useQtDesktop(qtDesktop);
    canvas::installFontSubstitutions();
    // As the program starts: the resets wire the run's event handlers (without them a run ends
    // at time 1), then the layout installs its drawing.
    reset_All();
    Model_drawings::install_Layout();
    QApplication::setFont(QFont(QString::fromUtf8("微软雅黑"), 9));
    ui::frmMDI window;
    mainWindow = &window;
    // Fixes the size of the pictures taken through shot().
    window.resize(1600, 1000);
    window.show();
    if (!window.MDIForm_Load())
        return 1;
    // The main window's activation (which brings the layout window back) is over first.
    settle();
    settle();
    // Each window is closed, and what its closing brings back has settled, before the next opens.
    for (void (*window)() : {tableEditor, variableDialog, variableView, shiftEditor, reports, charts, iconLibrary, iconMenu,
                             sheetChooser}) {
        // The sequence of the list counts: reports loads the golden model that charts needs.
        window();
        settle();
    }
    return 0;
}
