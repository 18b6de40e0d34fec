// The figure tools of the palette bar on the canvas: the pipe's vertices, the corners of tanks,
// processors, pie charts and time series, the placing of a device icon, the free text and the
// value label.
#include "drawing/Charts.h"
#include "drawing/DrawItem.h"
#include "drawing/GdiPlus.h"
#include "drawing/LayoutWindow.h"
#include "engine/handling/ChartSamplers.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/PictureFiles.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "shell/LayoutBranches.h"
#include "shell/LayoutDialogs.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

#include <algorithm>
#include <cmath>

namespace kova::R_Layout {

namespace {

using canvas::Canvas;
using canvas::FillStyle;
using canvas::LineForm;

constexpr int32_t kPipeInner = canvas::rgb(240, 240, 240);
constexpr int32_t kProcessorColour = 255;
constexpr int32_t kPieFill = 0xFF0000;
constexpr int32_t kPieOutline = 0xFF00FF;
constexpr int32_t kIconColour = 0x00FF00;

float worldX(double x)
{
    // The parameter is a double so that midpoints and text widths are narrowed to float once,
    // after the division.
    return float(x / zoom_X);
}
float worldY(double y)
{
    return float(y / zoom_Y);
}
const Point& vertex(int k)
{
    // Counts from 1, as add_Vertex stores them.
    return draw_Vertices[size_t(k)];
}

// The pipe's segments through its vertices, outer width in the drawing colour, inner in grey.
void pipeSegments(int outer, int inner)
{
    Canvas& c = canvas();
    c.drawStyle = canvas::DrawStyle::Solid;
    // The whole wide line is drawn before the narrow one. Segment by segment, the outer colour of
    // the next segment would cover the inner line at the joint. Four vertices give three segments,
    // one vertex gives none.
    for (auto [width, colour] : {std::pair{outer, txt_Color}, {inner, kPipeInner}}) {
        c.drawWidth = width;
        for (int k = 1; k < draw_VertexCount; ++k)
            c.line(vertex(k).x, vertex(k).y, vertex(k + 1).x, vertex(k + 1).y, colour);
    }
}

// The node's item of a kind and its name label, made when the node has none (false after the
// message when they cannot be made). A name label lost from a node that keeps its item is made
// again.
bool itemAndLabel(model& node, int kind, int found, int& item, int& label)
{
    // new_LabelledItem takes the label before the item, the reverse of the order here.
    if (found == 0)
        return new_LabelledItem(node, kind, label, item);
    item = found;
    label = Model_continuos::find_nameItem(node);
    // The result is true even if this label cannot be made: label is then 0 and the figure is kept
    // without a name.
    if (label == 0)
        label = new_NodeItem(node, DrawKind::Text);
    return true;
}

int foundItem(const model& node, int kind)
{
    switch (kind) {
    case DrawKind::Pipe: return Model_continuos::find_pipeItem(node);
    case DrawKind::Tank: return Model_continuos::find_tankItem(node);
    case DrawKind::Processor: return Model_continuos::find_processorItem(node);
    case DrawKind::Pie: return Model_continuos::find_pieItem(node);
    case DrawKind::ChartFrame: return Model_continuos::find_chartItem(node);
    case DrawKind::Icon: return Model_continuos::find_iconItem(node);
    case DrawKind::Polyline: return Model_continuos::find_lineItem(node);
    // 0 means "none found", so itemAndLabel makes a new item for a kind not listed here.
    default: return 0;
    }
}

// Vertices 1 and 2 stored as the lower-left and upper-right corners (layout units).
void storeCorners(drawings& d)
{
    // The user may press the corners in either order. Since y grows downwards, the lower corner
    // has the larger y: presses at (300,100) and (100,400) are stored at zoom 1 as (100,400) and
    // (300,100).
    const Point a = vertex(1), b = vertex(2);
    d.set_pipePoint(1, worldX(std::min(a.x, b.x)), worldY(std::max(a.y, b.y)));
    d.set_pipePoint(2, worldX(std::max(a.x, b.x)), worldY(std::min(a.y, b.y)));
}

void completeTank(int tool)
{
    model* node = edited();
    const int kind = tool == DrawTool::Tank ? DrawKind::Tank : DrawKind::Processor;
    const int32_t colour = tool == DrawTool::Tank ? txt_Color : kProcessorColour;
    Canvas& c = canvas();
    // The box has to go to the kept image; the last preview left the canvas on the passing layer.
    persistent();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle(dis_LineStyle);
    const Point a = vertex(1), b = vertex(2);
    c.line(a.x, a.y, b.x, b.y, colour, LineForm::Box);
    int item = 0, label = 0;
    // A null node is tested first, as the calls after it dereference it. On failure the vertices
    // are dropped but the tool stays on, so the next press is a first corner again.
    if (!node || !itemAndLabel(*node, kind, foundItem(*node, kind), item, label)) {
        clear_Figure();
        return;
    }
    drawings& d = *Model_drawings::item(item);
    d.num_point = 2;
    d.color = colour;
    d.line_Width = dis_LineWidth;
    d.line_Type = dis_LineStyle;
    // This is the width of the box in canvas units, not divided by the zoom: corners 1200 apart
    // give 1200 here and 1202 for outer_W.
    d.inner_W = vb::roundToInt32(std::fabs(a.x - b.x));
    d.outer_W = d.inner_W + 2;
    Model_drawings::draw_Visible[size_t(item)] = 1;
    const QString text = label_Text(*node);
    const double w = label_Width(text);
    // Centred under the box: with x corners 1000 and 3000 and a label of 600 including the margin,
    // the left edge is 2000 - 300 = 1700 before the division. The label sits 100 canvas units
    // below the lower edge.
    place_NameLabel(label, text, worldX((a.x + b.x) / 2.0 - (w + pick_Radius) / 2.0),
                    worldY(std::max(a.y, b.y) + 100.0));
    // Reads the vertices, so it comes before complete_Figure forgets them.
    storeCorners(d);
    complete_Figure(tool);
}

void completePie()
{
    model* node = edited();
    Canvas& c = canvas();
    persistent();
    c.drawWidth = dis_LineWidth;
    c.drawStyle = canvas::DrawStyle(dis_LineStyle);
    const Point centre = vertex(1), rim = vertex(2);
    // The second press gives the radius by its distance: centre (1000,1000) and rim (1300,1400)
    // give 500.
    const double r = std::hypot(rim.x - centre.x, rim.y - centre.y);
    c.fillColor = kPieFill;
    c.fillStyle = FillStyle::Solid;
    c.circle(centre.x, centre.y, r, kPieOutline);
    // Back to transparent, or the next closed figure drawn on this canvas would be filled too.
    c.fillStyle = FillStyle::Transparent;
    int item = 0, label = 0;
    if (!node || !itemAndLabel(*node, DrawKind::Pie, foundItem(*node, DrawKind::Pie), item, label)) {
        clear_Figure();
        return;
    }
    drawings& d = *Model_drawings::item(item);
    d.current_X = worldX(centre.x);
    d.current_Y = worldY(centre.y);
    // Scaled by the horizontal zoom alone, as a circle has one radius: 500 at zoom 2 is stored as
    // 250.
    d.radius = float(r / zoom_X);
    d.color = txt_Color;
    d.line_Width = dis_LineWidth;
    d.line_Type = dis_LineStyle;
    Model_drawings::draw_Visible[size_t(item)] = 1;
    const QString text = label_Text(*node);
    const double w = label_Width(text);
    // Centred above the circle, 250 canvas units over its top.
    place_NameLabel(label, text, worldX(centre.x - (w + pick_Radius) * 0.5), worldY(centre.y - r - 250.0));
    complete_Figure(DrawTool::PieChart);
}

void completeSeries()
{
    model* node = edited();
    Canvas& c = canvas();
    persistent();
    // No box is drawn here: the frame is drawn from the finished item further down.
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 1;
    c.drawStyle = canvas::DrawStyle(dis_LineStyle);
    int item = 0, label = 0;
    if (!node || !itemAndLabel(*node, DrawKind::ChartFrame, foundItem(*node, DrawKind::ChartFrame), item, label)) {
        clear_Figure();
        return;
    }
    drawings& d = *Model_drawings::item(item);
    d.num_point = 2;
    d.line_Width = dis_LineWidth;
    d.line_Type = dis_LineStyle;
    // The frame takes the settings of the time chart dialog as they stand now.
    const Model_base::TimeChartSettings& chart = Model_base::time_ChartSettings();
    d.inner_W = chart.X_observe;
    d.outer_W = chart.Y_observe;
    // For a chart these two fields hold the range of the values, not a place; the place is in the
    // two corner points.
    d.current_X = chart.Y_Min;
    d.current_Y = chart.Y_Max;
    d.line_Type = chart.Y_grid;
    d.color = chart.Y_color;
    // Holds a colour for this kind, so it must not be taken for an image slot as with an icon.
    d.icon_ID = chart.Y_axisColor;
    d.Font_Name = chart.Font_Name;
    d.Font_Size = chart.Font_Size;
    d.Font_Bold = chart.Font_Bold;
    Model_drawings::draw_Visible[size_t(item)] = 1;
    storeCorners(d);
    // Gets the item's number and a colour, so settings and corners must already be stored in the
    // item.
    Model_drawings::draw_chartFrame(item, chart.Y_axisColor);
    const Point a = vertex(1), b = vertex(2);
    place_NameLabel(label, label_Text(*node), worldX(std::min(a.x, b.x)), worldY(std::max(a.y, b.y) + 200.0));
    complete_Figure(DrawTool::TimeSeries);
}

// The name an icon's label and preview show: the node's, a labour unit's group's.
QString iconName(const model& node)
{
    return label_Text(node);
}

bool isPng()
{
    // Decides how an icon is shown: a PNG is painted from its file, other pictures are shown by
    // the sprite of the reserved image slot.
    return Model_base::is_pngFile(cur_IconFile) == 1;
}

}  // namespace

// ---- pipe ----

bool pipe_Press(int button, float x, float y)
{
    // True ends the press branches. A right press adds no vertex, since the release that follows
    // completes the pipe.
    if (button != MouseButton::Left)
        return true;
    if (!vertex_Room())
        return true;
    float px = x, py = y;
    // The first vertex is free; later ones are aligned with the one before.
    if (draw_VertexCount > 0)
        snap_Point(x, y, px, py);
    add_Vertex(px, py);
    edit_Form().rubber_On = 1;
    return false;
}

void pipe_Preview(float x, float y)
{
    transient();
    if (draw_VertexCount == 0)
        prompt(QStringLiteral("拾取管道路径顶点"), x, y);
    // Before the first vertex there is no anchor to draw from, just the prompt.
    if (edit_Form().rubber_On != 1 || draw_VertexCount == 0)
        return;
    Canvas& c = canvas();
    c.fillStyle = FillStyle::Transparent;
    c.drawStyle = canvas::DrawStyle::Solid;
    float sx = x, sy = y;
    // The same snapping as in the press, so the segment shown is the one a press would add.
    snap_Point(x, y, sx, sy);
    const Point last = vertex(draw_VertexCount);
    // The preview has fixed widths of 10 and 6; the widths from the settings are used once the
    // pipe is completed.
    c.drawWidth = 10;
    c.line(last.x, last.y, sx, sy, txt_Color);
    c.drawWidth = 6;
    c.line(last.x, last.y, sx, sy, kPipeInner);
    pipeSegments(10, 6);
}

void pipe_Complete(float x, float y)
{
    EditForm& f = edit_Form();
    f.rubber_On = 0;
    // A release before any vertex makes no pipe.
    if (draw_VertexCount == 0)
        return;
    // The release point becomes the last vertex: two presses and a release give three vertices and
    // two segments. A full list is completed as it stands, without the message.
    if (draw_VertexCount < drawings::kMaxPoints) {
        float px = x, py = y;
        snap_Point(x, y, px, py);
        add_Vertex(px, py);
    }
    persistent();
    pipeSegments(Model_base::dis_PipeOuterW, Model_base::dis_PipeInnerW);
    model* node = edited();
    int item = 0, label = 0;
    if (!node || !itemAndLabel(*node, DrawKind::Pipe, foundItem(*node, DrawKind::Pipe), item, label)) {
        clear_Figure();
        return;
    }
    drawings& d = *Model_drawings::item(item);
    // An existing pipe item of the node is overwritten, its count and points included.
    d.num_point = draw_VertexCount;
    d.color = txt_Color;
    d.line_Width = dis_LineWidth;
    d.outer_W = Model_base::dis_PipeOuterW;
    d.inner_W = Model_base::dis_PipeInnerW;
    Model_drawings::draw_Visible[size_t(item)] = 1;
    // The name stands 100 canvas units to the right of and below the first vertex.
    place_NameLabel(label, label_Text(*node), worldX(vertex(1).x + 100.0), worldY(vertex(1).y + 100.0));
    // Has to run before complete_Figure, which sets the vertex count to 0.
    for (int k = 1; k <= draw_VertexCount; ++k)
        d.set_pipePoint(k, worldX(vertex(k).x), worldY(vertex(k).y));
    complete_Figure(DrawTool::Pipe);
}

// ---- two-corner figures ----

bool corner_Press(int tool, int button, float x, float y)
{
    if (button != MouseButton::Left)
        return true;
    add_Vertex(x, y);
    edit_Form().rubber_On = 1;
    // The second vertex completes the figure. The completing functions bring the count back to 0
    // on success and on failure, so it does not grow beyond 2 here.
    if (draw_VertexCount != 2)
        return false;
    switch (tool) {
    case DrawTool::Tank:
    case DrawTool::Processor: completeTank(tool); break;
    case DrawTool::PieChart: completePie(); break;
    case DrawTool::TimeSeries: completeSeries(); break;
    default: break;
    }
    return false;
}

void corner_Preview(int tool, float x, float y)
{
    // Indexed by the tool's number, as is the second table. A new two-corner tool needs its text
    // at the same position in both.
    static const char* const kFirst[] = {"", "", "拾取Tank左下角点", "拾取Processor左下角点", "", "", "", "", "",
                                         "拾取饼图中心点", "拾取时间序列图左下角点"};
    static const char* const kSecond[] = {"", "", "拾取Tank右上角点", "拾取Processor右上角点", "", "", "", "", "",
                                          "拾取饼图圆周顶点", "拾取时间序列图右上角点"};
    transient();
    if (draw_VertexCount == 0) {
        prompt(QString::fromUtf8(kFirst[tool]), x, y);
        return;
    }
    prompt(QString::fromUtf8(kSecond[tool]), x, y);
    Canvas& c = canvas();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 1;
    const EditForm& f = edit_Form();
    // The anchor is the first press, as add_Vertex left it: the centre for a pie chart, a corner
    // for the others.
    if (tool == DrawTool::PieChart)
        c.circle(f.last_X, f.last_Y, std::hypot(x - f.last_X, y - f.last_Y), txt_Color);
    else
        c.line(f.last_X, f.last_Y, x, y, txt_Color, LineForm::Box);
}

// ---- device icon ----

bool icon_Armed()
{
    const int k = shape_KindID;
    // A palette element of these kinds arms the icon without the tool button, but in both cases a
    // picture file must have been chosen.
    const bool iconKind = (k >= 1 && k <= 8) || (k >= 32 && k <= 34);
    return (draw_ToolState[DrawTool::DeviceIcon] == 1 || iconKind) && !cur_IconFile.isEmpty();
}

void icon_Preview(float x, float y)
{
    Canvas& c = canvas();
    transient();
    if (isPng()) {
        // The picture follows the pointer on the transient layer, at its own pixel size. The
        // stored path is a program path: the file it names is painted.
        const QString file = Model_drawings::picture_File(cur_IconFile);
        // Read for its size in pixels; an unreadable picture leaves the preview empty.
        const QImage picture = Model_drawings::picture_Files().image(file);
        if (!picture.isNull())
            Model_drawings::paint_Png(file, x + 100.0, y, picture.width(), picture.height());
        return;
    }
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 2;
    // The sprite is moved rather than redrawn, 50 units off the pointer. The slot may have no
    // sprite, which leaves just the name.
    if (canvas::Sprite* s = c.sprite(cur_ImageID)) {
        s->visible = true;
        s->left = x + 50.0;
        s->top = y + 50.0;
    }
    if (const model* node = edited()) {
        Model_drawings::set_CanvasFont(c, QStringLiteral("微软雅黑"), 9, QStringLiteral("False"));
        c.foreColor = canvas::rgb(128, 0, 0);
        prompt(iconName(*node), x, y);
    }
    if (c.changed)
        c.changed();
}

bool icon_Press(float x, float y)
{
    model* node = edited();
    Canvas& c = canvas();
    persistent();
    c.fillStyle = FillStyle::Transparent;
    c.drawWidth = 2;
    canvas::Sprite* s = c.sprite(cur_ImageID);
    // Sprites are placed in canvas units, so the point is not divided by the zoom here.
    if (s && !isPng()) {
        s->left = x;
        s->top = y;
    }
    if (!node)
        return false;
    const NodeKind t = node->type_ID;
    // Nodes of these kinds have one icon that a new placing replaces. For other kinds 0 is passed
    // as the found item, so a further icon with its own label is made.
    const bool keepsOne = t == NodeKind::Machine || t == NodeKind::Buffer || t == NodeKind::Part || t == NodeKind::Fluid
                          || t == NodeKind::Shift;
    int item = 0, label = 0;
    // When nothing could be made the press ends, with the tool still on and the image slot still
    // pending.
    if (!itemAndLabel(*node, DrawKind::Icon, keepsOne ? foundItem(*node, DrawKind::Icon) : 0, item, label))
        return true;
    drawings& d = *Model_drawings::item(item);
    d.current_X = worldX(x);
    d.current_Y = worldY(y);
    // The program path is stored as it is; picture_File resolves it where the file is read.
    d.str = cur_IconFile;
    // A kept icon shown by a fresh picture control gives its old control back.
    if (d.icon_ID > 0 && d.icon_ID != cur_ImageID)
        Model_drawings::free_ImageSlot(d.icon_ID);
    d.icon_ID = cur_ImageID;
    // The sprite already has its size on the canvas. Otherwise the picture is loaded to get its
    // pixels, times twip_Factor: 32 pixels at a factor of 15 are 480.
    if (!isPng() && s) {
        d.icon_height = vb::roundToInt32(s->height);
        d.icon_width = vb::roundToInt32(s->width);
    } else {
        GDIPlusClass& g = gdi_Plus();
        g.CreateGraphics(&c, 0);
        g.LoadImageFromFile(Model_drawings::picture_File(cur_IconFile));
        d.icon_height = vb::roundToInt32(twip_Factor * g.GetImageHeight());
        d.icon_width = vb::roundToInt32(twip_Factor * g.GetImageWidth());
        // The GDI+ object is shared, so the image is disposed here and its handle zeroed to keep a
        // dead handle from being used later.
        gdiplus::GdipDisposeImage(g.lngImageHandle);
        g.lngImageHandle = 0;
        g.DeleteGraphics();
    }
    Model_drawings::draw_Visible[size_t(item)] = 1;
    icon_Pending = 0;  // the slot is the item's now
    Model_drawings::redraw_Item(item, kIconColour);
    // The 250 is taken off after the division, so it is in layout units and grows with the zoom:
    // 500 canvas units at zoom 2.
    place_NameLabel(label, iconName(*node), worldX(x), worldY(y) - 250.0f);
    // Closes the tool by itself instead of through complete_Figure, as an icon has no vertices to
    // clear.
    draw_ToolState[DrawTool::DeviceIcon] = 0;
    if (shape_KindID > 0)
        end_PaletteElement();
    frmMDI::tool_Bars().palette[DrawTool::DeviceIcon].pressed = false;
    sync_Windows();
    return false;
}

// ---- free text and value label ----

void text_Preview(float x, float y)
{
    transient();
    prompt(QStringLiteral("Text "), x, y);
}

bool text_Press(float x, float y)
{
    // Kind and position must be set before the dialog opens, because its confirm makes the item
    // from them.
    init_Text::draw_type = DrawKind::Text;
    text_PosX = worldX(x);
    text_PosY = worldY(y) - 200.0f;
    if (const auto& show = layout_WindowCalls().show_TextDialog)
        show();
    // The prompt that followed the pointer goes with every other transient mark; the new text is
    // drawn on the kept image.
    persistent();
    canvas().refresh();
    // The dialog is modal and has closed by now. It clears the number when it opens, so 0 means it
    // was left without a new item.
    if (init_Text::draw_ID > 0)
        Model_drawings::redraw_Item(init_Text::draw_ID, txt_Color);
    // Cancelling the dialog ends the tool as well.
    draw_ToolState[DrawTool::Text] = 0;
    frmMDI::tool_Bars().palette[DrawTool::Text].pressed = false;
    sync_Windows();
    return false;
}

void label_Preview(float x, float y)
{
    transient();
    const model* node = edited();
    if (!node)
        return;
    Canvas& c = canvas();
    // Replaces the label font and colour the move handler has set, so the preview looks like the
    // final text.
    c.foreColor = txt_Color;
    Model_drawings::set_CanvasFont(c, txt_FontName, txt_FontSize, txt_FontBold);
    prompt(node->name, x, y);
}

bool label_Press(float x, float y)
{
    model* node = edited();
    Canvas& c = canvas();
    persistent();
    init_Text::draw_type = DrawKind::Label;
    text_PosX = worldX(x);
    text_PosY = worldY(y) - 200.0f;
    if (!node)
        return false;
    c.foreColor = txt_Color;
    Model_drawings::set_CanvasFont(c, txt_FontName, txt_FontSize, txt_FontBold);
    txt_String = node->name;
    // Back to canvas units, because printing works on the canvas while the stored position is in
    // layout units.
    c.currentX = text_PosX * zoom_X;
    c.currentY = text_PosY * zoom_Y;
    c.print(txt_String);
    // A node has one value label: placing it again moves and refreshes the existing item.
    int item = Model_continuos::find_labelItem(*node);
    if (item == 0)
        item = new_NodeItem(*node, DrawKind::Label);
    if (item == 0)
        return true;
    // Takes text and position from txt_String, text_PosX and text_PosY, which must be set by now.
    fill_TextItem(item);
    draw_ToolState[DrawTool::ValueLabel] = 0;
    frmMDI::tool_Bars().palette[DrawTool::ValueLabel].pressed = false;
    sync_Windows();
    return false;
}

// ---- shared with the bands ----

bool item_AndLabel(model& node, int kind, int& item, int& label)
{
    // Looks for the node's existing item first, so a figure drawn again replaces the old one
    // instead of adding a second.
    return itemAndLabel(node, kind, foundItem(node, kind), item, label);
}

}  // namespace kova::R_Layout
