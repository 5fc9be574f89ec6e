#pragma once

#include "sound/SoundBackend.h"

#include <QLibrary>
#include <QString>

#include <memory>

// The sound module (the audio and speech libraries behind SoundBackend)
// opened from its file when first asked for. Without the module, or with a
// library of it missing, the back-end is a silent stand-in that makes no
// voice and no reader, and one line on standard error says why.
class SoundModuleFile {
public:
    // `path`: the module's file; empty for the one installed beside the
    // running program (<bindir>/../<libdir>/rid860).
    explicit SoundModuleFile(QString path = QString());
    ~SoundModuleFile();
    SoundModuleFile(const SoundModuleFile&) = delete;
    SoundModuleFile& operator=(const SoundModuleFile&) = delete;

    static QString installedPath();
    const QString& path() const { return path_; }

    // The back-end, opening the module now if it is not open yet.
    SoundBackend& backend();
    bool isOpen() const { return backend_ != nullptr; }
    // Whether the module could be opened (false: the silent stand-in).
    bool loaded() const { return library_.isLoaded(); }

private:
    QString path_;
    QLibrary library_;
    std::unique_ptr<SoundBackend> backend_;
};
