#include "RouteFileWatch.h"

#include "RouteFiles.h"

#include "companion/UserFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace edit {

RouteFileWatch::State RouteFileWatch::stateOf(const QString& path) {
    State s;
    // As much as the editor would open: more can be no route of ours.
    UserFile::Failure why;
    const auto bytes = UserFile::read(path, kMaxRouteFileBytes, &why);
    if (!bytes) {
        s.exists = why.error != UserFile::Error::Missing;
        return s;
    }
    s.exists = true;
    s.size = bytes->size();
    s.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
    return s;
}

RouteFileWatch::RouteFileWatch(QObject* parent) : QObject(parent) {
    // A save that replaces the file by a rename ends the watch on the old
    // file: the folder's change is seen as well.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &RouteFileWatch::look);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &RouteFileWatch::look);
}

void RouteFileWatch::follow(const QString& path) {
    forget();
    path_ = path;
    known_ = lastTold_ = stateOf(path);
    watcher_.addPath(path);
    watcher_.addPath(QFileInfo(path).absolutePath());
}

void RouteFileWatch::forget() {
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    path_.clear();
    known_ = lastTold_ = State{};
}

bool RouteFileWatch::changedOnDisk() const {
    return !path_.isEmpty() && stateOf(path_) != known_;
}

void RouteFileWatch::look() {
    if (path_.isEmpty())
        return;
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
    const State now = stateOf(path_);
    if (now == known_ || now == lastTold_)
        return;
    lastTold_ = now;
    emit changed();
}

} // namespace edit
