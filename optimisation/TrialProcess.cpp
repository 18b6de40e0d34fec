/*
 * Saves the model for the processes that run its trials and carries the talk with those processes.
 * A LineChild holds one child, either spawned by start() or handed over by the fork server and
 * taken with adopt(); send() and read() then move newline-ended text over its socket, and end()
 * kills the child and clears the object for reuse. For the fork server, ask_Forks() writes the
 * requests, send_Forked() answers each with a pid and two descriptors, and take_Forked() turns one
 * answer into the Forked that adopt() needs. wait_Any() tells which children are worth a read().
 */
#include "optimisation/TrialProcess.h"

#include "engine/model/ModelTree.h"
#include "optimisation/OptFile.h"
#include "optimisation/TrialWire.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace kova::trialprocess {

namespace {

// The files' digests one after another; empty when one cannot be read.
QByteArray digestOf(const QStringList& paths)
{
    // Each SHA-256 digest is 32 bytes, so two files give 64 bytes and a change in either one
    // shows. One unreadable file empties the whole answer.
    QByteArray out;
    for (const QString& path : paths) {
        QFile f(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
            return {};
        out += hash.result();
    }
    return out;
}

}  // namespace

bool ModelCopy::save()
{
    using namespace Model_base;
    if (!dir_.isValid()) {
        desktop().msgBox(QStringLiteral("无法建立优化试验的临时文件夹，请核查！"));
        return false;
    }
    // cur_FilePath names the copy only while the files are written. It is put back whether or not
    // the save worked, so the session keeps its own path.
    const QString kept = cur_FilePath;
    cur_FilePath = model();
    // The node saved is the root's second child. Without a root, or with fewer than two children,
    // top is null and nothing is written.
    const ModelPtr top = model_Root && model_Root->Child_Head ? model_Root->Child_Head->NextNode : nullptr;
    const bool saved = top && save_ModelMDL(top) && save_OPTfile(opt());
    cur_FilePath = kept;
    if (saved) {
        const QByteArray digest = digestOf({model(), opt()});
        // An empty digest means a file could not be read back, and that counts as changed. It is
        // also kept, so the next readable save differs from it and counts as changed too. A failed
        // save leaves both fields alone.
        changed_ = digest.isEmpty() || digest != digest_;
        digest_ = digest;
    }
    return saved;
}

// The source is left with -1 in all three handles, so its destructor kills and closes nothing.
LineChild::LineChild(LineChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), fd_(std::exchange(other.fd_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)), buffer_(std::move(other.buffer_))
{
}

LineChild& LineChild::operator=(LineChild&& other) noexcept
{
    // Without this test a self-assignment would kill its own child. For another source, end()
    // comes first, or the child held so far would be left running with its descriptors open.
    if (this != &other) {
        end();
        pid_ = std::exchange(other.pid_, -1);
        fd_ = std::exchange(other.fd_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

bool LineChild::start(const QString& program, const QStringList& args)
{
    end();
    int pair[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile. The copies dup2 makes
    // on the child's standard input and output do not inherit the flag, so they stay open there.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    // texts owns the bytes argv points into, so it has to live until the spawn call returns.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& a : args)
        texts.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, and it does not search PATH.
    const int failed = posix_spawn(&pid, texts.front().constData(), &actions, nullptr, argv.data(), environ);
    // The child's end is closed here whether or not the spawn worked. If the parent kept it open,
    // read() would never see the end of the stream when the child goes.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (failed != 0) {
        ::close(pair[0]);
        return false;
    }
    pid_ = pid;
    fd_ = pair[0];
    return true;
}

void LineChild::adopt(const Forked& worker)
{
    end();
    pid_ = worker.pid;
    fd_ = worker.fd;
    // A descriptor of 0 or more here makes end() signal through it instead of calling waitpid,
    // which works only for this process's own children.
    pidfd_ = worker.pidfd;
}

bool LineChild::send(const QByteArray& bytes)
{
    return fd_ >= 0 && trialwire::write_All(fd_, bytes);
}

bool LineChild::read(std::vector<QByteArray>& lines)
{
    if (fd_ < 0)
        return false;
    char chunk[65536];
    bool open = true;
    for (;;) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more has arrived for now; the child's end still counts as open.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // 0 means the child closed its end, and other errors are treated the same way. The loop is
        // left rather than the method, so lines already buffered are still handed out.
        if (n <= 0) {
            open = false;
            break;
        }
        buffer_.append(chunk, n);
    }
    // With "ab\ncd" in the buffer, "ab" is given out and "cd" waits for a later call to bring its
    // newline.
    for (qsizetype at = buffer_.indexOf('\n'); at >= 0; at = buffer_.indexOf('\n')) {
        lines.push_back(buffer_.left(at));
        buffer_.remove(0, at + 1);
    }
    return open;
}

void LineChild::end()
{
    if (pidfd_ >= 0) {
        // Not ours to reap: its descriptor turns readable once it has ended. Where the call is
        // refused (a sandbox or a tool that filters it) the pid is the only way left to end it.
        const bool sent = ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0
                          || (errno == ENOSYS && ::kill(pid_, SIGKILL) == 0);
        if (sent) {
            // The wait is bounded at 2000 ms a poll; a signal that interrupts it starts the time
            // again.
            pollfd p{pidfd_, POLLIN, 0};
            while (::poll(&p, 1, 2000) < 0 && errno == EINTR) {
            }
        }
        ::close(pidfd_);
    } else if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Waiting for the killed child reaps it; otherwise it would stay behind as a zombie.
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (fd_ >= 0)
        ::close(fd_);
    // With the handles back at -1 a second end() does nothing. The buffer is emptied so that half
    // a line from this child is not joined to the first line of the next.
    pid_ = -1;
    fd_ = -1;
    pidfd_ = -1;
    buffer_.clear();
}

namespace {

const char kForkKey[] = "fork";
const char kForkedKey[] = "forked";
constexpr size_t kForkedFds = 2;  // the worker's socket end, its process descriptor

QByteArray jsonLine(const QJsonObject& o)
{
    // Compact JSON escapes newlines inside strings, so the one added here is the only one in the
    // line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// The descriptors a message carried, in order.
std::vector<int> fdsOf(msghdr& m)
{
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len includes the header, which is taken off first: with 4-byte ints, 8 bytes of
        // data are 2 descriptors.
        const size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const auto* data = reinterpret_cast<const unsigned char*>(CMSG_DATA(c));
        for (size_t k = 0; k < n; ++k) {
            int fd = -1;
            std::memcpy(&fd, data + k * sizeof(int), sizeof(int));
            fds.push_back(fd);
        }
    }
    return fds;
}

void closeAll(const std::vector<int>& fds)
{
    for (const int fd : fds)
        ::close(fd);
}

// The pid of a whole "forked" line; 0 for anything else.
pid_t forkedPid(const QByteArray& text)
{
    if (!text.endsWith('\n'))
        return 0;
    const QJsonObject o = QJsonDocument::fromJson(text.chopped(1)).object();
    const double pid = o.value(QLatin1String(kForkedKey)).toDouble(0);
    // The range is tested before the cast, so the cast is always defined. The last comparison
    // refuses fractions: 12.5 becomes 12, which differs, and the answer is 0.
    return pid >= 1 && pid <= 4194304 && pid == double(pid_t(pid)) ? pid_t(pid) : 0;
}

}  // namespace

int process_Descriptor(pid_t pid)
{
    // Through the system call: this C library's header declares its wrappers without C linkage.
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

QByteArray fork_Line()
{
    return jsonLine(QJsonObject{{QLatin1String(kForkKey), true}});
}

bool is_ForkLine(const QByteArray& line)
{
    // Text that is not a JSON object parses to an empty one, so the answer is false.
    return QJsonDocument::fromJson(line).object().value(QLatin1String(kForkKey)).toBool(false);
}

bool send_Forked(int fd, pid_t pid, int workerFd, int pidfd)
{
    QByteArray text = jsonLine(QJsonObject{{QLatin1String(kForkedKey), double(pid > 0 ? pid : 0)}});
    iovec iov{text.data(), size_t(text.size())};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(kForkedFds * sizeof(int))] = {};
    // Descriptors go along only with a real pid. Their order, socket first and process second, is
    // the one take_Forked() relies on.
    if (pid > 0) {
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(kForkedFds * sizeof(int));
        const int fds[kForkedFds] = {workerFd, pidfd};
        std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    }
    ssize_t n = -1;
    do
        n = ::sendmsg(fd, &m, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    // The line is a few bytes: it goes whole or the other end is gone.
    return n == text.size();
}

bool ask_Forks(const LineChild& server, int count)
{
    // The requests go out in one write. Each of them gets its own answer, so the caller needs one
    // take_Forked() for each.
    QByteArray lines;
    for (int k = 0; k < count; ++k)
        lines += fork_Line();
    return server.fd() >= 0 && trialwire::write_All(server.fd(), lines);
}

std::optional<Forked> take_Forked(const LineChild& server)
{
    // One answer a call: the kernel hands out a message that carries descriptors on its own.
    char data[128];
    iovec iov{data, sizeof data};
    alignas(cmsghdr) char control[CMSG_SPACE(kForkedFds * sizeof(int))] = {};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t n = -1;
    do
        n = ::recvmsg(server.fd(), &m, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return std::nullopt;
    const std::vector<int> fds = fdsOf(m);
    const pid_t pid = forkedPid(QByteArray(data, n));
    // The kernel has already opened the received descriptors in this process, so an answer that is
    // refused has to close them or they leak.
    if (pid <= 0 || fds.size() != kForkedFds || (m.msg_flags & MSG_CTRUNC)) {
        closeAll(fds);
        return std::nullopt;
    }
    return Forked{pid, fds[0], fds[1]};
}

uint32_t now()
{
    // 32 bits of milliseconds wrap after about 49.7 days; unsigned differences between two
    // readings stay right across one wrap.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void wait_Any(const std::vector<const LineChild*>& children, int ms, std::vector<bool>& ready)
{
    std::vector<pollfd> fds;
    // A child that is not running has fd -1. poll ignores negative descriptors, so its place in
    // ready stays false.
    for (const LineChild* c : children)
        fds.push_back(pollfd{c->fd(), POLLIN, 0});
    ready.assign(children.size(), false);
    if (fds.empty()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    // On a timeout or an interrupted wait nothing is marked ready, and the caller simply waits
    // again.
    if (::poll(fds.data(), fds.size(), ms) <= 0)
        return;
    // Any event counts, including a hang-up, so a child that has ended is marked as well and
    // read() can report it.
    for (size_t k = 0; k < fds.size(); ++k)
        ready[k] = fds[k].revents != 0;
}

}  // namespace kova::trialprocess
