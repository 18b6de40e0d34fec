// The two child windows of a search: the convergence chart init_OPTrun ("OPT 运行": the picture
// box the search draws on and its "全局视图" switch) and the results list init_OPTview ("OPT 结果":
// the trial rows, "导出到EXCEL" and the pop-up "设置为模型"). Their logic is in the core
// (optimisation/ConvergenceChart.h, optimisation/ResultsList.h); closing either hides it as its
// display switch does.
#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QTreeWidget;

namespace kova::ui {

class CanvasView;
class CommandButton;

class init_OPTrun : public QWidget {
public:
    init_OPTrun();
    CanvasView* Picture1;
    QCheckBox* Check1;  // "全局视图"

    void Check1_Click();
    // The switch as the run panel has it (unticked and off during a search).
    void sync();
    // Closed by the user: the next showing loads the window length anew.
    bool unloaded = false;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

class init_OPTview : public QWidget {
public:
    init_OPTview();
    CommandButton* Command1;  // "导出到EXCEL"
    QTreeWidget* ListView1;
    QMenu* m_edit;
    QAction* m_setModel;  // "设置为模型"

    // The row last clicked or right-clicked (-1: none since the rows were emptied, or the right
    // press was on no row).
    int selected_Row() const { return selected_; }
    // The list shown from the core's rows: new columns or fewer rows refill it, more rows are
    // appended and the best row rewritten.
    void show_Rows();
    void sync();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void selectRowAt(const QPoint& at);

    int selected_ = -1;
    int shown_ = 0;
    QStringList shownColumns_;
};

// The windows made and their calls installed the first time the search tab shows them.
void load_OptWindows();
init_OPTrun* chart_Window();
init_OPTview* results_Window();
void unload_OptWindows();

}  // namespace kova::ui
