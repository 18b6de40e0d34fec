// Labour end to end: a crew's units made at its home camp answer the calls of two machines from
// two camps, walk their routes over Path groups, wait for and work with the machines and are
// released at the machines' finish, through the run command and the engine's own handlers.
#include "handling_run_support.h"

#include "datatables/Mdata.h"
#include "engine/handling/Labor.h"
#include "engine/handling/PathNetwork.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/NodeFactory.h"
#include "engine/run/RunChecks.h"
#include "platform/automation/Convert.h"
#include "engine/script/SystemFunctions.h"

#include <algorithm>

namespace kova::test {
namespace {

using namespace Model_base;

class LaborRunTest : public HandlingRunTest {
protected:
    // A Path group between two nodes.
    static void path(const QString& name, const QString& from, const QString& to, const QString& length)
    {
        ModelPtr g = make(main(), name, CreateKind::Path);
        ASSERT_TRUE(create_PathGroup(*g, QStringLiteral("1000"), length, {}, {}, {}));
        for (const auto& [count, table, end] : {std::tuple{"num_Start", "start_INFO(100)", from},
                                                std::tuple{"num_End", "end_INFO(100)", to}}) {
            set_ChildValue(*g, QString::fromLatin1(count), QStringLiteral("1"));
            ModelPtr c;
            find_ChildByName(*g, QString::fromLatin1(table), c);
            c->data->set_Data(7, 2, 1, 0, 0, end);
        }
    }
    // A machine of cycle time 5 that needs units of the crew at a work place and pulls its one
    // part from a queue that an active source fills at `first`.
    static machine& station(const QString& name, const QString& place, int units, float first)
    {
        const QString queue = QStringLiteral("Q") + name;
        buf(queue);
        ModelPtr s = make(main(), name + QStringLiteral("_in"), CreateKind::Part);
        EXPECT_TRUE(create_PartEle(*s, s->name, 1, QStringLiteral("1000"), first, 1, {}, {},
                                   pushTo(QStringLiteral("MM_Model_") + queue)));
        ModelPtr n = make(main(), name, CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*n, MachineType::Production, QStringLiteral("5"), QStringLiteral("1"),
                                      QStringLiteral("1"), {}, {}, {}, {},
                                      QStringLiteral("pull_from = array(\"MM_Model_") + queue + QStringLiteral("\")\r\n"),
                                      pushTo(QStringLiteral("ship"))));
        machine& m = *all_Machine[n->ele_ID];
        m.set_Labor(++m.num_Labor, QStringLiteral("MM_Model_Crew"), units, QStringLiteral("MM_Model_") + place);
        return m;
    }
    static const buffer& queueOf(const QString& name) { return *buffer_At(node_ByFullName(QStringLiteral("MM_Model_") + name)->ele_ID); }
    static std::vector<const Part*> unitsIn(const QString& name)
    {
        std::vector<const Part*> v;
        for (const Part* p = queueOf(name).head->NextNode.get(); p; p = p->NextNode.get())
            if (p->used_ID == PartRole::LaborUnit)
                v.push_back(p);
        return v;
    }
    static QString campOf(int entry)
    {
        ModelPtr c;
        find_ChildByName(*node_ByFullName(QStringLiteral("MM_Model_Crew")), QStringLiteral("camp_INFO(100)"), c);
        return vb::toString(c->data->get_Data(7, 2, entry, 0, 0));
    }
};

TEST_F(LaborRunTest, CallsAreAnsweredFromTwoCampsAndTheUnitsWalkTheirRoutes)
{
    buf(QStringLiteral("CampA"));
    buf(QStringLiteral("W1"));
    buf(QStringLiteral("W2"));
    ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
    LaborSettings s;
    s.units = QStringLiteral("2");
    s.camp = QStringLiteral("MM_Model_CampA");
    ASSERT_TRUE(create_LaborGroup(*crew, s));
    path(QStringLiteral("P1"), QStringLiteral("MM_Model_CampA"), QStringLiteral("MM_Model_W1"), QStringLiteral("10"));
    path(QStringLiteral("P2"), QStringLiteral("MM_Model_W1"), QStringLiteral("MM_Model_W2"), QStringLiteral("20"));
    path(QStringLiteral("P3"), QStringLiteral("MM_Model_CampA"), QStringLiteral("MM_Model_W2"), QStringLiteral("50"));
    machine& m1 = station(QStringLiteral("M1"), QStringLiteral("W1"), 1, 0.0f);
    machine& m2 = station(QStringLiteral("M2"), QStringLiteral("W2"), 2, 10.0f);

    // M1 calls at 0: a unit walks CampA -> W1 (10 at speed 10) and M1 works from 1 to 6.
    setRunLength(QStringLiteral("3"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    ASSERT_EQ(unitsIn(QStringLiteral("W1")).size(), 1u);
    EXPECT_EQ(m1.status_ID, MachineStatus::Busy);
    EXPECT_EQ(m1.start_T, 1.0f);
    EXPECT_EQ(unitsIn(QStringLiteral("CampA")).size(), 1u);

    // Finished at 6: the unit is free at W1, which is a camp of the crew now.
    setRunLength(QStringLiteral("8"));
    RunDriver::run_ToEnd();
    const Part* first = unitsIn(QStringLiteral("W1")).at(0);
    EXPECT_EQ(first->occupied_ID, 0);
    EXPECT_EQ(first->num_Jobs, 1);
    EXPECT_EQ(first->work_T, 6.0f);   // on duty from 0 to 6
    EXPECT_EQ(first->used_workT, 5.0f);
    EXPECT_EQ(campOf(2), QStringLiteral("MM_Model_W1"));

    // M2 calls for 2 at 10: one unit from CampA, by the shortest route (P1 and P2, 30 long, not
    // P3 of 50: 3 time units), one from W1 (P2, 2); M2 starts when the second arrives.
    setRunLength(QStringLiteral("30"));
    RunDriver::run_ToEnd();
    ASSERT_EQ(run_OK, 1);
    const std::vector<const Part*> at2 = unitsIn(QStringLiteral("W2"));
    ASSERT_EQ(at2.size(), 2u);
    EXPECT_EQ(m2.start_T, 13.0f);
    std::vector<int> links{at2[0]->num_Path, at2[1]->num_Path};
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<int>{1, 2}));
    EXPECT_EQ(m2.Operation_Num, 1);
    EXPECT_EQ(campOf(3), QStringLiteral("MM_Model_W2"));
    for (const Part* u : at2) {
        EXPECT_EQ(u->occupied_ID, 0);  // released at M2's finish, 20
        EXPECT_EQ(u->calling_IDD, m2.mac_ID);
    }
    EXPECT_TRUE(unitsIn(QStringLiteral("CampA")).empty());
    EXPECT_TRUE(unitsIn(QStringLiteral("W1")).empty());
}

// A unit walks CampA -> W1 (10 long) at its crew's speed: at 10 it is there at 1 and M1 starts;
// a speed of 0 or below 0 stops the run as the unit sets out, naming the crew.
TEST_F(LaborRunTest, AWalkingSpeedThatIsNoSpeedStopsTheRun)
{
    struct Case {
        const char* speed;
        const char* message;  // none: the run goes on
    } cases[] = {
        {"10", nullptr},
        {"-10", "元素：MM_Model_Crew当前速度为-10, 非法请核查!"},
        {"0", "元素：MM_Model_Crew当前速度为0, 非法请核查!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        TearDown();
        SetUp();
        buf(QStringLiteral("CampA"));
        buf(QStringLiteral("W1"));
        ModelPtr crew = make(main(), QStringLiteral("Crew"), CreateKind::Labor);
        LaborSettings s;
        s.camp = QStringLiteral("MM_Model_CampA");
        s.speed = QString::fromLatin1(c.speed);
        ASSERT_TRUE(create_LaborGroup(*crew, s));
        path(QStringLiteral("P1"), QStringLiteral("MM_Model_CampA"), QStringLiteral("MM_Model_W1"), QStringLiteral("10"));
        machine& m1 = station(QStringLiteral("M1"), QStringLiteral("W1"), 1, 0.0f);
        if (c.message)
            test::desktop().expectMsgBox(vbOK, QString::fromUtf8(c.message));
        setRunLength(QStringLiteral("3"));
        const RunDriver::Result r = RunDriver::run_ToEnd();
        if (c.message) {
            EXPECT_EQ(r.end, frmMDI::RunEnd::HandlerStop);
            EXPECT_EQ(run_OK, 0);
            continue;
        }
        EXPECT_EQ(r.end, frmMDI::RunEnd::RunLength);
        EXPECT_EQ(m1.status_ID, MachineStatus::Busy);
        EXPECT_EQ(m1.start_T, 1.0f);
    }
}

}  // namespace
}  // namespace kova::test
