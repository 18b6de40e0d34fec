// Trials on a Dask cluster: the program starts the cluster's client (tools/kovadask/kova_dask.py,
// beside this program, run by Debian's python3 with its dask packages), which sends the model and
// its optimisation file to the workers once and each trial as a task; the cluster's workers run
// our headless runner (kovarun --trials) on it, so a trial's answer is the one a local worker
// gives. The client talks to this program over a socket pair like a local worker, and answers in
// whatever order the tasks end; they are handed on in request order. The search's next request is
// sent as each answer is handed on, eight a worker thread ahead. The client connects with the
// TLS files of the settings when they are given. A lost task is tried once more by the cluster; a
// second loss is a failed trial. A client that ends or loses the scheduler fails the search, told
// once, after the answers already in have been handed on. The stop request ends the client.
#pragma once

#include "optimisation/TrialPlaces.h"
#include "optimisation/TrialRun.h"

#include <memory>

namespace kova {

struct DaskOptions {
    TrialSettings cluster;  // the scheduler and TLS files
    QString python;         // empty: Debian's /usr/bin/python3 where it is, else python3
    QString client;         // empty: kova_dask.py beside this program
    QString runner;         // the workers' kovarun when their KOVA_KOVARUN names none; empty: ours
    int connectSeconds = 20;
};

class DaskTrials final : public TrialRunner {
public:
    explicit DaskTrials(DaskOptions options);
    ~DaskTrials() override;
    DaskTrials(const DaskTrials&) = delete;
    DaskTrials& operator=(const DaskTrials&) = delete;

    // Saves the model, starts the client and waits until it has reached the cluster. False after
    // the message.
    bool start();

    TrialResult run(const TrialRequest& request) override;
    void run_Stream(const Next& next, const Take& take) override;
    int width() const override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace kova
