// What the engine owes its host whatever a model's rules do: reference cycles go with a reset of
// the engine (the optimiser runs a model many times on one control).
#include "platform/automation/Dispatch.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <memory>

using kova::HostObject;
using kova::vbs::ScriptControl;

namespace {

// Cycles through class instances, dictionaries and arrays inside them, each holding the probe.
const char* const kCycles[] = {
    "Class C\r\nPublic other, probe\r\nEnd Class\r\n"
    "Set a = New C : Set b = New C : Set a.other = b : Set b.other = a : Set a.probe = P\r\n"
    "Set a = Nothing : Set b = Nothing\r\n",
    "Set d = CreateObject(\"Scripting.Dictionary\") : d.Add \"me\", d : d.Add \"p\", P : Set d = Nothing\r\n",
    "Class K\r\nPublic arr\r\nEnd Class\r\n"
    "Set kk = New K : kk.arr = Array(kk, P) : Set kk = Nothing\r\n",
    "Class Q\r\nPublic d\r\nEnd Class\r\n"
    "Set qq = New Q : Set qq.d = CreateObject(\"Scripting.Dictionary\") : qq.d.Add 1, qq : qq.d.Add 2, P\r\n"
    "Set qq = Nothing\r\n",
};

}  // namespace

TEST(EngineHardening, AResetFreesTheReferenceCyclesOfTheRun)
{
    for (const char* code : kCycles) {
        SCOPED_TRACE(code);
        auto probe = std::make_shared<HostObject>(QStringLiteral("Probe"));
        {
            ScriptControl sc;
            sc.addObject(QStringLiteral("P"), probe, false);
            ASSERT_TRUE(sc.executeStatement(QString::fromLatin1(code))) << sc.error().description.toStdString();
            // The script let go of everything; only the cycle and the named object hold the probe.
            EXPECT_GT(probe.use_count(), 2);
            sc.reset();
            EXPECT_EQ(probe.use_count(), 1);
            // The control goes on working after the reset, and its end frees the cycles too.
            sc.addObject(QStringLiteral("P"), probe, false);
            ASSERT_TRUE(sc.executeStatement(QString::fromLatin1(code))) << sc.error().description.toStdString();
            EXPECT_GT(probe.use_count(), 2);
        }
        EXPECT_EQ(probe.use_count(), 1);
    }
}

TEST(EngineHardening, AnObjectTheScriptStillHoldsIsFreedByTheResetButRunsNoTerminate)
{
    auto probe = std::make_shared<HostObject>(QStringLiteral("Probe"));
    int terminates = 0;
    probe->addMethod(QStringLiteral("bye"), [&terminates](std::span<kova::Variant>) {
        ++terminates;
        return kova::Variant();
    }, 0, 0);
    ScriptControl sc;
    sc.addObject(QStringLiteral("P"), probe, false);
    // One instance in a cycle (its Class_Terminate never runs, as in the language), one held by a
    // variable (released with the variables, so its Class_Terminate runs).
    ASSERT_TRUE(sc.executeStatement(QStringLiteral(
        "Class T\r\nPublic self\r\nSub Class_Terminate\r\nP.bye\r\nEnd Sub\r\nEnd Class\r\n"
        "Set c = New T : Set c.self = c : Set c = Nothing\r\nSet held = New T\r\n")));
    EXPECT_EQ(terminates, 0);
    sc.reset();
    EXPECT_EQ(terminates, 1);
    EXPECT_EQ(probe.use_count(), 1);
}
