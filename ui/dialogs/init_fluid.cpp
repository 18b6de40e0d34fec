/*
 * Shows and changes the fluid that belongs to the dialog's node, or makes one when the node has
 * none. Form_Load copies the fluid into the boxes, the rule strings and fluidColor; those copies
 * take the edits, and the fluid itself changes only on confirm. The type, Active or Passive,
 * decides which boxes and rule buttons are visible and, for an existing fluid, which fields are
 * stored. Command1_Click makes its checks on the rate and the maximum before it writes, then
 * updates or creates the fluid and fills the fields common to both courses.
 */
#include "ui/dialogs/init_fluid.h"

#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/dialogs/FormKit.h"
#include "ui/dialogs/init_prt.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace kova::ui {

using namespace Model_base;

namespace {
const ElementDialog::Spec kSpec{"init_fluid", "流体元素初始化", 8220, 5500, 5, 401, 100, true};
constexpr int kFluidPicture = 16;
// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order.
constexpr int32_t kBlue = 0x00FF0000;  // RGB(0, 0, 255)

// Any other text gives 0, on which the confirm leaves the type of an existing fluid alone.
int typeNumber(const QString& text)
{
    return text == QLatin1String("Active") ? 1 : text == QLatin1String("Passive") ? 2 : 0;
}
}  // namespace

init_fluid::init_fluid() : ElementDialog(kSpec)
{
    using namespace form;
    label(Picture1, "Label1", QStringLiteral("流体名称"), 300, 400, 1600);
    Text1 = textBox(Picture1, "Text1", {}, 2000, 400, 4000);
    // The name is only shown here; the confirm still reads it back from this box.
    Text1->setEnabled(false);
    QFont bold = Text1->font();
    bold.setBold(true);
    Text1->setFont(bold);
    paintBackground(Text1, static_cast<int32_t>(0x80000004));
    label(Picture1, "Label6", QStringLiteral("请选流体类型"), 300, 900, 1600);
    Combo1 = combo(Picture1, "Combo1", true, 2000, 900, 2000);
    label(Picture1, "Label5", QStringLiteral("流体颜色"), 4200, 900, 1100);
    Toolbar2 = new QToolBar(Picture1);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    QAction* pick = Toolbar2->addAction(QStringLiteral("选择颜色"));
    pick->setObjectName(QStringLiteral("选择颜色"));
    pick->setToolTip(QStringLiteral("选择流体颜色"));
    tw::setGeometry(Toolbar2, 5400, 850, 1500, 420);
    Label2 = label(Picture1, "Label2", QStringLiteral("初始到达时刻"), 300, 1400, 1600);
    Text2 = textBox(Picture1, "Text2", {}, 2000, 1400, 2000);
    Label3 = label(Picture1, "Label3", QStringLiteral("到达速率"), 300, 1900, 1600);
    Text3 = textBox(Picture1, "Text3", {}, 2000, 1900, 5000);
    Label4 = label(Picture1, "Label4", QStringLiteral("最大可用量"), 300, 2400, 1600);
    Text4 = textBox(Picture1, "Text4", QStringLiteral("Unlimited"), 2000, 2400, 2000);
    Command3 = button(Picture1, "Command3", QStringLiteral("Action on Create"), 300, 3300, 2200);
    Command4 = button(Picture1, "Command4", QStringLiteral("Action on Exit"), 2650, 3300, 2200);
    Command5 = button(Picture1, "Command5", QStringLiteral("Flow to"), 5000, 3300, 2100);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 4000, 4200, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 5800, 4200, 1300);
    number_Box(Text2, 2, BoxAccepts::Expression);
    number_Box(Text3, 3, BoxAccepts::Expression);
    rule_Button(Command3, 1, actOnCre, actOnCre_RTF);
    rule_Button(Command4, 2, actOnExit, actOnExit_RTF);
    rule_Button(Command5, 3, pushStr, pushStr_RTF);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(pick, &QAction::triggered, this, [this] { Toolbar2_ButtonClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Looked up by ele_ID each time. Null sends Form_Load to the defaults and the confirm to the
// creation of a fluid.
fluid* init_fluid::element() const
{
    return dlg_Node && dlg_Node->ele_ID > 0 ? fluid_At(dlg_Node->ele_ID) : nullptr;
}

void init_fluid::Form_Load()
{
    frame_Load();
    fill_List(Combo1, {QStringLiteral("Active"), QStringLiteral("Passive")});
    const fluid* f = element();
    // A fluid not yet made starts out blue; the colour dialog opens with this value.
    fluidColor = f ? f->drawColor : kBlue;
    if (!f) {
        select_Row(Combo1, 0);
        Combo1_Click();
        for (QString* s : {&actOnCre, &actOnCre_RTF, &actOnExit, &actOnExit_RTF, &pushStr, &pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // Types count from 1 and rows from 0, so an Active fluid (1) selects row 0.
    select_Row(Combo1, f->prt_Type - 1);
    // Called by hand because a selection made by code emits no activated. It sets the visibility
    // that the Passive case below then narrows further.
    Combo1_Click();
    Text1->setText(f->name);
    // A stored maximum of 0 means no limit and is shown as the word; the confirm turns the word
    // back into 0.
    Text4->setText(f->Max_num == 0 ? QStringLiteral("Unlimited") : vb::formatDouble(f->Max_num));
    Text2->setText(vb::formatSingle(f->first_Arrival));
    Text3->setText(f->interval);
    // The click handler never hides Command3, so a stored Passive fluid needs it hidden here.
    if (f->prt_Type == 2)
        for (CommandButton* b : {Command3, Command4, Command5})
            b->hide();
    actOnCre = f->actOnCre;
    actOnCre_RTF = f->actOnCre_RTF;
    actOnExit = f->actOnExit;
    actOnExit_RTF = f->actOnExit_RTF;
    pushStr = f->pushStr;
    pushStr_RTF = f->pushStr_RTF;
    paint_RuleButtons();
}

void init_fluid::Combo1_Click()
{
    const int row = selected_Row(Combo1);
    if (row < 0)
        return;
    // The rate and the maximum are offered for an Active fluid only.
    const bool active = row == 0;
    for (QWidget* w : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Text4),
                       static_cast<QWidget*>(Label4)})
        w->setVisible(active);
    // Hidden for both types, yet Text2 keeps its text, and the confirm still stores it as the
    // first arrival of an existing Active fluid.
    Text2->hide();
    Label2->hide();
    Command4->hide();
    // An Active fluid has its create and flow rules again after a Passive one hid them.
    if (active)
        Command3->show();
    Command5->setVisible(active);
}

void init_fluid::Toolbar2_ButtonClick()
{
    // A cancelled choice returns no value and keeps the colour. A new one waits in fluidColor
    // until the confirm, so cancelling the whole dialog drops it.
    if (const std::optional<int32_t> c = desktop().chooseColor(fluidColor))
        fluidColor = *c;
}

void init_fluid::Command1_Click()
{
    if (!may_Close() || !dlg_Node)
        return;
    const QString rate = Text3->text();
    // A code above 0 means the brackets are wrong, and the number is shown to the user along with
    // the expression.
    if (const int code = check_Brackets(rate); code > 0) {
        desktop().msgBox(QStringLiteral("到达速率表达式") + rate + QStringLiteral("非法, 请核查 f_ID＝！") + QString::number(code));
        return;
    }
    // The answer is the reason for refusing the rate; an empty one lets it through.
    if (const QString why = typed_Refusal(rate, QStringLiteral("到达速率"), QStringLiteral("到达速率")); !why.isEmpty()) {
        desktop().msgBox(why);
        return;
    }
    // Stays 0 when the box says there is no limit, which is how an unlimited maximum is stored.
    double maximum = 0;
    if (!is_Unlimited(Text4->text())) {
        if (!vb::parseNumber(Text4->text(), maximum)) {
            desktop().msgBox(QStringLiteral("最大可用量非法，必须是数字, 请核查！"));
            return;
        }
        maximum = vb::val(Text4->text());
        // A typed 0 has to be refused, since stored it would read as unlimited: "0" and "-5" stop
        // here, "250" is kept.
        if (maximum <= 0) {
            desktop().msgBox(QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！"));
            return;
        }
    }
    model& node = *dlg_Node;
    const int type = typeNumber(Combo1->currentText());
    fluid* f = element();
    if (f) {
        if (type > 0)
            f->prt_Type = type;
        // Tests the type just stored. A Passive fluid keeps its earlier rate, first arrival and
        // maximum, so they are there again if it is made Active later.
        if (f->prt_Type == 1) {
            f->interval = rate;
            f->first_Arrival = static_cast<float>(vb::val(Text2->text()));
            f->Max_num = maximum;
        }
        f->actOnCre_RTF = actOnCre_RTF;
        f->actOnExit_RTF = actOnExit_RTF;
        f->pushStr_RTF = pushStr_RTF;
    } else {
        // Asked before the fluid is created, so a refusal leaves nothing behind.
        if (!can_RegisterElement(node))
            return;
        f = create_FluidSource(node, type);
        // Without a fluid nothing more is written, and the dialog stays open.
        if (!f)
            return;
        f->interval = rate;
        f->Max_num = maximum;
        set_NodeIcon(node, kFluidPicture);
    }
    // From here on f is set on either course, so these fields are written once for the updated and
    // the new fluid alike.
    f->name = Text1->text();
    f->drawColor = fluidColor;
    f->actOnCre = actOnCre;
    f->actOnExit = actOnExit;
    f->pushStr = pushStr;
    close_Dialog();
}

void init_fluid::Command2_Click()
{
    // The edits live only in the dialog's own members and boxes, so closing is enough to drop
    // them.
    if (may_Close())
        close_Dialog();
}

}  // namespace kova::ui
