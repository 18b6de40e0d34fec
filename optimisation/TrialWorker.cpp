#include "optimisation/TrialWorker.h"

#include "engine/run/RunControl.h"
#include "engine/script/ScriptHost.h"
#include "optimisation/OptSetup.h"
#include "optimisation/TrialProcess.h"
#include "optimisation/TrialRun.h"
#include "optimisation/TrialWire.h"
#include "platform/desktop/HeadlessDesktop.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kova::trialworker {

namespace {

// How often a running trial says it is alive: well inside the pool's patience.
constexpr uint32_t kAliveEvery = 250;

// No user: every box answers its default, and what it said goes back with the trial. A rule that
// shows boxes in a loop shows thousands before its Timeout stops it: the search shows the first
// and the last of a trial (the last say why it ended) and how many were left out between.
class WorkerDesktop final : public HeadlessDesktop {
public:
    explicit WorkerDesktop(int out) : out_(out) {}
    int msgBox(const QString& prompt, int flags, const QString& title) override
    {
        trial_.add(prompt);
        return HeadlessDesktop::msgBox(prompt, flags, title);  // standard error too, for whoever watches
    }
    void doEvents() override
    {
        HeadlessDesktop::doEvents();
        const uint32_t now = tickCount();
        if (now - last_ >= kAliveEvery) {
            last_ = now;
            trialwire::write_All(out_, trialwire::alive_Line());
        }
    }
    QStringList take()
    {
        return trial_.take([](int64_t n) {
            return QStringLiteral("……此次优化试验另有") + QString::number(n) + QStringLiteral("条提示未显示……");
        });
    }
    void started() { last_ = tickCount(); }

private:
    int out_;
    uint32_t last_ = 0;
    MessageDigest trial_;
};

// Reads whole lines from a descriptor.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line without its end; false at the end of the input.
    bool next(QByteArray& line)
    {
        for (;;) {
            if (const qsizetype at = buffer_.indexOf('\n'); at >= 0) {
                line = buffer_.left(at);
                buffer_.remove(0, at + 1);
                return true;
            }
            char chunk[65536];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buffer_.append(chunk, n);
        }
    }

private:
    int fd_;
    QByteArray buffer_;
};

// As the run command leaves the program for a search.
void searchSettings()
{
    RunView& view = frmMDI::run_View();
    view.partAnimation = view.fluidAnimation = view.pathAnimation = false;
    Model_base::dis_Speed = 0;
    frmMDI::run_Delay = 0;
    frmMDI::run_ID = 1;
    Model_base::opt_Running = 1;
    Model_base::opt_StopID = 0;
}

// The model's set-up checked once and the search's settings made: what every worker starts from.
bool prepare(WorkerDesktop& desk)
{
    if (!Model_base::check_OPTvars())
        return false;
    desk.take();
    searchSettings();
    return true;
}

// The ready line, then the requests answered until they end.
int answerRequests(int inFd, int outFd)
{
    WorkerDesktop desk(outFd);
    ScopedDesktop scoped(desk);
    if (!trialwire::write_All(outFd, trialwire::ready_Line()))
        return 1;
    LineReader in(inFd);
    QByteArray line;
    while (in.next(line)) {
        const std::optional<trialwire::Request> request = trialwire::decode_Request(line);
        if (!request)
            return 1;  // not our search at the other end
        desk.started();
        trialwire::Answer answer;
        answer.id = request->id;
        answer.result = frmMDI::run_Trial(request->trial);
        // What the trial's scripts left to terminate runs now, its boxes with the trial's, and
        // never from the host's static objects when the worker ends.
        Model_function::close_Engines();
        answer.messages = desk.take();
        if (!trialwire::write_All(outFd, trialwire::encode(answer)))
            return 1;
    }
    return 0;
}

// Only a process without other threads may fork: a lock another thread held would stay locked
// in the child for ever.
bool singleThreaded()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed() == "1";
    return false;
}

// Workers that ended (killed by the search, or their requests ended) are reaped here.
void reapWorkers()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// One worker forked: the child runs its requests on its end of a new socket pair and returns its
// exit code in child; the server hands the other end and the child's process descriptor to the
// search. False when the search's end is gone.
bool forkWorker(int inFd, int outFd, std::optional<int>& child)
{
    reapWorkers();
    int pair[2];
    if (!singleThreaded() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return trialprocess::send_Forked(outFd, 0, -1, -1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Nothing of the server's channel or of the search's end stays open in the worker.
        ::close(pair[0]);
        ::close(inFd);
        if (outFd != inFd)
            ::close(outFd);
        child = answerRequests(pair[1], pair[1]);
        return true;
    }
    ::close(pair[1]);
    // Taken before the server reaps anything, so it names this child.
    const int pidfd = pid > 0 ? trialprocess::process_Descriptor(pid) : -1;
    if (pid > 0 && pidfd < 0)
        ::kill(pid, SIGKILL);
    const bool sent = pidfd >= 0 ? trialprocess::send_Forked(outFd, pid, pair[0], pidfd)
                                 : trialprocess::send_Forked(outFd, 0, -1, -1);
    ::close(pair[0]);
    if (pidfd >= 0)
        ::close(pidfd);
    return sent;
}

}  // namespace

int serve(int inFd, int outFd)
{
    WorkerDesktop desk(outFd);
    ScopedDesktop scoped(desk);
    if (!prepare(desk))
        return 1;
    return answerRequests(inFd, outFd);
}

int serve_Forks(int inFd, int outFd)
{
    WorkerDesktop desk(outFd);
    ScopedDesktop scoped(desk);
    if (!prepare(desk) || !trialwire::write_All(outFd, trialwire::ready_Line()))
        return 1;
    LineReader in(inFd);
    QByteArray line;
    while (in.next(line)) {
        if (!trialprocess::is_ForkLine(line))
            return 1;
        std::optional<int> child;
        if (!forkWorker(inFd, outFd, child))
            return 1;
        if (child)
            return *child;
    }
    return 0;
}

}  // namespace kova::trialworker
