// Elements placed from the main window's palette or made by the creation dialog: each gets its
// node and an element that runs with default settings, or the whole inside of a composite.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <functional>

namespace kova::Model_base {

// Palette kind numbers (the palette list's item numbers).
namespace PaletteKind {
inline constexpr int Part = 1;
inline constexpr int Machine = 2;
inline constexpr int Buffer = 3;
inline constexpr int Labor = 4;
inline constexpr int Vehicle = 5;
inline constexpr int Shift = 6;
inline constexpr int Fluid = 7;
inline constexpr int Variable = 11;
inline constexpr int Function = 12;
inline constexpr int Attribute = 13;
inline constexpr int Track = 21;
inline constexpr int Conveyor = 22;
inline constexpr int Path = 23;
inline constexpr int Pipe = 24;
inline constexpr int Tank = 25;
inline constexpr int Processor = 26;
inline constexpr int PieChart = 30;
inline constexpr int TimeSeries = 31;
inline constexpr int Camp = 32;
inline constexpr int Station = 33;
inline constexpr int PushStation = 34;
}  // namespace PaletteKind

// The node whose dialog or editor is open; the palette and the creation dialog set it to a new
// Track, Conveyor or Path.
extern ModelPtr cur_EditNode;
// The palette kind being placed (0 none), and what the creation dialog left for a variable,
// function or attribute placed from the palette (an empty name when it was cancelled).
extern int palette_Kind;
extern QString palette_NewName;
extern int palette_NewSubKind;

// What placing a variable, function or attribute asks of the windows: the creation dialog,
// modal, with its kind list locked on listPosition (4 variable, 5 function, 15 attribute); it
// leaves palette_NewName and palette_NewSubKind. Unset: nothing is asked (nothing is made).
struct PaletteCalls {
    std::function<void(int listPosition)> ask_NewNode;
    // After the dialog: the palette's pointer back to the arrow, graphic edit mode left.
    std::function<void()> end_Placing;
    // A pull (push) station module named name read from its template under module, ready to use;
    // false after the reason was told. Unset: stations cannot be placed.
    std::function<bool(model& module, bool push, const QString& name, ModelPtr& out)> place_Station;
};
PaletteCalls& palette_Calls();

// The prefix followed by the smallest whole number from 1 such that no child of module has that
// name; false when 1 to 1000 are all taken.
bool next_copyName(const model& module, const QString& prefix, QString& out);

// True when create_PaletteElement can make the kind (the named kinds once the creation dialog is
// installed).
bool palette_Makes(int kind);

// Places an element of a palette kind under module. False (nothing made) after the reason was
// told, or when the creation dialog was cancelled; out is the new node otherwise.
bool create_PaletteElement(model& module, int kind, ModelPtr& out);

// Gives a node just made by the creation dialog the element and default settings of its kind;
// nodes of other kinds are left alone. False (the node without element) after the message when
// the element could not be made.
bool create_DefaultEle(const ModelPtr& node);

// The delivery part sources of a product module, made when its bill-of-materials table bom is
// committed: for each of the groups, as many sources prt1, prt2 ... under the sibling module
// "Delivery" as the count in column 3 of the row numbered like the group's first source. Each
// arrives at the interval in column 7 of its row of the numeric copy "BOM_info" and calls the
// sibling function "deliver_Prt" with its number once the clock has started.
void create_DeliveryPrts(const model& bom, int groups);

void reset_Palette();

}  // namespace kova::Model_base
