#include "ui/ModelWindows.h"

#include <utility>
#include <vector>

namespace kova::ui {

namespace {
struct Entry {
    QObject* key;
    std::function<void()> discard;
};
std::vector<Entry>& windows()
{
    static std::vector<Entry> list;
    return list;
}
}  // namespace

void register_ModelWindow(QObject* key, std::function<void()> discard)
{
    unregister_ModelWindow(key);
    windows().push_back({key, std::move(discard)});
}

void unregister_ModelWindow(QObject* key)
{
    auto& list = windows();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->key == key) {
            list.erase(it);
            return;
        }
}

void discard_ModelWindows()
{
    // A window may open or close others as it goes: take one at a time from the end.
    while (!windows().empty()) {
        Entry e = windows().back();
        windows().pop_back();
        if (e.discard)
            e.discard();
    }
}

int modelWindow_Count()
{
    return static_cast<int>(windows().size());
}

void reset_ModelWindows()
{
    windows().clear();
}

}  // namespace kova::ui
