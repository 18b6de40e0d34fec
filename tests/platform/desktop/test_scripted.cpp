// The scripted desktop of the tests: queued answers in order, failures for dialogs nobody
// expected and for answers left over.
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"

#include "platform/desktop/HeadlessDesktop.h"
#include "platform/desktop/ScriptedDesktop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace kova;

namespace {

// A scripted desktop whose failures are collected instead of failing the test.
struct Recording {
    ScriptedDesktop d;
    QStringList failures;
    Recording()
    {
        d.setFailureHandler([this](const QString& what) { failures << what; });
    }
};

TEST(ScriptedDesktop, AnswersQueuedInOrder)
{
    Recording r;
    r.d.expectMsgBox(vbNo);
    r.d.expectInputBox(QStringLiteral("M1"));
    r.d.expectMsgBox(vbCancel);
    r.d.expectOpenFile(QStringLiteral("/tmp/a.KVsim"));
    r.d.expectColor(0x00FF00);
    EXPECT_EQ(r.d.msgBox(QStringLiteral("q1"), vbYesNo), vbNo);
    EXPECT_EQ(r.d.inputBox(QStringLiteral("name")), std::optional<QString>(QStringLiteral("M1")));
    EXPECT_EQ(r.d.msgBox(QStringLiteral("q2"), vbYesNoCancel), vbCancel);
    EXPECT_EQ(r.d.openFileName(QStringLiteral("open"), QStringLiteral("*.KVsim")), QStringLiteral("/tmp/a.KVsim"));
    EXPECT_EQ(r.d.chooseColor(0), std::optional<int32_t>(0x00FF00));
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.d.pendingAnswers(), 0);
    EXPECT_TRUE(r.d.verifyAllAnswersUsed());
    EXPECT_EQ(r.d.messages(), (QStringList{QStringLiteral("q1"), QStringLiteral("q2")}));
    EXPECT_EQ(r.d.dialogs().size(), 5u);
}

TEST(ScriptedDesktop, RecordsPromptFlagsAndTitle)
{
    Recording r;
    r.d.expectMsgBox(vbYes, QString::fromUtf8(" 是否覆盖已有模型文件 ？"));
    r.d.msgBox(QString::fromUtf8(" 是否覆盖已有模型文件 ？"), vbYesNo + vbExclamation,
               QString::fromUtf8("文件已存在请确认"));
    const DialogRecord* m = r.d.lastMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->prompt, QString::fromUtf8(" 是否覆盖已有模型文件 ？"));
    EXPECT_EQ(m->flags, vbYesNo + vbExclamation);
    EXPECT_EQ(m->title, QString::fromUtf8("文件已存在请确认"));
    EXPECT_EQ(m->answer, vbYes);
    EXPECT_TRUE(m->expected);
    EXPECT_TRUE(r.failures.isEmpty());
    r.d.clearRecords();
    EXPECT_EQ(r.d.messageCount(), 0);
    EXPECT_EQ(r.d.lastMessage(), nullptr);
}

TEST(ScriptedDesktop, UnexpectedMessageBoxReportsAndAnswersDefault)
{
    Recording r;
    EXPECT_EQ(r.d.msgBox(QString::fromUtf8("仿真完成！"), vbYesNo + vbDefaultButton2), vbNo);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains(QString::fromUtf8("仿真完成！")));
    ASSERT_EQ(r.d.messageCount(), 1);
    EXPECT_FALSE(r.d.lastMessage()->expected);
}

TEST(ScriptedDesktop, WrongPromptFailsButUsesTheAnswer)
{
    Recording r;
    r.d.expectMsgBox(vbOK, QString::fromUtf8("模型保存完成！"));
    r.d.expectMsgBoxContaining(QString::fromUtf8("请核查"), vbOK);
    EXPECT_EQ(r.d.msgBox(QString::fromUtf8("另一条"), vbOKCancel + vbDefaultButton2), vbOK);
    EXPECT_EQ(r.failures.size(), 1);
    r.d.msgBox(QString::fromUtf8("名称重复，请核查！"));
    EXPECT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.d.pendingAnswers(), 0);
}

TEST(ScriptedDesktop, WrongKindIsUnexpectedAndKeepsTheQueue)
{
    Recording r;
    r.d.expectInputBox(QStringLiteral("x"));
    EXPECT_EQ(r.d.msgBox(QStringLiteral("hello")), vbOK);
    EXPECT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.d.pendingAnswers(), 1);
    EXPECT_EQ(r.d.inputBox(QStringLiteral("p")), std::optional<QString>(QStringLiteral("x")));
    EXPECT_EQ(r.failures.size(), 1);
}

// A repeated answer takes any number of dialogs of its prompt in a row, ends at the first other
// one, and counts as used once it answered one; one that never answered is left over.
TEST(ScriptedDesktop, ARepeatedAnswerTakesEveryDialogOfItsPromptInARow)
{
    Recording r;
    r.d.expectRepeatedMsgBox(vbNo, QStringLiteral("m"));
    r.d.expectRepeatedInputBox(QStringLiteral("x"), QStringLiteral("i"));
    r.d.expectMsgBox(vbYes, QStringLiteral("stop?"));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.d.msgBox(QStringLiteral("m"), vbYesNo), vbNo);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r.d.inputBox(QStringLiteral("i")), std::optional<QString>(QStringLiteral("x")));
    EXPECT_EQ(r.d.msgBox(QStringLiteral("stop?"), vbYesNo), vbYes);
    EXPECT_TRUE(r.d.verifyAllAnswersUsed());
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.d.messageCount(), 6);

    Recording unused;
    unused.d.expectRepeatedMsgBox(vbOK, QStringLiteral("m"));
    EXPECT_FALSE(unused.d.verifyAllAnswersUsed());
    EXPECT_EQ(unused.failures.size(), 1);
}

TEST(ScriptedDesktop, AnswerThatIsNoButtonFails)
{
    Recording r;
    r.d.expectMsgBox(vbYes);
    EXPECT_EQ(r.d.msgBox(QStringLiteral("only OK")), vbOK);
    EXPECT_EQ(r.failures.size(), 1);
}

TEST(ScriptedDesktop, LeftoverAnswersFailOnVerify)
{
    Recording r;
    r.d.expectMsgBox(vbOK, QStringLiteral("never shown"));
    r.d.expectSaveFile(QString());
    EXPECT_FALSE(r.d.verifyAllAnswersUsed());
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("never shown")));
    EXPECT_EQ(r.d.pendingAnswers(), 0);
}

TEST(ScriptedDesktop, CancelAnswers)
{
    Recording r;
    r.d.expectInputBox(std::nullopt);
    r.d.expectSaveFile(QString());
    r.d.expectColor(std::nullopt);
    r.d.expectFont(std::nullopt);
    EXPECT_FALSE(r.d.inputBox(QStringLiteral("p"), QString(), QStringLiteral("dflt")).has_value());
    EXPECT_TRUE(r.d.saveFileName(QStringLiteral("t"), QString()).isEmpty());
    EXPECT_FALSE(r.d.chooseColor(5).has_value());
    EXPECT_FALSE(r.d.chooseFont(FontSpec{}).has_value());
    for (const DialogRecord& rec : r.d.dialogs())
        EXPECT_TRUE(rec.cancelled) << dialogKindName(rec.kind).toStdString();
    EXPECT_TRUE(r.failures.isEmpty());
}

TEST(ScriptedDesktop, FontAnswer)
{
    Recording r;
    FontSpec f;
    f.name = QString::fromUtf8("宋体");
    f.size = 12;
    f.bold = true;
    r.d.expectFont(f);
    const auto got = r.d.chooseFont(FontSpec{});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->name, f.name);
    EXPECT_EQ(got->size, 12.0);
    EXPECT_TRUE(got->bold);
}

TEST(ScriptedDesktop, TimeIsSimulated)
{
    ScriptedDesktop d;
    const uint32_t t0 = d.tickCount();
    d.sleep(1000000);  // returns at once
    d.advanceTicks(5);
    EXPECT_EQ(d.tickCount() - t0, 1000005u);
    EXPECT_EQ(d.timeGetTime(), d.tickCount());
    EXPECT_EQ(d.sleptMilliseconds(), 1000000);
}

TEST(ScriptedDesktop, DoEventsRunsTheHook)
{
    ScriptedDesktop d;
    int stops = 0;
    d.setDoEventsHook([&] { ++stops; });
    d.doEvents();
    d.doEvents();
    EXPECT_EQ(d.doEventsCount(), 2);
    EXPECT_EQ(stops, 2);
    d.beep();
    d.setBusy(true);
    EXPECT_EQ(d.beepCount(), 1);
    EXPECT_TRUE(d.busy());
}

// The test support: every test runs with its own scripted desktop installed.

TEST(TestSupport, InstallsTheScriptedDesktop)
{
    EXPECT_EQ(&kova::desktop(), &kova::test::desktop());
    kova::test::desktop().expectMsgBox(vbYes);
    EXPECT_EQ(kova::desktop().msgBox(QStringLiteral("q"), vbYesNo), vbYes);
}

TEST(TestSupport, UnexpectedMessageBoxFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(kova::desktop().msgBox(QString::fromUtf8("名称不能为空，请核查！")),
                            "unexpected message box");
}

TEST(TestSupport, LeftoverAnswerFailsTheTest)
{
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("never"));
    // What the listener does when the test ends.
    EXPECT_NONFATAL_FAILURE(kova::test::desktop().verifyAllAnswersUsed(), "queued answer not used");
}

TEST(TestSupport, EachTestStartsFresh_1)
{
    kova::test::desktop().expectMsgBox(vbOK);
    kova::desktop().msgBox(QStringLiteral("first test"));
    EXPECT_EQ(kova::test::desktop().messageCount(), 1);
}

TEST(TestSupport, EachTestStartsFresh_2)
{
    EXPECT_EQ(kova::test::desktop().messageCount(), 0);
    EXPECT_EQ(kova::test::desktop().pendingAnswers(), 0);
}

TEST(DesktopInstall, ScopedDesktopRestoresThePrevious)
{
    Desktop* before = &kova::desktop();
    QStringList lines;
    HeadlessDesktop headless([&](const QString& line) { lines << line; });
    {
        ScopedDesktop scope(headless);
        EXPECT_EQ(&kova::desktop(), &headless);
        EXPECT_EQ(kova::desktop().msgBox(QStringLiteral("x"), vbOKCancel + vbDefaultButton2), vbCancel);
    }
    EXPECT_EQ(&kova::desktop(), before);
    EXPECT_EQ(lines.size(), 1);
}

TEST(DesktopInstall, NullRestoresTheHeadlessDefault)
{
    Desktop* mine = setDesktop(nullptr);
    Desktop& fallback = kova::desktop();
    EXPECT_NE(&fallback, mine);
    EXPECT_NE(dynamic_cast<HeadlessDesktop*>(&fallback), nullptr);
    setDesktop(mine);
    EXPECT_EQ(&kova::desktop(), &kova::test::desktop());
}

}  // namespace
