// The pictures of the trees (ImageList3: 40 pictures of 16 x 16, one per kind, shown undefined and
// defined) and of the element palette (ImageList1: its 21 kinds), drawn by the program.
#pragma once

#include <QIcon>
#include <QList>

namespace kova::ui {

// Pictures 1..40 at positions 0..39.
QList<QIcon> ImageList3();
// Pictures 1..21 at positions 0..20.
QList<QIcon> ImageList1();

}  // namespace kova::ui
