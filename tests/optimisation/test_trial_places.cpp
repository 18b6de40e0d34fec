// The settings of where trials run: which are refused with which message, that the accepted ones
// are the user's (kept in the user's settings file and read again at the next start), and that the
// environment gives only what the user never saved.
#include "support/TestDesktop.h"

#include "optimisation/TrialPlaces.h"
#include "platform/desktop/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kova;

namespace {

class TrialPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(frmMDI::user_SettingsFile());
        for (const char* name : kEnvironment)
            qunsetenv(name);
        reset_TrialPlaces();
        QFile f(dir_.filePath(QStringLiteral("ca.pem")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\n");
    }
    void TearDown() override
    {
        QFile::remove(frmMDI::user_SettingsFile());
        for (const char* name : kEnvironment)
            qunsetenv(name);
        reset_TrialPlaces();
    }
    QString file(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    static constexpr const char* kEnvironment[] = {"KOVA_TRIAL_WORKERS", "KOVA_DASK_SCHEDULER", "KOVA_DASK_TLS_CA",
                                                   "KOVA_DASK_TLS_CERT", "KOVA_DASK_TLS_KEY"};
    QTemporaryDir dir_;
};

TEST_F(TrialPlaces, SettingsThatCannotBeUsedAreToldAndKeepNothing)
{
    const QString ca = file("ca.pem");  // exists (its content is for the cluster to judge)
    const QString missing = file("missing.pem");
    struct Case {
        int workers;
        QString scheduler, tlsCa, tlsCert, tlsKey;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {0, {}, {}, {}, {}, ""},
        {256, {}, {}, {}, {}, ""},
        {257, {}, {}, {}, {}, "本机工作进程数应位于【0, 256】之间， 请核查！"},
        {-1, {}, {}, {}, {}, "本机工作进程数应位于【0, 256】之间， 请核查！"},
        {0, "tcp://127.0.0.1:8786", {}, {}, {}, ""},
        {0, "  tcp://cluster.example.org  ", {}, {}, {}, ""},  // the scheduler's own default port
        {0, "tcp://[::1]:8786", {}, {}, {}, ""},
        {4, "127.0.0.1:8786", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "http://127.0.0.1:8786", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tcp://127.0.0.1:99999", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tcp://127.0.0.1:8786/x", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tcp://me@127.0.0.1:8786", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tcp://", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tcp://127.0.0.1:8786; rm -rf ~", {}, {}, {}, "调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"},
        {0, "tls://127.0.0.1:8786", ca, ca, {}, ""},  // the key may be in the certificate's file
        {0, "tls://127.0.0.1:8786", ca, ca, ca, ""},
        {0, "tls://127.0.0.1:8786", {}, {}, {}, "tls:// 调度器需要CA证书文件和本程序的证书文件， 请核查！"},
        {0, "tls://127.0.0.1:8786", ca, {}, {}, "tls:// 调度器需要CA证书文件和本程序的证书文件， 请核查！"},
        {0, "tcp://127.0.0.1:8786", ca, ca, {}, "使用TLS证书文件时调度器地址应以 tls:// 开头， 请核查！"},
        {0, {}, {}, {}, ca, "指定私钥文件时也应指定本程序的证书文件， 请核查！"},
        {0, "tls://127.0.0.1:8786", ca, missing, {}, nullptr},  // the missing file, named
    };
    for (const Case& c : cases) {
        TrialSettings s;
        s.workers = c.workers;
        s.scheduler = c.scheduler;
        s.tlsCa = c.tlsCa;
        s.tlsCert = c.tlsCert;
        s.tlsKey = c.tlsKey;
        const QString expected = c.message ? QString::fromUtf8(c.message)
                                           : QStringLiteral("TLS证书文件不存在或无法读取：") + missing
                                                 + QStringLiteral("， 请核查！");
        EXPECT_EQ(frmMDI::check_TrialSettings(s), expected) << c.scheduler.toStdString() << " " << c.workers;
        const TrialSettings before = frmMDI::trial_Settings();
        if (!expected.isEmpty()) {
            test::desktop().expectMsgBox(vbOK, expected);
            EXPECT_FALSE(frmMDI::set_TrialSettings(s));
            EXPECT_EQ(frmMDI::trial_Settings(), before);
        } else {
            EXPECT_TRUE(frmMDI::set_TrialSettings(s));
            EXPECT_EQ(frmMDI::trial_Settings().scheduler, c.scheduler.trimmed());
        }
    }
}

TEST_F(TrialPlaces, TheUsersSettingsAreKeptForTheNextStartAndTheEnvironmentGivesOnlyWhatWasNeverSaved)
{
    qputenv("KOVA_TRIAL_WORKERS", "3");
    qputenv("KOVA_DASK_SCHEDULER", "tcp://10.0.0.9:8786");
    reset_TrialPlaces();
    EXPECT_EQ(frmMDI::trial_Settings().workers, 3);
    EXPECT_EQ(frmMDI::trial_Settings().scheduler, "tcp://10.0.0.9:8786");
    EXPECT_FALSE(QFileInfo::exists(frmMDI::user_SettingsFile())) << "reading the settings writes nothing";

    // A folder whose name has the settings file's list separator and a quote in it.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("证书,旧 \"a\"")));
    const QString odd = dir_.filePath(QStringLiteral("证书,旧 \"a\"/ca.pem"));
    ASSERT_TRUE(QFile::copy(file("ca.pem"), odd));
    TrialSettings mine;
    mine.workers = 2;
    mine.scheduler = QStringLiteral("tls://调度器.example.org:8786");
    mine.tlsCa = odd;
    mine.tlsCert = file("ca.pem");
    ASSERT_TRUE(frmMDI::set_TrialSettings(mine));
    EXPECT_EQ(frmMDI::trial_Settings(), mine);
    // The next start (the reset reads the file again): the saved ones, not the environment's.
    frmMDI::trial_Settings() = TrialSettings{};
    reset_TrialPlaces();
    EXPECT_EQ(frmMDI::trial_Settings(), mine);
    // An emptied scheduler is a saved setting too: trials on this machine, whatever the environment.
    mine.scheduler.clear();
    mine.tlsCa.clear();
    mine.tlsCert.clear();
    ASSERT_TRUE(frmMDI::set_TrialSettings(mine));
    reset_TrialPlaces();
    EXPECT_EQ(frmMDI::trial_Settings(), mine);
    const QSettings saved(frmMDI::user_SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("trials/workers")).toInt(), 2);
    EXPECT_TRUE(saved.contains(QStringLiteral("trials/scheduler")));
}

TEST_F(TrialPlaces, SettingsFromTheEnvironmentAreCheckedWhenASearchAsksForItsRunner)
{
    qputenv("KOVA_DASK_SCHEDULER", "tcp://127.0.0.1:8786 --preload evil.py");
    reset_TrialPlaces();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"));
    EXPECT_EQ(frmMDI::make_TrialRunner(), nullptr);
}

}  // namespace
