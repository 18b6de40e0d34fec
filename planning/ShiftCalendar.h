// What a shift calendar answers at run time: on or off duty at a clock, for the labour calls, the
// pushes that take labour and the script's Shift_Status. Its reset installs the element hook and
// the run preparation's shift calls.
#pragma once

#include <QString>

namespace kova {

class Shift;

namespace Model_base {

// 1 on duty, 0 off duty at clock t. The initial work span is open at its start and closed at its
// end, the initial rest span likewise; inside the cycle every span is open at both ends, so a clock
// on a span boundary answers 0. Clock 0 answers 1 whatever the calendar holds. Beyond the initial
// spans a calendar whose cycle has no length answers 0.
int shift_Status(const Shift& shift, float t);
// The run preparation's check of a calendar: initial spans of 0 or more, every pattern's work and
// rest above 0 (by the number its text begins with). A refusal names the shift (fullName) and the
// span, is told once an event and clears run_OK; false then.
bool check_ShiftDurations(const Shift& shift, const QString& fullName);
// The answer of the shift in a slot at the current clock; a slot without a calendar (a shift
// node never confirmed) keeps nobody off duty and answers 1.
int shift_StatusAt(int slot);

// Installs the shift-status hook and the run preparation's shift calls (after the element hooks'
// reset).
void reset_ShiftCalendar();

}  // namespace Model_base
}  // namespace kova
