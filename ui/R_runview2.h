// The daily operation view R_runview2 ("接收站总控参数设计"): for a chosen month, the day header of
// 30 columns, the tank-curve band and 32 event rows whose events are drawn as bars against the
// month's hours. Its logic is workbook/DailyView.h; it draws on one persistent canvas (Picture1)
// under its labels. No command opens it (tests/ui/test_terminal_daily.cpp does).
#pragma once

#include "platform/canvas/Canvas.h"

#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QMenuBar;
class QScrollBar;

namespace kova::ui {

class BorderLabel;
class CanvasView;
class Surface;

class R_runview2 : public QWidget {
public:
    R_runview2();
    ~R_runview2() override;
    canvas::Canvas surface;
    CanvasView* Picture1;
    QLabel* Label1;
    QLabel* Label5;
    QComboBox* Combo1;
    QLabel* Label7;
    Surface* Picture3;
    Surface* Picture2;
    std::vector<BorderLabel*> Label3;  // day header 0..29
    std::vector<BorderLabel*> Label4;  // row heads 1..num_chuguan (0 the hidden pattern)
    std::vector<QString> Text1;        // the rows' hidden cells 1..num_chuguan * num_col
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    QMenuBar* menu;

    void init_Frm();
    // Shown again: after a closing (closed) the rows and cells come back from the store first;
    // in every case the stored month is chosen again.
    void setup_Frm(bool closed);
    void cre_chuguan4(int n);
    void dis_chuguan();
    void dis_curve();
    void dis_event(int k);
    void draw_event(int ID_event, int r, int G, int b, const std::vector<std::pair<float, float>>& arr);
    void Combo1_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void build_Menu();
    void slide();
};

// The view made (its load) and built with its 32 rows, maximised in the work area; shown again
// from the store after a closing (nullptr without a main window).
R_runview2* show_DailyView();
R_runview2* daily_View();

}  // namespace kova::ui
