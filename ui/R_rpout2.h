// The annual send-out capacity report R_rpout2 ("接收站年度调运能力评估"): the single-station page
// (one output curve) or the TPA page (the TPA-mode output curve and one commercial coefficient
// curve per TPA user), chosen by the running mode at each resize. Its logic and its charts are
// workbook/CapacityReport.h; an error of a page is shown in a message, the page left as it was.
// No command opens it (tests/ui/test_terminal_report.cpp does).
#pragma once

#include "platform/canvas/Canvas.h"

#include <QWidget>

#include <memory>

class QLabel;
class QScrollBar;

namespace kova::ui {

class CanvasView;
class Surface;

class R_rpout2 : public QWidget {
public:
    R_rpout2();
    ~R_rpout2() override;
    Surface* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    // The chart boxes and their canvases: single-station, TPA-mode and coefficients.
    canvas::Canvas chart2, chart3, chart4;
    CanvasView* Picture2;
    CanvasView* Picture3;
    CanvasView* Picture4;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    void dis_rpout1();
    void dis_rpout2();
    // The page the running mode chooses, drawn again from the store.
    void draw_Page();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void place_Chart(CanvasView* view, QLabel* title, double top);
    void slide();
};

// The report opened in the main window's work area, maximised (nullptr without a main window).
R_rpout2* show_CapacityReport();
R_rpout2* capacity_Report();

}  // namespace kova::ui
