// The planning modules as the templates of the data folder hold them (product.KVmdl, bom.KVmdl,
// sta.KVmdl, tui_sta.KVmdl, plan.KVmdl are written from these by tools/kovadata): every child the
// planning dialogs, the table commit and the production-line build look for, with the column
// names and count columns of the planning tables.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

enum class PlanningModule { Bom, PullStation, PushStation, Plan };

// The kind word of a planning module ("Bom", "Station", "TStation", "Plan").
QString planning_KindWord(PlanningModule kind);

// Builds the module named name under parent with all its children, marked with its kind word.
// False after the node factory's message (what was made stays; the caller drops its tree).
bool build_PlanningModule(model& parent, const QString& name, PlanningModule kind, ModelPtr& out);

// Default sizes of the factory: stations and material kinds.
inline constexpr int kFactoryStations = 100;
inline constexpr int kFactoryMaterials = 100;

}  // namespace kova::Model_base
