/*
 * Builds the main window and passes events between its controls and the model core. The
 * constructor creates the top bar, the side panel with its four tabs, the MDI area and the status
 * bar; MDIForm_Load must follow to create the layout window, load the model and set the scroll
 * ranges, and until it succeeds resizing and activation lay out nothing. User actions go largely
 * to kova::frmMDI and Module1, and the core answers through notify callbacks that end in
 * show_RunView and show_OptPanel. Positions are kept in twips, with draw_modelMenu as the main
 * layout pass and the current tab deciding which controls show. The destructor takes back the
 * callbacks that hold this window.
 */
#include "ui/frmMDI.h"

#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"
#include "engine/services/ServicesRun.h"
#include "explorer/ExplorerCalls.h"
#include "optimisation/OptFile.h"
#include "optimisation/ConvergenceChart.h"
#include "optimisation/OptTree.h"
#include "optimisation/RunPanel.h"
#include "optimisation/TrialRun.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutEdit.h"
#include "shell/MainShell.h"
#include "shell/PaletteCommands.h"
#include "shell/Toolbars.h"
#include "ui/Controls.h"
#include "ui/LayoutDialogs.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/R_Layout.h"
#include "ui/SmallWindows.h"
#include "ui/TreeIcons.h"
#include "ui/TreeOpen.h"
#include "ui/Twips.h"
#include "ui/ModelWindows.h"
#include "ui/OptWindows.h"
#include "ui/dialogs/DialogOpen.h"
#include "ui/dialogs/OptDialogs.h"
#include "ui/dialogs/SearchSettings.h"
#include "ui/dialogs/TrialPlacesDialog.h"
#include "ui/dialogs/init_creModel.h"
#include "ui/editor.h"
#include "ui/init_Function.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kova::ui {

using canvas::rgb;

namespace {

// Set by the constructor and cleared by the destructor, so main_Window gives null outside the
// window's life and callers have to test it.
frmMDI* g_main = nullptr;

constexpr int32_t kPanelBack = rgb(218, 224, 241);
constexpr int32_t kTopBarStart = rgb(232, 236, 246);

QLabel* label(const QString& caption, QWidget* parent, const QString& name, double width)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    tw::resize(l, width, 300);
    return l;
}

QLineEdit* textBox(const QString& text, QWidget* parent, const QString& name, double width, double height = 300)
{
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(name);
    tw::resize(t, width, height);
    return t;
}

QScrollBar* scrollBar(QWidget* parent, const QString& name)
{
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setObjectName(name);
    tw::resize(s, 1935, 300);
    return s;
}

QCheckBox* checkBox(const QString& caption, QWidget* parent, const QString& name, double left, double top)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(true);
    tw::setGeometry(c, left, top, 1455, 255);
    return c;
}

// The object name is built from the caption without its spaces: "Model Setting" becomes
// Frame_ModelSetting. Changing a caption therefore changes the name.
QGroupBox* frame(const QString& caption, QWidget* parent, double left, double top, double width, double height)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("Frame_") + QString(caption).remove(QLatin1Char(' ')));
    tw::setGeometry(f, left, top, width, height);
    return f;
}

// Arranges sub-windows one above another (horizontal tiles) or side by side.
void tile(QMdiArea* area, bool horizontal)
{
    // Hidden and minimised windows are left out, so they take no strip of the area.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        w->showNormal();
        if (horizontal) {
            // Both edges are computed from the full height, so rounding leaves no gap: a height of
            // 100 for three windows gives tops 0, 33 and 66 and heights 33, 33 and 34.
            const int top = r.height() * i / n;
            w->setGeometry(0, top, r.width(), r.height() * (i + 1) / n - top);
        } else {
            const int left = r.width() * i / n;
            w->setGeometry(left, 0, r.width() * (i + 1) / n - left, r.height());
        }
    }
}

// Cascades the sub-windows from the area's top left corner, each one title bar lower and to the
// right of the one before, keeping their sizes (the area's own cascade gives each window its
// size hint, a bare title bar for contents without a layout). A window that would start below
// the area's middle starts the next column at the top again.
void cascade(QMdiArea* area)
{
    const QRect r = area->viewport()->rect();
    int x = 0;
    int y = 0;
    int column = 0;
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (!w->isVisible() || w->isMinimized())
            continue;
        w->showNormal();
        // The window's height less its content's is the title bar with the frame; 20 pixels is the
        // least, so that windows never land exactly on each other.
        const int step = std::max(w->height() - w->widget()->height(), 20);
        // With an area 600 high and steps of 30, windows start at 0, 30 and so on down to 300; the
        // next would start at 330 and goes to the top again, at x 30.
        if (y > r.height() / 2) {
            column += step;
            x = column;
            y = 0;
        }
        w->move(x, y);
        x += step;
        y += step;
    }
}

}  // namespace

frmMDI* main_Window()
{
    return g_main;
}

frmMDI::frmMDI()
{
    // Set before anything is built, so that code called during construction already finds the
    // window through main_Window.
    g_main = this;
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("KOVA Process Zidezevore"));
    setWindowIcon(program_Icon());
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmMDI_client"));
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Has to run before the next line, since it creates the Picture3 added there; buildSidePanel
    // does the same for Picture1.
    buildTopBar(client);
    rows->addWidget(Picture3);
    auto* cols = new QHBoxLayout;
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(0);
    buildSidePanel(client);
    cols->addWidget(Picture1);
    mdiArea = new QMdiArea(client);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(fromVbColor(kova::frmMDI::panel_Color[0]));
    // The stretch of 1 gives the MDI area all the width that the panel's fixed width leaves over.
    cols->addWidget(mdiArea, 1);
    rows->addLayout(cols, 1);
    setCentralWidget(client);
    watchMouseMove(mdiArea->viewport(), [this] { MDIForm_MouseMove(); });
    mdiArea->viewport()->installEventFilter(this);

    buildStatusBar();
    m_tree = new QMenu(QStringLiteral("模型结构树"), this);
    m_tree->setObjectName(QStringLiteral("m_tree"));
    Module1::build_TreeMenu(*m_tree);
    Module1::build_MainMenu(*this);
    keep_FocusWithActiveChild(mdiArea);
    // The connection is kept so the destructor can cut it first: the area may still report
    // activations while its child windows are being torn down.
    menuFollow_ = connect(mdiArea, &QMdiArea::subWindowActivated, this,
                          [this](QMdiSubWindow* w) { Module1::follow_ActiveChild(*menuBar(), w ? w->widget() : nullptr); });

    kova::frmMDI::run_View().notify = [this] { show_RunView(); };
    Model_function::info_Log().notify = [this] {
        // A rule's print opens the window when it is closed; the text is the log's.
        Module1::cmd_InfoWindow();
        // A maximised layout window would cover the log, so the two are tiled one above the other.
        if (layoutWindow_ && layoutWindow_->isVisible() && layoutWindow_->isMaximized())
            arrange(1);
        if (info_)
            info_->show_Log();
    };
}

frmMDI::~frmMDI()
{
    // Everything handed to the core that captures this window is withdrawn here, because the
    // core's objects live on and would call into a destroyed window. The menu connection goes
    // first, so that the unloads below cause no menu change.
    disconnect(menuFollow_);
    model_WindowCalls() = ModelWindowCalls{};
    layout_WindowCalls() = LayoutWindowCalls{};
    Model_base::palette_Calls().end_Placing = nullptr;
    unload_Settings();
    unload_OptDialogs();
    unload_OptWindows();
    kova::frmMDI::run_View().notify = nullptr;
    kova::frmMDI::opt_PanelView().notify = nullptr;
    Model_function::info_Log().notify = nullptr;
    Model_base::model_tree().onEnsureVisible = nullptr;
    Model_base::model_tree().onSelect = nullptr;
    Model_base::model_tree().onCheck = nullptr;
    Model_base::file_Calls().place_Module = nullptr;
    Model_base::input_tree().onEnsureVisible = nullptr;
    Model_base::input_tree().onSelect = nullptr;
    // Only this window's own entry is cleared; if another main window has registered since, it
    // stays.
    if (g_main == this)
        g_main = nullptr;
}

// ---- building ----

void frmMDI::buildTopBar(QWidget* client)
{
    Picture3 = new Surface(client, QStringLiteral("Picture3"));
    Picture3->setFixedHeight(tw::px(420));
    Picture3->setBackColor(kTopBarStart);
    // Reaching the bare bar means the mouse has left the labels, so the border that
    // Label3_MouseMove drew is removed.
    Picture3->mouse.move = [this](Qt::MouseButtons, double, double) { clear_LabelBorders(); };
    // The pairs hold the addresses of the members, so one loop can create each bar and store it in
    // its own member.
    for (auto [bar, name] : {std::pair{&Toolbar1, "Toolbar1"}, {&Toolbar2, "Toolbar2"}, {&Toolbar3, "Toolbar3"}}) {
        *bar = new QToolBar(Picture3);
        (*bar)->setObjectName(QLatin1String(name));
        (*bar)->setIconSize(QSize(20, 20));
        tw::setGeometry(*bar, 0, 0, 600, 420);
    }
    buildToolBars();
    // Element 0 of the report labels as designed; the load adds 1 to 15.
    auto* l = new BorderLabel(QStringLiteral("报表"), Picture3, QStringLiteral("Label3"));
    l->index = 0;
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("微软雅黑"), 9);
    l->setFont(f);
    l->setBorderStyle(1);
    tw::setGeometry(l, 0, 0, 1005, 330);
    // Stays hidden here; loadReportLabels copies its look and handlers to the labels it adds and
    // shows those.
    l->hide();
    // The handlers receive the label's index, which is why the same two functions can serve every
    // copy.
    l->onClick = [this](int i) { Label3_Click(i); };
    l->onMouseMove = [this](int i) { Label3_MouseMove(i); };
    Label3.push_back(l);
}

void frmMDI::buildSidePanel(QWidget* client)
{
    Picture1 = new Surface(client, QStringLiteral("Picture1"));
    Picture1->setBackColor(kPanelBack);
    Picture1->mouse.move = [this](Qt::MouseButtons, double, double) { clear_LabelBorders(); };
    setPanelWidth(7100);

    Label4 = new QLabel(QStringLiteral("KOVA  Process Planning  Zidezevore Solutions For Automotive  and Oil-Gas Industry System"),
                        Picture1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    QFont banner(QStringLiteral("Verdana"), 10);
    banner.setPointSizeF(10.5);
    banner.setItalic(true);
    Label4->setFont(banner);
    Label4->setStyleSheet(QStringLiteral("color: #400000; background: transparent;"));
    tw::setGeometry(Label4, 240, 0, 5175, 615);

    SSTab1 = new TabStrip(Picture1, QStringLiteral("SSTab1"));
    SSTab1->setBackColor(kPanelBack);
    // The order fixes the tab numbers 0 to 3 that SSTab1_Click, showTabGroups and the run view's
    // tabEnabled rely on.
    for (const char* caption : {"仿真建模", "数据输入", "优化配置", "方案寻优"})
        SSTab1->tabs()->addTab(QString::fromUtf8(caption));
    // Assigned after the tabs are added, as the trees that a tab change shows and hides do not
    // exist yet.
    SSTab1->onClick = [this](int tab) { SSTab1_Click(tab); };
    // Moving onto the strip itself means that no button is under the mouse, so all three groups
    // lose their hover colour.
    SSTab1->mouse.move = [this](Qt::MouseButtons, double, double) {
        for (const auto* group : {&runGroup_, &optTreeGroup_, &optRunGroup_})
            for (CommandButton* b : *group)
                b->setBackColor(kButtonFace);
    };
    tw::setGeometry(SSTab1, 100, 550, 5880, 9000);

    for (auto [view, name] :
         {std::pair{&model_tree, "model_tree"}, {&input_tree, "input_tree"}, {&opt_tree, "opt_tree"}}) {
        *view = new QTreeView(SSTab1);
        (*view)->setObjectName(QLatin1String(name));
        (*view)->setHeaderHidden(true);
        (*view)->setIconSize(QSize(16, 16));
        tw::setGeometry(*view, 0, 0, 5850, 6000);
    }
    bindTree(model_tree, &Model_base::model_tree());
    bindTree(input_tree, &Model_base::input_tree());
    bindTree(opt_tree, &Model_base::opt_tree());
    // The tree data has no view of its own and asks for scrolling and selection through these
    // callbacks. They capture this window, so the destructor resets them.
    Model_base::model_tree().onEnsureVisible = [this](const QModelIndex& i) { model_tree->scrollTo(i); };
    Model_base::model_tree().onSelect = [this](const QModelIndex& i) { model_tree->setCurrentIndex(i); };
    Model_base::model_tree().onCheck = [](int entry) { kova::frmMDI::model_tree_NodeCheck(entry); };
    // An imported module is placed on the layout, which is shown for it.
    Model_base::file_Calls().place_Module = [this](const ModelPtr& top) {
        if (!layoutWindow_ || !layoutWindow_->isVisible())
            show_Layout(true);
        kova::R_Layout::place_Module(top);
    };
    Model_base::input_tree().onEnsureVisible = [this](const QModelIndex& i) { input_tree->scrollTo(i); };
    Model_base::input_tree().onSelect = [this](const QModelIndex& i) { input_tree->setCurrentIndex(i); };
    input_tree->hide();
    opt_tree->hide();
    connect(model_tree, &QTreeView::clicked, this, [this](const QModelIndex& i) { onModelTreeClicked(i); });
    // The view knows only a model index; it is turned into the entry number and then into the key,
    // which identifies the element to open.
    connect(model_tree, &QTreeView::doubleClicked, this, [](const QModelIndex& i) {
        controls::TreeView& tree = Model_base::model_tree();
        model_tree_DblClick(tree.key(tree.entryIndex(i)));
    });
    connect(input_tree, &QTreeView::doubleClicked, this, [](const QModelIndex& i) {
        controls::TreeView& tree = Model_base::input_tree();
        const int entry = tree.entryIndex(i);
        input_tree_DblClick(tree.key(entry), tree.text(entry));
    });
    // Mouse events of a tree view arrive at its viewport. eventFilter watches it for the right
    // press.
    model_tree->viewport()->installEventFilter(this);
    // sel_TreeNode is shared with the model tree, so the number means an entry of whichever tree
    // was clicked last.
    connect(opt_tree, &QTreeView::clicked, this,
            [](const QModelIndex& i) { Model_base::sel_TreeNode = Model_base::opt_tree().entryIndex(i); });
    connect(opt_tree, &QTreeView::doubleClicked, this, [](const QModelIndex& i) {
        Model_base::sel_TreeNode = Model_base::opt_tree().entryIndex(i);
        ui::opt_tree_DblClick(Model_base::sel_TreeNode);
    });

    buildRunPanel();
    buildOptPanel();

    ListView1 = new QListWidget(Picture1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setViewMode(QListView::IconMode);
    // Top to bottom without wrapping gives a single column, and Static movement keeps the user
    // from dragging the icons out of place.
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setWrapping(false);
    ListView1->setMovement(QListView::Static);
    tw::setGeometry(ListView1, 5840, 550, 1200, 9000);
    connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListView1_ItemClick(item); });

    Label1 = new Surface(Picture1, QStringLiteral("Label1"));
    Label1->setBackColor(kPanelBack);
    Label1->setCursor(Qt::SizeHorCursor);
    tw::setGeometry(Label1, 7060, 0, 135, 9000);
    // Label1 is the splitter strip. Pressing notes the grip point, moving resizes the panel and
    // releasing enforces the least width.
    Label1->mouse.down = [this](Qt::MouseButton b, double x, double) { Label1_MouseDown(b, x); };
    Label1->mouse.move = [this](Qt::MouseButtons b, double x, double) { Label1_MouseMove(b, x); };
    Label1->mouse.up = [this](Qt::MouseButton b, double, double) { Label1_MouseUp(b); };
}

void frmMDI::buildRunPanel()
{
    // Takes the member pointer by reference to fill it, and adds the button to runGroup_, the set
    // within which hoverGroup lights one button at a time.
    auto button = [this](CommandButton*& b, const char* caption, const char* name) {
        b = new CommandButton(QString::fromUtf8(caption), SSTab1, QLatin1String(name));
        tw::resize(b, 1250, 375);
        runGroup_.push_back(b);
    };
    button(Comd1, "新建模型", "Comd1");
    button(Comd2, "打开模型", "Comd2");
    button(Comd3, "运行模型", "Comd3");
    button(Comd4, "停止运行", "Comd4");
    button(Comd5, "重置模型", "Comd5");
    button(Comd6, "保存模型", "Comd6");
    button(Comd7, "建模设置", "Comd7");
    button(Comd8, "快速运行", "Comd8");
    for (CommandButton* b : runGroup_)
        b->onMouseMove = [this, b] { hoverGroup(runGroup_, b); };
    Label6 = label(QStringLiteral("仿真时长"), SSTab1, QStringLiteral("Label6"), 735);
    Label2 = label(QStringLiteral("速度"), SSTab1, QStringLiteral("Label2"), 375);
    Label9 = label(QStringLiteral("范围"), SSTab1, QStringLiteral("Label9"), 375);
    Label5 = label(QStringLiteral("显示速度"), SSTab1, QStringLiteral("Label5"), 735);
    Label7 = label(QStringLiteral("范围"), SSTab1, QStringLiteral("Label7"), 375);
    Text2 = textBox(QStringLiteral("8760"), SSTab1, QStringLiteral("Text2"), 955);
    Text3 = textBox(QStringLiteral("200"), SSTab1, QStringLiteral("Text3"), 735);
    Text1 = textBox(QStringLiteral("100"), SSTab1, QStringLiteral("Text1"), 735);
    HScroll1 = scrollBar(SSTab1, QStringLiteral("HScroll1"));
    HScroll2 = scrollBar(SSTab1, QStringLiteral("HScroll2"));
    // The design values of the bars, before the load reads the range fields.
    applyScroll(HScroll1, 200, 10, 20, 10);
    applyScroll(HScroll2, 100, 5, 10, 10);

    connect(Comd7, &QPushButton::clicked, this, [] { kova::frmMDI::Comd7_Click(); });
    connect(Comd1, &QPushButton::clicked, this, [] { kova::frmMDI::Comd1_Click(); });
    connect(Comd2, &QPushButton::clicked, this, [] { kova::frmMDI::Comd2_Click(); });
    connect(Comd6, &QPushButton::clicked, this, [] { kova::frmMDI::Comd6_Click(); });
    // A run changes no model: closing, Open and New ask only after an edit.
    connect(Comd3, &QPushButton::clicked, this, [] { kova::frmMDI::run_Command(kova::frmMDI::Comd3_Click); });
    connect(Comd4, &QPushButton::clicked, this, [] { kova::frmMDI::Comd4_Click(); });
    connect(Comd5, &QPushButton::clicked, this, [] { kova::frmMDI::run_Command(kova::frmMDI::Comd5_Click); });
    connect(Comd8, &QPushButton::clicked, this, [] { kova::frmMDI::run_Command(kova::frmMDI::Comd8_Click); });
    // Connected after applyScroll has set the design values, so those are not passed to the core
    // as changes; MDIForm_Load sends the first real values.
    connect(HScroll1, &QScrollBar::valueChanged, this, [](int v) { kova::frmMDI::HScroll1_Change(v); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [](int v) { kova::frmMDI::HScroll2_Change(v); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    // The two range fields take effect when the focus leaves them, so a half-typed number does not
    // change a bar's range. Text2, by contrast, reports every change.
    watchFocusOut(Text3, [this] { Text3_LostFocus(); });
    watchFocusOut(Text1, [this] { Text1_LostFocus(); });
}

void frmMDI::buildOptPanel()
{
    // Like the helper of the run panel, but with parent, group and width as arguments, since the
    // buttons belong to two tabs and differ in size.
    auto button = [](CommandButton*& b, const char* caption, const char* name, QWidget* parent,
                     std::vector<CommandButton*>& group, double w) {
        b = new CommandButton(QString::fromUtf8(caption), parent, QLatin1String(name));
        tw::resize(b, w, 375);
        group.push_back(b);
    };
    button(Comd13, "打开文件", "Comd13", SSTab1, optTreeGroup_, 1215);
    button(Comd14, "保存文件", "Comd14", SSTab1, optTreeGroup_, 1215);
    button(Comd10, "变量管理", "Comd10", SSTab1, optTreeGroup_, 1215);
    button(Comd11, "约束定义", "Comd11", SSTab1, optTreeGroup_, 1215);
    for (CommandButton* b : optTreeGroup_) {
        b->onMouseMove = [this, b] { hoverGroup(optTreeGroup_, b); };
        // Hidden from the start because the window opens on tab 0; open_Optree_Button shows them
        // on tab 2.
        b->hide();
    }
    connect(Comd13, &QPushButton::clicked, this, [] { kova::frmMDI::Comd13_Click(); });
    connect(Comd14, &QPushButton::clicked, this, [] { kova::frmMDI::Comd14_Click(); });
    connect(Comd10, &QPushButton::clicked, this, [] { ui::Comd10_Click(); });
    connect(Comd11, &QPushButton::clicked, this, [] { ui::Comd11_Click(); });

    Picture2 = new Surface(SSTab1, QStringLiteral("Picture2"));
    Picture2->setBackColor(kPanelBack);
    tw::setGeometry(Picture2, 0, 0, 4815, 7215);
    Picture2->hide();

    QGroupBox* model = frame(QStringLiteral("Model Setting"), Picture2, 360, 240, 4575, 975);
    tw::move(label(QStringLiteral("仿真时长"), model, QStringLiteral("Label8"), 855), 120, 360);
    Text4 = textBox(QStringLiteral("1440"), model, QStringLiteral("Text4"), 975, 375);
    tw::move(Text4, 960, 360);
    tw::move(label(QStringLiteral("重复次数"), model, QStringLiteral("Label10"), 855), 2640, 360);
    Text5 = textBox(QStringLiteral("1"), model, QStringLiteral("Text5"), 975, 375);
    tw::move(Text5, 3480, 360);

    QGroupBox* opt = frame(QStringLiteral("Optimization"), Picture2, 360, 1320, 4575, 1335);
    tw::move(label(QStringLiteral("目标函数"), opt, QStringLiteral("Label12"), 1215), 240, 360);
    Combo1 = new QComboBox(opt);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    tw::setGeometry(Combo1, 240, 720, 2415, 345);
    tw::move(label(QStringLiteral("优化目标"), opt, QStringLiteral("Label11"), 1215), 2880, 360);
    Combo2 = new QComboBox(opt);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    tw::setGeometry(Combo2, 2880, 720, 1455, 345);

    QGroupBox* algorithm = frame(QStringLiteral("Algorithm"), Picture2, 360, 2760, 4575, 975);
    tw::move(label(QStringLiteral("优化算法"), algorithm, QStringLiteral("Label13"), 855), 120, 360);
    Combo3 = new QComboBox(algorithm);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    tw::setGeometry(Combo3, 960, 360, 2055, 345);
    // A list whose text can be typed, as the form's combo; what is typed stays as typed.
    Combo3->setEditable(true);
    // Without this, Enter would add the typed text to the list. The completer is removed as well,
    // since it could turn a typed "Ran" into "Random".
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setCompleter(nullptr);
    // activated fires only on a choice by the user, so the setCurrentIndex in SSTab1_Click opens
    // no settings dialog.
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo3_Click(); });
    Command6 = new CommandButton(QStringLiteral("运行位置"), algorithm, QStringLiteral("Command6"));
    tw::setGeometry(Command6, 3135, 345, 1320, 375);
    connect(Command6, &QPushButton::clicked, this, [] { show_TrialPlaces(); });

    QGroupBox* display = frame(QStringLiteral("Display"), Picture2, 360, 3840, 4575, 1335);
    tw::move(label(QStringLiteral("显示样本数"), display, QStringLiteral("Label15"), 975), 120, 360);
    Text7 = textBox(QStringLiteral("100"), display, QStringLiteral("Text7"), 975, 375);
    tw::move(Text7, 1080, 360);
    tw::move(label(QStringLiteral("Y轴刻度线"), display, QStringLiteral("Label14"), 975), 2160, 360);
    Text9 = textBox(QStringLiteral("5"), display, QStringLiteral("Text9"), 1335, 375);
    tw::move(Text9, 3120, 360);
    Check1 = checkBox(QStringLiteral("显示图形"), display, QStringLiteral("Check1"), 120, 840);
    Check2 = checkBox(QStringLiteral("显示报表"), display, QStringLiteral("Check2"), 1200, 840);
    Check3 = checkBox(QStringLiteral("显示X轴网格"), display, QStringLiteral("Check3"), 3120, 720);
    Check4 = checkBox(QStringLiteral("显示Y轴网格"), display, QStringLiteral("Check4"), 3120, 960);
    tw::setWidth(Check1, 1035);
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });

    QGroupBox* running = frame(QStringLiteral("Runing"), Picture2, 360, 5280, 4575, 2055);
    button(Command1, "方案空间", "Command1", running, optRunGroup_, 975);
    tw::move(Command1, 120, 480);
    button(Command2, "应用约束", "Command2", running, optRunGroup_, 975);
    tw::move(Command2, 120, 960);
    button(Command3, "运行", "Command3", running, optRunGroup_, 855);
    tw::move(Command3, 3480, 600);
    button(Command4, "停止", "Command4", running, optRunGroup_, 855);
    tw::move(Command4, 3480, 1080);
    button(Command5, "运行评估", "Command5", running, optRunGroup_, 975);
    tw::move(Command5, 120, 1440);
    for (CommandButton* b : optRunGroup_) {
        b->onMouseMove = [this, b] { hoverGroup(optRunGroup_, b); };
        b->hide();
    }
    connect(Command1, &QPushButton::clicked, this, [] { kova::frmMDI::opt_SpaceSize(); });
    connect(Command2, &QPushButton::clicked, this, [] { kova::frmMDI::opt_FeasibleCount(); });
    connect(Command3, &QPushButton::clicked, this, [] { kova::frmMDI::opt_Run(); });
    connect(Command4, &QPushButton::clicked, this, [] { kova::frmMDI::opt_Stop(); });
    connect(Command5, &QPushButton::clicked, this, [] { kova::frmMDI::opt_Estimate(); });
    // Leaving a button for the frame around it takes the hover colour off the whole group.
    watchMouseMove(running, [this] {
        for (CommandButton* b : optRunGroup_)
            b->setBackColor(kButtonFace);
    });
    Text6 = textBox(QString(), running, QStringLiteral("Text6"), 1455, 375);
    tw::move(Text6, 1200, 480);
    Text8 = textBox(QString(), running, QStringLiteral("Text8"), 1455, 375);
    tw::move(Text8, 1200, 960);
    Text6->setReadOnly(true);
    Text8->setReadOnly(true);

    // The searches read the panel's settings from the core, kept as the user edits them.
    OptRunPanel& panel = kova::frmMDI::opt_Panel();
    // Capturing the reference binds to the core's object, not to the local name, so it stays valid
    // after this function returns. The texts given at creation were set before these connections;
    // only later changes are written through them.
    connect(Text4, &QLineEdit::textChanged, this, [&panel](const QString& t) { panel.runLength = t; });
    connect(Text5, &QLineEdit::textChanged, this, [&panel](const QString& t) { panel.repeats = t; });
    connect(Text7, &QLineEdit::textChanged, this, [&panel](const QString& t) { panel.samples = t; });
    connect(Combo1, &QComboBox::currentTextChanged, this, [&panel](const QString& t) { panel.objective = t; });
    connect(Combo2, &QComboBox::currentTextChanged, this, [&panel](const QString& t) { panel.goal = t; });
    connect(Combo3, &QComboBox::currentTextChanged, this, [&panel](const QString& t) { panel.method = t; });
    kova::frmMDI::opt_PanelView().notify = [this] { show_OptPanel(); };
}

void frmMDI::show_OptPanel()
{
    // Runs when the core calls opt_PanelView's notify, and brings the panel, the two result
    // windows and the rest of the main window in line with the state of the search.
    const OptPanelView& v = kova::frmMDI::opt_PanelView();
    Text6->setText(v.spaceText);
    Text8->setText(v.feasibleText);
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo3),
                       static_cast<QWidget*>(Check1), static_cast<QWidget*>(Check2), static_cast<QWidget*>(Check3),
                       static_cast<QWidget*>(Check4)})
        w->setEnabled(v.listsEnabled);
    // Command4 is missing from the list on purpose of use: it is the stop button and has to work
    // while a search runs.
    for (CommandButton* b : {Command1, Command2, Command3, Command5, Command6})
        b->setEnabled(!v.searching);
    // Chart and results exist only after load_OptWindows, so each is synchronised only if it is
    // there.
    if (ui::init_OPTrun* chart = chart_Window())
        chart->sync();
    if (ui::init_OPTview* results = results_Window())
        results->sync();
    // Nothing else may change the model under a search: the menus, the edit and palette bars.
    for (QWidget* w : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(Toolbar1),
                       static_cast<QWidget*>(Toolbar2), static_cast<QWidget*>(ListView1)})
        w->setEnabled(!v.searching);
}

void frmMDI::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(tw::px(375));
    StatusBar1->setSizeGripEnabled(false);
    // The panels are numbered from 1, leaving slot 0 unused. The fifth gets the stretch and takes
    // the remaining width.
    for (int i = 1; i <= 5; ++i) {
        panels[size_t(i)] = new QLabel(StatusBar1);
        panels[size_t(i)]->setObjectName(QStringLiteral("Panel%1").arg(i));
        StatusBar1->addWidget(panels[size_t(i)], i == 5 ? 1 : 0);
    }
    panels[3]->setMinimumWidth(tw::px(2400));
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setFormat(QStringLiteral("仿真计算进度... %p%"));
    // Wide enough for its whole label at 100 %, which the status bar would otherwise cut.
    ProgressBar1->setMinimumWidth(ProgressBar1->fontMetrics().horizontalAdvance(QStringLiteral("仿真计算进度... 100%"))
                                  + tw::px(600));
    // show_RunView makes it visible when the run view asks for progress.
    ProgressBar1->hide();
    StatusBar1->addPermanentWidget(ProgressBar1);
    setStatusBar(StatusBar1);
}

void frmMDI::bindTree(QTreeView* view, QAbstractItemModel* model)
{
    using controls::TreeView;
    // Ties view and model together for the expanded state, in both directions: the model's
    // ExpandedRole opens and closes entries, and what the user opens or closes is written back.
    // The circle ends by itself, because setting a state the view already has raises no signal.
    view->setModel(model);
    auto applyExpanded = [view, model](const QModelIndex& i) {
        view->setExpanded(i, model->data(i, TreeView::ExpandedRole).toBool());
    };
    // Acts only on a change of the expanded role of a single entry; other changes, such as a new
    // text, leave the view's branches alone.
    connect(model, &QAbstractItemModel::dataChanged, view,
            [applyExpanded](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (roles.contains(TreeView::ExpandedRole) && from == to)
                    applyExpanded(from);
            });
    // New rows start collapsed in the view whatever the model says, so their state is applied
    // after insertion. The parent is done too, since a state set while it had no children may not
    // have shown.
    connect(model, &QAbstractItemModel::rowsInserted, view,
            [model, applyExpanded](const QModelIndex& parent, int first, int last) {
                for (int r = first; r <= last; ++r)
                    applyExpanded(model->index(r, 0, parent));
                if (parent.isValid())
                    applyExpanded(parent);
            });
    connect(view, &QTreeView::expanded, model, [model](const QModelIndex& i) {
        model->setData(i, true, TreeView::ExpandedRole);
    });
    connect(view, &QTreeView::collapsed, model, [model](const QModelIndex& i) {
        model->setData(i, false, TreeView::ExpandedRole);
    });
}

void frmMDI::applyScroll(QScrollBar* bar, int max, int smallChange, int largeChange, int value)
{
    // The range is set before the value because a scroll bar limits its value to the current
    // range: with the maximum still at 99, a value of 150 would end as 99.
    bar->setMinimum(0);
    bar->setMaximum(max);
    bar->setSingleStep(smallChange);
    bar->setPageStep(largeChange);
    bar->setValue(value);
}

// ---- the load ----

void frmMDI::loadReportLabels()
{
    // Adds labels 1 to 15 behind the design label, taking caption, font, border and handlers from
    // it. It appends to Label3, so it may run only once.
    BorderLabel* first = Label3[0];
    for (int i = 1; i <= 15; ++i) {
        auto* l = new BorderLabel(first->text(), Picture3, QStringLiteral("Label3"));
        l->index = i;
        l->setAlignment(first->alignment());
        l->setFont(first->font());
        l->setBorderStyle(first->borderStyle());
        const BorderLabel* prev = Label3.back();
        // Each label starts where the one before ends: at a width of 1005 twips, label 3 starts at
        // 3015.
        tw::setGeometry(l, tw::left(prev) + tw::width(prev), tw::top(first), tw::width(first), tw::height(first));
        l->show();
        l->onClick = first->onClick;
        l->onMouseMove = first->onMouseMove;
        Label3.push_back(l);
    }
}

bool frmMDI::MDIForm_Load()
{
    // Gives false after a message when the model cannot be loaded or a range field cannot be read;
    // loaded_ then stays false. The steps depend on their order: icons before the trees fill,
    // window calls before the layout, and the layout before the model.
    kova::frmMDI::init_Colors();
    Picture1->setBackColor(kPanelBack);
    Picture3->setBackColor(kTopBarStart);
    Label1->setBackColor(kPanelBack);
    mdiArea->setBackground(fromVbColor(kova::frmMDI::panel_Color[0]));
    kova::frmMDI::Node_SelectedColor = rgb(51, 153, 255);
    // Matches the labels 0 to 15 that the next line completes; the loops over the labels stop at
    // this number.
    Module1::n_reportLabel = 16;
    loadReportLabels();

    const QList<QIcon> pictures = ImageList3();
    Model_base::model_tree().setImageList(pictures);
    Model_base::input_tree().setImageList(pictures);
    Model_base::opt_tree().setImageList(pictures);

    // The layout window comes first: the new model's sheet is its size.
    installWindowCalls();
    // Forces the pending layout to be worked out now. Otherwise the MDI area would not have its
    // real size yet, and the layout window, and with it the model's sheet, would take a wrong one.
    if (QLayout* l = centralWidget()->layout())
        l->activate();
    show_Layout(true);
    if (const std::optional<kova::frmMDI::LoadFailure> failure = kova::frmMDI::load_Model()) {
        desktop().msgBox(kova::frmMDI::load_FailureText(failure->description, failure->number, failure->source));
        return false;
    }
    draw_designElement();

    kova::frmMDI::ScrollRange range;
    // Fills range from the text of the field; a text that gives no range ends the load with a
    // message.
    if (!kova::frmMDI::scroll_Range(Text3->text(), range)) {
        desktop().msgBox(kova::frmMDI::speedRange_Error());
        return false;
    }
    applyScroll(HScroll1, range.max, range.smallChange, range.largeChange, range.value);
    // Called by hand because the bar sends no change when its new value equals the old one, for
    // instance the design value 10.
    kova::frmMDI::HScroll1_Change(HScroll1->value());
    if (!kova::frmMDI::scroll_Range(Text1->text(), range)) {
        desktop().msgBox(kova::frmMDI::displayRange_Error());
        return false;
    }
    applyScroll(HScroll2, range.max, range.smallChange, range.largeChange, range.value);
    kova::frmMDI::HScroll2_Change(HScroll2->value());
    auto& view = kova::frmMDI::run_View();
    view.partAnimation = view.fluidAnimation = view.pathAnimation = true;

    panel_Margin = 500.0;
    // 7600 less the margin of 500 is 7100, the width buildSidePanel started with.
    setPanelWidth(7600.0 - panel_Margin);

    // Set last, so that resize and activation events during the load do not start a layout pass on
    // a half-built window.
    loaded_ = true;
    Module1::cmd_ReportBar();
    // Shows the state the core has reached so far, including what was published before the window
    // was ready.
    show_RunView();
    return true;
}

// What the model commands ask of the windows.
void frmMDI::installWindowCalls()
{
    ModelWindowCalls& calls = model_WindowCalls();
    // Answers in twips. Before a layout window exists the work area stands in for it, so the model
    // always gets a size.
    calls.layout_WindowSize = [this]() -> std::pair<float, float> {
        const QWidget* w = layoutWindow_ ? static_cast<QWidget*>(layoutWindow_) : mdiArea->viewport();
        return {float(tw::twips(w->width())), float(tw::twips(w->height()))};
    };
    // The canvas takes its new size first; sync then brings the visible window in line with it.
    calls.size_Canvas = [this](float width, float height) {
        kova::R_Layout::size_Canvas(width, height);
        if (layout_)
            layout_->sync();
    };
    calls.close_ModelWindows = [] {
        // The editor first: a dialog whose text it edits closes only after it.
        close_Editor();
        if (init_Function* f = current_FunctionDialog())
            f->window()->close();
        discard_ModelWindows();
    };
    // right_X and right_Y hold the last right press in the model tree, so the notice appears 2000
    // twips below that point.
    Model_base::explorer_Calls().notice = [this](const QString& text) { show_Notice(text, right_X, right_Y + 2000); };
    Model_base::palette_Calls().ask_NewNode = [](int listPosition) { init_creModel::ask_PaletteName(listPosition); };
    installLayoutCalls();
    calls.clear_OptWindows = [this] {
        // The windows are only hidden and remain available for the next visit to the search tab.
        // These names are the sub-windows; kova::init_OPTrun below is the core's chart of the same
        // name.
        for (QWidget* w : {init_OPTrun, init_OPTview})
            if (w)
                w->hide();
        if (chart_Window()) {
            // Wipes the old curve and draws the time axis again, so that the chart is empty but
            // not blank when next shown.
            kova::init_OPTrun::Picture1().cls();
            kova::init_OPTrun::draw_TimeAxis();
        }
    };
    install_GridWindows();
    install_ElementDialogs();
}

// ---- activation and resizing ----

void frmMDI::MDIForm_Activate()
{
    // Setting sizes can bring further resize or activation events back here; laying_ keeps such a
    // nested call from starting a second pass.
    if (laying_)
        return;
    laying_ = true;
    draw_modelMenu();
    if (layout_)
        layout_->reset_DisScreen();
    // Comes after draw_modelMenu, which shows the model tree and hides the other two whatever the
    // tab; this puts back what the current tab needs.
    showTabGroups();
    laying_ = false;
}

void frmMDI::showTabGroups()
{
    // Shows one tree at most and one set of controls, with everything of the other tabs switched
    // off. Tab 3 has no tree and shows the search panel instead.
    const int tab = SSTab1->tab();
    model_tree->setVisible(tab == 0);
    input_tree->setVisible(tab == 1);
    opt_tree->setVisible(tab == 2);
    if (tab == 0)
        open_Modeltree_Button();
    else
        close_Modeltree_Button();
    if (tab == 2)
        open_Optree_Button();
    else
        close_Optree_Button();
    if (tab == 3)
        open_SearchOpt_Button();
    else
        close_SearchOpt_Button();
}

void frmMDI::MDIForm_MouseMove()
{
    clear_LabelBorders();
}

void frmMDI::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (loaded_)
        MDIForm_Activate();
}

void frmMDI::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The event comes both when the window becomes active and when it stops being so;
    // isActiveWindow lets only the first through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
        MDIForm_Activate();
}

bool frmMDI::eventFilter(QObject* watched, QEvent* e)
{
    // A press on the work area outside the child windows.
    if (watched == mdiArea->viewport() && e->type() == QEvent::MouseButtonPress)
        kova::frmMDI::MDIForm_MouseDown();
    // A right-button press in the model tree: where the tree commands place what they show.
    if (watched == model_tree->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            // The point is kept relative to SSTab1 and in twips, the form in which notices are
            // later placed.
            const QPoint p = model_tree->viewport()->mapTo(SSTab1, m->position().toPoint());
            right_X = tw::twips(p.x());
            right_Y = tw::twips(p.y());
            // Must be set before onModelTreeClicked is called below, which reads it to decide on
            // the pop-up menu.
            rightPressed_ = true;
            // The view selects nothing on a right press: the click reaches the entry here.
            const QModelIndex i = model_tree->indexAt(m->position().toPoint());
            if (i.isValid())
                onModelTreeClicked(i);
            // The press is swallowed, so the view does not handle it a second time.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMDI::closeEvent(QCloseEvent* e)
{
    // A refusal in query_Close keeps the program open with nothing closed yet; the child windows
    // are touched only after it agrees.
    if (!Module1::query_Close()) {
        e->ignore();
        return;
    }
    // The child windows go first; the layout window really unloads now.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        w->close();
    e->accept();
    // Ends the event loop explicitly, so the program does not depend on other top-level windows
    // being closed.
    QCoreApplication::quit();
}

// ---- side panel ----

double frmMDI::panelWidth() const
{
    return panelW_;
}

void frmMDI::setPanelWidth(double twips)
{
    // The panel lies in the window's layout: only its width is ours.
    panelW_ = twips;
    // Qt gets whole pixels, while panelW_ keeps the exact twips; reading the width back from the
    // widget would bring in rounding.
    Picture1->setFixedWidth(tw::px(twips));
}

void frmMDI::innerWidths(double w)
{
    // The horizontal part of draw_modelMenu, cheap enough for each move of the splitter. At a
    // width of 7100 and a margin of 500, c is 5400, the trees become 5610 wide and SSTab1 5640.
    const double c = w - (2200.0 - panel_Margin);
    for (QWidget* t : {static_cast<QWidget*>(model_tree), static_cast<QWidget*>(input_tree),
                       static_cast<QWidget*>(opt_tree), static_cast<QWidget*>(Picture2)})
        tw::setWidth(t, c + 70 + 140);
    tw::setWidth(SSTab1, c + 240);
    // Keeps the palette list 100 twips to the right of the tabs: 100 + 5640 + 100 gives 5840, its
    // design position.
    tw::setLeft(ListView1, tw::left(SSTab1) + tw::width(SSTab1) + 100);
    ListView1->update();
}

void frmMDI::draw_modelMenu()
{
    // The height is 0 while the panel has not been laid out; sizes computed from it would be
    // meaningless, so the pass is skipped.
    const double h = tw::twips(Picture1->height());
    if (h == 0.0)
        return;
    const double w = panelWidth();
    const double mainH = tw::twips(height());
    const double m = panel_Margin;
    // The work area is what the full-width top bar has left beside the panel.
    work_AreaW = std::round(tw::twips(Picture3->width()) - w);
    work_AreaH = std::round(h - 375);
    // The strip starts 40 twips inside the panel's edge; Label1_MouseMove adds the same 40 to get
    // from strip to panel width, so both must change together. Raising it keeps it reachable above
    // its neighbours.
    tw::setGeometry(Label1, w - 40, 0, tw::width(Label1), h);
    Label1->raise();
    Picture3->setBackColor(kPanelBack);
    model_tree->show();
    input_tree->hide();
    opt_tree->hide();
    tw::move(SSTab1, 100, 550);
    tw::setWidth(SSTab1, w - (2200 - m) + 240);
    for (QWidget* t : {static_cast<QWidget*>(model_tree), static_cast<QWidget*>(input_tree),
                       static_cast<QWidget*>(opt_tree), static_cast<QWidget*>(Picture2)}) {
        tw::move(t, 0, 0);
        tw::setWidth(t, w - (2200 - m) + 70 + 140);
    }
    // Below a main height of 4875 twips the heights and the toolbar positions stay as they were,
    // which avoids trees with a tiny or negative height.
    if (mainH - 4500 > 375) {
        // For a main height of 12000 the tree gets 7650 and SSTab1 9725, the difference being room
        // for the buttons and fields under the tree. The input tree has less below it and gets
        // 9250, the optimisation tree 8500.
        const double treeH = mainH - 4500 - 150 + 300;
        tw::setHeight(model_tree, treeH);
        tw::setHeight(SSTab1, treeH + 1875 + 200);
        tw::setHeight(input_tree, mainH - 3000 - 50 + 300);
        tw::setHeight(opt_tree, mainH - 3750 - 50 + 300);
        tw::setHeight(Picture2, mainH - 3000 - 50 + 300);
        tw::setGeometry(ListView1, tw::left(SSTab1) + tw::width(SSTab1) + 100, tw::top(SSTab1), 1200,
                        treeH + 1875 - 50 + 150);
        ListView1->update();
        // Toolbar3 is fixed to the right edge, while Toolbar2 follows Toolbar1, whose position
        // therefore has to be set first.
        tw::move(Toolbar3, tw::twips(width()) - tw::width(Toolbar3) - 220, 0);
        tw::move(Toolbar1, 0, 0);
        tw::move(Toolbar2, tw::left(Toolbar1) + tw::width(Toolbar1) + 200, 0);
    }
    // Only these two tabs have buttons that hang below a tree and must move with its height.
    if (SSTab1->tab() == 0)
        dis_ModeltreeInterface();
    else if (SSTab1->tab() == 2)
        dis_OPTtreeInterface();
}

void frmMDI::dis_ModeltreeInterface()
{
    model_tree->show();
    open_Modeltree_Button();
    const QWidget* t = model_tree;
    // Places everything by chain from the tree's lower edge, so each control must be moved before
    // those that refer to it. With a tree 7650 high at the top left corner, the first button row
    // is at 7750, the second at 8175, and the columns start at 0, 1350, 2700 and 4050.
    tw::move(Comd1, tw::left(t), tw::top(t) + tw::height(t) + 100);
    tw::move(Comd2, tw::left(t), tw::top(Comd1) + tw::height(Comd1) + 50);
    tw::move(Comd3, tw::left(t) + tw::width(Comd1) + 100, tw::top(Comd1));
    tw::move(Comd4, tw::left(Comd3), tw::top(Comd2));
    tw::move(Comd8, tw::left(Comd3) + tw::width(Comd3) + 100, tw::top(Comd3));
    tw::move(Comd5, tw::left(Comd8) + tw::width(Comd8) + 100, tw::top(Comd3));
    tw::move(Comd6, tw::left(Comd8), tw::top(Comd2));
    tw::move(Comd7, tw::left(Comd5), tw::top(Comd2));
    // The two rows of fields follow below: 8600 for the run length and speed, 8920 for the display
    // speed in the same example.
    tw::move(Label6, tw::left(t), tw::top(Comd2) + tw::height(Comd2) + 50);
    tw::setHeight(Text2, 290);
    tw::move(Text2, tw::left(t) + tw::width(Label6) + 35, tw::top(Label6));
    tw::move(Label2, tw::left(Text2) + tw::width(Text2) + 35, tw::top(Text2));
    tw::move(HScroll1, tw::left(Label2) + tw::width(Label2) + 35, tw::top(Label2));
    tw::move(Label9, tw::left(HScroll1) + tw::width(HScroll1) + 30, tw::top(HScroll1));
    tw::move(Text3, tw::left(Label9) + tw::width(Label9) + 20, tw::top(HScroll1));
    tw::move(Label5, tw::left(Label6), tw::top(Label6) + tw::height(Label6) + 20);
    tw::move(HScroll2, tw::left(Label5) + tw::width(Label5) + 35, tw::top(Label5));
    tw::move(Label7, tw::left(HScroll2) + tw::width(HScroll2) + 35, tw::top(Label5));
    tw::move(Text1, tw::left(Label7) + tw::width(Label7) + 35, tw::top(Label5));
}

void frmMDI::dis_OPTtreeInterface()
{
    // A single row 150 twips below the tree. With the tree at 0 and buttons 1215 wide, they start
    // at 50, 1315, 2580 and 3845.
    const QWidget* o = opt_tree;
    tw::move(Comd13, tw::left(o) + 50, tw::top(o) + tw::height(o) + 150);
    tw::move(Comd14, tw::left(Comd13) + tw::width(Comd13) + 50, tw::top(Comd13));
    tw::move(Comd10, tw::left(Comd14) + tw::width(Comd14) + 50, tw::top(Comd13));
    tw::move(Comd11, tw::left(Comd10) + tw::width(Comd10) + 50, tw::top(Comd13));
}

namespace {
void showGroup(std::initializer_list<QWidget*> group, bool on)
{
    for (QWidget* w : group)
        w->setVisible(on);
}
}  // namespace

void frmMDI::open_Modeltree_Button()
{
    showGroup({Comd1, Comd2, Comd3, Comd4, Comd5, Comd6, Comd7, Comd8, Label2, Label5, Label6, Label7, Label9, Text1,
                Text2, Text3, HScroll1, HScroll2},
               true);
}

// Names the same controls as open_Modeltree_Button. One added to only one of the two lists would
// fail to appear, or stay visible on the other tabs.
void frmMDI::close_Modeltree_Button()
{
    showGroup({Comd1, Comd2, Comd3, Comd4, Comd5, Comd6, Comd7, Comd8, Label2, Label5, Label6, Label7, Label9, Text1,
                Text2, Text3, HScroll1, HScroll2},
               false);
}

void frmMDI::open_Optree_Button()
{
    showGroup({Comd10, Comd11, Comd13, Comd14}, true);
}

void frmMDI::close_Optree_Button()
{
    showGroup({Comd10, Comd11, Comd13, Comd14}, false);
}

void frmMDI::open_SearchOpt_Button()
{
    // The five buttons lie inside Picture2 but were hidden one by one when built, so showing the
    // panel alone would not bring them back.
    showGroup({Command1, Command2, Command3, Command4, Command5, Picture2}, true);
}

void frmMDI::close_SearchOpt_Button()
{
    showGroup({Command1, Command2, Command3, Command4, Command5, Picture2}, false);
}

void frmMDI::hide_modelMenu()
{
    model_tree->hide();
    close_Modeltree_Button();
}

void frmMDI::SSTab1_Click(int tab)
{
    // Hides the chart and results when leaving the search tab. Their open marks are left as they
    // are, and the return to tab 3 sets them anew.
    auto hideOptWindows = [this] {
        if (Module1::optRun_OpenID == 1 && init_OPTrun)
            init_OPTrun->hide();
        if (Module1::optView_OpenID == 1 && init_OPTview)
            init_OPTview->hide();
    };
    switch (tab) {
    case 0:
        model_tree->show();
        input_tree->hide();
        opt_tree->hide();
        dis_ModeltreeInterface();
        hideOptWindows();
        open_Modeltree_Button();
        close_Optree_Button();
        close_SearchOpt_Button();
        show_Layout(true);
        break;
    case 1:
        input_tree->show();
        model_tree->hide();
        opt_tree->hide();
        close_Modeltree_Button();
        close_Optree_Button();
        close_SearchOpt_Button();
        // The input tree is set up and filled again at each visit, so it shows the model as it is
        // now. Tab 2 does the same for the optimisation tree.
        Model_base::init_InputTreeView();
        Model_base::fill_InputTree();
        hideOptWindows();
        show_Layout(true);
        break;
    case 2:
        opt_tree->show();
        model_tree->hide();
        input_tree->hide();
        dis_OPTtreeInterface();
        hideOptWindows();
        open_Optree_Button();
        close_SearchOpt_Button();
        close_Modeltree_Button();
        dis_OPTtreeInterface();
        Model_base::init_OptTreeView();
        Model_base::build_OPTtree();
        show_Layout(true);
        break;
    case 3: {
        model_tree->hide();
        input_tree->hide();
        opt_tree->hide();
        // Clears the counts of the last visit, since they may no longer fit the model.
        Text6->clear();
        Text8->clear();
        open_SearchOpt_Button();
        close_Optree_Button();
        close_Modeltree_Button();
        // Emptying and refilling the lists passes through their currentTextChanged connections, so
        // the core's settings follow. Each visit to this tab thus starts again from the first
        // entry of each list, whatever was chosen before.
        Combo3->clear();
        Combo2->clear();
        Combo1->clear();
        Combo1->addItems(kova::frmMDI::objective_List());
        Combo1->setCurrentIndex(0);
        // The core is given these texts and not their positions, so a changed spelling changes the
        // value it receives.
        Combo2->addItems({QStringLiteral("Maxmize"), QStringLiteral("Minimize")});
        Combo2->setCurrentIndex(0);
        Combo3->addItems({QStringLiteral("ALL_Combination"), QStringLiteral("Genetic"), QStringLiteral("Annealing"),
                          QStringLiteral("Random")});
        Combo3->setCurrentIndex(0);
        hide_Layout();
        load_OptWindows();
        if (!Check1->isChecked()) {
            // setChecked raises no clicked signal, so the handler is called by hand to show the
            // window and set its mark. The same holds for Check2 below.
            Check1->setChecked(true);
            Check1_Click();
        }
        if (init_OPTrun)
            init_OPTrun->showNormal();
        if (!Check2->isChecked()) {
            Check2->setChecked(true);
            Check2_Click();
        }
        if (init_OPTview)
            init_OPTview->showNormal();
        // Both are shown now, as their loads would mark them.
        Module1::optRun_OpenID = Module1::optView_OpenID = 1;
        kova::frmMDI::opt_PanelView().chart_Shown = kova::frmMDI::opt_PanelView().list_Shown = 1;
        // Comes last, because hidden windows get no place in the tiling.
        Module1::cmd_Tile();
        break;
    }
    default: break;
    }
}

void frmMDI::draw_designElement()
{
    static const char* const kCaptions[] = {"零件", "库存", "营地", "机器", "路径", "车辆", "轨道",
                                            "传送带", "人工", "流体", "管道", "储罐", "反应器", "变量",
                                            "函数", "属性", "班次", "饼图", "时间序列", "拉式工位", "推式工位"};
    ListView1->clear();
    // Picture, caption and palette entry belong together by position n, so an element added to one
    // list must be added at the same place in all three.
    const QList<QIcon> pictures = ImageList1();
    int n = 0;
    for (const char* caption : kCaptions) {
        // value gives an empty icon when there are fewer pictures than captions. The palette
        // entries are indexed directly and have to be at least as many.
        auto* item = new QListWidgetItem(pictures.value(n), QString::fromUtf8(caption), ListView1);
        // Greyed while its kind cannot be made here (the station modules of planning, the named
        // kinds until the creation dialog is there).
        if (!kova::frmMDI::palette_Available(kova::frmMDI::palette_Entries()[size_t(n)].designerID))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        ++n;
    }
}

void frmMDI::Text2_Change()
{
    kova::frmMDI::Text2_Change(Text2->text());
}

void frmMDI::Text3_LostFocus()
{
    kova::frmMDI::ScrollRange r;
    // The bar takes the new range only if the core accepts the text; otherwise it keeps the range
    // it had.
    if (kova::frmMDI::Text3_LostFocus(Text3->text(), r))
        applyScroll(HScroll1, r.max, r.smallChange, r.largeChange, r.value);
}

void frmMDI::Text1_LostFocus()
{
    kova::frmMDI::ScrollRange r;
    if (kova::frmMDI::Text1_LostFocus(Text1->text(), r))
        applyScroll(HScroll2, r.max, r.smallChange, r.largeChange, r.value);
}

// The chart's settings act only once a search has recorded trials.
void frmMDI::Text9_Change()
{
    kova::init_OPTrun::set_YTicks(Text9->text(), kova::frmMDI::opt_PanelView().globalViewChecked);
}

void frmMDI::Check3_Click()
{
    kova::init_OPTrun::toggle_XGrid(kova::frmMDI::opt_PanelView().globalViewChecked);
}

void frmMDI::Check4_Click()
{
    kova::init_OPTrun::toggle_YGrid(kova::frmMDI::opt_PanelView().globalViewChecked);
}
void frmMDI::Combo3_Click()
{
    // The numbers follow the order in which SSTab1_Click adds the methods: 1 is Genetic and 2 is
    // Annealing. The other two open no settings.
    if (Combo3->currentIndex() == 1)
        show_Genetic();
    else if (Combo3->currentIndex() == 2)
        show_Annealing();
}

void frmMDI::Check1_Click()
{
    // Goes by optRun_OpenID and not by the tick: a chart marked as open is hidden and marked 0,
    // any other is marked 1 and shown. Check2_Click does the same for the results window.
    if (Module1::optRun_OpenID != 0) {
        if (init_OPTrun)
            init_OPTrun->hide();
        Module1::optRun_OpenID = 0;
    } else {
        Module1::optRun_OpenID = 1;
        if (init_OPTrun)
            init_OPTrun->showNormal();
    }
    // The core keeps its own copy of the mark, so it has to be updated with every change.
    kova::frmMDI::opt_PanelView().chart_Shown = Module1::optRun_OpenID;
    // Tiles only when both windows are marked as open, so a window shown alone keeps its size.
    if (Module1::optView_OpenID == 1 && Module1::optRun_OpenID == 1)
        Module1::cmd_Tile();
}

void frmMDI::Check2_Click()
{
    if (Module1::optView_OpenID != 0) {
        if (init_OPTview)
            init_OPTview->hide();
        Module1::optView_OpenID = 0;
    } else {
        Module1::optView_OpenID = 1;
        if (init_OPTview)
            init_OPTview->showNormal();
    }
    // Tells the core whether the results list is on view, as Check1_Click does for the chart.
    kova::frmMDI::opt_PanelView().list_Shown = Module1::optView_OpenID;
    if (Module1::optView_OpenID == 1 && Module1::optRun_OpenID == 1)
        Module1::cmd_Tile();
}

void frmMDI::hoverGroup(const std::vector<CommandButton*>& group, CommandButton* over)
{
    // Colours the whole group each time, so the button the mouse has just left loses its green
    // without an event of its own.
    for (CommandButton* b : group)
        b->setBackColor(b == over ? kHoverGreen : kButtonFace);
}

// ---- splitter ----

void frmMDI::Label1_MouseDown(Qt::MouseButton button, double x)
{
    // Remembers where inside the strip it was gripped, so that the strip does not jump to the
    // mouse at the first move.
    if (button == Qt::LeftButton)
        drag_X = static_cast<int>(std::lround(x));
}

void frmMDI::Label1_MouseMove(Qt::MouseButtons buttons, double x)
{
    if (buttons & Qt::LeftButton) {
        // x is measured from the strip itself, so only its difference from the grip point moves
        // the strip. With the strip at 7060, gripped at 50 and the mouse at 80, it goes to 7090
        // and the panel becomes 7130 wide.
        const double newLeft = std::round(tw::left(Label1) + x - drag_X);
        tw::setLeft(Label1, newLeft);
        setPanelWidth(newLeft + 40);
    }
    // At 1700 twips or less, with the margin of 500, the inner widths would reach zero or below
    // the fixed parts, so the contents keep their last size.
    if (const double w = panelWidth(); w > 2200 - panel_Margin)
        innerWidths(w);
}

void frmMDI::Label1_MouseUp(Qt::MouseButton button)
{
    // The least width of 4000 is applied on release only; while dragging, the panel may go below
    // it.
    if (button == Qt::LeftButton && panelWidth() <= 4000)
        setPanelWidth(4000);
}

// ---- report bar ----

void frmMDI::Label3_Click(int index)
{
    // The border goes at the click as a visible answer. A command runs only in bar mode 2, and
    // only if one is registered for this index; an empty function is passed over.
    Label3[size_t(index)]->setBorderStyle(0);
    if (Module1::bar_ModeID == 2)
        if (const auto& command = Module1::report_Command(index))
            command();
}

void frmMDI::Label3_MouseMove(int index)
{
    // Exactly one label can carry a border. The second limit matters before the load, when Label3
    // holds just the design label although more may be counted.
    for (int i = 0; i < Module1::n_reportLabel && i < int(Label3.size()); ++i)
        Label3[size_t(i)]->setBorderStyle(i == index ? 1 : 0);
}

void frmMDI::clear_LabelBorders()
{
    for (int i = 0; i < Module1::n_reportLabel && i < int(Label3.size()); ++i)
        Label3[size_t(i)]->setBorderStyle(0);
}

// ---- the model tree ----

void frmMDI::onModelTreeClicked(const QModelIndex& index)
{
    // Serves both left clicks, from the view's signal, and right presses, from eventFilter. The
    // selected entry is set first, because the menu commands act on it.
    Model_base::sel_TreeNode = Model_base::model_tree().entryIndex(index);
    // The menu opens only for a right press, and not while an element is being edited on the
    // layout or a dialog is open.
    if (rightPressed_ && Model_base::graphic_EditID == 0 && Module1::dialogs_Open() == 0)
        m_tree->popup(QCursor::pos());
    // popup returns at once, so this runs while the menu may still be open; the next left click
    // then brings up no menu.
    rightPressed_ = false;
}

// ---- child windows ----

QMdiSubWindow* frmMDI::addChild(QWidget* content)
{
    QMdiSubWindow* w = mdiArea->addSubWindow(content);
    // A closed child is only hidden, not deleted, so pointers kept to it, such as layoutWindow_,
    // stay valid and the window can be shown again.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

R_Layout& frmMDI::show_Layout(bool maximised)
{
    // The layout window is made at the first call and reused afterwards, so its contents survive
    // hiding.
    if (!layout_) {
        layout_ = new R_Layout;
        layoutWindow_ = addChild(layout_);
        layoutWindow_->setWindowTitle(layout_->windowTitle());
        // Three quarters of the work area is the size it returns to when it is no longer
        // maximised.
        layoutWindow_->resize(mdiArea->viewport()->size() * 3 / 4);
        layout_->attach(layoutWindow_);
    }
    if (maximised)
        layoutWindow_->showMaximized();
    else
        layoutWindow_->show();
    // Activated on every call, also when the window was already visible, so callers can rely on
    // the layout being current.
    layout_->Form_Activate();
    return *layout_;
}

void frmMDI::hide_Layout()
{
    if (layoutWindow_)
        layoutWindow_->hide();
}

init_INFO& frmMDI::load_Info()
{
    if (!info_) {
        info_ = new init_INFO;
        infoWindow_ = addChild(info_);
        infoWindow_->setWindowTitle(info_->windowTitle());
        info_->attach(infoWindow_);
        // The window reports its own unload, and unload_Info then clears the pointers; the next
        // load_Info makes a new window.
        info_->onUnload = [this] { unload_Info(); };
        Module1::info_OpenID = 1;
        Module1::cur_Form = info_;
    }
    return *info_;
}

void frmMDI::unload_Info()
{
    if (!info_)
        return;
    // The window is kept in a local and the members are cleared first, so anything called during
    // the rest of the unload sees no log window.
    QMdiSubWindow* w = infoWindow_;
    info_ = nullptr;
    infoWindow_ = nullptr;
    Module1::info_OpenID = 0;
    // Compared before removeSubWindow, while the window still has its content widget.
    if (Module1::cur_Form == w->widget())
        Module1::cur_Form = nullptr;
    // The log lives as long as the window.
    Model_function::info_Log().text.clear();
    Model_function::info_Log().lines = 0;
    Model_function::info_Log().windowLoaded = false;
    mdiArea->removeSubWindow(w);
    // Deletion waits for the event loop, since this can be running inside an event of the very
    // window being removed.
    w->deleteLater();
    // Gives the layout back the whole work area, which it may have shared with the log in tiled
    // form.
    if (kova::R_Layout::layout_Shown == 1 && layoutWindow_)
        layoutWindow_->showMaximized();
}

void frmMDI::arrange(int code)
{
    // 0 cascades, 1 stacks the windows one above another and 2 puts them side by side; other codes
    // change nothing.
    switch (code) {
    case 0: cascade(mdiArea); break;
    case 1: tile(mdiArea, true); break;
    case 2: tile(mdiArea, false); break;
    default: break;
    }
}

// ---- synthetic clicks ----

void frmMDI::ms_Screen_Click(int x, int y)
{
    // x and y are screen pixels. The click is made by moving the cursor there and sending press
    // and release directly to the widget below, so both are handled before this returns. Where
    // none of the program's widgets lies, only the cursor moves.
    const QPoint at(x, y);
    QCursor::setPos(at);
    QWidget* target = QApplication::widgetAt(at);
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The fifth argument names the button released and the sixth those still held, which is none
    // by now; in the press both are the left button.
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void frmMDI::ms_form_Click(int x, int y, QWidget* window)
{
    if (window) {
        window->activateWindow();
        window->setFocus();
    }
    // The offset counts from the outer frame, title bar included: with the frame at 100, 50, the
    // point 10, 20 is clicked at 110, 70 on the screen.
    ms_Screen_Click(frameGeometry().x() + x, frameGeometry().y() + y);
}

// ---- what the run publishes ----

void frmMDI::show_RunView()
{
    // Copies the core's published run state into the controls. It runs at each notify of run_View
    // and once at the end of the load, so it compares before setting where a needless change would
    // cost something.
    setWindowTitle(QStringLiteral("KOVA Process Zidezevore") + kova::frmMDI::window_Caption);
    const RunView& v = kova::frmMDI::run_View();
    panels[3]->setText(v.panel3);
    // The status bar has room for one line, so line breaks are taken out of a copy of the text.
    panels[5]->setText(QString(v.panel5).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    ProgressBar1->setVisible(v.progressVisible);
    ProgressBar1->setEnabled(v.progressEnabled);
    ProgressBar1->setValue(v.progress);
    model_tree->setEnabled(v.treeEnabled);
    Toolbar3->setEnabled(v.viewToolbarEnabled);
    // A tab bar repaints whole at every setTabEnabled, even one that changes nothing.
    for (int t = 0; t < 4; ++t)
        if (SSTab1->tabs()->isTabEnabled(t) != v.tabEnabled[size_t(t)])
            SSTab1->tabs()->setTabEnabled(t, v.tabEnabled[size_t(t)]);
    if (Text2->text() != v.runLengthText) {
        // Without the blocker the new text would go through Text2_Change back to the core as if
        // the user had typed it. The comparison before it also leaves the caret alone when nothing
        // has changed.
        const QSignalBlocker quiet(Text2);
        Text2->setText(v.runLengthText);
    }
    for (auto [bar, value] : {std::pair{HScroll1, v.speedBar}, {HScroll2, v.displaySpeedBar}})
        if (bar->value() != value) {
            // Blocked for the same reason: the value comes from the core and must not return to it
            // as a scroll by the user.
            const QSignalBlocker quiet(bar);
            bar->setValue(value);
        }
    // Hides the layout when the run asks for it. It is brought back only when the run wants it
    // visible and maximised, it is hidden now, and layout_Shown is 1; an already visible window
    // keeps its size.
    if (layoutWindow_) {
        if (!v.layoutVisible && layoutWindow_->isVisible())
            layoutWindow_->hide();
        else if (v.layoutVisible && v.layoutMaximised && !layoutWindow_->isVisible()
                 && kova::R_Layout::layout_Shown == 1)
            layoutWindow_->showMaximized();
    }
    // Comes last, so that the drawing is brought up to date after the window's visibility is
    // settled.
    if (layout_)
        layout_->sync();
}

}  // namespace kova::ui
