#include "ui/GridForm.h"

#include "grid/GridWindow.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace kova::ui {

namespace {

constexpr int32_t kHeadColour = 0x00FFC0C0;
constexpr double kBarThickness = 255.0;

QRectF pixels(const QRectF& twips)
{
    return QRectF(twips.left() / tw::kPerPixel, twips.top() / tw::kPerPixel, twips.width() / tw::kPerPixel,
                  twips.height() / tw::kPerPixel);
}

QRectF twipsOf(const QRect& pixels)
{
    return QRectF(tw::twips(pixels.left()), tw::twips(pixels.top()), tw::twips(pixels.width()), tw::twips(pixels.height()));
}

QFont gridFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void box(QPainter& p, const QRectF& r, const QColor& fill, bool border)
{
    p.fillRect(r, fill);
    if (border) {
        p.setPen(QColor(0, 0, 0));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

}  // namespace

// ---- GridCanvas ----

GridCanvas::GridCanvas(grid::GridWindow& grid, QWidget* parent) : Surface(parent, QStringLiteral("Picture1")), grid_(grid)
{
    setFrameShape(QFrame::NoFrame);
    setBackColor(kButtonFace);
    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("Text1"));
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignCenter);
    editor_->setFont(gridFont(9));
    editor_->hide();
    editor_->installEventFilter(this);
    editor_->setMouseTracking(true);
    QObject::connect(editor_, &QLineEdit::textEdited, editor_, [this](const QString& text) {
        if (filling_ || edited_ == 0)
            return;
        const int k = edited_;
        if (onTextChanged)
            onTextChanged(k, text);
        else if (k < static_cast<int>(grid_.Text1.size()))
            grid_.Text1[size_t(k)] = text;
        refresh();
    });
}

void GridCanvas::refresh()
{
    const double w = grid_.canvasWidth();
    const double h = grid_.canvasHeight();
    resize(tw::px(w), tw::px(h));
    if (edited_ >= static_cast<int>(grid_.Text1.size()) || (edited_ > 0 && !grid_.cellShown(edited_)))
        edited_ = 0;
    placeEditor();
    update();
}

void GridCanvas::placeEditor()
{
    if (edited_ == 0 || !editable) {
        editor_->hide();
        return;
    }
    tw::setRect(editor_, grid_.cellTextRect(edited_));
    const QString& text = grid_.Text1[size_t(edited_)];
    if (editor_->text() != text) {
        filling_ = true;
        editor_->setText(text);
        filling_ = false;
    }
    editor_->show();
}

void GridCanvas::editCell(int k)
{
    edited_ = k >= 1 && k < static_cast<int>(grid_.Text1.size()) ? k : 0;
    placeEditor();
    if (edited_ == 0)
        return;
    editor_->setFocus();
    editor_->selectAll();
    if (onCellFocus)
        onCellFocus(edited_);
}

int GridCanvas::cellAt(double x, double y, bool* inText) const
{
    const int cells = static_cast<int>(grid_.Text1.size()) - 1;
    for (int k = 1; k <= cells; ++k) {
        if (!grid_.cellShown(k) || !grid_.cellFrame(k).contains(x, y))
            continue;
        if (inText)
            *inText = grid_.cellTextRect(k).contains(x, y);
        return k;
    }
    return 0;
}

int GridCanvas::markAt(double x, double y) const
{
    if (!grid_.form().marksShown)
        return 0;
    for (int k = 1; k <= grid_.num_guan; ++k)
        if (grid_.markRect(k).contains(x, y))
            return k;
    return 0;
}

void GridCanvas::paintEvent(QPaintEvent* e)
{
    Surface::paintEvent(e);
    QPainter p(this);
    p.setClipRect(e->rect());
    const QRectF clip = twipsOf(e->rect());
    const grid::GridForm& f = grid_.form();
    const QColor face = palette().color(QPalette::Button);
    const QColor head = fromVbColor(kHeadColour);

    box(p, pixels(f.picture2), head, false);
    p.setPen(QColor(0, 0, 0));
    p.setFont(gridFont(10.5));
    p.drawText(pixels(f.picture2), Qt::AlignCenter, headCaption);
    for (int i = 0; i < grid_.num_col; ++i) {
        const QRectF r = grid_.headRect(i);
        if (!r.intersects(clip))
            continue;
        box(p, pixels(r), head, true);
        p.setPen(QColor(0, 0, 0));
        // A caption wider than its head takes a second line.
        p.drawText(pixels(r), Qt::AlignCenter | Qt::TextWordWrap,
                   i < static_cast<int>(grid_.Label3.size()) ? grid_.Label3[size_t(i)] : QString());
    }

    p.setFont(gridFont(10.5, f.cells == grid::CellKind::Picture));
    for (int h = 1; h <= grid_.num_chuguan; ++h) {
        const grid::LineLayout& l = grid_.line(h);
        if (!l.first || !l.head.intersects(clip))
            continue;
        box(p, pixels(l.head), f.cells == grid::CellKind::Picture ? head : face, true);
        p.setPen(QColor(0, 0, 0));
        p.drawText(pixels(grid_.rowNumberRect(h)), Qt::AlignCenter, grid_.rowHeadText(h));
    }

    p.setFont(gridFont(9));
    const int cells = static_cast<int>(grid_.Text1.size()) - 1;
    for (int k = 1; k <= cells; ++k) {
        if (!grid_.cellShown(k))
            continue;
        const QRectF frame = grid_.cellFrame(k);
        if (!frame.intersects(clip))
            continue;
        const bool selected = selectedCell && selectedCell() == k;
        box(p, pixels(frame),
            f.cells == grid::CellKind::Picture ? (selected ? QColor(192, 192, 255) : QColor(240, 240, 240)) : QColor(255, 255, 255),
            true);
        if (f.cells == grid::CellKind::Picture) {
            const grid::PictureCell& c = grid_.Image2[size_t(k)];
            if (!c.image.isNull())
                p.drawImage(pixels(grid_.pictureRect(k)), c.image);
            continue;
        }
        const QRectF text = pixels(grid_.cellTextRect(k));
        p.fillRect(text, face);
        if (k != edited_ || !editable) {
            p.setPen(QColor(0, 0, 0));
            p.drawText(text, Qt::AlignCenter, grid_.Text1[size_t(k)]);
        }
    }

    if (!f.marksShown)
        return;
    for (int k = 1; k <= grid_.num_guan; ++k) {
        const QRectF r = pixels(grid_.markRect(k));
        const QRectF tick(r.left(), r.center().y() - 6, 12, 12);
        p.fillRect(tick, QColor(255, 255, 255));
        p.setPen(QColor(0, 0, 0));
        p.drawRect(tick);
        if (grid_.Check1[size_t(k)]) {
            p.drawLine(QPointF(tick.left() + 2, tick.center().y()), QPointF(tick.center().x(), tick.bottom() - 2));
            p.drawLine(QPointF(tick.center().x(), tick.bottom() - 2), QPointF(tick.right() - 2, tick.top() + 2));
        }
    }
}

void GridCanvas::mousePressEvent(QMouseEvent* e)
{
    const double x = tw::twips(1) * e->position().x();
    const double y = tw::twips(1) * e->position().y();
    if (e->button() == Qt::LeftButton) {
        if (const int k = markAt(x, y)) {
            grid_.Check1[size_t(k)] = grid_.Check1[size_t(k)] ? 0 : 1;
            if (onMarkClick)
                onMarkClick(k);
            update();
            return;
        }
        if (editable && grid_.form().cells == grid::CellKind::Text)
            if (const int k = cellAt(x, y)) {
                editCell(k);
                update();
                return;
            }
    }
    if (onPicturePress)
        if (const int k = pictureAt(x, y)) {
            onPicturePress(k, e->button());
            update();
            return;
        }
    if (onPress)
        onPress(e->button());
    Surface::mousePressEvent(e);
}

void GridCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int k = pictureAt(tw::twips(1) * e->position().x(), tw::twips(1) * e->position().y());
    if (k && onPictureDoubleClick && e->button() == Qt::LeftButton) {
        onPictureDoubleClick(k);
        return;
    }
    Surface::mouseDoubleClickEvent(e);
}

int GridCanvas::pictureAt(double x, double y) const
{
    if (grid_.form().cells != grid::CellKind::Picture)
        return 0;
    const int cells = static_cast<int>(grid_.Image2.size()) - 1;
    for (int k = 1; k <= cells; ++k)
        if (grid_.cellShown(k) && grid_.pictureRect(k).contains(x, y))
            return k;
    return 0;
}

void GridCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const double x = tw::twips(1) * e->position().x();
    const double y = tw::twips(1) * e->position().y();
    bool inText = false;
    const int k = cellAt(x, y, &inText);
    if (k && inText) {
        if (onCellMove)
            onCellMove(k);
    } else if (k) {
        if (onFrameMove)
            onFrameMove();
    } else if (onCanvasMove) {
        onCanvasMove();
    }
    Surface::mouseMoveEvent(e);
}

bool GridCanvas::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == editor_) {
        if (e->type() == QEvent::MouseMove && edited_ && onCellMove)
            onCellMove(edited_);
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton && onPress) {
            onPress(Qt::RightButton);
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(e);
            // Tab and Shift+Tab move to the next and the previous cell shown.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                const int step = key->key() == Qt::Key_Tab ? 1 : -1;
                const int cells = static_cast<int>(grid_.Text1.size()) - 1;
                for (int k = edited_ + step; k >= 1 && k <= cells; k += step)
                    if (grid_.cellShown(k)) {
                        editCell(k);
                        update();
                        break;
                    }
                return true;
            }
        }
    }
    return Surface::eventFilter(watched, e);
}

// ---- GridForm ----

GridForm::GridForm(grid::GridWindow& grid, const QString& caption, const QString& name)
{
    setObjectName(name);
    setWindowTitle(caption);
    setMouseTracking(true);
    Picture1 = new GridCanvas(grid, this);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
        bar->setSingleStep(5);
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { slideCanvas(); });
    }
    tw::setGeometry(HScroll1, 240, 7200, 9495, kBarThickness);
    tw::setGeometry(VScroll1, 19920, 1200, kBarThickness, 4815);
    m_edit = new QMenu(this);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    Picture1->onCanvasMove = [this] {
        hover(nullptr);
        Module1::cur_Form = this;
    };
    Picture1->refresh();
    resize(tw::px(20160), tw::px(7725));
}

GridForm::~GridForm()
{
    if (Module1::cur_Form == this)
        Module1::cur_Form = nullptr;
}

CommandButton* GridForm::addButton(const QString& name, const QString& caption, double left, double top, double width,
                                   std::function<void()> f)
{
    auto* b = new CommandButton(caption, Picture1, name);
    tw::setGeometry(b, left, top, width, 375);
    QObject::connect(b, &QPushButton::clicked, b, [f = std::move(f)] { f(); });
    b->onMouseMove = [this, b] { hover(b); };
    buttons.push_back(b);
    return b;
}

QAction* GridForm::addMenuItem(const QString& name, const QString& caption, std::function<void()> f)
{
    if (!m_edit->actions().isEmpty())
        m_edit->addSeparator();
    QAction* a = m_edit->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, a, [f = std::move(f)] { f(); });
    return a;
}

QLabel* GridForm::addLabel(const QString& name, const QString& text, const QRectF& twips, double pointSize)
{
    auto* l = new QLabel(text, Picture1);
    l->setObjectName(name);
    l->setFont(gridFont(pointSize));
    tw::setRect(l, twips);
    return l;
}

void GridForm::hover(CommandButton* over)
{
    for (CommandButton* b : buttons)
        b->setBackColor(b == over ? kHoverGreen : kButtonFace);
}

void GridForm::scrollHome()
{
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    slideCanvas();
}

void GridForm::slideCanvas()
{
    const double w = Picture1->grid().canvasWidth();
    const double h = Picture1->grid().canvasHeight();
    Picture1->move(tw::px(-(HScroll1->value() / 100.0) * w), tw::px(-(VScroll1->value() / 100.0) * h));
}

void GridForm::wheelEvent(QWheelEvent* e)
{
    if (!Module1::take_Wheel(*e))
        QWidget::wheelEvent(e);
}

void GridForm::Form_Resize()
{
    const double W = tw::twips(width());
    const double H = tw::twips(height());
    QRectF h = tw::rect(HScroll1);
    h.moveLeft(0);
    if (H > h.height())
        h.moveTop(H - h.height());
    if (W > 200)
        h.setWidth(W - 200);
    tw::setRect(HScroll1, h);
    QRectF v = tw::rect(VScroll1);
    if (W > v.width())
        v.moveLeft(W - v.width());
    v.moveTop(0);
    if (H > 300)
        v.setHeight(H - 300);
    tw::setRect(VScroll1, v);
    HScroll1->raise();
    VScroll1->raise();
}

void GridForm::attach(QMdiSubWindow* window)
{
    window_ = window;
    own_ChildWindow(window_, this, [this] {
        if (onActivate)
            onActivate();
    });
    installEventFilter(this);
}

bool GridForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == this && e->type() == QEvent::Resize)
        Form_Resize();
    if (watched == window_ && e->type() == QEvent::WindowDeactivate && onDeactivate)
        onDeactivate();
    if (watched == window_ && e->type() == QEvent::Close)
        closed();
    return QWidget::eventFilter(watched, e);
}

bool show_Form(GridForm& form, bool maximised)
{
    frmMDI* m = main_Window();
    if (!m)
        return false;
    if (!form.window()) {
        QMdiSubWindow* w = m->addChild(&form);
        w->setWindowTitle(form.windowTitle());
        form.attach(w);
    }
    if (maximised)
        form.window()->showMaximized();
    else
        form.window()->showNormal();
    form.window()->raise();
    m->mdiArea->setActiveSubWindow(form.window());
    return true;
}

void GridForm::unload()
{
    if (window_)
        window_->close();
    else
        closed();
}

void GridForm::closed()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    if (onQueryUnload)
        onQueryUnload();
    onQueryUnload = nullptr;
    const auto gone = std::move(onUnloaded);
    onUnloaded = nullptr;
    // A form in a sub-window goes with it (it is deleted on close).
    if (!window_)
        deleteLater();
    if (gone)
        gone();
}

}  // namespace kova::ui
