/*
 * Builds the setup dialogs of the terminal model: vaporisers, time windows, jetties and the two
 * ADP variants. TermDialog supplies the window, the reset and confirm buttons and the row layout,
 * and each dialog adds its own fields with their default texts. A click on confirm hands the raw
 * texts to a Terminal::confirm_ function, and the dialog closes when that returns true. Positions
 * are given in twips, and a constructor calls placeButtons to move the two buttons from the corner
 * to their row. The time window dialog also keeps a set of four boxes per window, whose number
 * follows its count field.
 */
#include "ui/TerminalDialogs.h"

#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"
#include "workbook/TerminalSetup.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace kova::ui {

namespace {

// Vertical distance between rows, in twips: with a first row at 360, the third one sits at 360 + 2
// * 600 = 1560.
constexpr double kRow = 600.0;

}  // namespace

// The window flags leave a title bar without the close button. Both buttons start at 0,0 because
// their row depends on the derived dialog.
TermDialog::TermDialog(const QString& name, const QString& caption, double width, double height)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(tw::px(width), tw::px(height));
    // Centring uses rect(), so it has to come after setFixedSize.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Command1 = form::button(this, "Command1", QStringLiteral("重置"), 0, 0, 1200);
    Command2 = form::button(this, "Command2", QStringLiteral("确认"), 0, 0, 1200);
    // The lambdas call reset and confirm at click time, when the derived constructor has already
    // created the fields they read.
    connect(Command1, &QPushButton::clicked, this, [this] { reset(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        // A false result keeps the dialog open with the texts as typed, so the user can correct
        // them and confirm again.
        if (confirm())
            close();
    });
}

// Places a label and, 120 twips after it, a box 1320 wide. With left 4560 and labelWidth 3240 the
// box starts at 7920 and ends at 9240, which must still fit in the parent.
QLineEdit* TermDialog::row(const char* box, const char* label, const QString& caption, double top, const QString& text,
                           QWidget* parent, double left, double labelWidth)
{
    QWidget* p = parent ? parent : this;
    form::label(p, label, caption, left, top, labelWidth);
    return form::textBox(p, box, text, left + labelWidth + 120, top, 1320);
}

void TermDialog::placeButtons(double top)
{
    // width() is in pixels while the geometry call takes twips. The buttons lie symmetrically
    // about the middle, with a gap of 480 between them.
    const double w = tw::twips(width());
    tw::setGeometry(Command1, w / 2 - 1440, top, 1200, form::kButtonHeight);
    tw::setGeometry(Command2, w / 2 + 240, top, 1200, form::kButtonHeight);
}

// ---- vaporisers ----

init_qihuaqi::init_qihuaqi() : TermDialog(QStringLiteral("init_qihuaqi"), QStringLiteral("气化器设计初始化"), 6465, 3420)
{
    Text1 = row("Text1", "Label1", QStringLiteral("气化器数量"), 360, QStringLiteral("1"));
    Text2 = row("Text2", "Label2", QStringLiteral("开启时段数量"), 360 + kRow, QStringLiteral("3"));
    Text3 = row("Text3", "Label3", QStringLiteral("外输能力（吨/小时）"), 360 + 2 * kRow, QStringLiteral("368.8"));
    placeButtons(2280);
}

bool init_qihuaqi::confirm()
{
    return Terminal::confirm_Vaporisers(Text1->text(), Text2->text(), Text3->text());
}

// Repeats the defaults given in the constructor; a changed default has to be changed in both
// places.
void init_qihuaqi::reset()
{
    Text1->setText(QStringLiteral("1"));
    Text2->setText(QStringLiteral("3"));
    Text3->setText(QStringLiteral("368.8"));
}

// ---- time windows ----

init_timeWindow::init_timeWindow()
    : TermDialog(QStringLiteral("init_timeWindow"), QStringLiteral("时间窗口制初始化"), 7290, 5580)
{
    Text1 = row("Text1", "Label1", QStringLiteral("天数"), 360, QString());
    Text2 = row("Text2", "Label2", QStringLiteral("每天时间窗口数量"), 360 + kRow, QStringLiteral("1"));
    form::label(this, "Label3", QStringLiteral("选择时间窗口"), 240, 360 + 2 * kRow, 3000);
    Combo1 = form::combo(this, "Combo1", false, 3360, 360 + 2 * kRow, 1320);
    form::label(this, "Label4", QStringLiteral("开始时间 （小时）     (分钟)"), 240, 360 + 3 * kRow, 3000);
    form::label(this, "Label5", QStringLiteral("结束时间 （小时）     (分钟)"), 240, 360 + 4 * kRow, 3000);
    // The activated signal comes from user choices only, so code that selects an entry has to call
    // Combo1_Click itself.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { count_Change(); });
    Text2->installEventFilter(this);
    placeButtons(4320);
    // The load: one window, 365 days.
    num_Window = 0;
    // Needed before rebuild_List, which shows the first set and finds nothing to show while the
    // vectors are empty.
    add_Set();
    num_Window = 1;
    Text1->setText(QStringLiteral("365"));
    rebuild_List();
}

bool init_timeWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the field applies the count just as Enter does. When both happen, the second call
    // finds the count unchanged and returns.
    if (watched == Text2 && e->type() == QEvent::FocusOut)
        count_Change();
    return TermDialog::eventFilter(watched, e);
}

// Adds one window's boxes: start hour and minute at 2160, end hour and minute at 2760. All sets
// share these positions, so they lie on top of one another. num_Window is left to the caller.
void init_timeWindow::add_Set()
{
    const double top = 360 + 3 * kRow;
    auto box = [&](const char* name, double left, double t) {
        QLineEdit* b = form::textBox(this, name, QString(), left, t, 600);
        // Without this, a set built before the dialog is shown would appear along with it.
        b->hide();
        return b;
    };
    Text3.push_back(box("Text3", 3360, top));
    Text4.push_back(box("Text4", 4080, top));
    Text5.push_back(box("Text5", 3360, top + kRow));
    Text6.push_back(box("Text6", 4080, top + kRow));
}

// Drops sets from the end until keep remain. One box goes from each vector per pass, so the four
// stay equally long and one index serves them all.
void init_timeWindow::remove_Sets(int keep)
{
    while (static_cast<int>(Text3.size()) > keep) {
        for (auto* v : {&Text3, &Text4, &Text5, &Text6}) {
            delete v->back();
            v->pop_back();
        }
    }
}

void init_timeWindow::rebuild_List()
{
    Combo1->clear();
    for (int i = 1; i <= num_Window; ++i)
        Combo1->addItem(QString::number(i));
    Combo1->setCurrentIndex(0);
    Combo1_Click();
}

// Brings the chosen window's boxes to the front. The other sets are not hidden, merely covered,
// and keep their texts for confirm.
void init_timeWindow::Combo1_Click()
{
    const int k = Combo1->currentIndex();
    // An empty combo box reports index -1.
    if (k < 0 || k >= static_cast<int>(Text3.size()))
        return;
    for (QLineEdit* b : {Text3[size_t(k)], Text4[size_t(k)], Text5[size_t(k)], Text6[size_t(k)]}) {
        b->show();
        b->raise();
    }
    // Counted from 1, like the entries in the list.
    current_ = k + 1;
}

// Adapts the sets to the typed count, keeping the texts of those that remain. Going from 1 to 3
// adds two empty sets; going on to 2 deletes the third with its texts.
void init_timeWindow::count_Change()
{
    const int c = Terminal::window_Count(Text2->text());
    // Refusing counts below 1 guarantees that set 0 exists, which reset relies on.
    if (c <= 0 || c == num_Window)
        return;
    if (c > num_Window)
        for (int i = num_Window + 1; i <= c; ++i)
            add_Set();
    else
        remove_Sets(c);
    // Set after the loop, which starts from the old number, and before rebuild_List, which lists
    // up to the new one.
    num_Window = c;
    rebuild_List();
}

bool init_timeWindow::confirm()
{
    std::vector<Terminal::WindowTexts> windows;
    for (int i = 0; i < num_Window; ++i)
        windows.push_back({Text3[size_t(i)]->text(), Text4[size_t(i)]->text(), Text5[size_t(i)]->text(),
                           Text6[size_t(i)]->text()});
    return Terminal::confirm_TimeWindows(Text1->text(), Text2->text(), windows);
}

void init_timeWindow::reset()
{
    Text1->setText(QStringLiteral("365"));
    Text2->setText(QStringLiteral("1"));
    // The first set survives remove_Sets, so its texts must be cleared here; the others are
    // deleted with theirs.
    for (QLineEdit* b : {Text3[0], Text4[0], Text5[0], Text6[0]})
        b->clear();
    // setText on the count field does not emit returnPressed, so the sets are trimmed here
    // directly.
    remove_Sets(1);
    num_Window = 1;
    rebuild_List();
}

// ---- jetties ----

init_matou::init_matou() : TermDialog(QStringLiteral("init_matou"), QStringLiteral("码头设计初始化"), 9945, 6705)
{
    Frame1 = form::frame(this, "Frame1", QStringLiteral("总控参数"), 240, 120, 9465, 1620);
    Text1 = row("Text1", "Label1", QStringLiteral("码头数量"), 360, QStringLiteral("1"), Frame1, 120, 2400);
    Text2 = row("Text2", "Label2", QStringLiteral("每个码头配备卸料臂数量"), 360, QStringLiteral("3"), Frame1, 4560, 3240);
    Text3 = row("Text3", "Label3", QStringLiteral("码头最大开放时段数量"), 960, QStringLiteral("5"), Frame1, 120, 2400);
    Frame2 = form::frame(this, "Frame2", QStringLiteral("码头设计参数"), 240, 1860, 9465, 3960);
    // The order is binding: the same index picks the label, the default from jetty_Defaults and
    // the slot passed to confirm_Jetties.
    const char* labels[] = {"用途：卸载-1装载-2装卸-3", "卸船最小流速（吨/小时）", " 卸船最大流速（吨/小时）",
                            "装料爬升时间（小时）",     "装料下降时间（小时）",   "卸料爬升时间（小时）",
                            " 卸料下降时间（小时）",    "平均维修间隔（小时）",   "平均维修时长（小时）",
                            "最大维修时长（小时）",     "装船最小流速（吨/小时）", "装船最大流速（吨/小时）"};
    for (int j = 0; j < 12; ++j) {
        // Six rows per column: j = 7 gives the right column and row 7 % 6 = 1, so top 960.
        const double left = j < 6 ? 120 : 4560;
        const double top = 360 + (j % 6) * kRow;
        Text4[size_t(j)] = row("Text4", "Label4", QString::fromUtf8(labels[j]), top, Terminal::jetty_Defaults()[size_t(j)],
                               Frame2, left, j < 6 ? 2400 : 3240);
    }
    placeButtons(6000);
}

bool init_matou::confirm()
{
    std::array<QString, 12> params;
    for (int j = 0; j < 12; ++j)
        params[size_t(j)] = Text4[size_t(j)]->text();
    return Terminal::confirm_Jetties(Text1->text(), Text2->text(), Text3->text(), params);
}

void init_matou::reset()
{
    Text1->setText(QStringLiteral("1"));
    Text2->setText(QStringLiteral("3"));
    Text3->setText(QStringLiteral("5"));
    for (int j = 0; j < 12; ++j)
        Text4[size_t(j)]->setText(Terminal::jetty_Defaults()[size_t(j)]);
}

// ---- ADP ----

init_ADPform::init_ADPform(bool contract)
    : TermDialog(contract ? QStringLiteral("init_ADPcontract") : QStringLiteral("init_ADP"),
                 contract ? QStringLiteral("ADP排船合同初始化") : QStringLiteral("ADP排船初始化"), 6735, 3450),
      contract_(contract)
{
    // One class serves both variants; the flag picks captions and defaults here, and again the
    // target in confirm and the texts in reset.
    if (contract) {
        Text1 = row("Text1", "Label1", QStringLiteral("月度最多可排船种类数量"), 480, QStringLiteral("5"), nullptr, 240, 3600);
        Text2 = row("Text2", "Label2", QStringLiteral("排船需求触发点（罐存满足天数）"), 480 + kRow, QStringLiteral("3"), nullptr,
                    240, 3600);
    } else {
        Text1 = row("Text1", "Label1", QStringLiteral("货物密度(kg/m3)"), 480, QStringLiteral("421.5"), nullptr, 240, 3600);
        Text2 = row("Text2", "Label2", QStringLiteral("气质参数（单位质量热值）"), 480 + kRow, QStringLiteral("55.46"), nullptr,
                    240, 3600);
    }
    placeButtons(2280);
}

bool init_ADPform::confirm()
{
    return contract_ ? Terminal::confirm_ADPcontract(Text1->text(), Text2->text())
                     : Terminal::confirm_ADP(Text1->text(), Text2->text());
}

void init_ADPform::reset()
{
    Text1->setText(contract_ ? QStringLiteral("5") : QStringLiteral("421.5"));
    Text2->setText(contract_ ? QStringLiteral("3") : QStringLiteral("55.46"));
}

}  // namespace kova::ui
