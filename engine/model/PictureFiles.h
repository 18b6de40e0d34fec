// The picture files of the layout's items and part icons, looked up and decoded once per change.
//
// A stored picture path names its file through a walk of folders, ignoring letter case, and the
// animation asks for it at every frame. Each answer is kept with the stamps of what could change
// it: a found file and its folder, or the nearest existing folders where a missing picture was
// looked for; a decoded picture with the stamp of its file. A stamp that differs (the file
// replaced, a folder's entries changed) makes that one answer be worked out again. A stamp modified
// in the last kSettling seconds is not relied on (a change in the same tick of the file system's
// clock would leave it as it is): such an answer is worked out again each time until it settles.
// Open and New drop everything (a model of another folder follows), as do the process resets.
#pragma once

#include "platform/textfile/ProgramFolder.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace kova::Model_drawings {

class PictureFiles {
public:
    static constexpr int kSettling = 2;

    // The native file a stored picture path names (see picture_File).
    QString file(const QString& stored);
    // The picture in a native file, decoded; a null image when it cannot be read.
    QImage image(const QString& nativePath);
    void reset();

    // Lookups and decodings done since the last reset (answers worked out, not taken as kept).
    int lookups() const { return lookups_; }
    int decodings() const { return decodings_; }

private:
    using Checks = std::vector<std::pair<QString, textfile::FileStamp>>;
    struct Found {
        QString programFolder;  // the lookup's program folder: another one answers afresh
        QString path;
        Checks checks;
    };
    struct Decoded {
        textfile::FileStamp stamp;
        QImage image;
    };
    static bool stillValid(const Checks& checks);
    static bool settled(const textfile::FileStamp& stamp);
    static Found lookUp(const QString& stored);

    QHash<QString, Found> found_;
    QHash<QString, Decoded> decoded_;
    int lookups_ = 0;
    int decodings_ = 0;
};

// The process's picture files (reset by reset_Pool).
PictureFiles& picture_Files();

}  // namespace kova::Model_drawings
