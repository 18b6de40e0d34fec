// The contents display of the continuous flow's elements: a pipe's fluid segments as thick lines
// along its drawn line, a tank's or processor's contents as a fill up to its level. Each
// continuous step draws every visible element (through the layout hooks), and so does the whole
// redraw; the drawing is transient on the canvas (a refresh or clear removes it).
#pragma once

namespace kova {
class fluid;
class pipe;
}

namespace kova::Model_continuos {

// Every pipe, tank and processor whose drawing item is visible, with "流体动画" on and the clock
// past 0.
void draw_allPipeFluids();
// The element drawn empty again, then each segment that is not empty space, placed by the
// element's capacity (evaluated once for the drawing). No segment for a capacity of 0 or less (no
// place along the element); nothing for an element without drawing item.
void dis_pipeFluid(pipe& element);
// The element drawn empty: a pipe's line again, a vessel's box filled with the back colour and
// outlined.
void dis_clear(const pipe& element);
// A pipe segment's point list: from its rear to its front along the pipe's line, with the
// vertices between (at most 50 points; the front is always the last).
void set_segmentPoints(fluid& segment, int pipeSlot, double capacity);
// A pipe segment's point list in its fluid's colour (a mixture in the colour of fluid 1).
void draw_pipeSegment(const fluid& segment, int pipeSlot);
// A vessel's contents: a filled box 30 layout units inside its sides, up to its level.
void draw_vesselFill(const fluid& segment, int pipeSlot, double capacity);

}  // namespace kova::Model_continuos
