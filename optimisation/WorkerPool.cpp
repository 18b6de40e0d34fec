#include "optimisation/WorkerPool.h"

#include "engine/script/ScriptHost.h"
#include "optimisation/TrialProcess.h"
#include "optimisation/TrialWire.h"
#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <deque>
#include <optional>

namespace kova {

namespace {

constexpr int kMargin = 5000;         // ms past the script Timeout before a silent worker is lost
constexpr int kStartPatience = 60000;  // ms a worker may take to read the model
constexpr int kTurn = 20;              // ms between the window system's turns while waiting
constexpr int kStartFailures = 3;      // workers in a row that die before they are ready

const QString kLost = QStringLiteral("优化试验的工作进程异常结束或无响应，重试一次仍未完成，该试验失败！");
const QString kNoStart = QStringLiteral("优化试验的工作进程无法启动或无法读取模型，请核查！");

struct Worker {
    trialprocess::LineChild child;
    bool ready = false;
    std::optional<size_t> job;  // the request it runs, by its index in the batch
    uint32_t heard = 0;         // when it last said something
};

void end(Worker& w)
{
    w.child.end();
    w.ready = false;
    w.job.reset();
}

}  // namespace

struct WorkerPool::State {
    PoolOptions options;
    trialprocess::ModelCopy copy;
    int count = 1;
    int patience = 0;
    int timeout = 0;
    std::vector<Worker> workers;
    int started = 0;
    int startFailures = 0;
    uint64_t nextId = 1;
    std::function<void()> waitHook;

    // The batch in hand.
    const std::vector<TrialRequest>* requests = nullptr;
    uint64_t firstId = 0;
    std::deque<size_t> queue;
    std::vector<std::optional<trialwire::Answer>> answers;
    std::vector<int> losses;

    bool spawn(Worker& w);
    void lose(Worker& w);
    void hear(Worker& w);
    void line(Worker& w, const QByteArray& text);
    void assign();
    void wait();
    void checkSilence();
    bool failedToStart() const { return startFailures >= kStartFailures; }
    void endBusy();
};

bool WorkerPool::State::spawn(Worker& w)
{
    end(w);
    if (!w.child.start(options.program, {QStringLiteral("--trials"), QStringLiteral("--script-timeout"),
                                          QString::number(timeout), copy.model()})) {
        ++startFailures;
        return false;
    }
    ++started;
    w.heard = trialprocess::now();
    return true;
}

// A worker that died or went silent: ended, its trial retried once on another.
void WorkerPool::State::lose(Worker& w)
{
    if (!w.ready)
        ++startFailures;
    if (w.job) {
        const size_t i = *w.job;
        if (++losses[i] >= 2) {
            trialwire::Answer a;
            a.result = TrialResult{TrialOutcome::Failed, 0.0f};
            a.messages << kLost;
            answers[i] = a;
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
        if (w.job && a.id == firstId + *w.job) {
            answers[*w.job] = a;
            w.job.reset();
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

void WorkerPool::State::assign()
{
    for (Worker& w : workers) {
        if (queue.empty())
            return;
        if (!w.child.running() && !failedToStart() && !spawn(w))
            continue;
        if (!w.child.running() || !w.ready || w.job)
            continue;
        const size_t i = queue.front();
        trialwire::Request r;
        r.id = firstId + i;
        r.trial = (*requests)[i];
        w.job = i;
        w.heard = trialprocess::now();
        queue.pop_front();
        if (!w.child.send(trialwire::encode(r)))
            lose(w);
    }
}

void WorkerPool::State::checkSilence()
{
    const uint32_t at = trialprocess::now();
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
    std::vector<bool> ready;
    trialprocess::wait_Any(children, kTurn, ready);
    for (size_t k = 0; k < ready.size(); ++k)
        if (ready[k])
            hear(*whose[k]);
    checkSilence();
    desktop().doEvents();
    if (waitHook)
        waitHook();
}

void WorkerPool::State::endBusy()
{
    for (Worker& w : workers)
        if (w.job)
            end(w);
    queue.clear();
}

WorkerPool::WorkerPool(PoolOptions options) : s_(std::make_unique<State>())
{
    s_->options = std::move(options);
    if (s_->options.program.isEmpty())
        s_->options.program = QCoreApplication::applicationDirPath() + QStringLiteral("/kovarun");
    s_->count = s_->options.workers > 0 ? s_->options.workers : std::max(1, QThread::idealThreadCount());
    s_->timeout = Model_base::script_Timeout();
    s_->patience = s_->options.patienceMs > 0 ? s_->options.patienceMs : (s_->timeout > 0 ? s_->timeout + kMargin : 0);
    s_->workers.resize(size_t(s_->count));
}

WorkerPool::~WorkerPool()
{
    for (Worker& w : s_->workers)
        end(w);
}

bool WorkerPool::start()
{
    return s_->copy.save();
}

TrialResult WorkerPool::run(const TrialRequest& request)
{
    return run_AsBatch(*this, request);
}

void WorkerPool::run_Batch(const std::vector<TrialRequest>& requests, const Take& take)
{
    State& s = *s_;
    s.requests = &requests;
    s.firstId = s.nextId;
    s.nextId += requests.size();
    s.queue.clear();
    for (size_t i = 0; i < requests.size(); ++i)
        s.queue.push_back(i);
    s.answers.assign(requests.size(), std::nullopt);
    s.losses.assign(requests.size(), 0);
    size_t next = 0;
    auto hand = [&](const TrialResult& r) {
        if (take(next++, r))
            return true;
        s.endBusy();
        return false;
    };
    while (next < requests.size()) {
        if (Model_base::opt_StopID > 0) {
            hand(TrialResult{TrialOutcome::Stopped, 0.0f});
            s.endBusy();
            return;
        }
        if (s.failedToStart()) {
            desktop().msgBox(kNoStart);
            hand(TrialResult{TrialOutcome::Failed, 0.0f});
            s.endBusy();
            return;
        }
        s.assign();
        s.wait();
        while (next < requests.size() && s.answers[next]) {
            for (const QString& m : s.answers[next]->messages)
                desktop().msgBox(m);
            if (!hand(s.answers[next]->result))
                return;
        }
    }
    s.requests = nullptr;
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

void WorkerPool::set_WaitHook(std::function<void()> hook)
{
    s_->waitHook = std::move(hook);
}

}  // namespace kova
