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

// A run of boxes (one script call's): the first ten are written as they come; at the run's end,
// how many were left out between the first and the last ten, then the last ten. Box k says "k".
TEST(HeadlessDigest, TheFirstAndTheLastTenOfARunOfBoxes)
{
    const struct {
        int boxes;
        int first;    // written at once
        int leftOut;  // told at the end (0: no such line)
        int last;     // written at the end
    } cases[] = {
        {0, 0, 0, 0}, {3, 3, 0, 0}, {10, 10, 0, 0}, {11, 10, 0, 1}, {20, 10, 0, 10}, {21, 10, 1, 10}, {1000, 10, 980, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes);
        QStringList lines;
        HeadlessDesktop d([&](const QString& line) { lines << line; });
        for (int k = 1; k <= c.boxes; ++k)
            d.msgBox(QString::number(k));
        ASSERT_EQ(lines.size(), c.first);
        for (int k = 1; k <= c.first; ++k)
            EXPECT_EQ(lines[k - 1], QStringLiteral("[KOVA] %1 -> 确定").arg(k));
        lines.clear();
        d.messagesEnd();
        ASSERT_EQ(lines.size(), (c.leftOut > 0 ? 1 : 0) + c.last);
        int at = 0;
        if (c.leftOut > 0) {
            EXPECT_EQ(lines[at++], QStringLiteral("[KOVA] ……此次脚本调用另有%1条提示未显示……").arg(c.leftOut));
        }
        for (int k = c.boxes - c.last + 1; k <= c.boxes; ++k)
            EXPECT_EQ(lines[at++], QStringLiteral("[KOVA] %1 -> 确定").arg(k));
        // The next run starts afresh.
        lines.clear();
        d.inputBox(QStringLiteral("next"));
        EXPECT_EQ(lines, QStringList{QStringLiteral("[KOVA] next -> \"\"")});
    }
}
