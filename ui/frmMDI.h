// The main window: a multiple-document window with the top bar (tool bars and report labels), the
// side panel (tab strip with the model, input-data and optimisation trees, the run panel, the
// optimisation run panel, the element palette and the splitter), the status bar and the work area
// that holds the child windows. Its commands run in kova_core; the window shows what they publish.
#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QModelIndex;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QScrollBar;
class QStatusBar;
class QToolBar;
class QTreeView;
class QLabel;

namespace kova::ui {

class BorderLabel;
class CommandButton;
class R_Layout;
class Surface;
class TabStrip;
class init_INFO;

class frmMDI : public QMainWindow {
public:
    frmMDI();
    ~frmMDI() override;

    // ---- top bar ----
    Surface* Picture3;
    QToolBar* Toolbar1;  // palette bar
    QToolBar* Toolbar2;  // edit bar
    QToolBar* Toolbar3;  // view bar
    std::vector<BorderLabel*> Label3;  // report labels 0..15

    // ---- side panel ----
    Surface* Picture1;
    Surface* Label1;  // the splitter
    QLabel* Label4;   // banner
    TabStrip* SSTab1;
    QTreeView* model_tree;
    QTreeView* input_tree;
    QTreeView* opt_tree;
    QListWidget* ListView1;  // the element palette

    // run panel (tab 0)
    CommandButton* Comd1;
    CommandButton* Comd2;
    CommandButton* Comd3;
    CommandButton* Comd4;
    CommandButton* Comd5;
    CommandButton* Comd6;
    CommandButton* Comd7;
    CommandButton* Comd8;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label9;
    QLineEdit* Text1;  // display-speed range
    QLineEdit* Text2;  // run length
    QLineEdit* Text3;  // speed range
    QScrollBar* HScroll1;
    QScrollBar* HScroll2;

    // optimisation tree buttons (tab 2)
    CommandButton* Comd10;
    CommandButton* Comd11;
    CommandButton* Comd13;
    CommandButton* Comd14;

    // optimisation run panel (tab 3)
    Surface* Picture2;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text9;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    CommandButton* Command6;  // "运行位置": where the trials run (the user's settings)
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* Check4;
    CommandButton* Command1;
    CommandButton* Command2;
    CommandButton* Command3;
    CommandButton* Command4;
    CommandButton* Command5;

    // ---- bottom and work area ----
    QStatusBar* StatusBar1;
    std::array<QLabel*, 6> panels{};  // status bar panels 1..5 (0 unused)
    QProgressBar* ProgressBar1;
    QMdiArea* mdiArea;
    QMenu* m_tree;  // the model tree's pop-up menu

    // The optimisation windows, once the optimisation brings them (nothing shows until then).
    QWidget* init_OPTrun = nullptr;
    QWidget* init_OPTview = nullptr;

    // ---- state of the window ----
    double panel_Margin = 500.0;
    int drag_X = 0;
    double right_X = 0.0;  // where the tree commands place their dialogs and notices (twips)
    double right_Y = 0.0;
    double work_AreaW = 0.0;
    double work_AreaH = 0.0;

    // ---- life cycle ----
    // The window's part of the load; the model part runs in kova_core. False when a step failed
    // (its message shown): the caller ends the program.
    bool MDIForm_Load();
    void MDIForm_Activate();  // also the Resize handler
    void MDIForm_MouseMove();
    bool loaded() const { return loaded_; }

    // ---- side panel ----
    void draw_modelMenu();
    void dis_ModeltreeInterface();
    void dis_OPTtreeInterface();
    void open_Modeltree_Button();
    void close_Modeltree_Button();
    void open_Optree_Button();
    void close_Optree_Button();
    void open_SearchOpt_Button();
    void close_SearchOpt_Button();
    void hide_modelMenu();
    void SSTab1_Click(int tab);
    void draw_designElement();
    void Text2_Change();
    void Text3_LostFocus();
    void Text1_LostFocus();
    void Text9_Change();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Combo3_Click();
    // The splitter, positions in twips within it.
    void Label1_MouseDown(Qt::MouseButton button, double x);
    void Label1_MouseMove(Qt::MouseButtons buttons, double x);
    void Label1_MouseUp(Qt::MouseButton button);
    // The side panel's width, twips.
    double panelWidth() const;
    void setPanelWidth(double twips);

    // ---- top bar ----
    // The three tool bars and the palette shown as the core's state has them.
    void sync_Bars();
    void Label3_Click(int index);
    void Label3_MouseMove(int index);
    void clear_LabelBorders();

    // ---- child windows ----
    R_Layout* layout() const { return layout_; }
    QMdiSubWindow* layoutWindow() const { return layoutWindow_; }
    init_INFO* info() const { return info_; }
    QMdiSubWindow* infoWindow() const { return infoWindow_; }
    // The layout window (made the first time; its load runs then).
    R_Layout& show_Layout(bool maximised);
    void hide_Layout();
    // The information window: loaded (with an empty log) when it is not.
    init_INFO& load_Info();
    void unload_Info();
    // Arrangement of the child windows: 0 cascade, 1 tile horizontally, 2 tile vertically.
    void arrange(int code);
    QMdiSubWindow* addChild(QWidget* content);

    // A left click at a screen point (pixels), as the mouse would make it; and at a point from the
    // main window's top-left corner after giving a window the focus.
    void ms_Screen_Click(int x, int y);
    void ms_form_Click(int x, int y, QWidget* window);

    // Repaints what the run control and the log publish.
    void show_RunView();
    // Repaints what the optimisation run panel publishes.
    void show_OptPanel();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTopBar(QWidget* client);
    void buildToolBars();
    void buildSidePanel(QWidget* client);
    void buildRunPanel();
    void buildOptPanel();
    void buildStatusBar();
    void installWindowCalls();
    void bindTree(QTreeView* view, QAbstractItemModel* model);
    void hoverGroup(const std::vector<CommandButton*>& group, CommandButton* over);
    void showTabGroups();
    void applyScroll(QScrollBar* bar, int max, int smallChange, int largeChange, int value);
    void innerWidths(double w);
    void loadReportLabels();
    void onModelTreeClicked(const QModelIndex& index);
    void ListView1_ItemClick(QListWidgetItem* item);
    void installLayoutCalls();

    std::vector<CommandButton*> runGroup_;
    std::vector<CommandButton*> optTreeGroup_;
    std::vector<CommandButton*> optRunGroup_;
    R_Layout* layout_ = nullptr;
    QMdiSubWindow* layoutWindow_ = nullptr;
    init_INFO* info_ = nullptr;
    QMdiSubWindow* infoWindow_ = nullptr;
    bool loaded_ = false;
    double panelW_ = 7100.0;
    bool rightPressed_ = false;
    // The menu bar following the active child window; cut before the window goes.
    QMetaObject::Connection menuFollow_;
    bool laying_ = false;
};

// The one main window (nullptr before it is made).
frmMDI* main_Window();

}  // namespace kova::ui
