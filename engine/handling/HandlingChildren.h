// The hidden children a composite's run preparation needs.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The composite's child of that name (without regard to case); nullptr, after a message naming
// the composite and run_OK cleared, when it has none.
ModelPtr prepare_Child(const model& group, const QString& name);
// The message of a child that is missing or has lost its element or value; run_OK cleared.
void report_MissingChild(const model& group, const QString& name);

}  // namespace kova::Model_base
