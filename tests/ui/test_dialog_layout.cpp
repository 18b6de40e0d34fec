// Every dialog as it opens on a small model: each caption fits its control, each control lies
// inside its frame and its tab, the dialog's design area holds them all. With KOVA_SHOTS set to
// a folder, each page is also written there as a picture (run under Xvfb with the xcb platform
// for the pictures in docs/).
#include "DialogTestSupport.h"

#include "engine/handling/Labor.h"
#include "ui/dialogs/HandlingDialogs.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_creModel.h"
#include "ui/dialogs/init_fluid.h"
#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_pipe.h"
#include "ui/dialogs/init_prt.h"
#include "ui/dialogs/PlanningDialogs.h"
#include "explorer/ModuleImport.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Builds a small model node by node, opens the dialog belonging to each node and measures its
// child widgets against their captions and parents. The element dialogs pass through shoot, which
// settles, checks and optionally saves each visible tab page in turn; the creation and parameter
// dialogs call the check and the save directly. The checks are non-fatal, so one run reports every
// misfit on a page. Each element dialog is closed and settled before the next opens, because a
// second one is refused while the first is up.
class DialogLayout : public DialogTest {
protected:
    // Captions whole and every control inside its parent, on the page shown now.
    static void checkFits(QWidget* top, const QString& where)
    {
        // The search is recursive, so a control nested in a frame is measured against that frame,
        // not against top.
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // Controls on a tab page that is not current fail isVisibleTo, which is why the caller
            // must switch pages to cover them all. The tab widget's direct children, the tab bar,
            // the stack and its pages are skipped because Qt places them itself.
            if (!w->isVisibleTo(top) || qobject_cast<QTabWidget*>(w->parentWidget()) || w->inherits("QTabBar")
                || w->inherits("QStackedWidget") || w->parentWidget()->inherits("QStackedWidget"))
                continue;
            // Stays empty for anything but labels and buttons; such widgets skip the caption check
            // yet still go through the containment check.
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            const QString name = where + QLatin1Char('/') + w->objectName();
            // A push button's own minimum width is no clipping: its text with a small margin must fit.
            const int needed = qobject_cast<QPushButton*>(w) ? w->fontMetrics().horizontalAdvance(text) + 8
                                                              : w->sizeHint().width();
            // One pixel of tolerance: a push button text 40 wide needs 48, so a button 47 wide
            // passes and one 46 wide fails.
            if (!text.isEmpty() && !w->inherits("QGroupBox")) {
                EXPECT_LE(needed, w->width() + 1) << name.toStdString() << " " << text.toStdString();
            }
            // A group box draws its title inside its own border, so 20 pixels are added and no
            // tolerance is given: a title 60 wide needs a box of at least 80.
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 20, g->width()) << name.toStdString();
            }
            const QWidget* p = w->parentWidget();
            // geometry() is in the parent's coordinates, so it compares directly with the parent's
            // rect; touching an edge still counts as inside. Direct children of top and scroll
            // bars are exempt.
            if (p && p != top && !w->inherits("QScrollBar")) {
                EXPECT_TRUE(p->rect().contains(w->geometry())) << name.toStdString();
            }
        }
    }
    void shoot(ui::ElementDialog* d, const QString& file, QTabWidget* tabs = nullptr)
    {
        // A fatal assertion leaves only this function, and the arguments are evaluated before it
        // runs, so callers test the dialog pointer themselves before reading its SSTab1.
        ASSERT_NE(d, nullptr) << file.toStdString();
        // Without a tab widget the dialog counts as a single page 0.
        const int pages = tabs ? tabs->count() : 1;
        for (int i = 0; i < pages; ++i) {
            if (tabs) {
                if (!tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
            }
            settle();
            checkFits(d->Picture1, file + QStringLiteral("#") + QString::number(i));
            // Page 0 gets the bare name and later pages their tab index, as in "machine" and
            // "machine-2"; a hidden tab therefore leaves a gap in the numbers.
            write(d->subWindow(), i == 0 ? file : file + QStringLiteral("-") + QString::number(i));
        }
    }
    static void write(QWidget* w, const QString& file)
    {
        const QString folder = qEnvironmentVariable("KOVA_SHOTS");
        // Unset and empty both mean no pictures; the fit checks have already run by then.
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/dialog-") + file + QStringLiteral(".png")));
    }
    static ModelPtr withElement(const QString& name, int kind)
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void.
        ModelPtr n;
        EXPECT_TRUE(create_Node(*model_MainNode, name, kind, 0, {}, n));
        EXPECT_TRUE(create_DefaultEle(n));
        return n;
    }
};

TEST_F(DialogLayout, TheElementDialogsShowEveryCaptionWhole)
{
    // The crew and the buffer come before the machine because its labour row stores their full
    // names.
    ModelPtr crew = withElement(QStringLiteral("Crew"), CreateKind::Labor);
    ModelPtr place = withElement(QStringLiteral("Station1"), CreateKind::Buffer);
    ModelPtr m = withElement(QStringLiteral("Press"), CreateKind::Machine);
    machine& press = *machine_At(m->ele_ID);
    press.ct = QStringLiteral("uniform(4,6)");
    press.pushStr = QStringLiteral("push_to = array(\"MM_Model_Station1\")");
    press.num_Labor = 1;
    press.set_Labor(1, crew->fullName(), 1, place->fullName());
    // Two differently filled setup rows: the first has a mode, a value and a time, the second only
    // a mode. Rows count from 1, and all are set before the dialog opens so that it shows them.
    press.num_Setup = 2;
    press.set_modeStr(1, QStringLiteral("Noofoperation"));
    press.set_valueStr(1, QStringLiteral("50"));
    press.set_setupTime(1, QStringLiteral("10"));
    press.set_modeStr(2, QStringLiteral("Partchanged"));
    auto* md = openDialog<ui::init_machine>(*m, 2);
    shoot(md, QStringLiteral("machine"), md ? md->SSTab1 : nullptr);
    click(md->Command2);
    settle();

    ModelPtr tank = withElement(QStringLiteral("Tank1"), CreateKind::Tank);
    pipe_At(tank->ele_ID)->num_Rising = 1;
    pipe_At(tank->ele_ID)->set_risingLevelStr(1, QStringLiteral("800"));
    auto* pd = openDialog<ui::init_pipe>(*tank, 6);
    shoot(pd, QStringLiteral("tank"), pd ? pd->SSTab1 : nullptr);
    click(pd->Command2);
    settle();

    auto* bd = openDialog<ui::init_buf>(*place, 4);
    shoot(bd, QStringLiteral("buffer"));
    click(bd->Command2);
    settle();

    ModelPtr src = withElement(QStringLiteral("Blanks"), CreateKind::Part);
    part_At(src->ele_ID)->interval = QStringLiteral("exponential(5)");
    auto* sd = openDialog<ui::init_prt>(*src, 3);
    shoot(sd, QStringLiteral("part"));
    click(sd->Command2);
    settle();

    ModelPtr water = node(QStringLiteral("Water"), CreateKind::Fluid);
    auto* fd = openDialog<ui::init_fluid>(*water, 5);
    shoot(fd, QStringLiteral("fluid"));
    click(fd->Command2);
    settle();
}

TEST_F(DialogLayout, TheHandlingDialogsShowEveryCaptionWhole)
{
    ModelPtr v = withElement(QStringLiteral("AGV"), CreateKind::Vehicle);
    // The number is the dialog's slot in the open-flag table, the same one open_At takes.
    auto* vd = openDialog<ui::init_vehicle>(*v, 15);
    shoot(vd, QStringLiteral("vehicle"));
    click(vd->Command2);
    settle();
    ModelPtr t = withElement(QStringLiteral("Track1"), CreateKind::Track);
    auto* td = openDialog<ui::init_track>(*t, 7);
    shoot(td, QStringLiteral("track"), td ? td->SSTab1 : nullptr);
    click(td->Command2);
    settle();
    ModelPtr c = withElement(QStringLiteral("Belt"), CreateKind::Conveyor);
    auto* cd = openDialog<ui::init_conveyor>(*c, 16);
    shoot(cd, QStringLiteral("conveyor"), cd ? cd->SSTab1 : nullptr);
    click(cd->Command2);
    settle();
    ModelPtr crew = withElement(QStringLiteral("Crew"), CreateKind::Labor);
    auto* ld = openDialog<ui::init_Labor>(*crew, 8);
    shoot(ld, QStringLiteral("labor"));
    click(ld->Command2);
    settle();
    ModelPtr w = withElement(QStringLiteral("Walk"), CreateKind::Path);
    auto* wd = openDialog<ui::init_Path>(*w, 9);
    shoot(wd, QStringLiteral("path"));
    click(wd->Command2);
    settle();
}

TEST_F(DialogLayout, TheCreationDialogShowsEveryCaptionWhole)
{
    sel_TreeNode = model_tree().indexOf(model_MainNode->fullName());
    // Registered before the trigger, because the dialog comes up while trigger() runs and is
    // reached only through this callback.
    whenModal([](QWidget* w) {
        auto* d = dynamic_cast<ui::init_creModel*>(w);
        ASSERT_NE(d, nullptr);
        d->select_Kind(5);
        d->Text1->setText(QStringLiteral("pick_Lot"));
        checkFits(d->Picture1, QStringLiteral("creation"));
        write(d, QStringLiteral("creation"));
    });
    action("m_create")->trigger();
}

// The planning dialogs on a push station read from its template, the factory and a plan module;
// the two parameter dialogs as they open.
TEST_F(DialogLayout, ThePlanningDialogsShowEveryCaptionWhole)
{
    ModelPtr t;
    ASSERT_TRUE(place_Station(model_MainNode, true, QStringLiteral("T1"), t));
    auto* sd = openDialog<ui::init_station>(*t, frmMDI::DialogSlot::init_station);
    // Picked before the check, so the captions are measured as they stand after the choice.
    pick(sd->Combo1, 1);
    shoot(sd, QStringLiteral("station"));
    click(sd->Command3);
    settle();
    auto* fd = openDialog<ui::init_bom>(*node_ByFullName(QStringLiteral("MM_Factory")), frmMDI::DialogSlot::init_bom);
    shoot(fd, QStringLiteral("factory"));
    click(fd->Command2);
    settle();
    const ModelPtr plan = node(QStringLiteral("Plan1"), CreateKind::Module);
    plan->initial_ValueS = QStringLiteral("Plan");
    // The counts are child variables addressed by name, so each is created before its value is
    // set, and all three read "0" when the plan dialog opens.
    for (const char* count : {"num_Mplan", "num_Wplan", "num_Dplan"}) {
        ASSERT_TRUE(node(QString::fromLatin1(count), CreateKind::Variable, 1, plan));
        set_ChildValue(*plan, QString::fromLatin1(count), QStringLiteral("0"));
    }
    auto* pd = openDialog<ui::init_plan>(*plan, frmMDI::DialogSlot::init_plan);
    shoot(pd, QStringLiteral("plan"));
    click(pd->Command1);
    settle();
    // Lives on the stack and is opened with show(), which returns at once, so the test can measure
    // it; it is destroyed when the test ends.
    ui::init_planMWD planSizes;
    planSizes.show();
    settle();
    checkFits(&planSizes, QStringLiteral("plan-parameters"));
    write(&planSizes, QStringLiteral("plan-parameters"));
    ui::init_bomMWD deliverySizes;
    deliverySizes.show();
    settle();
    checkFits(&deliverySizes, QStringLiteral("delivery-parameters"));
    write(&deliverySizes, QStringLiteral("delivery-parameters"));
}

}  // namespace
