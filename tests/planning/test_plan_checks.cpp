// The plan and planned-stop checks: repeat counts of the monthly and weekly plans, mode numbers
// of 0, stop moments and repair durations of 0 and overlapping stop spans; and the group walk,
// which never leaves the table.
#include "../engine/model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "planning/PlanChecks.h"
#include "planning/PlanningTables.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

class PlanChecks : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        station_ = make(main(), QStringLiteral("T1"));
        plan_ = make(*station_, QStringLiteral("Plan"));
    }
    // A text table of groups: each group a list of rows of texts from column 1; groups counted
    // in the data object.
    ModelPtr table(model& owner, const QString& name, const std::vector<std::vector<QStringList>>& groups, int columns = 3)
    {
        int rows = 0;
        for (const auto& g : groups)
            rows += int(g.size());
        ModelPtr t = make(owner, name + QStringLiteral("(%1,%2)").arg(std::max(rows, 1)).arg(columns),
                          CreateKind::Variable, 2);
        int r = 0;
        for (const auto& g : groups)
            for (const QStringList& line : g) {
                ++r;
                for (int c = 0; c < line.size(); ++c)
                    t->data->set_Data(7, 3, r, c + 1, 0, line[c]);
            }
        t->data->num_Guan = int(groups.size());
        return t;
    }
    ModelPtr station_, plan_;
};

TEST_F(PlanChecks, RepeatCountsOfAMonthAddUpToFourAndOfAWeekToFive)
{
    struct Case {
        std::vector<std::vector<QStringList>> groups;
        int ok;
        const char* message;
    };
    const QString head = QStringLiteral("工位： MM_Model_T1");
    const Case months[] = {
        {{{{"3", "1", "1"}, {"", "2", "1"}, {"", "1", "2"}}}, 1, nullptr},
        {{{{"3", "1", "2"}, {"", "2", "2"}, {"", "1", "1"}}}, 0, "第  1 月度计划周模式循环次数之和不等于4 非法，请核查！ "},
        {{{{"1", "1", "4"}}, {{"2", "1", "1.5"}, {"", "2", "2.5"}}}, 1, nullptr},  // 2 + 2 (halves to even)
        {{{{"1", "1", "4"}}, {{"0", "1", "4"}}}, 0, "第  2 月度计划周模式循环次数之和不等于4 非法，请核查！ "},
        {{{{"2", "1", "2"}, {"", "0", "2"}}}, 0, " 月度计划定义信息第  2 行第2列周模式序号为0 非法，请核查！ "},
        {{{{"1", "-3", "4"}}}, 1, nullptr},  // only 0 is refused
        {{}, 1, nullptr},
    };
    for (const Case& c : months) {
        ModelPtr t = table(*plan_, QStringLiteral("Mplan_info"), c.groups);
        if (c.message)
            test::desktop().expectMsgBox(vbOK, head + QString::fromUtf8(c.message));
        EXPECT_EQ(check_Mplan(*t), c.ok) << (c.message ? c.message : "passes");
        unlink_Node(t);
    }
    ModelPtr week = table(*plan_, QStringLiteral("Wplan_info"), {{{"2", "1", "2"}, {"", "2", "3"}}});
    EXPECT_EQ(check_Wplan(*week), 1);
    ModelPtr four = table(*plan_, QStringLiteral("Wplan_info4"), {{{"1", "1", "4"}}});
    test::desktop().expectMsgBox(vbOK, head + QStringLiteral("第  1 周模式计划的日模式循环次数之和不等于5 非法，请核查！ "));
    EXPECT_EQ(check_Wplan(*four), 0);
    ModelPtr zero = table(*plan_, QStringLiteral("Wplan_info0"), {{{"1", "0", "5"}}});
    test::desktop().expectMsgBox(vbOK, head + QStringLiteral(" 周计划定义信息第  1 行第2列日模式序号为0 非法，请核查！ "));
    EXPECT_EQ(check_Wplan(*zero), 0);
}

TEST_F(PlanChecks, StopsOfZeroAndOverlappingOrTouchingSpansAreRefused)
{
    const QString head = QStringLiteral("工位： MM_Model_T1 计划停机定义信息第 ");
    struct Case {
        std::vector<std::vector<QStringList>> groups;
        const char* message;  // after the head; none: passes
    };
    const Case cases[] = {
        {{{{"1", "10", "5"}}, {{"2", "20", "5"}, {"", "30", "1"}}}, nullptr},
        {{{{"1", "0", "5"}}}, " 1 行第2列 停机时刻为0 非法，请核查！ "},
        {{{{"1", "10", "0"}}}, " 1 行第3列 修复时长为0 非法，请核查！ "},
        {{{{"1", "10", "5"}}, {{"1", "15", "5"}}}, " 1 行故障发生时间与第  2 故障时间段重叠，非法请核查！ "},  // touching
        // Row 2 lies inside row 1: row 1's own check finds it first.
        {{{{"1", "10", "20"}}, {{"1", "12", "2"}}}, " 1 行故障发生时间与第  2 故障时间段重叠，非法请核查！ "},
        {{{{"1", "-5", "-1"}}}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        ModelPtr t = table(*station_, QStringLiteral("Brk_info"), c.groups);
        if (c.message)
            test::desktop().expectMsgBox(vbOK, head + QString::fromUtf8(c.message));
        EXPECT_EQ(check_BrkInfo(*t), c.message ? 0 : 1) << (c.message ? c.message : "passes");
        unlink_Node(t);
    }
    // The inner span's own search finds nothing; the outer one's finds the inner row.
    ModelPtr t = table(*station_, QStringLiteral("Brk_info"), {{{"1", "10", "20"}}, {{"1", "12", "2"}}});
    EXPECT_EQ(find_BrkOverlap(*t, 2, 12.0f, 2.0f), 0);
    EXPECT_EQ(find_BrkOverlap(*t, 1, 10.0f, 20.0f), 2);
    EXPECT_EQ(find_BrkOverlap(*t, 0, 30.0f, 1.0f), 1);  // touches the end of row 1
    EXPECT_EQ(find_BrkOverlap(*t, 0, 31.0f, 1.0f), 0);
}

TEST_F(PlanChecks, GroupWalksStayInsideTheTable)
{
    ModelPtr t = table(*station_, QStringLiteral("Brk_info"), {{{"2", "10", "1"}, {"", "20", "1"}}, {{"1", "30", "1"}}});
    struct Case {
        int groups;
        const char* count1;
        std::vector<std::array<int, 3>> walk;
    };
    const Case cases[] = {
        {-1, "2", {{1, 1, 2}, {2, 3, 3}}},
        {2, "0", {{1, 1, 0}}},  // an empty group: the next would start on its row, empty too
        {2, "9", {{1, 1, 3}, {2, 4, 3}}},       // a count past the end stops at the last row
        {5, "2", {{1, 1, 2}, {2, 3, 3}, {3, 4, 3}}},  // groups past the end: one empty, then the walk ends
        {1000000, "-4", {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        t->data->set_Data(7, 3, 1, 1, 0, QString::fromLatin1(c.count1));
        std::vector<std::array<int, 3>> walk;
        for (const TableGroup& g : table_Groups(*t->data, c.groups))
            walk.push_back({g.number, g.first, g.last});
        EXPECT_EQ(walk, c.walk) << c.groups << " " << c.count1;
    }
    EXPECT_EQ(cell_Text(*t->data, 4, 1), QString());
    EXPECT_EQ(cell_Integer(*t->data, 1, 9), 0);
}

}  // namespace
