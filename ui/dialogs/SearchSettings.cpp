/*
 * Builds and runs two modal forms that edit the genetic and annealing search settings, which live
 * outside the dialogs. The shared constructor lays out seven empty boxes and wires both buttons;
 * each derived class supplies the fill and its own table of checks. A show function constructs the
 * dialog, calls Form_Load and then exec, in that order, because nothing else fills the boxes. On
 * confirm, each text is turned into a number, converted by its Reading, tested, and held in a list
 * until the last box has passed. Cancelling leaves the settings as they were.
 */
#include "ui/dialogs/SearchSettings.h"

#include "optimisation/OptSetup.h"
#include "persistence/SystemDefaults.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QGroupBox>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <vector>

namespace kova::ui {

using namespace Model_base;

namespace {

constexpr double kWidth = 7000;
constexpr double kHeight = 6400;

QString plain(float v)
{
    return vb::formatSingle(v);
}

void tell(const QString& text)
{
    desktop().msgBox(text, vbOKOnly);
}

// One box read by the confirm: a whole number (rounded halves to even, 16 bits), a real one, or a
// percentage (stored divided by 100), compared in single precision.
enum class Reading { Whole, Real, Percent };

// One row of a confirm table. The predicate sees the converted value, not the typed one, so limits
// for a percentage are fractions: 0.5f admits up to 50 typed in the box.
struct Check {
    QLineEdit* box;
    Reading reading;
    std::function<bool(float)> accepts;
    QString message;
    std::function<void(float)> store;
};

// Reads every box in order; the first refused one shows its message and nothing is stored.
bool confirm(const std::vector<Check>& checks)
{
    // Runs parallel to checks: values[k] belongs to checks[k]. Holding the numbers here until the
    // loop ends is what keeps a late refusal from leaving half the settings changed.
    std::vector<float> values;
    for (const Check& c : checks) {
        const double v = leading_Number(c.box->text());
        float x = 0.0f;
        if (c.reading == Reading::Whole) {
            // Rounding comes before the range test, so 32767.4 becomes 32767 and passes, while
            // 32767.5 becomes 32768 and is refused. Whole numbers of this size are exact in a
            // float.
            const double w = vb::roundBankers(v);
            if (w < -32768.0 || w > 32767.0) {
                tell(QStringLiteral("数值超出整数范围（-32768至32767），请核查！"));
                return false;
            }
            x = float(w);
        } else {
            // The narrowing to float lets a typed limit equal its constant: 5 as a percentage
            // gives 0.05, then the same float as 0.05f, and passes an inclusive upper bound.
            x = float(c.reading == Reading::Percent ? v / 100.0 : v);
        }
        if (!c.accepts(x)) {
            tell(c.message);
            return false;
        }
        values.push_back(x);
    }
    for (size_t k = 0; k < checks.size(); ++k)
        checks[k].store(values[k]);
    return true;
}

std::function<bool(float)> between(float lo, float hi)
{
    return [lo, hi](float x) { return x >= lo && x <= hi; };
}
// The lower bound itself is refused and the upper one accepted, so with (0, 0.5f) a zero fails and
// 0.5 passes.
std::function<bool(float)> aboveUpTo(float lo, float hi)
{
    return [lo, hi](float x) { return x > lo && x <= hi; };
}
std::function<bool(float)> above(float lo)
{
    return [lo](float x) { return x > lo; };
}

// Keeps a reference to the field, which must outlive the check table. Values read as Whole arrive
// already rounded, so the cast to an integer field drops no fraction.
template <class T>
std::function<void(float)> into(T& field)
{
    return [&field](float x) { field = static_cast<T>(x); };
}

const QString kGainMessage = QStringLiteral("最优值提升比率应大于0%且不超过5%， 请核查！");

}  // namespace

SearchSettingsDialog::SearchSettingsDialog(const char* name, const char* caption, const char* const frames[3],
                                           const char* const labels[7])
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QString::fromUtf8(caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    tw::resize(this, kWidth, kHeight);
    // Freezes the size set by the line before, so the resize has to come first.
    setFixedSize(size());

    // The order here pairs each box with labels[k] and decides its frame. Text8 stands second and
    // Text6 comes before Text5, so the captions must follow this order and not the digits.
    QLineEdit** boxes[7] = {&Text1, &Text8, &Text3, &Text4, &Text6, &Text5, &Text7};
    const char* names[7] = {"Text1", "Text8", "Text3", "Text4", "Text6", "Text5", "Text7"};
    // The first two frames hold two rows and are 1350 high; the last holds three and is 1850 high.
    // It therefore ends at 3150 + 1850 = 5000, just above the buttons at 5250.
    const double tops[3] = {150, 1650, 3150};
    const int perFrame[3] = {2, 2, 3};
    // Runs on across the frames: 0 and 1 in the first, 2 and 3 in the second, 4 to 6 in the third.
    int k = 0;
    for (int f = 0; f < 3; ++f) {
        const QByteArray frameName = "Frame" + QByteArray::number(f + 1);
        QGroupBox* frame = form::frame(this, frameName.constData(), QString::fromUtf8(frames[f]), 200, tops[f],
                                       kWidth - 400, perFrame[f] == 2 ? 1350 : 1850);
        for (int r = 0; r < perFrame[f]; ++r, ++k) {
            const QByteArray labelName = "Label_" + QByteArray(names[k]);
            form::label(frame, labelName.constData(), QString::fromUtf8(labels[k]), 150, 380 + r * 500, 3900);
            *boxes[k] = form::textBox(frame, names[k], QString(), 4250, 350 + r * 500, 1800);
        }
    }
    Command3 = form::button(this, "Command3", QStringLiteral("确 认"), 1400, 5250, 1600);
    Command1 = form::button(this, "Command1", QStringLiteral("取 消"), 3900, 5250, 1600);
    // The virtual call is made at click time, when the object is fully constructed, so it reaches
    // the derived class's handler.
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- init_Genetic ----

namespace {
const char* const kGeneticFrames[3] = {"Seeds", "Genetic", "Termination"};
const char* const kGeneticLabels[7] = {"种群规模", "代际淘汰比率%", "杂交概率", "变异概率",
                                       "迭代次数", "连续N代", "最优值提升少于%"};
const char* const kAnnealingFrames[3] = {"Start", "Annealing", "Termination"};
const char* const kAnnealingLabels[7] = {"初始温度", "冷却系数", "当前温度下尝试搜索次数", "当前温度下连续拒绝新解次数",
                                         "迭代次数", "连续N次", "最优值提升少于%"};
}  // namespace

init_Genetic::init_Genetic() : SearchSettingsDialog("init_Genetic", "Genetic算法设定", kGeneticFrames, kGeneticLabels)
{
}

void init_Genetic::Form_Load()
{
    Text1->setText(QString::number(ga_PopSize));
    // Undoes the division by 100 made on confirm: a stored 0.2 is shown as 20.
    Text8->setText(plain(ga_ElimRate * 100.0f));
    Text3->setText(plain(ga_CrossRate));
    Text4->setText(plain(ga_MutateRate));
    Text6->setText(QString::number(ga_MaxGen));
    Text5->setText(QString::number(ga_StopGens));
    Text7->setText(plain(ga_MinGain * 100.0f));
}

void init_Genetic::Command3_Click()
{
    // Row order is the order of the boxes on the form, so the first message concerns the topmost
    // bad box.
    const std::vector<Check> checks = {
        {Text1, Reading::Whole, between(1, 200), QStringLiteral("种群规模应位于【0,200】之间， 请核查！"), into(ga_PopSize)},
        {Text8, Reading::Percent, aboveUpTo(0, 0.5f),
         QStringLiteral("种群代际遗传淘汰比例应位于【0, 0.5】之间， 请核查！"), into(ga_ElimRate)},
        {Text3, Reading::Real, aboveUpTo(0, 0.8f),
         QStringLiteral("种群代际遗传杂交概率应位于【0, 0.8】之间， 请核查！"), into(ga_CrossRate)},
        {Text4, Reading::Real, aboveUpTo(0, 0.8f),
         QStringLiteral("种群代际遗传变异概率应位于【0, 0.8】之间， 请核查！"), into(ga_MutateRate)},
        {Text6, Reading::Whole, between(1, 1000),
         QStringLiteral("种群代际遗传迭代次数应位于【0, 1000】之间， 请核查！"), into(ga_MaxGen)},
        {Text5, Reading::Whole, between(1, 100),
         QStringLiteral("种群代际遗传连续N代次数应位于【0, 100】之间， 请核查！"), into(ga_StopGens)},
        {Text7, Reading::Percent, aboveUpTo(0, 0.05f), kGainMessage, into(ga_MinGain)},
    };
    // After a refusal the dialog stays open with the typed texts in place.
    if (confirm(checks))
        accept();
}

// ---- init_Annealing ----

init_Annealing::init_Annealing()
    : SearchSettingsDialog("init_Annealing", "Annealing算法设定", kAnnealingFrames, kAnnealingLabels)
{
}

void init_Annealing::Form_Load()
{
    Text1->setText(plain(sa_StartT));
    // Here Text8 is a plain factor, shown and read without the percent scaling it has in the
    // genetic dialog.
    Text8->setText(plain(sa_CoolRate));
    Text3->setText(QString::number(sa_TriesPerT));
    Text4->setText(QString::number(sa_MaxReject));
    Text6->setText(QString::number(sa_MaxIter));
    Text5->setText(QString::number(sa_StopIters));
    Text7->setText(plain(sa_MinGain * 100.0f));
}

void init_Annealing::Command3_Click()
{
    // Captured by value for the Text4 check below: with 12 variables, 11 is refused and 12
    // accepted.
    const float variables = float(opt_numVar);
    const std::vector<Check> checks = {
        {Text1, Reading::Real, above(0), QStringLiteral("初始温度应大于0， 请核查！"), into(sa_StartT)},
        {Text8, Reading::Real, aboveUpTo(0.75f, 0.999f),
         QStringLiteral("建议退火冷却系数位于【0.75, 0.999】之间， 请核查！"), into(sa_CoolRate)},
        {Text3, Reading::Whole, above(0), QStringLiteral("建议当前温度下尝试搜索次数 >= 优化变量 * 100， 请核查！"),
         into(sa_TriesPerT)},
        {Text4, Reading::Whole, [variables](float x) { return x >= variables; },
         QStringLiteral("当前温度下连续拒绝新解次数应不少于优化变量个数") + QString::number(opt_numVar)
             + QStringLiteral("， 请核查！"),
         into(sa_MaxReject)},
        {Text6, Reading::Whole, between(1, 10000), QStringLiteral("迭代次数应位于【1, 10000】之间， 请核查！"),
         into(sa_MaxIter)},
        {Text5, Reading::Whole, above(0), QStringLiteral("连续N次应 > 0， 请核查！"), into(sa_StopIters)},
        {Text7, Reading::Percent, aboveUpTo(0, 0.05f), kGainMessage, into(sa_MinGain)},
    };
    if (confirm(checks))
        accept();
}

void show_Genetic()
{
    // The dialog lives on the stack, and exec blocks until it closes. The result is not needed
    // because confirm has already stored the values.
    init_Genetic d;
    d.Form_Load();
    d.exec();
}

void show_Annealing()
{
    init_Annealing d;
    d.Form_Load();
    d.exec();
}

}  // namespace kova::ui
