// The contents display of the continuous flow's elements: a pipe's fluid segments as thick lines
// along its drawn line, a tank's or processor's contents as a fill up to its level. Each
// continuous step draws every visible element through the layout hooks; the drawing is
// transient on the canvas (a refresh or clear removes it) until the next step.
#pragma once

namespace kova {
class fluid;
}

namespace kova::Model_continuos {

// The element of pipe slot `pipeSlot` drawn empty again, then each segment that is not empty
// space, placed by the element's capacity. Nothing for an element without drawing item; no
// segment for a capacity of 0 or less (no place along the element).
void dis_pipeFluid(int pipeSlot, double capacity);
// The element drawn empty: a pipe's line again, a vessel's box filled with the back colour and
// outlined.
void dis_clear(int pipeSlot);
// A pipe segment's point list: from its rear to its front along the pipe's line, with the
// vertices between (at most 50 points; the front is always the last).
void set_segmentPoints(fluid& segment, int pipeSlot, double capacity);
// A pipe segment's point list in its fluid's colour (a mixture in the colour of fluid 1).
void draw_pipeSegment(const fluid& segment, int pipeSlot);
// A vessel's contents: a filled box 30 layout units inside its sides, up to its level.
void draw_vesselFill(const fluid& segment, int pipeSlot, double capacity);

}  // namespace kova::Model_continuos
