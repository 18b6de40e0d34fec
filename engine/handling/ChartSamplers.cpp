#include "engine/handling/ChartSamplers.h"

#include "engine/handling/PaletteSetups.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_base {

namespace {

TimeChartSettings settings;

bool watchable(NodeKind kind)
{
    return kind == NodeKind::Machine || kind == NodeKind::Pipe || kind == NodeKind::Tank || kind == NodeKind::Processor;
}

// The check of the watched element or the expression; false after its message.
bool checked(ChartItem kind, const QString& text)
{
    if (kind == ChartItem::Series) {
        if (!text.isEmpty())
            return true;
        desktop().msgBox(QStringLiteral("相应曲线表达式为空，请输入相应表达式！"));
        return false;
    }
    const ModelPtr watched = node_ByFullName(text);
    if (!watched) {
        desktop().msgBox(QStringLiteral("Piechart对象 = ") + text + QStringLiteral(" 为空或未找到，请核查！"));
        return false;
    }
    if (!watchable(watched->type_ID)) {
        desktop().msgBox(QStringLiteral("Piechart对象为非Machine、Pipe类对象，请核查！"));
        return false;
    }
    return true;
}

int wholeNumber(const QString& text)
{
    return static_cast<int>(std::nearbyint(vb::val(text)));
}

}  // namespace

bool chart_ItemOf(const model& node, ChartItem& kind)
{
    if (node.type_ID != NodeKind::Part)
        return false;
    if (node.initial_ValueS.compare(QLatin1String("PieChart"), Qt::CaseInsensitive) == 0)
        kind = ChartItem::Pie;
    else if (node.initial_ValueS.compare(QLatin1String("TimeSeries"), Qt::CaseInsensitive) == 0)
        kind = ChartItem::Series;
    else
        return false;
    return true;
}

ChartForm chart_Load(const model& node)
{
    ChartForm f;
    if (const Part* p = node.ele_ID >= 1 ? part_At(node.ele_ID) : nullptr) {
        f.Text2 = vb::formatSingle(p->first_Arrival);
        f.Text4 = p->interval;
        f.Text3 = p->element_Name;
    }
    f.Text1 = node.fullName();
    return f;
}

bool chart_Confirm(model& node, ChartItem kind, const ChartForm& f)
{
    if (!checked(kind, f.Text3))
        return false;
    Part* p = node.ele_ID >= 1 ? part_At(node.ele_ID) : nullptr;
    if (!p) {
        const bool made = kind == ChartItem::Pie ? create_PieChartEle(node, f.Text1, f.Text2, f.Text3, f.Text4)
                                                 : create_TimeSeriesEle(node, f.Text1, f.Text2, f.Text3, f.Text4);
        if (!made || !(p = part_At(node.ele_ID)))
            return false;
    }
    p->name = f.Text1;
    p->interval = f.Text4;
    p->first_Arrival = static_cast<float>(vb::val(f.Text2));
    p->element_Name = f.Text3;
    const int slot = node.ele_ID;
    del_Event(EventClass::PartSource, slot);
    del_InitEvent(EventClass::PartSource, slot);
    // A run stopped past the start time samples from its clock on, never before it.
    insert_Event(EventClass::PartSource, slot, 1, std::max(p->first_Arrival, simu_Clock), p->prt_Type);
    insert_InitEvent(EventClass::PartSource, slot, 1, p->first_Arrival, p->prt_Type);
    return true;
}

TimeChartSettings& time_ChartSettings()
{
    return settings;
}

bool timeChart_Confirm(const TimeChartForm& f)
{
    settings.X_observe = wholeNumber(f.Text5);
    settings.Y_observe = wholeNumber(f.Text3);
    settings.Y_Min = static_cast<float>(vb::val(f.Text1));
    settings.Y_Max = static_cast<float>(vb::val(f.Text2));
    settings.Y_grid = f.Check1 ? 1 : 0;
    if (settings.Y_Max >= settings.Y_Min)
        return true;
    desktop().msgBox(QStringLiteral("Y坐标最大最小值不匹配，请核查！"));
    return false;
}

void reset_ChartSamplers()
{
    settings = TimeChartSettings();
}

}  // namespace kova::Model_base
