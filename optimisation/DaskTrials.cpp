/*
 * Feeds trial requests to a child process as lines of text and hands the answers back in request
 * order, whatever order they arrive in. start() has to succeed first: it saves the model copy,
 * sends the settings line and waits for the ready line. run_Stream() then numbers each request,
 * queues the ids sent and parks early answers in a map until their id reaches the front of the
 * queue. State keeps the child, its width and the id counter between streams. Waiting is done in
 * short turns, so the window system and the stop request are served meanwhile.
 */
#include "optimisation/DaskTrials.h"

#include "engine/run/RunControl.h"
#include "engine/script/ScriptHost.h"
#include "optimisation/TrialProcess.h"
#include "optimisation/TrialWire.h"
#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

namespace kova {

namespace {

constexpr int kTurn = 20;      // ms between the window system's turns while waiting
constexpr int kMargin = 5000;  // ms past the script Timeout before a silent runner is lost
constexpr size_t kAhead = 8;   // requests sent ahead of the one to record, a worker thread

const QString kClientLost = QStringLiteral("与优化试验分布式集群的连接已中断，该试验失败！");

QString noCluster(const QString& scheduler, const QString& why)
{
    return QStringLiteral("无法连接优化试验的分布式调度器 ") + scheduler + QStringLiteral("，请核查设置！")
           + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why);
}

}  // namespace

struct DaskTrials::State {
    DaskOptions options;
    trialprocess::ModelCopy copy;
    trialprocess::LineChild client;
    int width = 1;
    // Counts on across streams, so an id is not used twice in the life of this object and an
    // answer cannot be matched to another stream's request.
    uint64_t nextId = 1;

    QByteArray config() const;
    // One turn: the client's lines into answers; false when it has ended or lost the scheduler.
    bool turn(std::map<uint64_t, trialwire::Answer>& answers);
};

// Builds the settings line, which has to reach the client before any request. A script timeout of
// 60000 gives a patience of 65000 ms; a timeout of 0 or less gives 24 hours, 86400000 ms, which
// still fits an int.
QByteArray DaskTrials::State::config() const
{
    const int timeout = Model_base::script_Timeout();
    const TrialSettings& c = options.cluster;
    QJsonObject tls{{QStringLiteral("ca"), c.tlsCa}, {QStringLiteral("cert"), c.tlsCert}, {QStringLiteral("key"), c.tlsKey}};
    QJsonObject o{{QStringLiteral("scheduler"), c.scheduler},
                  {QStringLiteral("tls"), tls},
                  {QStringLiteral("model"), copy.model()},
                  {QStringLiteral("opt"), copy.opt()},
                  {QStringLiteral("runner"), options.runner},
                  {QStringLiteral("timeout"), timeout},
                  {QStringLiteral("patience"), timeout > 0 ? timeout + kMargin : 24 * 3600 * 1000},
                  {QStringLiteral("connect"), options.connectSeconds}};
    // Compact JSON escapes line breaks inside strings, so the newline added here is the only one
    // and marks the end of the message.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool DaskTrials::State::turn(std::map<uint64_t, trialwire::Answer>& answers)
{
    std::vector<bool> ready;
    trialprocess::wait_Any({&client}, kTurn, ready);
    bool open = true;
    if (ready.front()) {
        std::vector<QByteArray> lines;
        // A false result does not discard the lines read with it: they are decoded below, so
        // answers sent just before the client ended still count.
        open = client.read(lines);
        for (const QByteArray& text : lines) {
            trialwire::Answer a;
            switch (trialwire::decode_Answer(text, a)) {
            case trialwire::LineKind::Answer:
                answers[a.id] = a;
                break;
            case trialwire::LineKind::Error:  // the scheduler is lost: no more answers come
                open = false;
                break;
            default:
                break;
            }
        }
    }
    desktop().doEvents();
    return open;
}

DaskTrials::DaskTrials(DaskOptions options) : s_(std::make_unique<State>())
{
    DaskOptions& o = s_->options;
    o = std::move(options);
    const QString here = QCoreApplication::applicationDirPath();
    if (o.python.isEmpty())
        o.python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                         : QStringLiteral("python3");
    if (o.client.isEmpty())
        o.client = here + QStringLiteral("/kova_dask.py");
    if (o.runner.isEmpty())
        o.runner = here + QStringLiteral("/kovarun");
}

// Defined here because deleting the unique_ptr's State needs the complete type, which the header
// only declares.
DaskTrials::~DaskTrials() = default;

bool DaskTrials::start()
{
    State& s = *s_;
    const QString scheduler = s.options.cluster.scheduler;
    if (!s.copy.save())
        return false;
    // The settings are sent only if the process started; either failure gives the same message and
    // ends the child.
    if (!s.client.start(s.options.python, {s.options.client}) || !s.client.send(s.config())) {
        desktop().msgBox(noCluster(scheduler, QStringLiteral("无法启动 ") + s.options.python));
        s.client.end();
        return false;
    }
    const uint32_t began = trialprocess::now();
    // The client is given connectSeconds itself; this side waits 30 s longer, 50000 ms with the
    // default of 20, which leaves a client that gives up time to say why.
    const uint32_t limit = uint32_t(s.options.connectSeconds + 30) * 1000u;
    for (;;) {
        std::vector<bool> ready;
        trialprocess::wait_Any({&s.client}, kTurn, ready);
        std::vector<QByteArray> lines;
        const bool open = ready.front() ? s.client.read(lines) : true;
        // The lines are judged before open is tested, so a ready or error line that arrives
        // together with the end of the stream still decides the outcome.
        for (const QByteArray& text : lines) {
            trialwire::Answer a;
            switch (trialwire::decode_Answer(text, a, &s.width)) {
            case trialwire::LineKind::Ready:
                return true;
            case trialwire::LineKind::Error:
                desktop().msgBox(noCluster(scheduler, a.messages.value(0)));
                s.client.end();
                return false;
            default:
                break;
            }
        }
        desktop().doEvents();
        if (!open || Model_base::opt_StopID > 0 || trialprocess::now() - began > limit) {
            // A stop request ends the wait without a message; only a lost client or the time limit
            // is told.
            if (Model_base::opt_StopID == 0)
                desktop().msgBox(noCluster(scheduler, {}));
            s.client.end();
            return false;
        }
    }
}

TrialResult DaskTrials::run(const TrialRequest& request)
{
    return run_AsBatch(*this, request);
}

void DaskTrials::run_Stream(const Next& next, const Take& take)
{
    State& s = *s_;
    // With a width of 4, up to 32 requests are out at once. next() can therefore be called many
    // times before the first take().
    const size_t ahead = kAhead * size_t(std::max(1, s.width));
    std::deque<uint64_t> sent;  // the ids of the requests sent and not yet handed on, in order
    std::map<uint64_t, trialwire::Answer> answers;
    size_t handed = 0;
    bool more = true;
    bool open = s.client.running();
    // The cluster's room filled; one request is always sent ahead until the search has no more
    // (what a lost client or a stop is told of).
    auto send = [&] {
        // With the client gone and nothing outstanding, one more request is still drawn. It is
        // queued unsent, gets no answer and so leads to the Failed result below; if next() has
        // none left, the stream ends normally instead.
        while (more && sent.size() < ahead && (open || sent.empty())) {
            const std::optional<TrialRequest> r = next();
            if (!r) {
                more = false;
                return;
            }
            sent.push_back(s.nextId++);
            // Once open is false nothing more is written. A request whose send fails stays queued,
            // so its loss is reported at its place in the order.
            open = open && s.client.send(trialwire::encode(trialwire::Request{sent.back(), *r}));
        }
    };
    send();
    while (!sent.empty()) {
        if (Model_base::opt_StopID > 0) {
            s.client.end();  // the cluster drops the tasks of a client that is gone
            take(handed, TrialResult{TrialOutcome::Stopped, 0.0f});
            return;
        }
        // Looked up before open is tested, so answers already in are handed on after the client is
        // lost. If ids 5, 6 and 7 are out and only 5 and 7 were answered, 5 is taken, 6 is
        // reported as failed and 7 is dropped.
        if (const auto a = answers.find(sent.front()); a != answers.end()) {
            const trialwire::Answer answer = std::move(a->second);
            answers.erase(a);
            sent.pop_front();
            // A trial's messages wait in the map with its answer, so they appear in request order
            // too, just before its result is taken.
            for (const QString& m : answer.messages)
                desktop().msgBox(m);
            if (!take(handed++, answer.result)) {
                s.client.end();
                return;
            }
            send();
            continue;
        }
        if (!open) {
            s.client.end();
            desktop().msgBox(kClientLost);
            take(handed, TrialResult{TrialOutcome::Failed, 0.0f});
            return;
        }
        open = s.turn(answers);
    }
}

int DaskTrials::width() const
{
    return s_->width;
}

}  // namespace kova
