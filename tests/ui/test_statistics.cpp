// The statistics commands as a user gives them: the golden model opened with the Open command,
// run with the run button to 20, its elements ticked in the model tree, a statistics item or
// report label clicked, the figures read from the report window's cells. Its line takes arrivals
// at .5, 5.5, 10.5 and 15.5 through buffer B1 to machine M1 (3 time units a part), so by 20 the
// machine has worked 12 of 20 (60 %), waited 8 (40 %) and finished 4 parts; B1 took and passed
// on 4 parts, never holding more than one; the source made and shipped 4.
#include "GridUiSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Fluid.h"
#include "engine/model/Pipe.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/model/StatTables.h"
#include "grid/ReportFill.h"
#include "grid/ReportGrids.h"
#include "ui/ReportWindows.h"
#include "ui/Module1.h"
#include "platform/vbscript/ScriptControl.h"
#include "support/TestPaths.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;

namespace {

class Statistics : public GridUiTest {
protected:
    // The model opened with the Open command and run with the run button to 20.
    void openAndRun()
    {
        test::desktop().expectOpenFile(kGolden);
        action("m_12")->trigger();
        settle();
        ASSERT_GT(Model_base::model_tree().indexOf(QStringLiteral("MM_Model_Line_M1")), 0);
        window->Text2->setText(QStringLiteral("20"));
        window->Comd3->click();
        settle();
        ASSERT_EQ(Model_base::simu_Clock, 20.0f);
    }
    static void tick(const char* fullName, bool on = true)
    {
        controls::TreeView& tree = Model_base::model_tree();
        const int i = tree.indexOf(QString::fromLatin1(fullName));
        ASSERT_GT(i, 0) << fullName;
        tree.setChecked(i, on);
    }
    // The report bar's label i clicked.
    void clickLabel(int i)
    {
        ui::Module1::cmd_ReportBar();
        ASSERT_TRUE(window->Label3[size_t(i)]->isEnabled());
        QTest::mouseClick(window->Label3[size_t(i)], Qt::LeftButton);
        settle();
    }
    static QStringList heads(const grid::GridWindow& g)
    {
        QStringList out;
        for (const QString& h : g.Label3)
            out << h;
        return out;
    }
    // What kovarun prints for the golden model run to 20: kind, name and figures by line.
    static std::map<QString, QStringList> kovarun()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kovarun"), {kGolden, QStringLiteral("--until"), QStringLiteral("20")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::map<QString, QStringList> rows;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            rows[fields.mid(0, 2).join(QLatin1Char(' '))] = fields.mid(2);
        }
        return rows;
    }
};

TEST_F(Statistics, BeforeARunEveryCommandAnswersThatTheClockIsZero)
{
    for (const char* item : {"m_74", "m_72", "m_73", "m_75", "m_76", "m_77", "m_78", "m_79", "m_790", "m_791", "m_792", "m_793",
                             "m_794", "m_795"}) {
        QAction* a = action(item);
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        test::desktop().expectMsgBox(vbOK, QStringLiteral("当前仿真时间为0，没有统计数据！"));
        a->trigger();
    }
    EXPECT_EQ(ui::report_Window(ReportKind::Machines), nullptr);
    // The variables command makes no clock test: nothing ticked, nothing to list.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请多选单变量元素进行统计！"));
    action("m_71")->trigger();
}

TEST_F(Statistics, TheMachinePartAndBufferReportsShowWhatKovarunPrints)
{
    openAndRun();
    // Nothing ticked yet.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("系统没有收集到该元素的统计信息，请核查！"));
    action("m_74")->trigger();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请选择Buffer元素统计信息！"));
    clickLabel(2);

    const auto printed = kovarun();
    tick("MM_Model_Line_M1");
    tick("MM_Model_Line_B1");
    tick("MM_Model_Line_P1");
    action("m_74")->trigger();
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->window()->isMaximized());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("机器状态信息统计"));
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("机器运行状态"));
    EXPECT_EQ(w->Picture1->headCaption, QStringLiteral("机器名称"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(heads(g), (QStringList{"等待零件时间占比", "加工零件时间占比", "输出阻塞时间占比", "等待Labor时间占比", "Setup时间占比",
                                     "BreakDown时间占比", "已完成加工次数"}));
    ASSERT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("Line_M1"));
    EXPECT_EQ(line(g, 1), (QStringList{"40", "60", "0", "0", "0", "0", "4"}));
    EXPECT_EQ(line(g, 1), printed.at(QStringLiteral("machine MM_Model_Line_M1")));

    // The part report from its label; the source's four parts made and shipped.
    clickLabel(1);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Part状态信息统计"));
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("Part状态信息统计"));
    EXPECT_DOUBLE_EQ(g.form().picture2.left(), 1800.0);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("Line_P1"));
    EXPECT_EQ(line(g, 1), (QStringList{"4", "0", "0", "4"}));
    EXPECT_EQ(line(g, 1), printed.at(QStringLiteral("part MM_Model_Line_P1")));
    // Back to the machines from their label: the window is the machine report again.
    clickLabel(3);
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("机器运行状态"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("机器状态信息统计"));

    // The buffer report: 4 in, 4 out, at most 1, no part type in the queue now.
    clickLabel(2);
    ui::ReportWindow* v = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Text4->text(), QStringLiteral("Buffer库存状态信息统计"));
    EXPECT_EQ(v->window()->windowTitle(), QStringLiteral("Buffer库存状态信息统计"));
    grid::GridWindow& b = v->Picture1->grid();
    EXPECT_EQ(heads(b), (QStringList{" 库存名称 ", "Total in", "Total Out", "Max_Length", "Part Type Now In", "Part Type", "Part Qty"}));
    ASSERT_EQ(b.num_guan, 1);
    EXPECT_EQ(line(b, 1), (QStringList{"Line_B1", "4", "4", "1", "0", "0", "0"}));
    QStringList fromKovarun = printed.at(QStringLiteral("buffer MM_Model_Line_B1"));
    fromKovarun.prepend(QStringLiteral("Line_B1"));
    EXPECT_EQ(line(b, 1), fromKovarun);
    // Centred: the head box and seven heads of 1480 about the middle of the window (laid out
    // before the window showed, on the work area, whose width its frame narrows a little).
    EXPECT_NEAR(b.form().picture2.left() + (977.0 + 7 * 1480.0) / 2, ui::tw::twips(v->width()) / 2, 150.0);
    EXPECT_NEAR(ui::tw::left(v->Text4) + ui::tw::width(v->Text4) / 2, ui::tw::twips(v->width()) / 2, 150.0);
}

// A tank filled and drained at once, made in the model, saved with 另存为 and opened again with
// 打开, run with the run button to 50 and reported by 统计Tank. By hand: the source F of rate 10
// fills T1 (capacity 100), from which P1 (capacity 8, rated flow 4) takes 4 from t = 2 on, so the
// level is 10 + 6 (k - 1) at clock k, full at 16 and full from 17 to 50: in 10 + 15 x 10 + 34 x 4
// = 296, out 49 x 4 = 196, holding 100, full 34 of 50 (68 %), never empty, never set up or broken.
TEST_F(Statistics, ATankFilledAndDrainedAtOnceReportsItsFullTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    namespace CreateKind = Model_base::CreateKind;
    fluid& f = *Model_base::fluid_At(withElement(QStringLiteral("F"), CreateKind::Fluid)->ele_ID);
    f.interval = QStringLiteral("10");
    f.pushStr = QStringLiteral("flow_to = array(MM_Model_T1, 10)");
    kova::pipe& t = *Model_base::pipe_At(withElement(QStringLiteral("T1"), CreateKind::Tank)->ele_ID);
    t.input_NumStr = QStringLiteral("100");
    kova::pipe& p = *Model_base::pipe_At(withElement(QStringLiteral("P1"), CreateKind::Pipe)->ele_ID);
    p.input_NumStr = QStringLiteral("8");
    p.ct = QStringLiteral("4");
    p.pullStr = QStringLiteral("flow_from = array(MM_Model_T1, 4)");
    p.pushStr = QStringLiteral("flow_to = array(ship, 4)");
    const QString file = dir.filePath(QStringLiteral("drained.KVsim"));
    test::desktop().expectSaveFile(file);
    test::desktop().expectMsgBox(vbOK, QStringLiteral("模型保存完成！"));
    action("m_14")->trigger();
    settle();

    test::desktop().expectOpenFile(file);
    action("m_12")->trigger();
    settle();
    window->Text2->setText(QStringLiteral("50"));
    window->Comd3->click();
    settle();
    ASSERT_EQ(Model_base::simu_Clock, 50.0f);
    tick("MM_Model_T1");
    action("m_staTank")->trigger();
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    grid::GridWindow& g = w->Picture1->grid();
    ASSERT_EQ(g.num_guan, 1);
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("T1"));
    EXPECT_EQ(line(g, 1), (QStringList{"296", "196", "100", "68", "0", "32", "100", "0", "0"}));
}

TEST_F(Statistics, ElementStatisticsPicksTheReportOfTheSelectedNode)
{
    test::desktop().expectMsgBox(vbOK, QStringLiteral("请点击选择要显示信息的节点！"));
    action("m_staElement")->trigger();
    openAndRun();
    controls::TreeView& tree = Model_base::model_tree();
    Model_base::sel_TreeNode = tree.indexOf(QStringLiteral("MM_Model_Line_M1"));
    action("m_staElement")->trigger();
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(line(w->Picture1->grid(), 1), (QStringList{"40", "60", "0", "0", "0", "0", "4"}));

    // The machine's state: idle since 18.5, an empty input queue.
    tick("MM_Model_Line_M1");
    action("m_explode")->trigger();
    ui::ReportWindow* v = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Text4->text(), QStringLiteral("Machine状态信息统计"));
    const QStringList state = line(v->Picture1->grid(), 1);
    EXPECT_EQ(state[0], QStringLiteral("Line_M1"));
    EXPECT_EQ(state.mid(2), (QStringList{"0", "0", "0"}));

    // A part source picked: its row in the machine report.
    Model_base::sel_TreeNode = tree.indexOf(QStringLiteral("MM_Model_Line_P1"));
    action("m_staElement")->trigger();
    EXPECT_EQ(line(w->Picture1->grid(), 1), (QStringList{"4", "0", "0", "4"}));
}

TEST_F(Statistics, TheReportKeepsItsRowNamesAndClosingLeavesTheTreeAsTheRunSetIt)
{
    openAndRun();
    tick("MM_Model_Line_M1");
    action("m_74")->trigger();
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    // A script service or a status pie reuses the tables; the window keeps what it showed.
    Model_base::sta_MacName[1] = QStringLiteral("overwritten");
    EXPECT_EQ(w->Picture1->grid().rowHeadText(1), QStringLiteral("Line_M1"));

    // During a run the tree is disabled; closing the report leaves it so.
    window->model_tree->setEnabled(false);
    w->window()->close();
    settle();
    EXPECT_FALSE(window->model_tree->isEnabled());
    EXPECT_TRUE(window->layoutWindow()->isVisible());
}

// The machine report asked for while the run goes on, with more machines ticked than its table's
// 1000 rows: it shows the first 1000 with the message, said once, and the run goes on to its
// length (it used to stop after the next event, with no word of its own).
TEST_F(Statistics, AFullReportAskedForDuringARunShowsWhatFitsAndTheRunGoesOn)
{
    test::desktop().expectOpenFile(kGolden);
    action("m_12")->trigger();
    settle();
    // 1001 machines beside the line, idle, every one ticked with the line's machine.
    for (int i = 1; i <= 1001; ++i) {
        ModelPtr n;
        ASSERT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, QStringLiteral("X%1").arg(i),
                                            Model_base::CreateKind::Machine, 0, {}, n));
        ASSERT_TRUE(Model_base::create_DefaultEle(n));
        tick(n->fullName().toLatin1().constData());
    }
    tick("MM_Model_Line_M1");
    window->Text2->setText(QStringLiteral("20"));
    // The command at the run loop's first yield to the window system past clock 0.
    float askedAt = -1.0f;
    bool enabled = false;
    test::desktop().setDoEventsHook([&] {
        if (askedAt >= 0.0f || Model_base::simu_Clock <= 0.0f)
            return;
        askedAt = Model_base::simu_Clock;
        enabled = action("m_74")->isEnabled();
        test::desktop().expectMsgBox(vbOK, QStringLiteral("统计表行数已达上限1000行，不能再写入统计信息，请核查！"));
        action("m_74")->trigger();
    });
    window->Comd3->click();
    settle();
    test::desktop().setDoEventsHook({});
    ASSERT_GT(askedAt, 0.0f);
    EXPECT_LT(askedAt, 20.0f);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Model_base::simu_Clock, 20.0f);
    EXPECT_EQ(frmMDI::last_RunEnd(), frmMDI::RunEnd::RunLength);
    EXPECT_EQ(Model_base::run_OK, 1);
    ui::ReportWindow* w = ui::report_Window(ReportKind::Machines);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Module1::grid_Slot(int(ReportKind::Machines)).grid_rowTotal, 1000);
    grid::GridWindow& g = w->Picture1->grid();
    // The tree's order: the line's machine came first, then X1 onwards.
    EXPECT_EQ(g.rowHeadText(1), QStringLiteral("Line_M1"));
    EXPECT_EQ(g.rowHeadText(2), QStringLiteral("X1"));
    // The line's machine as it stood when asked: its shares add up to the whole clock.
    double sum = 0.0;
    for (int c = 1; c <= 6; ++c)
        sum += vb::toDouble(Variant(line(g, 1)[c - 1]));
    EXPECT_NEAR(sum, 100.0, 0.01);
    EXPECT_EQ(line(g, 2), (QStringList{"100", "0", "0", "0", "0", "0", "0"}));
}

// The daily plan report of a push station numbers its rows by day: a completed day without
// products keeps its row, one empty line under its own number, and the days after it keep
// theirs. A plan of days {2, 0, 1}: day 1 made A (10 planned, 9 made) and C (5, 5), day 2 had
// nothing, day 3 has begun (the clock 25 is past two days of 10) with 8 of B, of which the
// station's entry for product 2 counts 6.
TEST_F(Statistics, TheDailyPlanReportKeepsADayWithoutProductsUnderItsNumber)
{
    using namespace Model_base;
    // Variables real unless integer is asked for.
    auto make = [](model& parent, const char* name, int kind, float initial = 0.0f, bool integer = false) {
        ModelPtr n;
        EXPECT_TRUE(create_Node(parent, QString::fromUtf8(name), kind, kind == CreateKind::Variable && !integer ? 1 : 0, {},
                                n));
        if (n)
            n->initial_Value = initial;
        return n;
    };
    ASSERT_TRUE(product_Node);
    model* bom = nullptr;
    for (model* c = product_Node->Child_Head->NextNode.get(); c; c = c->NextNode.get())
        if (c->name.startsWith(QLatin1String("prt_BOM(")))
            bom = c;
    ASSERT_TRUE(bom && bom->data);
    for (int j = 1; j <= 3; ++j)
        bom->data->set_Data(7, 2, j, 0, 0, QString(QChar('A' + j - 1)));

    ModelPtr t = make(*model_MainNode, "T1", CreateKind::Module);
    t->initial_ValueS = QStringLiteral("TStation");
    ModelPtr plan = make(*t, "Plan", CreateKind::Module);
    for (const char* v : {"cur_day", "product_numPrt(5)", "product_Type(5,3)", "product_Round(5,3)", "product_Remain(5,3)"})
        make(*plan, v, CreateKind::Variable);
    make(*plan, "plan_Interval", CreateKind::Variable, 10.0f);
    make(*t, "num_Product", CreateKind::Variable, 2.0f);
    ModelPtr index = make(*t, "Sta_INDEX(4)", CreateKind::Variable, 0.0f, true);
    index->data->set_Data(5, 2, 1, 0, 0, QStringLiteral("2"));
    index->data->set_Data(5, 2, 2, 0, 0, QStringLiteral("1"));
    ModelPtr info = make(*t, "Sta_info(4,2)", CreateKind::Variable);
    info->data->set_Data(6, 3, 2, 2, 0, QStringLiteral("2"));  // entry 2 counts product 2
    info->data->set_Data(6, 3, 1, 2, 0, QStringLiteral("3"));
    rebuild_NodeList();
    // The values as a run leaves them in the running script.
    vbs::ScriptControl& sc = Model_function::new_MainEngine();
    ASSERT_TRUE(re_genVBS(sc));
    ASSERT_TRUE(init_varValue(sc));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral(
        "MM_Model_T1_Plan_cur_day = 3\r\n"
        "MM_Model_T1_Plan_product_numPrt(1) = 2 : MM_Model_T1_Plan_product_numPrt(2) = 0\r\n"
        "MM_Model_T1_Plan_product_numPrt(3) = 1\r\n"
        "MM_Model_T1_Plan_product_Type(1,1) = 1 : MM_Model_T1_Plan_product_Type(1,2) = 3\r\n"
        "MM_Model_T1_Plan_product_Type(3,1) = 2\r\n"
        "MM_Model_T1_Plan_product_Round(1,1) = 10 : MM_Model_T1_Plan_product_Round(1,2) = 5\r\n"
        "MM_Model_T1_Plan_product_Round(3,1) = 8\r\n"
        "MM_Model_T1_Plan_product_Remain(1,1) = 9 : MM_Model_T1_Plan_product_Remain(1,2) = 5\r\n"
        "MM_Model_T1_Sta_info(2,1) = 6 : MM_Model_T1_Sta_info(1,1) = 99\r\n")));
    simu_Clock = 25.0f;
    tick("MM_Model_T1");
    action("m_staPlan")->trigger();
    settle();
    ui::ReportWindow* w = ui::report_Window(ReportKind::Variables);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text4->text(), QStringLiteral("推式工位：T1 日计划信息统计"));
    grid::GridWindow& g = w->Picture1->grid();
    EXPECT_EQ(Module1::grid_Slot(int(ReportKind::Variables)).grid_rowTotal, 3);
    ASSERT_EQ(g.num_chuguan, 4);
    EXPECT_EQ(g.num_guan, 3);
    // Day numbers stand at each row's first line; the spanning column (the number of products)
    // is shown once per row.
    const struct {
        int line;
        const char* day;
        QStringList cells;
    } shown[] = {
        {1, " 1", {"2", "A", "10", "9"}},
        {3, " 2", {"", "", "", ""}},
        {4, " 3", {"1", "B", "8", "6"}},
    };
    for (const auto& r : shown) {
        EXPECT_EQ(g.rowHeadText(r.line), QString::fromUtf8(r.day)) << r.line;
        EXPECT_EQ(line(g, r.line), r.cells) << r.line;
    }
    EXPECT_EQ(line(g, 2).mid(1), (QStringList{"C", "5", "5"}));
    EXPECT_EQ(g.rowHeadText(2), QStringLiteral(" 1"));
}

// The two layouts no report command shows: the numbered heads and the buffer report's heads
// begin where the head box stands; the numbered ones leave the title and the row head.
TEST(ReportLayouts, TheNumberedAndBufferLayoutsKeepTheHeadBoxWhereItStands)
{
    using namespace Model_base;
    const struct {
        ReportLayout layout;
        QStringList heads;
    } cases[] = {
        {numbered_Layout(3), {" 1", " 2", " 3"}},
        {numbered_Layout(1), {" 1"}},
        {buffer_Layout(3), {"Total In", "Total Out", "Max_Length"}},
        {buffer_Layout(8),
         {"Total In", "Total Out", "Max_Length", "Prt_Type Now in", "Part Type", "Part Qty", "Part Type", "Part Qty"}},
        {buffer_Layout(7), {"Total In", "Total Out", "Max_Length", "Prt_Type Now in", "Part Type", "Part Qty", "Part Type"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.layout.heads, c.heads) << c.heads.size();

    grid::GridWindow& v = report_Grids::grid(ReportKind::Variables);
    v.form().picture2.moveLeft(700.0);
    report_Grids::title(ReportKind::Variables) = QStringLiteral("Variable元素使用信息统计");
    report_Grids::row_Head(ReportKind::Variables) = QStringLiteral(" 序号 ");
    set_ReportLayout(ReportKind::Variables, numbered_Layout(4), 4);
    EXPECT_DOUBLE_EQ(v.form().picture2.left(), 700.0);
    EXPECT_DOUBLE_EQ(v.form().colWidth, 1362.0);
    EXPECT_EQ(v.Label3, (std::vector<QString>{" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(report_Grids::title(ReportKind::Variables), QStringLiteral("Variable元素使用信息统计"));
    EXPECT_EQ(report_Grids::row_Head(ReportKind::Variables), QStringLiteral(" 序号 "));

    grid::GridWindow& b = report_Grids::grid(ReportKind::Buffers);
    b.form().picture2.moveLeft(450.0);
    set_ReportLayout(ReportKind::Buffers, buffer_Layout(5), 5);
    EXPECT_DOUBLE_EQ(b.form().picture2.left(), 450.0);
    EXPECT_DOUBLE_EQ(b.form().colWidth, 1920.0);
    EXPECT_EQ(b.Label3.size(), 5u);
    EXPECT_EQ(report_Grids::title(ReportKind::Buffers), QStringLiteral("buffer库存状态信息统计"));
    EXPECT_EQ(report_Grids::row_Head(ReportKind::Buffers), QStringLiteral(" 库存名称 "));
}

TEST(ReportName, OnlyTheModelsPrefixIsCut)
{
    EXPECT_EQ(Model_base::report_Name(QStringLiteral("MM_Model_Line_M1")), QStringLiteral("Line_M1"));
    EXPECT_EQ(Model_base::report_Name(QStringLiteral("Model Initialize")), QStringLiteral("Model Initialize"));
    EXPECT_EQ(Model_base::report_Name(QStringLiteral("MM_System_x")), QStringLiteral("MM_System_x"));
    EXPECT_EQ(Model_base::report_Name(QStringLiteral("MM_Model_")), QString());
    EXPECT_EQ(Model_base::report_Name(QStringLiteral("abc")), QStringLiteral("abc"));
}

}  // namespace
