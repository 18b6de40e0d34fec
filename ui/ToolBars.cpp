// The main window's tool bars, its element palette and what the layout's editing asks of the
// windows. The bars' state and commands are kova_core's (shell/Toolbars.h): a click passes the
// button's key and the window shows the state again.
#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "shell/LayoutEdit.h"
#include "shell/PaletteCommands.h"
#include "shell/Toolbars.h"
#include "ui/IconWindows.h"
#include "ui/LayoutDialogs.h"
#include "ui/Module1.h"
#include "ui/R_Layout.h"
#include "ui/SmallWindows.h"
#include "ui/ToolIcons.h"
#include "ui/Twips.h"
#include "ui/dialogs/ChartDialogs.h"
#include "ui/frmMDI.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace kova::ui {

namespace {

using kova::frmMDI::ToolButton;

// Element 0 of the array is skipped, so button k becomes the bar's action k - 1. dropDown and
// showButtons rely on that position, so nothing else may be added to the bar in between.
template <size_t N>
void addButtons(QToolBar* bar, int which, const std::array<ToolButton, N>& buttons,
                void (*click)(const QString&))
{
    for (size_t k = 1; k < N; ++k) {
        const ToolButton& b = buttons[k];
        QAction* a = bar->addAction(tool_Icon(which, int(k)), b.tip);
        a->setObjectName(bar->objectName() + QLatin1Char('_') + QString::number(k));
        a->setData(b.key);
        a->setToolTip(b.tip);
        a->setCheckable(b.check);
        // The handler keeps its own copy of the key, so it does not depend on the array after this
        // call.
        const QString key = b.key;
        // The triggered signal is used because setChecked does not emit it: showing the state
        // again cannot run a command.
        QObject::connect(a, &QAction::triggered, bar, [click, key] { click(key); });
    }
}

// A drop-down button: the button runs its own command, its arrow opens the entries.
void dropDown(QToolBar* bar, int k, const std::vector<std::pair<QString, QString>>& entries,
              void (*click)(const QString&))
{
    // The button number counts from 1 and must exist already, so addButtons has to run before
    // this.
    QAction* a = bar->actions().at(k - 1);
    auto* menu = new QMenu(bar);
    menu->setObjectName(a->objectName() + QStringLiteral("_menu"));
    for (const auto& [text, key] : entries) {
        QAction* e = menu->addAction(text);
        e->setObjectName(key);
        e->setData(key);
        // The key is copied under its own name because a structured binding cannot be captured
        // directly in C++17.
        QObject::connect(e, &QAction::triggered, bar, [click, key = key] { click(key); });
    }
    a->setMenu(menu);
    // MenuButtonPopup splits the button into a command part and an arrow part.
    if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
}

// Copies the stored state onto the actions by position, stopping at the shorter of the array and
// the bar.
template <size_t N>
void showButtons(QToolBar* bar, const std::array<ToolButton, N>& buttons, bool barEnabled)
{
    const QList<QAction*> actions = bar->actions();
    for (size_t k = 1; k < N && int(k) <= actions.size(); ++k) {
        QAction* a = actions.at(int(k) - 1);
        // Signals of the action are held back while its state is set, so no listener takes the
        // update for a user's change.
        const QSignalBlocker quiet(a);
        a->setChecked(buttons[k].pressed);
        // A button is usable only if both it and its bar are enabled: with the bar disabled, a
        // button marked enabled is still greyed.
        a->setEnabled(barEnabled && buttons[k].enabled);
    }
}

}  // namespace

// The buttons come first, because the drop-downs are attached to buttons 5 and 11 by position. The
// state is read here for keys, tips and icons; pressed and enabled marks are set by sync_Bars.
void frmMDI::buildToolBars()
{
    const kova::frmMDI::ToolBarState& s = kova::frmMDI::tool_Bars();
    addButtons(Toolbar1, 1, s.palette, kova::frmMDI::Toolbar1_ButtonClick);
    addButtons(Toolbar2, 2, s.edit, kova::frmMDI::Toolbar2_ButtonClick);
    addButtons(Toolbar3, 3, s.view, kova::frmMDI::Toolbar3_ButtonClick);
    std::vector<std::pair<QString, QString>> shapes;
    // A shape's key serves as its menu text as well, while the display entries below carry the two
    // separately.
    for (const QString& key : kova::frmMDI::shape_MenuKeys())
        shapes.emplace_back(key, key);
    dropDown(Toolbar1, 5, shapes, kova::frmMDI::Toolbar1_ButtonMenuClick);
    std::vector<std::pair<QString, QString>> display;
    for (const kova::frmMDI::MenuEntry& e : kova::frmMDI::display_MenuEntries())
        display.emplace_back(e.text, e.key);
    dropDown(Toolbar2, 11, display, kova::frmMDI::Toolbar2_ButtonMenuClick);
    for (QToolBar* bar : {Toolbar1, Toolbar2, Toolbar3}) {
        bar->setMovable(false);
        bar->resize(bar->sizeHint().width(), tw::px(420));
    }
    // These two bars start hidden, and the next sync_Bars shows or hides them by the stored state.
    Toolbar1->hide();
    Toolbar2->hide();
}

// State flows one way, from the core to the window. Anything that changes the bars' state has to
// end in this call, or the buttons go on showing the old one.
void frmMDI::sync_Bars()
{
    const kova::frmMDI::ToolBarState& s = kova::frmMDI::tool_Bars();
    showButtons(Toolbar1, s.palette, s.paletteEnabled);
    showButtons(Toolbar2, s.edit, true);
    showButtons(Toolbar3, s.view, true);
    Toolbar1->setVisible(s.paletteShown);
    Toolbar2->setVisible(s.editShown);
    model_tree->setEnabled(kova::frmMDI::run_View().treeEnabled);
    if (layout_)
        layout_->sync();
}

void frmMDI::ListView1_ItemClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // The layout window is recognised by its title, so this text must stay equal to the title that
    // window sets.
    const bool layoutCurrent =
        Module1::cur_Form && Module1::cur_Form->windowTitle() == QStringLiteral("布局窗口");
    // A true result clears the selection, so the palette shows no element as picked.
    if (kova::frmMDI::ListView1_ItemClick(item->text(), layoutCurrent))
        ListView1->clearSelection();
}

// The handlers that capture this need the main window to outlive them. layout_ is tested when a
// call is made, not here, so the calls can be installed before a layout window exists.
void frmMDI::installLayoutCalls()
{
    LayoutWindowCalls& calls = layout_WindowCalls();
    calls.popup_Edit = [this] {
        if (layout_)
            layout_->popup_Edit();
    };
    calls.popup_Graphic = [this] {
        if (layout_)
            layout_->popup_Graphic();
    };
    calls.show_TextDialog = [] { show_TextDialog(); };
    calls.show_Settings = [](bool modal) { show_Settings(modal); };
    calls.show_Timechart = [](bool modal) { show_TimeChart(modal); };
    calls.cmd_EditToolbar = [] { Module1::cmd_EditToolbar(); };
    calls.cmd_ReportBar = [] { Module1::cmd_ReportBar(); };
    calls.cmd_IconLibrary = [] {
        // The command is looked up at each call, so it may be registered later; an empty one does
        // nothing.
        if (const auto& f = Module1::command(QStringLiteral("cmd_IconLibrary")))
            f();
    };
    calls.cmd_PartIconLibrary = [] {
        if (const auto& f = Module1::command(QStringLiteral("cmd_PartIconLibrary")))
            f();
    };
    calls.hide_IconLibraries = [] {
        // The libraries are hidden, not closed, and only those that exist and are visible are
        // touched.
        for (IconLibraryKind kind : {IconLibraryKind::Devices, IconLibraryKind::Parts})
            if (IconLibraryWindow* w = icon_Window(kind); w && w->window()->isVisible())
                w->window()->hide();
    };
    calls.palette_Pointer = [this](const QString& file) {
        const QPixmap picture(file);
        // An empty name or a file that cannot be loaded as a picture brings back the normal
        // cursor. Otherwise the hot spot is the picture's top left corner.
        if (file.isEmpty() || picture.isNull())
            ListView1->unsetCursor();
        else
            ListView1->setCursor(QCursor(picture, 0, 0));
    };
    calls.show_Message = [this](const QString& text) { show_Notice(text, right_X, right_Y + 2000); };
    calls.focus_ModelTree = [this] {
        // Cleared before the focus moves, so that handlers run by setFocus already find it false.
        rightPressed_ = false;
        model_tree->setFocus();
    };
    calls.draw_modelMenu = [this] { draw_modelMenu(); };
    calls.sync = [this] { sync_Bars(); };
    // Settings opened from the model commands are modal in every case, whereas the layout's call
    // above leaves that to its caller.
    model_WindowCalls().show_Settings = [] { show_Settings(true); };
    Model_base::palette_Calls().end_Placing = [] { kova::R_Layout::end_PaletteElement(); };
}

}  // namespace kova::ui
