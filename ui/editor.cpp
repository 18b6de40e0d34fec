/*
 * Runs the single child window that edits one rule or action text, from opening to storing or
 * discarding. open_Editor creates the widget, puts it in a sub-window and loads the text through
 * the owner registered for its code; frmMDI::editor_OpenID then holds off a second editor until
 * the unload clears it. Keys, paste and menu commands go from RuleTextEdit to the EditorText
 * engine, which works through an EditBox on the same document and caret. Confirm writes the text
 * back to its owner before closing, while cancel only closes; both end in Form_Unload.
 */
#include "ui/editor.h"

#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/Declarations.h"
#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/EditorText.h"
#include "engine/script/rules/RuleColouring.h"
#include "engine/script/rules/RuleNames.h"
#include "engine/script/rules/RuleTranslate.h"
#include "engine/script/rules/TestRun.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/richtext/RichTextBox.h"
#include "ui/Controls.h"
#include "ui/Module1.h"
#include "ui/RuleOwners.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace kova::ui {

namespace rules = kova::editor;
using richtext::kBlack;
using richtext::kBlue;

namespace {

// A QPointer turns null by itself when the widget is destroyed, so current_Editor cannot hand out
// a dangling pointer. Closing the window does not reset it here.
QPointer<editor>& openEditor()
{
    static QPointer<editor> e;
    return e;
}

// Built on the first call, because a QFont at namespace scope would be constructed before the
// application object exists.
const QFont& controlFont()
{
    static const QFont f(QStringLiteral("微软雅黑"), 9);
    return f;
}

// The model's own actions: the initialize action (1) and the custom action (2).
class ModelActions : public RuleOwner {
public:
    // rule_Text hands out pointers to Model_base's own strings, not copies, so what Com2_Click
    // writes through them is in the model at once. The button is null since these two texts have
    // no rule button to colour.
    explicit ModelActions(int code) : code_(code) {}
    RuleText rule_Text(int) override
    {
        if (code_ == int(OwnerCode::InitAction))
            return {&Model_base::init_ActionStr, &Model_base::init_ActionStr_RTF, nullptr};
        return {&Model_base::custom_ActionStr, &Model_base::custom_ActionStr_RTF, nullptr};
    }

private:
    int code_;
};

// The box of text1: its caret and selection are the text box's own.
class EditBox : public richtext::RichTextBox {
public:
    // Shares the QTextEdit's document and keeps a reference to the widget. The editor's members
    // are destroyed before QWidget deletes its children, so text1 outlives this box.
    explicit EditBox(QTextEdit& edit) : RichTextBox(edit.document()), edit_(edit) {}

protected:
    // textCursor returns a copy, so a moved caret or selection shows only after setCursor hands
    // the cursor back.
    QTextCursor cursor() const override { return edit_.textCursor(); }
    void setCursor(const QTextCursor& c) override { edit_.setTextCursor(c); }

private:
    QTextEdit& edit_;
};

// Sizes are in twips, 1440 to the inch: 1095 by 375 is 73 by 25 pixels at 96 dpi.
CommandButton* button(const QString& caption, QWidget* parent, const QString& name)
{
    auto* b = new CommandButton(caption, parent, name);
    b->setFont(controlFont());
    tw::resize(b, 1095, 375);
    return b;
}

// Accepts null, which ModelActions passes for its missing button. A CommandButton keeps its own
// back colour; other buttons are painted from outside.
void setBackColor(QAbstractButton* b, int32_t color)
{
    if (!b)
        return;
    if (auto* c = dynamic_cast<CommandButton*>(b))
        c->setBackColor(color);
    else
        paintBackground(b, color);
}

// Leaves out only the space character: "a  b" gives 2 and three spaces give 0, while tabs and line
// breaks count as content.
int blankFreeLength(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            ++n;
    return n;
}

}  // namespace

// ---- the text box ----

RuleTextEdit::RuleTextEdit(editor& owner) : QTextEdit(&owner), owner_(owner)
{
    setObjectName(QStringLiteral("text1"));
    setAcceptRichText(false);
    // Keeps Tab in the text box, so that keyPressEvent gets it and the engine sees it as key 9.
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::NoWrap);
    document()->setDefaultFont(QFont(QStringLiteral("宋体"), 10));
}

// Offers each key to the engine first, as a key number, a shift number and the input method's
// state. Only a key the engine does not take goes on to Text1_KeyPress and then to QTextEdit,
// which does the actual typing.
void RuleTextEdit::keyPressEvent(QKeyEvent* e)
{
    // The mask drops the keypad flag; otherwise a plain digit from the keypad would count as a key
    // with modifiers and get shift number 2.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = e->key();
    // 0 is no modifier, 1 is Shift alone, 2 is anything else; Ctrl+Shift therefore gives 2, not 1.
    int shift = mods == Qt::NoModifier ? 0 : (mods == Qt::ShiftModifier ? 1 : 2);
    Qt::KeyboardModifiers beyondShift = mods;
    beyondShift.setFlag(Qt::ShiftModifier, false);
    // Qt reports Shift+Tab as the separate key Backtab. Both become 9, with shift 1 telling the
    // backward one apart.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (key == Qt::Key_Backtab && beyondShift == Qt::NoModifier)
            shift = 1;
        key = 9;
    } else if (key == Qt::Key_Escape) {
        key = 27;
    }
    // Absent holds until the first input method event arrives; after that the state moves between
    // On, during a composition, and Off.
    const rules::InputMethod ime =
        composing_ ? rules::InputMethod::On : (imeSeen_ ? rules::InputMethod::Off : rules::InputMethod::Absent);
    const rules::EditorText::KeyOutcome out = owner_.text().Text1_KeyDown(key, shift, ime);
    if (out.hidePicker)
        owner_.List1->hide();
    if (out.taken) {
        e->accept();
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Runs before QTextEdit inserts the character, so the engine sees the text as it was before
    // the key. Keys with Ctrl, Alt or Meta, and keys during a composition, are not reported as
    // typed characters.
    if (!composing_ && beyondShift == Qt::NoModifier) {
        if (enter)
            owner_.text().Text1_KeyPress(QLatin1Char('\r'));
        else if (!e->text().isEmpty() && e->text().at(0).isPrint())
            owner_.text().Text1_KeyPress(e->text().at(0));
    }
    if (enter && mods != Qt::NoModifier) {
        // A line of the text ends with CR LF only: Shift+Enter is Enter.
        QKeyEvent plain(e->type(), e->key(), Qt::NoModifier, e->text());
        QTextEdit::keyPressEvent(&plain);
        return;
    }
    QTextEdit::keyPressEvent(e);
}

// A right press never reaches QTextEdit, so caret and selection stay where they were for the
// picker or menu command that follows.
void RuleTextEdit::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() == Qt::RightButton) {
        owner_.Text1_RightButton(e->position().toPoint());
        e->accept();
        return;
    }
    QTextEdit::mousePressEvent(e);
}

void RuleTextEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class goes first: it selects the word under the mouse, and the engine then works on
    // that selection.
    QTextEdit::mouseDoubleClickEvent(e);
    owner_.text().Text1_DblClick();
}

void RuleTextEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The right button's press showed the picker or the edit menu already.
    e->accept();
}

void RuleTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // imeSeen_ stays set from here on. composing_ follows the preedit text, which is empty once a
    // composition is committed or dropped.
    imeSeen_ = true;
    composing_ = !e->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(e);
}

bool RuleTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void RuleTextEdit::insertFromMimeData(const QMimeData* source)
{
    owner_.text().paste(source->text());
}

// Puts plain text only on the clipboard, so the colours do not travel with a copy. The caller owns
// the returned object, as Qt expects.
QMimeData* RuleTextEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(owner_.box().selText());
    return data;
}

// ---- the window ----

editor::editor(int ownerCode, int actId) : ownerCode_(ownerCode), actId_(actId)
{
    // The constructor builds controls and connections but loads no text; Form_Load does that after
    // attach has supplied the window.
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(QStringLiteral("Action事件代码编辑"));
    text1 = new RuleTextEdit(*this);
    // The order is fixed: the box wraps text1 and the engine is built on the box. box_ is also
    // declared before text_, so the engine is destroyed first.
    box_ = std::make_unique<EditBox>(*text1);
    text_ = std::make_unique<rules::EditorText>(*box_);

    Check1 = new QCheckBox(QStringLiteral("使用全称"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setFont(controlFont());
    tw::resize(Check1, 1215, 375);
    Com1 = button(QStringLiteral("取 消"), this, QStringLiteral("Com1"));
    Com2 = button(QStringLiteral("确 认"), this, QStringLiteral("Com2"));
    Com3 = button(QStringLiteral("转 换"), this, QStringLiteral("Com3"));
    Com3->hide();
    Command1 = button(QStringLiteral("运 行"), this, QStringLiteral("Command1"));
    Label1 = new QLabel(QStringLiteral("查找字符串"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("替换字符串"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(controlFont());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tw::resize(l, 1095, 375);
    }
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    for (QLineEdit* t : {Text2, Text3}) {
        t->setFont(controlFont());
        tw::resize(t, 1335, 375);
    }
    Com4 = button(QStringLiteral("查 找"), this, QStringLiteral("Com4"));
    Com5 = button(QStringLiteral("下一个"), this, QStringLiteral("Com5"));
    Com6 = button(QStringLiteral("替 换"), this, QStringLiteral("Com6"));
    Com7 = button(QStringLiteral("替换所有"), this, QStringLiteral("Com7"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(QFont(QStringLiteral("宋体"), 9));
    List1->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255, 255, 192); }"));
    tw::resize(List1, 1815, 1860);
    List1->hide();
    // Mouse presses in a list view arrive at its viewport, so the filter sits there and not on
    // List1 itself.
    List1->viewport()->installEventFilter(this);
    buildMenu();

    QObject::connect(Com1, &QPushButton::clicked, this, [this] { Com1_Click(); });
    QObject::connect(Com2, &QPushButton::clicked, this, [this] { Com2_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // clicked fires for the user only, so the setChecked in Form_Load does not flip
    // Model_base::use_FullName.
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    QObject::connect(Com4, &QPushButton::clicked, this, [this] { Com4_Click(); });
    QObject::connect(Com5, &QPushButton::clicked, this, [this] { Com5_Click(); });
    QObject::connect(Com6, &QPushButton::clicked, this, [this] { Com6_Click(); });
    QObject::connect(Com7, &QPushButton::clicked, this, [this] { Com7_Click(); });
}

editor::~editor()
{
    // Covers an editor deleted without its close having run. If the flag stayed at 1, open_Editor
    // would refuse every later call.
    if (!unloaded_) {
        kova::frmMDI::editor_OpenID = 0;
        unloaded_ = true;
    }
}

richtext::RichTextBox& editor::box() const
{
    return *box_;
}

rules::EditorText& editor::text() const
{
    return *text_;
}

void editor::buildMenu()
{
    m_edit = new QMenu(QStringLiteral("文本编辑"), this);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    // Makes one menu entry whose command runs first and then returns the focus to text1, so typing
    // can go on at once.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> f) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
            f();
            text1->setFocus();
        });
        return a;
    };
    QMenu* rulesMenu = m_edit->addMenu(QStringLiteral("插入规则"));
    rulesMenu->setObjectName(QStringLiteral("m_insertRules"));
    rulesMenu->menuAction()->setObjectName(QStringLiteral("m_insertRules"));
    const std::pair<const char*, rules::RuleTemplate> templates[] = {
        {"m_insertPull", rules::RuleTemplate::Pull},         {"m_insertPush", rules::RuleTemplate::Push},
        {"m_insertPushShip", rules::RuleTemplate::PushShip}, {"m_insertMatch", rules::RuleTemplate::Match},
        {"m_insertAttribute", rules::RuleTemplate::Attribute}, {"m_insertFlowTo", rules::RuleTemplate::FlowTo},
        {"m_insertFlowFrom", rules::RuleTemplate::FlowFrom}, {"m_insertConnect", rules::RuleTemplate::Connect}};
    const char* const captions[] = {"pull_from", "push_to",  "push_to_ship", "match_any",
                                    "match_attribute", "flow_to", "flow_from", "connect_with"};
    // k steps through captions alongside templates, pairing them by position: entry 0 is Pull with
    // "pull_from", entry 7 Connect with "connect_with". A new template needs its caption at the
    // same place.
    int k = 0;
    for (const auto& [name, t] : templates)
        item(rulesMenu, name, QLatin1String(captions[k++]), [this, t = t] { text().insert_Template(t); });
    item(m_edit, "m_selectALL", QStringLiteral("全选"), [this] { text().m_selectALL_Click(); });
    item(m_edit, "m_copy", QStringLiteral("复制"), [this] { text().m_copy_Click(); });
    item(m_edit, "m_cut", QStringLiteral("剪切"), [this] { text().m_cut_Click(); });
    item(m_edit, "m_paste", QStringLiteral("粘贴"), [this] { text().m_paste_Click(); });
    item(m_edit, "m_note", QStringLiteral("注释"), [this] { text().m_note_Click(); });
    item(m_edit, "m_delNote", QStringLiteral("解除注释"), [this] { text().m_delNote_Click(); });
    item(m_edit, "m_find", QStringLiteral("查找"), [this] { text().m_find_Click(); });
    // Goes through the window's handler, since the replacement string is in Text3, outside the
    // engine.
    item(m_edit, "m_replace", QStringLiteral("替换"), [this] { Com6_Click(); });
    QMenu* tab = m_edit->addMenu(QStringLiteral("Tab Size"));
    tab->setObjectName(QStringLiteral("m_tab"));
    tab->menuAction()->setObjectName(QStringLiteral("m_tab"));
    item(tab, "m_tab6", QStringLiteral("Tab 6"), [this] { text().m_tab6_Click(); });
    item(tab, "m_tab12", QStringLiteral("Tab 12"), [this] { text().m_tab12_Click(); });
    item(m_edit, "m_font", QStringLiteral("字型"), [this] { text().m_font_Click(); });
}

// ---- life ----

void editor::Form_Load()
{
    kova::frmMDI::editor_OpenID = 1;
    text().load();
    Command1->setVisible(ownerCode_ == int(OwnerCode::CustomAction));
    List1->clear();
    List1->addItems(rules::get_prtAttribute());
    // Keeps the node that was current at opening. Model_base::cur_EditNode is shared and may
    // change while the editor is open; Form_Activate restores it from this copy.
    editNode_ = Model_base::cur_EditNode;
    Form_Activate();
    if (frmMDI* m = main_Window()) {
        Module1::area_Width = int32_t(std::lround(tw::width(m->Picture3) - tw::width(m->Picture1)));
        Module1::area_Height = int32_t(std::lround(tw::height(m->Picture1) - 375));
        // A work area of 14000 by 10000 twips gives a window of 12000 by 9000. The divisors are
        // floating point, so nothing is cut off by integer division.
        if (window_)
            tw::resize(window_, Module1::area_Width * 12 / 14.0, Module1::area_Height * 9 / 10.0);
    }
    box().setText(QString());
    loadText();
    Check1->setChecked(false);
}

// The owner's rich-text copy when it has one this box reads; else its plain form with display
// names, coloured anew.
void editor::loadText()
{
    // The owner found here is remembered, so that Com2_Click can tell whether the same one is
    // still registered.
    owner_ = rule_Owner(ownerCode_);
    const RuleText rt = owner_ ? owner_->rule_Text(actId_) : RuleText{};
    // Without an owner or a plain text the box stays empty, as Form_Load has just cleared it.
    if (!rt.plain)
        return;
    if (rt.rtf && !rt.rtf->isEmpty() && box().setTextRTF(*rt.rtf))
        return;
    QString shown;
    rules::del_path(*rt.plain, shown);
    box().setText(shown);
    rules::check_Word(box());
}

// Puts this editor's node, owner code and action back into variables that other windows share. It
// runs at load, as the activation callback given in attach, and before a confirm or test run,
// which rely on them.
void editor::Form_Activate()
{
    Model_base::cur_EditNode = editNode_;
    rules::cur_editNode = editNode_;
    rules::use_typeID = ownerCode_;
    rules::act_ID = actId_;
}

void editor::Form_Unload()
{
    // unloaded_ lets the body run once, whether the window's close or close_Window gets here
    // first, and tells the destructor that the flag is already cleared.
    if (unloaded_)
        return;
    unloaded_ = true;
    kova::frmMDI::editor_OpenID = 0;
    // Undoes the hide_Layout of openModelAction, which is done for these two owner codes only, and
    // then draws the layout and its pipe contents again.
    if (ownerCode_ == int(OwnerCode::InitAction) || ownerCode_ == int(OwnerCode::CustomAction)) {
        if (frmMDI* m = main_Window()) {
            m->show_Layout(true);
            Model_drawings::redraw_Layout();
            Model_continuos::draw_allPipeFluids();
        }
    }
}

void editor::close_Window()
{
    // Closing the window raises the Close event that eventFilter turns into Form_Unload; without a
    // window the unload is called directly.
    if (window_)
        window_->close();
    else
        Form_Unload();
}

void editor::attach(QMdiSubWindow* window)
{
    // Must be set before the close can be recognised, since eventFilter compares the watched
    // object with window_.
    window_ = window;
    own_ChildWindow(window_, this, [this] { Form_Activate(); });
}

bool editor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::Close)
        Form_Unload();
    if (watched == List1->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton)
            if (QListWidgetItem* item = List1->itemAt(m->pos()))
                List1_Pick(List1->row(item));
        // Every press on the list is swallowed, so the list makes no selection of its own. A left
        // press below the last entry picks nothing and leaves the picker open.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void editor::place(double left, double top)
{
    if (window_)
        tw::move(window_, left, top);
}

// ---- confirm, cancel, full names ----

void editor::Com2_Click()
{
    Form_Activate();
    const QString plain = box().text();
    const int length = blankFreeLength(plain);
    QString stored;
    // A text that is refused leaves the editor open with nothing stored, so the user can correct
    // it.
    if (!rules::confirm_RuleText(plain, stored))
        return;
    // The owner that gave the text, if it is still there to take it back.
    RuleOwner* owner = rule_Owner(ownerCode_);
    // The lookup is repeated because the owner may have gone or been replaced since the load. The
    // two pointers must match; otherwise the text is dropped and the window still closes.
    if (owner && owner == owner_) {
        const RuleText rt = owner->rule_Text(actId_);
        if (rt.plain) {
            *rt.plain = stored;
            if (rt.rtf)
                *rt.rtf = box().textRTF();
            // Colour and rule_Stored come after both forms are written, so the owner is told only
            // when its text is complete. The blank count comes from the text as typed, not from
            // stored.
            setBackColor(rt.button, length > 0 ? kRuleButtonBlue : kButtonFace);
            owner->rule_Stored(actId_);
        }
    }
    close_Window();
}

void editor::Com1_Click()
{
    close_Window();
}

void editor::Check1_Click()
{
    Model_base::use_FullName = Model_base::use_FullName == 0 ? 1 : 0;
}

void editor::Command1_Click()
{
    Form_Activate();
    rules::run_TestAction(box().text(), [this](const QString& compacted) { box().setText(compacted); });
}

// ---- find row ----

void editor::Com4_Click()
{
    if (text().Com4_Click(Text2->text()))
        text1->setFocus();
}

void editor::Com5_Click()
{
    if (text().Com5_Click(Text2->text()))
        text1->setFocus();
}

void editor::Com6_Click()
{
    text().Com6_Click(Text3->text());
}

void editor::Com7_Click()
{
    text().Com7_Click(Text2->text(), Text3->text());
}

// ---- picker and menu ----

void editor::Text1_RightButton(const QPoint& at)
{
    // pick_ID above 0 means the picker is armed. List1 is a child of the editor and needs editor
    // coordinates, while a pop-up menu needs global ones.
    if (text().pick_ID > 0) {
        List1->move(text1->viewport()->mapTo(this, at));
        List1->setCurrentRow(-1);
        List1->clearSelection();
        List1->show();
        List1->raise();
        return;
    }
    m_edit->popup(text1->viewport()->mapToGlobal(at));
}

void editor::List1_Pick(int row)
{
    if (row < 0 || row >= List1->count())
        return;
    text().pick(List1->item(row)->text());
    List1->hide();
    text1->setFocus();
}

// ---- layout ----

void editor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void editor::Form_Resize()
{
    // Works in twips from the lower right corner: Com1 is placed first and the rest are chained to
    // it or to each other, so the order of moves matters. At 9000 by 6000, text1 becomes 8980 by
    // 4900, Com1 goes to 7500, 5050 and Com2 450 below it. In a very small window the guards keep
    // the previous values instead of negative ones.
    const double sw = tw::twips(width());
    const double sh = tw::twips(height());
    tw::move(text1, 0, 0);
    if (sh > 1100)
        tw::setHeight(text1, sh - 1100);
    if (sw > 20)
        tw::setWidth(text1, sw - 20);
    if (sh > 950)
        tw::setTop(Com1, sh - 950);
    if (sw > 1500)
        tw::setLeft(Com1, sw - 1500);
    auto right = [](const QWidget* w) { return tw::left(w) + tw::width(w); };
    auto bottom = [](const QWidget* w) { return tw::top(w) + tw::height(w); };
    tw::move(Com2, tw::left(Com1), tw::top(Com1) + 450);
    tw::move(Com3, tw::left(Com1) - 1200, tw::top(Com1));
    tw::move(Label1, tw::left(text1) + 260, tw::top(Com1));
    tw::move(Label2, tw::left(Label1), bottom(Label1) + 50);
    tw::move(Text2, right(Label1) + 200, tw::top(Label1));
    tw::move(Text3, tw::left(Text2), bottom(Text2) + 50);
    tw::move(Com4, right(Text2) + 200, tw::top(Label1));
    tw::move(Com5, right(Com4) + 200, tw::top(Label1));
    tw::move(Command1, right(Com5) + 200, tw::top(Label1));
    tw::move(Check1, right(Com5) + 200, bottom(Com5) + 50);
    tw::move(Com6, tw::left(Com4), bottom(Com4) + 50);
    tw::move(Com7, tw::left(Com5), bottom(Com5) + 50);
}

// ---- the opening protocol ----

editor* current_Editor()
{
    return openEditor().data();
}

editor* open_Editor(int ownerCode, int actId)
{
    frmMDI* m = main_Window();
    if (kova::frmMDI::editor_OpenID > 0 || !m)
        return nullptr;
    rules::use_typeID = ownerCode;
    rules::act_ID = actId;
    auto* e = new editor(ownerCode, actId);
    // The window is attached before Form_Load, which resizes it, and the pointer is set before the
    // load so that current_Editor already answers.
    e->attach(m->addChild(e));
    openEditor() = e;
    e->Form_Load();
    show_Normal(e->window());
    e->Form_Resize();
    return e;
}

void close_Editor()
{
    if (editor* e = current_Editor())
        e->close_Window();
}

bool refuse_WhileEditing(std::initializer_list<int> ownerCodes)
{
    const editor* e = current_Editor();
    // Both tests are needed: the pointer tells that the widget exists, the flag that it has not
    // been unloaded.
    if (!e || kova::frmMDI::editor_OpenID <= 0)
        return false;
    for (int code : ownerCodes) {
        if (e->use_typeID() == code) {
            desktop().msgBox(QStringLiteral("规则编辑器正在编辑本窗口的代码，请先确认或取消规则编辑器！"), vbOKOnly);
            return true;
        }
    }
    return false;
}

bool insert_NodeName(const model& node)
{
    // An element named Lathe goes in as "Lathe" with its quotes, 7 characters, with blue starting
    // at 1 for 5. A variable goes in bare and wholly blue; a function brings its call text, blue
    // for callName_Len characters.
    editor* e = current_Editor();
    if (!e)
        return false;
    // Only the name is blue: a quoted name without its quotes, a call without its parameters.
    const QString relative = Model_base::get_RelativeName(node);
    QString text = relative;
    int blueFrom = 0;
    int blueLength = int(relative.size());
    if (is_FunctionKind(node.type_ID)) {
        text = Model_base::get_CallText(node);
        blueLength = Model_base::callName_Len;
    } else if (!is_VariableKind(node.type_ID)) {
        text = QLatin1Char('"') + relative + QLatin1Char('"');
        blueFrom = 1;
    }
    richtext::RichTextBox& box = e->box();
    const int at = box.selStart();
    box.setSelText(text);
    rules::color_Span(box, at + blueFrom, blueLength, kBlue);
    // Moves the caret behind the inserted text and sets black there, so what is typed next does
    // not continue in blue.
    box.setSelStart(at + int(text.size()));
    box.setSelColor(kBlack);
    return true;
}

// ---- the main menu ----

namespace {

void openModelAction(OwnerCode code)
{
    // Static, because the registered owner is looked up again on confirm, long after this function
    // has returned.
    static ModelActions init(int(OwnerCode::InitAction));
    static ModelActions custom(int(OwnerCode::CustomAction));
    if (kova::frmMDI::editor_OpenID > 0)
        return;
    RuleOwner* owner = code == OwnerCode::InitAction ? static_cast<RuleOwner*>(&init) : &custom;
    register_RuleOwner(int(code), owner);
    editor* e = open_Editor(int(code), 1);
    if (!e)
        return;
    e->place(1000, 500);
    if (frmMDI* m = main_Window())
        m->hide_Layout();
    rules::check_Word(e->box());
}

}  // namespace

void cmd_InitAction()
{
    openModelAction(OwnerCode::InitAction);
}

void cmd_CustomAction()
{
    openModelAction(OwnerCode::CustomAction);
}

}  // namespace kova::ui
