/*
 * Edits the sampler of a pie-chart or time-series node, and the settings the time charts share.
 * The item dialog copies the sampler into text boxes on loading and hands the texts to
 * chart_Confirm, which decides whether the dialog may close. The settings dialog is a single
 * instance that is hidden on confirm and cancel and destroyed by its close box. Its colours go
 * straight into the shared settings, while its other values wait for timeChart_Confirm.
 */
#include "ui/dialogs/ChartDialogs.h"

#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace kova::ui {

using Model_base::ChartItem;

namespace {

// Sizes are in twips: 8745 by 4785 gives 583 by 319 pixels.
const ElementDialog::Spec kPie{"init_Piechart", "Piechart 初始化", 8745, 4785, frmMDI::DialogSlot::init_Piechart, 0, 1, true};
const ElementDialog::Spec kSeries{"init_Timeseries", "Timeseries 初始化", 8850, 4700, frmMDI::DialogSlot::init_Timeseries, 0, 1, true};

QPointer<init_Timechart>& chartSettings()
{
    // The QPointer turns null when the dialog is deleted, which is how time_Chart knows to build a
    // new one.
    static QPointer<init_Timechart> dialog;
    return dialog;
}

}  // namespace

// Both kinds share the layout and handlers; only the frame data, the labels and what Text3 accepts
// from the tree depend on the kind.
ChartDialog::ChartDialog(ChartItem kind) : ElementDialog(kind == ChartItem::Pie ? kPie : kSeries), kind_(kind)
{
    using namespace form;
    const bool pie = kind == ChartItem::Pie;
    label(Picture1, "Label1", pie ? QStringLiteral("Piechart名称") : QStringLiteral("时间序列名称"), 300, 400, 2200);
    Text1 = textBox(Picture1, "Text1", {}, 2600, 400, 5500);
    Text1->setReadOnly(true);
    Text1->setEnabled(false);
    label(Picture1, "Label2", QStringLiteral("开始时间"), 300, 1000, 2200);
    Text2 = textBox(Picture1, "Text2", QStringLiteral("1"), 2600, 1000, 2000);
    label(Picture1, "Label4", pie ? QStringLiteral("刷新间隔") : QStringLiteral("观察间隔"), 300, 1600, 2200);
    Text4 = textBox(Picture1, "Text4", QStringLiteral("1"), 2600, 1600, 2000);
    label(Picture1, "Label3", pie ? QStringLiteral("选取元素名称（Mac,Pipe）") : QStringLiteral("响应曲线表达式"), 300, 2200, 2200);
    Text3 = textBox(Picture1, "Text3", {}, 2600, 2200, 5500);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 4400, 3200, 1500);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 6100, 3200, 1500);
    // While 3 is the number in the dialog's slot, a node double-clicked in the tree goes into
    // Text3. A pie takes the full name of any node; a series takes variables and function calls
    // bare and puts other names in quotes.
    number_Box(Text3, 3, pie ? BoxAccepts::AnyNode : BoxAccepts::Quoted);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void ChartDialog::Form_Load()
{
    // Has to come first, because it sets dlg_Node from cur_EditNode.
    frame_Load();
    if (!dlg_Node)
        return;
    const Model_base::ChartForm f = Model_base::chart_Load(*dlg_Node);
    Text1->setText(f.Text1);
    // An item with an ele_ID below 1 keeps the constructor's defaults: start 1, interval 1 and an
    // empty Text3.
    if (dlg_Node->ele_ID >= 1) {
        Text2->setText(f.Text2);
        Text4->setText(f.Text4);
        Text3->setText(f.Text3);
    }
}

void ChartDialog::Command1_Click()
{
    if (!dlg_Node)
        return;
    Model_base::ChartForm f;
    f.Text1 = Text1->text();
    f.Text2 = Text2->text();
    f.Text4 = Text4->text();
    f.Text3 = Text3->text();
    // When the confirmation returns false, the dialog stays open with the typed texts.
    if (Model_base::chart_Confirm(*dlg_Node, kind_, f))
        close_Dialog();
}

void ChartDialog::Command2_Click()
{
    close_Dialog();
}

ChartDialog* open_ChartDialog(const ModelPtr& node, ChartItem kind)
{
    // The dialog deletes itself through unload, so the caller must neither delete it nor keep the
    // pointer past its closing. Form_Load reads cur_EditNode while the name comes from node, so
    // both must be the same node.
    auto* d = new ChartDialog(kind);
    d->Form_Load();
    d->Text1->setText(node->fullName());
    d->show_Dialog();
    return d;
}

// ---- the time chart's settings ----

init_Timechart::init_Timechart()
{
    using namespace form;
    setObjectName(QStringLiteral("init_Timechart"));
    setWindowTitle(QStringLiteral("时间序列响应曲线定义"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    tw::resize(this, 6600, 5000);
    // Fixes the size just set in twips, 440 by 333 pixels.
    setFixedSize(size());
    QGroupBox* range = frame(this, "Frame1", QStringLiteral("取值范围"), 200, 150, 3000, 1500);
    label(range, "Label1", QStringLiteral("Y坐标最小值"), 100, 400, 1500);
    Text1 = textBox(range, "Text1", QStringLiteral("0"), 1650, 400, 1200);
    label(range, "Label2", QStringLiteral("Y坐标最大值"), 100, 900, 1500);
    Text2 = textBox(range, "Text2", QStringLiteral("100"), 1650, 900, 1200);
    QGroupBox* observe = frame(this, "Frame2", QStringLiteral("观察设定"), 3400, 150, 3000, 1500);
    label(observe, "Label3", QStringLiteral("Y轴间隔"), 100, 400, 1500);
    Text3 = textBox(observe, "Text3", QStringLiteral("5"), 1650, 400, 1200);
    label(observe, "Label5", QStringLiteral("X轴观察点数"), 100, 900, 1500);
    Text5 = textBox(observe, "Text5", QStringLiteral("10"), 1650, 900, 1200);
    QGroupBox* show = frame(this, "Frame3", QStringLiteral("显示设定"), 200, 1800, 6200, 1900);
    label(show, "Label4", QStringLiteral("曲线颜色"), 100, 400, 1300);
    label(show, "Label6", QStringLiteral("坐标轴颜色"), 3100, 400, 1500);
    // The key serves as object name and as the argument of Toolbar_ButtonClick. The lambda takes
    // its own copy, because the pair it comes from is gone after the loop.
    for (const auto& [key, left] : {std::pair{QStringLiteral("选择颜色"), 1450.0}, {QStringLiteral("坐标轴颜色"), 4650.0}}) {
        auto* b = new QToolButton(show);
        b->setObjectName(key);
        b->setText(QStringLiteral("…"));
        tw::setGeometry(b, left, 350, 500, 400);
        connect(b, &QToolButton::clicked, this, [this, key = key] { Toolbar_ButtonClick(key); });
    }
    Check1 = check(show, "Check1", QStringLiteral("显示网格线"), 100, 1100, 2500);
    Command3 = button(this, "Command3", QStringLiteral("确 认"), 2900, 4000, 1500);
    Command1 = button(this, "Command1", QStringLiteral("取 消"), 4700, 4000, 1500);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void init_Timechart::Toolbar_ButtonClick(const QString& key)
{
    Model_base::TimeChartSettings& s = Model_base::time_ChartSettings();
    // A key that is neither of the two gives a null target and changes nothing.
    int32_t* target = key == QLatin1String("选择颜色") ? &s.Y_color : key == QLatin1String("坐标轴颜色") ? &s.Y_axisColor : nullptr;
    if (!target)
        return;
    // A cancelled colour dialog leaves the colour as it was.
    if (const auto colour = desktop().chooseColor(*target))
        *target = *colour;
}

void init_Timechart::Command3_Click()
{
    Model_base::TimeChartForm f;
    f.Text1 = Text1->text();
    f.Text2 = Text2->text();
    f.Text3 = Text3->text();
    f.Text5 = Text5->text();
    f.Check1 = Check1->isChecked();
    // Hiding instead of closing keeps this instance and its texts for the next show_TimeChart.
    if (Model_base::timeChart_Confirm(f))
        hide();
}

void init_Timechart::Command1_Click()
{
    hide();
}

void init_Timechart::closeEvent(QCloseEvent* e)
{
    // The close box unloads: the next opening starts from the defaults.
    Model_base::reset_ChartSamplers();
    Model_drawings::redraw_Layout();
    Model_continuos::draw_allPipeFluids();
    e->accept();
    // Deletion waits for the event loop, since the dialog is still handling its own close event.
    deleteLater();
}

init_Timechart* time_Chart()
{
    QPointer<init_Timechart>& d = chartSettings();
    if (!d)
        d = new init_Timechart;
    return d;
}

void show_TimeChart(bool modal)
{
    init_Timechart* d = time_Chart();
    // On a 1920 by 1080 screen at the origin, the 440 by 333 dialog goes to (740, 373). Without a
    // screen its position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        d->move(screen->geometry().center() - d->rect().center());
    // exec returns once the dialog is hidden or closed; show returns at once.
    if (modal)
        d->exec();
    else
        d->show();
}

}  // namespace kova::ui
