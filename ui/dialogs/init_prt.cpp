/*
 * Builds and runs the dialog that edits one source of parts and keeps the source's scheduled
 * arrivals in step with it. Form_Load copies the Part into the boxes and rule strings, and
 * Combo1_Click shows the arrival values only for an Active source. On confirm, Command1_Click lets
 * checksPass refuse bad input before anything is written, then either createSource fills a new
 * slot or writeFields updates the existing Part. Arrivals live in two lists, the event calendar
 * and the initial events, and both have to be changed together.
 */
#include "ui/dialogs/init_prt.h"

#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/dialogs/FormKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kova::ui {

using namespace Model_base;

namespace {
const ElementDialog::Spec kSpec{"init_prt", "Part 初始化", 8000, 5500, 3, 301, 100, true};
constexpr int kPartPicture = 9;

// 1 "Active", 2 "Passive", 0 for any other text.
int typeNumber(const QString& text)
{
    // The 0 tells writeFields to leave the stored type alone.
    return text == QLatin1String("Active") ? 1 : text == QLatin1String("Passive") ? 2 : 0;
}

// Every pending class-2 event of the source out of one list.
template <typename Count, typename Remove>
void dropAll(Count count, Remove remove)
{
    // The count covers the whole list, other sources' events included, so it may never reach 0;
    // the loop ends once a removal changes nothing. With 5 events of which 2 belong to the source,
    // and one removed per call, the count goes 5, 4, 3, 3 and stops.
    for (int32_t before = count(); before > 0; before = count()) {
        remove();
        if (count() == before)
            return;
    }
}
}  // namespace

bool is_Unlimited(const QString& text)
{
    // Case is ignored but nothing is trimmed: "unlimited" matches, while "Unlimited " with a
    // trailing space does not and is then checked as a number.
    return text.compare(QLatin1String("Unlimited"), Qt::CaseInsensitive) == 0;
}

init_prt::init_prt() : ElementDialog(kSpec)
{
    using namespace form;
    label(Picture1, "Label1", QStringLiteral("零件名称"), 300, 400, 1700);
    Text1 = textBox(Picture1, "Text1", {}, 2100, 400, 5000);
    Text1->setReadOnly(true);
    paintBackground(Text1, static_cast<int32_t>(0x80000004));
    label(Picture1, "Label6", QStringLiteral("请选择零件类型"), 300, 900, 1700);
    Combo1 = combo(Picture1, "Combo1", true, 2100, 900, 2000);
    // The four captions are kept in valueLabels so that Combo1_Click can show and hide them with
    // their boxes.
    valueLabels[0] = label(Picture1, "Label2", QStringLiteral("初始到达时刻"), 300, 1400, 1700);
    Text2 = textBox(Picture1, "Text2", QStringLiteral("0"), 2100, 1400, 2000);
    valueLabels[1] = label(Picture1, "Label3", QStringLiteral("到达时间间隔"), 300, 1900, 1700);
    Text3 = textBox(Picture1, "Text3", {}, 2100, 1900, 5000);
    valueLabels[2] = label(Picture1, "Label5", QStringLiteral("到达批量"), 300, 2400, 1700);
    Text5 = textBox(Picture1, "Text5", QStringLiteral("1"), 2100, 2400, 2000);
    valueLabels[3] = label(Picture1, "Label4", QStringLiteral("最大可用数量"), 300, 2900, 1700);
    Text4 = textBox(Picture1, "Text4", QStringLiteral("Unlimited"), 2100, 2900, 2000);
    Command3 = button(Picture1, "Command3", QStringLiteral("Action on Create"), 300, 3550, 2200);
    Command4 = button(Picture1, "Command4", QStringLiteral("Action on Exit"), 2650, 3550, 2200);
    Command5 = button(Picture1, "Command5", QStringLiteral("Push to"), 5000, 3550, 2100);
    Command1 = button(Picture1, "Command1", QStringLiteral("确认"), 4000, 4300, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 5800, 4300, 1300);
    // Text4 is not registered as a number box; it may hold the word "Unlimited", and checksPass
    // examines it on confirm.
    number_Box(Text2, 2, BoxAccepts::Expression);
    number_Box(Text3, 3, BoxAccepts::Expression);
    number_Box(Text5, 5, BoxAccepts::Expression);
    rule_Button(Command3, 1, actOnCre, actOnCre_RTF);
    rule_Button(Command4, 2, actOnExit, actOnExit_RTF);
    rule_Button(Command5, 3, pushStr, pushStr_RTF);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

Part* init_prt::element() const
{
    return dlg_Node && dlg_Node->ele_ID > 0 ? part_At(dlg_Node->ele_ID) : nullptr;
}

void init_prt::Form_Load()
{
    frame_Load();
    fill_List(Combo1, {QStringLiteral("Active"), QStringLiteral("Passive")});
    const Part* p = element();
    if (!p) {
        select_Row(Combo1, 0);
        // Called by hand because activated is not sent when code selects a row; without it the
        // fields would not follow the type.
        Combo1_Click();
        for (QString* s : {&actOnCre, &actOnCre_RTF, &actOnExit, &actOnExit_RTF, &pushStr, &pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // prt_Type counts from 1 and rows from 0: Active is type 1 in row 0, Passive type 2 in row 1.
    select_Row(Combo1, p->prt_Type - 1);
    Combo1_Click();
    Text1->setText(p->name);
    // A Passive source's values are loaded too, hidden, so that its confirm keeps them.
    Text4->setText(p->Max_num == 0 ? QStringLiteral("Unlimited") : QString::number(p->Max_num));
    Text2->setText(vb::formatSingle(p->first_Arrival));
    Text3->setText(p->interval);
    // Despite its name, element_Name holds the batch size text; writeFields stores Text5 back into
    // it.
    Text5->setText(p->element_Name);
    actOnCre = p->actOnCre;
    actOnCre_RTF = p->actOnCre_RTF;
    actOnExit = p->actOnExit;
    actOnExit_RTF = p->actOnExit_RTF;
    pushStr = p->pushStr;
    pushStr_RTF = p->pushStr_RTF;
    paint_RuleButtons();
}

void init_prt::Combo1_Click()
{
    const int row = selected_Row(Combo1);
    if (row < 0)
        return;
    // Only visibility changes. checksPass and writeFields still read the hidden boxes, so a
    // Passive source also needs valid values in them.
    for (QWidget* w : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4),
                       static_cast<QWidget*>(Text5)})
        w->setVisible(row == 0);
    for (QLabel* l : valueLabels)
        l->setVisible(row == 0);
}

// maximum is meaningful only when the result is true. The first failing check shows its message
// and ends the test.
bool init_prt::checksPass(int32_t& maximum) const
{
    const QString interval = Text3->text();
    if (const int code = check_Brackets(interval); code > 0) {
        desktop().msgBox(QStringLiteral("到达时间间隔表达式") + interval + QStringLiteral("非法, 请核查 f_ID＝！")
                         + QString::number(code));
        return false;
    }
    // 0 is the stored form of "Unlimited", and Form_Load turns it back into that word.
    maximum = 0;
    if (!is_Unlimited(Text4->text())) {
        double value = 0;
        // Tested ahead of the count so that text which is no number gets its own message, apart
        // from numbers that are not a usable count.
        if (!vb::parseNumber(Text4->text(), value)) {
            desktop().msgBox(QStringLiteral("最大可用量，非法必须是数字, 请核查！"));
            return false;
        }
        // A maximum that rounds to 0 would mean unlimited.
        if (check_Count(Text4->text(), maximum) != CountCheck::Whole) {
            desktop().msgBox(QStringLiteral("最大可用量非法，必须是大于0的数字, 请核查！"));
            return false;
        }
    }
    double first = 0;
    // The first arrival is stored as a number, so an expression is refused here, whereas the
    // interval is kept as text and only has its brackets checked.
    if (!vb::parseNumber(Text2->text(), first)) {
        desktop().msgBox(QStringLiteral("初始到达时刻，非法必须是数字, 请核查！"));
        return false;
    }
    return true;
}

void init_prt::writeFields(Part& p, int32_t maximum) const
{
    p.name = Text1->text();
    if (const int type = typeNumber(Combo1->currentText()); type > 0)
        p.prt_Type = type;
    p.interval = Text3->text();
    p.element_Name = Text5->text();
    // Stored in single precision, which is why Form_Load shows it through formatSingle.
    p.first_Arrival = static_cast<float>(vb::val(Text2->text()));
    p.Max_num = maximum;
    p.actOnCre = actOnCre;
    p.actOnExit = actOnExit;
    p.pushStr = pushStr;
}

bool init_prt::createSource(int32_t maximum)
{
    model& node = *dlg_Node;
    // Precedes take_Slot, so a refused node does not use up a slot.
    if (!can_RegisterElement(node))
        return false;
    const int slot = take_Slot(used_PartID, n_Part, max_PartID, QStringLiteral("零件"));
    // Valid slots start at 1; anything lower means none was obtained.
    if (slot < 1)
        return false;
    all_Part[size_t(slot)] = std::make_shared<Part>();
    Part& p = *all_Part[size_t(slot)];
    p.p_ID = slot;
    p.cre_ID = slot;
    writeFields(p, maximum);
    // Only an Active source schedules a first arrival. The calendar receives the time converted by
    // calendar_Time, the initial list the value as entered.
    if (p.prt_Type == 1) {
        const RunOkKept kept;
        insert_Event(EventClass::PartSource, slot, 1, calendar_Time(p.first_Arrival), 1);
        insert_InitEvent(EventClass::PartSource, slot, 1, p.first_Arrival, 1);
    }
    register_Element(node, slot, p.N);
    set_NodeIcon(node, kPartPicture);
    return true;
}

void init_prt::Command1_Click()
{
    if (!may_Close() || !dlg_Node)
        return;
    int32_t maximum = 0;
    if (!checksPass(maximum))
        return;
    Part* p = element();
    if (!p) {
        // If creation is refused the dialog stays open with its entries.
        if (createSource(maximum))
            close_Dialog();
        return;
    }
    const int slot = dlg_Node->ele_ID;
    // Has to be read before writeFields replaces prt_Type, or a change from Active to Passive
    // would go unnoticed below.
    const bool wasActive = p->prt_Type == 1;
    writeFields(*p, maximum);
    p->actOnCre_RTF = actOnCre_RTF;
    p->actOnExit_RTF = actOnExit_RTF;
    p->pushStr_RTF = pushStr_RTF;
    const RunOkKept kept;
    if (p->prt_Type == 1) {
        // The old arrival is taken out of both lists before the new one goes in, so that a changed
        // first arrival does not add to the earlier one.
        del_Event(EventClass::PartSource, slot);
        del_InitEvent(EventClass::PartSource, slot);
        insert_Event(EventClass::PartSource, slot, 1, calendar_Time(p->first_Arrival), 1);
        insert_InitEvent(EventClass::PartSource, slot, 1, p->first_Arrival, 1);
    } else if (wasActive) {
        // A source made Passive schedules nothing: its arrivals go from both lists.
        dropAll([] { return n_Event; }, [slot] { del_Event(EventClass::PartSource, slot); });
        // The initial events need the same treatment with their own counter, because dropAll
        // watches a single list.
        dropAll([] { return n_initEvent; }, [slot] { del_InitEvent(EventClass::PartSource, slot); });
    }
    close_Dialog();
}

void init_prt::Command2_Click()
{
    if (may_Close())
        close_Dialog();
}

}  // namespace kova::ui
