// The main window's logic that runs without the window: the range fields of the run panel, the
// objective list of the optimisation run panel, the failure report of the load and the close
// question. The window (ui/) calls these and shows what they answer.
#pragma once

#include <QString>
#include <QStringList>

namespace kova::frmMDI {

// A scroll bar's range and steps from a range field.
struct ScrollRange {
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
    int value = 10;
};

// The range a field's number gives the speed (or display-speed) bar: maximum v, small change
// v / 20, large change v / 10, value 10, each rounded half to even; kept valid for small v (at
// least 1, the value at most the maximum). False for a number not in (0, 30000].
bool scroll_Range(const QString& text, ScrollRange& out);
// Leaving the speed-range field (Text3) and the display-speed-range field (Text1): the bar's new
// settings into bar, or the field's message and bar unchanged.
bool Text3_LostFocus(const QString& text, ScrollRange& bar);
bool Text1_LostFocus(const QString& text, ScrollRange& bar);
// The messages of a range refused in the two fields (the load's and on leaving them): each names
// its field as the window labels it, "速度" or "显示速度" and the "范围" beside the box.
QString speedRange_Error();
QString displayRange_Error();

// The objective functions the optimisation may use: integer and real functions without
// parameters, outside station, plan and bill-of-material modules and outside the built-in
// functions, by full name in node-list order; "None" when there is none.
QStringList objective_List();

// The message of a load that failed: "程序异常退出，请核查。错误描述： " with the description, the
// number and the source.
QString load_FailureText(const QString& description, int number, const QString& source);

// A picture file into the next free picture control of the layout: it becomes the current icon
// (file, slot and the control's size, before the picture fills it). False, with
// "绘图区图标地址用尽，请检查！", when no slot is free.
bool case_ICON(const QString& file);

// The layout view of a fresh start (no command calls it): a sheet smaller than the layout window
// grows to the window's size (item 1 and the canvas with it), then the canvas is cleared at zoom 1
// at the origin with both bars at 0, and the layout and the part icons are drawn again.
void reset_Display();

// Closing the main window: a run, and an optimisation search with its trials, are stopped as
// their stop buttons stop them; then, when the model or the optimisation set-up changed, the
// question of save_Changes with Yes, No and Cancel. Cancel keeps the program and lets the run or
// the search go on; No lets it close; Yes saves what changed and lets it close only when the
// saves completed (an abandoned or failed save keeps the program, the model and the run). When
// it may close, app_Closing is 1.
bool MDIForm_QueryUnload();

}  // namespace kova::frmMDI
