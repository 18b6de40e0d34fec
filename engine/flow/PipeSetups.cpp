// The setup and breakdown lists of a pipe, tank or processor: deleting entries (the level-alarm
// lists too), their preparation before a run, and the tests that say whether one is due.
#include "engine/model/Pipe.h"

#include "engine/model/EventCalendar.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"

#include <cmath>

namespace kova {

using namespace Model_base;

void pipe::del_Setup(int idd)
{
    remove_SetupEntry(idd, num_Setup);
}

void pipe::del_Break(int idd)
{
    remove_BreakEntry(idd, num_Break);
}

void pipe::del_Rising(int idd)
{
    if (idd < 1 || idd > num_Rising || idd > kListSize)
        return;
    for (int k = idd; k < num_Rising && k < kListSize; ++k) {
        alarm_.write(k).risingLevel = alarm_[k + 1].risingLevel;
        alarm_.write(k).risingAction = alarm_[k + 1].risingAction;
        alarm_.write(k).risingActionRtf = alarm_[k + 1].risingActionRtf;
    }
    --num_Rising;
}

void pipe::del_Falling(int idd)
{
    if (idd < 1 || idd > num_Falling || idd > kListSize)
        return;
    for (int k = idd; k < num_Falling && k < kListSize; ++k) {
        alarm_.write(k).fallingLevel = alarm_[k + 1].fallingLevel;
        alarm_.write(k).fallingAction = alarm_[k + 1].fallingAction;
        alarm_.write(k).fallingActionRtf = alarm_[k + 1].fallingActionRtf;
    }
    --num_Falling;
}

void pipe::init_setup()
{
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i)
        if (mode_Is(get_modeStr(i), "Valuechanged"))
            set_lastSetupValue(i, get_setupValue(i));
}

void pipe::init_brk()
{
    for (int i = 1; i <= num_Break && i <= kMaxBreak; ++i) {
        set_brkInterval(i, get_brkBTW(i));
        set_brkHappenT(i, 0.0f);
    }
}

void pipe::check_setup(int& f_ID, float& time_L, int& IDD)
{
    f_ID = 0;
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (!mode_Is(get_modeStr(i), "Noofoperation"))
            continue;
        int n = 0;
        try {
            n = vb::roundToInt16(get_setupValue(i));
        } catch (const VbError&) {
            n = 0;  // beyond the Integer range: no count to reach
        }
        // A count that rounds to 0 never falls due.
        if (n != 0 && Operation_Num > 0 && Operation_Num % n == 0) {
            f_ID = 1;
            IDD = i;
            time_L = get_setupT(i);
            return;
        }
    }
}

void pipe::check_setupValuechanged(int& f_ID, float& time_L, int& IDD)
{
    f_ID = 0;
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (!mode_Is(get_modeStr(i), "Valuechanged"))
            continue;
        const float v = get_setupValue(i);
        if (static_cast<double>(std::fabs(v - get_lastSetupValue(i))) > 0.01) {
            set_lastSetupValue(i, v);
            f_ID = 2;
            IDD = i;
            time_L = get_setupT(i);
            return;
        }
    }
}

void pipe::check_partSetup(int prt_ID, int& f_ID, float& time_L, int& IDD)
{
    f_ID = 0;
    if (cur_prt == 0 || cur_prt == prt_ID)
        return;
    for (int i = 1; i <= num_Setup && i <= kMaxSetup; ++i) {
        if (mode_Is(get_modeStr(i), "Partchanged")) {
            f_ID = 1;
            IDD = i;
            time_L = get_setupT(i);
            return;
        }
    }
}

void pipe::check_breakdwn(int& f_ID, float& time_L, int& IDD)
{
    f_ID = 0;
    for (int i = 1; i <= num_Break && i <= kMaxBreak; ++i) {
        const QString mode = mode_Key(get_modeBreak(i));
        const bool busy = mode == QLatin1String("BusyTime");
        if (!busy && mode != QLatin1String("AvailableTime"))
            continue;
        // Busy time counts processing time, available time the clock, each from its own mark.
        const float counted = busy ? work_T : simu_Clock;
        if (static_cast<float>(counted - get_brkHappenT(i)) < get_brkInterval(i))
            continue;
        f_ID = 1;
        IDD = i;
        time_L = get_brkCT(i);
        set_brkHappenT(i, counted);
        set_brkInterval(i, get_brkBTW(i));
        return;
    }
}

}  // namespace kova
