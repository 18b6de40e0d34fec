/*
 * Edits the trial settings held by kova::frmMDI through a modal form. show_TrialPlaces builds the
 * dialog on the stack, Form_Load copies the current settings into the boxes, and exec runs until
 * the user confirms or cancels. The confirm gathers the boxes into a fresh TrialSettings and hands
 * it to set_TrialSettings, whose answer decides whether the dialog closes. Nothing is written
 * before that call, so a cancel leaves the stored settings as they were.
 */
#include "ui/dialogs/TrialPlacesDialog.h"

#include "optimisation/TrialPlaces.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"

#include <QGroupBox>
#include <QLineEdit>

namespace kova::ui {

namespace {

constexpr double kWidth = 7000;
constexpr double kHeight = 5300;

}  // namespace

init_TrialPlaces::init_TrialPlaces()
{
    setObjectName(QStringLiteral("init_TrialPlaces"));
    setWindowTitle(QStringLiteral("优化试验运行设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    tw::resize(this, kWidth, kHeight);
    // Has to follow the resize, because size() is the pixel size that the twips were just turned
    // into.
    setFixedSize(size());

    QGroupBox* local = form::frame(this, "Frame1", QStringLiteral("本机"), 200, 150, kWidth - 400, 950);
    form::label(local, "Label1", QStringLiteral("工作进程数（0：每核一个）"), 150, 430, 3900);
    Text1 = form::textBox(local, "Text1", QString(), 4250, 400, 1800);

    QGroupBox* cluster = form::frame(this, "Frame2", QStringLiteral("Dask 集群"), 200, 1250, kWidth - 400, 2850);
    const double tops[4] = {430, 930, 1430, 1930};
    const char* const captions[4] = {"调度器地址", "CA证书", "本程序证书", "本程序私钥"};
    // Holds the addresses of the members, not their values: the pointers are unset until the loop
    // below stores each new box through them.
    QLineEdit** boxes[4] = {&Text2, &Text3, &Text4, &Text5};
    const char* const names[4] = {"Text2", "Text3", "Text4", "Text5"};
    const char* const labels[4] = {"Label2", "Label3", "Label4", "Label5"};
    for (int r = 0; r < 4; ++r) {
        form::label(cluster, labels[r], QString::fromUtf8(captions[r]), 150, tops[r], 1400);
        *boxes[r] = form::textBox(cluster, names[r], QString(), 1600, tops[r] - 30, r == 0 ? 4450 : 3800);
    }
    CommandButton** pickers[3] = {&Command4, &Command5, &Command6};
    const char* const pickerNames[3] = {"Command4", "Command5", "Command6"};
    // Picker r serves row r + 1, since the address in row 0 is typed and not a file. For r = 0 the
    // button sits at 930 - 45 = 885 and fills Text3.
    for (int r = 0; r < 3; ++r) {
        *pickers[r] = form::button(cluster, pickerNames[r], QStringLiteral("..."), 5500, tops[r + 1] - 45, 550, 345);
        // The lambda copies this pointer; a reference to the loop's variable would be dead by the
        // time of a click.
        QLineEdit* box = *boxes[r + 1];
        connect(*pickers[r], &QPushButton::clicked, this, [this, box] { choose(box); });
    }
    form::label(cluster, "Label6", QStringLiteral("地址为空时试验在本机运行；tls:// 地址需要CA证书和本程序的证书。"), 150, 2400,
                kWidth - 700);

    Command3 = form::button(this, "Command3", QStringLiteral("确 认"), 1400, 4400, 1600);
    Command1 = form::button(this, "Command1", QStringLiteral("取 消"), 3900, 4400, 1600);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
}

void init_TrialPlaces::Form_Load()
{
    const TrialSettings& s = kova::frmMDI::trial_Settings();
    Text1->setText(QString::number(s.workers));
    Text2->setText(s.scheduler);
    Text3->setText(s.tlsCa);
    Text4->setText(s.tlsCert);
    Text5->setText(s.tlsKey);
}

void init_TrialPlaces::Command3_Click()
{
    bool whole = false;
    const QString count = Text1->text().trimmed();
    TrialSettings s;
    s.workers = count.isEmpty() ? 0 : count.toInt(&whole);
    // whole is also false for an empty box, which never reaches toInt, so emptiness has to be
    // asked again here.
    if (!count.isEmpty() && !whole)
        s.workers = -1;  // not a whole number: refused with the count's range
    s.scheduler = Text2->text();
    s.tlsCa = Text3->text();
    s.tlsCert = Text4->text();
    s.tlsKey = Text5->text();
    // A refusal keeps the dialog open with the typed text, so the user can correct it.
    if (kova::frmMDI::set_TrialSettings(s))
        accept();
}

void init_TrialPlaces::choose(QLineEdit* box)
{
    const QString file = desktop().openFileName(QStringLiteral("选择证书文件"),
                                                QStringLiteral("证书文件(*.pem;*.crt;*.key)|*.pem;*.crt;*.key|所有文件(*.*)|*.*"),
                                                box->text().trimmed());
    // An empty result means no file was chosen, and the box keeps its path.
    if (!file.isEmpty())
        box->setText(file);
}

void show_TrialPlaces()
{
    init_TrialPlaces d;
    // The constructor leaves the boxes empty, so they must be filled before exec shows them.
    d.Form_Load();
    d.exec();
}

}  // namespace kova::ui
