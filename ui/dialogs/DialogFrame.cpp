/*
 * Gives the element dialogs their common frame: a scrollable picture box inside an MDI sub-window,
 * numbered input boxes, rule buttons and one orderly unload. frame_Load must run with cur_EditNode
 * already set; it ties the dialog to that node, its slot and the window registries, and
 * show_Dialog then makes it visible. While the dialog is open, its slot value holds the load mark
 * or the number of the box last focused, and insert_Node uses it to find where a double-clicked
 * node's name goes. Closing ends in unload, which undoes the registrations and deletes the dialog
 * later.
 */
#include "ui/dialogs/DialogFrame.h"

#include "drawing/LayoutWindow.h"
#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "persistence/ModelCommands.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "ui/Controls.h"
#include "ui/ModelWindows.h"
#include "ui/Module1.h"
#include "ui/Twips.h"
#include "ui/editor.h"
#include "ui/frmMDI.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>

namespace kova::ui {

namespace {
constexpr int kScrollMax = 100;
constexpr double kBarThickness = 255.0;

// Points at the loaded dialog of each slot without owning it. A later load takes over the slot's
// entry, so removal first checks that the entry is still the dialog being removed.
std::map<int, ElementDialog*>& openDialogs()
{
    static std::map<int, ElementDialog*> table;
    return table;
}

int& slotValue(int slot)
{
    // The reference lets callers read and write the slot: 0 after unload, the load mark after
    // frame_Load, then the number of the focused box.
    return kova::frmMDI::frm_OpenID.at(size_t(slot));
}
}  // namespace

// Sets run_OK to 1 for the lifetime of the object and puts the former value back at the end, so
// failed() reports only a 0 written in between.
RunOkKept::RunOkKept() : saved_(Model_base::run_OK)
{
    Model_base::run_OK = 1;
}

RunOkKept::~RunOkKept()
{
    Model_base::run_OK = saved_;
}

bool RunOkKept::failed() const
{
    return Model_base::run_OK == 0;
}

// "12" gives Whole with 12, "0" gives Refused, and "3000000000" gives Beyond32Bits with count held
// at INT32_MAX.
CountCheck check_Count(const QString& text, int32_t& count)
{
    count = 0;
    double number = 0;
    if (!vb::parseNumber(text, number))
        return CountCheck::Refused;
    const double value = vb::val(text);
    try {
        count = vb::roundToInt32(value);
    } catch (const VbError&) {
        // The conversion threw before assigning, so count is still 0 for a negative value out of
        // range.
        if (value < 0)
            return CountCheck::Refused;
        count = INT32_MAX;
        return CountCheck::Beyond32Bits;
    }
    return count >= 1 ? CountCheck::Whole : CountCheck::Refused;
}

bool rule_IsSet(const QString& text)
{
    // Spaces alone count as no rule; a tab or a line break already counts as one.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char(' '); });
}

void paint_RuleButton(CommandButton* button, const QString& text)
{
    if (button)
        button->setBackColor(rule_IsSet(text) ? kRuleSet : kButtonFace);
}

// An empty result means that the box does not take this kind of node.
QString insert_Text(const model& node, BoxAccepts accepts)
{
    const NodeKind k = node.type_ID;
    switch (accepts) {
    case BoxAccepts::Expression:
        if (is_VariableKind(k))
            return node.fullName();
        // The range test needs the attribute kinds to stay contiguous in NodeKind, from
        // AttrInteger to AttrText.
        if (k >= NodeKind::AttrInteger && k <= NodeKind::AttrText)
            return QLatin1Char('"') + node.fullName() + QLatin1Char('"');
        if (is_FunctionKind(k))
            return Model_base::get_FullCallText(node);
        return {};
    case BoxAccepts::PartNode: return k == NodeKind::Part ? node.fullName() : QString();
    case BoxAccepts::BufferNode: return k == NodeKind::Buffer ? node.fullName() : QString();
    case BoxAccepts::StationNode:
        return k == NodeKind::Machine || k == NodeKind::Buffer || k == NodeKind::Part ? node.fullName() : QString();
    case BoxAccepts::MachineOrBuffer:
        return k == NodeKind::Machine || k == NodeKind::Buffer ? node.fullName() : QString();
    case BoxAccepts::AnyNode: return node.fullName();
    case BoxAccepts::Quoted:
        if (is_VariableKind(k))
            return node.fullName();
        if (is_FunctionKind(k))
            return Model_base::get_FullCallText(node);
        return QLatin1Char('"') + node.fullName() + QLatin1Char('"');
    }
    return {};
}

int selected_Row(const QComboBox* box)
{
    const int row = box->currentIndex();
    if (row < 0)
        return -1;
    // Typing in an editable box can leave the current index on the old row, so the row counts only
    // while the text still matches it.
    if (box->isEditable() && box->currentText() != box->itemText(row))
        return -1;
    return row;
}

void select_Row(QComboBox* box, int row)
{
    // Blocked signals keep the box's change handlers from treating this as a choice by the user.
    const QSignalBlocker hold(box);
    box->setCurrentIndex(row);
}

void fill_List(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker hold(box);
    box->clear();
    box->addItems(items);
    // Adding items to an empty combo box makes Qt select the first one; this clears that
    // selection.
    box->setCurrentIndex(-1);
}

// ---- the frame ----

ElementDialog::ElementDialog(const Spec& spec)
    : stretch_W(spec.width), stretch_H(spec.height), spec_(spec), caption_(QString::fromUtf8(spec.caption))
{
    setObjectName(QLatin1String(spec.name));
    setWindowTitle(caption_);
    setMouseTracking(true);
    Picture1 = new Surface(this, QStringLiteral("Picture1"));
    Picture1->mouse.move = [this](Qt::MouseButtons, double, double) {
        // Moving the mouse over the picture makes this the current form and its node the node
        // under edit, so with several dialogs open the one under the pointer counts.
        Module1::cur_Form = this;
        Model_base::cur_EditNode = dlg_Node;
    };
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        bar->setRange(0, kScrollMax);
        // The bars are siblings of Picture1 and must stay above it, as it slides beneath them.
        bar->raise();
    }
    tw::setGeometry(HScroll1, 0, 0, spec.width - 200, kBarThickness);
    tw::setGeometry(VScroll1, spec.width - kBarThickness, 0, kBarThickness, spec.height - 300);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
}

ElementDialog::~ElementDialog()
{
    // A dialog deleted without its unload (the program ends) leaves nothing behind pointing at it.
    auto& open = openDialogs();
    if (auto it = open.find(spec_.slot); it != open.end() && it->second == this)
        open.erase(it);
    unregister_RuleOwner(spec_.ownerCode, this);
    unregister_ModelWindow(this);
    if (Module1::cur_Form == this)
        Module1::cur_Form = nullptr;
}

ElementDialog* ElementDialog::open_At(int slot)
{
    auto it = openDialogs().find(slot);
    return it == openDialogs().end() ? nullptr : it->second;
}

void ElementDialog::frame_Load()
{
    frmMDI* m = main_Window();
    // The window_ test keeps a second load from wrapping the dialog and connecting the signal
    // again.
    if (m && !window_) {
        window_ = m->addChild(this);
        window_->setWindowTitle(caption_);
        window_->installEventFilter(this);
        connect(m->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // The area signals the activation of any of its sub-windows, and passes null when none
            // is active.
            if (w && w == window_)
                Form_Activate();
        });
    }
    QWidget* outer = window_ ? static_cast<QWidget*>(window_) : this;
    tw::resize(outer, spec_.width, spec_.height);
    if (m && m->layoutWindow()) {
        const QWidget* layout = m->layoutWindow();
        const double lw = tw::twips(layout->width());
        const double lh = tw::twips(layout->height());
        // Centred only when the layout window is at least as large in both directions. A layout
        // 12000 twips wide puts a dialog of 8745 at 1627.5.
        if (lw >= spec_.width && lh >= spec_.height)
            tw::move(outer, (lw - spec_.width) * 0.5, (lh - spec_.height) * 0.5);
    }
    if (const auto& hide = model_WindowCalls().hide_ReportWindows)
        hide();
    if (m)
        m->hide_Layout();
    Module1::cur_Form = this;
    tw::move(Picture1, 0, 0);
    tw::resize(Picture1, spec_.width, spec_.height);
    HScroll1->setPageStep(kScrollMax / 10);
    HScroll1->setSingleStep(kScrollMax / 20);
    VScroll1->setPageStep(kScrollMax / 10);
    VScroll1->setSingleStep(kScrollMax / 20);
    dlg_Node = Model_base::cur_EditNode;
    slotValue(spec_.slot) = spec_.loadMark;
    openDialogs()[spec_.slot] = this;
    if (spec_.ownerCode > 0)
        register_RuleOwner(spec_.ownerCode, this);
    register_ModelWindow(this, [this] { unload(); });
    // Tells unload that there is a slot to reset and a layout to bring back.
    loaded_ = true;
}

void ElementDialog::show_Dialog()
{
    if (window_) {
        window_->showNormal();
        window_->raise();
        if (QMdiArea* area = window_->mdiArea())
            area->setActiveSubWindow(window_);
    } else {
        showNormal();
    }
    // The picture box starts at the inner size the window system gave the dialog.
    tw::resize(Picture1, tw::twips(width()), tw::twips(height()));
    // Runs after Picture1 has its inner size, and places the scroll bars for that size.
    Form_Resize();
}

void ElementDialog::setCaption(const QString& caption)
{
    caption_ = caption;
    setWindowTitle(caption);
    if (window_)
        window_->setWindowTitle(caption);
}

QString ElementDialog::caption() const
{
    return caption_;
}

// ---- numbered boxes ----

void ElementDialog::number_Box(QLineEdit* box, int number, BoxAccepts accepts)
{
    boxes_.push_back({box, number, accepts});
    // The filter sees the box gain focus and records its number in the slot.
    box->installEventFilter(this);
}

bool ElementDialog::insert_Node(const model& node)
{
    const int mark = slotValue(spec_.slot);
    for (const Box& b : boxes_) {
        if (b.number != mark)
            continue;
        const QString text = insert_Text(node, b.accepts);
        if (!text.isEmpty())
            b.box->insert(text);
        // True even when nothing was inserted: the box was the target, though it may not accept
        // this kind. insert() replaces selected text, or else writes at the cursor.
        return true;
    }
    return false;
}

// ---- rule buttons ----

void ElementDialog::rule_Button(CommandButton* button, int actId, QString& plain, QString& rtf, bool place)
{
    // Keeps the addresses of both strings, so they must live as long as the dialog uses the rule.
    // A repeated actId replaces the earlier entry.
    rules_[actId] = {button, &plain, &rtf, place};
    if (button)
        connect(button, &QPushButton::clicked, this, [this, actId] { rule_Click(actId); });
}

RuleText ElementDialog::rule_Text(int actId)
{
    auto it = rules_.find(actId);
    if (it == rules_.end())
        return {};
    return {it->second.plain, it->second.rtf, it->second.button};
}

void ElementDialog::rule_Click(int actId)
{
    Model_base::cur_EditNode = dlg_Node;
    // One editor at a time: while one is open, the click only changes the node under edit.
    if (kova::frmMDI::editor_OpenID > 0)
        return;
    ui::editor* e = open_Editor(spec_.ownerCode, actId);
    if (auto it = rules_.find(actId); e && it != rules_.end() && it->second.place)
        e->place(1000, 500);
}

void ElementDialog::paint_RuleButtons()
{
    for (const auto& [id, r] : rules_)
        paint_RuleButton(r.button, *r.plain);
}

// ---- closing ----

bool ElementDialog::may_Close() const
{
    return !refuse_WhileEditing({spec_.ownerCode});
}

void ElementDialog::close_Dialog()
{
    // Goes straight to unload; the may_Close question belongs to the sub-window's close event in
    // eventFilter.
    unload();
}

void ElementDialog::unload()
{
    // Several paths lead here, among them the buttons, the close event and the window registry;
    // only the first call does the work.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (loaded_) {
        slotValue(spec_.slot) = 0;
        if (frmMDI* m = main_Window())
            m->show_Layout(true);
        Model_drawings::redraw_Layout();
        if (spec_.fullUnload) {
            Model_continuos::draw_allPipeFluids();
            Model_base::cur_EditNode.reset();
            Model_base::sel_TreeNode = 0;
        }
        // With fullUnload, cur_EditNode is already empty at this point, so an override that needs
        // the node must use dlg_Node.
        Form_Unload();
    }
    auto& open = openDialogs();
    if (auto it = open.find(spec_.slot); it != open.end() && it->second == this)
        open.erase(it);
    unregister_RuleOwner(spec_.ownerCode, this);
    unregister_ModelWindow(this);
    if (Module1::cur_Form == this)
        Module1::cur_Form = nullptr;
    if (window_) {
        window_->hide();
        // Deferred, because unload may have been called from a handler of this dialog or of one of
        // its buttons, which still has to return.
        window_->deleteLater();
    } else {
        hide();
        deleteLater();
    }
}

// ---- handlers ----

void ElementDialog::Form_Activate()
{
    Model_base::cur_EditNode = dlg_Node;
}

void ElementDialog::Form_Resize()
{
    const double scaleW = tw::twips(width());
    const double scaleH = tw::twips(height());
    // Picture1 is widened only beyond stretch_W. In a smaller window it keeps its size and the
    // scroll bars reach the rest.
    if (scaleW > stretch_W)
        tw::setWidth(Picture1, scaleW);
    if (scaleH > stretch_H)
        tw::setHeight(Picture1, scaleH);
    tw::setLeft(HScroll1, 0);
    // The comparisons here and below keep positions and lengths from going negative in a very
    // small window.
    if (scaleH > tw::height(HScroll1))
        tw::setTop(HScroll1, scaleH - tw::height(HScroll1));
    const double outerW = tw::twips(window_ ? window_->width() : width());
    if (outerW > 200)
        tw::setWidth(HScroll1, outerW - 200);
    if (scaleW > tw::width(VScroll1))
        tw::setLeft(VScroll1, scaleW - tw::width(VScroll1));
    if (scaleH > 300)
        tw::setHeight(VScroll1, scaleH - 300);
    tw::setTop(VScroll1, 0);
    HScroll1->raise();
    VScroll1->raise();
}

void ElementDialog::HScroll1_Change()
{
    // At value 50 of 100, a picture 8745 twips wide moves to -4372.5 twips, shown at pixel -292.
    tw::setLeft(Picture1, -(double(HScroll1->value()) / HScroll1->maximum()) * tw::width(Picture1));
}

void ElementDialog::VScroll1_Change()
{
    tw::setTop(Picture1, -(double(VScroll1->value()) / VScroll1->maximum()) * tw::height(Picture1));
}

// With node false, moving over w changes the current form but leaves the node under edit alone.
void ElementDialog::track_Mouse(QWidget* w, bool node)
{
    watchMouseMove(w, [this, node] {
        Module1::cur_Form = this;
        if (node)
            Model_base::cur_EditNode = dlg_Node;
    });
}

void ElementDialog::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void ElementDialog::wheelEvent(QWheelEvent* e)
{
    // Module1 gets the wheel first; the base class sees only what it did not take.
    if (!Module1::take_Wheel(*e))
        QWidget::wheelEvent(e);
}

void ElementDialog::mouseMoveEvent(QMouseEvent* e)
{
    Module1::cur_Form = this;
    QWidget::mouseMoveEvent(e);
}

bool ElementDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::Close) {
        // Once unload has run, the close event passes without a second question.
        if (unloaded_)
            return false;
        if (!may_Close()) {
            // Ignoring the event and returning true keeps the sub-window open when closing is
            // refused.
            e->ignore();
            return true;
        }
        unload();
        return false;
    }
    // The number stays in the slot when focus moves on to a widget without one, such as a tree, so
    // insert_Node still finds the box used last. The event itself goes on to the box.
    if (e->type() == QEvent::FocusIn)
        for (const Box& b : boxes_)
            if (b.box == watched)
                slotValue(spec_.slot) = b.number;
    return QWidget::eventFilter(watched, e);
}

}  // namespace kova::ui
