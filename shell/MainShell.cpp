/*
 * Turns range-field text into scroll bar settings, lists the functions a search may optimise,
 * loads a picture as the current icon, redraws the layout view and decides whether the program may
 * close. Both field handlers share one path: the text is parsed into a temporary range that
 * replaces the caller's only on success. The icon and layout functions work through the globals of
 * R_Layout and Model_drawings, so they act on the one current canvas. Closing stops the run and
 * the search before it asks about saving, and puts their flags back when the answer keeps the
 * program open.
 */
#include "shell/MainShell.h"

#include "drawing/LayoutWindow.h"
#include "engine/model/Drawings.h"
#include "drawing/LayoutFrame.h"
#include "drawing/Redraw.h"
#include "engine/model/ModelTree.h"
#include "platform/canvas/Canvas.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunControl.h"
#include "optimisation/RunPanel.h"
#include "optimisation/TrialRun.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::frmMDI {

namespace {

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The cast cannot overflow here,
// since scroll_Range has limited the number to 30000 first.
int halfEven(double x)
{
    return static_cast<int>(vb::roundBankers(x));
}

bool rangeField(const QString& text, ScrollRange& bar, const QString& message)
{
    // Parsed into a local range, so refused text leaves the bar's settings as they were.
    ScrollRange r;
    if (!scroll_Range(text, r)) {
        desktop().msgBox(message);
        return false;
    }
    bar = r;
    return true;
}

bool isObjective(const model& n)
{
    if (n.type_ID != NodeKind::FuncInteger && n.type_ID != NodeKind::FuncReal)
        return false;
    if (n.num_var != 0)
        return false;
    // This looks at the direct parent only: a function one module deeper inside a station is not
    // excluded by it.
    if (const model* p = n.parent; p && p->type_ID == NodeKind::Module) {
        const QString& tag = p->initial_ValueS;
        if (tag == QLatin1String("Station") || tag == QLatin1String("TStation") || tag == QLatin1String("Bom")
            || tag == QLatin1String("Plan"))
            return false;
    }
    return Model_base::is_UnderNode(n, QStringLiteral("MM_System")) == 0;
}

}  // namespace

bool scroll_Range(const QString& text, ScrollRange& out)
{
    const double v = vb::val(text);
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(v > 0.0 && v <= 30000.0))
        return false;
    // A range of 10 or less would leave the value above the maximum or a step of 0.
    out.max = std::max(1, halfEven(v));
    // The text 50 gives steps 2 (2.5 rounds to even) and 5 with value 10. The text 5 gives 0.25
    // and 0.5, which both round to 0 and are raised to 1, and the value drops to 5.
    out.smallChange = std::max(1, halfEven(v / 20.0));
    out.largeChange = std::max(1, halfEven(v / 10.0));
    out.value = std::min(10, out.max);
    return true;
}

QString speedRange_Error()
{
    return QStringLiteral("速度范围值输入有误（应为大于0且不超过30000的数），请核查！");
}

QString displayRange_Error()
{
    return QStringLiteral("显示速度范围值输入有误（应为大于0且不超过30000的数），请核查！");
}

bool Text3_LostFocus(const QString& text, ScrollRange& bar)
{
    return rangeField(text, bar, speedRange_Error());
}

bool Text1_LostFocus(const QString& text, ScrollRange& bar)
{
    return rangeField(text, bar, displayRange_Error());
}

QStringList objective_List()
{
    using Model_base::all_Node;
    QStringList list;
    // The node list counts from 1, so n_Node itself is the last valid index.
    for (int32_t i = 1; i <= Model_base::n_Node; ++i)
        if (isObjective(*all_Node[i]))
            list.append(all_Node[i]->fullName());
    if (list.isEmpty())
        list.append(QStringLiteral("None"));
    return list;
}

bool case_ICON(const QString& file)
{
    using namespace R_Layout;
    cur_IconFile = file;
    cur_ImageID = Model_drawings::new_ImageSlot();
    if (cur_ImageID < 0) {
        desktop().msgBox(QStringLiteral("绘图区图标地址用尽，请检查！"));
        return false;
    }
    Model_drawings::max_ImageID = std::max(Model_drawings::max_ImageID, cur_ImageID);
    canvas::Canvas& c = Picture1();
    const canvas::Sprite* model = c.sprite(0);
    canvas::Sprite& s = c.loadSprite(cur_ImageID);
    // Control 0 is the pattern for the size; when it does not exist, the new control keeps the
    // size loadSprite gave it.
    if (model) {
        s.width = model->width;
        s.height = model->height;
    }
    s.visible = true;
    s.stretch = false;
    cur_IconWidth = vb::roundToInt32(s.width);
    cur_IconHeight = vb::roundToInt32(s.height);
    s.setPicture(QImage(file));
    if (c.changed)
        c.changed();
    return true;
}

void reset_Display()
{
    using Model_drawings::sheet_H;
    using Model_drawings::sheet_W;
    canvas::Canvas& c = R_Layout::Picture1();
    const float winW = static_cast<float>(R_Layout::outer_Width);
    const float winH = static_cast<float>(R_Layout::outer_Height);
    if (sheet_H < winH || sheet_W < winW) {
        sheet_H = winH;
        sheet_W = winW;
        if (drawings* first = Model_drawings::item(1)) {
            first->icon_height = vb::roundToInt32(sheet_H);
            first->icon_width = vb::roundToInt32(sheet_W);
        }
        c.resize(sheet_W, sheet_H);
    }
    c.autoRedraw = true;
    c.cls();
    R_Layout::size_Canvas(c.width(), c.height());
    Model_drawings::redraw_Layout();
    if (const auto& icons = Model_drawings::overlay_Calls().dis_partIcons)
        icons();
}

bool MDIForm_QueryUnload()
{
    // A run stops first, as the stop button stops it: the save is no longer refused, and the loop
    // ends at its next yield instead of running on once the windows are gone. A search stops as
    // its stop button stops it, before its next trial, its busy workers ended; the rows recorded
    // so far stay. The program kept, the run or the search goes on as it was.
    const int keptExit = exit_ID;
    const int keptRun = run_ID;
    const int keptSearchStop = Model_base::opt_StopID;
    Comd4_Click();
    opt_Stop();
    if (!save_Changes()) {
        exit_ID = keptExit;
        run_ID = keptRun;
        Model_base::opt_StopID = keptSearchStop;
        return false;
    }
    app_Closing = 1;
    return true;
}

QString load_FailureText(const QString& description, int number, const QString& source)
{
    return QStringLiteral("程序异常退出，请核查。错误描述： ") + description + QStringLiteral(" 错误编号：")
           + QString::number(number) + QStringLiteral("  Source：") + source;
}

}  // namespace kova::frmMDI
