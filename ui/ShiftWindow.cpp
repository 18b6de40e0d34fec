/*
 * Puts Qt controls on top of the table logic in kova::init_shift: buttons, menu items and grid
 * events forward to that namespace, and most of them then repaint the grid from its state. One
 * guarded pointer holds the open editor, and opening another unloads it first. open_ShiftEditor
 * lets the logic load the node before it builds the window, because the constructor already reads
 * the grid, the caption and the two duration texts from there. On unload the query step goes to
 * the logic, and the last step clears the pointer and brings the layout window back, redrawn.
 */
#include "ui/ShiftWindow.h"

#include "drawing/PipeContents.h"
#include "drawing/Redraw.h"
#include "grid/GridWindow.h"
#include "engine/handling/Palette.h"
#include "grid/ShiftTable.h"
#include "platform/desktop/Desktop.h"
#include "ui/ImportWindow.h"
#include "ui/Module1.h"
#include "workbook/SheetChooser.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace kova::ui {

namespace {
// Turns null by itself when Qt deletes the window, so a dead editor is not reached through it.
QPointer<init_shift> g_shift;
}

init_shift::init_shift() : GridForm(kova::init_shift::grid(), QStringLiteral("变量初始化赋值"), QStringLiteral("init_shift"))
{
    Module1::cur_Form = this;
    Label1 = addLabel(QStringLiteral("Label1"), kova::init_shift::Label1, QRectF(4920, 600, 9000, 420), 12);
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("增加"), 2160, 1320, 855, [this] {
        kova::init_shift::Command1_Click();
        refresh();
    });
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("删除"), 3120, 1320, 855, [this] {
        kova::init_shift::Command2_Click();
        refresh();
    });
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("重置"), 4080, 1320, 855, [this] {
        kova::init_shift::Command3_Click();
        refresh();
    });
    Confirm = addButton(QStringLiteral("确认"), QStringLiteral("确认"), 5040, 1320, 855, [this] {
        // The boxes are copied first because confirm_Shifts takes no arguments. When it returns
        // false the window stays open and is repainted.
        kova::init_shift::Text4 = Text4->text();
        kova::init_shift::Text5 = Text5->text();
        if (kova::init_shift::confirm_Shifts())
            unload();
        else
            refresh();
    });
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("导入"), 6000, 1320, 855, [] {
        const QString path = desktop().openFileName(QString(), QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam"));
        // An empty path ends the click before the shared import state is touched, so the previous
        // imp_FileName stays.
        if (path.isEmpty())
            return;
        // The path is not an argument of open_Chooser but travels in this variable, so it is set
        // before the chooser opens.
        kova::init_Import::imp_FileName = path;
        open_Chooser(kova::init_Import::ChooserMode::ShiftImport, QStringLiteral("班次模式数据导入"));
    });
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("初始工作时长："), QRectF(7200, 1360, 1500, 300), 9);
    Text4 = new QLineEdit(kova::init_shift::Text4, Picture1);
    Text4->setObjectName(QStringLiteral("Text4"));
    tw::setGeometry(Text4, 8700, 1320, 1200, 360);
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("初始休息时长："), QRectF(10080, 1360, 1500, 300), 9);
    Text5 = new QLineEdit(kova::init_shift::Text5, Picture1);
    Text5->setObjectName(QStringLiteral("Text5"));
    tw::setGeometry(Text5, 11580, 1320, 1200, 360);

    // Used by both page items: only a page that turned scrolls home, while the repaint follows
    // either way. The items capture it by value, since this local is gone when they fire.
    auto turned = [this](bool moved) {
        if (moved)
            scrollHome();
        refresh();
    };
    m_edit->setTitle(QStringLiteral("数据编辑"));
    m_add = addMenuItem(QStringLiteral("m_add"), QStringLiteral("增加"), [this] {
        kova::init_shift::Command1_Click();
        refresh();
    });
    m_copy = addMenuItem(QStringLiteral("m_copy"), QStringLiteral("复制"), [this] {
        kova::init_shift::m_copy_Click();
        refresh();
    });
    m_paste = addMenuItem(QStringLiteral("m_paste"), QStringLiteral("粘贴"), [this] {
        kova::init_shift::m_paste_Click();
        refresh();
    });
    m_del = addMenuItem(QStringLiteral("m_del"), QStringLiteral("删除"), [this] {
        kova::init_shift::Command2_Click();
        refresh();
    });
    m_prepage = addMenuItem(QStringLiteral("m_prepage"), QStringLiteral("上一页"),
                            [turned] { turned(kova::init_shift::m_prepage_Click()); });
    m_nextpage = addMenuItem(QStringLiteral("m_nextpage"), QStringLiteral("下一页"),
                             [turned] { turned(kova::init_shift::m_nextpage_Click()); });

    // The typed text stays in the cell until the pointer moves over a cell frame.
    Picture1->onTextChanged = [](int k, const QString& text) {
        grid::GridWindow& g = kova::init_shift::grid();
        // Valid cells are 0 to size() - 1: with 20 cells, k = 20 is dropped instead of written
        // past the end.
        if (k < static_cast<int>(g.Text1.size()))
            g.Text1[size_t(k)] = text;
    };
    Picture1->onCellMove = [this](int k) {
        kova::init_shift::Text1_MouseMove(k);
        Module1::cur_Form = this;
    };
    Picture1->onFrameMove = [this] {
        kova::init_shift::Image1_MouseMove();
        refresh();
    };
    Picture1->onPress = [this](Qt::MouseButton b) {
        if (grid::refuse_CanvasPress())
            return;
        if (b == Qt::RightButton)
            m_edit->popup(QCursor::pos());
    };
    // Other windows set the same cur_EditNode, so activation points it back at this editor's node.
    onActivate = [] { Model_base::cur_EditNode = kova::init_shift::node(); };
    onQueryUnload = [] { kova::init_shift::Form_QueryUnload(); };
    onUnloaded = [this] {
        // Cleared only while it still names this window, so a late unload cannot drop a newer
        // editor.
        if (g_shift == this)
            g_shift = nullptr;
        if (frmMDI* m = main_Window()) {
            m->show_Layout(true);
            Model_drawings::redraw_Layout();
            Model_continuos::draw_allPipeFluids();
        }
    };
}

init_shift& open_ShiftEditor(const ModelPtr& node)
{
    // Both editors share the state in kova::init_shift, so the old one has to go before open_Shift
    // loads the new node into it.
    if (g_shift)
        g_shift->unload();
    kova::init_shift::open_Shift(node);
    g_shift = new init_shift;
    g_shift->Label1->setText(kova::init_shift::Label1);
    g_shift->Text4->setText(kova::init_shift::Text4);
    g_shift->Text5->setText(kova::init_shift::Text5);
    show_Form(*g_shift);
    g_shift->refresh();
    return *g_shift;
}

// Null while no shift editor is open.
init_shift* shift_Editor()
{
    return g_shift;
}

}  // namespace kova::ui
