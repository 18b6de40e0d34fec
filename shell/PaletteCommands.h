// The element palette of the main window without its list: a click on an entry makes the element
// of its kind under the chosen parent module and arms the layout for it (its picture placed by the
// next press, or its geometry drawn with the matching palette tool); variables, functions and
// attributes go through the creation dialog.
#pragma once

#include <QString>

#include <array>

namespace kova::frmMDI {

struct PaletteEntry {
    const char* caption;
    int designerID;
    const char* pointer;  // the pointer picture below "\Data\ICON\ICO\"
};
// The 21 entries in list order.
const std::array<PaletteEntry, 21>& palette_Entries();
// False for a kind this program cannot make yet (the station modules of planning).
bool palette_Available(int designerID);

// A click on the entry with this caption while the layout window is (layoutCurrent) or is not the
// window the user works in. True when the entry is to be shown unselected again.
bool ListView1_ItemClick(const QString& caption, bool layoutCurrent);
// Arms a palette kind and makes its element: f_ID 1 when done (also after the creation dialog),
// 0 after a failure (its message shown).
void cre_designerICON(int designerID, int& f_ID);

}  // namespace kova::frmMDI
