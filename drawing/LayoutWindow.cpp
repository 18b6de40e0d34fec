#include "drawing/LayoutWindow.h"

#include "engine/model/Drawings.h"
#include "persistence/ModelCommands.h"

namespace kova::R_Layout {

namespace {
struct Pictures {
    canvas::Canvas picture1;
    canvas::Canvas picture2;
    canvas::Canvas picture3;
    canvas::Canvas picture4;
};
Pictures& pictures()
{
    static Pictures p;
    return p;
}
}  // namespace

canvas::Canvas& Picture1() { return pictures().picture1; }
canvas::Canvas& Picture2() { return pictures().picture2; }
canvas::Canvas& Picture3() { return pictures().picture3; }
canvas::Canvas& Picture4() { return pictures().picture4; }

double scale_Width = 0.0;
double scale_Height = 0.0;
double canvas_Left = 0.0;
double canvas_Top = 0.0;
double zoom_X = 1.0;
double zoom_Y = 1.0;
float layout_CX = 0.0f;
float layout_CY = 0.0f;
float twip_Factor = 15.0f;

int dis_BackgroundID = 0;
int32_t txt_Color = canvas::rgb(0, 0, 160);
int dis_LineWidth = 1;
int dis_LineStyle = 0;
int dis_FillStyle = 0;
QString txt_FontName;
int txt_FontSize = 9;
QString txt_FontBold;
int round_Ratio = 5;
float ellipse_Aspect = 0.35f;
float cube_DepthRatio = 4.0f;
float cube_SlantRatio = 1.2f;

int layout_ToolID = 0;
std::array<int, kToolSlots + 1> draw_ToolState{};
std::array<int, kToolSlots + 1> edit_ToolState{};
int shape_KindID = 0;
float pick_Radius = 100.0f;
std::array<Point, kMaxVertices + 1> draw_Vertices{};
int draw_VertexCount = 0;
int path_VertexID = 0;
int32_t cur_ImageID = 0;
QString cur_IconFile;
int32_t cur_IconWidth = 0;
int32_t cur_IconHeight = 0;

float VertexArc_radius = 0.0f;
float VertexArc_CX = 0.0f;
float VertexArc_CY = 0.0f;
float VertexArc_q1x = 0.0f;
float VertexArc_q1y = 0.0f;
float VertexArc_q3x = 0.0f;
float VertexArc_q3y = 0.0f;
double VertexArc_arc_q1 = 0.0;
double VertexArc_arc_q3 = 0.0;
double VertexArc_arc_Small = 0.0;
double VertexArc_arc_Big = 0.0;
int VertexArc_VertexID = 0;
int VertexArc_DrawID = 0;
float arc_StepAngle = 10.0f;

void load_Defaults()
{
    txt_Color = canvas::rgb(0, 0, 160);
    Picture1().foreColor = txt_Color;
    round_Ratio = 5;
    ellipse_Aspect = 0.35f;
    cube_DepthRatio = 4.0f;
    cube_SlantRatio = 1.2f;
    arc_StepAngle = 10.0f;
    dis_LineWidth = 1;
    txt_FontName = QStringLiteral("微软雅黑");
    txt_FontSize = 9;
    txt_FontBold = QStringLiteral("False");
    Model_base::dis_PipeOuterW = Model_base::display_Default::PipeOuterW;
    Model_base::dis_PipeInnerW = Model_base::display_Default::PipeInnerW;
    dis_LineStyle = 0;
    pick_Radius = 100.0f;
    Model_drawings::pick_DrawID = 0;
}

void reset_Layout()
{
    for (canvas::Canvas* c : {&Picture1(), &Picture2(), &Picture3(), &Picture4()}) {
        c->unloadSprites(0);
        c->setPicture(QImage());
        c->resize(0, 0);
        c->autoRedraw = false;
        c->setZoom(1.0);
        c->setTwipsPerPixel(canvas::Canvas::kTwipsPerPixel);
        c->changed = nullptr;
    }
    Picture1().setBackColor(canvas::rgb(255, 255, 255));
    Picture1().loadSprite(0);  // the template control, present from the start
    scale_Width = scale_Height = 0.0;
    canvas_Left = canvas_Top = 0.0;
    zoom_X = zoom_Y = 1.0;
    layout_CX = layout_CY = 0.0f;
    twip_Factor = 15.0f;
    dis_BackgroundID = 0;
    dis_FillStyle = 0;
    load_Defaults();
    layout_ToolID = 0;
    draw_ToolState.fill(0);
    edit_ToolState.fill(0);
    shape_KindID = 0;
    draw_Vertices.fill(Point{});
    draw_VertexCount = 0;
    path_VertexID = 0;
    cur_ImageID = 0;
    cur_IconFile.clear();
    cur_IconWidth = cur_IconHeight = 0;
    VertexArc_radius = VertexArc_CX = VertexArc_CY = 0.0f;
    VertexArc_q1x = VertexArc_q1y = VertexArc_q3x = VertexArc_q3y = 0.0f;
    VertexArc_arc_q1 = VertexArc_arc_q3 = VertexArc_arc_Small = VertexArc_arc_Big = 0.0;
    VertexArc_VertexID = VertexArc_DrawID = 0;
    Model_base::place_ModeID = 0;
    Model_base::place_Node.reset();
    Model_base::place_NodeList.clear();
    Model_base::sel_TreeNode = 0;
    frmMDI::app_Closing = 0;
    frmMDI::Node_SelectedColor = canvas::rgb(51, 153, 255);
    frmMDI::init_Colors();
}

}  // namespace kova::R_Layout

namespace kova::Model_base {
int place_ModeID = 0;
ModelPtr place_Node;
std::vector<ModelPtr> place_NodeList;
int sel_TreeNode = 0;
}  // namespace kova::Model_base

namespace kova::frmMDI {
int app_Closing = 0;
int32_t Node_SelectedColor = canvas::rgb(51, 153, 255);
std::array<int32_t, 2> panel_Color{canvas::rgb(222, 242, 245), canvas::rgb(222, 242, 245)};

void init_Colors()
{
    panel_Color.fill(canvas::rgb(222, 242, 245));
}
}  // namespace kova::frmMDI
