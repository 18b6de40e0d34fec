// What a failed call says of the Timeout: a stop the control made is marked as one, in the
// call that met it and in the calls outside it; the same error number raised by the script
// itself is an error of the script, with nothing stopped.
#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <memory>

using kova::HostObject;
using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

constexpr int kStopPeriod = 50;

}  // namespace

TEST(ScriptTimeoutStop, OnlyWhatTheControlStoppedIsMarkedAsAStop)
{
    const struct {
        const char* text;
        bool stopped;
    } cases[] = {
        {"Do : Loop", true},
        {"Err.Raise -2147467260", false},
        {"Err.Raise &H80004004", false},  // the same number written in hex
        // trapped, then raised again as it was
        {"On Error Resume Next\r\nErr.Raise -2147467260\r\nOn Error GoTo 0\r\nErr.Raise Err.Number\r\n", false},
        {"x = 1 / 0", false},
    };
    ScriptControl sc;
    sc.setTimeout(kStopPeriod);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(sc.executeStatement(QString::fromUtf8(c.text)));
        EXPECT_EQ(sc.error().timedOut, c.stopped);
        if (c.stopped) {
            EXPECT_EQ(sc.error().number, ScriptControl::kTimeoutError);
        }
        // The next call starts clean: a success leaves no stop behind.
        EXPECT_TRUE(sc.executeStatement(QStringLiteral("y = 1")));
        EXPECT_FALSE(sc.error().timedOut);
    }
}

// A host callback's statement stopped by the Timeout: its own error is the stop, and so is the
// outer call's; a callback's statement that raises the number itself stops nothing.
TEST(ScriptTimeoutStop, AnInnerCallStoppedIsAStopAndItsRaiseIsNot)
{
    ScriptControl sc;
    sc.setTimeout(kStopPeriod);
    auto host = std::make_shared<HostObject>();
    QString innerText;
    bool innerStopped = false;
    int innerNumber = 0;
    host->addMethod(QStringLiteral("Inner"), [&](std::span<Variant>) {
        innerStopped = false;
        innerNumber = 0;
        if (!sc.executeStatement(innerText)) {
            innerStopped = sc.error().timedOut;
            innerNumber = sc.error().number;
        }
        return Variant();
    });
    sc.addObject(QStringLiteral("Host"), host, false);

    innerText = QStringLiteral("Do : Loop");
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Host.Inner\r\nDo : Loop\r\n")));
    EXPECT_TRUE(innerStopped);
    EXPECT_EQ(innerNumber, ScriptControl::kTimeoutError);
    EXPECT_TRUE(sc.error().timedOut);

    innerText = QStringLiteral("Err.Raise -2147467260");
    EXPECT_TRUE(sc.executeStatement(QStringLiteral("Host.Inner\r\ndone = 1\r\n")));
    EXPECT_FALSE(innerStopped);
    EXPECT_EQ(innerNumber, ScriptControl::kTimeoutError);
    EXPECT_EQ(sc.global(QStringLiteral("done")).deref().intValue(), 1);
}
