// One item of the layout (text, shape, picture, line, chart frame) and the pool of 5000 items that
// every node, element record and file addresses by slot index (0: no item).
#pragma once

#include "engine/model/SlotRange.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kova {

class model;

// Item kinds (drawings.typeID).
namespace DrawKind {
inline constexpr int Text = 1;
inline constexpr int Rectangle = 3;
inline constexpr int Circle = 4;
inline constexpr int Icon = 5;
inline constexpr int Pipe = 6;
inline constexpr int Tank = 7;
inline constexpr int Processor = 8;
inline constexpr int Label = 9;
inline constexpr int Background = 10;
inline constexpr int Polyline = 11;
inline constexpr int Pie = 12;
inline constexpr int ChartFrame = 13;
inline constexpr int Ellipse = 14;
inline constexpr int RoundRect = 15;
inline constexpr int Cylinder = 16;
inline constexpr int Cube = 17;
inline constexpr int WorkbookPath = 19;

// Kinds spanned by two corners, vertices 1 and 2.
inline bool isTwoPoint(int k)
{
    return k == Rectangle || k == Tank || k == Processor || k == ChartFrame || k == RoundRect || k == Cylinder
           || k == Cube;
}
// Kinds placed by their top-left corner with a box of icon_width by icon_height.
inline bool isPlaced(int k)
{
    return k == Text || k == Label || k == Icon;
}
// Kinds placed by their centre with a radius.
inline bool isRound(int k)
{
    return k == Circle || k == Pie || k == Ellipse;
}
}  // namespace DrawKind

class drawings {
public:
    static constexpr int kMaxPoints = 500;
    static constexpr int kMaxObserve = 200;

    drawings();

    // ---- public fields, in interface order ----
    int N = 0;  // fill code: 0 none, 1 solid, 2..7 hatches
    int32_t id = 0;
    int typeID = 0;
    QString model_Name;
    float current_X = 0.0f;
    float current_Y = 0.0f;
    float width = 0.0f;
    float Length = 0.0f;
    float radius = 0.0f;
    int32_t color = 0;
    int line_Type = 0;
    int line_Width = 0;
    int32_t icon_ID = 0;
    int outer_W = 0;
    int inner_W = 0;
    int32_t icon_width = 0;
    int32_t icon_height = 0;
    QString Font_Name;
    int Font_Size = 0;
    QString Font_Bold;
    QString str;
    QString disStr;
    int num_point = 0;
    // The picture path an icon was read with (its stored form) when its file could not be shown:
    // the item goes on without a picture (str empty) and a save writes this path back.
    QString missing_Picture;

    // Copies this item into the freshly made item target for node (a new image slot for a
    // picture; without a free one the copy goes on without a picture and says so once).
    void copy_Data(drawings& target, const model& node) const;
    // Vertex idd (1..500); out-of-range indices are ignored / read as 0.
    void set_pipePoint(int idd, float x, float y);
    void get_pipePoint(int idd, float& x, float& y) const;
    void set_Length();
    // The point at distance d along a polyline (from the last vertex backwards when d < 0) and the
    // direction of the segment there; nothing is written when d lies beyond the line, the item is
    // no polyline or has fewer than two vertices.
    void get_PosXY(float d, float& x, float& y, float& dx, float& dy) const;
    // The point at distance d along a pipe, counting its vertical and horizontal segments only,
    // with the segment number (0 beyond the pipe) and whether the point is a vertex.
    void get_headPos(float d, float& x, float& y, int& segment, int& atVertex) const;
    // The item's centre into Model_drawings::sel_CX, sel_CY (unchanged for kinds without one).
    void get_LayoutCXY() const;
    void move(float dx, float dy);
    // The selected look (magenta frame and marks, green handles) and its removal in the back colour.
    void dis_Selected() const;
    void dis_unSelected() const;
    float get_Observe(int idd) const;
    void set_Observe(int idd, float value);

private:
    std::array<float, kMaxPoints + 1> px_{};
    std::array<float, kMaxPoints + 1> py_{};
    std::array<float, kMaxObserve + 1> observe_{};
};

using DrawingPtr = std::shared_ptr<drawings>;

namespace Model_drawings {

inline constexpr int kPoolSize = 5000;
inline constexpr int kImageSlots = 50000;

// The pool: slots 1..5000 (slot 0 never holds an item).
extern std::vector<DrawingPtr> all_Draw;
extern std::vector<int> draw_Used;
extern std::vector<int> draw_Visible;
extern int max_DrawID;
extern std::vector<int> image_Used;
extern int32_t max_ImageID;
// Selected items in the order of selection, each at most once (n_SelDraw is its size).
extern std::vector<int> sel_Draw;
// The item picked or selected last (0 none) and the centre of the item picked last.
extern int pick_DrawID;
extern float sel_CX;
extern float sel_CY;

// The highest slot in use (0 when none).
int last_UsedSlot();
// The slots in use, in ascending order, up to the highest slot in use: every loop over the items
// of the layout walks them this way.
inline SlotRange used_Slots()
{
    return SlotRange(draw_Used, last_UsedSlot());
}

// The layout sheet (twips): the layout window's size, or a larger background picture's.
extern float sheet_W;
extern float sheet_H;

// The canvas holds at most this many pixels: a zoom, a sheet or a background picture that would
// pass it is refused.
inline constexpr double kMaxCanvasPixels = 32.0e6;
inline bool canvas_Holds(double widthPixels, double heightPixels)
{
    return widthPixels * heightPixels <= kMaxCanvasPixels;
}

// Lowest free slot, marked used; -1 when all 5000 are used. Callers treat any value below 1 as
// "no slot" and show "绘图元素索引地址用完，请检查！".
int new_DrawIndex();
// Lowest free image slot 1..50000, marked used; -1 when none (the fields that keep one are 32-bit).
int32_t new_ImageSlot();
// A part's picture is no longer shown: its control hidden, its slot free again.
void free_ImageSlot(int32_t slot);
int count_DrawItems();
// Item at a slot, nullptr for no item (0, out of range, an empty slot).
drawings* item(int index);
// Puts a fresh item at a slot handed out by new_DrawIndex: raises max_DrawID, marks it visible.
drawings& make_Item(int index);
// Erases the item from the canvas (through the layout hooks); with free above 0 also frees its
// slot and takes it off its owner node. The item is invisible afterwards.
void erase_Item(int index, int free);
void redraw_Item(int index, int32_t colour);
// The picture file of frame n of an animated icon picture: the stem, n in three digits and the
// extension that the picture's kind gives (".png" or ".jpg"), when such a file exists (found as
// picture_File finds pictures), else the file itself.
QString get_FrameFile(const QString& file, int n);
// The native file a stored picture path names (a program path or a path of its own, its file name
// matched ignoring letter case); empty when there is no such file. picture_Files() keeps the answers.
QString picture_File(const QString& stored);
// The picture test of the animations: true for an item whose picture text is empty or names an
// existing file; false for a missing item or picture.
bool picture_Test(int index);

// The direction table of the part animation: 100 cos and 100 sin of the angles 0, 10, .. 360
// degrees, read and written by the angle itself (other angles read 0), so the model defaults
// that fill it and the animation that reads it need no shared numbering of entries.
double dir_Cos(int degrees);
double dir_Sin(int degrees);
void set_DirEntry(int degrees, double cosine, double sine);

void add_SelDraw(int index);  // appends unless listed
void drop_NodeItems(const model& node);
void keep_NodeItems(const model& node);

// The pool empty: no item, no used or visible slot, no picture slot or control, no selection
// (New and Open, before the new model's items come).
void reset_Pool();
// The pool, the direction table and the sheet.
void reset();

}  // namespace Model_drawings

namespace Model_base {
// 1 when the name's last three characters are "png" in any case.
int is_pngFile(const QString& file);
}  // namespace Model_base

// First display item of a node of a given kind (0 none).
namespace Model_continuos {
int find_iconItem(const model& node);
int find_pipeItem(const model& node);
int find_tankItem(const model& node);
int find_processorItem(const model& node);
int find_labelItem(const model& node);
int find_backItem(const model& node);
int find_lineItem(const model& node);
int find_pieItem(const model& node);
int find_chartItem(const model& node);
int find_nameItem(const model& node);
QString get_excelFile();
}  // namespace Model_continuos

}  // namespace kova
