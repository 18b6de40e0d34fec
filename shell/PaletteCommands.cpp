/*
 * Makes a model element from a click on a palette entry and arms the layout for placing or drawing
 * it. ListView1_ItemClick turns the caption into a kind and hands it to cre_designerICON, which
 * prepares a picture for icon kinds, creates the element under cur_ModuleNode and switches the
 * layout to editing it. Drawing kinds then get their palette tool pressed and their pen settings.
 * The outcome travels through f_ID: it is 1 from the start, and fail() turns it to 0 while
 * disarming the layout. The armed kind and icon live in R_Layout globals, so one element is armed
 * at a time.
 */
#include "shell/PaletteCommands.h"

#include "drawing/LayoutWindow.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/TreeMirror.h"
#include "engine/run/RunControl.h"
#include "engine/services/ServicesRun.h"
#include "persistence/GridStore.h"
#include "persistence/ModelCommands.h"
#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "shell/DisplayModes.h"
#include "shell/LayoutEdit.h"
#include "shell/Toolbars.h"

#include <QFileInfo>
#include <QImage>

namespace kova::frmMDI {

namespace {

using namespace Model_base::PaletteKind;
using R_Layout::cur_IconFile;
using R_Layout::cur_ImageID;

// The default picture of an icon kind: a cell of an icon library (slot, column, line).
struct DefaultPicture {
    int kind;
    int slot;
    int column;
    int line;
};
constexpr DefaultPicture kPictures[] = {
    {Part, 7, 1, 1},  {Machine, 6, 8, 1}, {Buffer, 6, 6, 2}, {Labor, 7, 4, 2},   {Vehicle, 7, 4, 3},
    {Shift, 6, 3, 2}, {Fluid, 6, 6, 4},   {Camp, 6, 8, 2},   {Station, 6, 9, 2}, {PushStation, 6, 10, 2},
};
const DefaultPicture* pictureOf(int kind)
{
    for (const DefaultPicture& p : kPictures)
        if (p.kind == kind)
            return &p;
    return nullptr;
}

// A drawing kind arms a palette tool and changes drawing settings.
struct DrawingKind {
    int kind;
    int button;
};
// Track, Conveyor and Path share button 8, so the button alone does not tell which kind is armed;
// shape_KindID does.
constexpr DrawingKind kDrawing[] = {{Pipe, 1},  {Tank, 2},      {Processor, 3}, {Track, 8},
                                    {Conveyor, 8}, {Path, 8}, {PieChart, 9},  {TimeSeries, 10}};
const DrawingKind* drawingOf(int kind)
{
    for (const DrawingKind& d : kDrawing)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

bool dialogKind(int kind)
{
    return kind == Variable || kind == Function || kind == Attribute;
}

const PaletteEntry* entryOf(int designerID)
{
    for (const PaletteEntry& e : palette_Entries())
        if (e.designerID == designerID)
            return &e;
    return nullptr;
}

void pointer(const QString& file)
{
    // The hook may be unset, and the call then does nothing. An empty name is passed when no kind
    // is armed any more.
    if (const auto& set = layout_WindowCalls().palette_Pointer)
        set(file);
}

// The pointer picture of a kind (empty when the file is missing: the arrow stays).
QString pointerFile(int designerID)
{
    const PaletteEntry* e = entryOf(designerID);
    if (!e)
        return {};
    const textfile::FileResult r = textfile::findPath(QStringLiteral("\\Data\\ICON\\ICO\\") + QLatin1String(e->pointer));
    return r.ok() ? r.path : QString();
}

// Undoes the arming after a failure. The 0 in f_ID is what ListView1_ItemClick tests, so a failing
// step must pass through here before it returns.
void fail(int& f_ID)
{
    f_ID = 0;
    R_Layout::shape_KindID = 0;
    R_Layout::drop_PendingIcon();
    pointer(QString());
}

// The picture of an icon kind on its reserved picture control; false after the message.
bool preparePicture(int& f_ID)
{
    // The file is checked before a slot is taken: a missing picture takes nothing.
    const QString file = Model_drawings::picture_File(cur_IconFile);
    if (cur_IconFile.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile()) {
        desktop().msgBox(QStringLiteral("找不到设计模版元素的图标文件，请检查！"));
        fail(f_ID);
        return false;
    }
    const int32_t slot = Model_drawings::new_ImageSlot();
    if (slot < 0) {
        desktop().msgBox(QStringLiteral("绘图区图标地址用尽，请检查！"));
        fail(f_ID);
        return false;
    }
    cur_ImageID = slot;
    // Set as soon as the slot is taken, so that fail() or the next arming can give the control
    // back through drop_PendingIcon.
    R_Layout::icon_Pending = 1;
    canvas::Canvas& c = R_Layout::Picture1();
    Model_drawings::max_ImageID = std::max(Model_drawings::max_ImageID, slot);
    canvas::Sprite& s = c.loadSprite(slot);
    s.visible = true;
    // For a file that is not PNG the control takes the picture's own size, converted from pixels
    // to twips: 32 pixels at 15 twips per pixel make 480. The control stays hidden for now. A PNG
    // file skips this, so its control stays visible and has no picture set here.
    if (Model_base::is_pngFile(cur_IconFile) == 0) {
        const QImage picture(file);
        s.setPicture(picture);
        s.width = picture.width() * c.twipsPerPixel();
        s.height = picture.height() * c.twipsPerPixel();
        s.visible = false;
        s.stretch = false;
    }
    return true;
}

void applyDrawingSettings(int kind)
{
    using namespace R_Layout;
    // A case changes only what it names, and the rest keeps its former value: Pipe sets the colour
    // but leaves the line width that a Tank may have set to 3. Track and Conveyor set the canvas's
    // own drawWidth, not dis_LineWidth.
    switch (kind) {
    case Pipe: txt_Color = canvas::rgb(0, 255, 0); break;
    case Tank:
        txt_Color = canvas::rgb(0, 0, 255);
        dis_LineWidth = 3;
        break;
    case Processor:
        txt_Color = canvas::rgb(0, 255, 0);
        dis_LineWidth = 3;
        break;
    case Track:
    case Conveyor: Picture1().drawWidth = 3; break;
    case Path:
    case PieChart:
    case TimeSeries: dis_LineWidth = 1; break;
    default: break;
    }
}

void timeSeriesHint()
{
    const QString hint = QStringLiteral("请在图形区绘制时间序列图显示区域！");
    if (const auto& show = layout_WindowCalls().show_Timechart)
        show(true);
    run_View().panel5 = QStringLiteral("信息提示：") + hint + QStringLiteral("\r\n");
    if (run_View().notify)
        run_View().notify();
    Model_function::InfoLog& log = Model_function::info_Log();
    log.text += hint + QStringLiteral("\r\n");
    // The line count must keep in step with the text: one line break was appended, so one line is
    // added.
    ++log.lines;
    if (log.notify)
        log.notify();
}

}  // namespace

const std::array<PaletteEntry, 21>& palette_Entries()
{
    // Built once, on the first call; later calls return the same array, so references and pointers
    // into it stay valid.
    static const std::array<PaletteEntry, 21> entries = {{
        {"零件", Part, "part.ico"},
        {"库存", Buffer, "buf.ico"},
        {"营地", Camp, "laborCamp.ico"},
        {"机器", Machine, "machine.ico"},
        {"路径", Path, "path.ico"},
        {"车辆", Vehicle, "vehicle.ico"},
        {"轨道", Track, "track.ico"},
        {"传送带", Conveyor, "conveyor.ico"},
        {"人工", Labor, "labor.ico"},
        {"流体", Fluid, "fluid.ico"},
        {"管道", Pipe, "pipe.ico"},
        {"储罐", Tank, "tank.ico"},
        {"反应器", Processor, "processor.ico"},
        {"变量", Variable, "varable.ico"},
        {"函数", Function, "function.ico"},
        {"属性", Attribute, "attribute.ico"},
        {"班次", Shift, "shift.ico"},
        {"饼图", PieChart, "piechart.ico"},
        {"时间序列", TimeSeries, "timeseries.ico"},
        {"拉式工位", Station, "sta.ico"},
        {"推式工位", PushStation, "tsta.ico"},
    }};
    return entries;
}

bool palette_Available(int designerID)
{
    return Model_base::palette_Makes(designerID);
}

// A parent module must be chosen before the call, because cur_ModuleNode is dereferenced without a
// test; ListView1_ItemClick makes that test.
void cre_designerICON(int designerID, int& f_ID)
{
    using Model_base::cur_EditNode;
    // An icon armed before and never placed gives its picture control back.
    R_Layout::drop_PendingIcon();
    f_ID = 1;
    R_Layout::shape_KindID = designerID;
    const DefaultPicture* picture = pictureOf(designerID);
    // Only icon kinds replace cur_IconFile; for the others it keeps the file of an earlier icon.
    if (picture)
        cur_IconFile = Module1::grid_Slot(picture->slot).cell(picture->column, picture->line);
    pointer(pointerFile(designerID));
    ModelPtr made;
    if (dialogKind(designerID)) {
        // The creation dialog hands the name back instead of making the node itself.
        Model_base::palette_Kind = designerID;
        // The result is not tested here: f_ID stays 1, and cur_EditNode takes whatever the call
        // left in made, which may be empty.
        Model_base::create_PaletteElement(*Model_base::cur_ModuleNode, designerID, made);
        cur_EditNode = made;
        R_Layout::shape_KindID = 0;
        pointer(QString());
        exit_displayMode();
        return;
    }
    // The picture comes before the element, so a missing file or a lack of slots stops the command
    // with no new node in the tree.
    if (picture && !preparePicture(f_ID))
        return;
    if (!Model_base::create_PaletteElement(*Model_base::cur_ModuleNode, designerID, made)) {
        fail(f_ID);
        return;
    }
    cur_EditNode = made;
    // Taken from the created node before cur_EditNode moves to its inner member: the tree marks
    // the element the user made, while the drawing edits the member.
    const int entry = Model_base::get_treeIndex(*made);
    const ModelPtr owner = edited_Member(made);
    if (!owner) {
        desktop().msgBox(QStringLiteral("组合元素 ") + made->name
                         + QStringLiteral(" 缺少其内部绘图节点，不能进行图形编辑，请核查！"));
        cur_EditNode.reset();
        fail(f_ID);
        return;
    }
    cur_EditNode = owner;
    change_disMode();
    tool_Bars().paletteShown = false;
    tool_Bars().editShown = false;
    Model_base::sel_TreeNode = entry;
    // An index of 0 or less means there is no tree entry to mark.
    if (entry > 0) {
        controls::TreeView& tree = Model_base::model_tree();
        tree.setChecked(entry, true);
        const int32_t c = Node_SelectedColor;
        tree.setBackColor(entry, QColor(canvas::red(c), canvas::green(c), canvas::blue(c)));
    }
}

bool ListView1_ItemClick(const QString& caption, bool layoutCurrent)
{
    if (!layoutCurrent)
        return false;
    // Tested before exit_displayMode, so a refusal leaves the current display mode alone.
    if (!Model_base::cur_ModuleNode) {
        desktop().msgBox(QStringLiteral("请先选择模型元素的父节点！"));
        return false;
    }
    exit_displayMode();
    // Kind 0 stands for a caption that is not in the list, so no entry may use 0 as its
    // designerID.
    int kind = 0;
    for (const PaletteEntry& e : palette_Entries())
        if (caption == QString::fromUtf8(e.caption))
            kind = e.designerID;
    if (kind == 0)
        return false;
    int f_ID = 0;
    cre_designerICON(kind, f_ID);
    if (f_ID == 0) {
        // Needed after a failure as well, since the arming and fail() have already changed what
        // the windows show.
        sync_Windows();
        return false;
    }
    // The tool is armed only once the element exists. Icon and dialog kinds are not in the drawing
    // table and skip this block. The button number indexes both the toolbar and draw_ToolState, so
    // the two must keep the same numbering.
    if (const DrawingKind* d = drawingOf(kind)) {
        tool_Bars().palette[size_t(d->button)].pressed = true;
        R_Layout::draw_ToolState[size_t(d->button)] = 1;
        R_Layout::layout_ToolID = R_Layout::LayoutTool::Palette;
        R_Layout::clear_Figure();
        applyDrawingSettings(kind);
        if (kind == TimeSeries)
            timeSeriesHint();
    }
    sync_Windows();
    return true;
}

}  // namespace kova::frmMDI
