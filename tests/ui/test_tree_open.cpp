// What a double click on a model-tree entry opens, kind by kind: the dialog, and the caption or
// field it is given before it shows.
#include "DialogTestSupport.h"

#include "engine/model/TreeSync.h"
#include "ui/dialogs/HandlingDialogs.h"
#include "ui/dialogs/init_buf.h"
#include "ui/dialogs/init_fluid.h"
#include "ui/dialogs/init_machine.h"
#include "ui/dialogs/init_pipe.h"
#include "ui/dialogs/init_prt.h"

#include <QLabel>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using TreeOpen = DialogTest;

// The text the dispatch sets: the window's caption, or a field.
enum class Shown { Caption, Text1, Label8 };

// Fields are found by Qt object name and widget type among the dialog's children. A missing one
// gives an empty string, which fails the comparison in the test, since every expected text there
// is non-empty, instead of dereferencing null.
QString shownText(ui::ElementDialog& d, Shown what)
{
    switch (what) {
    case Shown::Caption: return d.caption();
    case Shown::Text1:
        if (auto* box = d.findChild<QLineEdit*>(QStringLiteral("Text1")))
            return box->text();
        return {};
    case Shown::Label8:
        if (auto* label = d.findChild<QLabel*>(QStringLiteral("Label8")))
            return label->text();
        return {};
    }
    // Reached only with a value outside the three enumerators, as each case returns by itself.
    return {};
}

TEST_F(TreeOpen, EachKindOpensItsDialogWithItsNameSet)
{
    // The rows differ in whether the name carries a prefix: M1 is expected as MM_Model_M1, while
    // Pp appears in its caption unchanged. A row therefore pins down both the place of the text
    // and the form of the name.
    const struct {
        const char* name;
        int kind;
        int slot;
        Shown what;
        const char* expected;
    } cases[] = {
        {"M1", CreateKind::Machine, kova::frmMDI::DialogSlot::init_machine, Shown::Caption, "机器初始化：MM_Model_M1"},
        {"B1", CreateKind::Buffer, kova::frmMDI::DialogSlot::init_buf, Shown::Caption, "库存名称：MM_Model_B1"},
        {"P1", CreateKind::Part, kova::frmMDI::DialogSlot::init_prt, Shown::Text1, "MM_Model_P1"},
        // A fluid's dialog gets the plain name.
        {"Oil", CreateKind::Fluid, kova::frmMDI::DialogSlot::init_fluid, Shown::Text1, "Oil"},
        {"Pp", CreateKind::Pipe, kova::frmMDI::DialogSlot::init_pipe, Shown::Caption, "管道初始化：Pp"},
        {"Tk", CreateKind::Tank, kova::frmMDI::DialogSlot::init_pipe, Shown::Caption, "储罐初始化：Tk"},
        {"Rx", CreateKind::Processor, kova::frmMDI::DialogSlot::init_pipe, Shown::Caption, "反应器初始化：Rx"},
        {"V1", CreateKind::Vehicle, kova::frmMDI::DialogSlot::init_vehicle, Shown::Text1, "MM_Model_V1"},
        {"T1", CreateKind::Track, kova::frmMDI::DialogSlot::init_track, Shown::Label8, "MM_Model_T1"},
        {"C1", CreateKind::Conveyor, kova::frmMDI::DialogSlot::init_conveyor, Shown::Caption, "传送链始化：C1"},
        {"L1", CreateKind::Labor, kova::frmMDI::DialogSlot::init_Labor, Shown::Caption, "Labor初始化：L1"},
        {"W1", CreateKind::Path, kova::frmMDI::DialogSlot::init_Path, Shown::Caption, "Path初始化：W1"},
    };
    for (const auto& c : cases) {
        // All rows run through the same checks, so the trace puts the row's name into a failure
        // message.
        SCOPED_TRACE(c.name);
        ModelPtr n = node(QString::fromUtf8(c.name), c.kind);
        ASSERT_TRUE(create_DefaultEle(n));
        doubleClick(*n);
        ui::ElementDialog* d = ui::ElementDialog::open_At(c.slot);
        // Has to stop here on null because the next check dereferences d. An ASSERT leaves the
        // whole test, so the rows after a failing one are not run.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(shownText(*d, c.what), QString::fromUtf8(c.expected));
        EXPECT_EQ(cur_EditNode, n);
        // Each row must end with nothing open. Pipe, tank and processor share the init_pipe slot,
        // so a dialog left over from one could be mistaken for the next one's.
        ui::discard_ModelWindows();
        settle();
        EXPECT_EQ(kova::frmMDI::check_interface(), 0);
    }
}

TEST_F(TreeOpen, AGroupHeadsCaptionShowsItsCountAndOtherTagsOpenNothing)
{
    ModelPtr tank = node(QStringLiteral("Tk"), CreateKind::Tank);
    ASSERT_TRUE(create_DefaultEle(tank));
    // The count is set and the tree tidied before the double click, since the caption is read from
    // the dialog as it opened: Tk with Qty 3 gives Tk:3, where the table above expects plain Tk.
    tank->Qty = 3;
    tidy_modelTree(tank);
    doubleClick(*tank);
    ui::ElementDialog* d = ui::ElementDialog::open_At(kova::frmMDI::DialogSlot::init_pipe);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption(), QStringLiteral("储罐初始化：Tk:3"));
    // The tank's dialog has to go first, or the zero checks below would count it.
    ui::discard_ModelWindows();
    settle();

    // A part's tags are compared with case: "vehicle" is no vehicle, and a plain module opens nothing.
    ModelPtr odd = node(QStringLiteral("Odd"), CreateKind::Part);
    // Only the tag text changes here; the node was still made as a Part.
    odd->initial_ValueS = QStringLiteral("vehicle");
    ModelPtr module = node(QStringLiteral("Line"), CreateKind::Module);
    for (const ModelPtr& n : {odd, module}) {
        doubleClick(*n);
        EXPECT_EQ(kova::frmMDI::check_interface(), 0) << n->name.toStdString();
        // The double click makes the node the current edit node even though no dialog opens for
        // it.
        EXPECT_EQ(cur_EditNode, n);
    }
}

}  // namespace
