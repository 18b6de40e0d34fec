#include "ui/QtChinese.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTreeView>

#include <iterator>

namespace kova::ui {

namespace {

// Contexts Qt 6 renamed whose Chinese texts the translations still hold under the Qt 5 name:
// the file type of a folder ("Folder") moved from the file dialog to the icon provider.
struct Renamed {
    const char* context;
    const char* formerly;
};
constexpr Renamed kRenamed[] = {{"QAbstractFileIconProvider", "QFileDialog"}};

}  // namespace

QLocale program_Locale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

class QtChinese::Translator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty() || !context)
            return text;
        for (const Renamed& r : kRenamed)
            if (qstrcmp(context, r.context) == 0)
                return QTranslator::translate(r.formerly, sourceText, disambiguation, n);
        return text;
    }
};

QtChinese::QtChinese() : translator_(std::make_unique<Translator>()), previous_(QLocale())
{
    QLocale::setDefault(program_Locale());
    loaded_ = translator_->load(program_Locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded_)
        QCoreApplication::installTranslator(translator_.get());
}

QtChinese::~QtChinese()
{
    if (loaded_)
        QCoreApplication::removeTranslator(translator_.get());
    QLocale::setDefault(previous_);
}

namespace {

// A file's size as the desktop writes it: bytes below 1 KB, then KB, MB, GB of 1024 with one
// decimal (Qt's own forms say KiB, or kB).
QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return program_Locale().formattedDataSize(bytes);
    static const char* const units[] = {" KB", " MB", " GB", " TB"};
    double value = double(bytes) / 1024.0;
    size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    return program_Locale().toString(value, 'f', 1) + QLatin1String(units[unit]);
}

}  // namespace

QVariant FileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case 1:  // size: none for a folder
        return files->isDir(source) ? QString() : sizeText(files->size(source));
    case 3:  // date modified
        return program_Locale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

void FileColumns::fitDates(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QString widest = program_Locale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    view->header()->resizeSection(3, view->fontMetrics().horizontalAdvance(widest) + 4 * view->fontMetrics().averageCharWidth());
}

}  // namespace kova::ui
