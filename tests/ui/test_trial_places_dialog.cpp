// Where the trials run, set as a user sets it: "运行位置" of the run panel opens the settings, bad
// values are refused with their messages, the accepted ones are kept for the next start, and a
// search run with "运行" then sends its trials to the Dask scheduler named there (one started
// here on the loopback address) and lists the known model's trials.
#include "OptUiSupport.h"

#include "optimisation/TrialPlaces.h"
#include "platform/automation/Convert.h"
#include "support/DaskCluster.h"
#include "ui/Controls.h"
#include "ui/dialogs/TrialPlacesDialog.h"

#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

using namespace kova;
using namespace kova::test;

namespace {

class TrialPlacesWindow : public KnownSearchTest {
protected:
    void SetUp() override
    {
        QFile::remove(kova::frmMDI::user_SettingsFile());
        KnownSearchTest::SetUp();
    }
    void TearDown() override
    {
        // Later tests of this program must not send their trials to a cluster that is gone.
        QFile::remove(kova::frmMDI::user_SettingsFile());
        KnownSearchTest::TearDown();
    }
    static void retype(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
};

TEST_F(TrialPlacesWindow, TheSchedulerSetInTheDialogRunsTheSearchesTrials)
{
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's trials are not tried";
    LocalCluster cluster;
    const QString address = cluster.start(2);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();

    ui::frmMDI& w = *window;
    bool shown = false;
    whenModalUp([&](QWidget* d) {
        auto* p = dynamic_cast<ui::init_TrialPlaces*>(d);
        ASSERT_NE(p, nullptr);
        shown = true;
        EXPECT_EQ(p->windowTitle(), "优化试验运行设置");
        EXPECT_EQ(p->Text1->text(), "0");
        EXPECT_EQ(p->Text2->text(), "");
        // Each refusal keeps the dialog up with what was typed.
        retype(p->Text2, QStringLiteral("127.0.0.1:8786"));
        test::desktop().expectMsgBox(vbOK, QStringLiteral("调度器地址应为 tcp://主机:端口 或 tls://主机:端口， 请核查！"));
        p->Command3->click();
        EXPECT_TRUE(p->isVisible());
        retype(p->Text2, address);
        test::desktop().expectOpenFile(knownModel());
        p->Command4->click();
        EXPECT_EQ(p->Text3->text(), knownModel());
        test::desktop().expectMsgBox(vbOK, QStringLiteral("使用TLS证书文件时调度器地址应以 tls:// 开头， 请核查！"));
        p->Command3->click();
        p->Text3->clear();
        retype(p->Text1, QStringLiteral("two"));
        test::desktop().expectMsgBox(vbOK, QStringLiteral("本机工作进程数应位于【0, 256】之间， 请核查！"));
        p->Command3->click();
        EXPECT_EQ(kova::frmMDI::trial_Settings().scheduler, "") << "nothing refused is kept";
        retype(p->Text1, QStringLiteral("2"));
        p->Command3->click();
        EXPECT_FALSE(p->isVisible());
    });
    w.Command6->click();
    settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(kova::frmMDI::trial_Settings().scheduler, address);
    EXPECT_EQ(kova::frmMDI::trial_Settings().workers, 2);
    // The user's, not the model's: in the user's settings file.
    EXPECT_EQ(QSettings(kova::frmMDI::user_SettingsFile(), QSettings::IniFormat).value("trials/scheduler").toString(),
              address);

    retype(w.Text4, QStringLiteral("10"));
    // Before a search has reached the cluster its worker threads are not known.
    test::desktop().expectMsgBoxContaining(QStringLiteral("秒（分布式集群的工作线程数尚未知，按逐个运行试验估算）"), vbOK);
    w.Command5->click();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("方案空间搜索完成！"));
    w.Command3->click();
    settle();
    // The worker threads the search found at its start (one or both of its workers of one thread,
    // as far as they had registered) ran the trials side by side.
    const TrialWidth side = kova::frmMDI::trial_Width();
    EXPECT_TRUE(side.cluster);
    EXPECT_GE(side.trials, 1);
    EXPECT_LE(side.trials, 2);
    test::desktop().expectMsgBoxContaining(QStringLiteral("秒（按分布式集群的%1个工作线程同时运行试验估算）").arg(side.trials), vbOK);
    w.Command5->click();
    // Every feasible scenario (X + Y <= 6) once, in scenario order (X slowest, Y in 1, 2, 4); the
    // best row holds X = 3, Y = 2 and 100.
    std::vector<QStringList> points;
    for (int x = 0; x <= 6; ++x)
        for (int y : {1, 2, 4})
            if (x + y <= 6)
                points.push_back({vb::numberLineSingle(float(x)), vb::numberLineSingle(float(y))});
    std::vector<QStringList> listed;
    for (size_t k = 1; k < init_OPTview::rows.size(); ++k)
        listed.push_back(init_OPTview::rows[k].paras);
    EXPECT_EQ(listed, points);
    ASSERT_FALSE(init_OPTview::rows.empty());
    EXPECT_EQ(init_OPTview::rows.front().paras, (QStringList{vb::numberLineSingle(3.0f), vb::numberLineSingle(2.0f)}));
    EXPECT_EQ(init_OPTview::rows.front().results, "100");
    EXPECT_FALSE(cluster.workerFiles().isEmpty()) << "the model went to the cluster's workers";
}

}  // namespace
