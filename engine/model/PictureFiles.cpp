#include "engine/model/PictureFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kova::Model_drawings {

namespace {

// A check of a path: its stamp now.
std::pair<QString, textfile::FileStamp> checkOf(const QString& path)
{
    return {path, textfile::stampOf(path)};
}

// The nearest folder of a path that exists (the path itself when it is one): where a missing
// entry would appear.
QString nearestFolder(const QString& path)
{
    QFileInfo at(path);
    for (int depth = 0; depth < 64 && !at.isDir(); ++depth) {
        const QString up = at.absolutePath();
        if (up == at.absoluteFilePath())
            return {};
        at = QFileInfo(up);
    }
    return at.isDir() ? at.absoluteFilePath() : QString();
}

void checkFolderOf(std::vector<std::pair<QString, textfile::FileStamp>>& checks, const QString& path)
{
    if (const QString folder = nearestFolder(path); !folder.isEmpty())
        checks.push_back(checkOf(folder));
}

}  // namespace

bool PictureFiles::settled(const textfile::FileStamp& stamp)
{
    constexpr int64_t kNanoPerMs = 1000000;
    const int64_t now = QDateTime::currentMSecsSinceEpoch() * kNanoPerMs;
    return !stamp.exists || stamp.modified < now - int64_t(kSettling) * 1000 * kNanoPerMs;
}

bool PictureFiles::stillValid(const Checks& checks)
{
    for (const auto& [path, stamp] : checks)
        if (textfile::stampOf(path) != stamp)
            return false;
    return true;
}

// As the pictures were always found: a program path first, then the path itself, then its file
// name ignoring letter case (the pictures came from a file system that ignores it: a frame
// "truck005.jpg" of "truck000.JPG" is the file "truck005.JPG"). The checks hold what each step
// that failed looked at, and the file found with its folder.
PictureFiles::Found PictureFiles::lookUp(const QString& stored)
{
    Found f;
    f.programFolder = textfile::programFolder();
    const auto found = [&f](const QString& path) {
        f.path = path;
        f.checks.push_back(checkOf(path));
        checkFolderOf(f.checks, QFileInfo(path).absolutePath());
        return f;
    };
    const textfile::FileResult r = textfile::findPath(stored);
    if (r.ok() && QFileInfo(r.path).isFile())
        return found(r.path);
    if (!r.path.isEmpty())
        checkFolderOf(f.checks, r.path);
    QString local = stored;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(local);
    if (info.isFile())
        return found(local);
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return found(folder.filePath(name));
    checkFolderOf(f.checks, folder.path());
    return f;
}

QString PictureFiles::file(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    auto it = found_.find(stored);
    if (it != found_.end() && it->programFolder == textfile::programFolder() && stillValid(it->checks))
        return it->path;
    ++lookups_;
    Found f = lookUp(stored);
    const QString path = f.path;
    if (std::all_of(f.checks.begin(), f.checks.end(), [](const auto& c) { return settled(c.second); }))
        found_.insert(stored, std::move(f));
    else
        found_.remove(stored);
    return path;
}

QImage PictureFiles::image(const QString& nativePath)
{
    if (nativePath.isEmpty())
        return {};
    const textfile::FileStamp now = textfile::stampOf(nativePath);
    if (!now.exists) {
        decoded_.remove(nativePath);
        return {};
    }
    auto it = decoded_.find(nativePath);
    if (it != decoded_.end() && it->stamp == now)
        return it->image;
    ++decodings_;
    const QImage picture(nativePath);
    if (settled(now))
        decoded_.insert(nativePath, Decoded{now, picture});
    else
        decoded_.remove(nativePath);
    return picture;
}

void PictureFiles::reset()
{
    found_.clear();
    decoded_.clear();
    lookups_ = 0;
    decodings_ = 0;
}

PictureFiles& picture_Files()
{
    static PictureFiles files;
    return files;
}

}  // namespace kova::Model_drawings
