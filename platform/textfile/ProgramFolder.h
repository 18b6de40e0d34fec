// The program folder and the program paths below it.
//
// The program folder is the folder of the executable. Files of the program are named by program
// paths such as "\Data\ICON\KOVA.KVicon": "\" (or "/") separates the components and letter case
// is ignored per component, as it was on the file system the program came from. The program
// folder itself may stand in front ("programFolder() + "\Data\ICON\..."", the way stored paths get
// their folder back). ".." is refused: a program path never leaves the program folder (model and
// library files are outside input).
//
// Writing: when the folder a file belongs in cannot be written (a system-wide installation), the
// file goes to the same program path below the user's own folder instead; writePath() answers
// where, and locate() finds such a file again for reading.
#pragma once

#include "platform/textfile/TextFile.h"

#include <QString>

#include <cstdint>

namespace kova::textfile {

// The folder of the executable (QCoreApplication::applicationDirPath()), "/" separators, no
// trailing separator. setProgramFolder overrides it (tests); an empty text restores the default.
QString programFolder();
void setProgramFolder(const QString& folder);

// The writable folder of the user: QStandardPaths::AppDataLocation followed by "KOVA".
// setUserFolder overrides it (tests); an empty text restores the default.
QString userFolder();
void setUserFolder(const QString& folder);

// The components of a program path relative to the program folder (the folder itself cut off
// when it stands in front), "." dropped; "\" alone names the folder itself (no components).
// BadName for an empty text, AccessDenied when a component is "..".
FileResult splitProgramPath(const QString& programPath, QStringList& components);

// The existing file or folder the program path names below the program folder, every component
// matched ignoring case (an exact match wins when several exist). NotFound when the last
// component is missing, PathNotFound when a folder on the way is.
FileResult findPath(const QString& programPath);

// Where a file of that program path is created or replaced: the existing folders matched ignoring
// case, the last component as the existing entry when there is one (so no second file differing
// in case appears), else as given. Missing folders keep their given names (PathNotFound; the path
// is still filled in, so a caller may create them).
FileResult createPath(const QString& programPath);

// Where the program writes the program path: below the program folder when the file's folder
// there exists (or can be made) and can be written, else below userFolder(). Missing folders are
// created. The result's path is the native file path to write.
FileResult writePath(const QString& programPath);

// Where the program reads a file it may have written: the same choice as writePath(), looked up
// without creating anything; a file that is not in the user's folder is read from the program
// folder.
FileResult locate(const QString& programPath);

// The program path ("\Data\ICON\x.jpg") of a native path below the program folder; an empty text
// when the path is not below it.
QString toProgramPath(const QString& nativePath);

// What tells one state of a file or folder from another: it exists, its device and inode, size,
// modification and change times (nanoseconds). Equal stamps: as far as the file system says, the
// same contents (a folder: the same entries).
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const QString& nativePath);

// A path as a message shows it: every separator the native one, whether the path was held with
// "\" (a program path after the folder) or "/".
QString shown_Path(const QString& path);

}  // namespace kova::textfile
