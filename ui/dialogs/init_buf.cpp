/*
 * Shows and changes the buffer that belongs to the dialog's node, or makes one when the node has
 * none. Form_Load copies the buffer into the boxes and into the dialog's own rule strings, and
 * edits stay there until the confirm. Command3_Click checks the capacity first, then either
 * updates the buffer and copies it to the others of the node's group, or takes a free slot and
 * registers a new buffer. element() decides between these two courses, both at loading and at
 * confirming.
 */
#include "ui/dialogs/init_buf.h"

#include "engine/handling/Palette.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/dialogs/FormKit.h"

#include <QComboBox>
#include <QLineEdit>

namespace kova::ui {

using namespace Model_base;

namespace {
const ElementDialog::Spec kSpec{"init_buf", "buf 初始化", 7800, 5000, 4, 201, 100, false};
constexpr int kBufferPicture = 8;

// The order carries meaning: row i stands for mode i + 1, which both modeNumber and the row
// selection in Form_Load rely on. The list is built on the first call and shared afterwards.
const QStringList& modes()
{
    static const QStringList m = {QStringLiteral("Default"), QStringLiteral("Min"), QStringLiteral("Max"),
                                  QStringLiteral("Path"), QStringLiteral("Conveyor")};
    return m;
}
// The dwell mode a confirm sets: "Default", "Min", "Max" and "Path"; 0 for any other text.
int modeNumber(const QString& text)
{
    // "Path" is at index 3 and gives 4. "Conveyor" is at index 4 and gives 0, as does a text that
    // is not in the list (index -1).
    const int i = static_cast<int>(modes().indexOf(text));
    return i >= 0 && i <= 3 ? i + 1 : 0;
}
}  // namespace

init_buf::init_buf() : ElementDialog(kSpec)
{
    using namespace form;
    label(Picture1, "Label2", QStringLiteral("库存最大容量"), 300, 400, 1600);
    Text2 = textBox(Picture1, "Text2", QStringLiteral("1000"), 2000, 400, 2000);
    label(Picture1, "Label3", QStringLiteral("零件滞留模式"), 300, 900, 1600);
    Combo1 = combo(Picture1, "Combo1", true, 2000, 900, 2000);
    label(Picture1, "Label1", QStringLiteral("滞留时间阀值"), 300, 1400, 1600);
    Text1 = textBox(Picture1, "Text1", {}, 2000, 1400, 4500);
    Command1 = button(Picture1, "Command1", QStringLiteral("Action on Input"), 300, 2100, 2000);
    Command4 = button(Picture1, "Command4", QStringLiteral("Action on Output"), 2450, 2100, 2000);
    Command5 = button(Picture1, "Command5", QStringLiteral("Exit_to"), 4600, 2100, 1900);
    Command3 = button(Picture1, "Command3", QStringLiteral("确定"), 3300, 3300, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("取消"), 5000, 3300, 1300);
    number_Box(Text1, 1, BoxAccepts::Expression);
    rule_Button(Command1, 1, actOnInputStr, actOnInputStr_RTF);
    rule_Button(Command4, 2, actOnOutputStr, actOnOutputStr_RTF);
    rule_Button(Command5, 3, pushStr, pushStr_RTF);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Looked up anew at each call, so no pointer is kept that could go stale. Null tells the callers
// that there is no buffer to show or update; an ele_ID of 0 or less counts as none.
buffer* init_buf::element() const
{
    return dlg_Node && dlg_Node->ele_ID > 0 ? buffer_At(dlg_Node->ele_ID) : nullptr;
}

void init_buf::Form_Load()
{
    frame_Load();
    fill_List(Combo1, modes());
    const buffer* b = element();
    if (!b) {
        select_Row(Combo1, 0);
        // QComboBox emits activated for a user's choice only, so a row selected by code needs its
        // click handler called by hand.
        Combo1_Click();
        Command5->setEnabled(false);
        Text1->setEnabled(false);
        for (QString* s : {&actOnInputStr, &actOnInputStr_RTF, &actOnOutputStr, &actOnOutputStr_RTF, &pushStr,
                           &pushStr_RTF})
            s->clear();
        paint_RuleButtons();
        return;
    }
    // Modes count from 1 and rows from 0: a bf_Type of 3 selects row 2, "Max".
    select_Row(Combo1, static_cast<int>(b->bf_Type) - 1);
    // Comes before the boxes are filled, because on row 0 it clears Text1 and would wipe a
    // threshold already put there.
    Combo1_Click();
    const bool dwell = selected_Row(Combo1) > 0;
    Command5->setEnabled(dwell);
    Text1->setEnabled(dwell);
    Text2->setText(QString::number(b->num_limit));
    Text1->setText(b->thre_T);
    actOnInputStr = b->actOnInputStr;
    actOnInputStr_RTF = b->actOnInputStr_RTF;
    actOnOutputStr = b->actOnOutputStr;
    actOnOutputStr_RTF = b->actOnOutputStr_RTF;
    pushStr = b->pushStr;
    pushStr_RTF = b->pushStr_RTF;
    paint_RuleButtons();
}

void init_buf::Combo1_Click()
{
    const int row = selected_Row(Combo1);
    if (row < 0)
        return;
    if (row == 0)
        Text1->clear();
    // The exit rule and the threshold can be edited in every mode but "Default" (row 0).
    Command5->setEnabled(row > 0);
    Text1->setEnabled(row > 0);
}

void init_buf::writeFields(buffer& b, int32_t capacity) const
{
    b.thre_T = Text1->text();
    // A text without a mode number, such as "Conveyor", leaves bf_Type as it is instead of storing
    // 0.
    if (const int mode = modeNumber(Combo1->currentText()); mode > 0)
        b.bf_Type = BufferMode(mode);
    b.num_limit = capacity;
    b.actOnInputStr = actOnInputStr;
    b.actOnOutputStr = actOnOutputStr;
    b.pushStr = pushStr;
}

void init_buf::Command3_Click()
{
    if (!may_Close() || !dlg_Node)
        return;
    int32_t capacity = 0;
    // Checked before anything is written, so a refused capacity leaves the buffer and its copies
    // unchanged.
    if (check_Count(Text2->text(), capacity) != CountCheck::Whole) {
        desktop().msgBox(QStringLiteral("库存最大容量应该为大于0的数字，请核查！"));
        return;
    }
    model& node = *dlg_Node;
    if (buffer* b = element()) {
        writeFields(*b, capacity);
        b->actOnInputStr_RTF = actOnInputStr_RTF;
        b->actOnOutputStr_RTF = actOnOutputStr_RTF;
        b->pushStr_RTF = pushStr_RTF;
        const int qty = node.Qty;
        // Starts at 2, so a node with a Qty of 1 copies nothing. It runs after the rule texts are
        // stored, as copy_Data has to find b complete; empty slots and b itself are passed over.
        for (int k = 2; k <= qty; ++k)
            if (buffer* copy = buffer_At(node.get_eleID(k).toInt()); copy && copy != b)
                b->copy_Data(*copy);
    } else {
        // Asked before a slot is taken, so that a refusal does not use one up.
        if (!can_RegisterElement(node))
            return;
        const int slot = take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
        if (slot < 1)
            return;
        all_Buffer[size_t(slot)] = std::make_shared<buffer>();
        buffer& made = *all_Buffer[size_t(slot)];
        // The slot number is both the index in all_Buffer and the buffer's own bf_ID, and
        // register_Element ties the node to the same number.
        made.bf_ID = slot;
        writeFields(made, capacity);
        register_Element(node, slot, made.N);
        set_NodeIcon(node, kBufferPicture);
    }
    close_Dialog();
}

void init_buf::Command2_Click()
{
    if (may_Close())
        close_Dialog();
}

}  // namespace kova::ui
