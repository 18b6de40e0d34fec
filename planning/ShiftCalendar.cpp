#include "planning/ShiftCalendar.h"

#include "engine/elements/ElementHooks.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Shift.h"
#include "engine/run/RunPrepare.h"
#include "planning/PlanningTables.h"

#include <algorithm>
#include <cmath>

namespace kova::Model_base {

namespace {

Shift* shift_In(int slot)
{
    if (slot < 1 || slot > n_Shift || slot >= static_cast<int>(all_Shift.size()))
        return nullptr;
    return all_Shift[size_t(slot)].get();
}

}  // namespace

int shift_Status(const Shift& shift, float t)
{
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
        P = static_cast<float>(double(P) + work[i] + rest[i]);
    }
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
    calls.set_ShiftModelID = [](int slot, int32_t position) {
        if (Shift* s = shift_In(slot))
            s->model_ID = position;
    };
}

}  // namespace kova::Model_base
