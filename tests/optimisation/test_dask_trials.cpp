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
    static DaskOptions options(const QString& scheduler)
    {
        DaskOptions o;
        o.cluster.scheduler = scheduler;
        o.python = daskPython();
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

TEST_F(Cluster, ATlsClusterGivesTheLocalRecordsAndACertificateEitherSideDoesNotTrustIsTold)
{
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's trials are not tried";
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

// A scheduler whose workers have not come (or never come) within the connect time: told, with
// the reason, and no search starts (it once failed with Dask's "No valid workers found" when the
// files were sent before a worker had registered).
TEST_F(Cluster, ASchedulerWithoutWorkersIsToldWhenTheConnectTimeRunsOut)
{
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's client is not tried";
    LocalCluster cluster;
    const QString address = cluster.start(0);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    DaskOptions o = options(address);
    o.connectSeconds = 1;
    DaskTrials trials(o);
    desktop().expectMsgBoxContaining(QStringLiteral("调度器在1秒内没有可用的工作进程"), vbOK);
    EXPECT_FALSE(trials.start());
    ASSERT_NE(desktop().lastMessage(), nullptr);
    EXPECT_TRUE(desktop().lastMessage()->prompt.startsWith(QStringLiteral("无法连接优化试验的分布式调度器 ") + address))
        << desktop().lastMessage()->prompt.toStdString();
}

}  // namespace
}  // namespace kova::test
