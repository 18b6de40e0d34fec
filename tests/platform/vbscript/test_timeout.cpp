// The control's Timeout: a script still running past it is stopped (the handler asked first),
// whatever kind of loop or call keeps it going, through On Error Resume Next and through host
// callbacks that run statements in the same engine, through boxes answered by default and through a
// Class_Terminate; boxes a user answers for a period ask too, and slow turns meet it in time.
#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"
#include "platform/desktop/HeadlessDesktop.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using kova::HostObject;
using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

constexpr int kShort = 50;

void expectTimedOut(const ScriptControl& sc, const char* text)
{
    EXPECT_EQ(sc.error().number, ScriptControl::kTimeoutError) << text << ": " << sc.error().description.toStdString();
    EXPECT_EQ(sc.error().description, QStringLiteral("脚本运行超过了规定的时间（Timeout），已停止")) << text;
}

}  // namespace

TEST(ScriptTimeout, TheReferenceDefaultKeptAcrossAReset)
{
    ScriptControl sc;
    EXPECT_EQ(sc.timeout(), 10000);
    sc.setTimeout(250);
    sc.reset();
    EXPECT_EQ(sc.timeout(), 250);
    sc.setTimeout(-7);
    EXPECT_EQ(sc.timeout(), ScriptControl::kNoTimeout);
}

TEST(ScriptTimeout, EveryKindOfEndlessRunStops)
{
    const char* const texts[] = {
        "Do : Loop",
        "Do While True : x = x + 1 : Loop",
        "While 1 : Wend",
        "Do : Loop Until False",
        "For i = 1 To 2 : i = 1 : Next",                        // the body sets the counter back
        "For i = 1 To 2147483647 : Next",                       // empty body, ends only in years
        "For i = 1.5 To 3 : i = 1 : Next",                      // the general counted loop
        "Dim a(2) : Do : For Each e In a : Next : Loop",        // turns of an inner loop
        "Function f(n)\r\nf = n + 1\r\nEnd Function\r\nDo : x = f(x) : Loop",
        "Sub s\r\nDim i, x\r\nFor i = 1 To 2\r\nx = x + i\r\ni = 1\r\nNext\r\nEnd Sub\r\ns",  // register code
        "Sub t\r\nDim n\r\nDo : n = n + 1 : Loop\r\nEnd Sub\r\nt",
        // calls alone, no loop: a recursion that would take years
        "Function fib(n)\r\nIf n < 2 Then\r\nfib = n\r\nElse\r\nfib = fib(n - 1) + fib(n - 2)\r\nEnd If\r\n"
        "End Function\r\nx = fib(80)",
        "Execute \"Do : Loop\"",
        "x = Eval(\"g()\")\r\nFunction g\r\nDo : Loop\r\nEnd Function",
    };
    for (const char* text : texts) {
        ScriptControl sc;
        sc.setTimeout(kShort);
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(text))) << text;
        expectTimedOut(sc, text);
        // The control goes on working after it.
        EXPECT_TRUE(sc.executeStatement(QStringLiteral("y = 2"))) << text;
        EXPECT_EQ(sc.global(QStringLiteral("y")).deref().intValue(), 2) << text;
    }
}

TEST(ScriptTimeout, OnErrorResumeNextDoesNotTrapIt)
{
    ScriptControl sc;
    sc.setTimeout(kShort);
    const char* text = "On Error Resume Next\r\nDo : Do : Loop : after = after + 1 : Loop\r\ndone = 1\r\n";
    EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(text)));
    expectTimedOut(sc, text);
    EXPECT_EQ(sc.error().line, 2);
    EXPECT_TRUE(sc.global(QStringLiteral("after")).isEmpty());
    EXPECT_TRUE(sc.global(QStringLiteral("done")).isEmpty());
}

TEST(ScriptTimeout, TheHandlerGrantsAnotherPeriodOrStops)
{
    ScriptControl sc;
    sc.setTimeout(kShort);
    int asked = 0;
    sc.setTimeoutHandler([&asked] { return ++asked < 3; });
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Do : n = n + 1 : Loop")));
    expectTimedOut(sc, "with a handler");
    EXPECT_EQ(asked, 3);
    // No Timeout: a finite loop longer than the period runs to its end, nobody is asked.
    asked = 0;
    sc.setTimeout(ScriptControl::kNoTimeout);
    sc.setTimeoutHandler([&asked] { return ++asked == 0; });
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("For i = 1 To 3000000 : m = m + 1 : Next")));
    EXPECT_EQ(sc.global(QStringLiteral("m")).deref().longValue(), 3000000);
    EXPECT_EQ(asked, 0);
}

// A host callback that runs statements in the same engine: the time is the outermost call's, and
// once stopped, every script on the stack stops, the outer one too, whatever it traps.
TEST(ScriptTimeout, AStopEndsTheOuterCallOfAHostCallbackToo)
{
    ScriptControl sc;
    sc.setTimeout(kShort);
    auto host = std::make_shared<HostObject>();
    bool innerOk = true;
    host->addMethod(QStringLiteral("Inner"), [&sc, &innerOk](std::span<Variant>) {
        innerOk = sc.executeStatement(QStringLiteral("Do : k = k + 1 : Loop"));
        return Variant();
    });
    sc.addObject(QStringLiteral("Host"), host, false);
    const char* text = "On Error Resume Next\r\nHost.Inner\r\nreached = 1\r\nDo : Loop\r\n";
    EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(text)));
    EXPECT_FALSE(innerOk);
    expectTimedOut(sc, text);
    EXPECT_EQ(sc.global(QStringLiteral("reached")).deref().intValue(), 1);
    EXPECT_EQ(sc.error().line, 4);
    // The next call has its own time.
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("z = 3")));
}

namespace {

// A desktop whose boxes count and, as a user's answers take time, each wait a few milliseconds;
// whether it stands for a user is told apart from that. A user's desktop that has answered
// userBoxes boxes plays one without a user from then on, so a loop that never asks ends at its
// Timeout all the same and the test fails on the count instead of running for ever.
class BoxDesktop : public kova::HeadlessDesktop {
public:
    BoxDesktop(bool byUser, int waitMs, int userBoxes = 3000)
        : HeadlessDesktop([](const QString&) {}), byUser_(byUser), waitMs_(waitMs), userBoxes_(userBoxes)
    {
    }
    bool answersByUser() const override { return byUser_ && boxes < userBoxes_; }
    int msgBox(const QString& prompt, int flags, const QString& title) override
    {
        wait();
        return HeadlessDesktop::msgBox(prompt, flags, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        wait();
        return HeadlessDesktop::inputBox(prompt, title, defaultText);
    }
    int boxes = 0;

private:
    void wait()
    {
        ++boxes;
        if (waitMs_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs_));
    }
    bool byUser_;
    int waitMs_;
    int userBoxes_;
};

// The script's own work: 150 ms of wall time (Timer counts seconds since midnight).
const char* const kBusy = "t = Timer : Do While Abs(Timer - t) < 0.15 : Loop";

// A class whose Class_Terminate runs body.
QString terminating(const char* name, const char* body)
{
    return QStringLiteral("Class %1\r\nPrivate Sub Class_Terminate()\r\n%2\r\nEnd Sub\r\nEnd Class\r\n")
        .arg(QString::fromUtf8(name), QString::fromUtf8(body));
}

}  // namespace

// A box a user answered starts the script's period again; one answered at once by a desktop
// without a user does not, so a loop of boxes stops as any other loop does.
TEST(ScriptTimeout, OnlyABoxAUserAnsweredStartsThePeriodAgain)
{
    // Two boxes, each followed by 150 ms of the script's own: 300 ms in all against a Timeout of
    // 250 ms, but never 250 ms from the last answer, and the boxes came for about 155 ms.
    const QString text = QStringLiteral("MsgBox \"m\" : %1 : MsgBox \"m\" : %1 : done = 1").arg(QString::fromUtf8(kBusy));
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser);
        BoxDesktop d(byUser, 5);
        kova::ScopedDesktop scoped(d);
        ScriptControl sc;
        sc.setTimeout(250);
        int asked = 0;
        sc.setTimeoutHandler([&asked] { return ++asked < 0; });
        EXPECT_EQ(sc.executeStatement(text), byUser);
        EXPECT_EQ(asked, byUser ? 0 : 1);
        if (byUser) {
            EXPECT_EQ(d.boxes, 2);
            EXPECT_EQ(sc.global(QStringLiteral("done")).deref().intValue(), 1);
        } else {
            expectTimedOut(sc, "boxes answered by default");
        }
    }
    for (const char* endless : {"Do : MsgBox \"m\" : Loop", "Do : x = InputBox(\"i\") : Loop"}) {
        BoxDesktop d(false, 0);
        kova::ScopedDesktop scoped(d);
        ScriptControl sc;
        sc.setTimeout(kShort);
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(endless))) << endless;
        expectTimedOut(sc, endless);
        EXPECT_GT(d.boxes, 0) << endless;
    }
}

// Boxes a user answers in an endless loop: once they have come for a whole period in one call,
// the next answer is followed by the Timeout's question; "go on" gives the boxes another period,
// "stop" stops the call with the Timeout's error. Each call has its own boxes' period.
TEST(ScriptTimeout, BoxesAUserAnswersForAPeriodAskTheQuestion)
{
    for (const char* endless : {"Do : MsgBox \"m\" : Loop", "Do : x = InputBox(\"i\") : Loop"}) {
        SCOPED_TRACE(endless);
        BoxDesktop d(true, 2);
        kova::ScopedDesktop scoped(d);
        ScriptControl sc;
        sc.setTimeout(kShort);
        int asked = 0;
        int boxesAtFirst = 0;
        sc.setTimeoutHandler([&] {
            if (++asked == 1)
                boxesAtFirst = d.boxes;
            return asked < 2;
        });
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(endless)));
        expectTimedOut(sc, endless);
        EXPECT_EQ(asked, 2);
        // 50 ms of boxes of 2 ms each: some tens, far from the 3000 after which nobody answers.
        EXPECT_GE(boxesAtFirst, 2);
        EXPECT_GT(d.boxes, boxesAtFirst);
        EXPECT_LT(d.boxes, 3000);
    }
    // Boxes spread over calls: each call shows one, no call shows them for a period.
    BoxDesktop d(true, 0);
    kova::ScopedDesktop scoped(d);
    ScriptControl sc;
    sc.setTimeout(kShort);
    int asked = 0;
    sc.setTimeoutHandler([&asked] { return ++asked < 0; });
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("MsgBox \"m\" : For j = 1 To 20000 : Next")));
    EXPECT_EQ(asked, 0);
}

// The period starts with the call and is read in time, not only every so many loop turns: after
// a built-in or a host call that may take long, and more often while turns are slow. Each loop
// below would take minutes; the question comes after a handful of its turns, where the first
// reading used to come after 64 turns and the next one 4096 turns later.
TEST(ScriptTimeout, SlowTurnsMeetTheQuestionWithinThePeriod)
{
    auto host = std::make_shared<HostObject>();
    const int32_t slow = host->addMethod(QStringLiteral("Slow"), [](std::span<Variant>) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return Variant();
    });
    host->setLongMember(slow);
    const struct {
        const char* text;
        int mostTurns;  // turns done when the question comes, at most
    } cases[] = {
        // 80 ms a turn in a built-in call
        {"For i = 1 To 5000 : n = i : s = Replace(String(1000000, \"a\"), \"a\", \"b\") : Next", 10},
        // 30 ms a turn in a host call
        {"For i = 1 To 5000 : n = i : Host.Slow : Next", 20},
        // a few milliseconds a turn in the script's own work: read every few turns after the first 64
        {"t = String(4000000, \"a\")\r\nFor i = 1 To 100000 : n = i : s = t & t : Next", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptControl sc;
        sc.addObject(QStringLiteral("Host"), host, false);
        sc.setTimeout(100);
        int asked = 0;
        int turns = 0;
        sc.setTimeoutHandler([&] {
            ++asked;
            turns = sc.global(QStringLiteral("n")).deref().intValue();
            return false;
        });
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(c.text)));
        expectTimedOut(sc, c.text);
        EXPECT_EQ(asked, 1);
        EXPECT_GE(turns, 1);
        EXPECT_LE(turns, c.mostTurns);
    }
}

// A Class_Terminate that loops: its stop is no error of the terminate alone, which it would
// swallow, but ends the code that let the instance go, at that statement, whatever it traps. An
// ordinary error in a terminate stays in it.
TEST(ScriptTimeout, AStopInAClassTerminateStopsTheCodeThatLetTheInstanceGo)
{
    const QString classes = terminating("Loops", "Do : Loop") + terminating("Fails", "Err.Raise 5");
    const struct {
        const char* text;
        int line;  // 0: the text runs to its end
    } cases[] = {
        {"Set o = New Loops\r\nSet o = Nothing\r\nafter = 1", 2},
        {"On Error Resume Next\r\nSet o = New Loops\r\nSet o = Nothing\r\nafter = 1", 3},
        {"x = (New Loops) Is Nothing\r\nafter = 1", 1},
        {"Sub s\r\nDim o\r\nSet o = New Loops\r\nEnd Sub\r\ns\r\nafter = 1", 5},
        {"If True Then\r\nSet o = New Loops\r\nSet o = Nothing\r\nEnd If\r\nafter = 1", 3},
        {"Set o = New Fails\r\nSet o = Nothing\r\nafter = 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptControl sc;
        sc.setTimeout(kShort);
        ASSERT_TRUE(sc.addCode(classes));
        const bool ran = sc.executeStatement(QString::fromUtf8(c.text));
        EXPECT_EQ(ran, c.line == 0);
        if (c.line == 0) {
            EXPECT_EQ(sc.global(QStringLiteral("after")).deref().intValue(), 1);
            continue;
        }
        expectTimedOut(sc, c.text);
        EXPECT_EQ(sc.error().line, c.line);
        EXPECT_TRUE(sc.global(QStringLiteral("after")).isEmpty());
        EXPECT_TRUE(sc.executeStatement(QStringLiteral("y = 2"))) << "the next call has its own time";
    }
}

// The control's close runs what its scripts leave to terminate, now, under the Timeout of its
// own (a loop there is stopped and told by the answer); a discarded control's end runs none.
TEST(ScriptTimeout, ACloseRunsTheTerminatesADiscardRunsNone)
{
    const QString classes = terminating("Shows", "MsgBox \"t\"") + terminating("Loops", "Do : Loop");
    const struct {
        const char* text;
        bool discard;
        int boxes;
        bool finished;
    } cases[] = {
        {"Set o = New Shows : Set p = New Shows", false, 2, true},
        {"Set o = New Loops : Set p = New Shows", false, 0, false},  // the stop ends the ones after
        {"Set o = New Shows", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BoxDesktop d(false, 0);
        kova::ScopedDesktop scoped(d);
        int asked = 0;
        {
            ScriptControl sc;
            sc.setTimeout(kShort);
            sc.setTimeoutHandler([&asked] { return ++asked < 0; });
            ASSERT_TRUE(sc.addCode(classes));
            ASSERT_TRUE(sc.executeStatement(QString::fromUtf8(c.text)));
            EXPECT_EQ(d.boxes, 0);
            if (c.discard) {
                sc.discard();
            } else {
                EXPECT_EQ(sc.close(), c.finished);
                EXPECT_TRUE(sc.global(QStringLiteral("o")).isEmpty()) << "a fresh engine";
                EXPECT_TRUE(sc.executeStatement(QStringLiteral("y = 2")));
            }
        }
        EXPECT_EQ(asked, c.finished ? 0 : 1);
        EXPECT_EQ(d.boxes, c.boxes);
    }
}
