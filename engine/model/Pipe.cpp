/*
 * Keeps the tables an element fills and reads during one flow step, and finds its queue of
 * segments. init_pipeVinout empties the tables, the setters then record outputs and inputs, and
 * the getters hand them back through reference parameters that are zeroed first. Each array setter
 * raises a high-water mark, which the next clearing relies on, so a write that skips the mark
 * would survive into the following step.
 */
#include "engine/model/Pipe.h"

#include "engine/model/ElementSlots.h"

#include <algorithm>
#include <cmath>

namespace kova {

pipe::pipe()
{
    init_pipeVinout();
    // A new element's rates are known to be nothing until the first step clears them.
    V_in = V_out = pipe_V = 0.0;
}

in_pipe* pipe::queue() const
{
    using Model_base::all_inPipe;
    return mac_ID >= 1 && mac_ID < static_cast<int>(all_inPipe.size()) ? all_inPipe[static_cast<size_t>(mac_ID)].get()
                                                                        : nullptr;
}

fluid* pipe::first_Segment() const
{
    const in_pipe* q = queue();
    // The head node is only an anchor; the first real segment hangs behind it. The queue keeps
    // ownership of what is returned.
    return q ? q->head->NextNode.get() : nullptr;
}

void pipe::init_pipeVinout()
{
    // -1 marks a rate as not yet known, which 0 could not, since 0 is a valid rate.
    V_in = -1.0;
    V_out = -1.0;
    pipe_V = -1.0;
    num_Vin = 0;
    num_Vout = 0;
    curfluid_NumMix = 0;
    curfluid_Vol = 0.0;
    for (int r = 0; r <= outUsed_; ++r)
        pipeOut_[static_cast<size_t>(r)].fill(0.0);
    // The mark is the last cell written, hence the + 1; at -1 the range is empty.
    std::fill(pipeIn_.begin(), pipeIn_.begin() + (inUsed_ + 1), 0);
    std::fill(curMixID_.begin(), curMixID_.begin() + (mixUsed_ + 1), 0);
    std::fill(curMixVol_.begin(), curMixVol_.begin() + (mixUsed_ + 1), 0.0);
    outUsed_ = inUsed_ = mixUsed_ = -1;
    moreIn_.clear();
}

void pipe::set_pipeOut(int rule_ID, int num_Dest, int mm, int type_ID, int dest_ID, double dest_Vout,
                       double dest_Vreal)
{
    // Testing the last cell of the triple covers all three: mm 9 ends at column 29, mm 10 would
    // need 32. An mm of 0 passes that test but would overwrite the count and kind in columns 1 and
    // 2.
    if (!outCell(rule_ID, 3 * mm + 2) || mm < 1)
        return;
    auto& row = pipeOut_[rule_ID];
    outUsed_ = std::max(outUsed_, rule_ID);
    row[1] = num_Dest;
    row[2] = type_ID;
    row[3 * mm] = dest_ID;
    row[3 * mm + 1] = dest_Vout;
    row[3 * mm + 2] = dest_Vreal;
}

void pipe::get_pipeOutDest(int idd, int& num_Dest, int& type_ID) const
{
    num_Dest = type_ID = 0;
    if (!outCell(idd, 2))
        return;
    num_Dest = static_cast<int>(std::nearbyint(pipeOut_[idd][1]));
    type_ID = static_cast<int>(std::nearbyint(pipeOut_[idd][2]));
}

void pipe::get_pipeOutV(int idd, int mm, int& dest_ID, double& dest_Vout, double& dest_Vreal) const
{
    dest_ID = 0;
    dest_Vout = dest_Vreal = 0.0;
    if (!outCell(idd, 3 * mm + 2) || mm < 1)
        return;
    const auto& row = pipeOut_[idd];
    dest_ID = static_cast<int>(std::nearbyint(row[3 * mm]));
    dest_Vout = row[3 * mm + 1];
    dest_Vreal = row[3 * mm + 2];
}

void pipe::set_pipeIn(int mm, int type_ID, int source_IDD, int idd, int nn)
{
    if (mm > kMaxInputs && mac_ID == 1) {
        // Input 13 goes to index 0; entries skipped by the resize read as zeros.
        const size_t k = static_cast<size_t>(mm - kMaxInputs - 1);
        if (moreIn_.size() <= k)
            moreIn_.resize(k + 1);
        moreIn_[k] = {type_ID, source_IDD, idd, nn};
        return;
    }
    if (mm < 1 || 4 * mm > kListSize)
        return;
    // Input 2 fills cells 5 to 8, so the mark becomes 8.
    inUsed_ = std::max(inUsed_, 4 * mm);
    pipeIn_[4 * mm - 3] = type_ID;
    pipeIn_[4 * mm - 2] = source_IDD;
    pipeIn_[4 * mm - 1] = idd;
    pipeIn_[4 * mm] = nn;
}

void pipe::get_pipeIn(int mm, int& type_ID, int& source_IDD, int& idd, int& nn) const
{
    type_ID = source_IDD = idd = nn = 0;
    if (mm > kMaxInputs) {
        const size_t k = static_cast<size_t>(mm - kMaxInputs - 1);
        if (k >= moreIn_.size())
            return;
        const std::array<int, 4>& cells = moreIn_[k];
        type_ID = cells[0];
        source_IDD = cells[1];
        idd = cells[2];
        nn = cells[3];
        return;
    }
    if (mm < 1 || 4 * mm > kListSize)
        return;
    type_ID = pipeIn_[4 * mm - 3];
    source_IDD = pipeIn_[4 * mm - 2];
    idd = pipeIn_[4 * mm - 1];
    nn = pipeIn_[4 * mm];
}

}  // namespace kova
