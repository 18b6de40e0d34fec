#include "ui/ImportWindow.h"

#include "optimisation/ResultsList.h"

#include "grid/VariableDialog.h"
#include "grid/VariableView.h"
#include "persistence/ModelCommands.h"
#include "ui/Module1.h"
#include "ui/R_Layout.h"
#include "ui/ShiftWindow.h"
#include "ui/TableWindows.h"
#include "ui/Twips.h"
#include "ui/frmMDI.h"
#include "workbook/Exchange.h"
#include "workbook/SheetChooser.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace kova::ui {

namespace {

QPointer<init_Import> g_chooser;

QFont uiFont(double points)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSizeF(points);
    return f;
}

constexpr double kWidth = 7950;
constexpr double kHeight = 4850;

QComboBox* combo(QWidget* parent, const QString& name, double top)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setFont(uiFont(10.5));
    tw::setGeometry(c, 1440, top, 5055, 420);
    return c;
}

// The chooser's window in the middle of the layout window when that is at least as large.
void place(QMdiSubWindow* w)
{
    frmMDI* m = main_Window();
    w->resize(w->size() - w->contentsRect().size() + QSize(tw::px(kWidth), tw::px(kHeight)));
    if (!m || !m->layout() || !m->layout()->parentWidget())
        return;
    const QWidget* layout = m->layout()->parentWidget();
    if (layout->width() >= w->width() && layout->height() >= w->height())
        w->move(layout->x() + (layout->width() - w->width()) / 2, layout->y() + (layout->height() - w->height()) / 2);
}

void fill(QComboBox* c, const QStringList& items)
{
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

}  // namespace

init_Import::init_Import()
{
    setObjectName(QStringLiteral("init_Import"));
    setWindowTitle(QStringLiteral("导入文件"));
    Label1 = new QLabel(QStringLiteral("选择EXCEL表单名"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(uiFont(10.5));
    tw::setGeometry(Label1, 1440, 360, 5055, 375);
    Combo1 = combo(this, QStringLiteral("Combo1"), 840);
    Label2 = new QLabel(QStringLiteral("选择数据区域名称"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(uiFont(10.5));
    tw::setGeometry(Label2, 1440, 1560, 5055, 375);
    Combo2 = combo(this, QStringLiteral("Combo2"), 2040);
    Command1 = new CommandButton(QStringLiteral("确  定"), this, QStringLiteral("Command1"));
    tw::setGeometry(Command1, 1440, 3120, 1815, 495);
    Command2 = new CommandButton(QStringLiteral("取 消"), this, QStringLiteral("Command2"));
    tw::setGeometry(Command2, 4680, 3120, 1815, 495);
    QObject::connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] {
        if (kova::init_Import::Command1_Click(Combo1->currentText(), Combo2->currentText()))
            unload();
    });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] {
        kova::init_Import::Command2_Click();
        unload();
    });
    resize(tw::px(kWidth), tw::px(kHeight));
}

bool init_Import::load(int mode)
{
    QStringList sheets;
    QStringList names;
    Module1::cur_Form = this;
    if (!kova::init_Import::Form_Load(mode, sheets, names))
        return false;
    fill(Combo1, sheets);
    fill(Combo2, names);
    return true;
}

void init_Import::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    fill(Combo2, kova::init_Import::Combo1_Click(Combo1->currentIndex()));
}

bool init_Import::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::Close)
        closed();
    return QWidget::eventFilter(watched, e);
}

void init_Import::unload()
{
    if (window_)
        window_->close();
    else
        closed();
}

void init_Import::closed()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    const kova::init_Import::Closing c = kova::init_Import::Form_Unload();
    if (g_chooser == this)
        g_chooser = nullptr;
    if (!window_)
        deleteLater();
    if (init_shift* shifts = shift_Editor(); c.showShift && shifts) {
        shifts->refresh();
        if (shifts->window())
            shifts->window()->showMaximized();
    }
    init_varable* dialog = variable_Dialog();
    if (c.bindingStored && dialog) {
        dialog->unload();
    } else if (c.showVariables && dialog) {
        if (dialog->window())
            show_Normal(dialog->window());
        if (!c.bindingLine.isEmpty())
            dialog->Label6->setText(c.bindingLine);
    }
}

void open_Chooser(int mode, const QString& caption)
{
    if (g_chooser)
        g_chooser->unload();
    g_chooser = new init_Import;
    init_Import* c = g_chooser;
    c->setWindowTitle(caption);
    if (frmMDI* m = main_Window()) {
        c->window_ = m->addChild(c);
        own_ChildWindow(c->window_, c, [] { kova::init_Import::Form_Activate(); });
        c->window_->setWindowTitle(caption);
        place(c->window_);
    }
    if (!c->load(mode)) {
        c->unload();
        return;
    }
    if (c->window_)
        show_Normal(c->window_);
    else
        c->show();
}

init_Import* sheet_Chooser()
{
    return g_chooser;
}

void install_SheetChooser()
{
    kova::init_varable::chooser_Call = [](const kova::init_varable::ChooserRequest& r) {
        kova::init_Import::xl_FilePath = r.filePath;
        if (r.mode == kova::init_Import::ChooserMode::SingleImport) {
            kova::init_Import::xl_SheetName = r.sheetName;
            kova::init_Import::xl_RangeName = r.rangeName;
        }
        if (init_varable* dialog = variable_Dialog(); dialog && dialog->window())
            dialog->window()->hide();
        open_Chooser(r.mode, r.caption);
    };
    kova::init_VARview::chooser_Call = [](const QString& path, const QString& caption) {
        kova::init_Import::save_ID = 2;
        kova::init_Import::xl_ExportPath = path;
        kova::init_varable::excel_usedID = kova::init_Import::ChooserMode::Experiment;
        open_Chooser(kova::init_Import::ChooserMode::Experiment, caption);
    };
    kova::init_OPTview::chooser_Call = [](const QString& path, const QString& caption) {
        kova::init_Import::save_ID = 1;
        kova::init_Import::xl_ExportPath = path;
        kova::init_varable::excel_usedID = kova::init_Import::ChooserMode::Experiment;
        open_Chooser(kova::init_Import::ChooserMode::Experiment, caption);
    };
    model_WindowCalls().leave_Exchange = [] {
        if (g_chooser)
            g_chooser->unload();
        kova::init_Import::clear_KeptLists();
    };
}

}  // namespace kova::ui
