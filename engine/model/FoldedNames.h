// The flat node list looked up by full name without regard to letter case, as rule texts name
// elements. The index follows the list by its generation: it is made again at the first lookup
// after the list or a listed node's full name changed, so a run's translation of its rules pays
// one pass over the list instead of one per name.
#pragma once

#include <QString>

#include <cstdint>

namespace kova::Model_base {

// The first position in the flat node list whose full name equals text without regard to case;
// 0 when none.
int32_t first_ByFoldedName(const QString& text);

void reset_FoldedNames();

}  // namespace kova::Model_base
