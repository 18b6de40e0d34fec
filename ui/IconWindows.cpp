#include "ui/IconWindows.h"

#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "ui/Module1.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QCursor>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <array>

namespace kova::ui {

namespace {

std::array<QPointer<IconLibraryWindow>, 2>& windows()
{
    static std::array<QPointer<IconLibraryWindow>, 2> w;
    return w;
}

QPointer<IconLibraryWindow>& windowOf(IconLibraryKind kind)
{
    return windows()[kind == IconLibraryKind::Devices ? 0 : 1];
}

void open(IconLibraryKind kind)
{
    const bool build = icon_Windows::cmd_Open(kind);
    QPointer<IconLibraryWindow>& w = windowOf(kind);
    if (!build && w) {
        show_Form(*w);
        return;
    }
    desktop().setBusy(true);
    if (!w)
        w = new IconLibraryWindow(kind);
    icon_Windows::build(kind);
    show_Form(*w);
    w->refresh();
    desktop().setBusy(false);
}

}  // namespace

IconLibraryWindow::IconLibraryWindow(IconLibraryKind kind)
    : GridForm(icon_Windows::grid(kind), kind == IconLibraryKind::Devices ? QStringLiteral("ICON图库") : QStringLiteral("prt_ICON图库"),
               kind == IconLibraryKind::Devices ? QStringLiteral("init_ICON") : QStringLiteral("init_prtICON")),
      kind_(kind)
{
    icon_Windows::Form_Load(kind);
    Module1::cur_Form = this;
    Picture1->editable = false;
    Label1 = addLabel(QStringLiteral("Label1"),
                      kind == IconLibraryKind::Devices ? QStringLiteral("设备图标（ICON）图库") : QStringLiteral("动态图标（ICON）图库"),
                      QRectF(5160, 600, 4695, 420), 15);
    Label1->setFont(QFont(QStringLiteral("华文中宋"), 15));
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("打开"), 1440, 1320, 1095, [this] {
        icon_Windows::Command4_Click(kind_);
        turned(true);
    });
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("保存"), 2520, 1320, 975, [this] {
        icon_Windows::Command5_Click(kind_);
        if (frmMDI* m = main_Window())
            m->setWindowTitle(QStringLiteral("KOVA Process Zidezevore") + kova::frmMDI::window_Caption);
    });
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("添加数据行"), 3480, 1320, 1215,
                         [this] { turned(icon_Windows::Command1_Click(kind_)); });
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("清空数据行"), 4680, 1320, 1335, [this] {
        if (icon_Windows::re_set(kind_))
            turned(true);
    });
    Confirm = addButton(QStringLiteral("确认"), QStringLiteral("退出"), 6000, 1320, 974, [this] { Confirm_Click(); });
    for (CommandButton* b : buttons)
        b->setFont(QFont(QStringLiteral("华文中宋"), 10));
    m_edit->setTitle(QStringLiteral("数据编辑"));
    m_add = addMenuItem(QStringLiteral("m_add"), QStringLiteral("添加行"), [this] {
        icon_Windows::m_add_Click(kind_);
        refresh();
    });
    m_prepage = addMenuItem(QStringLiteral("m_prepage"), QStringLiteral("上一页"),
                            [this] { turned(icon_Windows::m_prepage_Click(kind_)); });
    m_nextpage = addMenuItem(QStringLiteral("m_nextpage"), QStringLiteral("下一页"),
                             [this] { turned(icon_Windows::m_nextpage_Click(kind_)); });
    m_edit->addSeparator();
    m_ICON = new QMenu(QStringLiteral("编辑图标"), this);
    m_ICON->setObjectName(QStringLiteral("m_ICON"));
    m_importICON = m_ICON->addAction(QStringLiteral("导入图标"));
    m_importICON->setObjectName(QStringLiteral("m_importICON"));
    QObject::connect(m_importICON, &QAction::triggered, this, [this] {
        if (icon_Windows::m_importICON_Click(kind_))
            refresh();
    });
    m_delICON = m_ICON->addAction(QStringLiteral("删除图标"));
    m_delICON->setObjectName(QStringLiteral("m_delICON"));
    QObject::connect(m_delICON, &QAction::triggered, this, [this] {
        if (icon_Windows::m_delICON_Click(kind_))
            refresh();
    });
    Picture1->selectedCell = [this] { return icon_Windows::selection(kind_).sel_Cell; };
    Picture1->onPicturePress = [this](int k, Qt::MouseButton b) {
        Module1::cur_Form = this;
        if (icon_Windows::Image2_MouseDown(kind_, k, b == Qt::RightButton ? icon_Windows::kRightButton : 1)) {
            Picture1->update();
            m_ICON->popup(QCursor::pos());
        }
    };
    Picture1->onPictureDoubleClick = [this](int k) {
        Module1::cur_Form = this;
        if (icon_Windows::Image2_DblClick(kind_, k) && window())
            window()->hide();
    };
    Picture1->onCellMove = [this](int) { Module1::cur_Form = this; };
    Picture1->onFrameMove = [this] { Module1::cur_Form = this; };
    Picture1->onPress = [this](Qt::MouseButton b) {
        if (grid::refuse_CanvasPress())
            return;
        if (b == Qt::RightButton)
            m_edit->popup(QCursor::pos());
    };
    onActivate = [this] { icon_Windows::active_ID(kind_) = 1; };
    onDeactivate = [this] { icon_Windows::active_ID(kind_) = 0; };
    onQueryUnload = [this] {
        icon_Windows::leave(kind_);
        icon_Windows::active_ID(kind_) = 0;
    };
}

void IconLibraryWindow::turned(bool moved)
{
    if (moved)
        scrollHome();
    refresh();
}

void IconLibraryWindow::Confirm_Click()
{
    icon_Windows::leave(kind_);
    if (window())
        window()->hide();
}

void cmd_IconLibrary()
{
    open(IconLibraryKind::Devices);
}

void cmd_PartIconLibrary()
{
    open(IconLibraryKind::Parts);
}

IconLibraryWindow* icon_Window(IconLibraryKind kind)
{
    return windowOf(kind);
}

}  // namespace kova::ui
