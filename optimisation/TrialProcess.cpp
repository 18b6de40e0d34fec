#include "optimisation/TrialProcess.h"

#include "engine/model/ModelTree.h"
#include "optimisation/OptFile.h"
#include "optimisation/TrialWire.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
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
    const QString kept = cur_FilePath;
    cur_FilePath = model();
    const ModelPtr top = model_Root && model_Root->Child_Head ? model_Root->Child_Head->NextNode : nullptr;
    const bool saved = top && save_ModelMDL(top) && save_OPTfile(opt());
    cur_FilePath = kept;
    if (saved) {
        const QByteArray digest = digestOf({model(), opt()});
        changed_ = digest.isEmpty() || digest != digest_;
        digest_ = digest;
    }
    return saved;
}

LineChild::LineChild(LineChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_))
{
}

LineChild& LineChild::operator=(LineChild&& other) noexcept
{
    if (this != &other) {
        end();
        pid_ = std::exchange(other.pid_, -1);
        fd_ = std::exchange(other.fd_, -1);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

bool LineChild::start(const QString& program, const QStringList& args)
{
    end();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& a : args)
        texts.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, texts.front().constData(), &actions, nullptr, argv.data(), environ);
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
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            open = false;
            break;
        }
        buffer_.append(chunk, n);
    }
    for (qsizetype at = buffer_.indexOf('\n'); at >= 0; at = buffer_.indexOf('\n')) {
        lines.push_back(buffer_.left(at));
        buffer_.remove(0, at + 1);
    }
    return open;
}

void LineChild::end()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (fd_ >= 0)
        ::close(fd_);
    pid_ = -1;
    fd_ = -1;
    buffer_.clear();
}

uint32_t now()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void wait_Any(const std::vector<const LineChild*>& children, int ms, std::vector<bool>& ready)
{
    std::vector<pollfd> fds;
    for (const LineChild* c : children)
        fds.push_back(pollfd{c->fd(), POLLIN, 0});
    ready.assign(children.size(), false);
    if (fds.empty()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    if (::poll(fds.data(), fds.size(), ms) <= 0)
        return;
    for (size_t k = 0; k < fds.size(); ++k)
        ready[k] = fds[k].revents != 0;
}

}  // namespace kova::trialprocess
