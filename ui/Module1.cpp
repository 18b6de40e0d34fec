/*
 * Keeps the main window's menus as tables and runs the commands behind them, together with the
 * wheel handling, program entry and shutdown. A menu item holds a command's name, not its
 * function: the name is looked up when the menu is built, to enable or grey the item, and again at
 * each click, so an entry assigned through command() takes effect without a new connection. The
 * report labels work in the same way through an array indexed by label. The toolbar commands share
 * bar_ModeID and n_reportLabel, and the wheel follows cur_Form. Main takes the instance lock,
 * resets the core, and lets the splash's first tick build the window.
 */
#include "ui/Module1.h"

#include "drawing/LayoutFrame.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "engine/script/ScriptHost.h"
#include "explorer/CloneGroup.h"
#include "explorer/ModuleImport.h"
#include "explorer/NodeCopy.h"
#include "explorer/ModuleSave.h"
#include "explorer/NodeDelete.h"
#include "explorer/NodeMove.h"
#include "explorer/NodeRename.h"
#include "explorer/WhereUsed.h"
#include "optimisation/TrialPlaces.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutEdit.h"
#include "shell/MainShell.h"
#include "shell/Reset.h"
#include "shell/Statistics.h"
#include "shell/Toolbars.h"
#include "ui/Controls.h"
#include "ui/IconWindows.h"
#include "ui/LayoutDialogs.h"
#include "ui/ModelWindows.h"
#include "ui/R_Layout.h"
#include "ui/RuleOwners.h"
#include "ui/QtChinese.h"
#include "ui/SingleInstance.h"
#include "ui/SmallWindows.h"
#include "ui/Twips.h"
#include "ui/dialogs/init_creModel.h"
#include "ui/editor.h"
#include "ui/frmMDI.h"
#include "workbook/VariableExport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <memory>

namespace kova::ui::Module1 {

// 0 at the start, 1 once cmd_EditToolbar has run, 2 once cmd_ReportBar has. Both return at once
// when their own mode is already on.
int bar_ModeID = 0;
// How many of the window's Label3 entries the two toolbar commands hide before they switch mode.
int n_reportLabel = 16;
// While this is not 0, cmd_InfoWindow opens nothing.
int info_OpenID = 0;
int optRun_OpenID = 0;
int optView_OpenID = 0;
// The form whose VScroll1 the wheel moves, or nullptr. It is a plain pointer that owns nothing,
// and wheel_WndProc follows it, so it must be cleared or changed before its form is destroyed.
QWidget* cur_Form = nullptr;
int32_t area_Width = 0;
int32_t area_Height = 0;

namespace {

// Scroll bar units per wheel event, whatever the size of the event's delta.
constexpr int kWheelStep = 10;

// Runs parallel to statisticsCommands(): label i takes caption i and command i, so both lists must
// change together. For example, 7 pairs "储罐报表" with m_staTank_Click.
const char* const kReportCaptions[16] = {"变量报表", "零件报表", "库存报表", "机器报表", "流体报表", "管道报表",
                                         "处理器报表", "储罐报表", "轨道报表", "传送带报表", "AGV报表", "路径报表",
                                         "人工报表", "S工位库存", "S工位配盘", "S工位计划"};

// The statistics commands of the labels in their order, 0 to 15.
std::array<std::function<void()>, 16> statisticsCommands()
{
    // Entry 2 is m_staBuffer_check_Click, while the menus' buffer commands run m_staBuffer_Click,
    // so this list cannot simply be filled from the command table.
    return {
        kova::frmMDI::m_statics_Click, kova::frmMDI::m_staPart_Click,
        kova::frmMDI::m_staBuffer_check_Click, kova::frmMDI::m_staMachine_Click,
        kova::frmMDI::m_staFluid_Click, kova::frmMDI::m_staPipe_Click,
        kova::frmMDI::m_staProcessor_Click, kova::frmMDI::m_staTank_Click,
        kova::frmMDI::m_staTrack_Click, kova::frmMDI::m_staConveyor_Click,
        kova::frmMDI::m_staVehicle_Click, kova::frmMDI::m_staPath_Click,
        kova::frmMDI::m_staLabor_check_Click, kova::frmMDI::m_staBufferS_Click,
        kova::frmMDI::m_staPeipan_Click, kova::frmMDI::m_staPlan_Click,
    };
}

// Filled on first use and changeable afterwards through report_Command(); reset_Module1 puts the
// standard list back.
std::array<std::function<void()>, 16>& reportCommands()
{
    static std::array<std::function<void()>, 16> commands = statisticsCommands();
    return commands;
}

// A command of the layout's display modes; the windows show its result.
std::function<void()> shown(void (*command)())
{
    // The function pointer is copied into the closure, so the entry does not depend on shown()'s
    // argument living on. sync_Windows comes after the command because it has to see the state the
    // command left.
    return [command] {
        command();
        sync_Windows();
    };
}

// The commands by name. The main menu mostly uses the names with "cmd_", the tree menu those
// ending in "_Click", and several pairs lead to one function, such as cmd_Rename and
// m_rename_Click. A command in a menu table needs an entry here, or its item is greyed.
std::map<QString, std::function<void()>>& commands()
{
    static std::map<QString, std::function<void()>> table = {
        {QStringLiteral("cmd_GraphicEdit"), shown(kova::frmMDI::m_display_Click)},
        {QStringLiteral("cmd_ShowAll"), shown(kova::frmMDI::m_disALL_Click)},
        {QStringLiteral("cmd_ShowChecked"), shown(kova::frmMDI::m_dischecked_Click)},
        {QStringLiteral("cmd_CloseChecked"), shown(kova::frmMDI::m_checkCloseDis_Click)},
        {QStringLiteral("cmd_MoveNodes"), shown(kova::frmMDI::m_checkMove_Click)},
        {QStringLiteral("cmd_ClearChecks"), shown(kova::frmMDI::m_clearcheck_Click)},
        {QStringLiteral("cmd_Settings"), [] { show_Settings(true); }},
        {QStringLiteral("m_display_Click"), shown(kova::frmMDI::m_display_Click)},
        {QStringLiteral("m_disALL_Click"), shown(kova::frmMDI::m_disALL_Click)},
        {QStringLiteral("m_dischecked_Click"), shown(kova::frmMDI::m_dischecked_Click)},
        {QStringLiteral("m_setSENTER_Click"), shown(kova::frmMDI::m_setSENTER_Click)},
        {QStringLiteral("m_checkOpenDis_Click"), shown(kova::frmMDI::m_checkOpenDis_Click)},
        {QStringLiteral("m_checkCloseDis_Click"), shown(kova::frmMDI::m_checkCloseDis_Click)},
        {QStringLiteral("m_checkMove_Click"), shown(kova::frmMDI::m_checkMove_Click)},
        {QStringLiteral("m_clearcheck_Click"), shown(kova::frmMDI::m_clearcheck_Click)},
        {QStringLiteral("cmd_None"), cmd_None},
        {QStringLiteral("cmd_NewModel"), cmd_NewModel},
        {QStringLiteral("cmd_OpenModel"), cmd_OpenModel},
        {QStringLiteral("cmd_SaveModel"), cmd_SaveModel},
        {QStringLiteral("cmd_SaveAs"), cmd_SaveAs},
        {QStringLiteral("cmd_Exit"), cmd_Exit},
        {QStringLiteral("cmd_Run"), cmd_Run},
        {QStringLiteral("cmd_Reset"), cmd_Reset},
        {QStringLiteral("cmd_InitAction"), cmd_InitAction},
        {QStringLiteral("cmd_CustomAction"), cmd_CustomAction},
        {QStringLiteral("cmd_EditToolbar"), cmd_EditToolbar},
        {QStringLiteral("cmd_ReportBar"), cmd_ReportBar},
        {QStringLiteral("cmd_Tile"), cmd_Tile},
        {QStringLiteral("cmd_Arrange"), cmd_Arrange},
        {QStringLiteral("cmd_Cascade"), cmd_Cascade},
        {QStringLiteral("cmd_InfoWindow"), cmd_InfoWindow},
        {QStringLiteral("cmd_LayoutWindow"), cmd_LayoutWindow},
        {QStringLiteral("cmd_Help"), cmd_Help},
        {QStringLiteral("cmd_Support"), cmd_Support},
        {QStringLiteral("cmd_About"), cmd_About},
        {QStringLiteral("cmd_IconLibrary"), cmd_IconLibrary},
        {QStringLiteral("cmd_PartIconLibrary"), cmd_PartIconLibrary},
        {QStringLiteral("cmd_CreateElement"), cmd_CreateElement},
        {QStringLiteral("m_create_Click"), init_creModel::m_create_Click},
        {QStringLiteral("m_rename_Click"), Model_base::rename_Command},
        {QStringLiteral("cmd_Rename"), Model_base::rename_Command},
        {QStringLiteral("m_disinfo_Click"), Model_base::disInfo_Command},
        {QStringLiteral("m_check_delnode_Click"), Model_base::delete_Command},
        {QStringLiteral("cmd_DeleteNodes"), Model_base::delete_Command},
        {QStringLiteral("m_check_paste_Click"), Model_base::cut_Command},
        {QStringLiteral("cmd_CutTo"), Model_base::cut_Command},
        {QStringLiteral("m_saveMDL_Click"), Model_base::saveMDL_Command},
        {QStringLiteral("m_importMDL_Click"), Model_base::importMDL_Command},
        {QStringLiteral("m_define_Click"), Model_base::define_Command},
        {QStringLiteral("cmd_DefineParent"), Model_base::define_Command},
        {QStringLiteral("m_check_copy_Click"), Model_base::copyLocal_Command},
        {QStringLiteral("cmd_CopyLocal"), Model_base::copyLocal_Command},
        {QStringLiteral("m_check_copy_to_Click"), Model_base::copyTo_Command},
        {QStringLiteral("cmd_CopyTo"), Model_base::copyTo_Command},
        {QStringLiteral("m_cloneNode_Click"), Model_base::cloneNode_Command},
        {QStringLiteral("cmd_CloneGroup"), Model_base::cloneNode_Command},
        {QStringLiteral("m_changeQty_Click"), Model_base::changeQty_Command},
        {QStringLiteral("cmd_ChangeQty"), Model_base::changeQty_Command},
        // The statistics: the main menu's items, then the tree menu's by their handlers' names.
        {QStringLiteral("cmd_staVariable"), kova::frmMDI::m_statics_Click},
        {QStringLiteral("cmd_staPart"), kova::frmMDI::m_staPart_Click},
        {QStringLiteral("cmd_staBuffer"), kova::frmMDI::m_staBuffer_Click},
        {QStringLiteral("cmd_staMachine"), kova::frmMDI::m_staMachine_Click},
        {QStringLiteral("cmd_staFluid"), kova::frmMDI::m_staFluid_Click},
        {QStringLiteral("cmd_staPipe"), kova::frmMDI::m_staPipe_Click},
        {QStringLiteral("cmd_staProcessor"), kova::frmMDI::m_staProcessor_Click},
        {QStringLiteral("cmd_staTrack"), kova::frmMDI::m_staTrack_Click},
        {QStringLiteral("cmd_staConveyor"), kova::frmMDI::m_staConveyor_Click},
        {QStringLiteral("cmd_staVehicle"), kova::frmMDI::m_staVehicle_Click},
        {QStringLiteral("cmd_staPath"), kova::frmMDI::m_staPath_Click},
        {QStringLiteral("cmd_staLabor"), kova::frmMDI::m_staLabor_check_Click},
        {QStringLiteral("cmd_staBufferS"), kova::frmMDI::m_staBufferS_Click},
        {QStringLiteral("cmd_staPeipan"), kova::frmMDI::m_staPeipan_Click},
        {QStringLiteral("cmd_staPlan"), kova::frmMDI::m_staPlan_Click},
        {QStringLiteral("m_staElement_Click"), kova::frmMDI::m_staElement_Click},
        {QStringLiteral("m_staMachine_Click"), kova::frmMDI::m_staMachine_Click},
        {QStringLiteral("m_explode_Click"), kova::frmMDI::m_explode_Click},
        {QStringLiteral("m_staBuffer_Click"), kova::frmMDI::m_staBuffer_Click},
        {QStringLiteral("m_staPart_Click"), kova::frmMDI::m_staPart_Click},
        {QStringLiteral("m_staTrack_Click"), kova::frmMDI::m_staTrack_Click},
        {QStringLiteral("m_staConveyor_Click"), kova::frmMDI::m_staConveyor_Click},
        {QStringLiteral("m_staPipe_Click"), kova::frmMDI::m_staPipe_Click},
        {QStringLiteral("m_staTank_Click"), kova::frmMDI::m_staTank_Click},
        {QStringLiteral("m_staProcessor_Click"), kova::frmMDI::m_staProcessor_Click},
        {QStringLiteral("m_staFluid_Click"), kova::frmMDI::m_staFluid_Click},
        {QStringLiteral("m_staLabor_check_Click"), kova::frmMDI::m_staLabor_check_Click},
        {QStringLiteral("m_statics_Click"), kova::frmMDI::m_statics_Click},
        {QStringLiteral("m_staPath_Click"), kova::frmMDI::m_staPath_Click},
        {QStringLiteral("m_staVehicle_Click"), kova::frmMDI::m_staVehicle_Click},
        {QStringLiteral("m_staBufferS_Click"), kova::frmMDI::m_staBufferS_Click},
        {QStringLiteral("m_staPeipan_Click"), kova::frmMDI::m_staPeipan_Click},
        {QStringLiteral("m_staPlan_Click"), kova::frmMDI::m_staPlan_Click},
        {QStringLiteral("cmd_ExportExcel"), kova::Module1::cmd_ExportExcel},
    };
    return table;
}

frmMDI* mainWindow()
{
    return main_Window();
}

// A menu's item bound to its command by name: run through the table at each click, disabled
// while the command's windows are not built.
void bind(QAction* action, const QString& command)
{
    // Decided once, when the menu is built. A command assigned later does run on lookup, but its
    // item becomes enabled only when the menu is built again.
    action->setEnabled(static_cast<bool>(Module1::command(command)));
    // The closure holds the name, not the function, so a click finds whatever the table holds at
    // that time, and an entry emptied since then does nothing.
    QObject::connect(action, &QAction::triggered, action, [command] {
        if (const auto& f = Module1::command(command))
            f();
    });
}

// Builds the items of one title (or the tree menu) into menu, submenus where items name a parent.
void fill(QMenu& menu, const std::vector<MenuItem>& items, int title, bool separators)
{
    // The submenus made so far, by item name. A parent must therefore stand before its children in
    // the table: at() below throws std::out_of_range for a name not yet met.
    std::map<QString, QMenu*> submenus;
    bool first = true;
    for (const MenuItem& item : items) {
        if (item.title != title)
            continue;
        const QString name = QLatin1String(item.name);
        const QString caption = QString::fromUtf8(item.caption);
        const QString parent = QLatin1String(item.parent);
        QMenu* target = parent.isEmpty() ? &menu : submenus.at(parent);
        // With separators on, a line goes before each top-level item except the first and
        // m_disInfo. In the tree menu m_create has none, m_define, m_display and m_dis have one,
        // and m_disInfo joins m_dis in one group.
        if (separators && !first && parent.isEmpty() && name != QLatin1String("m_disInfo"))
            target->addSeparator();
        if (separators && parent.isEmpty())
            first = false;
        // Nothing in the table marks a submenu: an item becomes one when some other item names it
        // as parent. Adding a first child to a plain item thus turns it from an action into a
        // submenu.
        const bool isSubmenu = std::any_of(items.begin(), items.end(), [&](const MenuItem& i) {
            return QLatin1String(i.parent) == name;
        });
        if (isSubmenu) {
            QMenu* sub = target->addMenu(caption);
            sub->setObjectName(name);
            // The menu and the action that shows it in its parent both carry the name, so a search
            // for either type finds it.
            sub->menuAction()->setObjectName(name);
            submenus[name] = sub;
            // A submenu's entry opens rather than triggers, so its command, if it has one, runs as
            // the submenu is about to show. m_24 names cmd_None, which does nothing; m_dis,
            // m_clone and m_sta have no command at all.
            if (const QString command = QLatin1String(item.command); !command.isEmpty())
                QObject::connect(sub, &QMenu::aboutToShow, sub, [command] {
                    if (const auto& f = Module1::command(command))
                        f();
                });
            continue;
        }
        // Inside a submenu the lines go between the items: under m_sta there is none before
        // m_staMachine, then one before m_explode.
        if (separators && !parent.isEmpty() && !target->actions().isEmpty())
            target->addSeparator();
        QAction* action = target->addAction(caption);
        action->setObjectName(name);
        bind(action, QLatin1String(item.command));
    }
    // The m_dis submenu gets one more separator at its end. The count() test keeps a table without
    // m_dis from throwing.
    if (separators)
        if (QMenu* dis = submenus.count(QStringLiteral("m_dis")) ? submenus.at(QStringLiteral("m_dis")) : nullptr)
            dis->addSeparator();
}

void showModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

}  // namespace

// ---- the menus ----

const std::vector<MenuTitle>& main_Titles()
{
    // An item refers to its title by position counted from 1, so a title inserted in the middle
    // shifts the numbers in main_Items() and the window list's 9 in build_MainMenu.
    static const std::vector<MenuTitle> titles = {
        {"mian_menu(1)", "文件"},     {"main_menu(2)", "模型建立"}, {"main_menu(3)", "模型编辑"},
        {"main_menu(4)", "显示"},     {"main_menu(5)", "模型初始化"}, {"main_menu(6)", "仿真运行"},
        {"main_menu(7)", "统计信息"}, {"main_menu(8)", "工具栏"},   {"main_menu(9)", "窗口"},
        {"main_menu(10)", "帮助文档"},
    };
    return titles;
}

// The fields are object name, caption, command, title number and parent. Within a title the order
// of the table is the order on screen, not that of the names: m_16 stands before m_15, and m_38
// between m_31 and m_32. The names are also keys: follow_ActiveChild looks for m_793 to m_795.
const std::vector<MenuItem>& main_Items()
{
    static const std::vector<MenuItem> items = {
        {"m_11", "新建", "cmd_NewModel", 1, ""},
        {"m_12", "打开", "cmd_OpenModel", 1, ""},
        {"m_13", "保存", "cmd_SaveModel", 1, ""},
        {"m_14", "另存为", "cmd_SaveAs", 1, ""},
        {"m_16", "导出到EXCEL", "cmd_ExportExcel", 1, ""},
        {"m_15", "退出", "cmd_Exit", 1, ""},
        {"m_21", "创建", "cmd_CreateElement", 2, ""},
        {"m_22", "定义", "cmd_DefineParent", 2, ""},
        {"m_23", "图形", "cmd_GraphicEdit", 2, ""},
        {"m_24", "克隆", "cmd_None", 2, ""},
        {"m_241", "克隆Group", "cmd_CloneGroup", 2, "m_24"},
        {"m_242", "改变数量", "cmd_ChangeQty", 2, "m_24"},
        {"m_25", "重命名", "cmd_Rename", 2, ""},
        {"m_31", "设备ICON图标库", "cmd_IconLibrary", 3, ""},
        {"m_38", "动态ICON图标库", "cmd_PartIconLibrary", 3, ""},
        {"m_32", "节点本地复制", "cmd_CopyLocal", 3, ""},
        {"m_33", "节点剪切到", "cmd_CutTo", 3, ""},
        {"m_34", "节点复制到", "cmd_CopyTo", 3, ""},
        {"m_35", "节点移动", "cmd_MoveNodes", 3, ""},
        {"m_36", "节点删除", "cmd_DeleteNodes", 3, ""},
        {"m_37", "清除选择", "cmd_ClearChecks", 3, ""},
        {"m_41", "显示所有", "cmd_ShowAll", 4, ""},
        {"m_42", "Checked 显示", "cmd_ShowChecked", 4, ""},
        {"m_43", "Checked 关闭", "cmd_CloseChecked", 4, ""},
        {"m_51", "初始化action", "cmd_InitAction", 5, ""},
        {"m_52", "自定义action", "cmd_CustomAction", 5, ""},
        {"m_61", "设置", "cmd_Settings", 6, ""},
        {"m_62", "开始仿真", "cmd_Run", 6, ""},
        {"m_63", "reset复位", "cmd_Reset", 6, ""},
        {"m_71", "统计变量", "cmd_staVariable", 7, ""},
        {"m_72", "统计Part", "cmd_staPart", 7, ""},
        {"m_73", "统计Buffer", "cmd_staBuffer", 7, ""},
        {"m_74", "统计Machine", "cmd_staMachine", 7, ""},
        {"m_75", "统计Fluid", "cmd_staFluid", 7, ""},
        {"m_76", "统计Pipe", "cmd_staPipe", 7, ""},
        {"m_77", "统计Processor", "cmd_staProcessor", 7, ""},
        {"m_78", "统计Track", "cmd_staTrack", 7, ""},
        {"m_79", "统计Conveyor", "cmd_staConveyor", 7, ""},
        {"m_790", "统计Vehicle", "cmd_staVehicle", 7, ""},
        {"m_791", "统计Path", "cmd_staPath", 7, ""},
        {"m_792", "统计Labor", "cmd_staLabor", 7, ""},
        {"m_793", "统计工位库存", "cmd_staBufferS", 7, ""},
        {"m_794", "统计工位配盘", "cmd_staPeipan", 7, ""},
        {"m_795", "统计工位计划", "cmd_staPlan", 7, ""},
        {"m_104", "编辑工具栏", "cmd_EditToolbar", 8, ""},
        {"m_105", "报表工具栏", "cmd_ReportBar", 8, ""},
        {"m_101", "平铺", "cmd_Tile", 9, ""},
        {"m_102", "排列", "cmd_Arrange", 9, ""},
        {"m_103", "层叠", "cmd_Cascade", 9, ""},
        {"m_107", "信息窗口", "cmd_InfoWindow", 9, ""},
        {"m_106", "布局窗口", "cmd_LayoutWindow", 9, ""},
        {"m_111", "帮助文档", "cmd_Help", 10, ""},
        {"m_112", "技术支持", "cmd_Support", 10, ""},
        {"m_113", "关于KOVA_Zadadivodi", "cmd_About", 10, ""},
    };
    return items;
}

// Title 0 is the number build_TreeMenu asks fill() for, so these items could not land under a main
// title, whose numbers start at 1. The entries with an empty command have children and become
// submenus.
const std::vector<MenuItem>& tree_Items()
{
    static const std::vector<MenuItem> items = {
        {"m_create", "创建模型元素", "m_create_Click", 0, ""},
        {"m_define", "设置父节点", "m_define_Click", 0, ""},
        {"m_display", "图形编辑", "m_display_Click", 0, ""},
        {"m_dis", "图形显示", "", 0, ""},
        {"m_disAll", "显示全部", "m_disALL_Click", 0, "m_dis"},
        {"m_dischecked", "显示仅选中", "m_dischecked_Click", 0, "m_dis"},
        {"m_setSENTER", "定位选中", "m_setSENTER_Click", 0, "m_dis"},
        {"m_checkOpenDis", "打开选中", "m_checkOpenDis_Click", 0, "m_dis"},
        {"m_checkCloseDis", "关闭选中", "m_checkCloseDis_Click", 0, "m_dis"},
        {"m_disInfo", "元素引用信息", "m_disinfo_Click", 0, ""},
        {"m_clone", "元素克隆", "", 0, ""},
        {"m_cloneNode", "克隆group", "m_cloneNode_Click", 0, "m_clone"},
        {"m_changeQty", "改变数量", "m_changeQty_Click", 0, "m_clone"},
        {"m_check_copy", "节点本地复制", "m_check_copy_Click", 0, ""},
        {"m_check_paste", "节点剪切到", "m_check_paste_Click", 0, ""},
        {"m_check_copy_to", "节点复制到", "m_check_copy_to_Click", 0, ""},
        {"m_checkMove", "节点移动", "m_checkMove_Click", 0, ""},
        {"m_check_delnode", "节点删除", "m_check_delnode_Click", 0, ""},
        {"m_clearcheck", "清除选择", "m_clearcheck_Click", 0, ""},
        {"m_rename", "重命名", "m_rename_Click", 0, ""},
        {"m_staElement", "统计元素", "m_staElement_Click", 0, ""},
        {"m_sta", "多选统计", "", 0, ""},
        {"m_staMachine", "统计机器", "m_staMachine_Click", 0, "m_sta"},
        {"m_explode", "explode机器", "m_explode_Click", 0, "m_sta"},
        {"m_staBuffer", "统计Buffer", "m_staBuffer_Click", 0, "m_sta"},
        {"m_staPart", "统计Part", "m_staPart_Click", 0, "m_sta"},
        {"m_staTrack", "统计Track", "m_staTrack_Click", 0, "m_sta"},
        {"m_staConveyor", "统计Conveyor", "m_staConveyor_Click", 0, "m_sta"},
        {"m_staPipe", "统计Pipe", "m_staPipe_Click", 0, "m_sta"},
        {"m_staTank", "统计Tank", "m_staTank_Click", 0, "m_sta"},
        {"m_staProcessor", "统计Processor", "m_staProcessor_Click", 0, "m_sta"},
        {"m_staFluid", "统计Fluid", "m_staFluid_Click", 0, "m_sta"},
        {"m_staLabor_check", "统计Labor", "m_staLabor_check_Click", 0, "m_sta"},
        {"m_statics", "统计变量", "m_statics_Click", 0, "m_sta"},
        {"m_staPath", "统计Path", "m_staPath_Click", 0, "m_sta"},
        {"m_staVehicle", "统计Vehicle", "m_staVehicle_Click", 0, "m_sta"},
        {"m_staBufferS", "统计工位库存", "m_staBufferS_Click", 0, "m_sta"},
        {"m_staPeipan", "统计工位配盘", "m_staPeipan_Click", 0, "m_sta"},
        {"m_staPlan", "统计工位计划", "m_staPlan_Click", 0, "m_sta"},
        {"m_saveMDL", "保存模组", "m_saveMDL_Click", 0, ""},
        {"m_importMDL", "导入模组", "m_importMDL_Click", 0, ""},
    };
    return items;
}

// An unknown name gets an empty function inserted by operator[], so the result can always be
// tested or assigned and nothing throws. The reference stays good when other names are added, as a
// std::map does not move its entries.
std::function<void()>& command(const QString& name)
{
    return commands()[name];
}

namespace {

// The open child windows below a menu's own items, the active one ticked.
void listOpenWindows(QMenu* menu)
{
    // Runs each time the menu is about to show. The entries added last time are known by their
    // property and removed first, which leaves the menu's own items alone. actions() returns a
    // copy of the list, so removing during the loop does not disturb it.
    for (QAction* a : menu->actions())
        if (a->property("kovaWindowList").toBool())
            menu->removeAction(a), a->deleteLater();
    frmMDI* m = main_Window();
    if (!m)
        return;
    const QList<QMdiSubWindow*> windows = m->mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* sep = menu->addSeparator();
    sep->setProperty("kovaWindowList", true);
    int k = 0;
    for (QMdiSubWindow* w : windows) {
        // Hidden windows are passed over before the counter moves, so the numbers have no gaps.
        if (!w->isVisible())
            continue;
        // The ampersand makes the number's first digit the access key: the third visible window,
        // titled X, becomes "&3 X". The title is put in last, so a "%1" inside it is not taken for
        // a placeholder.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++k).arg(w->windowTitle()));
        a->setProperty("kovaWindowList", true);
        a->setCheckable(true);
        a->setChecked(w == m->mdiArea->activeSubWindow());
        // The window is the connection's context object, so the connection ends with it and the
        // closure never runs with a destroyed w.
        QObject::connect(a, &QAction::triggered, w, [m, w] { m->mdiArea->setActiveSubWindow(w); });
    }
}

}  // namespace

void build_MenuBar(QMenuBar& bar, const std::vector<MenuTitle>& titles, const std::vector<MenuItem>& items,
                   int windowList)
{
    bar.clear();
    int title = 0;
    for (const MenuTitle& t : titles) {
        // Counted up before use, so the first title is 1, as in the items' title field. windowList
        // is compared with the same count, and 0 gives no title a window list.
        ++title;
        QMenu* menu = bar.addMenu(QString::fromUtf8(t.caption));
        menu->setObjectName(QLatin1String(t.name));
        fill(*menu, items, title, false);
        if (title == windowList)
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { listOpenWindows(menu); });
    }
}

void build_MainMenu(QMainWindow& window)
{
    // 9 is the position of "窗口" among the titles.
    build_MenuBar(*window.menuBar(), main_Titles(), main_Items(), 9);
}

// Sets both conditions on every call, so whatever one child hid comes back when another becomes
// active. A null child has an empty name and shows everything. R_runview2 hides the titles
// themselves, init_VARview only the three station statistics.
void follow_ActiveChild(QMenuBar& bar, const QWidget* child)
{
    const QString name = child ? child->objectName() : QString();
    const bool ownMenu = name == QLatin1String("R_runview2");
    for (QAction* title : bar.actions())
        title->setVisible(!ownMenu);
    for (const char* station : {"m_793", "m_794", "m_795"})
        if (QAction* a = bar.findChild<QAction*>(QLatin1String(station)))
            a->setVisible(name != QLatin1String("init_VARview"));
}

// Returns true when the wheel was used up. Without a form, or on a form that has no scroll bar
// named VScroll1, it returns false and moves nothing.
bool wheel_WndProc(const QWheelEvent& e)
{
    const QPoint delta = e.angleDelta();
    // A purely sideways movement is left to others.
    if (delta.y() == 0 && delta.x() != 0)
        return false;
    QScrollBar* bar = cur_Form ? cur_Form->findChild<QScrollBar*>(QStringLiteral("VScroll1")) : nullptr;
    if (!bar)
        return false;
    // Turning the wheel away from the user gives a positive y and lowers the value, which scrolls
    // up. Deltas of 120 and 240 both move 10 units. At 95 with a maximum of 100, a step down gives
    // 105, held to 100.
    const int step = delta.y() <= 0 ? kWheelStep : -kWheelStep;
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
    // True also at the end of the range, so the event is not passed on there.
    return true;
}

// Accepts the event only when it scrolled something; otherwise the caller can let it take its
// usual way.
bool take_Wheel(QWheelEvent& e)
{
    if (!wheel_WndProc(e))
        return false;
    e.accept();
    return true;
}

void build_TreeMenu(QMenu& menu)
{
    // Cleared first, so the same menu can be filled again, and its items' enabled states are then
    // decided afresh.
    menu.clear();
    fill(menu, tree_Items(), 0, true);
}

// ---- commands ----

void cmd_None() {}

void cmd_NewModel()
{
    // Cleared before the handler runs, so that Comd1_Click starts from 0 whatever an earlier
    // command left here.
    kova::frmMDI::new_FileID = 0;
    kova::frmMDI::Comd1_Click();
}

void cmd_OpenModel()
{
    kova::frmMDI::Comd2_Click();
}

void cmd_SaveModel()
{
    kova::frmMDI::Comd6_Click();
}

void cmd_SaveAs()
{
    kova::frmMDI::save_as();
}

void cmd_Exit()
{
    // Goes through close(), which sends a close event, so the window can still refuse to go.
    if (frmMDI* m = mainWindow())
        m->close();
}

void cmd_Run()
{
    // The handler is passed to run_Command instead of being called here; cmd_Reset does the same
    // with its own.
    kova::frmMDI::run_Command(kova::frmMDI::Comd3_Click);
}

void cmd_Reset()
{
    kova::frmMDI::run_Command(kova::frmMDI::Comd5_Click);
}

QString report_Caption(int index)
{
    // An index outside 0 to 15 gives an empty caption, whereas report_Command throws for it.
    return index >= 0 && index < 16 ? QString::fromUtf8(kReportCaptions[index]) : QString();
}

std::function<void()>& report_Command(int index)
{
    // at() checks the range. A negative index turns into a huge size_t and so throws
    // std::out_of_range too. The reference lets a caller replace the label's command.
    return reportCommands().at(size_t(index));
}

void cmd_ReportBar()
{
    frmMDI* m = mainWindow();
    if (!m || bar_ModeID == 2)
        return;
    m->draw_modelMenu();
    // The flags only record what is wanted; sync_Bars then brings the bars in line with them.
    kova::frmMDI::tool_Bars().paletteShown = false;
    kova::frmMDI::tool_Bars().editShown = false;
    m->sync_Bars();
    // Hides by the old count, so this has to come before n_reportLabel is set to 16. The size test
    // covers a window with fewer labels.
    for (int i = 0; i < n_reportLabel && i < int(m->Label3.size()); ++i)
        m->Label3[size_t(i)]->hide();
    bar_ModeID = 2;
    n_reportLabel = 16;
    for (int i = 0; i < 16 && i < int(m->Label3.size()); ++i) {
        BorderLabel* l = m->Label3[size_t(i)];
        l->setText(report_Caption(i));
        // Greyed while the statistics window it opens is not there.
        l->setEnabled(static_cast<bool>(report_Command(i)));
        l->show();
        // Widths are in twips here, and all of them are set before the second loop places the
        // labels.
        tw::setWidth(l, 1000);
    }
    // Label 0 keeps its place and each following one starts where the one before it ends. With
    // label 0 at 0 and widths of 1000, label 3 lands at 3000. The width is read back from the
    // label, so the positions follow what it really has.
    for (int i = 1; i < 16 && i < int(m->Label3.size()); ++i) {
        const BorderLabel* prev = m->Label3[size_t(i - 1)];
        tw::setLeft(m->Label3[size_t(i)], tw::left(prev) + tw::width(prev));
    }
}

void cmd_EditToolbar()
{
    frmMDI* m = mainWindow();
    if (!m || bar_ModeID == 1)
        return;
    // The report labels leave first; then the palette and the edit bar come back through
    // sync_Bars.
    for (int i = 0; i < n_reportLabel && i < int(m->Label3.size()); ++i)
        m->Label3[size_t(i)]->hide();
    bar_ModeID = 1;
    kova::frmMDI::tool_Bars().paletteShown = true;
    kova::frmMDI::tool_Bars().editShown = true;
    m->sync_Bars();
}

void cmd_Tile()
{
    // arrange() takes 0 for cascading, 1 for tiling and 2 for the "排列" command.
    if (frmMDI* m = mainWindow())
        m->arrange(1);
}

void cmd_Arrange()
{
    if (frmMDI* m = mainWindow())
        m->arrange(2);
}

void cmd_Cascade()
{
    if (frmMDI* m = mainWindow())
        m->arrange(0);
}

void cmd_InfoWindow()
{
    frmMDI* m = mainWindow();
    if (!m)
        return;
    // The layout's size is noted before arrange(1) below, because tiling changes it. The later
    // steps use the noted size.
    const bool layoutShown = kova::R_Layout::layout_Shown == 1 && m->layout();
    QSize inner;
    if (layoutShown)
        inner = m->layout()->size();
    if (info_OpenID != 0)
        return;
    // Reached only while no information window is open, so a second call leaves the windows as
    // they are.
    m->arrange(1);
    m->load_Info();
    info_OpenID = 1;
    m->infoWindow()->showNormal();
    m->info()->show_Log();
    if (layoutShown) {
        QMdiSubWindow* lw = m->layoutWindow();
        QMdiSubWindow* iw = m->infoWindow();
        // The noted height is split one third to two thirds: 600 gives the information window 200
        // and the layout 400. Multiplying before dividing keeps the integer division from losing
        // more than one pixel in all.
        const int h = inner.height();
        const int w = inner.width();
        // Back to normal first, since a maximised or minimised child would not keep the sizes set
        // next.
        lw->showNormal();
        iw->resize(w, h * 2 / 6);
        lw->resize(w, h * 4 / 6);
        // Comes after the layout's resize, because it uses the new height to sit directly below
        // it.
        iw->move(lw->x(), lw->y() + lw->height());
    }
}

void cmd_CreateElement()
{
    frmMDI* m = mainWindow();
    if (!m)
        return;
    // 100 twips right of the model tree, at its top (the window's coordinates).
    const QRect tree(m->model_tree->mapTo(m, QPoint(0, 0)), m->model_tree->size());
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge. A
    // tree at x 0 and 200 pixels wide has right() 199 and its edge at 200; at 15 twips a pixel
    // that is 3000, and right_X becomes 3100. Both coordinates are set before m_create_Click,
    // which is given no position.
    m->right_X = tw::twips(tree.right() + 1) + 100;
    m->right_Y = tw::twips(tree.top());
    init_creModel::m_create_Click();
}

void cmd_LayoutWindow()
{
    // Refused while the editor or one of the dialogs named in dialogs_Blocking is open.
    frmMDI* m = mainWindow();
    if (!m || dialogs_Blocking())
        return;
    m->show_Layout(true);
    Model_drawings::redraw_Layout();
    Model_continuos::draw_allPipeFluids();
    // When check_interface counts something open, the windows are tiled again to make room for the
    // layout.
    if (dialogs_Open() > 0)
        cmd_Tile();
}

void cmd_Help()
{
    help_Window().open();
}

void cmd_Support()
{
    // A new window for each call. showModal returns only once it is closed, so the local object
    // outlasts its use; cmd_About works alike.
    support window;
    showModal(window);
}

void cmd_About()
{
    about window;
    showModal(window);
}

// ---- the main window's close ----

bool query_Close()
{
    return kova::frmMDI::MDIForm_QueryUnload();
}

int dialogs_Open()
{
    return kova::frmMDI::check_interface();
}

bool dialogs_Blocking()
{
    using namespace kova::frmMDI;
    // The editor blocks by its own counter, the other five by their slots in frm_OpenID, where a
    // value above 0 means open. A dialog whose slot is not in the list does not block.
    if (editor_OpenID > 0)
        return true;
    for (int slot : {DialogSlot::init_Function, DialogSlot::init_shift, DialogSlot::init_array,
                     DialogSlot::init_varable, DialogSlot::init_Import})
        if (frm_OpenID[size_t(slot)] > 0)
            return true;
    return false;
}

// ---- entry ----

int Main(QApplication& app, const QString& lockPath)
{
    // Taken before anything is built, and in scope until Main returns. A second start shows the
    // message and ends with code 0, not as an error.
    InstanceLock lock(lockPath);
    if (!lock.acquire()) {
        desktop().msgBox(QStringLiteral("本系统已经在运行，请先退出！"));
        return 0;
    }
    // The core starts from its fresh state: the resets are what wire the run's event handlers
    // and the script services; the layout then installs its drawing.
    reset_All();
    Model_drawings::install_Layout();
    // The standard dialogs (file, colour, font) speak the program's language, in its formats.
    const QtChinese qtChinese;
    // Override cursors are stacked, so each way out of the splash has to restore this one exactly
    // once: a failed load, a finished load, or a click on the splash before the window exists.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    std::unique_ptr<frmMDI> window;
    // -1 means that no end was asked for yet. The code is kept beside app.exit() because exit()
    // has no effect before exec() has started; without it, an end during splash->show() would be
    // lost and the loop would run on.
    int endCode = -1;
    auto end = [&](int code) {
        endCode = code;
        app.exit(code);
    };
    auto* splash = new startup;
    // The window is built on the first tick, so the splash is already up during the load. Later
    // ticks find window set and do not build another. The closures refer to locals of Main, which
    // is sound because the event loop runs inside it.
    splash->onTick = [&] {
        if (!window) {
            window = std::make_unique<frmMDI>();
            // The window is maximised from the start: the layout's sheet takes its size.
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                window->setGeometry(screen->availableGeometry());
            window->showMaximized();
            // A failed load ends the program with code 1. The window object itself is destroyed
            // further down, after the loop has ended.
            if (!window->MDIForm_Load()) {
                // The message is shown; nothing is left running half built.
                splash->close_Splash();
                QGuiApplication::restoreOverrideCursor();
                end(1);
                return;
            }
            splash->close_Splash();
            QGuiApplication::restoreOverrideCursor();
        }
        window->showMaximized();
    };
    splash->Label12->onClick = [&](int) {
        // Before the window exists, a click here ends the program with code 0. Afterwards it
        // merely closes the splash, and the cursor was already restored by the tick.
        const bool alone = !window;
        splash->close_Splash();
        if (alone) {
            QGuiApplication::restoreOverrideCursor();
            end(0);
        }
    };
    splash->show();
    // Showing the splash lets pending events run: the program may have ended already.
    const int code = endCode >= 0 ? endCode : app.exec();
    // The scripts' live instances terminate while the window and its desktop are there.
    Model_function::close_Engines();
    // Destroyed explicitly rather than at the end of the scope, which fixes the order: script
    // engines, then the window, then the trial workers. It may be null here, when the splash was
    // clicked away early.
    window.reset();
    // No trial worker outlives the program's window.
    kova::frmMDI::end_TrialWorkers();
    return code;
}

// Puts the module's state back without touching the screen: labels already shown stay as they are.
void reset_Module1()
{
    bar_ModeID = 0;
    n_reportLabel = 16;
    info_OpenID = 0;
    optRun_OpenID = 0;
    optView_OpenID = 0;
    cur_Form = nullptr;
    area_Width = 0;
    area_Height = 0;
    // Empties the list without running the discard functions, so windows registered there are
    // forgotten, not closed. To close them, discard_ModelWindows has to come first.
    reset_ModelWindows();
    reset_RuleOwners();
    // Undoes replacements made through report_Command(). Entries changed through command() are not
    // reset here.
    reportCommands() = statisticsCommands();
}

}  // namespace kova::ui::Module1
