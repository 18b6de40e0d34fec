#include "optimisation/TrialWorker.h"

#include "engine/run/RunControl.h"
#include "engine/script/RandomNumbers.h"
#include "optimisation/OptSetup.h"
#include "optimisation/TrialRun.h"
#include "optimisation/TrialWire.h"
#include "platform/desktop/HeadlessDesktop.h"
#include "platform/desktop/MsgBox.h"

#include <QStringList>

#include <cerrno>
#include <unistd.h>

namespace kova::trialworker {

namespace {

// How often a running trial says it is alive: well inside the pool's patience.
constexpr uint32_t kAliveEvery = 250;

// No user: every box answers its default, and what it said goes back with the trial.
class WorkerDesktop final : public HeadlessDesktop {
public:
    explicit WorkerDesktop(int out) : out_(out) {}
    int msgBox(const QString& prompt, int flags, const QString& title) override
    {
        messages_ << prompt;
        HeadlessDesktop::msgBox(prompt, flags, title);  // standard error too, for whoever watches
        return msgbox::defaultAnswer(flags);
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
        QStringList m;
        m.swap(messages_);
        return m;
    }
    void started() { last_ = tickCount(); }

private:
    int out_;
    uint32_t last_ = 0;
    QStringList messages_;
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

}  // namespace

int serve(int inFd, int outFd)
{
    WorkerDesktop desk(outFd);
    ScopedDesktop scoped(desk);
    if (!Model_base::check_OPTvars())
        return 1;
    desk.take();
    searchSettings();
    if (!trialwire::write_All(outFd, trialwire::ready_Line()))
        return 1;
    LineReader in(inFd);
    QByteArray line;
    while (in.next(line)) {
        const std::optional<trialwire::Request> request = trialwire::decode_Request(line);
        if (!request)
            return 1;  // not our search at the other end
        Model_base::reset_Random();
        desk.started();
        trialwire::Answer answer;
        answer.id = request->id;
        answer.result = frmMDI::run_Trial(request->trial);
        answer.messages = desk.take();
        if (!trialwire::write_All(outFd, trialwire::encode(answer)))
            return 1;
    }
    return 0;
}

}  // namespace kova::trialworker
