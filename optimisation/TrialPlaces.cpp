#include "optimisation/TrialPlaces.h"

#include "optimisation/WorkerPool.h"

namespace kova {

namespace {
TrialSettings g_settings;
}  // namespace

namespace frmMDI {

TrialSettings& trial_Settings()
{
    return g_settings;
}

std::unique_ptr<TrialRunner> make_TrialRunner()
{
    PoolOptions o;
    o.workers = g_settings.workers;
    auto pool = std::make_unique<WorkerPool>(o);
    if (!pool->start())
        return nullptr;
    return pool;
}

}  // namespace frmMDI

void reset_TrialPlaces()
{
    g_settings = TrialSettings{};
}

}  // namespace kova
