// What the trial runners share: the model saved once for the processes that run its trials, and
// a child process on one end of a socket pair (its standard input and output; no network port),
// spoken to in lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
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
    bool send(const QByteArray& bytes);
    // The whole lines that arrived, without waiting (appended to lines, without their ends);
    // false once the child has closed its end (the lines it wrote before are still given).
    bool read(std::vector<QByteArray>& lines);
    // Killed and reaped.
    void end();
    bool running() const { return pid_ > 0; }
    int fd() const { return fd_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    QByteArray buffer_;
};

// Milliseconds of the machine's steady clock: the children are real processes, whatever clock
// the desktop keeps.
uint32_t now();

// Waits up to ms for any of the children to have something to read; the ones that have are set
// in ready (same order).
void wait_Any(const std::vector<const LineChild*>& children, int ms, std::vector<bool>& ready);

}  // namespace kova::trialprocess
