// The reset command: the model back to time 0 without reading it again. The calendar becomes the
// initial-event list, the retry list and every queue empty, the run counters of parts, buffers,
// machines, fluids and pipes 0. The script engine and the variables are left alone: the next run
// command is a first start, which prepares again.
#pragma once

namespace kova {

namespace Model_base {
// The clearing itself, without the command's guard (new model, open model, optimisation trials).
void reset_Model();
}  // namespace Model_base

namespace frmMDI {
// "重置模型": does nothing while a run is active or the layout is in graphic edit mode, unless
// an optimisation search runs.
void Comd5_Click();
}  // namespace frmMDI

}  // namespace kova
