/*
 * Resolves program paths to native paths on a file system that distinguishes letter case.
 * splitProgramPath() turns the text into components, and walk() follows those from a base folder,
 * matching each against the real entries until one is missing. The public lookups differ in how
 * they judge that walk: which missing component is an error, and whether the program folder or the
 * user's folder is the base. The two override texts are the state kept between calls; the rest is
 * read from the disk on each call, so an answer holds only as long as the folders stay unchanged.
 */
#include "platform/textfile/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace kova::textfile {

namespace {

// An empty text means no override. The setter writes through the returned reference, so it must
// stay a reference to the one static.
QString& programOverride()
{
    static QString folder;
    return folder;
}

QString& userOverride()
{
    static QString folder;
    return folder;
}

// Backslashes are turned first because cleanPath() does not take them as separators here:
// "/opt\kova/" becomes "/opt/kova". The size check keeps the root "/" from being cut to an empty
// text.
QString cleanFolder(const QString& folder)
{
    QString f = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

// The root folder already ends in "/", so a second separator is not added.
QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The entry of folder that is called name ignoring case: the exact name when it exists, else the
// first in name order; empty when there is none.
QString matchEntry(const QString& folder, const QString& name)
{
    // Asking for the exact name first lets it win over entries differing in case, and spares
    // listing the folder.
    if (QFileInfo::exists(join(folder, name)))
        return name;
    // Sorting makes the choice repeatable: with "Icon" and "icon" present, "ICON" gives "Icon" on
    // each call.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

struct Walk {
    QString path;      // the path as far as it was resolved, the rest appended as given
    int missingAt = -1;  // index of the first component that does not exist, -1 when all do
    QString deepestFolder;  // the last existing folder on the way
};

// Example: below /opt/kova only "Data" exists and the components are data, icon, x.jpg. The first
// resolves to /opt/kova/Data, the second sets missingAt to 1, and the path ends as
// /opt/kova/Data/icon/x.jpg with deepestFolder /opt/kova/Data.
Walk walk(const QString& base, const QStringList& components)
{
    Walk w;
    QString cur = base;
    w.deepestFolder = base;
    for (int i = 0; i < components.size(); ++i) {
        if (w.missingAt < 0) {
            // A file in the middle of the path has no entries, so the component after it counts as
            // missing.
            const QString entry = QFileInfo(cur).isDir() ? matchEntry(cur, components[i]) : QString();
            if (!entry.isEmpty()) {
                cur = join(cur, entry);
                // The last component is the target, not a folder on the way, so it is not recorded
                // here even when it is a folder.
                if (i + 1 < components.size() && QFileInfo(cur).isDir())
                    w.deepestFolder = cur;
                continue;
            }
            w.missingAt = i;
        }
        cur = join(cur, components[i]);
    }
    w.path = cur;
    return w;
}

// Whether a file at these components below base can be written there: its folder exists and is
// writable, or the deepest existing folder on the way is (the rest can be made); an existing file
// must be writable itself.
bool writableBelow(const QString& base, const QStringList& components)
{
    if (!QFileInfo(base).isDir())
        return false;
    const Walk w = walk(base, components);
    if (w.missingAt < 0) {
        const QFileInfo target(w.path);
        if (components.isEmpty() || target.isDir())
            return false;
        // The folder must be writable as well, because Writer replaces a file through a temporary
        // one that is renamed over it.
        return target.isWritable() && QFileInfo(target.absolutePath()).isWritable();
    }
    return QFileInfo(w.deepestFolder).isWritable();
}

// The first walk supplies the spelling of the folders that exist; mkpath() then adds the missing
// ones as they were given.
FileResult makeBelow(const QString& base, const QStringList& components)
{
    const Walk w = walk(base, components);
    const QString folder = QFileInfo(w.path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return FileResult::failure(FileError::PermissionDenied, w.path, QStringLiteral("cannot create ") + folder);
    // The folders may have been made just now: match again so the name of an existing file wins.
    return FileResult::success(walk(base, components).path);
}

}  // namespace

QString programFolder()
{
    if (!programOverride().isEmpty())
        return programOverride();
    // applicationDirPath() needs the application object. Before that exists, the link to the
    // running executable gives the folder.
    if (QCoreApplication::instance())
        return cleanFolder(QCoreApplication::applicationDirPath());
    return cleanFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

// The folder is cleaned when it is set, since splitProgramPath() and toProgramPath() compare it as
// a text prefix.
void setProgramFolder(const QString& folder)
{
    programOverride() = folder.isEmpty() ? QString() : cleanFolder(folder);
}

QString userFolder()
{
    if (!userOverride().isEmpty())
        return userOverride();
    return cleanFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/KOVA"));
}

void setUserFolder(const QString& folder)
{
    userOverride() = folder.isEmpty() ? QString() : cleanFolder(folder);
}

// Callers work with components; the path in a successful result is just the text passed in. On
// failure components is empty.
FileResult splitProgramPath(const QString& programPath, QStringList& components)
{
    components.clear();
    if (programPath.isEmpty())
        return FileResult::failure(FileError::BadName, programPath);
    QString p = programPath;
    // With the folder /opt/kova, "/opt/kova\Data\x.jpg" loses its front, while "/opt/kova2/x.jpg"
    // does not, since "2" is no separator. It then gives opt, kova2, x.jpg, looked up below the
    // program folder.
    const QString folder = programFolder();
    // The folder in front, exactly as programFolder() gave it, followed by a separator or nothing.
    if (p.startsWith(folder) && (p.size() == folder.size() || p[folder.size()] == QLatin1Char('\\') ||
                                 p[folder.size()] == QLatin1Char('/') || folder.endsWith(QLatin1Char('/'))))
        p = p.mid(folder.size());
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& c : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("."))
            continue;
        // Refused wherever it stands, even in "Data\..\x.jpg", which would end inside the folder.
        if (c == QLatin1String("..")) {
            components.clear();
            return FileResult::failure(FileError::AccessDenied, programPath,
                                       QStringLiteral("\"..\" leaves the program folder"));
        }
        components << c;
    }
    return FileResult::success(programPath);
}

FileResult findPath(const QString& programPath)
{
    QStringList components;
    FileResult r = splitProgramPath(programPath, components);
    if (!r)
        return r;
    const Walk w = walk(programFolder(), components);
    if (w.missingAt < 0)
        return FileResult::success(w.path);
    // If Data\a.txt is a file, "Data\a.txt\b" lacks only its last component, yet its parent is no
    // folder, so the answer is PathNotFound.
    const bool inAFolder = QFileInfo(QFileInfo(w.path).absolutePath()).isDir();
    return FileResult::failure(w.missingAt == components.size() - 1 && inAFolder ? FileError::NotFound
                                                                                : FileError::PathNotFound,
                               w.path);
}

FileResult createPath(const QString& programPath)
{
    QStringList components;
    FileResult r = splitProgramPath(programPath, components);
    if (!r)
        return r;
    if (components.isEmpty())
        return FileResult::failure(FileError::BadName, programFolder());
    const Walk w = walk(programFolder(), components);
    // Only the last component may be missing here; an earlier one means a folder has to be made
    // first.
    if (w.missingAt >= 0 && w.missingAt < components.size() - 1)
        return FileResult::failure(FileError::PathNotFound, w.path);
    if (w.missingAt < 0 && QFileInfo(w.path).isDir())
        return FileResult::failure(FileError::AccessDenied, w.path);
    return FileResult::success(w.path);
}

FileResult writePath(const QString& programPath)
{
    QStringList components;
    FileResult r = splitProgramPath(programPath, components);
    if (!r)
        return r;
    if (components.isEmpty())
        return FileResult::failure(FileError::BadName, programFolder());
    // The program folder is tried first, and nothing is created until writableBelow() has accepted
    // it.
    const QString program = programFolder();
    if (writableBelow(program, components))
        return makeBelow(program, components);
    const QString user = userFolder();
    if (!QFileInfo(user).isDir() && !QDir().mkpath(user))
        return FileResult::failure(FileError::PermissionDenied, join(user, components.join(QLatin1Char('/'))),
                                   QStringLiteral("cannot create ") + user);
    return makeBelow(user, components);
}

FileResult locate(const QString& programPath)
{
    QStringList components;
    FileResult r = splitProgramPath(programPath, components);
    if (!r)
        return r;
    // The user's folder is consulted only when writePath() would not choose the program folder.
    // While that is writable, a copy left in the user's folder is ignored.
    if (!components.isEmpty() && !writableBelow(programFolder(), components)) {
        const Walk w = walk(userFolder(), components);
        if (w.missingAt < 0 && QFileInfo(w.path).isFile())
            return FileResult::success(w.path);
    }
    return findPath(programPath);
}

QString toProgramPath(const QString& nativePath)
{
    const QString p = cleanFolder(nativePath);
    // Both bases are tried, so a file that writePath() sent to the user's folder maps back to the
    // same program path.
    for (const QString& base : {programFolder(), userFolder()}) {
        if (base.isEmpty())
            continue;
        // The separator belongs to the prefix: "/opt/kova2/x" is not below "/opt/kova", and the
        // folder itself gives an empty text.
        const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
        if (p.startsWith(prefix))
            return QLatin1Char('\\') + p.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    return {};
}

// A failed stat() gives the default stamp, so two missing files compare equal. Links are followed:
// the stamp describes the target.
FileStamp stampOf(const QString& nativePath)
{
    struct stat st {};
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
        return {};
    constexpr int64_t kNano = 1000000000;
    // The values must stand in the order of FileStamp's fields. Seconds are widened before
    // multiplying: 2 s and 5 ns give 2000000005.
    return FileStamp{true,
                     uint64_t(st.st_dev),
                     uint64_t(st.st_ino),
                     int64_t(st.st_size),
                     int64_t(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec,
                     int64_t(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec};
}

// toNativeSeparators() converts only "/", so backslashes have to become "/" first.
QString shown_Path(const QString& path)
{
    return QDir::toNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

}  // namespace kova::textfile
