// A pool of trial workers on this machine: processes of the headless runner (kovarun --trials)
// that read the model saved once for the search and run its trials side by side. The pool first
// starts a fork server (kovarun --trials --fork-server) that reads the model, and asks it for all
// workers at once; each takes trials as soon as the server has forked it. Where that server cannot
// start or fork, each worker starts as a program of its own, as before. They talk to
// the search over socket pairs (no network port) and run rules in the script engine's sandbox as
// the program does. Each worker that is free gets the search's next request at once (a slow
// trial holds nobody else up; the requests chosen ahead of the one to record stay within eight a
// worker), and a busy one the request after its trial, while more wait than there are workers
// (it starts that one as soon as it has answered, not after its answer's way to the search and
// the request's way back; a lost worker's request sent ahead goes to another as if it had never
// been sent), and the answers are handed on in request order, so a search records, trial for trial,
// what one worker gives running them in turn. The workers stay ready between searches of the
// pool; a start that saves another model, or finds another script Timeout, starts them again. A worker that dies, or that has said nothing for
// longer than a rule may run (the script Timeout and a margin), is ended and its trial retried
// once on a fresh worker; a second loss is a failed trial. The stop request ends the trials in
// hand at once.
#pragma once

#include "optimisation/TrialRun.h"

#include <QString>

#include <memory>

namespace kova {

struct PoolOptions {
    int workers = 0;     // 0: one per core
    QString program;     // empty: kovarun beside this program
    int patienceMs = 0;  // 0: the script Timeout and 5 s (no limit when rules have none)
};

// The workers a pool of this setting runs (0: one per core).
int worker_Count(int workers);

class WorkerPool final : public TrialRunner {
public:
    explicit WorkerPool(PoolOptions options = {});
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Saves the model and its optimisation lists for the workers (the model in memory is left as
    // it is) and starts the workers that are not running, all at once (the forked ones are handed
    // over while the search runs); ready workers of the same model and Timeout stay. False after
    // the message when the files cannot be written.
    bool start();

    TrialResult run(const TrialRequest& request) override;
    void run_Stream(const Next& next, const Take& take) override;
    int width() const override;

    // Workers started so far (a restart counts again); for the tests of lost workers.
    int started() const;
    // The process ids of the workers running a trial now.
    std::vector<long> busy_Workers() const;
    // The fork server's process id; 0 when there is none (tests).
    long fork_Server() const;
    // Called at every turn of the pool's wait, after the window system's (tests).
    void set_WaitHook(std::function<void()> hook);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace kova
