// The station statistics from the station's variables as the running script holds them: the
// stock of a station by material, and the days of a push station's plan.
#include "../engine/script/support.h"

#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "grid/ReportGrids.h"
#include "planning/StationStatistics.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::HostTest;

namespace {

class StationStatistics : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        product_Node = make(main(), QStringLiteral("Product"));
        variable(*product_Node, QStringLiteral("prt_QTY(3,2)"), 1);
        variable(*product_Node, QStringLiteral("prt_outQTY(3,2)"), 1);
        ModelPtr bom = variable(*product_Node, QStringLiteral("prt_BOM(3)"), 2);
        for (int j = 1; j <= 3; ++j)
            bom->data->set_Data(7, 2, j, 0, 0, QString(QChar('A' + j - 1)));
        variable(*product_Node, QStringLiteral("num_BufPrt"), 0)->initial_Value = 3.0f;
        n_staRow = 0;
        n_staItem = 0;
    }
    ModelPtr station(const QString& name, const char* kind, float id)
    {
        ModelPtr s = make(main(), name);
        s->initial_ValueS = QString::fromLatin1(kind);
        variable(*s, QStringLiteral("id"), 0)->initial_Value = id;
        return s;
    }
    void run(const QString& statements)
    {
        ASSERT_TRUE(prepareMain());
        ASSERT_TRUE(frmMDI::mysc().executeStatement(statements));
    }
    static QStringList cells(int line, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << sta_Cell(line, c);
        return out;
    }
    static std::vector<int> rowLines()
    {
        return std::vector<int>(sta_itemLines.begin() + 1, sta_itemLines.begin() + 1 + n_staItem);
    }
};

TEST_F(StationStatistics, AStationsStockListsItsInputThenItsFinishedMaterialsAboveZero)
{
    ModelPtr s1 = station(QStringLiteral("S1"), "Station", 2.0f);
    ModelPtr s2 = station(QStringLiteral("S2"), "Station", 1.0f);
    // Station 2 holds 4 of A and 1.4 of C in input, 2.5 of B finished (rounded: 1 and 2, halves
    // to even); station 1 holds nothing above 0.
    run(QStringLiteral("MM_Model_Product_prt_QTY(1,2) = 4 : MM_Model_Product_prt_QTY(3,2) = 1.4\r\n"
                       "MM_Model_Product_prt_outQTY(2,2) = 2.5 : MM_Model_Product_prt_QTY(2,1) = -3\r\n"));
    collect_station_stock(*s1);
    collect_station_stock(*s2);
    ASSERT_EQ(n_staRow, 3);
    EXPECT_EQ(rowLines(), (std::vector<int>{3, 0}));
    EXPECT_EQ(cells(1, 1, 5), (QStringList{"MM_Model_S1", "3", "A", "输入物料", "4"}));
    EXPECT_EQ(cells(2, 3, 5), (QStringList{"C", "输入物料", "1"}));
    EXPECT_EQ(cells(3, 3, 5), (QStringList{"B", "制成品物料", "2"}));

    // The only station holds nothing: no line.
    n_staRow = 0;
    n_staItem = 0;
    collect_station_stock(*s2);
    EXPECT_EQ(n_staRow, 0);
    EXPECT_EQ(rowLines(), (std::vector<int>{0}));
}

TEST_F(StationStatistics, APushStationsPlanListsItsCompletedDaysAndTheDayBegun)
{
    ModelPtr t = station(QStringLiteral("T1"), "TStation", 1.0f);
    ModelPtr plan = make(*t, QStringLiteral("Plan"));
    for (const char* v : {"cur_day", "product_numPrt(5)", "product_Type(5,3)", "product_Round(5,3)", "product_Remain(5,3)"})
        variable(*plan, QString::fromLatin1(v), 1);
    variable(*plan, QStringLiteral("plan_Interval"), 1)->initial_Value = 10.0f;
    variable(*t, QStringLiteral("num_Product"), 0)->initial_Value = 2.0f;
    ModelPtr index = variable(*t, QStringLiteral("Sta_INDEX(4)"), 0);
    index->data->set_Data(5, 2, 1, 0, 0, QStringLiteral("2"));
    index->data->set_Data(5, 2, 2, 0, 0, QStringLiteral("1"));
    ModelPtr info = variable(*t, QStringLiteral("Sta_info(4,2)"), 1);
    info->data->set_Data(6, 3, 2, 2, 0, QStringLiteral("2"));  // entry 2 counts product 2
    info->data->set_Data(6, 3, 1, 2, 0, QStringLiteral("3"));
    // Day 1 made A (10 planned, 9 made) and C (5, 5); day 2 nothing; day 3 plans 8 of B, of
    // which the station's entry for product 2 counts 6 so far.
    run(QStringLiteral("MM_Model_T1_Plan_cur_day = 3\r\n"
                       "MM_Model_T1_Plan_product_numPrt(1) = 2 : MM_Model_T1_Plan_product_numPrt(3) = 1\r\n"
                       "MM_Model_T1_Plan_product_Type(1,1) = 1 : MM_Model_T1_Plan_product_Type(1,2) = 3\r\n"
                       "MM_Model_T1_Plan_product_Type(3,1) = 2\r\n"
                       "MM_Model_T1_Plan_product_Round(1,1) = 10 : MM_Model_T1_Plan_product_Round(1,2) = 5\r\n"
                       "MM_Model_T1_Plan_product_Round(3,1) = 8\r\n"
                       "MM_Model_T1_Plan_product_Remain(1,1) = 9 : MM_Model_T1_Plan_product_Remain(1,2) = 5\r\n"
                       "MM_Model_T1_Sta_info(2,1) = 6 : MM_Model_T1_Sta_info(1,1) = 99\r\n"));
    simu_Clock = 25.0f;  // past 2 day lengths: day 3 has begun
    collect_plan_statistics(*t);
    ASSERT_EQ(n_staRow, 3);
    EXPECT_EQ(rowLines(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(cells(1, 1, 4), (QStringList{"2", "A", "10", "9"}));
    EXPECT_EQ(cells(2, 2, 4), (QStringList{"C", "5", "5"}));
    EXPECT_EQ(cells(3, 1, 4), (QStringList{"1", "B", "8", "6"}));
    EXPECT_EQ(report_Grids::title(ReportKind::Variables), QStringLiteral("推式工位：T1 日计划信息统计"));

    // At exactly 2 day lengths day 3 has not begun.
    n_staRow = 0;
    n_staItem = 0;
    simu_Clock = 20.0f;
    collect_plan_statistics(*t);
    EXPECT_EQ(n_staRow, 2);
    EXPECT_EQ(rowLines(), (std::vector<int>{2, 0}));
}

}  // namespace
