// The statistics row of a pipe, tank or processor: what the results window lists and the
// layout's pies read.
#include "engine/model/EventCalendar.h"
#include "engine/model/Pipe.h"
#include "engine/model/StatTables.h"

namespace kova {

void pipe::get_pipeSta() const
{
    using namespace Model_base;
    const float clock = simu_Clock;
    if (clock == 0.0f)
        return;
    const int r = next_staMacRow();
    if (r < 1)
        return;
    const auto share = [clock](float t) { return t * 100.0f / clock; };
    const auto cell = [r](int column) -> float& { return sta_MacCell(r, column); };
    cell(1) = Volume_in;
    cell(2) = Volume_Out;
    cell(3) = static_cast<float>(Vconts());
    switch (mac_typeID) {
    case PipeType::Pipe:
        cell(5) = share(move_T);
        cell(6) = share(setup_T);
        cell(7) = share(break_T);
        cell(4) = 100.0f - (cell(6) + cell(5) + cell(7));
        break;
    case PipeType::Tank:
        cell(4) = share(full_T);
        cell(5) = share(empty_T);
        cell(6) = 100.0f - (cell(5) + cell(4));
        cell(8) = share(setup_T);
        cell(9) = share(break_T);
        cell(7) = 100.0f - (cell(9) + cell(8));
        break;
    case PipeType::Processor:
        cell(4) = static_cast<float>(Operation_Num);
        cell(6) = share(filling_T);
        cell(7) = share(emptying_T);
        cell(8) = share(work_T);
        cell(9) = share(setup_T);
        cell(10) = share(break_T);
        cell(5) = 100.0f - (cell(7) + cell(6) + cell(8) + cell(9) + cell(10));
        break;
    default:
        break;
    }
}

}  // namespace kova
