// What the trial runners share: the model saved once for the processes that run its trials, and
// a child process on one end of a socket pair (its standard input and output; no network port),
// spoken to in lines. A worker may also come from the fork server (kovarun --trials
// --fork-server): one process that has read the model forks each worker on request and hands
// back the worker's end of a new socket pair and a descriptor of the worker's process, over its
// own socket pair.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace kova::trialprocess {

// The model and its optimisation file in a private temporary folder (gone with the object).
class ModelCopy {
public:
    // Writes both; the model in memory is left as it is. False after the message.
    bool save();
    // The last save wrote something else than the one before it (the first save counts).
    bool changed() const { return changed_; }
    QString model() const { return dir_.filePath(QStringLiteral("trial.KVsim")); }
    QString opt() const { return dir_.filePath(QStringLiteral("trial.KVopt")); }

private:
    QTemporaryDir dir_;
    QByteArray digest_;  // of what the last save wrote
    bool changed_ = true;
};

// A worker the fork server forked: its pid, the search's end of its socket pair, and its process
// descriptor (it is the server's child, so it is signalled through that: its pid may be another
// process's once the server has reaped it, the descriptor never is).
struct Forked {
    pid_t pid = -1;
    int fd = -1;
    int pidfd = -1;
};

class LineChild {
public:
    LineChild() = default;
    ~LineChild() { end(); }
    LineChild(const LineChild&) = delete;
    LineChild& operator=(const LineChild&) = delete;
    LineChild(LineChild&& other) noexcept;
    LineChild& operator=(LineChild&& other) noexcept;

    // Starts program with these arguments (the program's path is its first); false when it
    // cannot be started.
    bool start(const QString& program, const QStringList& args);
    // Takes over a worker the fork server forked.
    void adopt(const Forked& worker);
    bool send(const QByteArray& bytes);
    // The whole lines that arrived, without waiting (appended to lines, without their ends);
    // false once the child has closed its end (the lines it wrote before are still given).
    bool read(std::vector<QByteArray>& lines);
    // Killed and reaped (a forked worker: killed and waited for; the server reaps it).
    void end();
    bool running() const { return pid_ > 0; }
    int fd() const { return fd_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int pidfd_ = -1;  // a forked worker's process
    QByteArray buffer_;
};

// The fork server's lines: the search asks for a worker, the server answers with the worker's pid
// and its two descriptors in the same message, or with pid 0 when it cannot fork.
// A descriptor of the process pid (the caller's unreaped child, so it is that child); -1 on failure.
int process_Descriptor(pid_t pid);

QByteArray fork_Line();
bool is_ForkLine(const QByteArray& line);
// The server's answer to a fork line; false when the search's end is gone.
bool send_Forked(int fd, pid_t pid, int workerFd, int pidfd);
// Asks a ready fork server for count workers at once; false when its end is gone. The server
// forks them one after another and answers each in the order asked.
bool ask_Forks(const LineChild& server, int count);
// The server's next answer, once its end is readable; nothing when the server cannot fork,
// answers something else or has ended.
std::optional<Forked> take_Forked(const LineChild& server);

// Milliseconds of the machine's steady clock: the children are real processes, whatever clock
// the desktop keeps.
uint32_t now();

// Waits up to ms for any of the children to have something to read; the ones that have are set
// in ready (same order).
void wait_Any(const std::vector<const LineChild*>& children, int ms, std::vector<bool>& ready);

}  // namespace kova::trialprocess
