#include "ui/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kova::ui {

namespace {

enum class Shape { Folder, Box, Round, Drop, Tube, Vessel, Letter };

// One picture: a shape in the kind's colour, filled once the element is defined, with a letter.
struct Glyph {
    Shape shape;
    QColor colour;
    const char* letter;  // UTF-8, may be empty
    bool filled;
};

QIcon draw(const Glyph& g, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, size - 3.0, size - 3.0);
    const QColor edge = g.colour.darker(160);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(g.filled ? QBrush(g.colour) : QBrush(Qt::white));
    switch (g.shape) {
    case Shape::Folder: {
        QPainterPath path;
        path.moveTo(r.left(), r.top() + 3);
        path.lineTo(r.left() + 5, r.top() + 3);
        path.lineTo(r.left() + 7, r.top() + 5);
        path.lineTo(r.right(), r.top() + 5);
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Shape::Box: p.drawRoundedRect(r, 2, 2); break;
    case Shape::Round: p.drawEllipse(r); break;
    case Shape::Drop: {
        QPainterPath path;
        path.moveTo(r.center().x(), r.top());
        path.cubicTo(r.right() + 1, r.center().y() + 2, r.right(), r.bottom(), r.center().x(), r.bottom());
        path.cubicTo(r.left(), r.bottom(), r.left() - 1, r.center().y() + 2, r.center().x(), r.top());
        p.drawPath(path);
        break;
    }
    case Shape::Tube: p.drawRoundedRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 8), 3, 3); break;
    case Shape::Vessel:
        p.drawRoundedRect(QRectF(r.left() + 2, r.top(), r.width() - 4, r.height()), 4, 2);
        break;
    case Shape::Letter: break;
    }
    const QString letter = QString::fromUtf8(g.letter);
    if (!letter.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(size - 6);
        f.setBold(true);
        p.setFont(f);
        p.setPen(g.filled ? QColor(Qt::white) : edge);
        if (g.shape == Shape::Letter)
            p.setPen(g.colour);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letter);
    }
    return QIcon(pm);
}

const QColor kModule(230, 180, 40);
const QColor kMachine(40, 110, 200);
const QColor kBuffer(60, 150, 60);
const QColor kPart(220, 90, 40);
const QColor kData(120, 60, 160);
const QColor kFluid(30, 150, 200);
const QColor kChart(200, 60, 120);
const QColor kHandling(130, 90, 50);
const QColor kLabour(200, 120, 30);
const QColor kPlan(90, 110, 130);

// Tree pictures 1..40, by the table of kinds; the pictures no rule chooses (6, 10, 35, 36) are
// the related kinds' alternatives.
const Glyph kTree[40] = {
    {Shape::Folder, kModule, "", true},         // 1 module
    {Shape::Box, kMachine, "M", false},         // 2 machine, not yet defined
    {Shape::Box, kBuffer, "B", false},          // 3 buffer, not yet defined
    {Shape::Round, kPart, "P", false},          // 4 part, not yet defined
    {Shape::Letter, kData, "x", false},         // 5 variable
    {Shape::Folder, kModule, "", false},        // 6 (module, open)
    {Shape::Box, kMachine, "M", true},          // 7 machine
    {Shape::Box, kBuffer, "B", true},           // 8 buffer
    {Shape::Round, kPart, "P", true},           // 9 part
    {Shape::Letter, kData, "v", false},         // 10 (input data)
    {Shape::Letter, kData, "f", false},         // 11 function
    {Shape::Drop, kFluid, "", false},           // 12 fluid, not yet defined
    {Shape::Tube, kFluid, "", false},           // 13 pipe, not yet defined
    {Shape::Vessel, kFluid, "T", false},        // 14 tank, not yet defined
    {Shape::Vessel, kFluid, "R", false},        // 15 processor, not yet defined
    {Shape::Drop, kFluid, "", true},            // 16 fluid
    {Shape::Tube, kFluid, "", true},            // 17 pipe
    {Shape::Vessel, kFluid, "T", true},         // 18 tank
    {Shape::Vessel, kFluid, "R", true},         // 19 processor
    {Shape::Round, kChart, "%", true},          // 20 pie chart
    {Shape::Box, kChart, "~", true},            // 21 time series
    {Shape::Box, kHandling, "V", false},        // 22 vehicle, not yet defined
    {Shape::Tube, kHandling, "T", false},       // 23 track, not yet defined
    {Shape::Tube, kHandling, "C", false},       // 24 conveyor, not yet defined
    {Shape::Box, kHandling, "V", true},         // 25 vehicle
    {Shape::Tube, kHandling, "T", true},        // 26 track
    {Shape::Tube, kHandling, "C", true},        // 27 conveyor
    {Shape::Letter, kData, "a", false},         // 28 attribute
    {Shape::Round, kLabour, "L", false},        // 29 labour, not yet defined
    {Shape::Round, kLabour, "L", true},         // 30 labour
    {Shape::Box, kPlan, "S", false},            // 31 shift, not yet defined
    {Shape::Box, kPlan, "S", true},             // 32 shift
    {Shape::Tube, kHandling, "P", false},       // 33 path, not yet defined
    {Shape::Tube, kHandling, "P", true},        // 34 path
    {Shape::Letter, kData, "F", false},         // 35 (function of a file)
    {Shape::Box, kBuffer, "C", true},           // 36 (labour camp)
    {Shape::Box, kPlan, "计", true},            // 37 production plan
    {Shape::Box, kPlan, "B", true},             // 38 bill of material
    {Shape::Box, kPlan, "拉", true},            // 39 pull station
    {Shape::Box, kPlan, "推", true},            // 40 push station
};

// Palette pictures in palette order.
const Glyph kPalette[21] = {
    {Shape::Round, kPart, "P", true},     {Shape::Box, kBuffer, "B", true},     {Shape::Box, kBuffer, "C", true},
    {Shape::Box, kMachine, "M", true},    {Shape::Tube, kHandling, "P", true},  {Shape::Box, kHandling, "V", true},
    {Shape::Tube, kHandling, "T", true},  {Shape::Tube, kHandling, "C", true},  {Shape::Round, kLabour, "L", true},
    {Shape::Drop, kFluid, "", true},      {Shape::Tube, kFluid, "", true},      {Shape::Vessel, kFluid, "T", true},
    {Shape::Vessel, kFluid, "R", true},   {Shape::Letter, kData, "x", false},   {Shape::Letter, kData, "f", false},
    {Shape::Letter, kData, "a", false},   {Shape::Box, kPlan, "S", true},       {Shape::Round, kChart, "%", true},
    {Shape::Box, kChart, "~", true},      {Shape::Box, kPlan, "拉", true},      {Shape::Box, kPlan, "推", true},
};

}  // namespace

QList<QIcon> ImageList3()
{
    QList<QIcon> icons;
    for (const Glyph& g : kTree)
        icons.append(draw(g, 16));
    return icons;
}

QList<QIcon> ImageList1()
{
    QList<QIcon> icons;
    for (const Glyph& g : kPalette)
        icons.append(draw(g, 32));
    return icons;
}

}  // namespace kova::ui
