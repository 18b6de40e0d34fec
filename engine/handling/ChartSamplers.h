// The pie-chart and time-series items' dialogs without their windows, and the time chart's
// display settings. An item is a part node ("PieChart" or "TimeSeries") whose element is an
// active sampling source; its dialog edits the sampler's name, start time, interval and watched
// element (pie) or response expression (time series), and moves its first arrival.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <cstdint>

namespace kova::Model_base {

enum class ChartItem { Pie, Series };

// The boxes of the dialog: Text1 the name (locked), Text2 the start time, Text4 the interval,
// Text3 the watched element's full name or the response expression.
struct ChartForm {
    QString Text1;
    QString Text2 = QStringLiteral("1");
    QString Text4 = QStringLiteral("1");
    QString Text3;
};

// The item a node of the model tree opens, if any ("PieChart" / "TimeSeries" in any letter case).
bool chart_ItemOf(const model& node, ChartItem& kind);
// The dialog's boxes for the node: its sampler's values, the name the node's full name.
ChartForm chart_Load(const model& node);
// The confirm: the watched element (a machine, pipe, tank or processor) or the expression
// checked, the sampler made when the node has none, its fields written and its first arrival
// moved to the start time (never before the clock of a run that stopped past it), in the
// calendar and the initial-event list. False after the message, nothing stored.
bool chart_Confirm(model& node, ChartItem kind, const ChartForm& f);

// The time chart's settings, which a chart area drawn on the layout takes.
struct TimeChartSettings {
    int X_observe = 10;
    int Y_observe = 5;
    float Y_Min = 0.0f;
    float Y_Max = 100.0f;
    int32_t Y_color = 65280;          // green
    int32_t Y_axisColor = 160 << 16;  // red 0, green 0, blue 160
    int Y_grid = 0;
    QString Font_Name = QStringLiteral("宋体");
    int Font_Size = 8;
    QString Font_Bold = QStringLiteral("False");
};
// The settings as the dialog holds them (the defaults at its loading).
TimeChartSettings& time_ChartSettings();
// The boxes of the settings dialog: Text1 minimum, Text2 maximum, Text3 Y intervals, Text5 X points.
struct TimeChartForm {
    QString Text1 = QStringLiteral("0");
    QString Text2 = QStringLiteral("100");
    QString Text3 = QStringLiteral("5");
    QString Text5 = QStringLiteral("10");
    bool Check1 = false;
};
// Stores the boxes' values; false after "Y坐标最大最小值不匹配，请核查！" when the maximum is below
// the minimum (the values stay stored).
bool timeChart_Confirm(const TimeChartForm& f);
void reset_ChartSamplers();

}  // namespace kova::Model_base
