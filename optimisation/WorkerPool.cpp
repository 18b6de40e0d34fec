#include "optimisation/WorkerPool.h"

#include "engine/script/ScriptHost.h"
#include "optimisation/TrialProcess.h"
#include "optimisation/TrialWire.h"
#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <deque>
#include <optional>

namespace kova {

namespace {

constexpr int kMargin = 5000;         // ms past the script Timeout before a silent worker is lost
constexpr int kStartPatience = 60000;  // ms a worker may take to read the model
constexpr int kTurn = 20;              // ms between the window system's turns while waiting
constexpr int kStartFailures = 3;      // workers in a row that die before they are ready
constexpr int kForkPatience = 10000;   // ms the fork server may take to fork a worker

const QString kLost = QStringLiteral("优化试验的工作进程异常结束或无响应，重试一次仍未完成，该试验失败！");
const QString kNoStart = QStringLiteral("优化试验的工作进程无法启动或无法读取模型，请核查！");

constexpr size_t kAhead = 8;           // requests chosen ahead of the one to record, a worker

struct Worker {
    trialprocess::LineChild child;
    bool forking = false;       // asked of the fork server, not handed over yet
    bool ready = false;
    std::optional<size_t> job;  // the request it runs, by its index in the stream
    // The request sent while it runs job, which it starts as soon as it has answered: its next
    // trial does not wait for the answer's way to the search and the request's way back.
    std::optional<size_t> after;
    uint32_t heard = 0;         // when it last said something (or was asked of the server)
};

void end(Worker& w)
{
    w.child.end();
    w.ready = false;
    w.job.reset();
    w.after.reset();
}

// A request chosen and not yet handed on.
struct Chosen {
    uint64_t id = 0;
    TrialRequest request;
    std::optional<trialwire::Answer> answer;
    int losses = 0;
};

}  // namespace

struct WorkerPool::State {
    PoolOptions options;
    trialprocess::ModelCopy copy;
    int count = 1;
    int patience = 0;
    int timeout = 0;
    std::vector<Worker> workers;
    // The fork server of the saved model: while it is ready, workers are forked from it.
    trialprocess::LineChild server;
    bool serverReady = false;
    std::deque<Worker*> forking;  // in the order asked: the server answers in that order
    int started = 0;
    int startFailures = 0;
    uint64_t nextId = 1;
    std::function<void()> waitHook;

    // The stream in hand: chosen[k] is request handed + k; queue holds the chosen ones no
    // worker runs (a retried one goes first).
    const Next* next = nullptr;
    bool more = false;
    size_t handed = 0;
    std::deque<Chosen> chosen;
    std::deque<size_t> queue;

    void setTimeout(int ms);
    void startServer();
    bool awaitServer();
    void endServer();
    void endOwed();
    bool askForks(const std::vector<Worker*>& ws);
    void takeForked();
    void serverGone();
    bool launch(Worker& w);
    bool startOwn(Worker& w);
    bool spawn(Worker& w);
    void lose(Worker& w);
    void hear(Worker& w);
    void line(Worker& w, const QByteArray& text);
    Chosen& at(size_t i) { return chosen[i - handed]; }
    bool pull();
    bool workFor();
    bool workAhead();
    bool send(Worker& w, size_t i);
    void assign();
    void wait();
    void checkSilence();
    bool handAnswers(const Take& take);
    bool failedToStart() const { return startFailures >= kStartFailures; }
    void endBusy();
    void dropDead();
};

void WorkerPool::State::setTimeout(int ms)
{
    timeout = ms;
    patience = options.patienceMs > 0 ? options.patienceMs : (timeout > 0 ? timeout + kMargin : 0);
}

// The fork server reads the model once; a worker forked from it starts in a fork's time, where
// a program of its own binds its libraries and reads the model again.
void WorkerPool::State::startServer()
{
    endServer();
    if (server.start(options.program, {QStringLiteral("--trials"), QStringLiteral("--fork-server"),
                                       QStringLiteral("--script-timeout"), QString::number(timeout), copy.model()}))
        serverReady = awaitServer();
    if (!serverReady)
        endServer();
}

// Its ready line, while the window system keeps its turns; false when it ends or stays silent
// for as long as a worker may take to read the model.
bool WorkerPool::State::awaitServer()
{
    const uint32_t since = trialprocess::now();
    std::vector<QByteArray> lines;
    std::vector<bool> ready;
    while (trialprocess::now() - since < uint32_t(std::max(kStartPatience, patience))) {
        trialprocess::wait_Any({&server}, kTurn, ready);
        if (ready.front()) {
            const bool open = server.read(lines);
            trialwire::Answer a;
            for (const QByteArray& text : lines)
                if (trialwire::decode_Answer(text, a) == trialwire::LineKind::Ready)
                    return true;
            if (!open)
                return false;
        }
        desktop().doEvents();
    }
    return false;
}

// The workers the server has forked and not handed over yet end with it: taken now and ended,
// where ending the server alone left them running on until they saw their channel close (a search
// closed early leaves most of them on their way). A fork not answered within a turn is not waited
// for.
void WorkerPool::State::endOwed()
{
    while (!forking.empty() && server.running()) {
        std::vector<bool> ready;
        trialprocess::wait_Any({&server}, kTurn, ready);
        const std::optional<trialprocess::Forked> f =
            ready.front() ? trialprocess::take_Forked(server) : std::nullopt;
        if (!f)
            return;
        Worker& w = *forking.front();
        forking.pop_front();
        w.forking = false;
        w.child.adopt(*f);
        end(w);
    }
}

void WorkerPool::State::endServer()
{
    endOwed();
    server.end();
    serverReady = false;
    for (Worker* w : forking)
        w->forking = false;
    forking.clear();
}

// Workers asked of the fork server all at once: it forks them while the search goes on, and each
// takes trials as soon as it is handed over (takeForked), not after the last one is forked.
// False when there is no server or it cannot be asked.
bool WorkerPool::State::askForks(const std::vector<Worker*>& ws)
{
    if (!serverReady || ws.empty())
        return false;
    if (!trialprocess::ask_Forks(server, int(ws.size()))) {
        endServer();
        return false;
    }
    for (Worker* w : ws) {
        end(*w);
        w->forking = true;
        w->heard = trialprocess::now();
        forking.push_back(w);
        ++started;
    }
    return true;
}

// The server's next answer: the first worker asked for, or the server is of no more use.
void WorkerPool::State::takeForked()
{
    const std::optional<trialprocess::Forked> f = trialprocess::take_Forked(server);
    if (!f) {
        serverGone();
        return;
    }
    Worker& w = *forking.front();
    forking.pop_front();
    w.forking = false;
    w.child.adopt(*f);
    w.heard = trialprocess::now();
}

// The server died, cannot fork or kept a fork waiting: the workers still asked of it start as
// programs of their own (they were counted when asked), and so do all later ones.
void WorkerPool::State::serverGone()
{
    const std::deque<Worker*> waiting = forking;
    endServer();
    for (Worker* w : waiting)
        launch(*w);
}

// The worker as a program of its own.
bool WorkerPool::State::launch(Worker& w)
{
    if (!w.child.start(options.program, {QStringLiteral("--trials"), QStringLiteral("--script-timeout"),
                                         QString::number(timeout), copy.model()})) {
        ++startFailures;
        return false;
    }
    w.heard = trialprocess::now();
    return true;
}

bool WorkerPool::State::startOwn(Worker& w)
{
    end(w);
    if (!launch(w))
        return false;
    ++started;
    return true;
}

bool WorkerPool::State::spawn(Worker& w)
{
    return askForks({&w}) || startOwn(w);
}

// A worker that died or went silent: ended, its trial retried once on another.
void WorkerPool::State::lose(Worker& w)
{
    if (!w.ready)
        ++startFailures;
    // The one sent ahead had not started: it goes back as it was, behind a retried job.
    if (w.after)
        queue.push_front(*w.after);
    if (w.job) {
        const size_t i = *w.job;
        Chosen& c = at(i);
        if (++c.losses >= 2) {
            trialwire::Answer a;
            a.result = TrialResult{TrialOutcome::Failed, 0.0f};
            a.messages << kLost;
            c.answer = a;
        } else {
            queue.push_front(i);
        }
    }
    end(w);
}

void WorkerPool::State::line(Worker& w, const QByteArray& text)
{
    trialwire::Answer a;
    switch (trialwire::decode_Answer(text, a)) {
    case trialwire::LineKind::Ready:
        w.ready = true;
        startFailures = 0;
        return;
    case trialwire::LineKind::Alive:
        return;
    case trialwire::LineKind::Answer:
        if (w.job && a.id == at(*w.job).id) {
            at(*w.job).answer = a;
            w.job = w.after;
            w.after.reset();
        }
        return;
    case trialwire::LineKind::Error:
    case trialwire::LineKind::Bad:
        break;
    }
    lose(w);
}

void WorkerPool::State::hear(Worker& w)
{
    std::vector<QByteArray> lines;
    const bool open = w.child.read(lines);
    w.heard = trialprocess::now();
    // What it said before it ended counts (an answer and then the end of its input).
    for (const QByteArray& text : lines)
        if (w.child.running())
            line(w, text);
    if (!open && w.child.running())
        lose(w);
}

// The search's next request into the queue; false when it has no more.
bool WorkerPool::State::pull()
{
    std::optional<TrialRequest> r = more ? (*next)() : std::nullopt;
    if (!r) {
        more = false;
        return false;
    }
    queue.push_back(handed + chosen.size());
    chosen.push_back(Chosen{nextId++, std::move(*r), std::nullopt, 0});
    return true;
}

// Work for an idle worker: a queued request, else the search's next while the requests chosen
// ahead of the one to record stay within the bound.
bool WorkerPool::State::workFor()
{
    return !queue.empty() || (chosen.size() < kAhead * size_t(count) && pull());
}

// Work to send ahead to a busy worker: only while more requests wait than there are workers, so
// that near the stream's end no request waits behind another's trial while a worker is idle.
bool WorkerPool::State::workAhead()
{
    while (queue.size() <= size_t(count) && chosen.size() < kAhead * size_t(count) && pull()) {
    }
    return queue.size() > size_t(count);
}

// Request i to a worker, as its job when it has none, else as the one after; false when the
// worker was lost.
bool WorkerPool::State::send(Worker& w, size_t i)
{
    trialwire::Request r;
    r.id = at(i).id;
    r.trial = at(i).request;
    if (w.job) {
        w.after = i;
    } else {
        w.job = i;
        w.heard = trialprocess::now();
    }
    if (w.child.send(trialwire::encode(r)))
        return true;
    lose(w);
    return false;
}

void WorkerPool::State::assign()
{
    for (Worker& w : workers) {
        if (w.forking)
            continue;
        if (!w.child.running() && !failedToStart() && !spawn(w))
            continue;
        if (!w.child.running() || !w.ready || w.job)
            continue;
        if (!workFor())
            return;
        const size_t i = queue.front();
        queue.pop_front();
        send(w, i);
    }
    // The idle ones served, each busy worker gets its next request ahead.
    for (Worker& w : workers) {
        if (!w.child.running() || !w.ready || !w.job || w.after)
            continue;
        if (!workAhead())
            return;
        const size_t i = queue.front();
        queue.pop_front();
        send(w, i);
    }
}

void WorkerPool::State::checkSilence()
{
    const uint32_t at = trialprocess::now();
    if (!forking.empty() && at - forking.front()->heard > uint32_t(kForkPatience))
        serverGone();
    for (Worker& w : workers) {
        if (!w.child.running())
            continue;
        const uint32_t quiet = at - w.heard;
        if (!w.ready && quiet > uint32_t(std::max(kStartPatience, patience)))
            lose(w);
        else if (w.job && patience > 0 && quiet > uint32_t(patience))
            lose(w);
    }
}

// One turn: what the workers said within kTurn ms, the lost ones, the window system.
void WorkerPool::State::wait()
{
    std::vector<const trialprocess::LineChild*> children;
    std::vector<Worker*> whose;
    for (Worker& w : workers)
        if (w.child.running()) {
            children.push_back(&w.child);
            whose.push_back(&w);
        }
    // The fork server too while it owes workers.
    const bool owed = !forking.empty();
    if (owed)
        children.push_back(&server);
    std::vector<bool> ready;
    trialprocess::wait_Any(children, kTurn, ready);
    for (size_t k = 0; k < whose.size(); ++k)
        if (ready[k])
            hear(*whose[k]);
    if (owed && ready.back() && !forking.empty())
        takeForked();
    checkSilence();
    desktop().doEvents();
    if (waitHook)
        waitHook();
}

// The answers that are in, in request order; false when take wants no more.
bool WorkerPool::State::handAnswers(const Take& take)
{
    while (!chosen.empty() && chosen.front().answer) {
        const trialwire::Answer a = std::move(*chosen.front().answer);
        chosen.pop_front();
        const size_t i = handed++;
        for (const QString& m : a.messages)
            desktop().msgBox(m);
        if (!take(i, a.result))
            return false;
    }
    return true;
}

void WorkerPool::State::endBusy()
{
    for (Worker& w : workers)
        if (w.job)
            end(w);
    queue.clear();
    chosen.clear();
    next = nullptr;
    more = false;
}

// Workers that ended while they waited between searches.
void WorkerPool::State::dropDead()
{
    for (Worker& w : workers)
        if (w.child.running())
            hear(w);
}

int worker_Count(int workers)
{
    return workers > 0 ? workers : std::max(1, QThread::idealThreadCount());
}

WorkerPool::WorkerPool(PoolOptions options) : s_(std::make_unique<State>())
{
    s_->options = std::move(options);
    if (s_->options.program.isEmpty())
        s_->options.program = QCoreApplication::applicationDirPath() + QStringLiteral("/kovarun");
    s_->count = worker_Count(s_->options.workers);
    s_->setTimeout(Model_base::script_Timeout());
    s_->workers.resize(size_t(s_->count));
}

WorkerPool::~WorkerPool()
{
    for (Worker& w : s_->workers)
        end(w);
    s_->endServer();
}

bool WorkerPool::start()
{
    State& s = *s_;
    if (!s.copy.save())
        return false;
    // Workers that read another model, or rules with another Timeout, are of no use.
    const int timeout = Model_base::script_Timeout();
    if (s.copy.changed() || timeout != s.timeout) {
        for (Worker& w : s.workers)
            end(w);
        s.endServer();
        s.setTimeout(timeout);
    }
    s.dropDead();
    s.startFailures = 0;
    std::vector<Worker*> wanted;
    for (Worker& w : s.workers)
        if (!w.child.running() && !w.forking)
            wanted.push_back(&w);
    if (!wanted.empty() && !s.server.running())
        s.startServer();
    // All at once, so they are ready side by side while the search chooses its first trials.
    if (!s.askForks(wanted))
        for (Worker* w : wanted)
            if (!s.failedToStart())
                s.startOwn(*w);
    return true;
}

TrialResult WorkerPool::run(const TrialRequest& request)
{
    return run_AsBatch(*this, request);
}

void WorkerPool::run_Stream(const Next& next, const Take& take)
{
    State& s = *s_;
    s.next = &next;
    s.more = true;
    s.handed = 0;
    s.chosen.clear();
    s.queue.clear();
    // One request is always chosen ahead until the search has no more: what a stop or a failed
    // start is told of.
    s.pull();
    s.assign();
    while (!s.chosen.empty()) {
        if (Model_base::opt_StopID > 0) {
            take(s.handed, TrialResult{TrialOutcome::Stopped, 0.0f});
            s.endBusy();
            return;
        }
        if (s.failedToStart()) {
            desktop().msgBox(kNoStart);
            take(s.handed, TrialResult{TrialOutcome::Failed, 0.0f});
            s.endBusy();
            return;
        }
        s.wait();
        // The idle workers get their next trials before the answers are recorded.
        s.assign();
        if (!s.handAnswers(take)) {
            s.endBusy();
            return;
        }
        if (s.chosen.empty())
            s.pull();
    }
    s.next = nullptr;
}

int WorkerPool::width() const
{
    return s_->count;
}

int WorkerPool::started() const
{
    return s_->started;
}

std::vector<long> WorkerPool::busy_Workers() const
{
    std::vector<long> out;
    for (const Worker& w : s_->workers)
        if (w.child.running() && w.job)
            out.push_back(long(w.child.pid()));
    return out;
}

long WorkerPool::fork_Server() const
{
    return s_->serverReady && s_->server.running() ? long(s_->server.pid()) : 0;
}

void WorkerPool::set_WaitHook(std::function<void()> hook)
{
    s_->waitHook = std::move(hook);
}

}  // namespace kova
