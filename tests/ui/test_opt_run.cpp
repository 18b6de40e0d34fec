// The optimisation run panel as a user works it: a model with its optimisation file opened with
// 文件 > 打开, the search tab clicked, the objective and method chosen, the space and the feasible
// count asked for, the search run with "运行" (and stopped with "停止"), the time estimated; and
// the settings dialogs of the genetic and annealing searches, those searches run with "运行" and
// compared with the same searches made without the window. The model's optimum is known by
// construction: X in 0..6, Y in {1, 2, 4}, X + Y <= 6, the objective 100 - (X - 3)^2 - (Y - 2)^2,
// largest (100) at X = 3, Y = 2.
#include "OptUiSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/Part.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunControl.h"
#include "engine/script/RandomNumbers.h"
#include "optimisation/GeneticAnnealing.h"
#include "optimisation/OptSetup.h"
#include "optimisation/RunPanel.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialPlaces.h"
#include "optimisation/TrialRun.h"
#include "persistence/ModelCommands.h"
#include "persistence/SystemDefaults.h"
#include "platform/automation/Convert.h"
#include "support/DaskCluster.h"
#include "support/ProcessList.h"
#include "support/TestPaths.h"
#include "ui/dialogs/OptDialogs.h"
#include "ui/dialogs/SearchSettings.h"
#include "ui/dialogs/TrialPlacesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <set>

#include <unistd.h>

using namespace kova;
using namespace kova::test;

namespace {

// (x, y) of scenario s of the known space, X varying slowest.
std::pair<int, int> point(int64_t s)
{
    static const int ys[] = {1, 2, 4};
    return {int((s - 1) / 3), ys[(s - 1) % 3]};
}

class OptRun : public KnownSearchTest {
protected:
    static void pick(QComboBox* box, const QString& text)
    {
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    static void expectMessage(const char* text) { test::desktop().expectMsgBox(vbOK, QString::fromUtf8(text)); }
    // The (x, y) cells of the trial rows, in list order.
    static std::vector<std::pair<QString, QString>> trialCells()
    {
        std::vector<std::pair<QString, QString>> out;
        for (size_t k = 1; k < init_OPTview::rows.size(); ++k)
            out.emplace_back(init_OPTview::rows[k].paras.value(0), init_OPTview::rows[k].paras.value(1));
        return out;
    }
    static QString cell(int v) { return vb::numberLineSingle(float(v)); }

    // One box of a settings dialog typed and confirmed; a refused box gets its former text back
    // before the next case.
    struct SettingCase {
        QLineEdit* box;
        const char* text;
        const char* message;  // empty: accepted
    };
    template <size_t N>
    static void confirmEach(ui::SearchSettingsDialog& d, const SettingCase (&cases)[N])
    {
        for (const SettingCase& c : cases) {
            const QString before = c.box->text();
            type(c.box, QLatin1String(c.text));
            if (*c.message)
                expectMessage(c.message);
            d.Command3->click();
            if (*c.message)
                type(c.box, before);
        }
    }
};

TEST_F(OptRun, TheOpenedFilesSetUpGivesTheSpaceAndTheFeasibleCount)
{
    ui::frmMDI& w = *window;
    EXPECT_EQ(w.Combo1->currentText(), "MM_Model_Obj");
    EXPECT_EQ(w.Combo2->currentText(), "Maxmize");
    EXPECT_EQ(w.Combo3->currentText(), "ALL_Combination");
    w.Command1->click();
    EXPECT_EQ(w.Text6->text(), " 21");
    w.Command2->click();
    // Y = 1: X 0..5; Y = 2: X 0..4; Y = 4: X 0..2.
    EXPECT_EQ(w.Text8->text(), " 14");
    // Without constraints every scenario counts.
    Model_base::opt_conList.clear();
    w.Command2->click();
    EXPECT_EQ(w.Text8->text(), " 21");
}

TEST_F(OptRun, RandomFromTheMethodListDrawsAsManyFeasibleSolutionsAsThereAre)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    pick(w.Combo3, QStringLiteral("Random"));
    expectMessage("方案空间搜索完成！");
    w.Command3->click();
    settle();
    EXPECT_EQ(Model_base::n_Trial, 14);
    for (const auto& [x, y] : trialCells())
        EXPECT_LE(vb::val(x) + vb::val(y), 6.0) << x.toStdString() << "," << y.toStdString();
}

TEST_F(OptRun, AllCombinationsFromTheRunButtonFindTheOptimumAsTheHeadlessSearchDoes)
{
    ui::frmMDI& w = *window;
    // The same opened file searched without the window first.
    ASSERT_EQ(kova::frmMDI::opt_Panel().objective, "MM_Model_Obj");
    const std::vector<QStringList> headless =
        headlessCells([] { return kova::frmMDI::opt_AllCombination(21); }, SearchStatus::Done);
    ASSERT_EQ(headless.size(), 15u);

    type(w.Text4, QStringLiteral("10"));
    // While the search runs the window is locked and the commands that rewrite its state are off.
    bool looked = false;
    test::desktop().setDoEventsHook([&] {
        if (looked || Model_base::n_Trial < 3)
            return;
        looked = true;
        EXPECT_FALSE(w.SSTab1->tabs()->isTabEnabled(0));
        EXPECT_FALSE(w.SSTab1->tabs()->isTabEnabled(2));
        EXPECT_TRUE(w.SSTab1->tabs()->isTabEnabled(3));
        EXPECT_FALSE(w.Toolbar3->isEnabled());
        for (QWidget* c : {static_cast<QWidget*>(w.Combo1), static_cast<QWidget*>(w.Combo3),
                           static_cast<QWidget*>(w.Check1), static_cast<QWidget*>(w.Command1),
                           static_cast<QWidget*>(w.Command2), static_cast<QWidget*>(w.Command3),
                           static_cast<QWidget*>(w.Command5), static_cast<QWidget*>(w.Command6)})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(w.menuBar()->isEnabled());
        EXPECT_FALSE(w.ListView1->isEnabled());
        EXPECT_TRUE(w.Command4->isEnabled());
        // The run command cannot start a run inside a trial.
        const kova::frmMDI::RunEnd end = kova::frmMDI::last_RunEnd();
        kova::frmMDI::Comd3_Click();
        EXPECT_EQ(kova::frmMDI::last_RunEnd(), end);
        EXPECT_EQ(Model_base::opt_Running, 1);
        EXPECT_TRUE(w.Text4->isEnabled());
        EXPECT_EQ(Model_base::opt_Running, 1);
    });
    expectMessage("方案空间搜索完成！");
    w.Command3->click();
    settle();
    EXPECT_TRUE(looked);
    EXPECT_EQ(Model_base::opt_Running, 0);
    EXPECT_TRUE(w.SSTab1->tabs()->isTabEnabled(0));
    EXPECT_TRUE(w.Combo1->isEnabled());
    EXPECT_TRUE(w.Command3->isEnabled());
    EXPECT_TRUE(w.menuBar()->isEnabled());

    // Every feasible scenario once, in scenario order; the best row holds X = 3, Y = 2 and 100.
    std::vector<std::pair<QString, QString>> expected;
    for (int64_t s = 1; s <= 21; ++s)
        if (const auto [x, y] = point(s); x + y <= 6)
            expected.emplace_back(cell(x), cell(y));
    EXPECT_EQ(trialCells(), expected);
    ASSERT_FALSE(init_OPTview::rows.empty());
    const init_OPTview::ResultRow best = init_OPTview::rows.front();
    EXPECT_EQ(best.paras, (QStringList{cell(3), cell(2)}));
    EXPECT_EQ(best.results, "100");
    EXPECT_EQ(init_OPTview::columns, (QStringList{"序号", "Results", "para 1", "para 2", "Best Results"}));
    EXPECT_EQ(resultCells(), headless);
}

TEST_F(OptRun, AModelWhoseRunsAndObjectiveDrawRandomNumbersListsWhatTheHeadlessSearchGives)
{
    // Its parts arrive at intervals of a negative exponential, its objective adds a uniform draw:
    // the workers of the run button and the trials in this process each start the program's
    // stream afresh for every trial.
    test::desktop().expectOpenFile(dataPath("/optimisation/drawing.KVsim"));
    action("m_12")->trigger();
    settle();
    window->SSTab1->setTab(3);
    settle();
    const std::vector<QStringList> headless =
        headlessCells([] { return kova::frmMDI::opt_AllCombination(21); }, SearchStatus::Done);
    ASSERT_EQ(headless.size(), 15u);
    type(window->Text4, QStringLiteral("10"));
    expectMessage("方案空间搜索完成！");
    window->Command3->click();
    settle();
    EXPECT_EQ(resultCells(), headless);
    // The draws are in the values: none is the whole number of the known objective.
    for (size_t k = 1; k < headless.size(); ++k)
        EXPECT_NE(vb::val(headless[k][1]), std::round(vb::val(headless[k][1]))) << k;
}

TEST_F(OptRun, BadSettingsAreRefusedInTheirOrderBeforeAnythingChanges)
{
    ui::frmMDI& w = *window;
    struct Case {
        const char* repeats;
        const char* samples;
        const char* length;
        const char* message;
    };
    const Case cases[] = {
        {"0.5", "100", "10", "仿真重复次数应大于0， 请核查！"},  // rounds to 0
        {"0", "5", "0", "仿真重复次数应大于0， 请核查！"},
        {"1.5", "10", "10", "显示样本数数应大于10， 请核查！"},  // 1.5 rounds to 2 and passes
        {"1", "10.5", "0", "仿真时长应大于 0， 请核查！"},
        {"1", "100", "-3", "仿真时长应大于 0， 请核查！"},
    };
    for (const Case& c : cases) {
        type(w.Text5, QLatin1String(c.repeats));
        type(w.Text7, QLatin1String(c.samples));
        type(w.Text4, QLatin1String(c.length));
        expectMessage(c.message);
        w.Command3->click();
        EXPECT_EQ(Model_base::n_Trial, 0) << c.message;
        EXPECT_TRUE(w.SSTab1->tabs()->isTabEnabled(0));
    }
}

TEST_F(OptRun, ANoneObjectiveIsRefusedAfterTheSetUpChecksAndATypedUnknownMethodRunsNothing)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    // A model without integer or real functions lists only "None".
    kova::frmMDI::opt_Panel().objective = QStringLiteral("None");
    expectMessage("目标函数为空， 请核查！");
    w.Command3->click();
    EXPECT_TRUE(w.Combo1->isEnabled());
    kova::frmMDI::opt_Panel().objective = QStringLiteral("MM_Model_Obj");
    // A method typed into the list that names none of the four: nothing is tried, the search ends
    // as done. What is typed stays as typed (no completion from the list's entries).
    ASSERT_TRUE(w.Combo3->isEditable());
    w.Combo3->lineEdit()->clear();
    QTest::keyClicks(w.Combo3->lineEdit(), QStringLiteral("Simplex"));
    EXPECT_EQ(kova::frmMDI::opt_Panel().method, "Simplex");
    w.Combo3->lineEdit()->clear();
    QTest::keyClicks(w.Combo3->lineEdit(), QStringLiteral("ALL"));
    EXPECT_EQ(kova::frmMDI::opt_Panel().method, "ALL");
    QTest::keyClick(w.Combo3->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.Combo3->count(), 4) << "a typed method is not added to the list";
    expectMessage("方案空间搜索完成！");
    w.Command3->click();
    EXPECT_EQ(Model_base::n_Trial, 0);
    EXPECT_EQ(Model_base::opt_Running, 0);
    EXPECT_TRUE(w.SSTab1->tabs()->isTabEnabled(0));
}

TEST_F(OptRun, ConstraintsThatExcludeEveryScenarioAreToldWhateverTheMethod)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    // X >= 0 and Y >= 1: no scenario has X + Y <= 0.
    ASSERT_EQ(Model_base::opt_conList.size(), 1u);
    Model_base::opt_conList.front().value = QStringLiteral("0");
    w.Command2->click();
    EXPECT_EQ(w.Text8->text(), " 0");
    for (const char* method : {"ALL_Combination", "Random", "Genetic", "Annealing"}) {
        // Choosing the genetic or annealing method opens its settings: kept as they are.
        if (QLatin1String(method) == QLatin1String("Genetic") || QLatin1String(method) == QLatin1String("Annealing"))
            whenModalUp([](QWidget* d) {
                auto* s = dynamic_cast<ui::SearchSettingsDialog*>(d);
                ASSERT_NE(s, nullptr);
                s->Command1->click();
            });
        pick(w.Combo3, QLatin1String(method));
        settle();
        ASSERT_EQ(kova::frmMDI::opt_Panel().method, QLatin1String(method));
        expectMessage("没有满足约束条件的方案，方案空间搜索结束， 请核查！");
        w.Command3->click();
        settle();
        EXPECT_EQ(Model_base::n_Trial, 0) << method;
        EXPECT_TRUE(init_OPTview::rows.empty()) << method;
        EXPECT_EQ(Model_base::opt_Running, 0) << method;
        EXPECT_TRUE(w.Command3->isEnabled()) << method;
    }
}

TEST_F(OptRun, StopEndsTheSearchWithoutAMessageAndTheProgressWindowComesAndGoes)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    // Neither display window wanted: the progress bar stands in for them.
    w.Check1->click();
    w.Check2->click();
    ASSERT_EQ(kova::frmMDI::opt_PanelView().chart_Shown, 0);
    ASSERT_EQ(kova::frmMDI::opt_PanelView().list_Shown, 0);
    bool progressShown = false;
    test::desktop().setDoEventsHook([&] {
        if (w.ProgressBar1->isVisible())
            progressShown = true;
        if (Model_base::n_Trial == 4)
            w.Command4->click();
    });
    w.Command3->click();  // no message: a stopped search ends quietly
    settle();
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_EQ(Model_base::n_Trial, 4);
    EXPECT_EQ(kova::frmMDI::fast_runID, 0);
    EXPECT_TRUE(w.Command3->isEnabled());
}

TEST_F(OptRun, TheEstimateTimesOneRunAndLeavesTheModelAsItWas)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    const Part* source = Model_base::part_At(Model_base::node_ByFullName("MM_Model_S")->ele_ID);
    ASSERT_NE(source, nullptr);
    // A parameter of an element as a further variable: its value must come back.
    Model_base::add_OPTvarRow({{}, QStringLiteral("Interval"), QStringLiteral("S"), QStringLiteral("Set"), {}, {}, {},
                               QStringLiteral("7;9")});
    // Four workers on this machine run the trials side by side.
    kova::frmMDI::trial_Settings().workers = 4;
    // One run takes 500 ms: the space (42 scenarios, no feasible count asked) takes 42 x 0.5 / 4
    // = 5.25 s.
    bool first = true;
    test::desktop().setDoEventsHook([&] {
        if (first)
            test::desktop().advanceTicks(500);
        first = false;
    });
    expectMessage("完成方案空间搜索需要花费时间大约为： 5秒（按本机4个工作进程同时运行试验估算）");
    w.Command5->click();
    EXPECT_EQ(source->interval, "1");

    // With the feasible count asked first (28), and repeats 3: 3 x 28 x 0.5 / 4 = 10.5 s, to the
    // even whole number.
    w.Command2->click();
    EXPECT_EQ(w.Text8->text(), " 28");
    type(w.Text5, QStringLiteral("3"));
    first = true;
    expectMessage("完成方案空间搜索需要花费时间大约为： 10秒（按本机4个工作进程同时运行试验估算）");
    w.Command5->click();
    EXPECT_EQ(source->interval, "1");
    // More workers than trials: the 28 run side by side, each with its 3 repeats in turn (1.5 s).
    kova::frmMDI::trial_Settings().workers = 64;
    first = true;
    expectMessage("完成方案空间搜索需要花费时间大约为： 2秒（按本机28个工作进程同时运行试验估算）");
    w.Command5->click();
}

TEST_F(OptRun, AFailedEstimateIsToldAndTheModelIsPutBack)
{
    ui::frmMDI& w = *window;
    type(w.Text4, QStringLiteral("10"));
    const Part* source = Model_base::part_At(Model_base::node_ByFullName("MM_Model_S")->ele_ID);
    Model_base::add_OPTvarRow({{}, QStringLiteral("Interval"), QStringLiteral("S"), QStringLiteral("Set"), {}, {}, {},
                               QStringLiteral("7;9")});
    // The objective fails in the run's script host.
    Model_base::node_ByFullName("MM_Model_Obj")->funcStr = QStringLiteral("MM_Model_Obj = 1 / 0");
    test::desktop().expectMsgBoxContaining(QStringLiteral("目标函数 MM_Model_Obj 计算错误"), vbOK);
    expectMessage("运行评估的仿真运行失败，无法估计搜索时间，模型参数已恢复，请核查！");
    w.Command5->click();
    EXPECT_EQ(source->interval, "1");
    EXPECT_EQ(kova::frmMDI::run_ID, 0);
}

TEST_F(OptRun, ChoosingGeneticOrAnnealingOpensItsSettingsWithTheDefaults)
{
    ui::frmMDI& w = *window;
    QStringList genetic, annealing;
    auto read = [](QStringList& out) {
        return [&out](QWidget* d) {
            auto* s = dynamic_cast<ui::SearchSettingsDialog*>(d);
            ASSERT_NE(s, nullptr);
            for (QLineEdit* b : {s->Text1, s->Text8, s->Text3, s->Text4, s->Text6, s->Text5, s->Text7})
                out << b->text();
            s->Command1->click();
        };
    };
    whenModalUp(read(genetic));
    pick(w.Combo3, QStringLiteral("Genetic"));
    settle();
    EXPECT_EQ(genetic, (QStringList{"50", "5", "0.5", "0.3", "100", "10", "5"}));
    whenModalUp(read(annealing));
    pick(w.Combo3, QStringLiteral("Annealing"));
    settle();
    EXPECT_EQ(annealing, (QStringList{"1000", "0.9", "100", "10", "100", "10", "5"}));
    EXPECT_EQ(w.Combo3->currentText(), "Annealing");
    EXPECT_EQ(kova::frmMDI::opt_Panel().method, "Annealing");
}

TEST_F(OptRun, GeneticAndAnnealingFromTheRunButtonListWhatTheHeadlessSearchesGive)
{
    ui::frmMDI& w = *window;
    struct Case {
        const char* method;
        std::vector<std::pair<QLineEdit* ui::SearchSettingsDialog::*, const char*>> settings;
        std::function<SearchStatus()> headless;
        SearchStatus status;
        const char* ownMessage;  // the method's own at its end; nullptr: none
        const char* message;     // what the run command's search ends with
    };
    using D = ui::SearchSettingsDialog;
    const Case cases[] = {
        // Four individuals for two generations (the no-improvement rule later than that).
        {"Genetic",
         {{&D::Text1, "4"}, {&D::Text6, "2"}, {&D::Text5, "10"}},
         [] { return kova::frmMDI::opt_Genetic(21, 14); },
         SearchStatus::Done,
         nullptr,
         "方案空间搜索完成！"},
        // Stages of two tries each, ended by the stage count.
        {"Annealing",
         {{&D::Text3, "2"}, {&D::Text4, "2"}, {&D::Text6, "2"}, {&D::Text5, "100"}},
         [] { return kova::frmMDI::opt_Annealing(21, 14); },
         SearchStatus::Stopped,
         "触发退火迭代次数终止条件， 方案空间搜索结束！",
         "触发退火迭代次数终止条件， 方案空间搜索结束！"},
    };
    type(w.Text4, QStringLiteral("10"));
    for (const Case& c : cases) {
        // The settings typed into the dialog that choosing the method opens.
        whenModalUp([&c](QWidget* d) {
            auto* s = dynamic_cast<D*>(d);
            ASSERT_NE(s, nullptr);
            for (const auto& [box, text] : c.settings)
                type(s->*box, QLatin1String(text));
            s->Command3->click();
            EXPECT_FALSE(s->isVisible()) << c.method;
        });
        pick(w.Combo3, QLatin1String(c.method));
        settle();

        // Both searches draw from the program's stream from its start state.
        Model_base::reset_Random();
        if (c.ownMessage)
            expectMessage(c.ownMessage);
        const std::vector<QStringList> headless = headlessCells(c.headless, c.status);
        ASSERT_GT(headless.size(), 3u) << c.method;
        Model_base::reset_Random();
        expectMessage(c.message);
        w.Command3->click();
        settle();
        EXPECT_EQ(resultCells(), headless) << c.method;
        EXPECT_EQ(Model_base::opt_Running, 0);
        EXPECT_TRUE(w.Command3->isEnabled());
    }
}

TEST_F(OptRun, TheGeneticSettingsAreCheckedInOrderAndKeptOnlyWhenAllPass)
{
    ui::init_Genetic d;
    d.Form_Load();
    const SettingCase cases[] = {
        {d.Text1, "0", "种群规模应位于【0,200】之间， 请核查！"},
        {d.Text1, "201", "种群规模应位于【0,200】之间， 请核查！"},
        {d.Text1, "200", ""},
        {d.Text8, "0", "种群代际遗传淘汰比例应位于【0, 0.5】之间， 请核查！"},
        {d.Text8, "50.5", "种群代际遗传淘汰比例应位于【0, 0.5】之间， 请核查！"},
        {d.Text8, "50", ""},
        {d.Text3, "0.81", "种群代际遗传杂交概率应位于【0, 0.8】之间， 请核查！"},
        {d.Text3, "0.8", ""},
        {d.Text4, "0", "种群代际遗传变异概率应位于【0, 0.8】之间， 请核查！"},
        {d.Text6, "1001", "种群代际遗传迭代次数应位于【0, 1000】之间， 请核查！"},
        {d.Text6, "2.5", ""},  // rounds to 2
        {d.Text5, "101", "种群代际遗传连续N代次数应位于【0, 100】之间， 请核查！"},
        {d.Text5, "3.5", ""},  // rounds to 4
        {d.Text7, "5.1", "最优值提升比率应大于0%且不超过5%， 请核查！"},
        {d.Text7, "5", ""},
        {d.Text1, "40000", "数值超出整数范围（-32768至32767），请核查！"},
        {d.Text1, "200", ""},
    };
    // Nothing of a refused confirm is kept, not even the fields before the refused one.
    type(d.Text1, QStringLiteral("120"));
    type(d.Text3, QStringLiteral("0.9"));
    expectMessage("种群代际遗传杂交概率应位于【0, 0.8】之间， 请核查！");
    d.Command3->click();
    EXPECT_EQ(Model_base::ga_PopSize, 50);
    type(d.Text3, QStringLiteral("0.5"));
    confirmEach(d, cases);
    EXPECT_EQ(Model_base::ga_PopSize, 200);
    EXPECT_FLOAT_EQ(Model_base::ga_ElimRate, 0.5f);
    EXPECT_FLOAT_EQ(Model_base::ga_CrossRate, 0.8f);
    EXPECT_EQ(Model_base::ga_MaxGen, 2);
    EXPECT_EQ(Model_base::ga_StopGens, 4);
    EXPECT_FLOAT_EQ(Model_base::ga_MinGain, 0.05f);
}

TEST_F(OptRun, TheAnnealingSettingsAreCheckedInOrderAndKeptOnlyWhenAllPass)
{
    Model_base::opt_numVar = 12;
    ui::init_Annealing d;
    d.Form_Load();
    const SettingCase cases[] = {
        {d.Text1, "0", "初始温度应大于0， 请核查！"},
        {d.Text8, "0.75", "建议退火冷却系数位于【0.75, 0.999】之间， 请核查！"},
        {d.Text8, "0.999", ""},
        {d.Text3, "0", "建议当前温度下尝试搜索次数 >= 优化变量 * 100， 请核查！"},
        {d.Text4, "11", "当前温度下连续拒绝新解次数应不少于优化变量个数12， 请核查！"},
        {d.Text4, "12", ""},
        {d.Text6, "10001", "迭代次数应位于【1, 10000】之间， 请核查！"},
        {d.Text6, "10000", ""},
        {d.Text5, "0", "连续N次应 > 0， 请核查！"},
        {d.Text7, "5.1", "最优值提升比率应大于0%且不超过5%， 请核查！"},
        {d.Text7, "5", ""},
    };
    type(d.Text4, QStringLiteral("12"));
    type(d.Text8, QStringLiteral("0.95"));
    type(d.Text6, QStringLiteral("0"));
    expectMessage("迭代次数应位于【1, 10000】之间， 请核查！");
    d.Command3->click();
    EXPECT_FLOAT_EQ(Model_base::sa_CoolRate, 0.9f);
    type(d.Text6, QStringLiteral("100"));
    confirmEach(d, cases);
    EXPECT_FLOAT_EQ(Model_base::sa_CoolRate, 0.999f);
    EXPECT_EQ(Model_base::sa_MaxReject, 12);
    EXPECT_EQ(Model_base::sa_MaxIter, 10000);
}

}  // namespace

namespace {

TEST_F(OptRun, ScreenshotsOfTheRunPanelAndTheSettingsDialogs)
{
    // A search only for the pictures: without the folder to keep them in there is nothing to do.
    if (qEnvironmentVariableIsEmpty("KOVA_SCREENSHOTS"))
        GTEST_SKIP() << "pictures are taken by scripts/opt-screenshots.sh";
    ui::frmMDI& w = *window;
    w.resize(1500, 950);
    type(w.Text4, QStringLiteral("10"));
    w.Command1->click();
    w.Command2->click();
    expectMessage("方案空间搜索完成！");
    w.Command3->click();
    settle();
    keepScreenshot(&w, "opt-run-panel.png");
    for (const char* method : {"Genetic", "Annealing"}) {
        whenModalUp([method](QWidget* d) {
            keepScreenshot(d, method == QLatin1String("Genetic") ? "opt-genetic-settings.png" : "opt-annealing-settings.png");
        });
        pick(w.Combo3, QLatin1String(method));
        settle();
    }
    whenModalUp([](QWidget* d) {
        auto* p = dynamic_cast<ui::init_TrialPlaces*>(d);
        ASSERT_NE(p, nullptr);
        p->Text2->setText(QStringLiteral("tls://192.168.10.20:8786"));
        p->Text3->setText(QStringLiteral("/home/planner/cluster/ca.pem"));
        p->Text4->setText(QStringLiteral("/home/planner/cluster/kova.pem"));
        p->Text5->setText(QStringLiteral("/home/planner/cluster/kova.key"));
        keepScreenshot(d, "opt-trial-places.png");
    });
    w.Command6->click();
    settle();
    EXPECT_EQ(Model_base::n_Trial, 14);
}

// ---- closing the window while a search runs ----

// Waits until none of the processes runs, 2 s at most: one killed as the program ended may still
// be on its way out, one left running is not.
void waitUntilEnded(const std::vector<Process>& processes)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && std::any_of(processes.begin(), processes.end(), stillRuns))
        QThread::msleep(1);
}

// The known model with its optimisation file, copied into a folder of the test's own.
QString knownCopy(const QTemporaryDir& dir)
{
    const QString model = dir.filePath(QStringLiteral("known.KVsim"));
    for (const QString& to : {model, dir.filePath(QStringLiteral("known.KVopt"))}) {
        const QString from = dataPath("/optimisation/") + QFileInfo(to).fileName();
        EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return model;
}

// The program from its entry procedure with the known model opened with 文件 > 打开, the search tab
// shown and the run length 10; a command of the run panel clicked and the window closed (as its
// close box closes it) at the first yield at which closeNow() holds; a program the close kept is
// closed when the command has returned.
class ClosingDuringASearch : public ProgramTest {
protected:
    struct Closing {
        bool tried = false;
        bool closedThen = false;       // the close let the program go
        bool keptAfterCommand = false;  // the window was still up when the command returned
        std::vector<Process> atClose;  // what ran below the program then
    };
    Closing closeDuring(const QString& file, ui::CommandButton* ui::frmMDI::*command, const std::function<void()>& before,
                        const std::function<bool()>& closeNow)
    {
        Closing out;
        inTheEventLoop([&] {
            ui::frmMDI* window = loadedWindow();
            ASSERT_NE(window, nullptr);
            test::desktop().expectOpenFile(file);
            for (QAction* a : window->findChildren<QAction*>())
                if (a->objectName() == QLatin1String("m_12"))
                    a->trigger();
            window->SSTab1->setTab(3);
            window->Text4->setText(QStringLiteral("10"));
            before();
            test::desktop().setDoEventsHook([&] {
                QCoreApplication::processEvents();
                if (!out.tried && closeNow()) {
                    out.tried = true;
                    out.atClose = runningBelow(long(::getpid()));
                    out.closedThen = window->close();
                }
            });
            (window->*command)->click();
            test::desktop().setDoEventsHook(nullptr);
            out.keptAfterCommand = window->isVisible();
            if (out.keptAfterCommand) {
                if (kova::frmMDI::model_Changed())
                    test::desktop().expectMsgBox(vbNo, kSaveQuestion);
                window->close();
            }
        });
        const QString lock = path("kova.lock");
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        EXPECT_EQ(ui::Module1::Main(*app, lock), 0);
        EXPECT_EQ(ui::main_Window(), nullptr);
        EXPECT_FALSE(QFile::exists(lock)) << "a new start would find the program running";
        EXPECT_TRUE(out.tried);
        return out;
    }
    static bool twoTrials() { return Model_base::n_Trial == 2; }
};

// Closed once two trials are recorded, with workers on this machine: the search stops before its
// next trial, as its stop button stops it, the question comes about a changed model only, Yes
// saves, and the program ends; no worker (nor the server that forked them) runs on, and the two
// rows recorded stay. Cancel lets the search go on to its end and keeps the program.
TEST_F(ClosingDuringASearch, TheSearchAndItsWorkersStopTheQuestionComesAndTheProgramEnds)
{
    for (const CloseAnswer& c : kCloseAnswers) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = knownCopy(dir);
        const Closing closing = closeDuring(file, &ui::frmMDI::Command3, [&] {
            if (c.edit)
                withElement(QStringLiteral("M9"), Model_base::CreateKind::Machine);
            if (c.answer)
                test::desktop().expectMsgBox(c.answer, kSaveQuestion);
            if (c.answer == vbYes)
                test::desktop().expectMsgBox(vbOK, QStringLiteral("模型保存完成！"));
            if (c.answer == vbCancel)
                test::desktop().expectMsgBox(vbOK, QStringLiteral("方案空间搜索完成！"));
        }, twoTrials);
        // The fork server and the workers it forked, busy or idle, all ended with the program.
        EXPECT_FALSE(closing.atClose.empty());
        waitUntilEnded(closing.atClose);
        for (const Process& p : closing.atClose)
            EXPECT_FALSE(stillRuns(p)) << p.pid;
        const bool kept = c.answer == vbCancel;
        EXPECT_EQ(closing.closedThen, !kept);
        EXPECT_EQ(closing.keptAfterCommand, kept);
        // Stopped: the best row and the two trials recorded before the close; kept: all 14
        // feasible scenarios.
        EXPECT_EQ(Model_base::n_Trial, kept ? 14 : 2);
        EXPECT_EQ(init_OPTview::rows.size(), kept ? 15u : 3u);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().contains("MM_Model_M9"), c.answer == vbYes);
    }
}

// The same on a Dask cluster (one started here): the search stops, the program's client of the
// cluster ends with it; the cluster's own processes (its scheduler, its workers and the runners
// they keep for the model's next task) are the cluster's.
TEST_F(ClosingDuringASearch, OnAClusterTheSearchStopsAndItsClientEnds)
{
    if (!daskInstalled())
        GTEST_SKIP() << "Dask distributed is not installed (Debian's python3-distributed): the cluster's trials are not tried";
    LocalCluster cluster;
    const QString address = cluster.start(2);
    ASSERT_TRUE(address.startsWith(QLatin1String("tcp://127.0.0.1:"))) << address.toStdString();
    const std::vector<Process> clusters = runningBelow(long(::getpid()));
    // The user's setting, as the dialog "运行位置" saves it; the start reads it.
    {
        QSettings settings(kova::frmMDI::user_SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("trials/scheduler"), address);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Closing closing = closeDuring(knownCopy(dir), &ui::frmMDI::Command3, [] {}, twoTrials);
    // Later tests of this program must not send their trials to a cluster that is gone.
    QFile::remove(kova::frmMDI::user_SettingsFile());
    EXPECT_TRUE(closing.closedThen);
    EXPECT_EQ(Model_base::n_Trial, 2);
    EXPECT_EQ(init_OPTview::rows.size(), 3u);
    std::set<long> ofTheCluster;
    for (const Process& c : clusters) {
        ofTheCluster.insert(c.pid);
        for (const Process& below : runningBelow(c.pid))
            ofTheCluster.insert(below.pid);
    }
    std::vector<Process> programs;
    for (const Process& p : closing.atClose)
        if (!ofTheCluster.count(p.pid))
            programs.push_back(p);
    EXPECT_FALSE(programs.empty()) << "the client was running";
    waitUntilEnded(programs);
    for (const Process& p : programs)
        EXPECT_FALSE(stillRuns(p)) << p.pid;
}

// Closed while "运行评估" times its run: the run stops at its next yield, no estimate and no failure
// is told, and the program ends.
TEST_F(ClosingDuringASearch, AnEstimateStopsAndTellsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Closing closing = closeDuring(knownCopy(dir), &ui::frmMDI::Command5, [] { test::desktop().clearRecords(); },
                                        [] { return true; });
    EXPECT_TRUE(closing.closedThen);
    // Neither the estimate of a run that ran to its end nor the failure of a run.
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

}  // namespace
