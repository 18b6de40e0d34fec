// The pictures of the three tool bars (palette bar 1, edit bar 2, view bar 3), drawn by the
// program: one small pictogram per button, numbered as the bar numbers its buttons.
#pragma once

#include <QIcon>

namespace kova::ui {

QIcon tool_Icon(int bar, int button);

}  // namespace kova::ui
