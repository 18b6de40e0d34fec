// What the file readers' fuzz targets share: a desktop that answers every dialog at once without
// a word, the program folder at the repository (its data folder holds the pictures the seeds
// name), and the input written to a file of its own, as the readers read files.
#pragma once

#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace kova::fuzz {

class SilentDesktop : public Desktop {
public:
    int msgBox(const QString&, int flags, const QString&) override { return (flags & 7) == vbYesNo ? vbYes : vbOK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<int32_t> chooseColor(int32_t) override { return std::nullopt; }
    std::optional<FontSpec> chooseFont(const FontSpec&) override { return std::nullopt; }
    void doEvents() override {}
};

// Once per process: the application object, the desktop and the program folder.
inline void start(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static SilentDesktop silent;
    setDesktop(&silent);
    textfile::setProgramFolder(QStringLiteral(KOVA_SOURCE_DIR));
}

// The input as a file (one per process, rewritten for every input).
inline QString inputFile(const uint8_t* data, size_t size, const char* extension)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/kova_fuzz_") + QString::number(getpid())
                                + QString::fromLatin1(extension);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

}  // namespace kova::fuzz
