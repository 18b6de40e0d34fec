// The trial worker: a process that has read the model and its optimisation file once and runs the
// trials sent to it (kovarun --trials). Each trial draws from the program's random stream started
// afresh, as in the program (frmMDI::run_Trial), so a trial gives the same answer whichever
// worker runs it and whatever ran there before.
// Messages the trial would show are answered by their default button and sent back with the
// answer, so the search shows them when it records the trial.
#pragma once

namespace kova::trialworker {

// After the model is open: the search's settings of the run command (a search runs, no animation),
// the variable check, then requests read from inFd and answers written to outFd, one a line,
// with a ready line first and alive lines while a trial runs. Returns the exit code: 0 when the
// requests end, 1 when the model's optimisation set-up is refused (its message on standard error).
int serve(int inFd, int outFd);

// The fork server (kovarun --trials --fork-server): the same checks and settings once, a ready
// line, then for each fork line read from inFd a worker forked from this process as it stands
// (no model read again, no libraries bound again), handed to the search as its socket end and
// process descriptor on outFd (trialprocess::take_Forked). The worker answers requests as serve()
// does; this returns the worker's exit code in the worker, the server's in the server (0 when
// the fork lines end).
int serve_Forks(int inFd, int outFd);

}  // namespace kova::trialworker
