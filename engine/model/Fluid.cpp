#include "engine/model/Fluid.h"

#include "engine/model/NodeChain.h"
#include "platform/automation/Convert.h"

#include <cmath>

namespace kova {

fluid::~fluid()
{
    NodeChain::release(NextNode);
}

FluidPtr fluid::new_EmptySpace(double volume, double headPos)
{
    auto s = std::make_shared<fluid>();
    s->Volume = volume;
    s->head_Pos = headPos;
    return s;
}

void fluid::re_set()
{
    Volume_in = 0.0f;
    Volume_rejected = 0.0f;
    Volume_inprocess = 0.0f;
    cap_Rate.reset();
}

void fluid::set_fluidOut(int k, int dest_ID, double dest_Vout, double dest_Vreal)
{
    if (k < 1 || k > kMaxOutEntries)
        return;
    fluidOut_.write(3 * k - 2) = dest_ID;
    fluidOut_.write(3 * k - 1) = dest_Vout;
    fluidOut_.write(3 * k) = dest_Vreal;
}

void fluid::get_fluidOut(int k, int& dest_ID, double& dest_Out, double& dest_Vreal) const
{
    if (k < 1 || k > kMaxOutEntries) {
        dest_ID = 0;
        dest_Out = dest_Vreal = 0.0;
        return;
    }
    dest_ID = static_cast<int>(std::nearbyint(fluidOut_[3 * k - 2]));
    dest_Out = fluidOut_[3 * k - 1];
    dest_Vreal = fluidOut_[3 * k];
}

void fluid::set_pipePoint(int k, float x, float y)
{
    if (!inList(k))
        return;
    points_.write(k) = Point{x, y};
}

void fluid::get_pipePoint(int k, float& x, float& y) const
{
    const Point p = inList(k) ? points_[k] : Point{};
    x = p.x;
    y = p.y;
}

void fluid::set_mixVolume(int k, double volume)
{
    if (inList(k))
        mixVolume_[k] = volume;
}

void fluid::get_mixVolume(int k, double& volume) const
{
    volume = inList(k) ? mixVolume_[k] : 0.0;
}

void fluid::set_mixFluidID(int k, int fluid_ID)
{
    if (inList(k))
        mixFluidID_[k] = fluid_ID;
}

int fluid::get_mixFluidID(int k) const
{
    return inList(k) ? mixFluidID_[k] : 0;
}

void fluid::del_Volume(double mid_V)
{
    if (num_Mixture != 1) {
        const double before = Volume;
        // A mixture of no volume has no shares: its components hold nothing (never 0 / 0).
        for (int k = 1; k <= num_Mixture && k <= kListSize; ++k)
            mixVolume_[k] = before == 0.0 ? 0.0 : mixVolume_[k] - mid_V * (mixVolume_[k] / before);
    }
    Volume -= mid_V;
}

int fluid::out_Count() const
{
    return static_cast<int>(vb::toLong(num_Vout));
}

void fluid::copy_Data(fluid& target) const
{
    target.prt_Type = prt_Type;
    target.drawColor = drawColor;
    target.first_Arrival = first_Arrival;
    target.interval = interval;
    target.name = name;
    target.BOM = BOM;
    target.Max_num = Max_num;
    target.bf_Type = bf_Type;
    target.dest_Index = dest_Index;
    target.actOnCre = actOnCre;
    target.actOnExit = actOnExit;
    target.pushStr = pushStr;
    target.actOnCre_RTF = actOnCre_RTF;
    target.actOnExit_RTF = actOnExit_RTF;
    target.pushStr_RTF = pushStr_RTF;
}

}  // namespace kova
