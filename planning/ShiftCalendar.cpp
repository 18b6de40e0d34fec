/*
 * Tells whether a shift is on duty at a clock and checks its durations before a run. The reset
 * installs both for the engine: the element hook turns a slot into a calendar and asks for its
 * status at the current clock, while the preparation call stores the node position and checks the
 * spans. A status is worked out afresh from the calendar at each question, with no state kept
 * between calls. Refusals meet in the shared run_OK flag.
 */
#include "planning/ShiftCalendar.h"

#include "engine/elements/ElementHooks.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Shift.h"
#include "engine/run/RunPrepare.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kova::Model_base {

namespace {

// Slots start at 1. The result is borrowed from all_Shift and is null for a slot out of range or
// without a calendar.
Shift* shift_In(int slot)
{
    if (slot < 1 || slot > n_Shift || slot >= static_cast<int>(all_Shift.size()))
        return nullptr;
    return all_Shift[size_t(slot)].get();
}

// A duration as its refusal shows it: the number its text begins with, or the text itself when it
// begins with none.
QString shownDuration(const QString& text, double value)
{
    // Tells a typed zero from text without a number: "0h" is shown as 0, "abc" as the text with a
    // remark.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\.?\\d"));
    return value == 0.0 && !number.match(text).hasMatch() ? text.trimmed() + QStringLiteral("（没有数值）")
                                                          : vb::formatSingle(static_cast<float>(value));
}

bool refuseDuration(const QString& fullName, const QString& why)
{
    // Once run_OK is 0 further refusals stay silent. The result is false in either case, so
    // callers can return it directly.
    if (run_OK != 0)
        desktop().msgBox(QStringLiteral("元素：") + fullName + QStringLiteral(" 的") + why);
    run_OK = 0;
    return false;
}

}  // namespace

bool check_ShiftDurations(const Shift& shift, const QString& fullName)
{
    // The cycle's spans must be above 0 (a span of none, or one below 0, keeps the crew off duty
    // for ever after its first turn), the initial spans at least 0.
    const auto initial = [&](float value, const char* what) {
        // The upper bound turns away infinity, and NaN fails both comparisons.
        return (value >= 0.0f && value <= std::numeric_limits<float>::max())
               || refuseDuration(fullName, time_Refusal(QString::fromUtf8(what), vb::formatSingle(value),
                                                         QStringLiteral("初始时长")));
    };
    if (!initial(shift.initial_WorkT, "初始工作时长") || !initial(shift.initial_resetT, "初始休息时长"))
        return false;
    // Patterns beyond kMaxPatterns are ignored, here and in shift_Status, whose arrays have that
    // size.
    const int n = std::min(shift.num_Shift, Shift::kMaxPatterns);
    for (int i = 1; i <= n; ++i) {
        QString name, work, rest, fourth;
        shift.get_Sift(i, name, work, rest, fourth);
        for (const auto& [text, what] : {std::pair{work, "工作时长"}, std::pair{rest, "休息时长"}}) {
            const double value = leading_Number(text);
            if (value > 0.0 && value <= std::numeric_limits<float>::max())
                continue;
            const QString kind = QString::fromUtf8(what);
            return refuseDuration(fullName, QStringLiteral("第") + QString::number(i) + QStringLiteral("个班次")
                                                + positive_Refusal(kind, shownDuration(text, value), kind));
        }
    }
    return true;
}

int shift_Status(const Shift& shift, float t)
{
    // With W = 60, R = 10 and one pattern of 50 work and 20 rest, P is 70. Clock 150 gives k = 1
    // and a turn starting at 140, so work lasts to 190 and the answer is 1; clock 200 lies in the
    // rest up to 210 and answers 0.
    const float W = shift.initial_WorkT;
    const float R = shift.initial_resetT;
    if (t == 0.0f)
        return 1;
    if (W > 0.0f && t > 0.0f && t <= W)
        return 1;
    if (R > 0.0f && t > 0.0f && t <= static_cast<float>(double(W) + double(R)))
        return 0;
    const int n = std::min(shift.num_Shift, Shift::kMaxPatterns);
    double work[Shift::kMaxPatterns + 1] = {};
    double rest[Shift::kMaxPatterns + 1] = {};
    float P = 0.0f;
    for (int i = 1; i <= n; ++i) {
        QString name, w, r, fourth;
        shift.get_Sift(i, name, w, r, fourth);
        work[i] = leading_Number(w);
        rest[i] = leading_Number(r);
        // Sums are made in double and rounded to single, as are the boundaries below, so they are
        // compared at the clock's own precision.
        P = static_cast<float>(double(P) + work[i] + rest[i]);
    }
    // Written as a negation so that a NaN length also ends here, before the division.
    if (!(P > 0.0f))
        return 0;
    // The cycle repeats for ever: its index is not held to 16 bits.
    const double k = std::floor((double(t) - double(W) - double(R)) / double(P));
    float m = static_cast<float>(k * double(P) + double(W) + double(R));
    for (int j = 1; j <= n; ++j) {
        const float e = static_cast<float>(double(m) + work[j]);
        if (m < t && t < e)
            return 1;
        const float v = static_cast<float>(double(e) + rest[j]);
        if (e < t && t < v)
            return 0;
        m = v;
    }
    return 0;
}

int shift_StatusAt(int slot)
{
    const Shift* s = shift_In(slot);
    return s ? shift_Status(*s, simu_Clock) : 1;
}

void reset_ShiftCalendar()
{
    element_Hooks().shiftStatus = shift_StatusAt;
    PrepareCalls& calls = prepare_Calls();
    calls.shift_Count = [] { return n_Shift; };
    calls.prepare_Shift = [](int slot, int32_t position) {
        if (Shift* s = shift_In(slot)) {
            s->model_ID = position;
            // The result can be dropped because a refusal has already cleared run_OK.
            check_ShiftDurations(*s, all_Node[position]->fullName());
        }
    };
}

}  // namespace kova::Model_base
