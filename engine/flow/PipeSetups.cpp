// The setup and breakdown lists of a pipe, tank or processor: deleting entries (the level-alarm
// lists too), their preparation before a run, and the tests that say whether one is due.
#include "engine/model/Pipe.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/SetupBreakChecks.h"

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
    setup_Checks::init_setup(*this);
}

void pipe::init_brk()
{
    setup_Checks::init_brk(*this);
}

void pipe::check_setup(int& f_ID, float& time_L, int& IDD)
{
    setup_Checks::by_Count(*this, f_ID, time_L, IDD);
}

void pipe::check_setupValuechanged(int& f_ID, float& time_L, int& IDD)
{
    setup_Checks::by_ValueChange(*this, f_ID, time_L, IDD);
}

void pipe::check_partSetup(int prt_ID, int& f_ID, float& time_L, int& IDD)
{
    setup_Checks::by_PartChange(*this, prt_ID, f_ID, time_L, IDD);
}

void pipe::check_breakdwn(int& f_ID, float& time_L, int& IDD)
{
    setup_Checks::breakdown(*this, simu_Clock, f_ID, time_L, IDD);
}

}  // namespace kova
