// One running copy of the program: a lock file in the user's runtime folder, held while the
// program runs. A lock left by a copy that no longer runs is taken over.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace kova::ui {

class InstanceLock {
public:
    // lockPath empty: "kova.lock" in the user's runtime folder.
    explicit InstanceLock(const QString& lockPath = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this copy holds the lock now; false while another running copy holds it.
    bool acquire();
    const QString& path() const { return path_; }

    static QString defaultPath();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace kova::ui
