// The selection of the layout: the rubber band, the subtree selection, the direction arrowheads
// of the selected look and the guide lines shown while items or nodes are dragged. (The list
// itself, its pruning by node and the selected look of an item are with the pool.)
#pragma once

#include "engine/model/Model.h"

#include <cstdint>
#include <functional>

namespace kova::Model_drawings {

// An arrowhead at the middle of the segment pointing towards (x2, y2): half-base e, height 3.5 e.
void draw_segArrow(float x1, float y1, float x2, float y2, float e, int32_t colour);
// The items in the rectangle (centre and size, layout units): in graphic edit mode they are
// selected; otherwise their nodes' tree entries are checked and the nodes shown selected. index
// tells whether the last item examined lay in the rectangle.
void select_InRect(float cx, float cy, float w, float h, int& index);
// Outside graphic edit mode: the item's tree entry (its group's for the inside of a composite)
// checked, chosen and coloured, its node the node under edit, the entry's subtree shown selected.
void mark_ItemInTree(int index);
// Appends the display items of the node and of its whole subtree, breadth first.
void select_SubtreeDraws(const ModelPtr& node);
// Two lines across the canvas through the item's reference point (colour 0: its own colour).
void draw_alignLines(int index, int32_t colour);
// The guide lines of a node's marker item (its picture, pie, tank or processor).
void mark_NodeIcon(const model* node, int32_t colour);

// How the rubber band shows a node's subtree selected in a colour: the explorer's
// Model_base::dis_nodeSelected (with clones) unless a caller puts another.
std::function<void(const ModelPtr&, int32_t)>& dis_nodeSelected_Call();

}  // namespace kova::Model_drawings
