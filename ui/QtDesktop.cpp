#include "ui/QtDesktop.h"

#include "platform/desktop/MsgBox.h"
#include "ui/QtChinese.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

#include <map>

namespace kova::ui {

namespace {

QString boxTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("KOVA") : title;
}

QMessageBox::ButtonRole roleOf(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::AcceptRole;
    case vbCancel: return QMessageBox::RejectRole;
    case vbYes: return QMessageBox::YesRole;
    case vbNo: return QMessageBox::NoRole;
    // One role for the three keeps their order, and none of them answers Esc: Esc must not abort.
    case vbAbort: return QMessageBox::ActionRole;
    case vbRetry: return QMessageBox::ActionRole;
    case vbIgnore: return QMessageBox::ActionRole;
    default: return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon iconOf(int flags)
{
    switch (msgbox::icon(flags)) {
    case msgbox::Icon::Critical: return QMessageBox::Critical;
    case msgbox::Icon::Question: return QMessageBox::Question;
    case msgbox::Icon::Exclamation: return QMessageBox::Warning;
    case msgbox::Icon::Information: return QMessageBox::Information;
    case msgbox::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// While a modal box waits for the user, the pointer is an arrow even during long work.
class ArrowWhileModal {
public:
    explicit ArrowWhileModal(bool busy) : active_(busy)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileModal()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileModal(const ArrowWhileModal&) = delete;
    ArrowWhileModal& operator=(const ArrowWhileModal&) = delete;

private:
    bool active_;
};

// Paths may arrive in the stored form with "\".
QString nativeSeparators(const QString& path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

QColor fromVbColor(int32_t color)
{
    if (color < 0) {
        const QPalette pal = QGuiApplication::palette();
        switch (color & 0xFF) {
        case 0x05: return pal.color(QPalette::Base);        // window background
        case 0x08: return pal.color(QPalette::Text);        // window text
        case 0x0F: return pal.color(QPalette::Button);      // button face
        case 0x12: return pal.color(QPalette::ButtonText);  // button text
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int32_t toVbColor(const QColor& color)
{
    return static_cast<int32_t>(color.red()) | (static_cast<int32_t>(color.green()) << 8) |
           (static_cast<int32_t>(color.blue()) << 16);
}

QtDesktop::QtDesktop() = default;

QtDesktop::~QtDesktop()
{
    setBusy(false);
}

QWidget* QtDesktop::dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int QtDesktop::msgBox(const QString& prompt, int flags, const QString& title)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(boxTitle(title));
    box.setTextFormat(Qt::PlainText);  // messages are plain text; "<" is no markup
    box.setText(prompt);
    box.setIcon(iconOf(flags));
    if (flags & vbSystemModal)
        box.setWindowModality(Qt::ApplicationModal);

    std::map<QAbstractButton*, int> answers;
    const int defaultAnswer = msgbox::defaultAnswer(flags);
    const int escapeAnswer = msgbox::escapeAnswer(flags);
    for (int answer : msgbox::buttons(flags)) {
        QPushButton* b = box.addButton(msgbox::buttonText(answer), roleOf(answer));
        answers[b] = answer;
        if (answer == defaultAnswer)
            box.setDefaultButton(b);
        if (answer == escapeAnswer)
            box.setEscapeButton(b);
    }

    ArrowWhileModal arrow(busy_);
    box.exec();
    const auto it = answers.find(box.clickedButton());
    if (it != answers.end())
        return it->second;
    // Closed without a button (only possible where Esc is allowed).
    return escapeAnswer != 0 ? escapeAnswer : defaultAnswer;
}

std::optional<QString> QtDesktop::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog dlg(dialogParent());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(boxTitle(title));
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(msgbox::buttonText(vbOK));
    dlg.setCancelButtonText(msgbox::buttonText(vbCancel));
    ArrowWhileModal arrow(busy_);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString QtDesktop::fileDialog(bool save, const QString& title, const QString& filter, const QString& initialPath)
{
    QFileDialog dlg(dialogParent(), title);
    // Qt's own dialog everywhere: the same behaviour on every desktop, and filters that ignore case.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setProxyModel(new FileColumns(&dlg));  // the dialog owns it
    FileColumns::fitDates(dlg);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own overwrite question.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    const QString qtFilter = filefilter::toQt(filter);
    if (!qtFilter.isEmpty())
        dlg.setNameFilters(qtFilter.split(QStringLiteral(";;")));
    if (save) {
        // "model" typed in a model dialog means "model.KVsim".
        const auto entries = filefilter::parse(filter);
        if (!entries.empty()) {
            const QString first = entries.front().patterns.value(0);
            const QString suffix = first.startsWith(QStringLiteral("*.")) ? first.mid(2) : QString();
            if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?')))
                dlg.setDefaultSuffix(suffix);
        }
    }
    const QString initial = nativeSeparators(initialPath);
    if (!initial.isEmpty() && QFileInfo(initial).isDir())
        dlg.setDirectory(initial);
    else if (!initial.isEmpty())
        dlg.selectFile(initial);
    else if (!lastFolder_.isEmpty())
        dlg.setDirectory(lastFolder_);

    ArrowWhileModal arrow(busy_);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const QString chosen = dlg.selectedFiles().value(0);
    if (!chosen.isEmpty())
        lastFolder_ = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString QtDesktop::openFileName(const QString& title, const QString& filter, const QString& initialPath)
{
    return fileDialog(false, title, filter, initialPath);
}

QString QtDesktop::saveFileName(const QString& title, const QString& filter, const QString& initialPath)
{
    return fileDialog(true, title, filter, initialPath);
}

std::optional<int32_t> QtDesktop::chooseColor(int32_t initial)
{
    ArrowWhileModal arrow(busy_);
    const QColor c = QColorDialog::getColor(fromVbColor(initial), dialogParent(), QString::fromUtf8("颜色"));
    if (!c.isValid())
        return std::nullopt;
    return toVbColor(c);
}

std::optional<FontSpec> QtDesktop::chooseFont(const FontSpec& initial)
{
    QFont font(initial.name);
    if (initial.size > 0)
        font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeout);
    bool ok = false;
    ArrowWhileModal arrow(busy_);
    const QFont chosen = QFontDialog::getFont(&ok, font, dialogParent(), QString::fromUtf8("字体"));
    if (!ok)
        return std::nullopt;
    FontSpec out = initial;  // the colour is not the dialog's to change
    out.name = chosen.family();
    out.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : initial.size;
    out.bold = chosen.bold();
    out.italic = chosen.italic();
    out.underline = chosen.underline();
    out.strikeout = chosen.strikeOut();
    return out;
}

void QtDesktop::doEvents()
{
    YieldScope yield(*this);
    QCoreApplication::processEvents();
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::setBusy(bool busy)
{
    if (busy == busy_ || !QGuiApplication::instance())
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

QString QtDesktop::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtDesktop::setClipboardText(const QString& text)
{
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(text);
}

}  // namespace kova::ui
