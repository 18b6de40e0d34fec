// The run-start preparation of the setup and breakdown tables and the tests that say whether an
// entry is due, one piece for machines and for pipes, tanks and processors.
//
// Element is a machine or a pipe: its counts num_Setup and num_Break, its cycle count
// Operation_Num, its busy time work_T, the part kind it took last cur_prt, and the members that
// evaluate an entry's expressions (get_setupValue, get_setupT, get_brkBTW, get_brkCT), which
// report a failing expression themselves and give 0. Each test sets f to 0 and takes the first
// due entry in table order: f, its duration t and the entry idd; t and idd stay as they were when
// nothing is due. Later entries are not evaluated.
#pragma once

#include "engine/model/SetupBreakTables.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

#include <cmath>
#include <cstdint>

namespace kova::setup_Checks {

using Tables = SetupBreakTables;

// Setup entry i is due: f, the setup time and the entry.
template <class Element>
void take_Setup(Element& e, int i, int kind, int& f, float& t, int& idd)
{
    f = kind;
    idd = i;
    t = e.get_setupT(i);
}

// Before a run: the reference of every "Valuechanged" entry is its current value.
template <class Element>
void init_setup(Element& e)
{
    for (int i = 1; i <= e.num_Setup && i <= Tables::kMaxSetup; ++i)
        if (Tables::mode_Is(e.get_modeStr(i), "Valuechanged"))
            e.set_lastSetupValue(i, e.get_setupValue(i));
}

// Before a run: every breakdown entry draws its first interval and counts from 0.
template <class Element>
void init_brk(Element& e)
{
    for (int i = 1; i <= e.num_Break && i <= Tables::kMaxBreak; ++i) {
        e.set_brkInterval(i, e.get_brkBTW(i));
        e.set_brkHappenT(i, 0.0f);
    }
}

// "Noofoperation": due after every n cycles, n the entry's value rounded to an Integer (halves to
// even); f 1. A count of 0 or below, or beyond the Integer range, never falls due.
template <class Element>
void by_Count(Element& e, int& f, float& t, int& idd)
{
    f = 0;
    for (int i = 1; i <= e.num_Setup && i <= Tables::kMaxSetup; ++i) {
        if (!Tables::mode_Is(e.get_modeStr(i), "Noofoperation"))
            continue;
        int n = 0;
        try {
            n = vb::roundToInt16(e.get_setupValue(i));
        } catch (const VbError&) {
            n = 0;
        }
        const int32_t cycles = e.Operation_Num;
        if (n > 0 && cycles > 0 && cycles % n == 0) {
            take_Setup(e, i, 1, f, t, idd);
            return;
        }
    }
}

// "Valuechanged": due when the entry's value differs from its reference by more than 0.01; the
// value becomes the reference; f 2.
template <class Element>
void by_ValueChange(Element& e, int& f, float& t, int& idd)
{
    f = 0;
    for (int i = 1; i <= e.num_Setup && i <= Tables::kMaxSetup; ++i) {
        if (!Tables::mode_Is(e.get_modeStr(i), "Valuechanged"))
            continue;
        const float v = e.get_setupValue(i);
        if (static_cast<double>(std::fabs(v - e.get_lastSetupValue(i))) > 0.01) {
            e.set_lastSetupValue(i, v);
            take_Setup(e, i, 2, f, t, idd);
            return;
        }
    }
}

// "Partchanged": due when a part of another kind than the last one taken comes (never before the
// first part, cur_prt 0); f 1.
template <class Element>
void by_PartChange(Element& e, int partType, int& f, float& t, int& idd)
{
    f = 0;
    if (e.cur_prt == 0 || e.cur_prt == partType)
        return;
    for (int i = 1; i <= e.num_Setup && i <= Tables::kMaxSetup; ++i) {
        if (Tables::mode_Is(e.get_modeStr(i), "Partchanged")) {
            take_Setup(e, i, 1, f, t, idd);
            return;
        }
    }
}

// "AvailableTime" counts the clock, "BusyTime" the busy time, each from the entry's mark; due when
// the count since the mark (in Single) reaches the interval. The due entry gives its repair time,
// then its mark becomes the count it was due by and it draws its next interval; f 1.
template <class Element>
void breakdown(Element& e, float clock, int& f, float& t, int& idd)
{
    f = 0;
    for (int i = 1; i <= e.num_Break && i <= Tables::kMaxBreak; ++i) {
        const QString mode = Tables::mode_Key(e.get_modeBreak(i));
        const bool busy = mode == QLatin1String("BusyTime");
        if (!busy && mode != QLatin1String("AvailableTime"))
            continue;
        const float counted = busy ? e.work_T : clock;
        if (static_cast<float>(counted - e.get_brkHappenT(i)) < e.get_brkInterval(i))
            continue;
        f = 1;
        idd = i;
        t = e.get_brkCT(i);
        e.set_brkHappenT(i, counted);
        e.set_brkInterval(i, e.get_brkBTW(i));
        return;
    }
}

}  // namespace kova::setup_Checks
