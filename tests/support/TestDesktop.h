// Every test runs with a fresh scripted desktop (include "support/TestDesktop.h"): a dialog nobody
// queued an answer for fails the test, and so does an answer still queued when the test ends.
//
//   kova::test::desktop().expectMsgBox(kova::vbYes, QString::fromUtf8(" 是否覆盖已有模型文件 ？"));
//   ... code that asks ...
//   EXPECT_EQ(kova::test::desktop().messages().size(), 1);
#pragma once

#include "platform/desktop/ScriptedDesktop.h"

#include <string>

namespace testing {
class TestEventListener;
}

namespace kova::test {

// The scripted desktop of the running test (installed as kova::desktop()). Outside a test (suite
// set-up) one is made on first use and replaced when the next test starts.
ScriptedDesktop& desktop();

// The listener that installs it; test_main appends it to gtest's listeners.
testing::TestEventListener* makeDesktopListener();

// A yield watch that writes down what it is told: 'a' when the user acts, 'e' when the yield ends.
struct YieldRecorder final : YieldWatch {
    std::string said;
    void userActs() override { said += 'a'; }
    void yieldEnds() override { said += 'e'; }
};

}  // namespace kova::test
