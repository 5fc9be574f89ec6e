/*
 * Encodes frames and sound with FFmpeg into one of three containers and writes the result through
 * a caller's ByteSink. Opening sets up the streams and chapters, writes the header and then queues
 * any subtitle cues; only after that may frames and audio come in. Pictures are converted and
 * encoded one by one, while sound passes through a queue that regroups it into the encoder's frame
 * size. Both end in the same encode step, which rescales times and gives packets to the muxer.
 * finish must be called last to flush the encoders and write the trailer. Any failure leaves its
 * text in error_ and returns false.
 */
#include "VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// The encoders' own worker count, fixed rather than taken from the machine:
// x264 and libvpx give the same bytes for the same input only at the same
// thread count, and a trip must come out the same wherever it is recorded.
constexpr int kEncoderThreads = 4;

// The sink's write buffer, and the one the container library fills.
constexpr int kIoBufferSize = 1 << 16;

QString avText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// FFmpeg's write callback must return the bytes taken or a negative error, so the sink's plain
// failure becomes EIO.
int writeToSink(void* opaque, uint8_t* data, int size) {
    return static_cast<ByteSink*>(opaque)->write(data, size) ? size : AVERROR(EIO);
}

int64_t seekSink(void* opaque, int64_t offset, int whence) {
    if (whence & AVSEEK_SIZE)
        return -1; // the muxers do not need it
    // AVSEEK_FORCE is a flag added to whence, so it is masked off and the sink sees only the plain
    // seek origin.
    return static_cast<ByteSink*>(opaque)->seek(offset, whence & ~AVSEEK_FORCE);
}

// A cue's text as the subtitle encoders take it: an ASS event line whose
// override blocks and line breaks the name must not open by accident.
QByteArray assEvent(const QString& text) {
    QString t;
    t.reserve(text.size());
    // Braces open and close override blocks in ASS and a backslash begins a code such as a line
    // break, so each is replaced by its full-width form, which is plain text. Control characters,
    // line ends among them, become spaces.
    for (QChar c : text) {
        if (c == u'{')
            t += u'（';
        else if (c == u'}')
            t += u'）';
        else if (c == u'\\')
            t += u'＼';
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            t += u' ';
        else
            t += c;
    }
    // The fields before the text are read order, layer, style, name, three margins and effect. The
    // text is last, so commas within it need no escaping.
    return "0,0,Default,,0,0,0,," + t.toUtf8();
}

// The smallest ASS header the text encoders accept, for their one style.
const char kAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
    "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
    "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: "
    "Default,Sans,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
    "Text\r\n";

// FFmpeg's names for one container's muxer and encoders, with the pixel format its video encoder
// is given.
struct Names {
    const char* muxer;
    const char* video;
    AVPixelFormat pixels;
    const char* audio;
    const char* subtitles;
};

Names namesOf(VideoContainer c) {
    switch (c) {
    case VideoContainer::Mp4:
        return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", "mov_text"};
    case VideoContainer::WebM:
        return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", "webvtt"};
    case VideoContainer::Lossless:
        break;
    }
    // Lossless leaves the switch to end up here. BGR0 has the byte order of a QImage RGB32 pixel
    // on a little-endian machine, so the colours are kept without subsampling.
    return {"matroska", "ffv1", AV_PIX_FMT_BGR0, "pcm_s16le", "webvtt"};
}

// Owns every FFmpeg object it makes, but not the sink. All pointers start null and are filled in
// by open, so the destructor can clear up after an open that stopped halfway.
class FfmpegEncoder final : public VideoEncoder {
public:
    FfmpegEncoder(const VideoSettings& s, ByteSink& sink) : settings_(s), sink_(sink) {}

    // The FFmpeg free calls used here accept null; the queue and the container are checked first.
    // Nothing is flushed and no trailer is written here: that is done by finish alone.
    ~FfmpegEncoder() override {
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        avcodec_free_context(&text_);
        av_frame_free(&picture_);
        av_frame_free(&sound_);
        av_packet_free(&packet_);
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        if (fifo_)
            av_audio_fifo_free(fifo_);
        if (format_) {
            // The buffer is freed through pb and not through the pointer first allocated, because
            // the library may have replaced it. Freeing the I/O context does not free its buffer.
            // The streams and chapters go with the format context.
            if (format_->pb) {
                av_freep(&format_->pb->buffer);
                avio_context_free(&format_->pb);
            }
            avformat_free_context(format_);
        }
    }

    // The order matters: the header describes every stream and the chapters, so these must exist
    // before it is written, and the cues are packets, so they can only follow it.
    bool open(const std::vector<VideoMark>& marks, bool subtitles) {
        const Names n = namesOf(settings_.container);
        if (settings_.size.isEmpty() || settings_.fps <= 0 || settings_.channels < 1 ||
            settings_.channels > 2 || settings_.sampleRate <= 0)
            return fail(QStringLiteral("the video's size, rate or sound is not valid"));
        // In 4:2:0 each chroma sample covers a block of 2 by 2 pixels, so an odd width or height
        // would leave part of a block over.
        if (n.pixels == AV_PIX_FMT_YUV420P &&
            (settings_.size.width() % 2 != 0 || settings_.size.height() % 2 != 0))
            return fail(QStringLiteral("the frames' size must be even for this container"));

        if (const int r = avformat_alloc_output_context2(&format_, nullptr, n.muxer, nullptr);
            r < 0 || !format_)
            return fail(
                QStringLiteral("no %1 container: %2").arg(QString::fromLatin1(n.muxer), avText(r)));
        // No version strings or random identifiers: the same trip, the same bytes.
        format_->flags |= AVFMT_FLAG_BITEXACT;

        if (!openVideo(n) || !openAudio(n))
            return false;
        if (subtitles && !openText(n))
            return false;
        if (!addChapters(marks))
            return false;

        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer)
            return fail(avText(AVERROR(ENOMEM)));
        // The 1 opens the context for writing; there is no read callback. Once this succeeds the
        // buffer belongs to pb; if it fails, the buffer is still ours and must be freed by hand.
        format_->pb =
            avio_alloc_context(buffer, kIoBufferSize, 1, &sink_, nullptr, writeToSink, seekSink);
        if (!format_->pb) {
            av_free(buffer);
            return fail(avText(AVERROR(ENOMEM)));
        }
        // Tells the library that pb was supplied by the caller, so that it does not close it.
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The muxer may replace the streams' time bases here. That is why packets are rescaled to
        // stream->time_base when they are written and not to a value noted earlier.
        if (const int r = avformat_write_header(format_, nullptr); r < 0)
            return fail(QStringLiteral("cannot start the file: %1").arg(avText(r)));
        packet_ = av_packet_alloc();
        if (!packet_)
            return fail(avText(AVERROR(ENOMEM)));
        return !subtitles || writeCues(marks);
    }

    // The frame must have exactly the size set at opening, since the scaler and the picture were
    // made for it; any other pixel format is converted first.
    bool writeFrame(const QImage& frame) override {
        if (frame.size() != settings_.size)
            return fail(QStringLiteral("a frame of %1 x %2 where the video is %3 x %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(settings_.size.width())
                            .arg(settings_.size.height()));
        const QImage rgb = frame.format() == QImage::Format_RGB32
                               ? frame
                               : frame.convertToFormat(QImage::Format_RGB32);
        // The encoder may still hold a reference to the buffer of the frame before. This gives the
        // picture a buffer of its own in that case, so that writing the new frame cannot change
        // one still being encoded.
        if (const int r = av_frame_make_writable(picture_); r < 0)
            return fail(avText(r));
        const uint8_t* src[1] = {rgb.constBits()};
        const int stride[1] = {static_cast<int>(rgb.bytesPerLine())};
        sws_scale(scaler_, src, stride, 0, rgb.height(), picture_->data, picture_->linesize);
        // The time base is 1 / fps, so the frame's number is its time: number 90 at 30 fps stands
        // at 3 s.
        picture_->pts = framesWritten_++;
        return encode(video_, picture_, videoStream_);
    }

    // Takes interleaved 16-bit samples. `frames` counts one sample for each channel, so the
    // caller's buffer holds frames times channels values.
    bool writeAudio(const std::int16_t* samples, int frames) override {
        while (frames > 0) {
            const int chunk = std::min(frames, 4096);
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
            uint8_t** converted = nullptr;
            if (av_samples_alloc_array_and_samples(&converted, nullptr, settings_.channels, chunk,
                                                   audio_->sample_fmt, 0) < 0)
                return fail(avText(AVERROR(ENOMEM)));
            // Input and output have the same rate, so only the sample layout changes and room for
            // `chunk` frames is enough. The queue grows by itself when more is written than it has
            // room for.
            const int got = swr_convert(resampler_, converted, chunk, in, chunk);
            const bool ok = got >= 0 && av_audio_fifo_write(
                                            fifo_, reinterpret_cast<void**>(converted), got) == got;
            // The samples of all channels lie in one block that starts at converted[0], so two
            // frees suffice: the block, then the array of pointers to it.
            av_freep(&converted[0]);
            av_freep(&converted);
            if (!ok)
                return fail(QStringLiteral("the sound could not be converted"));
            // The pointer moves in samples, not frames: 4096 stereo frames are 8192 values.
            samples += static_cast<ptrdiff_t>(chunk) * settings_.channels;
            frames -= chunk;
            if (!drainSound(false))
                return false;
        }
        return true;
    }

    // The queue is emptied before the audio encoder is told of the end, because an encoder takes
    // no frames after that. A null frame makes each encoder give up the packets it still holds.
    bool finish() override {
        if (!drainSound(true) || !encode(video_, nullptr, videoStream_) ||
            !encode(audio_, nullptr, audioStream_))
            return false;
        // A null packet makes the muxer write out what it held back for interleaving, the trailer
        // being still to come.
        if (const int r = av_interleaved_write_frame(format_, nullptr); r < 0)
            return fail(avText(r));
        if (const int r = av_write_trailer(format_); r < 0)
            return fail(QStringLiteral("cannot end the file: %1").arg(avText(r)));
        // Bytes may still sit in the I/O buffer, and a failed write is only remembered in pb.
        // Flushing first and then reading its error catches a sink that failed at the very end.
        avio_flush(format_->pb);
        if (format_->pb->error < 0)
            return fail(avText(format_->pb->error));
        return true;
    }

    QString error() const override { return error_; }

private:
    // Returns false so that a caller can note the reason and leave in one statement.
    bool fail(const QString& why) {
        error_ = why;
        return false;
    }

    AVStream* addStream(AVCodecContext* c) {
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVStream* s = avformat_new_stream(format_, nullptr);
        if (!s || avcodec_parameters_from_context(s->codecpar, c) < 0)
            return nullptr;
        // This is only a wish: the muxer settles the final time base when the header is written.
        s->time_base = c->time_base;
        return s;
    }

    bool openVideo(const Names& n) {
        const AVCodec* codec = avcodec_find_encoder_by_name(n.video);
        if (!codec)
            return fail(QStringLiteral("this system's FFmpeg has no %1 encoder")
                            .arg(QString::fromLatin1(n.video)));
        video_ = avcodec_alloc_context3(codec);
        if (!video_)
            return fail(avText(AVERROR(ENOMEM)));
        video_->width = settings_.size.width();
        video_->height = settings_.size.height();
        video_->pix_fmt = n.pixels;
        // One tick is one frame, which lets writeFrame use a plain counter as the time stamp.
        video_->time_base = AVRational{1, settings_.fps};
        video_->framerate = AVRational{settings_.fps, 1};
        // A key frame every two seconds, so that a viewer jumping to a
        // chapter lands near it.
        video_->gop_size = 2 * settings_.fps;
        video_->thread_count = kEncoderThreads;
        video_->flags |= AV_CODEC_FLAG_BITEXACT;
        AVDictionary* options = nullptr;
        switch (settings_.container) {
        case VideoContainer::Mp4:
            // Flat areas and sharp edges: the display compresses well and
            // needs no slow search.
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "crf", "18", 0);
            break;
        case VideoContainer::WebM:
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "crf", "30", 0);
            // For VP9 a bit rate of 0 makes crf alone steer the quality; with any other rate it
            // would act as a limit beside it.
            av_dict_set(&options, "b", "0", 0);
            break;
        case VideoContainer::Lossless:
            // Level 3 is the FFV1 version that divides a frame into slices, which the worker
            // threads can share. The checksum for each slice is turned off.
            av_dict_set(&options, "level", "3", 0);
            av_dict_set(&options, "slicecrc", "0", 0);
            break;
        }
        const int r = avcodec_open2(video_, codec, &options);
        // The open call leaves in the dictionary the entries it did not use, so it is freed
        // whether the encoder opened or not.
        av_dict_free(&options);
        if (r < 0)
            return fail(QStringLiteral("cannot open the %1 encoder: %2")
                            .arg(QString::fromLatin1(n.video), avText(r)));
        videoStream_ = addStream(video_);
        picture_ = av_frame_alloc();
        if (!videoStream_ || !picture_)
            return fail(avText(AVERROR(ENOMEM)));
        // The format and size must be set before the buffer is asked for, because they decide how
        // many planes it has and how large they are.
        picture_->format = video_->pix_fmt;
        picture_->width = video_->width;
        picture_->height = video_->height;
        if (const int e = av_frame_get_buffer(picture_, 0); e < 0)
            return fail(avText(e));
        // Same size, so no filter ever mixes two pixels' colours but for the
        // 4:2:0 chroma, whose blocks a whole scale of 2 or 4 keeps aligned.
        scaler_ = sws_getContext(video_->width, video_->height, AV_PIX_FMT_BGR0, video_->width,
                                 video_->height, video_->pix_fmt, SWS_POINT | SWS_ACCURATE_RND,
                                 nullptr, nullptr, nullptr);
        if (!scaler_)
            return fail(QStringLiteral("cannot convert the frames' colours"));
        return true;
    }

    // The encoder decides the sample format, and the resampler is then built to turn the mix's
    // 16-bit samples into it. The rate must be one the encoder takes: Opus, for one, accepts 48000
    // but not 44100, and the open call then fails.
    bool openAudio(const Names& n) {
        const AVCodec* codec = avcodec_find_encoder_by_name(n.audio);
        if (!codec)
            return fail(QStringLiteral("this system's FFmpeg has no %1 encoder")
                            .arg(QString::fromLatin1(n.audio)));
        audio_ = avcodec_alloc_context3(codec);
        if (!audio_)
            return fail(avText(AVERROR(ENOMEM)));
        audio_->sample_rate = settings_.sampleRate;
        av_channel_layout_default(&audio_->ch_layout, settings_.channels);
        // The first format an encoder lists is used; one that lists none gets 16-bit samples.
        audio_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        audio_->time_base = AVRational{1, settings_.sampleRate};
        audio_->flags |= AV_CODEC_FLAG_BITEXACT;
        // PCM has no bit rate to choose: it follows from the rate, channels and sample size.
        if (settings_.container != VideoContainer::Lossless)
            audio_->bit_rate = 128000;
        if (const int r = avcodec_open2(audio_, codec, nullptr); r < 0)
            return fail(QStringLiteral("cannot open the %1 encoder: %2")
                            .arg(QString::fromLatin1(n.audio), avText(r)));
        audioStream_ = addStream(audio_);
        sound_ = av_frame_alloc();
        // 4096 is only the starting size, in samples for each channel.
        fifo_ = av_audio_fifo_alloc(audio_->sample_fmt, settings_.channels, 4096);
        if (!audioStream_ || !sound_ || !fifo_)
            return fail(avText(AVERROR(ENOMEM)));
        AVChannelLayout in{};
        av_channel_layout_default(&in, settings_.channels);
        // Both sides have the same channels and rate, so no sample is delayed or added in the
        // conversion.
        const int r = swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, audio_->sample_fmt,
                                          audio_->sample_rate, &in, AV_SAMPLE_FMT_S16,
                                          settings_.sampleRate, 0, nullptr);
        // The resampler has its own copy of the layout by now, so the local one is released before
        // the result is checked.
        av_channel_layout_uninit(&in);
        if (r < 0 || swr_init(resampler_) < 0)
            return fail(QStringLiteral("cannot convert the sound"));
        return true;
    }

    // The text encoders read cues as ASS events and need an ASS header before they open. The
    // stream counts in milliseconds, as the marks do.
    bool openText(const Names& n) {
        const AVCodec* codec = avcodec_find_encoder_by_name(n.subtitles);
        if (!codec)
            return fail(QStringLiteral("this system's FFmpeg has no %1 encoder")
                            .arg(QString::fromLatin1(n.subtitles)));
        text_ = avcodec_alloc_context3(codec);
        if (!text_)
            return fail(avText(AVERROR(ENOMEM)));
        text_->time_base = AVRational{1, 1000};
        const size_t size = sizeof kAssHeader;
        // Allocated with FFmpeg's own allocator because the codec context takes ownership and
        // frees it with itself.
        text_->subtitle_header = static_cast<uint8_t*>(av_mallocz(size));
        if (!text_->subtitle_header)
            return fail(avText(AVERROR(ENOMEM)));
        std::memcpy(text_->subtitle_header, kAssHeader, size);
        // The length leaves out the closing zero, which is copied all the same so that the header
        // can be read as a string.
        text_->subtitle_header_size = static_cast<int>(size - 1);
        if (const int r = avcodec_open2(text_, codec, nullptr); r < 0)
            return fail(QStringLiteral("cannot open the %1 encoder: %2")
                            .arg(QString::fromLatin1(n.subtitles), avText(r)));
        textStream_ = addStream(text_);
        if (!textStream_)
            return fail(avText(AVERROR(ENOMEM)));
        av_dict_set(&textStream_->metadata, "language", "jpn", 0);
        return true;
    }

    // Chapters are built by hand in the format context's own array, one for each mark, with
    // numbers from 1 and times in milliseconds. No marks means no chapters, which is not an error.
    bool addChapters(const std::vector<VideoMark>& marks) {
        for (size_t i = 0; i < marks.size(); ++i) {
            auto* c = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
            if (!c)
                return fail(avText(AVERROR(ENOMEM)));
            c->id = static_cast<int64_t>(i + 1);
            c->time_base = AVRational{1, 1000};
            c->start = marks[i].startMs;
            c->end = marks[i].endMs;
            av_dict_set(&c->metadata, "title", marks[i].title.toUtf8().constData(), 0);
            // If growing fails the old array is still valid and stays with the format context,
            // together with the chapters already in it. Only the new chapter has no owner yet and
            // must be freed here.
            auto* grown = static_cast<AVChapter**>(
                av_realloc_array(format_->chapters, format_->nb_chapters + 1, sizeof(AVChapter*)));
            if (!grown) {
                av_dict_free(&c->metadata);
                av_free(c);
                return fail(avText(AVERROR(ENOMEM)));
            }
            format_->chapters = grown;
            format_->chapters[format_->nb_chapters++] = c;
        }
        return true;
    }

    // Every cue goes in at the start: the muxer holds them, small as they
    // are, and puts each in its place among the frames.
    bool writeCues(const std::vector<VideoMark>& marks) {
        std::vector<uint8_t> buffer(64 * 1024);
        for (const VideoMark& m : marks) {
            const QByteArray event = assEvent(m.title);
            // The rectangle and the event text live on the stack for one pass of the loop, which
            // is enough because the encoder has written its result to `buffer` when the call
            // returns. The subtitle must not be freed by the library, as none of it was allocated
            // there.
            AVSubtitleRect rect{};
            rect.type = SUBTITLE_ASS;
            rect.ass = const_cast<char*>(event.constData());
            AVSubtitleRect* rects[1] = {&rect};
            AVSubtitle sub{};
            sub.num_rects = 1;
            sub.rects = rects;
            // A subtitle's own time is in FFmpeg's microseconds, so 2500 ms becomes 2500000; the
            // packet's times further down are in milliseconds.
            sub.pts = av_rescale_q(m.startMs, AVRational{1, 1000}, AV_TIME_BASE_Q);
            // The field is unsigned, so a negative length must be raised to 0 before the cast or
            // it would turn into a huge one.
            sub.end_display_time = static_cast<uint32_t>(std::max<int64_t>(0, m.endMs - m.startMs));
            const int size = avcodec_encode_subtitle(text_, buffer.data(),
                                                     static_cast<int>(buffer.size()), &sub);
            if (size < 0)
                return fail(QStringLiteral("cannot write the subtitle of %1: %2")
                                .arg(m.title, avText(size)));
            AVPacket* p = av_packet_alloc();
            if (!p || av_new_packet(p, size) < 0) {
                // Freeing accepts null, so this one path serves both a packet that was not
                // allocated and one that got no data.
                av_packet_free(&p);
                return fail(avText(AVERROR(ENOMEM)));
            }
            std::memcpy(p->data, buffer.data(), static_cast<size_t>(size));
            // Cues are not reordered, so decoding and showing times are the same.
            p->pts = p->dts = m.startMs;
            p->duration = m.endMs - m.startMs;
            p->stream_index = textStream_->index;
            av_packet_rescale_ts(p, text_->time_base, textStream_->time_base);
            const int r = av_interleaved_write_frame(format_, p);
            // The muxer has taken over the packet's data by now, so this frees only the empty
            // packet around it.
            av_packet_free(&p);
            if (r < 0)
                return fail(avText(r));
        }
        return true;
    }

    // Hands the encoder whole frames of its own size from the queue; at the
    // end, the rest as a last short frame.
    bool drainSound(bool last) {
        // Encoders such as AAC fix the number of samples in a frame; PCM reports 0, and 1024 is
        // used for it. With 2500 samples queued and a size of 1024, two frames go out and 452
        // samples wait for the next call or, at the end, form the last frame.
        const int size = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        while (av_audio_fifo_size(fifo_) >= size || (last && av_audio_fifo_size(fifo_) > 0)) {
            const int n = std::min(size, av_audio_fifo_size(fifo_));
            // The encoder may still refer to the frame's old data, so the frame lets go of it and
            // gets a new buffer. This also clears its fields, so they are set again each time
            // round.
            av_frame_unref(sound_);
            sound_->nb_samples = n;
            sound_->format = audio_->sample_fmt;
            sound_->sample_rate = audio_->sample_rate;
            if (av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout) < 0 ||
                av_frame_get_buffer(sound_, 0) < 0)
                return fail(avText(AVERROR(ENOMEM)));
            if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(sound_->data), n) != n)
                return fail(QStringLiteral("the sound could not be read back"));
            // The time base is one sample, so the count of samples sent before is the frame's
            // start: the second AAC frame begins at 1024.
            sound_->pts = samplesWritten_;
            samplesWritten_ += n;
            if (!encode(audio_, sound_, audioStream_))
                return false;
        }
        return true;
    }

    // One frame in can give no packet, one or several, so packets are fetched until the encoder
    // has no more. A null frame starts the final flush, after which the encoder accepts nothing
    // further.
    bool encode(AVCodecContext* c, const AVFrame* frame, AVStream* stream) {
        if (const int r = avcodec_send_frame(c, frame); r < 0)
            return fail(QStringLiteral("the encoder refused a frame: %1").arg(avText(r)));
        for (;;) {
            const int r = avcodec_receive_packet(c, packet_);
            // EAGAIN means the encoder wants more input, EOF that its flush is complete. Both are
            // the normal way out of the loop.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return fail(avText(r));
            // Goes from the encoder's ticks to the muxer's: with 1/30 s and 1/15360 s, frame 30
            // becomes 15360, still one second.
            av_packet_rescale_ts(packet_, c->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            // The muxer takes the packet's data and leaves packet_ blank, so the same packet can
            // be filled again in the next round.
            if (const int w = av_interleaved_write_frame(format_, packet_); w < 0)
                return fail(QStringLiteral("cannot write to the file: %1").arg(avText(w)));
        }
    }

    VideoSettings settings_;
    // Held by reference and used by each write, so the sink must stay alive until finish has
    // returned.
    ByteSink& sink_;
    QString error_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVCodecContext* text_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVStream* textStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    // These two counters are the clocks of the two streams: video in frames, audio in samples.
    // Nothing else ties them together, so the caller must supply as much sound as picture.
    int64_t framesWritten_ = 0;
    int64_t samplesWritten_ = 0;
};

} // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::create(const VideoSettings& settings,
                                                   const std::vector<VideoMark>& marks,
                                                   bool subtitles, ByteSink& sink, QString* error) {
    // The libraries' notes (an encoder's statistics, its version) are not the
    // user's business; what fails comes back as the error.
    av_log_set_level(AV_LOG_ERROR);
    auto e = std::make_unique<FfmpegEncoder>(settings, sink);
    // On failure the reason is copied out before the half-open encoder is destroyed; the sink may
    // already hold part of a header by then. `error` may be null.
    if (!e->open(marks, subtitles)) {
        if (error)
            *error = e->error();
        return nullptr;
    }
    return e;
}

// Only the part after the last dot counts, in any case: `trip.MP4` gives Mp4. For any other ending
// `container` is left as it was and false is returned.
bool VideoContainerOfName(const QString& path, VideoContainer& container) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        container = VideoContainer::Mp4;
    else if (suffix == QLatin1String("webm"))
        container = VideoContainer::WebM;
    else if (suffix == QLatin1String("mkv"))
        container = VideoContainer::Lossless;
    else
        return false;
    return true;
}
