// The windows that edit the model in place (the element dialogs, the rule editor, ...): New and
// Open close each of them without storing before the old model goes, so that no confirm writes
// into the next model. A window registers while it is open.
#pragma once

#include <functional>

class QObject;

namespace kova::ui {

// discard closes the window without storing anything; key identifies it for unregistering.
void register_ModelWindow(QObject* key, std::function<void()> discard);
void unregister_ModelWindow(QObject* key);
// Closes every registered window (each unregisters as it goes; later ones first).
void discard_ModelWindows();
int modelWindow_Count();
void reset_ModelWindows();

}  // namespace kova::ui
