// The video file itself: what goes in comes out (the lossless form, decoded
// by the ffmpeg command), the same input gives the same bytes, and a file
// that cannot be written or a size a codec cannot take is refused with why.
#include "VideoEncoder.h"

#include "support/ToolRun.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// The bytes in memory, as a file would hold them.
class MemorySink : public ByteSink {
public:
    bool write(const std::uint8_t* data, int size) override {
        if (failAfter_ >= 0 && bytes.size() + size > failAfter_)
            return false;
        if (pos_ + size > bytes.size())
            bytes.resize(pos_ + size);
        std::memcpy(bytes.data() + pos_, data, static_cast<size_t>(size));
        pos_ += size;
        return true;
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos_ : bytes.size();
        if (base + offset < 0)
            return -1;
        pos_ = base + offset;
        return pos_;
    }
    void failAfter(qint64 n) { failAfter_ = n; }
    QByteArray bytes;

private:
    qint64 pos_ = 0;
    qint64 failAfter_ = -1;
};

// Frame i: a field of its own colour with a white square walking across, so
// that a dropped, repeated or shifted frame shows.
QImage frameAt(int i, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 200, 40 + i % 5));
    QPainter p(&img);
    p.fillRect(QRect((i * 7) % (size.width() - 8), 4, 8, 8), Qt::white);
    return img;
}

// Stereo: a tone on the left that rises with time, silence on the right.
std::vector<std::int16_t> toneFrames(int first, int count, int rate) {
    std::vector<std::int16_t> s(static_cast<size_t>(count) * 2);
    for (int k = 0; k < count; ++k) {
        const double t = double(first + k) / rate;
        s[2 * k] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * (440 + 100 * t) * t));
        s[2 * k + 1] = 0;
    }
    return s;
}

struct Recorded {
    QByteArray file;
    QByteArray frames; // what went in, bgr0 as the frames were handed over
    QByteArray sound;  // s16le stereo
    QString error;
};

Recorded record(VideoContainer c, QSize size, int fps, int frameCount,
                const std::vector<VideoMark>& marks, bool subtitles) {
    MemorySink sink;
    VideoSettings s;
    s.container = c;
    s.size = size;
    s.fps = fps;
    Recorded r;
    auto e = VideoEncoder::create(s, marks, subtitles, sink, &r.error);
    if (!e)
        return r;
    const int perFrame = s.sampleRate / fps;
    for (int i = 0; i < frameCount; ++i) {
        const QImage f = frameAt(i, size);
        r.frames.append(reinterpret_cast<const char*>(f.constBits()), f.sizeInBytes());
        const auto tone = toneFrames(i * perFrame, perFrame, s.sampleRate);
        r.sound.append(reinterpret_cast<const char*>(tone.data()),
                       static_cast<qsizetype>(tone.size() * 2));
        if (!e->writeFrame(f) || !e->writeAudio(tone.data(), perFrame)) {
            r.error = e->error();
            return r;
        }
    }
    if (!e->finish()) {
        r.error = e->error();
        return r;
    }
    r.file = sink.bytes;
    return r;
}

ToolRun ffmpeg(const QStringList& args) {
    return runTool(QStringLiteral("ffmpeg"),
                   QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args);
}

QString saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    writeAll(path, bytes);
    return path;
}

} // namespace

TEST(VideoEncoder, LosslessFileGivesBackEveryFrameAndSampleWithItsChapters) {
    const QSize size(64, 35); // odd, as the display at scale 1 is
    const std::vector<VideoMark> marks{{0, 400, QStringLiteral("1 駅前")},
                                       {400, 1000, QStringLiteral("2 市役所{前}")}};
    const Recorded r = record(VideoContainer::Lossless, size, 30, 30, marks, true);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QTemporaryDir dir;
    const QString path = saved(dir, QStringLiteral("t.mkv"), r.file);

    const ToolRun video =
        ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"),
                QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                QStringLiteral("bgr0"), QStringLiteral("-")});
    ASSERT_EQ(video.exitCode, 0) << video.err.constData();
    ASSERT_EQ(video.out.size(), r.frames.size());
    // The fourth byte of each pixel is padding, whatever either side puts there.
    for (qsizetype i = 0; i < r.frames.size(); ++i) {
        if (i % 4 == 3)
            continue;
        ASSERT_EQ(video.out[i], r.frames[i]) << "byte " << i << " of frame " << i / (64 * 35 * 4);
    }

    const ToolRun sound =
        ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a"),
                QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    ASSERT_EQ(sound.exitCode, 0) << sound.err.constData();
    EXPECT_EQ(sound.out, r.sound);

    const ToolRun probe =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_chapters"),
                 QStringLiteral("-show_entries"), QStringLiteral("format=duration"), path});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
    const QString text = QString::fromUtf8(probe.out);
    EXPECT_TRUE(text.contains(QStringLiteral("TAG:title=1 駅前"))) << probe.out.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("end_time=1.000000"))) << probe.out.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("duration=1.0"))) << probe.out.constData();

    const ToolRun cues =
        ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:s"),
                QStringLiteral("-f"), QStringLiteral("webvtt"), QStringLiteral("-")});
    ASSERT_EQ(cues.exitCode, 0) << cues.err.constData();
    const QString vtt = QString::fromUtf8(cues.out);
    EXPECT_TRUE(vtt.contains(QStringLiteral("00:00.400 --> 00:01.000\n2 市役所（前）")))
        << cues.out.constData();
}

// The same trip gives the same file, for each container a user may ask for,
// and the file says what it holds.
TEST(VideoEncoder, SameInputSameBytesInEveryContainer) {
    struct Case {
        VideoContainer container;
        const char* name;
        const char* streams;
    };
    const Case cases[] = {
        // The MP4's chapters are a track of their own after the three.
        {VideoContainer::Mp4, "t.mp4", "h264\naac\nmov_text\nbin_data\n"},
        {VideoContainer::WebM, "t.webm", "vp9\nopus\nwebvtt\n"},
    };
    const std::vector<VideoMark> marks{{0, 500, QStringLiteral("1 駅前")},
                                       {500, 1000, QStringLiteral("2 終点")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded a = record(c.container, QSize(96, 54), 30, 30, marks, true);
        ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
        const Recorded b = record(c.container, QSize(96, 54), 30, 30, marks, true);
        EXPECT_EQ(a.file, b.file);
        QTemporaryDir dir;
        const QString path = saved(dir, QString::fromLatin1(c.name), a.file);
        const ToolRun probe =
            runTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                     QStringLiteral("csv=p=0"), path});
        ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
        EXPECT_EQ(probe.out, QByteArray(c.streams));
    }
}

TEST(VideoEncoder, RefusesWhatItCannotWriteWithTheReason) {
    MemorySink sink;
    VideoSettings odd;
    odd.size = QSize(65, 35);
    QString error;
    EXPECT_EQ(VideoEncoder::create(odd, {}, false, sink, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("even"))) << error.toStdString();

    // A disk that fills up part way: the write that fails says so, and the
    // encoder does not claim a finished file.
    MemorySink full;
    full.failAfter(20000);
    VideoSettings s;
    s.container = VideoContainer::Lossless;
    s.size = QSize(64, 36);
    auto e = VideoEncoder::create(s, {}, false, full, &error);
    ASSERT_NE(e, nullptr) << error.toStdString();
    bool ok = true;
    for (int i = 0; i < 60 && ok; ++i) {
        const auto tone = toneFrames(i * 1600, 1600, 48000);
        ok = e->writeFrame(frameAt(i, s.size)) && e->writeAudio(tone.data(), 1600);
    }
    ok = ok && e->finish();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(e->error().isEmpty());

    VideoContainer c;
    EXPECT_TRUE(VideoContainerOfName(QStringLiteral("TRIP.MP4"), c));
    EXPECT_EQ(c, VideoContainer::Mp4);
    EXPECT_FALSE(VideoContainerOfName(QStringLiteral("trip.avi"), c));
}
