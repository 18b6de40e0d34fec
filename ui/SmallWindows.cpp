/*
 * Builds the notice, log, about, support, splash and help windows in code, along with the pictures
 * they share, which are painted at run time instead of loaded. Apart from the help window they are
 * laid out in twips, which the tw helpers turn into pixels. The product windows stack a background
 * label, a logo and texts on one parent, so the order of creation decides what lies on top. The
 * log window shows a copy of the shared info_Log and has to be told by show_Log when that changes.
 * Splash and log window leave the larger decisions to their owner through onTick and onUnload.
 */
#include "ui/SmallWindows.h"

#include "platform/canvas/Canvas.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "engine/services/ServicesRun.h"
#include "ui/Controls.h"
#include "ui/QtDesktop.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace kova::ui {

using canvas::rgb;

namespace {

constexpr int32_t kNavy = rgb(0, 0, 128);
constexpr int32_t kOrange = rgb(255, 128, 0);

// Takes fractional sizes such as 14.25 points, which is why it uses setPointSizeF; setPointSize
// accepts whole points only.
QFont makeFont(const QString& family, double points, bool bold = false, bool italic = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Colours the caption through the WindowText role of the label's own palette. The parent owns the
// label, so callers may drop the returned pointer.
QLabel* text(QWidget* parent, const QString& caption, const QFont& f, double left, double top, double width,
             double height, const QColor& colour)
{
    auto* l = new QLabel(caption, parent);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    tw::setGeometry(l, left, top, width, height);
    return l;
}

// The background picture of the product windows: deep blue towards the bottom right, with a few
// flow lines.
QPixmap backgroundPicture(QSize size)
{
    // An empty size would give a null pixmap, on which a painter cannot start, so each side is
    // raised to at least 1.
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    QPainter p(&pm);
    QLinearGradient g(0, 0, pm.width(), pm.height());
    g.setColorAt(0.0, QColor(16, 40, 120));
    g.setColorAt(1.0, QColor(0, 0, 70));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    for (int k = 0; k < 6; ++k) {
        QPainterPath path;
        // The six curves start between 55 % and 90 % of the height: in a picture 400 pixels high,
        // k = 0 gives 220 and k = 5 gives 360.
        const double y = pm.height() * (0.55 + 0.07 * k);
        path.moveTo(0, y);
        path.cubicTo(pm.width() * 0.3, y - 60, pm.width() * 0.6, y + 60, pm.width(), y - 20);
        p.drawPath(path);
    }
    return pm;
}

// The logo: a gear around a flow arrow.
QPixmap logoPicture(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 40));
    // Eight teeth, 45 degrees apart, are one rectangle drawn on a turned painter; save and restore
    // keep the turns from adding up. A tooth reaches from 0.28 to 0.48 of the side away from the
    // centre, and the disc of radius 0.34 drawn afterwards covers the inner ends.
    for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(c);
        p.rotate(45.0 * k);
        p.drawRect(QRectF(-side * 0.07, -side * 0.48, side * 0.14, side * 0.2));
        p.restore();
    }
    p.drawEllipse(c, side * 0.34, side * 0.34);
    p.setBrush(QColor(0, 0, 110));
    p.drawEllipse(c, side * 0.2, side * 0.2);
    p.setPen(QPen(Qt::white, side * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - side * 0.12, c.y()), QPointF(c.x() + side * 0.1, c.y()));
    p.drawLine(QPointF(c.x() + side * 0.1, c.y()), QPointF(c.x() + side * 0.03, c.y() - side * 0.07));
    p.drawLine(QPointF(c.x() + side * 0.1, c.y()), QPointF(c.x() + side * 0.03, c.y() + side * 0.07));
    return pm;
}

// The pixmap is stretched to the label, so a rounding difference between the picture's pixels and
// the label's twips leaves no gap.
QLabel* picture(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setScaledContents(true);
    return l;
}

// Title, product name, the four fields behind their orange discs and the maker: what the splash
// and the about window show the same way.
void brandLines(QWidget* w, double top, const QColor& colour)
{
    text(w, QStringLiteral("KOVA ZADADIVODI"), makeFont(QStringLiteral("Verdana"), 14.25, true, true), 3000, top, 5000,
         450, colour);
    text(w, QStringLiteral("          工业流程仿真优化软件"), makeFont(QStringLiteral("微软雅黑"), 14.25), 2400, top + 600,
         6000, 500, colour);
    // k counts the rows while the loop walks the names. Rows lie 450 twips apart from top + 1350
    // on, so top = 600 puts them at 1950, 2400, 2850 and 3300.
    int k = 0;
    for (const char* field : {"工业系统规划", "日常运营优化", "生产计划验证", "油气供应链设计"}) {
        const double y = top + 1350 + 450.0 * k++;
        auto* disc = new QLabel(w);
        QPixmap dot(tw::px(165), tw::px(165));
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fromVbColor(kOrange));
        p.setPen(Qt::NoPen);
        p.drawEllipse(dot.rect());
        // Painting has to end before the pixmap is handed to the label, since a pixmap should not
        // be copied while a painter is active on it.
        p.end();
        disc->setPixmap(dot);
        tw::setGeometry(disc, 3600, y + 90, 165, 165);
        text(w, QString::fromUtf8(field), makeFont(QStringLiteral("微软雅黑"), 12), 3900, y, 3000, 400, colour);
    }
}

void makerLine(QWidget* w, double top, const QColor& colour)
{
    text(w, QStringLiteral("KOVA 项目组"), makeFont(QStringLiteral("微软雅黑"), 9), 3000, top, 4000, 300, colour);
}

BorderLabel* exitLabel(QWidget* parent, double left, double top, int32_t colour)
{
    auto* l = new BorderLabel(QStringLiteral("  退  出"), parent, QStringLiteral("Label12"));
    l->setBorderStyle(1);
    l->setFont(makeFont(QStringLiteral("微软雅黑"), 9));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fromVbColor(colour));
    l->setPalette(pal);
    tw::setGeometry(l, left, top, 1095, 300);
    return l;
}

// Works from half the window's current size, so call it once the size is final. The available area
// leaves out task bars; without a primary screen the window stays where it is.
void centre(QWidget* w)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

}  // namespace

QIcon program_Icon()
{
    QIcon icon;
    // With several sizes in the icon Qt can choose a drawn one near the size it needs instead of
    // scaling a single picture.
    for (int side : {16, 32, 64})
        icon.addPixmap(logoPicture(side));
    return icon;
}

// ---- notice ----

message::message()
{
    setObjectName(QStringLiteral("message"));
    setWindowTitle(QStringLiteral("消息框"));
    setFixedSize(tw::px(6405), tw::px(1920));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(makeFont(QStringLiteral("微软雅黑"), 10.5));
    tw::setGeometry(Label1, 360, 480, 5415, 495);
    Command1 = new QPushButton(QStringLiteral("确 定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(makeFont(QStringLiteral("微软雅黑"), 10.5));
    tw::setGeometry(Command1, 4800, 1200, 1095, 375);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    centre(this);
}

// The move overrides the centring done in the constructor. The box can live on the stack because
// exec returns only after it has closed.
void show_Notice(const QString& notice, double left, double top)
{
    message box;
    box.Label1->setText(notice);
    box.move(tw::px(left), tw::px(top));
    box.exec();
}

// ---- information window ----

init_INFO::init_INFO()
{
    setObjectName(QStringLiteral("init_INFO"));
    setWindowTitle(QStringLiteral("Alert信息"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // setReadOnly picks interaction flags of its own, so these have to be set after it.
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(makeFont(QStringLiteral("微软雅黑"), 9));
    Text1->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse presses on a scrolling text widget arrive at its viewport, so the filter that opens
    // m_info sits there. The built-in context menu is switched off above so that the two do not
    // compete.
    Text1->viewport()->installEventFilter(this);
    m_info = new QMenu(QStringLiteral("信息显示"), this);
    m_info->setObjectName(QStringLiteral("m_info"));
    QAction* clear = m_info->addAction(QStringLiteral("清除内容"));
    clear->setObjectName(QStringLiteral("m_clear"));
    connect(clear, &QAction::triggered, this, [this] { m_clear_Click(); });
    show_Log();
}

// window_ is set first because both the event filter and Form_Resize look at it. The resize may
// run before the filter sees anything useful, so the text is fitted once by hand at the end.
void init_INFO::attach(QMdiSubWindow* window)
{
    window_ = window;
    window_->installEventFilter(this);
    window_->resize(tw::px(13000), tw::px(4500));
    Form_Resize();
}

// Fits the text to the sub-window, or to this widget before attach, less 300 twips in width and
// 600 in height: 13000 x 4500 leaves about 12700 x 3900. A side too small for that keeps its last
// size, so a zero or negative one is not set.
void init_INFO::Form_Resize()
{
    const QWidget* w = window_ ? static_cast<QWidget*>(window_) : this;
    const double width = tw::twips(w->width());
    const double height = tw::twips(w->height());
    tw::move(Text1, 0, 0);
    if (width > 300)
        tw::setWidth(Text1, width - 300);
    if (height > 600)
        tw::setHeight(Text1, height - 600);
}

// Watches two objects: the sub-window for resize and close, the text's viewport for presses. Only
// a right press is consumed; other events go on to the base class.
bool init_INFO::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_) {
        if (e->type() == QEvent::Resize)
            Form_Resize();
        // The callback is copied into the timer's lambda, so it does not depend on this object
        // still being there. With window_ as context, the call is dropped if the sub-window is
        // deleted first.
        if (e->type() == QEvent::Close && onUnload) {
            // The main window takes the sub-window away after the event.
            QTimer::singleShot(0, window_, [f = onUnload] { f(); });
        }
    }
    if (watched == Text1->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            Text1->setEnabled(false);
            // popup returns at once, so the text is enabled again while the menu is still open.
            m_info->popup(m->globalPosition().toPoint());
            Text1->setEnabled(true);
            return true;
        }
        Text1->setEnabled(true);
    }
    return QWidget::eventFilter(watched, e);
}

void init_INFO::show_Log()
{
    // replace works in place, so it is applied to a copy; the log itself keeps its CR LF line
    // ends.
    Text1->setPlainText(QString(Model_function::info_Log().text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The scroll range depends on the text just set, so the maximum is read after it.
    Text1->verticalScrollBar()->setValue(Text1->verticalScrollBar()->maximum());
}

// Text and line count are reset together so that they keep describing the same log, and show_Log
// then empties the view.
void init_INFO::m_clear_Click()
{
    Text1->setEnabled(true);
    Model_function::info_Log().text.clear();
    Model_function::info_Log().lines = 0;
    show_Log();
}

// ---- about and support ----

about::about()
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About KOVA_Zadadivodi"));
    setFixedSize(tw::px(9180), tw::px(5310));
    paintBackground(this, kNavy);
    // The fixed size is set above, so rect() and size() are final and the picture needs no resize
    // handling, unlike the one on the splash.
    QLabel* back = picture(this, QStringLiteral("Image2"));
    back->setGeometry(rect());
    back->setPixmap(backgroundPicture(size()));
    QLabel* logo = picture(this, QStringLiteral("Image1"));
    logo->setPixmap(logoPicture(tw::px(1200)));
    tw::setGeometry(logo, 1200, 1200, 1200, 1200);
    const QColor highlight = QGuiApplication::palette().color(QPalette::HighlightedText);
    brandLines(this, 600, highlight);
    makerLine(this, 4700, highlight);
    Label12 = exitLabel(this, 7920, 120, kButtonFace);
    Label12->onClick = [this](int) { accept(); };
    centre(this);
}

support::support()
{
    setObjectName(QStringLiteral("support"));
    setWindowTitle(QStringLiteral("Technical Support Info"));
    // These flags replace the whole set, so Qt::Dialog is named again to keep this a window of its
    // own.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw::px(9150), tw::px(7680));
    paintBackground(this, kNavy);
    QLabel* back = picture(this, QStringLiteral("Image2"));
    back->setGeometry(rect());
    back->setPixmap(backgroundPicture(size()));
    QLabel* logo = picture(this, QStringLiteral("Image1"));
    logo->setPixmap(logoPicture(tw::px(1000)));
    tw::setGeometry(logo, 480, 360, 1000, 1000);
    const QColor white(Qt::white);
    text(this, QStringLiteral("          工业流程仿真优化软件"), makeFont(QStringLiteral("微软雅黑"), 14.25), 1500, 420, 6500, 500,
         white);
    text(this, QStringLiteral("KOVA ZADADIVODI"), makeFont(QStringLiteral("Verdana"), 14.25, true, true), 2400, 960, 5000, 450,
         white);
    makerLine(this, 1500, white);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameStyle(QFrame::NoFrame);
    Text1->setFont(makeFont(QStringLiteral("微软雅黑"), 9));
    tw::setGeometry(Text1, 480, 2040, 8190, 5160);
    Text1->setPlainText(QStringLiteral(
        "技术支持服务\n\n"
        "签订了维护合同的用户，在维护期内享有以下服务：\n\n"
        "1. 软件升级与补丁：维护期内发布的新版本和补丁，用户均可免费获得。\n"
        "2. 文档：新版本的说明文档，以及使用方法有变化之处的说明。\n"
        "3. 热线支持：24小时热线，问题可通过电话或电子邮件得到答复。\n\n"
        "联系技术支持时，请说明所用的版本、出现问题的模型和操作步骤，并附上相关的信息窗口内容，"
        "以便尽快找到原因。\n\n"
        "联系方式：KOVA 项目组，请通过项目的问题跟踪系统提交问题。"));
    // The support text on its own violet.
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, fromVbColor(rgb(92, 65, 172)));
    pal.setColor(QPalette::Text, white);
    Text1->setPalette(pal);
    Label12 = exitLabel(this, 7920, 120, kButtonFace);
    Label12->onClick = [this](int) { accept(); };
    centre(this);
}

// ---- splash ----

startup::startup()
{
    setObjectName(QStringLiteral("startup"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    resize(tw::px(9180), tw::px(5280));
    paintBackground(this, kNavy);
    // Left without a picture here: resizeEvent paints it for the real size, and Qt delivers that
    // event when the window is first shown.
    Image2 = picture(this, QStringLiteral("Image2"));
    QLabel* logo = picture(this, QStringLiteral("Image1"));
    logo->setPixmap(logoPicture(tw::px(1200)));
    tw::setGeometry(logo, 1440, 1320, 1200, 1200);
    brandLines(this, 600, Qt::white);
    Label12 = exitLabel(this, 7920, 120, rgb(255, 255, 255));
    Label12->onClick = [this](int) { close_Splash(); };
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    // onTick is tested at each tick, so the owner may set it after construction; until then ticks
    // do nothing.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (onTick)
            onTick();
    });
    Timer1->start();
    centre(this);
}

startup::~startup() = default;

// The timer stops first, so no further tick can arrive between hiding and deletion.
void startup::close_Splash()
{
    Timer1->stop();
    hide();
    // Destroyed once the event that closes it (perhaps its own tick) has returned.
    deleteLater();
}

// Paints the background anew for the new size instead of stretching the old picture, then lowers
// it beneath the logo, the texts and the exit label, which are its siblings.
void startup::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Image2->setGeometry(rect());
    Image2->setPixmap(backgroundPicture(size()));
    Image2->lower();
}

// ---- help ----

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("KOVA 帮助文档"));
    resize(900, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // Web links do not start the system browser; links between help pages are still followed, as
    // that is the browser's default.
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    bar->addAction(QStringLiteral("后退"), browser, &QTextBrowser::backward);
    bar->addAction(QStringLiteral("前进"), browser, &QTextBrowser::forward);
    bar->addAction(QStringLiteral("目录"), this, [this] { open(); });
    QAction* close = bar->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("close"));
    // A plain QWidget, unlike a QDialog, does not close on Esc by itself.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
}

// The search path is set before the source so that relative links and pictures resolve against the
// page's own folder. When the page is missing, the message names the expected path and the window
// keeps the page it had.
bool HelpWindow::open(const QString& page)
{
    const textfile::FileResult where = textfile::findPath(QStringLiteral("\\data\\help\\") + page);
    if (!where.ok()) {
        desktop().msgBox(QStringLiteral("帮助文档 ") + textfile::programFolder() + QStringLiteral("/data/help/") + page
                         + QStringLiteral(" 不存在，请核查！"));
        return false;
    }
    browser->setSearchPaths({QFileInfo(where.path).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(where.path));
    show();
    raise();
    activateWindow();
    return true;
}

// Made on the first call and not deleted here. Closing only hides it, since the constructor does
// not ask for deletion on close, so the reference stays usable and the next open shows the same
// window.
HelpWindow& help_Window()
{
    static HelpWindow* window = nullptr;
    if (!window)
        window = new HelpWindow;
    return *window;
}

}  // namespace kova::ui
