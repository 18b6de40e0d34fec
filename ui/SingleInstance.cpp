/*
 * Wraps a QLockFile whose path is fixed at construction but whose file is claimed only by acquire,
 * so building an InstanceLock locks nothing yet.
 */
#include "ui/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace kova::ui {

InstanceLock::InstanceLock(const QString& lockPath) : path_(lockPath.isEmpty() ? defaultPath() : lockPath) {}

// Defaulted here, where QLockFile is a complete type, as unique_ptr needs that to delete it; the
// deletion also releases a held lock.
InstanceLock::~InstanceLock() = default;

QString InstanceLock::defaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/kova.lock");
}

bool InstanceLock::acquire()
{
    if (lock_ && lock_->isLocked())
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a lock whose program is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    // A timeout of 0 tries once and does not wait for the other holder.
    return lock_->tryLock(0);
}

}  // namespace kova::ui
