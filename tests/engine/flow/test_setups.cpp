// The setup and breakdown lists of pipes, tanks and processors: deleting entries (and level
// alarms), their preparation before a run and the tests that say whether one is due.
#include "support.h"

namespace kova::test {
namespace {

using namespace Model_base;

// Builds setup and breakdown lists entry by entry, takes their starting values with init_setup or
// init_brk and then asks the check methods whether an entry is due. Those methods answer through
// three reference parameters, which the due helper collects into one comparable value. Time and
// change are simulated by setting simu_Clock, work_T, Operation_Num or script variables between
// calls. A check that finds an entry due may also move that entry's reference, so the order and
// number of calls matter.
class SetupsTest : public FlowTest {
protected:
    static void addSetup(pipe& p, const QString& mode, const QString& value, const QString& time)
    {
        // Entries count from 1, so the raised counter is also the index of the new entry.
        const int i = ++p.num_Setup;
        p.set_modeStr(i, mode);
        p.set_valueStr(i, value);
        p.set_setupTime(i, time);
        p.set_setupOn(i, QStringLiteral("on %1").arg(i));
    }
    // The interval is passed as script text, not as a number, so a test can name a variable and
    // change it between draws.
    static void addBreak(pipe& p, const QString& mode, const QString& btw, const QString& time)
    {
        const int i = ++p.num_Break;
        p.set_modeBreak(i, mode);
        p.set_btwStr(i, btw);
        p.set_breakTime(i, time);
        p.set_breakOn(i, QStringLiteral("on %1").arg(i));
    }
public:
    // The due test's answer: f_ID, and the entry and duration when due (-1 when untouched).
    struct Due {
        // The start value -1 differs from the 0 a check writes when nothing is due, so Due{0, -1,
        // -1} also proves that entry and duration were not written.
        int f = -1, entry = -1;
        float time = -1;
        bool operator==(const Due&) const = default;
    };

protected:
    // Takes a callable because the checks are different members and one needs an extra argument;
    // the caller's lambda binds the element.
    template <class Test>
    static Due due(Test test)
    {
        Due d;
        // The checks take the duration before the entry, while Due lists the entry first.
        // Initialisers such as Due{1, 2, 5} therefore read f 1, entry 2, time 5.
        test(d.f, d.time, d.entry);
        return d;
    }
};

// GoogleTest finds this function by the argument's type and uses it to print a failed comparison.
// It is no member, so Due has to be public in the fixture.
void PrintTo(const SetupsTest::Due& d, std::ostream* os)
{
    *os << "(f " << d.f << ", entry " << d.entry << ", time " << d.time << ")";
}

TEST_F(SetupsTest, SetupAfterEveryNCycles)
{
    struct Case {
        const char* count;
        int32_t cycles;
        bool due;
    };
    // The count is rounded half to even before the cycles are tested for a multiple of it: 2.5
    // becomes 2 and 3.5 becomes 4, so the first is due after 2 cycles and the second after 4 but
    // not after 3. Zero cycles are not due, although 0 is a multiple of 3.
    const std::vector<Case> cases = {
        {"3", 3, true},   {"3", 6, true},   {"3", 9, true},  {"3", 1, false}, {"3", 2, false},
        {"3", 4, false},  {"3", 0, false},  {"2.5", 2, true}, {"2.5", 3, false}, {"3.5", 4, true},
        {"3.5", 3, false}, {"0.4", 5, false},  // rounds to 0: never due (no division by 0)
        {"0", 5, false},  {"-3", 3, false},  // a count of 0 or below never falls due, as on a machine
        {"100000", 100000, false},  // beyond the Integer range: never due
    };
    pipe& p = element(QStringLiteral("P"), PipeType::Processor);
    // The value stays empty here because every case sets its own count; the duration 7 is what a
    // due case has to return.
    addSetup(p, QStringLiteral("No of operation"), QString(), QStringLiteral("7"));
    for (const Case& c : cases) {
        p.set_valueStr(1, QString::fromLatin1(c.count));
        p.Operation_Num = c.cycles;
        const Due expected = c.due ? Due{1, 1, 7} : Due{0, -1, -1};
        EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_setup(f, t, i); }), expected)
            << c.count << " after " << c.cycles;
    }
}

TEST_F(SetupsTest, SetupWhenAWatchedValueChanges)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Tank);
    addSetup(p, QStringLiteral("Value changed"), QStringLiteral("watched"), QStringLiteral("4"));
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("watched = 10")));
    // Takes the current value as the reference. Changes are measured from here, so the watched
    // variable has to be set before this call.
    p.init_setup();
    EXPECT_EQ(p.get_lastSetupValue(1), 10.0f);
    struct Step {
        double value;
        bool due;
    };
    // 10.005 is not due; 10.02 is and becomes the reference; then a creep of 0.004 per step fires
    // once the change since the last firing exceeds 0.01.
    const std::vector<Step> steps = {{10.005, false}, {10.02, true}, {10.024, false}, {10.028, false}, {10.032, true}};
    for (const Step& s : steps) {
        ASSERT_TRUE(sc().executeStatement(QStringLiteral("watched = ") + QString::number(s.value, 'f', 3)));
        const Due expected = s.due ? Due{2, 1, 4} : Due{0, -1, -1};
        // The reference moves only when the entry fires. From 10.02 the creep gives 0.004, 0.008
        // and then 0.012, which is due; a reference renewed on every call would see 0.004 each
        // time and never fire.
        EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_setupValuechanged(f, t, i); }), expected) << s.value;
    }
    EXPECT_FLOAT_EQ(p.get_lastSetupValue(1), 10.032f);
}

TEST_F(SetupsTest, TheFirstDueEntryInListOrderAndModesWithBlanks)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Tank);
    addSetup(p, QStringLiteral("No of operation"), QStringLiteral("1"), QStringLiteral("1"));  // other mode
    // The extra blanks do not matter when the mode is compared, but letter case does: the last
    // entry watches the same variable and never fires.
    addSetup(p, QStringLiteral("  Value   changed "), QStringLiteral("a"), QStringLiteral("2"));
    addSetup(p, QStringLiteral("Value changed"), QStringLiteral("b"), QStringLiteral("3"));
    addSetup(p, QStringLiteral("value changed"), QStringLiteral("a"), QStringLiteral("9"));  // never fires
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("a = 0 : b = 0")));
    p.init_setup();
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("a = 5 : b = 5")));
    // Only one entry is reported per call, and the search ends there. Entry 1 has another mode, so
    // entry 2 is the first match.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_setupValuechanged(f, t, i); }), (Due{2, 2, 2}));
    EXPECT_EQ(p.get_lastSetupValue(3), 0.0f) << "the later entry is not looked at";
    // The second call finds a unchanged against entry 2's renewed reference of 5 and goes on to
    // entry 3, where b still differs from 0. Several changes at once are thus served one call at a
    // time.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_setupValuechanged(f, t, i); }), (Due{2, 3, 3}));
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_setupValuechanged(f, t, i); }), (Due{0, -1, -1}));

    // An element without entries evaluates nothing.
    pipe& bare = element(QStringLiteral("Bare"), PipeType::Pipe);
    EXPECT_EQ(due([&](int& f, float& t, int& i) { bare.check_setup(f, t, i); }), (Due{0, -1, -1}));
    EXPECT_EQ(due([&](int& f, float& t, int& i) { bare.check_breakdwn(f, t, i); }), (Due{0, -1, -1}));
    EXPECT_EQ(due([&](int& f, float& t, int& i) { bare.check_partSetup(3, f, t, i); }), (Due{0, -1, -1}));
}

TEST_F(SetupsTest, BreakdownsByAvailableTime)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    addBreak(p, QStringLiteral("Available Time"), QStringLiteral("gap"), QStringLiteral("6"));
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("gap = 100")));
    // Draws the first interval from the script, 100, and sets the last breakdown to time 0.
    p.init_brk();
    EXPECT_EQ(p.get_brkInterval(1), 100.0f);
    EXPECT_EQ(p.get_brkHappenT(1), 0.0f);
    // The change must not touch the interval already drawn: the first breakdown still falls at
    // 100, and 40 is used only for the one after it.
    ASSERT_TRUE(sc().executeStatement(QStringLiteral("gap = 40")));
    simu_Clock = 99.5f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_breakdwn(f, t, i); }), (Due{0, -1, -1}));
    simu_Clock = 100.0f;
    // The limit is inclusive: 100 - 0 reaches the interval of 100. The same call records the
    // breakdown time and evaluates the interval text again.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_breakdwn(f, t, i); }), (Due{1, 1, 6}));
    EXPECT_EQ(p.get_brkHappenT(1), 100.0f);
    EXPECT_EQ(p.get_brkInterval(1), 40.0f) << "the next interval is drawn";
    simu_Clock = 139.0f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_breakdwn(f, t, i); }).f, 0);
    // 100 + 40 = 140; at 139 only 39 have passed.
    simu_Clock = 140.0f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_breakdwn(f, t, i); }).f, 1);
}

TEST_F(SetupsTest, BreakdownsByBusyTimeCountProcessingTime)
{
    // A pipe never processes: with a positive interval it never breaks down by busy time.
    pipe& p = element(QStringLiteral("P"), PipeType::Pipe);
    addBreak(p, QStringLiteral("Busy Time"), QStringLiteral("10"), QStringLiteral("2"));
    p.init_brk();
    // The clock is far beyond the interval of 10, so a check that used it in place of the busy
    // time would report a breakdown here.
    simu_Clock = 500.0f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_breakdwn(f, t, i); }).f, 0);

    // A processor counts from the busy time of its last breakdown, not from the clock then.
    pipe& m = element(QStringLiteral("M"), PipeType::Processor);
    // Written without the blank, the mode still counts as busy time.
    addBreak(m, QStringLiteral("BusyTime"), QStringLiteral("10"), QStringLiteral("2"));
    m.init_brk();
    // Busy time and clock are set apart on purpose, 10 against 50, so that the stored reference
    // shows which of the two was used.
    m.work_T = 10.0f;
    simu_Clock = 50.0f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { m.check_breakdwn(f, t, i); }), (Due{1, 1, 2}));
    EXPECT_EQ(m.get_brkHappenT(1), 10.0f);
    m.work_T = 19.0f;
    simu_Clock = 80.0f;
    // 19 - 10 = 9 is still below the interval of 10; at 20 the difference reaches it and the entry
    // is due again.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { m.check_breakdwn(f, t, i); }).f, 0);
    m.work_T = 20.0f;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { m.check_breakdwn(f, t, i); }).f, 1);
    EXPECT_EQ(m.get_brkHappenT(1), 20.0f);
}

TEST_F(SetupsTest, PartChangedSetupsNeedAPartToCompare)
{
    pipe& p = element(QStringLiteral("P"), PipeType::Processor);
    addSetup(p, QStringLiteral("Value changed"), QStringLiteral("1"), QStringLiteral("1"));
    addSetup(p, QStringLiteral("Part changed"), QStringLiteral("1"), QStringLiteral("5"));
    // With cur_prt at 0 there is no earlier part, so the arrival of part 4 does not count as a
    // change.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_partSetup(4, f, t, i); }).f, 0) << "cur_prt 0";
    p.cur_prt = 4;
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_partSetup(4, f, t, i); }).f, 0);
    // Part 6 differs from the current part 4. The Value changed entry in front is passed over, so
    // the answer names entry 2 and its duration of 5.
    EXPECT_EQ(due([&](int& f, float& t, int& i) { p.check_partSetup(6, f, t, i); }), (Due{1, 2, 5}));
}

TEST_F(SetupsTest, DeletingEntries)
{
    struct Case {
        int entries, deleted;
        std::vector<QString> left;  // the entries' texts within the new count
    };
    // Deleting entry 2 of 4 moves 3 and 4 down by one. The last case guards the empty list, whose
    // count must stay 0 and not drop to -1.
    const std::vector<Case> cases = {
        {4, 2, {"1", "3", "4"}},
        {4, 4, {"1", "2", "3"}},
        {4, 1, {"2", "3", "4"}},
        {4, 6, {"1", "2", "3", "4"}},  // no such entry: refused, nothing dropped
        {4, 0, {"1", "2", "3", "4"}},
        {4, -1, {"1", "2", "3", "4"}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        pipe p;
        for (int i = 1; i <= c.entries; ++i) {
            // Each text is the entry's original number, so after a deletion it shows which entry
            // ended up in which place.
            const QString t = QString::number(i);
            p.set_setupOn(i, t);
            p.set_setupTime(i, t);
            p.set_modeStr(i, t);
            p.set_breakOn(i, t);
            p.set_btwStr(i, t);
            p.set_risingLevelStr(i, t);
            p.set_risingActionStr(i, t);
            p.set_fallingLevelStr(i, t);
            p.set_fallingActionStr_RTF(i, t);
        }
        // The same count goes to all four lists, so one set of cases covers the four delete
        // methods.
        p.num_Setup = p.num_Break = p.num_Rising = p.num_Falling = c.entries;
        p.del_Setup(c.deleted);
        p.del_Break(c.deleted);
        p.del_Rising(c.deleted);
        p.del_Falling(c.deleted);
        const int n = static_cast<int>(c.left.size());
        SCOPED_TRACE(testing::Message() << c.deleted << " of " << c.entries);
        EXPECT_EQ(p.num_Setup, n);
        EXPECT_EQ(p.num_Break, n);
        EXPECT_EQ(p.num_Rising, n);
        EXPECT_EQ(p.num_Falling, n);
        // Only places within the new count are compared; what a deletion leaves behind the last
        // entry is not fixed by this test.
        for (int i = 1; i <= n; ++i) {
            const QString& t = c.left[static_cast<size_t>(i) - 1];
            // An entry is spread over several fields with the same index. All of them have to move
            // together, or a time or mode would end up with its neighbour's entry.
            EXPECT_EQ(p.get_setupOn(i), t);
            EXPECT_EQ(p.get_setupTime(i), t);
            EXPECT_EQ(p.get_modeStr(i), t);
            EXPECT_EQ(p.get_breakOn(i), t);
            EXPECT_EQ(p.get_btwStr(i), t);
            EXPECT_EQ(p.get_risingLevelStr(i), t);
            EXPECT_EQ(p.get_risingActionStr(i), t);
            EXPECT_EQ(p.get_fallingLevelStr(i), t);
            EXPECT_EQ(p.get_fallingActionStr_RTF(i), t);
        }
    }
}

}  // namespace
}  // namespace kova::test
