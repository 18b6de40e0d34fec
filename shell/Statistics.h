// The statistics commands of the main window: each gathers the figures of the elements of one
// kind at the current clock into the statistics tables and shows them in a report window (the
// machine report for numeric rows, the variable report for text rows). The checked commands
// take the ticked entries of the model tree in the order they were added to it; the picked
// procedures one node; "统计元素" picks the procedure for the selected entry's node.
#pragma once

#include "engine/model/Model.h"

namespace kova::frmMDI {

// ---- the machine report ----
void m_staMachine_Click();
void m_staPart_Click();
void m_staTrack_Click();
void m_staConveyor_Click();
void m_staPath_Click();
void m_staFluid_Click();
void m_staPipe_Click();
void m_staTank_Click();
void m_staProcessor_Click();
void sta_Machine(const model& node);
void sta_Part(const model& node);
void sta_Track(const model& node);
void sta_Conveyor(const model& node);
void sta_Path(const model& node);
void sta_Fluid(const model& node);
void sta_Pipe(const model& node);
void sta_Tank(const model& node);
void sta_Processor(const model& node);

// ---- the variable report ----
void m_staBuffer_check_Click();
void m_staBuffer_Click();
// The node's buffer (a group with its clones) into the report, without an empty test; the
// caller has emptied the table.
void sta_Buffer(const model& node);
void m_staLabor_check_Click();
void sta_Labor();
void m_staVehicle_Click();
void sta_Vehicle(const model& node);
void m_staBufferS_Click();
void m_staPeipan_Click();
void m_staPlan_Click();
void m_explode_Click();
void m_statics_Click();

// "统计元素": the statistics of the selected tree entry's node, by its kind.
void m_staElement_Click();

}  // namespace kova::frmMDI
