// One call that brings all program state of kova_core back to a fresh start. Every module that
// owns state adds its reset to reset_All (shell/Reset.cpp, the top of kova_core); every test starts from it.
#pragma once

namespace kova {

void reset_All();

}  // namespace kova
