// Values written into script text. Every place that builds a string literal or a number into a
// statement uses these, so a value can never end the statement and run as script.
#pragma once

#include "platform/automation/Variant.h"

#include <QString>

namespace kova::Model_base {

// A script expression that yields text exactly: printable runs between double quotes with inner
// quotes doubled, control characters (line breaks, tabs, NUL, ...) as Chr(n) pieces, all joined
// with " & ". "" for the empty text.
QString script_StringLiteral(const QString& text);

// A number by the script's number-to-text rule: point as separator, no thousands separator, a
// minus sign for negatives and one leading blank for non-negatives. Singles keep their single
// precision text ("0.1", not the widened double's digits).
QString script_NumberText(double value);
QString script_NumberText(float value);
// The same for a variant: integers, singles, doubles as themselves, anything else read as a
// number (text by its leading number, 0 when none).
QString script_NumberText(const Variant& value);

}  // namespace kova::Model_base
