// The system elements every model holds before its own: buffers 1 to 5 (where the machines' pull
// rules stage matched parts, and the assembly store), part sources 1 to 3 (the animation
// refresh, the continuous step, and the tick that run preparation re-arms), the fluid "Mixture"
// (whose settings every mixed segment takes) and pipe 1, the sink that "ship" names. They are no
// nodes of the tree and are never saved; the model's own elements take the slots after them.
#pragma once

namespace kova::Model_base {

// Makes the system buffers and part sources in the first free slots of their arrays (emptied
// arrays give slots 1 to 5 and 1 to 3). Buffers: Default mode, threshold "0", capacity 1000.
// Part sources: Active, first arrival 1, no limit, the animation interval as their interval, and
// the push rule "ship" with its runnable form naming "-1", so every part they make leaves at once.
// Fluid "Mixture": Passive, RGB(191, 191, 0). The sink: a tank of capacity "100000000", initial
// volume "0", no initial fluid, with its empty segment queue.
// Also fills the direction table of the part animation.
void make_SystemElements();

}  // namespace kova::Model_base
