// Which item lies under a point of the layout (layout units): lines and box edges within a box
// around the point, round items within a disc, texts, labels and pictures anywhere inside their
// box; the lowest slot hit wins. The segment tests serve the rubber band too.
#pragma once

namespace kova {
class drawings;
}

namespace kova::Model_drawings {

// An item's box: of its vertices 1 and 2, or from its corner by its width and height.
struct Bounds {
    float xmin, ymin, xmax, ymax;
};
Bounds vertex_Box(const drawings& d);
Bounds placed_Box(const drawings& d);
// lo <= v <= hi.
inline bool in_Range(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

// A box and a point in it: the pick box around the pick point, or the rubber band and its centre.
struct PickBox {
    float x1, y1, x2, y2;  // x1 <= x2, y1 <= y2
    float x, y;
};
PickBox pick_Box(float x, float y, float w, float h);

// The segment test: vertical and horizontal segments against the point and the box sides,
// and with `slanted` a slanted segment crossing or lying inside the box.
bool segment_Hit(float x1, float y1, float x2, float y2, const PickBox& box, bool slanted);
// The same for each segment of an item's vertex chain.
bool chain_Hit(int index, const PickBox& box, bool slanted);

// The item under (X, Y) with the pick box W x H (0 none); a hit is drawn selected, becomes the
// picked item, gives the selection's centre and joins the selected list.
void hit_Test(float X, float Y, float W, float H, int& index);
// 1 when (px, py) lies in the box of the segment.
int is_inSegBox(float x1, float y1, float x2, float y2, float px, float py);
void hit_roundRect(float xmin, float ymin, float xmax, float ymax, int divisor, float X, float Y, float T, int& hit);
void hit_Cylinder(float xmin, float ymin, float xmax, float ymax, float aspect, float X, float Y, float T, int& hit);
void hit_Cube(float xmin, float ymin, float xmax, float ymax, float depthDivisor, float slant, float X, float Y, float T,
              int& hit);

}  // namespace kova::Model_drawings
