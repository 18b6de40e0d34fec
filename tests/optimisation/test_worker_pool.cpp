// Trials in worker processes: the lines between the search and its workers; a search through a
// pool of workers records, row for row, what the trials give run in turn in this process
// (exhaustive, random, genetic generations); a worker that is killed or that hangs is replaced and
// its trial retried once, a second loss fails the trial (a request sent ahead to a worker that is
// lost counts no loss); a worker program that cannot start
// fails the search with a message; the stop request ends the trials in hand; the workers are
// forked from one server that read the model, and start on their own when it is gone (also when
// it ends still owing workers asked of it); those it forked and the pool had not taken yet end
// with the pool.
#include "SearchTestSupport.h"

#include "engine/script/ScriptHost.h"
#include "optimisation/GeneticAnnealing.h"
#include "optimisation/TrialPlaces.h"
#include "optimisation/TrialProcess.h"
#include "optimisation/TrialWire.h"
#include "optimisation/WorkerPool.h"
#include "support/ProcessList.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <csignal>
#include <limits>
#include <set>

#include <unistd.h>

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

TEST(TrialWire, RequestsAndAnswersComeBackAsTheyWent)
{
    const float cases[] = {0.0f, -0.0f, 1.0f / 3.0f, -2.5f, 16777217.0f, 3.4028235e38f, 1.4e-45f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    trialwire::Request r;
    r.id = (uint64_t(1) << 52) + 3;
    for (float v : cases)
        r.trial.values.push_back(v);
    r.trial.repeats = 3;
    r.trial.objective = QStringLiteral("MM_Model_目标");
    r.trial.runLength = QStringLiteral("1440");
    QByteArray line = trialwire::encode(r);
    ASSERT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    line.chop(1);
    const std::optional<trialwire::Request> back = trialwire::decode_Request(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, r.id);
    ASSERT_EQ(back->trial.values.size(), r.trial.values.size());
    for (size_t k = 0; k < r.trial.values.size(); ++k) {
        EXPECT_EQ(back->trial.values[k], r.trial.values[k]) << k;
        EXPECT_EQ(std::signbit(back->trial.values[k]), std::signbit(r.trial.values[k])) << k;
    }
    EXPECT_EQ(back->trial.repeats, 3);
    EXPECT_EQ(back->trial.objective, r.trial.objective);
    EXPECT_EQ(back->trial.runLength, r.trial.runLength);

    trialwire::Answer a;
    a.id = 9;
    a.result = TrialResult{TrialOutcome::Good, 1.0f / 7.0f};
    a.messages = QStringList{QStringLiteral("第一行\r\n第二行"), QStringLiteral("\"引号\"")};
    trialwire::Answer got;
    QByteArray answerLine = trialwire::encode(a);
    EXPECT_EQ(answerLine.count('\n'), 1) << "a line break in a message stays inside the line";
    answerLine.chop(1);
    ASSERT_EQ(trialwire::decode_Answer(answerLine, got), trialwire::LineKind::Answer);
    EXPECT_EQ(got.id, 9u);
    EXPECT_EQ(got.result.outcome, TrialOutcome::Good);
    EXPECT_EQ(got.result.value, 1.0f / 7.0f);
    EXPECT_EQ(got.messages, a.messages);
    a.result = TrialResult{TrialOutcome::Stopped, std::nanf("")};
    answerLine = trialwire::encode(a);
    answerLine.chop(1);
    ASSERT_EQ(trialwire::decode_Answer(answerLine, got), trialwire::LineKind::Answer);
    EXPECT_EQ(got.result.outcome, TrialOutcome::Stopped);
    EXPECT_TRUE(std::isnan(got.result.value));

    QByteArray ready = trialwire::ready_Line();
    ready.chop(1);
    EXPECT_EQ(trialwire::decode_Answer(ready, got), trialwire::LineKind::Ready);
    QByteArray alive = trialwire::alive_Line();
    alive.chop(1);
    EXPECT_EQ(trialwire::decode_Answer(alive, got), trialwire::LineKind::Alive);
    // What no worker of ours says.
    for (const char* bad : {"", "{", "[1]", "{\"id\":1}", "{\"id\":-1,\"outcome\":\"good\",\"value\":\"1\"}",
                            "{\"id\":1.5,\"outcome\":\"good\",\"value\":\"1\"}",
                            "{\"id\":1,\"outcome\":\"fine\",\"value\":\"1\"}",
                            "{\"id\":1,\"outcome\":\"good\",\"value\":1}"}) {
        EXPECT_EQ(trialwire::decode_Answer(QByteArray(bad), got), trialwire::LineKind::Bad) << bad;
        EXPECT_FALSE(trialwire::decode_Request(QByteArray(bad))) << bad;
    }
    EXPECT_FALSE(trialwire::decode_Request(QByteArray("{\"id\":1,\"values\":[\"x\"],\"repeats\":1}")));
}

// What a search leaves: every row's cells, the counters and the best values.
struct Record {
    std::vector<std::vector<QString>> rows;
    int64_t trials = 0;
    float bestMax = 0.0f;
    float bestMin = 0.0f;
    SearchStatus status = SearchStatus::Done;

    bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os)
{
    *os << "status " << int(r.status) << ", " << r.trials << " trials, best " << r.bestMin << ".." << r.bestMax;
    for (const auto& row : r.rows) {
        *os << "\n ";
        for (const QString& c : row)
            *os << " [" << c.toStdString() << "]";
    }
}

Record taken(SearchStatus status)
{
    Record r;
    for (const init_OPTview::ResultRow& row : init_OPTview::rows) {
        std::vector<QString> cells{row.number, row.results, row.best};
        cells.insert(cells.end(), row.paras.begin(), row.paras.end());
        r.rows.push_back(cells);
    }
    r.trials = n_Trial;
    r.bestMax = best_Max;
    r.bestMin = best_Min;
    r.status = status;
    frmMDI::clear_TrialRecord();
    return r;
}

class Pool : public SearchTest {
public:
    static PoolOptions options(int workers)
    {
        PoolOptions o;
        o.workers = workers;
        o.program = kovarunPath();
        return o;
    }
protected:
    using Search = std::function<SearchStatus(const SearchTools&)>;
    // The search with its trials in this process, in turn.
    static Record inTurn(const Search& search)
    {
        frmMDI::clear_TrialRecord();
        return taken(search(SearchTools{}));
    }
    static Record pooled(const Search& search, WorkerPool& pool)
    {
        frmMDI::clear_TrialRecord();
        SearchTools tools;
        tools.trials = &pool;
        return taken(search(tools));
    }
};

TEST_F(Pool, ASearchThroughWorkersRecordsWhatTheTrialsGiveInTurn)
{
    // Runs and objective that draw random numbers: in turn here each trial starts the stream
    // afresh as a worker does, whatever ran before it.
    drawRandomNumbers();
    const Search all = [](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); };
    const Search random = [](SearchTools t) {
        SeededRandom r(11);
        t.random = &r;
        return frmMDI::opt_Random(21, 14, t);
    };
    const Search genetic = [](SearchTools t) {
        SeededRandom r(5);
        t.random = &r;
        return frmMDI::opt_Genetic(21, 14, t);
    };
    ga_PopSize = 6;
    ga_MaxGen = 3;
    ga_StopGens = 10;
    OptRunPanel& panel = frmMDI::opt_Panel();
    const Record expectAll = inTurn(all);
    const Record expectRandom = inTurn(random);
    const Record expectGenetic = inTurn(genetic);
    const auto expectHistory = best_History;
    // The repeats of a trial go on in one worker, so they too must agree.
    panel.repeats = QStringLiteral("2");
    const Record expectAllTwice = inTurn(all);
    panel.repeats = QStringLiteral("1");
    ASSERT_EQ(expectAll.trials, 14);
    ASSERT_EQ(expectRandom.trials, 14);
    ASSERT_EQ(expectGenetic.trials, 18);

    {
        WorkerPool one(options(1));
        ASSERT_TRUE(one.start());
        EXPECT_EQ(one.width(), 1);
        EXPECT_EQ(pooled(all, one), expectAll);
    }
    WorkerPool pool(options(3));
    ASSERT_TRUE(pool.start());
    EXPECT_EQ(pool.width(), 3);
    EXPECT_EQ(pooled(random, pool), expectRandom);
    best_History.fill(0.0f);
    EXPECT_EQ(pooled(genetic, pool), expectGenetic);
    EXPECT_EQ(best_History, expectHistory);
    panel.repeats = QStringLiteral("2");
    EXPECT_EQ(pooled(all, pool), expectAllTwice);
    EXPECT_EQ(pool.started(), 3) << "the workers stay for the whole search";
}

TEST_F(Pool, ASlowTrialHoldsUpNoOtherWorker)
{
    // Trial 15 takes 1.5 s, the others a few ms: the other worker goes on with the requests after
    // it meanwhile; the answers still come in request order, each the one of its own request.
    objective(QStringLiteral("If MM_Model_X = 5 Then\r\nt = Timer\r\nDo While Timer - t < 1.5 And Timer >= t\r\n"
                             "Loop\r\nEnd If\r\nMM_Model_Obj = 10 * MM_Model_X + MM_Model_Y"));
    constexpr size_t kRequests = 18;
    constexpr size_t kSlow = 15;
    const float ys[] = {1, 2, 4};
    std::vector<TrialRequest> requests(kRequests);
    for (size_t k = 0; k < kRequests; ++k) {
        requests[k].values = {k == kSlow ? 5.0f : float(k % 5), ys[k % 3]};
        requests[k].objective = QStringLiteral("MM_Model_Obj");
        requests[k].runLength = QStringLiteral("10");
    }
    WorkerPool pool(options(2));
    ASSERT_TRUE(pool.start());
    size_t given = 0;
    size_t givenAtSlow = 0;
    std::vector<size_t> order;
    pool.run_Stream(
        [&]() -> std::optional<TrialRequest> {
            if (given == kRequests)
                return std::nullopt;
            return requests[given++];
        },
        [&](size_t i, const TrialResult& r) {
            order.push_back(i);
            EXPECT_EQ(r.outcome, TrialOutcome::Good) << i;
            EXPECT_EQ(r.value, 10.0f * requests[i].values[0] + requests[i].values[1]) << i;
            if (i == kSlow)
                givenAtSlow = given;
            return true;
        });
    std::vector<size_t> expected(kRequests);
    for (size_t k = 0; k < kRequests; ++k)
        expected[k] = k;
    EXPECT_EQ(order, expected);
    // A batch that ended with the slow one would have given no more until it was in.
    EXPECT_GT(givenAtSlow, kSlow + 1) << "the requests after the slow one waited for it";
    EXPECT_EQ(pool.started(), 2) << "no worker was lost, so no trial ran twice";
}

TEST_F(Pool, TheSessionsWorkersStayReadyUntilTheModelChanges)
{
    const Search all = [](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); };
    frmMDI::trial_Settings().workers = 2;
    const Record expected = inTurn(all);
    std::weak_ptr<TrialRunner> kept;
    // The runner of a search; with want, the search is run and its record compared.
    auto search = [&](const Record* want, int started) {
        const std::shared_ptr<TrialRunner> runner = frmMDI::make_TrialRunner();
        ASSERT_TRUE(runner);
        auto* pool = dynamic_cast<WorkerPool*>(runner.get());
        ASSERT_NE(pool, nullptr);
        kept = runner;
        EXPECT_EQ(pool->started(), started);
        if (!want)
            return;
        SearchTools tools;
        tools.trials = runner.get();
        frmMDI::clear_TrialRecord();
        EXPECT_EQ(taken(frmMDI::opt_AllCombination(space_Size(), tools)), *want);
        EXPECT_EQ(pool->started(), started);
    };
    search(&expected, 2);
    search(&expected, 2);  // the same workers, ready
    ASSERT_FALSE(kept.expired()) << "the session keeps its workers between searches";
    // Another objective: workers that read the old model would give the old values.
    objective(QStringLiteral("MM_Model_Obj = 10 * MM_Model_X + MM_Model_Y"));
    const Record changed = inTurn(all);
    ASSERT_NE(changed, expected);
    search(&changed, 4);
    // Workers told another Timeout: started again when the search's runner is made.
    set_ScriptTimeout(script_Timeout() + 1000);
    search(nullptr, 6);
    reset_TrialPlaces();
    EXPECT_TRUE(kept.expired()) << "the process reset ends the session's workers";
}

TEST_F(Pool, AKilledWorkerIsReplacedAndItsTrialRetried)
{
    const Search all = [](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); };
    const Record expected = inTurn(all);
    WorkerPool pool(options(2));
    ASSERT_TRUE(pool.start());
    bool killed = false;
    pool.set_WaitHook([&] {
        if (killed || n_Trial < 4)
            return;
        const std::vector<long> busy = pool.busy_Workers();
        if (busy.empty())
            return;
        ::kill(pid_t(busy.front()), SIGKILL);
        killed = true;
    });
    // Under load a search's trials can all be sent and answered between two turns of the wait,
    // leaving no turn that sees a busy worker: the search is run again (five times at most).
    for (int k = 0; k < 5 && !killed; ++k)
        EXPECT_EQ(pooled(all, pool), expected);
    EXPECT_TRUE(killed);
    EXPECT_EQ(pool.started(), 3);
}

TEST_F(Pool, ARequestSentAheadToALostWorkerCountsNoLoss)
{
    // One worker: while it runs a trial it holds the next request. Trials 1 and 2 take 0.4 s
    // each. The worker is killed while it runs trial 1 with trial 2 sent ahead (trial 1 lost
    // once), then its replacement while it runs trial 2: trial 2 was lost once, not twice (its
    // first send was never run), so it is retried and the stream ends whole.
    objective(QStringLiteral("If MM_Model_X = 5 Then\r\nt = Timer\r\nDo While Timer - t < 0.4 And Timer >= t\r\n"
                             "Loop\r\nEnd If\r\nMM_Model_Obj = 10 * MM_Model_X + MM_Model_Y"));
    constexpr size_t kRequests = 6;
    std::vector<TrialRequest> requests(kRequests);
    for (size_t k = 0; k < kRequests; ++k) {
        requests[k].values = {k == 1 || k == 2 ? 5.0f : float(k % 5), float(k)};
        requests[k].objective = QStringLiteral("MM_Model_Obj");
        requests[k].runLength = QStringLiteral("10");
    }
    WorkerPool pool(options(1));
    ASSERT_TRUE(pool.start());
    size_t taken = 0;
    int kills = 0;
    pool.set_WaitHook([&] {
        // The first kill once trial 0 is in (trial 1 runs), the second once trial 1 is.
        if (kills >= 2 || taken < size_t(kills) + 1)
            return;
        const std::vector<long> busy = pool.busy_Workers();
        if (busy.empty())
            return;
        ::kill(pid_t(busy.front()), SIGKILL);
        ++kills;
    });
    std::vector<TrialResult> results;
    run_Batch(pool, requests, [&](size_t i, const TrialResult& r) {
        EXPECT_EQ(i, taken);
        ++taken;
        results.push_back(r);
        return true;
    });
    EXPECT_EQ(kills, 2);
    ASSERT_EQ(results.size(), kRequests);
    for (size_t k = 0; k < kRequests; ++k) {
        EXPECT_EQ(results[k].outcome, TrialOutcome::Good) << k;
        EXPECT_EQ(results[k].value, 10.0f * requests[k].values[0] + requests[k].values[1]) << k;
    }
    EXPECT_EQ(pool.started(), 3);
}

// The parent of a process, from /proc; 0 when it is gone.
long parentOf(long pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLong() : 0;
}

// Milliseconds a fresh worker takes to start and answer its first trial (X = 0, Y = 1) of the
// model as it stands.
int firstTrialMs()
{
    WorkerPool probe(Pool::options(1));
    const uint32_t t0 = trialprocess::now();
    EXPECT_TRUE(probe.start());
    TrialRequest r;
    r.values = {0.0f, 1.0f};
    r.objective = QStringLiteral("MM_Model_Obj");
    r.runLength = QStringLiteral("10");
    EXPECT_EQ(probe.run(r).outcome, TrialOutcome::Good);
    return int(trialprocess::now() - t0);
}

TEST_F(Pool, WorkersAreForkedFromOneServerAndStartOnTheirOwnWhenItIsGone)
{
    const Search all = [](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); };
    const Record expected = inTurn(all);
    WorkerPool pool(options(2));
    ASSERT_TRUE(pool.start());
    const long server = pool.fork_Server();
    ASSERT_GT(server, 0);
    EXPECT_EQ(parentOf(server), long(::getpid()));
    // Until the server is killed every busy worker is its child; from trial 4 on, the first turn
    // that sees a busy worker kills the server and that worker: its trial is retried on a worker
    // started as a program of its own. Under load the first trials can all be answered between two
    // turns, so the parents are also taken in the turn that kills: it always sees one.
    std::set<long> parents;
    long replaced = 0;
    std::set<long> afterParents;
    pool.set_WaitHook([&] {
        const std::vector<long> busy = pool.busy_Workers();
        if (!replaced)
            for (long pid : busy)
                parents.insert(parentOf(pid));
        if (n_Trial < 4)
            return;
        if (!replaced && !busy.empty()) {
            ::kill(pid_t(server), SIGKILL);
            replaced = busy.front();
            ::kill(pid_t(replaced), SIGKILL);
            return;
        }
        for (long pid : busy)
            if (pid != replaced)
                afterParents.insert(parentOf(pid));
    });
    for (int k = 0; k < 5 && !replaced; ++k)
        EXPECT_EQ(pooled(all, pool), expected);
    EXPECT_EQ(parents, std::set<long>{server});
    ASSERT_NE(replaced, 0);
    EXPECT_EQ(pool.started(), 3);
    // Both workers stay ready for the next search, the one the server forked included. Trials of
    // this model take a few ms: under load the survivor may take every trial while the new worker
    // still reads the model, so the searches go on (five at most) until the new one was busy.
    ASSERT_TRUE(pool.start());
    for (int k = 0; k < 5 && !afterParents.count(long(::getpid())); ++k)
        EXPECT_EQ(pooled(all, pool), expected);
    EXPECT_EQ(pool.started(), 3);
    EXPECT_TRUE(afterParents.count(long(::getpid()))) << "no worker started on its own after the server was gone";
    // Asked here, not when the first search ends: a killed process closes its end only once it is
    // scheduled to die, and under load the first search can end before the pool has heard it.
    // The worker started on its own was the pool's answer to that end, so by now it has heard.
    EXPECT_EQ(pool.fork_Server(), 0);
}

TEST_F(Pool, WorkersOwedByAServerThatEndsStartOnTheirOwn)
{
    // A fork server that says it is ready and ends without forking the workers asked of it: the
    // search has begun by then, and the workers it is owed start as programs of their own, each
    // counted once.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("kovarun"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(#!/bin/sh
if [ "$2" = --fork-server ]; then
  echo '{"ready":true}'
  sleep 0.3
  exit 0
fi
exec ")" + QFile::encodeName(kovarunPath()) + R"(" "$@"
)");
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    const Search all = [](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); };
    const Record expected = inTurn(all);
    PoolOptions o = options(2);
    o.program = script;
    WorkerPool pool(o);
    ASSERT_TRUE(pool.start());
    ASSERT_GT(pool.fork_Server(), 0);
    std::set<long> parents;
    pool.set_WaitHook([&] {
        for (long pid : pool.busy_Workers())
            parents.insert(parentOf(pid));
    });
    EXPECT_EQ(pooled(all, pool), expected);
    EXPECT_EQ(pool.fork_Server(), 0);
    EXPECT_EQ(parents, std::set<long>{long(::getpid())});
    EXPECT_EQ(pool.started(), 2);
}

// A pool ended before the server has handed over the workers it forked (a search closed at its
// start): they end with it, none runs on after the pool's end.
TEST_F(Pool, WorkersForkedAndNotHandedOverEndWithThePool)
{
    std::vector<Process> forked;
    {
        WorkerPool pool(options(4));
        ASSERT_TRUE(pool.start());
        const long server = pool.fork_Server();
        ASSERT_GT(server, 0);
        // No search has taken them: the four wait at the server's end of the line.
        for (int k = 0; k < 1000 && forked.size() < 4; ++k) {
            QThread::msleep(10);
            forked = runningBelow(server);
        }
        ASSERT_EQ(forked.size(), 4u);
        EXPECT_TRUE(pool.busy_Workers().empty());
    }
    for (const Process& p : forked)
        EXPECT_FALSE(stillRuns(p)) << p.pid;
}

TEST_F(Pool, AWorkerThatHangsTwiceFailsItsTrialAndTheSearchEnds)
{
    // The objective loops at X = 2, Y = 2 for longer than the pool waits for a silent worker.
    objective(QStringLiteral("If MM_Model_X = 2 And MM_Model_Y = 2 Then\r\nDo\r\nLoop\r\nEnd If\r\nMM_Model_Obj = 1"));
    set_ScriptTimeout(60000);
    PoolOptions o = options(3);
    // Lost twice, on whichever workers took it, then a failed trial. A fresh worker's first trial
    // of this model says nothing while it is prepared: a few hundred ms on an idle machine, far
    // more under load. The patience stays well past what one takes at this moment, so only the
    // endless trial is lost.
    o.patienceMs = std::max(4000, 10 * firstTrialMs());
    WorkerPool pool(o);
    ASSERT_TRUE(pool.start());
    desktop().expectMsgBoxContaining(QStringLiteral("工作进程异常结束或无响应"), vbOK);
    const Record r = pooled([](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); }, pool);
    EXPECT_EQ(r.status, SearchStatus::Failed);
    EXPECT_EQ(r.trials, 7);  // X = 0 and X = 1 with three values of Y each, then X = 2, Y = 1
    // The message comes only with the second loss of the trial: it was retried once.
    EXPECT_TRUE(pool.busy_Workers().empty());
}

TEST_F(Pool, AWorkerKeepsTheScriptSandbox)
{
    // A rule in a model file that would start a program: the worker's engine knows no such object,
    // the trial fails as it does in this process, and its message comes back to be shown here.
    const QString marker = QDir::temp().filePath(QStringLiteral("kova-sandbox-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(marker);
    objective(QStringLiteral("Set sh = CreateObject(\"WScript.Shell\")\r\nsh.Run \"touch ") + marker
              + QStringLiteral("\"\r\nMM_Model_Obj = 1"));
    WorkerPool pool(options(2));
    ASSERT_TRUE(pool.start());
    desktop().expectMsgBoxContaining(QStringLiteral("目标函数 MM_Model_Obj 计算错误"), vbOK);
    const Record r = pooled([](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); }, pool);
    EXPECT_EQ(r.status, SearchStatus::Failed);
    EXPECT_EQ(r.trials, 0);
    EXPECT_FALSE(QFile::exists(marker));
}

// A worker has no user: boxes in a loop, each answered at once, and a stop answered in a looping
// Class_Terminate end the trial at the script Timeout with its message as in this process. Of the
// thousands of boxes the search shows the first and the last ten and how many were left out.
TEST_F(Pool, AWorkersScriptTimeoutHoldsThroughBoxesAndClassTerminates)
{
    const QString question = QStringLiteral("脚本已连续运行0.2秒仍未结束，可能陷入了死循环。是否停止脚本？");
    const struct {
        const char* body;
        int boxes;  // "m" boxes shown first and between the left-out ones and the question
    } cases[] = {
        {"Do : MsgBox \"m\" : Loop\r\nMM_Model_Obj = 1", 8},
        {"ExecuteGlobal \"Class C9 : Private Sub Class_Terminate() : Do : Loop : End Sub : End Class\"\r\n"
         "Set o = New C9\r\nSet o = Nothing\r\nMM_Model_Obj = 1",
         0},
    };
    set_ScriptTimeout(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        objective(QString::fromUtf8(c.body));
        WorkerPool pool(options(1));
        ASSERT_TRUE(pool.start());
        if (c.boxes > 0) {
            for (int k = 0; k < 10; ++k)
                desktop().expectMsgBox(vbOK, QStringLiteral("m"));
            desktop().expectMsgBoxContaining(QStringLiteral("条提示未显示"), vbOK);
            for (int k = 0; k < c.boxes; ++k)
                desktop().expectMsgBox(vbOK, QStringLiteral("m"));
        }
        desktop().expectMsgBox(vbOK, question);
        desktop().expectMsgBoxContaining(QStringLiteral("目标函数 MM_Model_Obj 计算错误"), vbOK);
        const Record r = pooled([](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); }, pool);
        EXPECT_EQ(r.status, SearchStatus::Failed);
        EXPECT_EQ(r.trials, 0);
        EXPECT_TRUE(desktop().lastMessage()->prompt.contains(QStringLiteral("脚本运行超过了规定的时间（Timeout），已停止")));
    }
}

TEST_F(Pool, AWorkerThatCannotStartFailsTheSearchWithAMessage)
{
    PoolOptions o = options(2);
    o.program = dataPath("/no-such-program");
    WorkerPool pool(o);
    ASSERT_TRUE(pool.start());
    desktop().expectMsgBox(vbOK, QStringLiteral("优化试验的工作进程无法启动或无法读取模型，请核查！"));
    const Record r = pooled([](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); }, pool);
    EXPECT_EQ(r.status, SearchStatus::Failed);
    EXPECT_EQ(r.trials, 0);
}

TEST_F(Pool, TheStopRequestEndsTheTrialsInHand)
{
    // Every trial would take the whole script Timeout: the stop request must not wait for them.
    objective(QStringLiteral("If MM_Model_X >= 1 Then\r\nDo\r\nLoop\r\nEnd If\r\nMM_Model_Obj = 1"));
    set_ScriptTimeout(60000);
    WorkerPool pool(options(2));
    ASSERT_TRUE(pool.start());
    int turns = 0;
    pool.set_WaitHook([&] {
        if (n_Trial == 3 && ++turns == 10)
            opt_StopID = 1;
    });
    const Record r = pooled([](const SearchTools& t) { return frmMDI::opt_AllCombination(space_Size(), t); }, pool);
    EXPECT_EQ(r.status, SearchStatus::Stopped);
    EXPECT_EQ(r.trials, 3);
    EXPECT_TRUE(pool.busy_Workers().empty());
}

}  // namespace
}  // namespace kova::test
