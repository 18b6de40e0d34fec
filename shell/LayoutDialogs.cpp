/*
 * Carries out what the layout's dialogs decide: placing a text, choosing a colour or font,
 * measuring an icon, and setting display values and the background picture. Choices are written to
 * the shared settings in R_Layout and Model_base, which the drawing code reads. The settings
 * dialog checks every field it will use before storing any, so a refusal changes nothing. The
 * sheet size comes from the dialog's fields only while no background picture is set; afterwards
 * the picture decides it. Both routes resize the canvas through applySheet and then call
 * sync_Windows.
 */
#include "shell/LayoutDialogs.h"

#include "drawing/DrawItem.h"
#include "drawing/LayoutFrame.h"
#include "drawing/LayoutWindow.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/Conveyor.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <optional>

namespace kova {

// ---- text item dialog ----

namespace init_Text {

int draw_type = DrawKind::Text;
// The item made by the last confirm; 0 when there is none.
int draw_ID = 0;

void Form_Load()
{
    draw_ID = 0;
}

// Prints the text at once and then makes an item for it if a node is under edit. Without a node
// the text is only printed, which counts as success; false means that a node was there but its
// item could not be made.
bool confirm(const QString& text)
{
    using namespace R_Layout;
    canvas::Canvas& c = Picture1();
    c.foreColor = txt_Color;
    Model_drawings::set_CanvasFont(c, txt_FontName, txt_FontSize, txt_FontBold);
    // The position is kept in layout units and the canvas cursor is in canvas units, hence the
    // zoom.
    c.currentX = text_PosX * zoom_X;
    c.currentY = text_PosY * zoom_Y;
    txt_String = text;
    c.print(txt_String);
    model* node = Model_base::cur_EditNode.get();
    draw_ID = node ? new_NodeItem(*node, draw_type) : 0;
    if (draw_ID == 0)
        return !node;
    fill_TextItem(draw_ID);
    return true;
}

}  // namespace init_Text

// ---- pickers ----

namespace color_form {
void set_Color()
{
    // A cancelled dialog returns no value, and the current colour stays.
    if (const std::optional<int32_t> c = desktop().chooseColor(R_Layout::txt_Color))
        R_Layout::txt_Color = *c;
}
}  // namespace color_form

namespace font_form {
// The bold setting is kept as the text True or False, so it is converted on the way into the
// dialog and back out of it.
void set_Font()
{
    using namespace R_Layout;
    FontSpec initial;
    initial.name = txt_FontName;
    initial.size = txt_FontSize;
    initial.bold = txt_FontBold == QLatin1String("True");
    const std::optional<FontSpec> f = desktop().chooseFont(initial);
    if (!f)
        return;
    // A blank name keeps the current font name, while size and weight are still taken from the
    // dialog.
    if (!f->name.isEmpty() && f->name != QLatin1String(" "))
        txt_FontName = f->name;
    // Halves go to the even number: 10.5 becomes 10 and 11.5 becomes 12.
    txt_FontSize = int(vb::roundBankers(f->size));
    txt_FontBold = f->bold ? QStringLiteral("True") : QStringLiteral("False");
}
}  // namespace font_form

namespace icon_form {
// Gives the size in twips, not pixels. Both results are set to 0 first, so they are defined when
// the file cannot be read and false is returned.
bool get_iconSize(const QString& file, int32_t& width, int32_t& height)
{
    width = height = 0;
    const QSize s = QImageReader(Model_drawings::picture_File(file)).size();
    if (!s.isValid())
        return false;
    width = vb::roundToInt32(s.width() * canvas::Canvas::kTwipsPerPixel);
    height = vb::roundToInt32(s.height() * canvas::Canvas::kTwipsPerPixel);
    return true;
}
}  // namespace icon_form

// ---- system settings ----

namespace init_Line {

namespace {

// An inch has 1440 twips and 25.4 mm, about 56.7 twips per millimetre; a width of 210 mm becomes
// 11907.
constexpr double kTwipsPerMillimetre = 56.7;

double number(const QString& text)
{
    return vb::val(text);
}
// Rounds halves to even. Both check and store go through it, so the number tested is the number
// kept: a pipe width of 0.5 becomes 0 and is refused.
double whole(const QString& text)
{
    return vb::roundBankers(vb::val(text));
}

// Returns false so that a check can show its message and fail in one statement.
bool refuse(const QString& message)
{
    desktop().msgBox(message);
    return false;
}

// A whole-number setting must fit its 16 bits.
bool fits(const QString& text, const char* what)
{
    // The range is tested after rounding: 32767.4 passes as 32767, but 32767.5 rounds to 32768 and
    // is refused.
    const double v = whole(text);
    if (v >= -32768.0 && v <= 32767.0)
        return true;
    return refuse(QString::fromUtf8(what) + QStringLiteral("值超出范围（-32768～32767），请确认！"));
}

// The callers treat nullptr as a layout without a background item.
drawings* backgroundItem()
{
    const model* main = Model_base::model_MainNode.get();
    return main ? Model_drawings::item(Model_continuos::find_backItem(*main)) : nullptr;
}

// Stops at the first bad field, so the user sees one message at a time. The sheet size is checked
// only when it will be applied.
bool check(const Fields& f, bool sheetUsed)
{
    if (whole(f.pipeOuter) <= 0.0)
        return refuse(QStringLiteral("管道显示外径值应大于0，请确认！"));
    if (whole(f.pipeInner) <= 0.0)
        return refuse(QStringLiteral("管道显示内径值应大于0，请确认！"));
    if (number(f.pickRadius) <= 0.0)
        return refuse(QStringLiteral("图形区Pick半径值应大于0（100），请确认！"));
    if (number(f.animInterval) <= 0.0)
        return refuse(QStringLiteral("路径动画刷新间隔值应大于0，请确认！"));
    // A spacing of 0 or less would never end a track's ties.
    if (number(f.trackSpace) <= 0.0)
        return refuse(QStringLiteral("轨道间距值应大于0，请确认！"));
    if (!fits(f.pipeOuter, "管道显示外径") || !fits(f.pipeInner, "管道显示内径") || !fits(f.lineWidth, "绘图线宽")
        || !fits(f.convWidth, "传送带显示宽度") || !fits(f.convInner, "传送带内部宽度")
        || !fits(f.trackWidth, "轨道显示宽度") || !fits(f.trackInner, "轨道内部宽度"))
        return false;
    if (!sheetUsed)
        return true;
    const double w = number(f.sheetWidth) * kTwipsPerMillimetre;
    const double h = number(f.sheetHeight) * kTwipsPerMillimetre;
    if (w <= 0.0)
        return refuse(QStringLiteral("图幅宽度值应大于0，请确认！"));
    if (h <= 0.0)
        return refuse(QStringLiteral("图幅高度值应大于0，请确认！"));
    const double px = canvas::Canvas::kTwipsPerPixel;
    // canvas_Holds is asked in pixels, so the size in twips is divided by the twips per pixel.
    if (!Model_drawings::canvas_Holds(w / px, h / px))
        return refuse(QStringLiteral("图幅尺寸过大，请确认！"));
    return true;
}

// Relies on check having passed, since the values are converted here without further tests of
// their range.
void store(const Fields& f)
{
    using namespace Model_base;
    dis_PipeOuterW = int(whole(f.pipeOuter));
    dis_PipeInnerW = int(whole(f.pipeInner));
    dis_ConvW = int(whole(f.convWidth));
    dis_ConvInnerW = int(whole(f.convInner));
    dis_TrackW = int(whole(f.trackWidth));
    dis_TrackInnerW = int(whole(f.trackInner));
    dis_TrackSpace = float(number(f.trackSpace));
    R_Layout::dis_LineWidth = int(whole(f.lineWidth));
    R_Layout::pick_Radius = float(number(f.pickRadius));
    anim_Interval = float(number(f.animInterval));
    conv_Precision = float(number(f.convPrecision));
    const auto& styles = line_Styles();
    // The style's position in the list is its number. A name that is not in the list leaves the
    // current style as it was.
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].compare(f.lineStyle, Qt::CaseInsensitive) == 0)
            R_Layout::dis_LineStyle = int(i);
    if (f.fillStyle >= 0 && f.fillStyle < int(fill_Styles().size()))
        R_Layout::dis_FillStyle = f.fillStyle;
    canvas::Canvas& c = R_Layout::Picture1();
    // The layout canvas gets the new width and style directly, without waiting for a redraw.
    c.drawWidth = R_Layout::dis_LineWidth;
    c.drawStyle = canvas::DrawStyle(R_Layout::dis_LineStyle);
}

// The canvas at a new sheet size, at zoom 1 at the origin with the bars at 0; the background
// item keeps the size.
void applySheet(float width, float height, drawings* back)
{
    // Width and height are in twips. With no background item the size is kept in the sheet
    // variables alone.
    Model_drawings::sheet_W = width;
    Model_drawings::sheet_H = height;
    if (back) {
        back->icon_width = vb::roundToInt32(width);
        back->icon_height = vb::roundToInt32(height);
    }
    R_Layout::size_Canvas(width, height);
    // Read back from the canvas after it has been resized, so these must follow size_Canvas.
    R_Layout::layout_PicW = float(R_Layout::Picture1().width());
    R_Layout::layout_PicH = float(R_Layout::Picture1().height());
}

void chooseInto(int32_t& setting)
{
    if (const std::optional<int32_t> c = desktop().chooseColor(setting))
        setting = *c;
}

}  // namespace

// The order is part of the meaning: store saves the index and casts it to the canvas's DrawStyle,
// so the names must not be rearranged.
const std::array<QString, 7>& line_Styles()
{
    static const std::array<QString, 7> styles = {QStringLiteral("实线"),   QStringLiteral("虚线"),
                                                  QStringLiteral("点线"),   QStringLiteral("点划线"),
                                                  QStringLiteral("双点划线"), QStringLiteral("无线"),
                                                  QStringLiteral("内实线")};
    return styles;
}

// The index is the value kept in dis_FillStyle, and the list's length is the upper limit that
// store accepts.
const std::array<QString, 8>& fill_Styles()
{
    static const std::array<QString, 8> fills = {
        QStringLiteral("透明无填充"), QStringLiteral("实心填充"),   QStringLiteral("水平线"),   QStringLiteral("垂直线"),
        QStringLiteral("上斜对角线"), QStringLiteral("下斜对角线"), QStringLiteral("十字线"), QStringLiteral("交叉对角线")};
    return fills;
}

// Only the pick radius is filled in here; the other fields keep the defaults of Fields.
Fields load_Fields()
{
    Fields f;
    f.pickRadius = vb::formatSingle(R_Layout::pick_Radius);
    return f;
}

bool confirm(const Fields& f)
{
    drawings* back = backgroundItem();
    // A background item without a file name still takes its size from the fields; one with a
    // picture keeps the picture's size, and the sheet fields are then neither checked nor applied.
    const bool sheetUsed = !back || back->str.isEmpty();
    if (!check(f, sheetUsed))
        return false;
    store(f);
    if (sheetUsed)
        applySheet(float(number(f.sheetWidth) * kTwipsPerMillimetre), float(number(f.sheetHeight) * kTwipsPerMillimetre),
                   back);
    sync_Windows();
    return true;
}

void choose_ConvOuterColor()
{
    chooseInto(Model_base::dis_ConvOuterColor);
}

void choose_ConvInnerColor()
{
    chooseInto(Model_base::dis_ConvInnerColor);
}

void choose_TrackOuterColor()
{
    chooseInto(Model_base::dis_TrackOuterColor);
}

void choose_TrackInnerColor()
{
    chooseInto(Model_base::dis_TrackInnerColor);
}

bool set_Background()
{
    const QString file = desktop().openFileName(
        QStringLiteral("设定背景"),
        QStringLiteral("图片文件(*.jpg;*.jpeg;*.gif;*.bmp;*.png)|*.jpg;*.jpeg;*.gif;*.bmp;*.png|所有文件(*.*)|*.*"));
    if (file.isEmpty())
        return false;
    // The picture is read first: an unreadable file, or one too large for the canvas, leaves the
    // layout as it was (its size is known before it is decoded; only a plain file is opened).
    const bool plain = QFileInfo(file).isFile();
    // A size that cannot be read passes this test; the decoding below then decides whether the
    // file is usable.
    if (const QSize size = plain ? QImageReader(file).size() : QSize();
        size.isValid() && !Model_drawings::canvas_Holds(size.width(), size.height())) {
        desktop().msgBox(QStringLiteral("背景图片尺寸过大，请确认！"));
        return false;
    }
    const QImage picture = plain ? QImage(file) : QImage();
    if (picture.isNull()) {
        desktop().msgBox(QStringLiteral("背景图片文件 ") + QFileInfo(file).fileName()
                         + QStringLiteral(" 无法读取，请核查！"));
        return false;
    }
    model* main = Model_base::model_MainNode.get();
    if (!main)
        return false;
    drawings* back = backgroundItem();
    if (!back) {
        // The item is made only after the picture has been decoded, so a bad file leaves no empty
        // background item behind. An index of 0 means that none could be made.
        const int index = R_Layout::new_NodeItem(*main, DrawKind::Background);
        if (index == 0)
            return false;
        back = Model_drawings::item(index);
    }
    back->typeID = DrawKind::Background;
    // With a file name stored, confirm no longer applies the sheet fields.
    back->str = file;
    // Looked up again because the index is not known here when the item already existed.
    Model_drawings::draw_Visible[size_t(Model_continuos::find_backItem(*main))] = 1;
    R_Layout::dis_BackgroundID = 1;
    canvas::Canvas& holder = R_Layout::Picture2();
    // Pixels are converted to twips, and the same size serves both holding canvases and the sheet.
    const double w = picture.width() * holder.twipsPerPixel();
    const double h = picture.height() * holder.twipsPerPixel();
    holder.resize(w, h);
    holder.setPicture(picture);
    R_Layout::Picture3().resize(w, h);
    R_Layout::Picture3().autoRedraw = true;
    R_Layout::Picture3().paintPicture(picture, 0, 0, w, h);
    applySheet(float(w), float(h), back);
    Model_drawings::redraw_Layout();
    sync_Windows();
    return true;
}

// The fluids are drawn after the layout so that its redraw does not cover them.
void Form_Unload()
{
    Model_drawings::redraw_Layout();
    Model_continuos::draw_allPipeFluids();
}

}  // namespace init_Line

void reset_LayoutDialogs()
{
    init_Text::draw_type = DrawKind::Text;
    init_Text::draw_ID = 0;
}

}  // namespace kova
