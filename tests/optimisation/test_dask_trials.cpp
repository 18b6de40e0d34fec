// Trials on a Dask cluster: a scheduler and two workers started here on the loopback address, the
// search's trials sent through the cluster's client, the record the same as the trials give run
// in turn here; a scheduler nobody listens at is told and the search does not start.
#include "SearchTestSupport.h"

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

const QString kPython = QStringLiteral("/usr/bin/python3");

bool daskInstalled()
{
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import distributed")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A scheduler and its workers for one test, ended with it.
class LocalCluster {
public:
    ~LocalCluster()
    {
        for (QProcess* p : processes_) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }
    // The scheduler's address, once it has written it.
    QString startScheduler()
    {
        const QString file = dir_.filePath(QStringLiteral("scheduler.json"));
        start({QStringLiteral("-m"), QStringLiteral("distributed.cli.dask_scheduler"), QStringLiteral("--host"),
               QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--no-dashboard"),
               QStringLiteral("--scheduler-file"), file});
        for (int k = 0; k < 600 && !QFileInfo::exists(file); ++k)
            QThread::msleep(50);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("address")).toString();
    }
    void startWorker(const QString& address)
    {
        start({QStringLiteral("-m"), QStringLiteral("distributed.cli.dask_worker"), address, QStringLiteral("--nthreads"),
               QStringLiteral("1"), QStringLiteral("--no-nanny"), QStringLiteral("--no-dashboard"),
               QStringLiteral("--local-directory"), dir_.path()});
    }

private:
    void start(const QStringList& args)
    {
        auto* p = new QProcess;
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(kPython, args);
        processes_.push_back(p);
    }
    QTemporaryDir dir_;
    std::vector<QProcess*> processes_;
};

class Cluster : public SearchTest {
protected:
    static DaskOptions options(const QString& scheduler)
    {
        DaskOptions o;
        o.cluster.scheduler = scheduler;
        o.python = kPython;
        o.client = QFileInfo(kovarunPath()).dir().filePath(QStringLiteral("kova_dask.py"));
        o.runner = kovarunPath();
        o.connectSeconds = 5;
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
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's trials are not tried";
    LocalCluster cluster;
    const QString address = cluster.startScheduler();
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    cluster.startWorker(address);
    cluster.startWorker(address);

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

TEST_F(Cluster, ASchedulerNobodyListensAtIsTold)
{
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's client is not tried";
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

}  // namespace
}  // namespace kova::test
