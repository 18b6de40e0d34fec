// Where a search's trials run: worker processes on this machine, or the workers of a Dask
// cluster when the optimisation settings name its scheduler. The run command asks for the runner
// when a search starts and hands it to the search (SearchTools::trials); the model is saved for
// the workers then, so the trials run on the model as it stands at the start. The process reset
// ends the session's workers.
#pragma once

#include "optimisation/TrialRun.h"

#include <QString>

#include <memory>

namespace kova {

struct TrialSettings {
    int workers = 0;    // worker processes on this machine; 0: one per core
    QString scheduler;  // a Dask scheduler ("tcp://host:8786", "tls://host:8786"); empty: this machine
    // The cluster's TLS files (PEM): the authority that signed the scheduler's certificate, and
    // this program's certificate and key (the key may be in the certificate's file).
    QString tlsCa;
    QString tlsCert;
    QString tlsKey;

    bool operator==(const TrialSettings&) const = default;
};

inline constexpr int kMaxTrialWorkers = 256;

struct TrialWidth {
    int trials = 1;  // 0: a cluster not reached yet in this session
    bool cluster = false;
};

namespace frmMDI {
// The settings of the trial places: the user's, kept in the user's settings file across models
// and program starts. A setting the user never saved comes from the environment:
// KOVA_TRIAL_WORKERS, KOVA_DASK_SCHEDULER, KOVA_DASK_TLS_CA, KOVA_DASK_TLS_CERT, KOVA_DASK_TLS_KEY.
TrialSettings& trial_Settings();
// Why the settings cannot be used, as the user is told; empty when they can.
QString check_TrialSettings(const TrialSettings& settings);
// Sound settings become the program's and are saved for the next start; false after the message,
// nothing changed.
bool set_TrialSettings(const TrialSettings& settings);
// The user's settings file: KOVA/KOVA.ini in the user's configuration folder ($XDG_CONFIG_HOME).
QString user_SettingsFile();
// The runner of the search about to start, or nothing after the message when it cannot start
// (settings that cannot be used, the model cannot be saved for the workers, the cluster cannot be
// reached). The workers on this machine are the session's: the next search finds them ready.
std::shared_ptr<TrialRunner> make_TrialRunner();

// How many trials a search runs side by side where the settings send them: the workers on this
// machine, or the worker threads of the cluster as the last search on it found them.
TrialWidth trial_Width();
// The end of the program: the session's workers on this machine end now, not when the
// application object goes (a search the close stopped has left them idle).
void end_TrialWorkers();
}  // namespace frmMDI

void reset_TrialPlaces();

}  // namespace kova
