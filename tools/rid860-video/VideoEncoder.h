#pragma once

// A trip's picture and sound written as one video file through the FFmpeg
// libraries: H.264 and AAC in MP4, VP9 and Opus in WebM, or, for checking
// frames exactly, lossless FFV1 and PCM in Matroska. Frames and sound are
// handed over in order and written at once, so nothing of the trip is held
// beyond a frame and an encoder's own look-ahead.
//
// The bytes go to a ByteSink, which the caller makes a temporary file that
// is renamed into place only once finish() has succeeded.

#include "companion/AtomicWriter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Where the container's bytes go. MP4 writes its index at the end and goes
// back to fill in sizes, so the sink must be able to seek.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // All of `size` bytes, or false (the reason kept by the sink).
    virtual bool write(const std::uint8_t* data, int size) = 0;
    // As lseek(2): the new position, or -1. whence is SEEK_SET, SEEK_CUR or SEEK_END.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
};

// The sink over a file replaced as a whole once the video is finished: a
// failed or cancelled recording leaves the old file, or none.
class ReplacingFileSink : public ByteSink {
public:
    explicit ReplacingFileSink(StreamingReplace& file) : file_(file) {}
    bool write(const std::uint8_t* data, int size) override {
        return file_.write(QByteArrayView(data, size));
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        return file_.seek(offset, whence);
    }

private:
    StreamingReplace& file_;
};

enum class VideoContainer {
    Mp4,      // H.264 (libx264, 4:2:0) and AAC
    WebM,     // VP9 (libvpx) and Opus
    Lossless, // FFV1 (RGB, bit-exact) and 16-bit PCM in Matroska
};

struct VideoSettings {
    VideoContainer container = VideoContainer::Mp4;
    QSize size;   // the frames' size; even in both directions for Mp4 and WebM
    int fps = 30; // frames a second
    int sampleRate = 48000;
    int channels = 2;
};

// A named span of the trip: a chapter, and with subtitles a cue.
struct VideoMark {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    QString title;
};

class VideoEncoder {
public:
    // The file's head is written here: the chapters must be known before the
    // first frame (the trip is planned on the simulated clock first). With
    // `subtitles`, the marks are also a subtitle track (the MP4's own timed
    // text, WebVTT in WebM). Null with `error` set when a codec or the
    // container cannot be opened.
    static std::unique_ptr<VideoEncoder> create(const VideoSettings& settings,
                                                const std::vector<VideoMark>& marks, bool subtitles,
                                                ByteSink& sink, QString* error);
    virtual ~VideoEncoder() = default;

    // The next frame, shown for 1/fps s; any format, converted here, at the
    // settings' size.
    virtual bool writeFrame(const QImage& frame) = 0;
    // The next `frames` sample frames, interleaved signed 16-bit, `channels` each.
    virtual bool writeAudio(const std::int16_t* samples, int frames) = 0;
    // Flushes the encoders and writes the container's tail. The file is whole
    // only when this returns true.
    virtual bool finish() = 0;
    // Why the last call failed, in plain words.
    virtual QString error() const = 0;
};

// The container a file name asks for: .mp4 and .m4v MP4, .webm WebM, .mkv the
// lossless form; false for any other ending (compared without case).
bool VideoContainerOfName(const QString& path, VideoContainer& container);
