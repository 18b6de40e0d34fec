#include "engine/model/Drawings.h"

#include "engine/model/LayoutHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/PictureFiles.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <algorithm>
#include <cmath>

namespace kova {

drawings::drawings() = default;

void drawings::copy_Data(drawings& target, const model& node) const
{
    target.N = N;
    target.typeID = typeID;
    target.model_Name = node.fullName();
    target.current_X = current_X;
    target.current_Y = current_Y;
    target.width = width;
    target.Length = Length;
    target.radius = radius;
    target.color = color;
    target.line_Type = line_Type;
    target.line_Width = line_Width;
    if (typeID == DrawKind::ChartFrame) {
        target.icon_ID = icon_ID;  // a chart setting, not a picture
    } else if (icon_ID > 0) {
        const int32_t slot = Model_drawings::new_ImageSlot();
        if (slot < 1) {
            desktop().msgBox(QStringLiteral(
                "提示：绘图区图标地址用尽，不能复此图标Item, 但不影响该model节点其他图元及属性信息的复制！"));
            target.icon_ID = 0;
        } else {
            if (slot > Model_drawings::max_ImageID) {
                Model_drawings::max_ImageID = slot;
                layoutHooks().createImageControl(slot);
            }
            target.icon_ID = slot;
        }
    }
    target.outer_W = outer_W;
    target.inner_W = inner_W;
    target.icon_width = icon_width;
    target.icon_height = icon_height;
    target.Font_Name = Font_Name;
    target.Font_Size = Font_Size;
    target.Font_Bold = Font_Bold;
    target.str = str;
    target.disStr = disStr;
    target.missing_Picture = missing_Picture;
    target.num_point = num_point;
    for (int k = 1; k <= num_point && k <= kMaxPoints; ++k)
        target.set_pipePoint(k, px_[k], py_[k]);
}

void drawings::set_pipePoint(int idd, float x, float y)
{
    if (idd < 1 || idd > kMaxPoints)
        return;
    px_[idd] = x;
    py_[idd] = y;
    if (typeID != DrawKind::Cube)
        set_Length();
}

void drawings::get_pipePoint(int idd, float& x, float& y) const
{
    const bool in = idd >= 1 && idd <= kMaxPoints;
    x = in ? px_[idd] : 0.0f;
    y = in ? py_[idd] : 0.0f;
}

void drawings::set_Length()
{
    double sum = 0.0;
    const int n = std::min(num_point, kMaxPoints);
    for (int k = 2; k <= n; ++k)
        sum += std::hypot(double(px_[k]) - px_[k - 1], double(py_[k]) - py_[k - 1]);
    Length = static_cast<float>(sum);
}

void drawings::move(float dx, float dy)
{
    const int n = std::min(num_point, kMaxPoints);
    for (int k = 1; k <= n; ++k) {
        px_[k] += dx;
        py_[k] += dy;
    }
    current_X += dx;
    current_Y += dy;
}

float drawings::get_Observe(int idd) const
{
    return idd >= 0 && idd <= kMaxObserve ? observe_[idd] : 0.0f;
}

void drawings::set_Observe(int idd, float value)
{
    if (idd >= 0 && idd <= kMaxObserve)
        observe_[idd] = value;
}

namespace {
constexpr double kTol = 0.01;

double dist(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}
}  // namespace

// ---- positions along an item ----

void drawings::get_PosXY(float d, float& x, float& y, float& dx, float& dy) const
{
    const int n = std::min(num_point, kMaxPoints);
    if (typeID != DrawKind::Polyline || n < 2)
        return;
    const auto at = [&](int j, int k, double along, double len) {
        // The point `along` from vertex j towards vertex k, with the direction j -> k.
        const double t = len > 0.0 ? along / len : 0.0;
        x = float(px_[j] + (px_[k] - px_[j]) * t);
        y = float(py_[j] + (py_[k] - py_[j]) * t);
        dx = px_[k] - px_[j];
        dy = py_[k] - py_[j];
    };
    if (d >= 0.0f && d < kTol) {
        at(1, 2, 0.0, 1.0);
        return;
    }
    const bool back = d < 0.0f;
    const double want = std::fabs(double(d));
    double s = 0.0;
    for (int step = 1; step < n; ++step) {
        const int j = back ? n - step + 1 : step;
        const int k = back ? j - 1 : j + 1;
        const double len = dist(px_[j], py_[j], px_[k], py_[k]);
        s += len;
        if (std::fabs(s - want) < kTol) {
            at(j, k, len, len);
            return;
        }
        if (s > want) {
            at(j, k, want - (s - len), len);
            return;
        }
    }
}

void drawings::get_headPos(float d, float& x, float& y, int& segment, int& atVertex) const
{
    const int n = std::min(num_point, kMaxPoints);
    if (d == 0.0f) {
        x = px_[1];
        y = py_[1];
        segment = 1;
        atVertex = 0;
        return;
    }
    segment = 0;
    atVertex = 0;
    double s = 0.0;
    for (int i = 1; i < n; ++i) {
        const double ddx = double(px_[i + 1]) - px_[i];
        const double ddy = double(py_[i + 1]) - py_[i];
        const bool vertical = std::fabs(ddx) < kTol;
        if (!vertical && std::fabs(ddy) >= kTol)
            continue;  // slanted segments do not count
        const double len = vertical ? std::fabs(ddy) : std::fabs(ddx);
        s += len;
        if (std::fabs(s - d) < kTol) {
            x = px_[i + 1];
            y = py_[i + 1];
            segment = i;
            atVertex = 1;
            return;
        }
        if (s > d) {
            const double t = (len - (s - d)) / len;
            x = vertical ? px_[i] : float(px_[i] + ddx * t);
            y = vertical ? float(py_[i] + ddy * t) : py_[i];
            segment = i;
            return;
        }
    }
}

void drawings::get_LayoutCXY() const
{
    using Model_drawings::sel_CX;
    using Model_drawings::sel_CY;
    if (DrawKind::isPlaced(typeID)) {
        sel_CX = current_X + icon_width / 2.0f;
        sel_CY = current_Y + icon_height / 2.0f;
    } else if (DrawKind::isTwoPoint(typeID)) {
        sel_CX = (px_[1] + px_[2]) / 2.0f;
        sel_CY = (py_[1] + py_[2]) / 2.0f;
    } else if (DrawKind::isRound(typeID)) {
        sel_CX = current_X;
        sel_CY = current_Y;
    } else if (typeID == DrawKind::Pipe || typeID == DrawKind::Polyline) {
        const int n = std::min(num_point, kMaxPoints);
        if (n < 1)
            return;  // no centre without vertices
        double sx = 0.0;
        double sy = 0.0;
        for (int k = 1; k <= n; ++k) {
            sx += px_[k];
            sy += py_[k];
        }
        sel_CX = float(sx / n);
        sel_CY = float(sy / n);
    }
}

namespace Model_drawings {

std::vector<DrawingPtr> all_Draw(kPoolSize + 1);
std::vector<int> draw_Used(kPoolSize + 1, 0);
std::vector<int> draw_Visible(kPoolSize + 1, 0);
int max_DrawID = 0;
std::vector<int> image_Used(kImageSlots + 1, 0);
int32_t max_ImageID = 0;
std::vector<int> sel_Draw;
int pick_DrawID = 0;
float sel_CX = 0.0f;
float sel_CY = 0.0f;
float sheet_W = 0.0f;
float sheet_H = 0.0f;

namespace {
bool inPool(int index)
{
    return index >= 1 && index <= kPoolSize;
}
}  // namespace

int new_DrawIndex()
{
    for (int i = 1; i <= kPoolSize; ++i) {
        if (draw_Used[i] == 0) {
            draw_Used[i] = 1;
            return i;
        }
    }
    return -1;
}

int32_t new_ImageSlot()
{
    for (int32_t i = 1; i <= kImageSlots; ++i) {
        if (image_Used[i] == 0) {
            image_Used[i] = 1;
            return i;
        }
    }
    return -1;
}

int last_UsedSlot()
{
    for (int i = kPoolSize; i >= 1; --i)
        if (draw_Used[i] != 0)
            return i;
    return 0;
}

void free_ImageSlot(int32_t slot)
{
    if (slot < 1 || slot >= static_cast<int32_t>(image_Used.size()))
        return;
    layoutHooks().hideImageControl(slot);
    image_Used[slot] = 0;
}

int count_DrawItems()
{
    return static_cast<int>(std::count(draw_Used.begin() + 1, draw_Used.end(), 1));
}

drawings* item(int index)
{
    return inPool(index) ? all_Draw[index].get() : nullptr;
}

drawings& make_Item(int index)
{
    if (index > max_DrawID)
        max_DrawID = index;
    all_Draw[index] = std::make_shared<drawings>();
    draw_Used[index] = 1;
    draw_Visible[index] = 1;
    return *all_Draw[index];
}

void erase_Item(int index, int free)
{
    if (!inPool(index))
        return;
    drawings* d = all_Draw[index].get();
    if (d) {
        layoutHooks().eraseItem(index);
        if (d->typeID == DrawKind::Label) {
            d->disStr.clear();
            d->str.clear();
        } else if (d->typeID == DrawKind::Icon && d->icon_ID > 0) {
            layoutHooks().hideImageControl(d->icon_ID);
            if (d->icon_ID <= kImageSlots)
                image_Used[d->icon_ID] = 0;
            d->icon_ID = 0;
        }
    }
    if (free > 0) {
        draw_Used[index] = 0;
        if (d)
            if (ModelPtr owner = Model_base::node_ByFullName(d->model_Name))
                owner->del_DisplayIem(index);
    }
    draw_Visible[index] = 0;
}

void redraw_Item(int index, int32_t colour)
{
    if (item(index))
        layoutHooks().redrawItem(index, colour);
}

QString get_FrameFile(const QString& file, int n)
{
    if (n < 0 || n > 999 || file.length() < 7)
        return file;
    const QString stem = file.left(file.length() - 7);
    const QString ext = Model_base::is_pngFile(file) == 1 ? QStringLiteral(".png") : QStringLiteral(".jpg");
    const QString candidate = stem + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + ext;
    return picture_File(candidate).isEmpty() ? file : candidate;
}

QString picture_File(const QString& stored)
{
    return picture_Files().file(stored);
}

bool picture_Test(int index)
{
    const drawings* d = item(index);
    return d && (d->str.isEmpty() || !picture_File(d->str).isEmpty());
}

namespace {
constexpr int kDirEntries = 51;
std::array<double, kDirEntries> g_dirCos{};
std::array<double, kDirEntries> g_dirSin{};

int dirEntry(int degrees)
{
    return degrees >= 0 && degrees % 10 == 0 && degrees / 10 < kDirEntries ? degrees / 10 : -1;
}
}  // namespace

double dir_Cos(int degrees)
{
    const int k = dirEntry(degrees);
    return k < 0 ? 0.0 : g_dirCos[k];
}

double dir_Sin(int degrees)
{
    const int k = dirEntry(degrees);
    return k < 0 ? 0.0 : g_dirSin[k];
}

void set_DirEntry(int degrees, double cosine, double sine)
{
    if (const int k = dirEntry(degrees); k >= 0) {
        g_dirCos[k] = cosine;
        g_dirSin[k] = sine;
    }
}

void add_SelDraw(int index)
{
    if (std::find(sel_Draw.begin(), sel_Draw.end(), index) == sel_Draw.end())
        sel_Draw.push_back(index);
}

namespace {
bool listedBy(const model& node, int index)
{
    for (int k = 1; k <= node.num_Dis; ++k)
        if (node.get_displayItem(k) == index)
            return true;
    return false;
}
}  // namespace

void drop_NodeItems(const model& node)
{
    if (sel_Draw.empty())
        return;
    std::erase_if(sel_Draw, [&](int i) { return listedBy(node, i); });
}

void keep_NodeItems(const model& node)
{
    std::erase_if(sel_Draw, [&](int i) { return !listedBy(node, i); });
}

void reset_Pool()
{
    for (auto& d : all_Draw)
        d.reset();
    std::fill(draw_Used.begin(), draw_Used.end(), 0);
    std::fill(draw_Visible.begin(), draw_Visible.end(), 0);
    std::fill(image_Used.begin(), image_Used.end(), 0);
    max_DrawID = 0;
    max_ImageID = 0;
    sel_Draw.clear();
    picture_Files().reset();
    layoutHooks().removeImageControls();
    pick_DrawID = 0;
    sel_CX = sel_CY = 0.0f;
}

void reset()
{
    reset_Pool();
    g_dirCos.fill(0.0);
    g_dirSin.fill(0.0);
    sheet_W = sheet_H = 0.0f;
}

}  // namespace Model_drawings

namespace Model_base {

int is_pngFile(const QString& file)
{
    return file.right(3).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

}  // namespace Model_base

namespace Model_continuos {

namespace {
int firstOfKind(const model& node, int kind)
{
    for (int k = 1; k <= node.num_Dis; ++k) {
        const int index = node.get_displayItem(k);
        if (const drawings* d = Model_drawings::item(index); d && d->typeID == kind)
            return index;
    }
    return 0;
}
}  // namespace

int find_iconItem(const model& node) { return firstOfKind(node, DrawKind::Icon); }
int find_pipeItem(const model& node) { return firstOfKind(node, DrawKind::Pipe); }
int find_tankItem(const model& node) { return firstOfKind(node, DrawKind::Tank); }
int find_processorItem(const model& node) { return firstOfKind(node, DrawKind::Processor); }
int find_labelItem(const model& node) { return firstOfKind(node, DrawKind::Label); }
int find_backItem(const model& node) { return firstOfKind(node, DrawKind::Background); }
int find_lineItem(const model& node) { return firstOfKind(node, DrawKind::Polyline); }
int find_pieItem(const model& node) { return firstOfKind(node, DrawKind::Pie); }
int find_chartItem(const model& node) { return firstOfKind(node, DrawKind::ChartFrame); }

int find_nameItem(const model& node)
{
    QString shown = node.name;
    if (node.type_ID == NodeKind::Part && node.parent) {
        if (const Part* p = Model_base::part_At(node.ele_ID); p && p->used_ID == PartRole::LaborUnit)
            shown = node.parent->name;
    } else if (node.type_ID == NodeKind::Buffer && node.parent) {
        const QString& tag = node.parent->initial_ValueS;
        if (tag == QLatin1String("Path") || tag == QLatin1String("Conveyor") || tag == QLatin1String("Track"))
            shown = node.parent->name;
    }
    for (int k = 1; k <= node.num_Dis; ++k) {
        const int index = node.get_displayItem(k);
        const drawings* d = Model_drawings::item(index);
        if (d && (d->typeID == DrawKind::Text || d->typeID == DrawKind::Label) && d->str == shown)
            return index;
    }
    return 0;
}

QString get_excelFile()
{
    const ModelPtr& root = Model_base::model_Root;
    if (!root || !root->Child_Head || !root->Child_Head->NextNode)
        return QString();
    const drawings* d = Model_drawings::item(root->Child_Head->NextNode->get_displayItem(2));
    return d ? d->str : QString();
}

}  // namespace Model_continuos
}  // namespace kova
