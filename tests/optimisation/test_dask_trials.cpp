// Trials on a Dask cluster: a scheduler and two workers started here on the loopback address, the
// search's trials sent through the cluster's client, the record the same as the trials give run
// in turn here, also over TLS with certificates of a throwaway authority; a scheduler nobody
// listens at, one whose certificate the given authority did not sign and one that does not trust
// the program's certificate are told and the search does not start.
#include "SearchTestSupport.h"

#include "support/DaskCluster.h"

#include "optimisation/DaskTrials.h"
#include "optimisation/TrialPlaces.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

class Cluster : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        if (!daskInstalled())
            GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster is not tried";
    }
    static DaskOptions options(const QString& scheduler)
    {
        DaskOptions o;
        o.cluster.scheduler = scheduler;
        o.python = daskPython();
        o.client = QFileInfo(kovarunPath()).dir().filePath(QStringLiteral("kova_dask.py"));
        o.runner = kovarunPath();
        // The workers of a cluster just started register within this (under load they took more
        // than 5 s); a client goes on as soon as one has.
        o.connectSeconds = 30;
        return o;
    }
    // What a search leaves in the record: every row's cells and the best row.
    static std::vector<QStringList> rows()
    {
        std::vector<QStringList> out;
        for (const init_OPTview::ResultRow& r : init_OPTview::rows)
            out.push_back(QStringList{r.number, r.results, r.best} + r.paras);
        return out;
    }
};

TEST_F(Cluster, TrialsOnALocalClusterGiveWhatTheyGiveInTurnHere)
{
    LocalCluster cluster;
    const QString address = cluster.start(2);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();

    // Runs and objective that draw random numbers, each trial from the stream's start.
    drawRandomNumbers();
    ASSERT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Done);
    const std::vector<QStringList> expected = rows();
    ASSERT_EQ(expected.size(), 15u);
    frmMDI::clear_TrialRecord();

    DaskTrials trials(options(address));
    ASSERT_TRUE(trials.start());
    SearchTools tools;
    tools.trials = &trials;
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size(), tools), SearchStatus::Done);
    EXPECT_EQ(rows(), expected);
}

// The processes named kovarun whose parent is pid, from /proc.
std::vector<long> kovarunsUnder(long pid)
{
    std::vector<long> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long child = entry.toLong(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(child));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...".
        const QByteArray stat = f.readAll();
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (open > 0 && close > open && stat.mid(open + 1, close - open - 1) == "kovarun" && fields.size() > 1
            && fields[1].toLong() == pid)
            out.push_back(child);
    }
    return out;
}

TEST_F(Cluster, AWorkerThreadKeepsOneRunnerAndNoModelCopyOutlivesTheWorker)
{
    LocalCluster cluster;
    const QString address = cluster.start(1);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    std::vector<TrialRequest> requests(2);
    requests[0].values = {0.0f, 1.0f};
    requests[1].values = {3.0f, 2.0f};
    for (TrialRequest& r : requests) {
        r.objective = QStringLiteral("MM_Model_Obj");
        r.runLength = QStringLiteral("10");
    }
    // Four searches of four versions of the model (the objective's constant), one after another
    // on the worker's one thread: each finds the runner of the version before it, which must go.
    for (int version = 1; version <= 4; ++version) {
        objective(QStringLiteral("MM_Model_Obj = %1 + 100 - (MM_Model_X - 3) ^ 2 - (MM_Model_Y - 2) ^ 2").arg(version));
        DaskTrials trials(options(address));
        ASSERT_TRUE(trials.start()) << version;
        size_t answered = 0;
        run_Batch(trials, requests, [&](size_t i, const TrialResult& r) {
            EXPECT_EQ(r.outcome, TrialOutcome::Good) << version;
            EXPECT_EQ(r.value, float(version) + knownValue(int(requests[i].values[0]), int(requests[i].values[1])));
            ++answered;
            return true;
        });
        EXPECT_EQ(answered, requests.size()) << version;
    }
    const std::vector<long> runners = kovarunsUnder(long(cluster.workerPid(0)));
    EXPECT_EQ(runners.size(), 1u) << "one runner a worker thread";
    EXPECT_EQ(cluster.workerFiles().size(), 1) << "one model copy, the runner's";
    // The worker closes as its command line ends it: its runner ends and its copy goes.
    ASSERT_TRUE(cluster.endWorker(0));
    EXPECT_EQ(cluster.workerFolders(), 0);
    for (long pid : runners)
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the runner outlived its worker";
}

TEST_F(Cluster, ASchedulerLostInASearchIsToldOnceAndTheRowsRecordedStay)
{
    LocalCluster cluster;
    const QString address = cluster.start(1);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    // From X = 2 on a trial takes 0.15 s: the scheduler goes while they run.
    objective(QStringLiteral("If MM_Model_X >= 2 Then\r\nt = Timer\r\nDo While Timer - t < 0.15 And Timer >= t\r\n"
                             "Loop\r\nEnd If\r\nMM_Model_Obj = 100 - (MM_Model_X - 3) ^ 2 - (MM_Model_Y - 2) ^ 2"));
    DaskTrials trials(options(address));
    ASSERT_TRUE(trials.start());
    bool killed = false;
    desktop().setDoEventsHook([&] {
        if (!killed && n_Trial >= 7) {
            killed = true;
            cluster.killScheduler();
        }
    });
    // Told once, as the lost connection, and not as lost workers.
    desktop().expectMsgBox(vbOK, QStringLiteral("与优化试验分布式集群的连接已中断，该试验失败！"));
    SearchTools tools;
    tools.trials = &trials;
    EXPECT_EQ(frmMDI::opt_AllCombination(space_Size(), tools), SearchStatus::Failed);
    desktop().setDoEventsHook(nullptr);
    ASSERT_TRUE(killed);
    EXPECT_EQ(desktop().messageCount(), 1);
    // The trials recorded before the loss stay: the feasible scenarios in order, with their values.
    ASSERT_GE(n_Trial, 7);
    ASSERT_LT(n_Trial, 14);
    std::vector<std::pair<QString, QString>> points;
    for (int64_t sc = 1; sc <= space_Size() && int64_t(points.size()) < n_Trial; ++sc)
        if (knownFeasible(sc)) {
            const auto [x, y] = knownPoint(sc);
            points.push_back(cells(x, y));
            EXPECT_EQ(vb::val(init_OPTview::rows[points.size()].results), knownValue(x, y)) << sc;
        }
    EXPECT_EQ(trialCells(), points);
}

TEST_F(Cluster, ATlsClusterGivesTheLocalRecordsAndACertificateEitherSideDoesNotTrustIsTold)
{
    const TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << "openssl could not make the test's certificates";
    LocalCluster cluster(certificates.ca(), certificates.cluster());
    const QString address = cluster.start(1);
    ASSERT_TRUE(address.startsWith(QLatin1String("tls://127.0.0.1:"))) << address.toStdString();

    ASSERT_EQ(frmMDI::opt_AllCombination(space_Size()), SearchStatus::Done);
    const std::vector<QStringList> expected = rows();
    frmMDI::clear_TrialRecord();

    DaskOptions o = options(address);
    o.cluster.tlsCa = certificates.ca();
    o.cluster.tlsCert = certificates.program().cert;
    o.cluster.tlsKey = certificates.program().key;
    {
        DaskTrials trials(o);
        ASSERT_TRUE(trials.start());
        SearchTools tools;
        tools.trials = &trials;
        EXPECT_EQ(frmMDI::opt_AllCombination(space_Size(), tools), SearchStatus::Done);
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(cluster.workerFiles().size(), 1) << "the trials ran on the cluster's worker";
    }

    // The scheduler's certificate checked against another authority, and a certificate of ours
    // that the cluster's authority did not sign: each told with the handshake's reason.
    o.connectSeconds = 10;
    struct Refusal {
        QString ca;
        TlsParty program;
        const char* message;
    };
    const Refusal refusals[] = {
        {certificates.otherCa(), certificates.program(), "调度器的证书未能通过所给CA证书的验证"},
        {certificates.ca(), certificates.stranger(), "调度器不接受本程序的证书"},
    };
    for (const Refusal& r : refusals) {
        o.cluster.tlsCa = r.ca;
        o.cluster.tlsCert = r.program.cert;
        o.cluster.tlsKey = r.program.key;
        DaskTrials refused(o);
        desktop().expectMsgBoxContaining(QString::fromUtf8(r.message), vbOK);
        EXPECT_FALSE(refused.start()) << r.message;
        ASSERT_NE(desktop().lastMessage(), nullptr);
        EXPECT_TRUE(desktop().lastMessage()->prompt.startsWith(QStringLiteral("无法连接优化试验的分布式调度器 ") + address))
            << desktop().lastMessage()->prompt.toStdString();
    }
}

TEST_F(Cluster, TlsFilesTheLibraryRefusesAreToldByNameWithItsReason)
{
    const TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << "openssl could not make the test's certificates";
    QTemporaryDir dir;
    const QString notPem = dir.filePath(QStringLiteral("not-pem.pem"));
    QFile f(notPem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("这不是证书\n");
    f.close();
    // The files are read before anything is reached: no scheduler is needed at the address.
    DaskOptions o = options(QStringLiteral("tls://127.0.0.1:9"));
    o.cluster.tlsCa = certificates.ca();
    const TlsParty program = certificates.program();
    struct Case {
        QString cert;
        QString key;
        QString told;    // the file at fault, named in the system's words
        QString reason;  // what the library says of it
    };
    const Case cases[] = {
        {program.cert, certificates.stranger().key,
         QStringLiteral("私钥文件 ") + certificates.stranger().key + QStringLiteral(" 与本程序的证书文件 ") + program.cert
             + QStringLiteral(" 不匹配（"),
         QStringLiteral("KEY_VALUES_MISMATCH")},
        {notPem, program.key, QStringLiteral("本程序的证书文件 ") + notPem + QStringLiteral(" 无法读取或不是PEM格式的证书（"),
         QStringLiteral("[X509")},
        {program.cert, notPem, QStringLiteral("私钥文件 ") + notPem + QStringLiteral(" 无法读取或不是PEM格式的私钥（"),
         QStringLiteral("PEM")},
    };
    for (const Case& c : cases) {
        o.cluster.tlsCert = c.cert;
        o.cluster.tlsKey = c.key;
        DaskTrials refused(o);
        desktop().expectMsgBoxContaining(c.told, vbOK);
        EXPECT_FALSE(refused.start()) << c.told.toStdString();
        ASSERT_NE(desktop().lastMessage(), nullptr);
        const QString shown = desktop().lastMessage()->prompt;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("无法连接优化试验的分布式调度器 tls://127.0.0.1:9"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("），请核查TLS设置"))) << shown.toStdString();
        const QString reason = shown.mid(shown.indexOf(c.told) + c.told.size());
        EXPECT_TRUE(reason.contains(c.reason)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("_ssl.c"))) << "the library's source line is not the user's";
    }
}

TEST_F(Cluster, ASchedulerNobodyListensAtIsTold)
{
    // A port of the loopback address that nothing listens at: one a server had and gave back.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size), 0);
    ::close(s);
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(a.sin_port));
    DaskOptions o = options(address);
    o.connectSeconds = 1;
    DaskTrials trials(o);
    desktop().expectMsgBoxContaining(QStringLiteral("无法连接优化试验的分布式调度器 ") + address, vbOK);
    EXPECT_FALSE(trials.start());
}

// A scheduler whose workers have not come (or never come) within the connect time: told, with
// the reason, and no search starts (it once failed with Dask's "No valid workers found" when the
// files were sent before a worker had registered).
TEST_F(Cluster, ASchedulerWithoutWorkersIsToldWhenTheConnectTimeRunsOut)
{
    LocalCluster cluster;
    const QString address = cluster.start(0);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    DaskOptions o = options(address);
    // The connect time also bounds the connection itself, which a loaded machine (CI's tests side
    // by side) has taken more than a second to make: 1 s failed there with the connect's own words.
    o.connectSeconds = 3;
    DaskTrials trials(o);
    desktop().expectMsgBoxContaining(QStringLiteral("调度器在3秒内没有可用的工作进程"), vbOK);
    EXPECT_FALSE(trials.start());
    ASSERT_NE(desktop().lastMessage(), nullptr);
    EXPECT_TRUE(desktop().lastMessage()->prompt.startsWith(QStringLiteral("无法连接优化试验的分布式调度器 ") + address))
        << desktop().lastMessage()->prompt.toStdString();
}

}  // namespace
}  // namespace kova::test
