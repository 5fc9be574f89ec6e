#pragma once

// What the route's file held when the editor last read or wrote it, and a
// watch on it: another editor's save, a build from a script or a copy over
// it changes the file under an open route, and a save would lose that
// change without a word.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace edit {

class RouteFileWatch : public QObject {
    Q_OBJECT
public:
    // A file as it stands: there or not, its size and the SHA-256 of its bytes
    // (its time alone would miss a change within the file system's tick).
    struct State {
        bool exists = false;
        qint64 size = 0;
        QByteArray hash;
        bool operator==(const State&) const = default;
    };
    static State stateOf(const QString& path);

    explicit RouteFileWatch(QObject* parent = nullptr);

    // From now on the route's file is `path`, as it stands on disk now.
    void follow(const QString& path);
    // A route with no file yet.
    void forget();
    const QString& path() const { return path_; }
    // Whether the file no longer holds what was last read or written.
    bool changedOnDisk() const;

signals:
    // The file changed on disk, once for each change that leaves it
    // holding something else than what was last read or written.
    void changed();

private:
    void look();

    QString path_;
    State known_, lastTold_;
    QFileSystemWatcher watcher_;
};

} // namespace edit
