// Qt's own texts and formats in the language the program speaks: the Chinese translations of Qt's
// dialogs and widgets (qtbase_zh_CN of the system's Qt translations, Debian's
// qt6-translations-l10n) and Chinese as the default locale, for as long as a QtChinese lives.
#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

#include <memory>

class QFileDialog;

namespace kova::ui {

// The locale of the program's own texts and of Qt's: Chinese as spoken in China.
QLocale program_Locale();

class QtChinese {
public:
    QtChinese();
    ~QtChinese();
    QtChinese(const QtChinese&) = delete;
    QtChinese& operator=(const QtChinese&) = delete;

    // False when the translations are not installed: Qt's texts stay English.
    bool loaded() const { return loaded_; }

private:
    class Translator;
    std::unique_ptr<Translator> translator_;
    QLocale previous_;
    bool loaded_ = false;
};

// The file dialog's size and date columns in the program's locale: Qt formats them in the
// session's locale (the system's, "17 Dec 2026" where the session is English or plain C).
class FileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The dialog's date column as wide as a date and time in that form.
    static void fitDates(QFileDialog& dialog);
};

}  // namespace kova::ui
