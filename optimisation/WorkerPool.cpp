#include "optimisation/WorkerPool.h"

#include "engine/model/ModelTree.h"
#include "engine/script/ScriptHost.h"
#include "optimisation/OptFile.h"
#include "optimisation/TrialWire.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kova {

namespace {

constexpr int kMargin = 5000;         // ms past the script Timeout before a silent worker is lost
constexpr int kStartPatience = 60000;  // ms a worker may take to read the model
constexpr int kTurn = 20;              // ms between the window system's turns while waiting
constexpr int kStartFailures = 3;      // workers in a row that die before they are ready

const QString kLost = QStringLiteral("优化试验的工作进程异常结束或无响应，重试一次仍未完成，该试验失败！");
const QString kNoStart = QStringLiteral("优化试验的工作进程无法启动或无法读取模型，请核查！");

// Milliseconds of the machine's steady clock: the workers are real processes, whatever clock the
// desktop keeps.
uint32_t now()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;  // our end of its socket pair
    QByteArray buffer;
    bool ready = false;
    std::optional<size_t> job;  // the request it runs, by its index in the batch
    uint32_t heard = 0;         // when it last said something
};

void end(Worker& w)
{
    if (w.pid > 0) {
        ::kill(w.pid, SIGKILL);
        while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (w.fd >= 0)
        ::close(w.fd);
    w = Worker{};
}

}  // namespace

struct WorkerPool::State {
    PoolOptions options;
    QTemporaryDir dir;
    QString model;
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
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    const QByteArray program = QFile::encodeName(options.program);
    const QByteArray timeoutText = QByteArray::number(timeout);
    const QByteArray modelPath = QFile::encodeName(model);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("--trials"),
                    const_cast<char*>("--script-timeout"), const_cast<char*>(timeoutText.constData()),
                    const_cast<char*>(modelPath.constData()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (failed != 0) {
        ::close(pair[0]);
        ++startFailures;
        return false;
    }
    ++started;
    w = Worker{};
    w.pid = pid;
    w.fd = pair[0];
    w.heard = now();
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
    case trialwire::LineKind::Bad:
        break;
    }
    lose(w);
}

void WorkerPool::State::hear(Worker& w)
{
    char chunk[65536];
    bool ended = false;
    for (;;) {
        const ssize_t n = ::recv(w.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            ended = true;
            break;
        }
        w.buffer.append(chunk, n);
    }
    w.heard = now();
    // What it said before it ended counts (an answer and then the end of its input).
    for (qsizetype at = w.buffer.indexOf('\n'); at >= 0 && w.pid > 0; at = w.buffer.indexOf('\n')) {
        const QByteArray text = w.buffer.left(at);
        w.buffer.remove(0, at + 1);
        line(w, text);
    }
    if (ended && w.pid > 0)
        lose(w);
}

void WorkerPool::State::assign()
{
    for (Worker& w : workers) {
        if (queue.empty())
            return;
        if (w.pid <= 0 && !failedToStart() && !spawn(w))
            continue;
        if (w.pid <= 0 || !w.ready || w.job)
            continue;
        const size_t i = queue.front();
        trialwire::Request r;
        r.id = firstId + i;
        r.trial = (*requests)[i];
        w.job = i;
        w.heard = now();
        queue.pop_front();
        if (!trialwire::write_All(w.fd, trialwire::encode(r)))
            lose(w);
    }
}

void WorkerPool::State::checkSilence()
{
    const uint32_t at = now();
    for (Worker& w : workers) {
        if (w.pid <= 0)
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
    std::vector<pollfd> fds;
    std::vector<Worker*> whose;
    for (Worker& w : workers)
        if (w.pid > 0) {
            fds.push_back(pollfd{w.fd, POLLIN, 0});
            whose.push_back(&w);
        }
    if (fds.empty())
        QThread::msleep(kTurn);
    else if (::poll(fds.data(), fds.size(), kTurn) > 0)
        for (size_t k = 0; k < fds.size(); ++k)
            if (fds[k].revents != 0)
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
    using namespace Model_base;
    if (!s_->dir.isValid()) {
        desktop().msgBox(QStringLiteral("无法建立优化试验的临时文件夹，请核查！"));
        return false;
    }
    s_->model = s_->dir.filePath(QStringLiteral("trial.KVsim"));
    const QString kept = cur_FilePath;
    cur_FilePath = s_->model;
    const ModelPtr top = model_Root && model_Root->Child_Head ? model_Root->Child_Head->NextNode : nullptr;
    const bool saved = top && save_ModelMDL(top) && save_OPTfile(s_->dir.filePath(QStringLiteral("trial.KVopt")));
    cur_FilePath = kept;
    return saved;
}

TrialResult WorkerPool::run(const TrialRequest& request)
{
    TrialResult out;
    run_Batch({request}, [&out](size_t, const TrialResult& r) {
        out = r;
        return true;
    });
    return out;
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
        if (w.pid > 0 && w.job)
            out.push_back(long(w.pid));
    return out;
}

void WorkerPool::set_WaitHook(std::function<void()> hook)
{
    s_->waitHook = std::move(hook);
}

}  // namespace kova
