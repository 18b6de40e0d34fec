// The terminal tests' program folder: a fresh folder with the data folder's terminal workbook
// and template (tests/data/terminal, written by make_terminal.py), the program state reset.
#pragma once

#include "shell/Reset.h"
#include "support/QtPrinters.h"
#include "support/TestDesktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kova::test {

inline QString terminalFixture(const char* name)
{
    return kova::test::dataPath("/terminal/") + QString::fromUtf8(name);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TerminalFolder {
public:
    // reset: the program state reset first (not under a loaded main window).
    explicit TerminalFolder(bool reset = true) : reset_(reset)
    {
        if (reset_)
            reset_All();
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QDir(dir.path()).mkpath(QStringLiteral("user"));
        for (const char* f : {"data.bak", "数据表_V2.0.xlsx"})
            QFile::copy(terminalFixture(f), dir.path() + QStringLiteral("/data/") + QString::fromUtf8(f));
        textfile::setProgramFolder(dir.path());
        textfile::setUserFolder(dir.path() + QStringLiteral("/user"));
    }
    ~TerminalFolder()
    {
        if (reset_)
            reset_All();
        textfile::setProgramFolder(QString());
        textfile::setUserFolder(QString());
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // A fixture copied into the folder under a name of its own.
    QString copy(const char* fixture, const QString& name) const
    {
        const QString to = path(name);
        QFile::remove(to);
        QFile::copy(terminalFixture(fixture), to);
        QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return to;
    }
    QTemporaryDir dir;

private:
    bool reset_;
};

}  // namespace kova::test
