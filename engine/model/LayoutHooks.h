// What the model tree asks of the layout canvas: erase an item, redraw it in a colour, draw or
// remove its selected look, make the picture control of an image slot. The layout drawing installs
// its implementation; until then (and in tests that need no canvas) nothing is drawn.
#pragma once

#include <cstdint>

namespace kova {

class Part;

class LayoutHooks {
public:
    virtual ~LayoutHooks() = default;
    // Draw the item in the canvas's back colour (the bookkeeping of erasing is not the hook's).
    virtual void eraseItem(int /*index*/) {}
    // Draw the item again in colour (0: its own colour).
    virtual void redrawItem(int /*index*/, int32_t /*colour*/) {}
    virtual void selectedLook(int /*index*/) {}
    virtual void normalLook(int /*index*/) {}
    // An image slot above max_ImageID was handed out: create its picture control.
    virtual void createImageControl(int32_t /*slot*/) {}
    // The picture control of an image slot is no longer shown.
    virtual void hideImageControl(int32_t /*slot*/) {}
    // The pool was reset: the picture controls of the image slots (all but the template) go.
    virtual void removeImageControls() {}

    // ---- run-time animation asked for by parts, queues and machines ----
    // The periodic refresh: clear the canvas, place the queued part icons of every buffer and the
    // part icons held by buffers and machines.
    virtual void refreshPartAnimation() {}
    // A new part leaves its source (icon item of the source) towards its destination: kind 1
    // buffer, 2 machine input queue, 3 out of the model, with the slot.
    virtual void prtPush(int /*iconItem*/, Part& /*part*/, int /*kind*/, int /*index*/) {}
    // A part leaves a buffer's drawing item towards a target: kind 1 buffer, 2 machine, 3 out.
    virtual void bufPush(int /*item*/, Part& /*part*/, int /*kind*/, int /*index*/) {}
    // A part leaves a machine (its icon item) by the machine's output kind and index.
    virtual void macPush(int /*iconItem*/, Part& /*part*/, int /*outputType*/, int /*outputIndex*/) {}
    // A part a labour unit carried is released into a target.
    virtual void bufRelease(Part& /*part*/, int /*kind*/, int /*index*/) {}
    // The state circles of a pie-chart sampler (its source slot).
    virtual void statusCircles(int /*samplerSlot*/) {}
    // One sample of a time-series sampler (its source slot); the drawing takes the value through
    // the source's get_Observe.
    virtual void observePlot(int /*samplerSlot*/) {}
    // The parts of a conveyor's buffer placed along the conveyor (the end of each conveyor step).
    virtual void conveyorQueue(int /*bufferSlot*/) {}
    // The fluid in every visible pipe, tank and processor (each continuous step draws it): each
    // element drawn empty again, then its fluid segments.
    virtual void pipeFluids() {}
};

namespace detail {
// The hooks in use, never null: a run asks for them at every part made and moved.
extern LayoutHooks* layoutHooksInUse;
// The no-op set.
extern LayoutHooks noLayoutHooks;
}  // namespace detail

// The hooks in use (a no-op set until somebody installs others).
inline LayoutHooks& layoutHooks()
{
    return *kova::detail::layoutHooksInUse;
}
// Installs h (not owned; nullptr restores the no-op set). Returns the previous one.
LayoutHooks* setLayoutHooks(LayoutHooks* h);
// Whether hooks are installed (without them nothing draws or keeps a part).
inline bool layoutHooks_Installed()
{
    return kova::detail::layoutHooksInUse != &kova::detail::noLayoutHooks;
}

}  // namespace kova
