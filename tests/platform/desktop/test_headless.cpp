// The headless desktop answers every box at once with its default and writes it out.
#include "platform/desktop/HeadlessDesktop.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kova;

namespace {

struct HeadlessCase {
    int flags;
    int answer;
};

void PrintTo(const HeadlessCase& c, std::ostream* os)
{
    *os << "flags " << c.flags;
}

class HeadlessMsgBox : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessMsgBox, AnswersTheDefaultButtonAndWritesTheMessage)
{
    QStringList lines;
    HeadlessDesktop d([&](const QString& line) { lines << line; });
    const QString prompt = QString::fromUtf8(" 是否覆盖已有模型文件 ？");
    const QString title = QString::fromUtf8("文件已存在请确认");
    EXPECT_EQ(d.msgBox(prompt, GetParam().flags, title), GetParam().answer);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(prompt)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(title)) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessMsgBox, ::testing::Values(
    HeadlessCase{vbOKOnly, vbOK},
    HeadlessCase{vbOKCancel, vbOK},
    HeadlessCase{vbOKCancel + vbDefaultButton2, vbCancel},
    HeadlessCase{vbYesNo + vbExclamation, vbYes},
    HeadlessCase{vbYesNo + vbDefaultButton2, vbNo},
    HeadlessCase{vbYesNoCancel + vbDefaultButton3, vbCancel},
    HeadlessCase{vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
    HeadlessCase{vbRetryCancel + vbDefaultButton2, vbCancel}));

TEST(Headless, MessageWithoutTitleNamesTheProgram)
{
    QStringList lines;
    HeadlessDesktop d([&](const QString& line) { lines << line; });
    d.msgBox(QString::fromUtf8("模型保存完成！"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("KOVA")));
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8("模型保存完成！")));
}

TEST(Headless, InputBoxAnswersItsDefault)
{
    QStringList lines;
    HeadlessDesktop d([&](const QString& line) { lines << line; });
    EXPECT_EQ(d.inputBox(QString::fromUtf8("请输入名称"), QString(), QStringLiteral("buffer1")),
              std::optional<QString>(QStringLiteral("buffer1")));
    EXPECT_EQ(d.inputBox(QString::fromUtf8("请输入名称")), std::optional<QString>(QString()));
    EXPECT_EQ(lines.size(), 2);
}

TEST(Headless, DialogsAnswerCancel)
{
    QStringList lines;
    HeadlessDesktop d([&](const QString& line) { lines << line; });
    const QString filter = QString::fromUtf8("模型文件(*.KVsim)|*.KVsim");
    EXPECT_TRUE(d.openFileName(QString::fromUtf8("打开模型"), filter).isEmpty());
    EXPECT_TRUE(d.saveFileName(QString::fromUtf8("保存模型"), filter).isEmpty());
    EXPECT_FALSE(d.chooseColor(0x0000FF).has_value());
    EXPECT_FALSE(d.chooseFont(FontSpec{}).has_value());
    EXPECT_EQ(lines.size(), 4);
}

TEST(Headless, ClipboardKeepsText)
{
    HeadlessDesktop d([](const QString&) {});
    d.setClipboardText(QString::fromUtf8("中文"));
    EXPECT_EQ(d.clipboardText(), QString::fromUtf8("中文"));
}

TEST(DefaultTicks, NeverGoBackwards)
{
    HeadlessDesktop d([](const QString&) {});
    const uint32_t a = d.tickCount();
    d.sleep(0);
    const uint32_t b = d.timeGetTime();
    EXPECT_LE(a, b);
}

// The coarse clock moves on in steps of the system's timer tick, with elapsed time.
TEST(DefaultTicks, TheCoarseClockFollowsElapsedTime)
{
    HeadlessDesktop d([](const QString&) {});
    const uint32_t a = d.coarseTickCount();
    d.sleep(60);
    const uint32_t b = d.coarseTickCount();
    EXPECT_GE(b - a, 40u);
    EXPECT_LT(b - a, 60000u);
}

}  // namespace
