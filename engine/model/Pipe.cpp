#include "engine/model/Pipe.h"

namespace kova {

pipe::pipe()
{
    init_pipeVinout();
    // A new element's rates are known to be nothing until the first step clears them.
    V_in = V_out = pipe_V = 0.0;
}

void pipe::init_pipeVinout()
{
    V_in = -1.0;
    V_out = -1.0;
    pipe_V = -1.0;
    num_Vin = 0;
    num_Vout = 0;
    curfluid_NumMix = 0;
    curfluid_Vol = 0.0;
    pipeIn_.fill(0);
    for (auto& row : pipeOut_)
        row.fill(0.0);
    curMixID_.fill(0);
    curMixVol_.fill(0.0);
}

double pipe::pipeOut_cell(int row, int col) const
{
    if (row < 0 || row > kOutRows || col < 0 || col > kOutCols)
        return 0.0;
    return pipeOut_[row][col];
}

}  // namespace kova
