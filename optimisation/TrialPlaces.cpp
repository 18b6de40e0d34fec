#include "optimisation/TrialPlaces.h"

#include "optimisation/DaskTrials.h"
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
    if (!g_settings.scheduler.trimmed().isEmpty()) {
        DaskOptions d;
        d.cluster = g_settings;
        d.cluster.scheduler = g_settings.scheduler.trimmed();
        auto cluster = std::make_unique<DaskTrials>(d);
        if (!cluster->start())
            return nullptr;
        return cluster;
    }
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
    // Until a window edits them, the program's environment gives them.
    g_settings = TrialSettings{};
    g_settings.workers = qEnvironmentVariableIntValue("KOVA_TRIAL_WORKERS");
    g_settings.scheduler = qEnvironmentVariable("KOVA_DASK_SCHEDULER");
    g_settings.tlsCa = qEnvironmentVariable("KOVA_DASK_TLS_CA");
    g_settings.tlsCert = qEnvironmentVariable("KOVA_DASK_TLS_CERT");
    g_settings.tlsKey = qEnvironmentVariable("KOVA_DASK_TLS_KEY");
}

}  // namespace kova
