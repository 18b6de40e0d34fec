// Sleeping starts: a machine whose pull rule assigns constant arrays and found every buffer it
// names empty is not offered again until one of them gains a part. Random small models run once
// with every blocked start offered at every pass and once with sleeps; whatever the model can see
// (the rules' view of the rule arrays, the order and times of starts and finishes, the statistics,
// the lists left at the end) must be the same.
#include "support.h"

#include "engine/elements/ElementScript.h"
#include "engine/model/RetryAside.h"
#include "engine/model/RetryParked.h"
#include "engine/model/SleepingStarts.h"
#include "platform/automation/Convert.h"

#include <map>
#include <random>
#include <set>

namespace kova::test {
namespace {

class SleepingStartsTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // the elements' own handlers
    }

    // The rule arrays as the rules see them, appended to the script's trace.
    static QString traced(const QString& tag)
    {
        return QStringLiteral("If IsArray(pull_from) Then\r\n"
                              "trace = trace & \"%1:\" & pull_from(0) & \"/\" & match_any(0) & \"/\" & "
                              "match_attribute(0) & \"/\" & seen & \";\"\r\n"
                              "Else\r\n"
                              "trace = trace & \"%1:-;\"\r\n"
                              "End If\r\n")
            .arg(tag);
    }

    // A random model of a few buffers, sources and machines; the pull rules mix constant arrays
    // of buffers (which may sleep) with rules that count, pull from a machine or match.
    void build(uint32_t seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int nb = pick(2, 5);
        const int nm = pick(3, 8);
        const int ns = pick(1, 3);
        auto bufName = [](int i) { return QStringLiteral("MM_Model_B%1").arg(i); };
        auto anyBuf = [&] { return bufName(pick(1, nb)); };
        for (int i = 1; i <= nb; ++i) {
            const bool min = pick(0, 7) == 0;
            buffer& b = buf(QStringLiteral("B%1").arg(i), min ? BufferMode::Min : BufferMode::Default);
            if (min)
                b.thre_T = QStringLiteral("1.5");
            b.num_limit = pick(0, 2) == 0 ? pick(1, 3) : 1000;
            b.actOnInputStr = traced(QStringLiteral("b%1").arg(i));
        }
        // Machines without a pull rule take pushes; only they may be pushed into.
        std::vector<bool> pushed(nm + 1, false);
        for (int i = 1; i <= nm; ++i)
            pushed[i] = pick(0, 5) == 0;
        for (int i = 1; i <= nm; ++i) {
            QString pull;
            if (!pushed[i]) {
                switch (pick(0, 13)) {
                case 0:
                    pull = QStringLiteral("k%1 = k%1 + 1\r\npull_from = array(%2)").arg(i).arg(anyBuf());
                    break;
                case 1:
                    pull = QStringLiteral("match_any = array(%1, %2)").arg(anyBuf()).arg(pick(1, 2));
                    break;
                case 2:
                    pull = QStringLiteral("pull_from = array(MM_Model_M%1)").arg(pick(1, nm));
                    break;
                case 3:
                    pull = QStringLiteral("pull_from = array(%1, wait, %2)").arg(anyBuf(), anyBuf());
                    break;
                case 4:
                case 5:
                    pull = QStringLiteral("pull_from = array(%1, %2)").arg(anyBuf(), anyBuf());
                    break;
                case 6:
                    // Constants only, one in a variable of its own: a pass that offers only the last
                    // start it passed over would not leave that variable as the full pass does.
                    pull = QStringLiteral("seen = \"M%1\"\r\npull_from = array(%2)").arg(i).arg(anyBuf());
                    break;
                default:
                    pull = QStringLiteral("pull_from = array(%1)").arg(anyBuf());
                    break;
                }
            }
            QString push;
            const int to = pick(0, 5);
            std::vector<int> takers;
            for (int j = 1; j <= nm; ++j)
                if (pushed[j] && j != i)
                    takers.push_back(j);
            if (to == 0)
                push = QStringLiteral("push_to = array(ship)");
            else if (to == 1 && !takers.empty())
                push = QStringLiteral("push_to = array(MM_Model_M%1)").arg(takers[pick(0, int(takers.size()) - 1)]);
            else
                push = QStringLiteral("push_to = array(%1)").arg(anyBuf());
            machine& m = mac(QStringLiteral("M%1").arg(i), pull, push);
            if (pull.startsWith(QLatin1String("pull_from")) && !pull.contains(QLatin1String("MM_Model_M")))
                constantPull_.insert(m.mac_ID);
            m.ct = QString::number(0.5 * pick(1, 6));
            m.actOnStartStr = traced(QStringLiteral("s%1").arg(i));
            m.actOnFinishStr = traced(QStringLiteral("f%1").arg(i));
            if (pick(0, 3) == 0) {
                m.num_Setup = 1;
                m.set_modeStr(1, QStringLiteral("Noofoperation"));
                m.set_valueStr(1, QString::number(pick(1, 3)));
                m.set_setupTime(1, QString::number(pick(1, 3)));
            }
            if (pick(0, 3) == 0) {
                m.num_Break = 1;
                m.set_modeBreak(1, QStringLiteral("AvailableTime"));
                m.set_btwStr(1, QString::number(pick(3, 9)));
                m.set_breakTime(1, QString::number(pick(1, 4)));
            }
        }
        for (int i = 1; i <= ns; ++i) {
            Part& s = source(QStringLiteral("S%1").arg(i), 1, QStringLiteral("push_to = array(%1)\r\n").arg(anyBuf()));
            s.interval = QString::number(0.5 * pick(1, 8));
        }
    }

    // A random line of buffers that push (mode Max, so that each part waits with an exit event):
    // sources of their own part types push into them, and they push on into machines without a
    // pull rule, into smaller buffers or out; some machines pull from them, which withdraws the
    // exits of the parts they take. Slow machines pile parts up behind blocked exits.
    void buildPushing(uint32_t seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int nb = pick(2, 4);
        const int nm = pick(2, 4);
        auto bufName = [](int i) { return QStringLiteral("MM_Model_B%1").arg(i); };
        auto macName = [](int i) { return QStringLiteral("MM_Model_M%1").arg(i); };
        std::vector<bool> pulls(nm + 1, false);
        for (int i = 1; i <= nm; ++i)
            pulls[i] = pick(0, 3) == 0;
        for (int i = 1; i <= nb; ++i) {
            QString push;
            const int to = pick(0, 5);
            const int m = pick(1, nm);
            if (to == 0)
                push = QStringLiteral("push_to = array(ship)");
            else if (to == 1 && i < nb)
                push = QStringLiteral("push_to = array(%1)").arg(bufName(pick(i + 1, nb)));
            else if (!pulls[m])
                push = QStringLiteral("push_to = array(%1)").arg(macName(m));
            else
                push = QStringLiteral("push_to = array(wait)");
            buffer& b = buf(QStringLiteral("B%1").arg(i), BufferMode::Max, push);
            b.thre_T = QString::number(0.5 * pick(0, 2));
            b.num_limit = pick(0, 2) == 0 ? pick(1, 4) : 1000;
            b.actOnInputStr = traced(QStringLiteral("b%1").arg(i));
        }
        for (int i = 1; i <= nm; ++i) {
            const QString pull = pulls[i] ? QStringLiteral("pull_from = array(%1)").arg(bufName(pick(1, nb))) : QString();
            const QString push = pick(0, 2) == 0 ? QStringLiteral("push_to = array(%1)").arg(bufName(nb))
                                                 : QStringLiteral("push_to = array(ship)");
            machine& m = mac(QStringLiteral("M%1").arg(i), pull, push);
            m.ct = QString::number(0.5 * pick(1, 8));
            m.actOnStartStr = traced(QStringLiteral("s%1").arg(i));
        }
        for (int i = 1; i <= pick(1, 3); ++i) {
            Part& s = source(QStringLiteral("S%1").arg(i), 1, QStringLiteral("push_to = array(%1)\r\n").arg(bufName(pick(1, nb))));
            s.interval = QString::number(0.5 * pick(1, 4));
        }
    }

    // A new test model of this seed (by build, or another builder), to run to 40, its offers and
    // exits parked not counted yet.
    void fresh(uint32_t seed, void (SleepingStartsTest::*make)(uint32_t) = &SleepingStartsTest::build)
    {
        TearDown();
        SetUp();
        constantPull_.clear();
        (this->*make)(seed);
        setRunLength(QStringLiteral("40"));
        blockedStarts_ = 0;
        maxParked_ = 0;
    }
    void freshPushing(uint32_t seed) { fresh(seed, &SleepingStartsTest::buildPushing); }

    // What the model shows after a run: the script's trace and counters, the machines' and
    // buffers' figures, the lists, and every start and finish that did more than wait, with its
    // clock.
    std::vector<QString> outcome(const RunDriver::Result& r) const
    {
        using namespace Model_base;
        std::vector<QString> v;
        v.push_back(QStringLiteral("end %1 at %2, %3 events").arg(static_cast<int>(r.end)).arg(r.clock).arg(r.events));
        v.push_back(vb::toString(script_Global(QStringLiteral("trace"))));
        for (int i = 1; i <= 8; ++i)
            v.push_back(vb::toString(script_Global(QStringLiteral("k%1").arg(i))));
        for (int id = 1; id <= max_MachineID; ++id) {
            const machine* m = machine_At(id);
            if (!m)
                continue;
            v.push_back(QStringLiteral("M%1 st %2 in %3/%4 w %5 ops %6 work %7 wait %8 block %9")
                            .arg(id)
                            .arg(m->status_ID)
                            .arg(m->input_Type)
                            .arg(m->input_Index)
                            .arg(m->wait_ID)
                            .arg(m->Operation_Num)
                            .arg(m->work_T)
                            .arg(m->wait_T)
                            .arg(m->block_T)
                        + QStringLiteral(" setup %1 break %2 queue %3")
                              .arg(m->setup_T)
                              .arg(m->break_T)
                              .arg(inBuffer_At(id) ? inBuffer_At(id)->Nparts() : -1));
        }
        for (int id = 1; id <= max_BufferID; ++id) {
            const buffer* b = buffer_At(id);
            if (b)
                v.push_back(QStringLiteral("B%1 in %2 out %3 max %4 now %5")
                                .arg(id)
                                .arg(b->total_In)
                                .arg(b->total_Out)
                                .arg(b->max_Length)
                                .arg(b->Nparts()));
        }
        for (int id = 1; id <= max_PartID; ++id)
            v.push_back(QStringLiteral("shipped %1: %2").arg(id).arg(prt_Shipped[id]));
        retry_PutBackAll();  // the exits parked, in their places
        for (const RetryRecord& e : event_retryList)
            v.push_back(QStringLiteral("retry %1 %2 %3 %4 %5")
                            .arg(static_cast<int>(e.event.eventClass))
                            .arg(e.event.element)
                            .arg(e.event.subKind)
                            .arg(e.event.extra)
                            .arg(e.result));
        for (int32_t i = 1; i <= event_List.count(); ++i) {
            const EventRecord& e = event_List.row(i);
            v.push_back(QStringLiteral("event %1 %2 %3 %4")
                            .arg(static_cast<int>(e.eventClass))
                            .arg(e.element)
                            .arg(e.subKind)
                            .arg(e.time));
        }
        v.insert(v.end(), machineLog_.begin(), machineLog_.end());
        return v;
    }

    // Runs the model to the run length, logging the machine events that did more than wait.
    RunDriver::Result run(bool sleeps)
    {
        const ScopedEventHandler logged = logging(sleeps);
        return RunDriver::run_ToEnd();
    }

    // The same in runs of a few events each, resumed until the run length (40): the retry list
    // after each run (between runs every start is listed again, in its place), and at the end
    // what the model shows.
    std::vector<QString> runInSlices(bool sleeps, int64_t events)
    {
        const ScopedEventHandler logged = logging(sleeps);
        std::vector<QString> v;
        RunDriver::Result r;
        for (int slice = 0; slice < 1000; ++slice) {
            r = RunDriver::run_Events(events);
            QString lists = QStringLiteral("run %1 at %2:").arg(static_cast<int>(r.end)).arg(r.clock);
            // The exits parked stay parked into the next run every other slice; they are listed in
            // their places every time.
            if (slice % 2 == 1)
                Model_base::retry_PutBackAll();
            std::vector<RetryRecord> all = Model_base::retry_Parked();
            all.insert(all.end(), Model_base::event_retryList.begin(), Model_base::event_retryList.end());
            std::stable_sort(all.begin(), all.end(),
                             [](const RetryRecord& a, const RetryRecord& b) { return a.rank < b.rank; });
            lists += QStringLiteral(" %1 entries").arg(Model_base::n_retryEvent());
            for (const RetryRecord& e : all)
                lists += QStringLiteral(" %1/%2/%3/%4")
                             .arg(static_cast<int>(e.event.eventClass))
                             .arg(e.event.element)
                             .arg(e.event.subKind)
                             .arg(e.event.extra);
            v.push_back(lists);
            // A run stopped among the events at the run length cannot be resumed.
            if (r.end != frmMDI::RunEnd::Stopped || !(r.clock < 40.0f))
                break;
        }
        const std::vector<QString> o = outcome(r);
        v.insert(v.end(), o.begin(), o.end());
        return v;
    }

    ScopedEventHandler logging(bool sleeps)
    {
        Model_base::sleeping_Starts().set_Allowed(sleeps);
        machineLog_.clear();
        blockedOf_.clear();
        starts_.clear();
        return ScopedEventHandler(EventClass::Machine, [this](const EventRecord& ev) {
            machine* m = Model_base::machine_At(ev.element);
            const HandlerResult r = ev.subKind == 1 ? m->Start_Action() : m->Finish_action();
            maxParked_ = std::max(maxParked_, Model_base::retry_ParkedCount());
            maxRetry_ = std::max(maxRetry_, Model_base::n_retryEvent());
            maxListed_ = std::max(maxListed_, Model_base::event_retryList.size());
            if (ev.subKind == 1)
                starts_.push_back(Start{Model_base::simu_Clock, ev.element, r});
            if (ev.subKind == 1 && r == HandlerResult::Blocked) {
                if (constantPull_.count(ev.element) && m->status_ID != MachineStatus::Setup
                    && m->status_ID != MachineStatus::Breakdown)
                    ++blockedStarts_;
                ++blockedOf_[ev.element];
            } else {
                machineLog_.push_back(QStringLiteral("at %1 M%2 %3 -> %4")
                                          .arg(Model_base::simu_Clock)
                                          .arg(ev.element)
                                          .arg(ev.subKind)
                                          .arg(static_cast<int>(r)));
            }
            return r;
        });
    }

    std::vector<QString> machineLog_;
    // The most exits parked, retry entries and entries listed seen at a machine event.
    size_t maxParked_ = 0;
    int32_t maxRetry_ = 0;
    size_t maxListed_ = 0;
    // Machines whose pull rule assigns a constant array of buffers, and the offers of their
    // starts that answered blocked after running the rule.
    std::set<int> constantPull_;
    int64_t blockedStarts_ = 0;
    // Blocked offers by machine.
    std::map<int, int> blockedOf_;
    // Every start attempt in turn.
    struct Start {
        float clock;
        int machine;
        HandlerResult result;
    };
    std::vector<Start> starts_;

    // Takes of machine `taker` after 0 that come right after an attempt of machine `other` at
    // their clock, and all its takes after 0.
    std::pair<int, int> takesAfter(int taker, int other) const
    {
        int after = 0;
        int takes = 0;
        for (size_t i = 1; i < starts_.size(); ++i) {
            const Start& s = starts_[i];
            if (s.machine != taker || s.result != HandlerResult::Done || !(s.clock > 0.0f))
                continue;
            ++takes;
            if (starts_[i - 1].machine == other && starts_[i - 1].clock == s.clock)
                ++after;
        }
        return {after, takes};
    }
};

TEST_F(SleepingStartsTest, RandomModelsRunAsWhenEveryBlockedStartIsOfferedAtEveryPass)
{
    int64_t offered = 0;
    int64_t offeredSleeping = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        fresh(seed);
        const std::vector<QString> reference = outcome(run(false));
        offered += blockedStarts_;
        frmMDI::Comd5_Click();
        blockedStarts_ = 0;
        const std::vector<QString> sleeping = outcome(run(true));
        offeredSleeping += blockedStarts_;
        ASSERT_EQ(sleeping, reference);
    }
    // The sleeps did happen. Each pass still offers the last start it passed over, and in models
    // this small that is most of them: a quarter fewer offers is what the sleeps show here.
    EXPECT_LT(offeredSleeping * 4, offered * 3);
}

TEST_F(SleepingStartsTest, RandomModelsRunInSlicesAsWhenEveryBlockedStartIsOfferedAtEveryPass)
{
    // Every run ends the sleeps and lists the starts set aside again; the next one sets them
    // aside anew. The lists after each run show the order they came back in. The model is built
    // afresh for each of the two runs: a reset leaves the machines' last rule kind (wait_ID),
    // which shows after the first runs.
    int64_t offered = 0;
    int64_t offeredSleeping = 0;
    for (uint32_t seed = 61; seed <= 90; ++seed) {
        SCOPED_TRACE(seed);
        const int64_t events = 1 + seed % 7;
        std::vector<QString> outcomes[2];
        for (const bool sleeps : {false, true}) {
            fresh(seed);
            outcomes[sleeps] = runInSlices(sleeps, events);
            (sleeps ? offeredSleeping : offered) += blockedStarts_;
        }
        ASSERT_EQ(outcomes[true], outcomes[false]);
    }
    EXPECT_LT(offeredSleeping, offered);
}

TEST_F(SleepingStartsTest, RandomPushingLinesRunAsWhenEveryBlockedExitIsOfferedAtEveryPass)
{
    // Without sleeps nothing is parked: every exit is met at every pass and answers blocked
    // behind the one before it. Whole runs and runs in slices of a few events (each run's end
    // lists the parked exits again, in their places) show the same.
    size_t parked = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const int64_t events = 1 + seed % 5;
        std::vector<QString> whole[2];
        std::vector<QString> slices[2];
        for (const bool sleeps : {false, true}) {
            freshPushing(seed);
            whole[sleeps] = outcome(run(sleeps));
            if (sleeps)
                parked += maxParked_;
            else
                ASSERT_EQ(maxParked_, 0u);
            freshPushing(seed);
            slices[sleeps] = runInSlices(sleeps, events);
        }
        ASSERT_EQ(whole[true], whole[false]);
        ASSERT_EQ(slices[true], slices[false]);
    }
    EXPECT_GT(parked, 40u);  // the lines did pile up
}

TEST_F(SleepingStartsTest, ALineThatPilesUpKeepsOnlyTheFirstBlockedExitListed)
{
    // A part every 1 from 0 into B (mode Max, threshold 0), which pushes into M (cycle 3, no pull
    // rule): by 1197, 1198 parts have come and M took one every 3 (at 0, 3, ..., 1194: 399), so
    // about 800 wait in B, each with its blocked exit. The retry pass meets only the first: the
    // others wait behind it, parked, and do not make every pass walk the queue.
    buf(QStringLiteral("B"), BufferMode::Max, QStringLiteral("push_to = array(MM_Model_M)")).num_limit = 5000;
    machine& m = mac(QStringLiteral("M"), {}, QStringLiteral("push_to = array(ship)"));
    m.ct = QStringLiteral("3");
    source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(MM_Model_B)\r\n"));
    setRunLength(QStringLiteral("1200"));
    maxListed_ = 0;
    const std::vector<QString> reference = outcome(run(false));
    EXPECT_GE(maxListed_, 795u);  // the full pass walks every waiting exit
    frmMDI::Comd5_Click();
    maxListed_ = 0;
    maxRetry_ = 0;
    const RunDriver::Result parked = run(true);
    // They stay parked after the run, so that a resumed run need not park them one by one.
    EXPECT_GE(Model_base::retry_ParkedCount(), 795u);
    EXPECT_EQ(outcome(parked), reference);
    EXPECT_GE(maxRetry_, 795);
    EXPECT_LE(maxRetry_, 802);
    EXPECT_LE(maxListed_, 2u);
}

TEST_F(SleepingStartsTest, StaleSleepsArePutBackOnceNotAtEveryChangeOfTheNodeList)
{
    // A node list that changes at every new part makes the sleeps stale once; after they are
    // woken nothing is stale until a machine sleeps again, however often the list changes.
    buf(QStringLiteral("B"));
    machine& m = mac(QStringLiteral("M"), QStringLiteral("pull_from = array(MM_Model_B)"));
    Model_base::SleepingStarts& s = Model_base::sleeping_Starts();
    s.begin();
    const int watched[] = {6};
    s.sleep(m.mac_ID, watched);
    EXPECT_TRUE(s.asleep(m.mac_ID));
    EXPECT_FALSE(s.stale());
    make(main(), QStringLiteral("N1"), Model_base::CreateKind::Buffer);
    EXPECT_TRUE(s.stale());
    EXPECT_FALSE(s.asleep(m.mac_ID));
    s.wakeAll();
    EXPECT_FALSE(s.stale());
    make(main(), QStringLiteral("N2"), Model_base::CreateKind::Buffer);
    EXPECT_FALSE(s.stale());
    s.sleep(m.mac_ID, watched);
    EXPECT_TRUE(s.asleep(m.mac_ID));
    EXPECT_FALSE(s.stale());
    s.end();
}

TEST_F(SleepingStartsTest, AMachineWaitingOnAnEmptyBufferIsOfferedAgainOnlyWhenItGainsAPart)
{
    // Machine 1 takes what the source brings to its buffer every 2 (arrivals at 0, 2, ..., 10)
    // and works 1; machines 2 to 4 wait on buffers nothing feeds.
    for (int i = 1; i <= 4; ++i) {
        buf(QStringLiteral("B%1").arg(i));
        machine& m = mac(QStringLiteral("M%1").arg(i), QStringLiteral("pull_from = array(MM_Model_B%1)").arg(i),
                         QStringLiteral("push_to = array(ship)"));
        m.actOnStartStr = traced(QStringLiteral("s%1").arg(i));
    }
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(MM_Model_B1)\r\n"));
    s.interval = QStringLiteral("2");
    setRunLength(QStringLiteral("10"));
    const std::vector<QString> reference = outcome(run(false));
    const std::map<int, int> offeredAlways = blockedOf_;
    frmMDI::Comd5_Click();
    EXPECT_EQ(outcome(run(true)), reference);
    // Machines 2 and 3 block once, at their start at 0, and sleep; the full pass offers them
    // after every event. (Each pass offers the last start it passed over, machine 4's or 1's.)
    EXPECT_EQ(blockedOf_[2], 1);
    EXPECT_EQ(blockedOf_[3], 1);
    EXPECT_GT(offeredAlways.at(2), 10);
    // Machine 1 took the part of 10 at once.
    EXPECT_EQ(reference.back(), QStringLiteral("at 10 M1 1 -> 1"));
}

TEST_F(SleepingStartsTest, AStartPassedOverIsNotOfferedBeforeAStartThatSetsTheRuleArraysFirst)
{
    // Machine 2 waits on a buffer nothing feeds: its start blocks at 0 and ranks before every
    // later one of machine 1, which takes the part the source brings every 2 (at 2, 4, ..., 10),
    // works 1 and blocks again. Without sleeps each pass offers machine 2's start, then machine
    // 1's, which takes: five takes, each right after machine 2's attempt. With sleeps the pass
    // passes over machine 2's start before machine 1's; its rule only sets pull_from, which
    // machine 1's presets set anew before anything reads it, so it is not offered there.
    // Whatever the rules see is the same.
    for (int i = 1; i <= 2; ++i) {
        buf(QStringLiteral("B%1").arg(i));
        machine& m = mac(QStringLiteral("M%1").arg(i), QStringLiteral("pull_from = array(MM_Model_B%1)").arg(i),
                         QStringLiteral("push_to = array(ship)"));
        m.ct = QStringLiteral("1");
        m.actOnStartStr = traced(QStringLiteral("s%1").arg(i));
    }
    Part& s = source(QStringLiteral("S"), 1, QStringLiteral("push_to = array(MM_Model_B1)\r\n"));
    s.interval = QStringLiteral("2");
    setRunLength(QStringLiteral("10"));
    const std::vector<QString> reference = outcome(run(false));
    EXPECT_EQ(takesAfter(1, 2), std::make_pair(5, 5));
    frmMDI::Comd5_Click();
    EXPECT_EQ(outcome(run(true)), reference);
    EXPECT_EQ(takesAfter(1, 2), std::make_pair(0, 5));
}

}  // namespace
}  // namespace kova::test
