// The level alarms of a pipe, tank or processor (the first alarm whose level the step crossed
// fires its action) and the diagnostic list of its segments.
#include "engine/model/Pipe.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/InPipe.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova {

using namespace Model_base;

void pipe::check_risingAction(double before_Level, double after_Level)
{
    const float b = static_cast<float>(before_Level);
    const float a = static_cast<float>(after_Level);
    for (int idd = 1; idd <= num_Rising && idd <= kListSize; ++idd) {
        const float level = get_risingLevel(idd);
        if (b <= level && level <= a) {
            action_on_Rising(idd);
            return;
        }
    }
}

void pipe::check_fallingAction(double before_Level, double after_Level)
{
    // An empty element raises no falling alarm.
    if (num_Falling < 1 || Vconts() == 0.0)
        return;
    const float b = static_cast<float>(before_Level);
    const float a = static_cast<float>(after_Level);
    for (int idd = 1; idd <= num_Falling && idd <= kListSize; ++idd) {
        const float level = get_fallingLevel(idd);
        if (b >= level && level >= a) {
            action_on_Falling(idd);
            return;
        }
    }
}

void pipe::dis_info()
{
    int count = 0;
    for (const fluid* s = first_Segment(); s; s = s->NextNode.get()) {
        ++count;
        desktop().msgBox(QStringLiteral("Pipe_info: 流体段号 == ") + QString::number(count) + QStringLiteral(" num_Mix = ")
                         + QString::number(s->num_Mixture) + QStringLiteral(" Fluid_ID ==")
                         + QString::number(s->get_mixFluidID(1)) + QStringLiteral(" Volume ==")
                         + vb::formatDouble(s->Volume));
    }
}

}  // namespace kova
