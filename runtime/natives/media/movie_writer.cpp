// Movie writing through FFmpeg: H.264 (libx264) or MPEG-4 part 2 for MP4/MOV,
// the format's own encoders otherwise, and the scheduled sounds mixed into a
// stereo track at 44,100 Hz.
#include "runtime/natives/media/movie_writer.h"

#include "runtime/log/log.h"
#include "runtime/natives/media/movie_worker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace CppProject {

namespace {

// A failing step with its fixed text.
struct MovieFailure {
    QString text;
};

[[noreturn]] void Raise(const QString& text) { throw MovieFailure{text}; }

struct MovieSound {
    std::shared_ptr<const std::vector<int16_t>> samples;
    int64_t count = 0;  // frames in samples
    int64_t start = 0;
    int64_t offset = 0;
    int64_t length = 0;
    double volume = 1;
    double pitch = 1;
};

struct Movie {
    AVFormatContext* container = nullptr;
    int64_t width = 0, height = 0, bitRateValue = 0, frameRate = 0, fullColor = 0, legacy = 0;
    bool audio = false;
    AVStream* videoStream = nullptr;
    AVCodecContext* videoEncoder = nullptr;
    QString videoProfile;
    int64_t videoFrames = 0;
    SwsContext* scaler = nullptr;
    std::vector<unsigned char> staging;
    AVStream* audioStream = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    int audioFrameSize = 0;
    int64_t audioFrames = 0;
    std::vector<MovieSound> sounds;
};

Movie movie;

// The log script's line: the first text, ": ", then the others joined by ", ".
void LogParts(const QStringList& parts) {
    QString line = parts.value(0);
    for (int i = 1; i < parts.size(); ++i) line += (i == 1 ? QStringLiteral(": ") : QStringLiteral(", ")) + parts[i];
    LogWrite(line);
}

void FreeVideoEncoder() {
    if (!movie.videoEncoder) return;
    MovieWorker::Run([] { avcodec_free_context(&movie.videoEncoder); });
}

// Releases everything an open or half-opened movie holds, without writing.
void ReleaseMovie() {
    FreeVideoEncoder();
    avcodec_free_context(&movie.audioEncoder);
    sws_freeContext(movie.scaler);
    movie.scaler = nullptr;
    if (movie.container) {
        if (movie.container->pb && !(movie.container->oformat->flags & AVFMT_NOFILE)) avio_closep(&movie.container->pb);
        avformat_free_context(movie.container);
        movie.container = nullptr;
    }
    movie.videoStream = movie.audioStream = nullptr;
    movie.sounds.clear();
    std::vector<unsigned char>().swap(movie.staging);
}

bool IsMp4(const AVOutputFormat* format) {
    return std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "mov") == 0;
}

bool WantsFullColor() { return movie.legacy == 0 && movie.fullColor == 1; }

bool Lists(const AVCodec* codec, AVPixelFormat format) {
    if (!codec->pix_fmts) return false;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == format) return true;
    return false;
}

bool IsX264(const AVCodec* codec) { return std::strcmp(codec->name, "libx264") == 0; }

bool OpenVideoEncoder(const AVCodec* codec, bool mp4) {
    const AVPixelFormat pixelFormat =
        WantsFullColor() && Lists(codec, AV_PIX_FMT_YUV444P) ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    if (WantsFullColor() && pixelFormat != AV_PIX_FMT_YUV444P)
        LogParts({QStringLiteral("Video encoder has no full colour"), QString::fromUtf8(codec->name)});
    FreeVideoEncoder();
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return false;
    context->bit_rate = MovieWriter::BitRate(movie.bitRateValue, mp4);
    context->width = int(movie.width);
    context->height = int(movie.height);
    context->time_base = AVRational{1, int(movie.frameRate)};
    context->framerate = AVRational{int(movie.frameRate), 1};
    context->pix_fmt = pixelFormat;
    context->gop_size = 12;
    context->color_range = AVCOL_RANGE_MPEG;
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    context->thread_count = 0;
    if (movie.container->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    movie.videoProfile.clear();
    if (IsX264(codec)) {
        // High profile; full colour needs the profile that carries 4:4:4.
        movie.videoProfile = pixelFormat == AV_PIX_FMT_YUV444P ? QStringLiteral("high444") : QStringLiteral("high");
        av_dict_set(&options, "profile", movie.videoProfile.toUtf8().constData(), 0);
        av_dict_set(&options, "preset", "veryfast", 0);
    } else if (codec->id == AV_CODEC_ID_MPEG4) {
        context->max_b_frames = 2;
        context->mb_decision = FF_MB_DECISION_RD;
    }
    int result = -1;
    MovieWorker::Run([&] { result = avcodec_open2(context, codec, &options); });
    av_dict_free(&options);
    movie.videoEncoder = context;
    if (result >= 0) return true;
    LogParts({QStringLiteral("Video encoder can't encode"), QString::fromUtf8(codec->name), QString::number(movie.width),
              QString::number(movie.height)});
    FreeVideoEncoder();
    return false;
}

void EncodeAndWrite(AVCodecContext* encoder, AVFrame* frame, AVStream* stream) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) Raise(QStringLiteral("av_packet_alloc failed"));
    struct PacketFree {
        AVPacket*& p;
        ~PacketFree() { av_packet_free(&p); }
    } release{packet};
    if (avcodec_send_frame(encoder, frame) < 0) Raise(QStringLiteral("avcodec_send_frame failed"));
    for (;;) {
        const int result = avcodec_receive_packet(encoder, packet);
        if (result == AVERROR_EOF || result == AVERROR(EAGAIN)) return;
        if (result < 0) Raise(QStringLiteral("avcodec_receive_packet failed"));
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(movie.container, packet) < 0)
            Raise(QStringLiteral("av_interleaved_write_frame failed"));
    }
}

void StartMovie(const QString& fileName, const QString& formatName) {
    if (movie.width < 2 || movie.height < 2 || movie.width % 2 || movie.height % 2)
        Raise(QStringLiteral("lib_movie_start: the movie size %1 x %2 is not even").arg(movie.width).arg(movie.height));
    if (movie.width > MovieWriter::MaxSide || movie.height > MovieWriter::MaxSide)
        Raise(QStringLiteral("lib_movie_start: the movie size %1 x %2 is larger than 8192 x 8192")
                  .arg(movie.width)
                  .arg(movie.height));
    if (movie.frameRate < 1) Raise(QStringLiteral("lib_movie_start: the frame rate must be at least 1"));

    const QByteArray file = fileName.toUtf8();
    const AVOutputFormat* format = av_guess_format(formatName.toUtf8().constData(), nullptr, nullptr);
    if (!format) Raise(QStringLiteral("av_guess_format failed"));
    if (avformat_alloc_output_context2(&movie.container, format, nullptr, file.constData()) < 0 || !movie.container)
        Raise(QStringLiteral("avformat_alloc_output_context2 failed"));
    const bool mp4 = IsMp4(format);

    const AVCodec* primary = nullptr;
    const AVCodec* fallback = nullptr;
    if (mp4) {
        if (!std::getenv("ZB_MOVIE_NO_MF")) primary = avcodec_find_encoder_by_name("libx264");
        fallback = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    } else {
        primary = avcodec_find_encoder(format->video_codec);
    }
    if (!primary && !fallback) Raise(QStringLiteral("avcodec_find_encoder failed"));
    bool open = OpenVideoEncoder(primary ? primary : fallback, mp4);
    // Full colour asked of an encoder that carries it never falls back to a
    // 4:2:0 encoder unnoticed: the start fails instead.
    const bool fullColorPrimary = primary && WantsFullColor() && Lists(primary, AV_PIX_FMT_YUV444P);
    if (!open && primary && fallback && !fullColorPrimary) open = OpenVideoEncoder(fallback, mp4);
    if (!open) Raise(QStringLiteral("avcodec_open2 failed"));

    const AVCodec* codec = movie.videoEncoder->codec;
    LogWrite(QStringLiteral("Encoder: ") + QString::fromUtf8(codec->long_name ? codec->long_name : codec->name));
    LogParts({QStringLiteral("Video encoder"), QString::fromUtf8(codec->name),
              QString::fromUtf8(av_get_pix_fmt_name(movie.videoEncoder->pix_fmt)),
              QString::number(movie.videoEncoder->bit_rate)});

    movie.videoFrames = 0;
    movie.videoStream = avformat_new_stream(movie.container, nullptr);
    if (!movie.videoStream) Raise(QStringLiteral("avformat_new_stream failed"));
    movie.videoStream->id = 0;
    movie.videoStream->avg_frame_rate = AVRational{int(movie.frameRate), 1};
    movie.videoStream->time_base = movie.videoEncoder->time_base;
    if (avcodec_parameters_from_context(movie.videoStream->codecpar, movie.videoEncoder) < 0)
        Raise(QStringLiteral("avcodec_parameters_from_context failed"));

    movie.scaler = sws_getContext(int(movie.width), int(movie.height), AV_PIX_FMT_RGBA, int(movie.width),
                                  int(movie.height), movie.videoEncoder->pix_fmt,
                                  movie.legacy ? SWS_BILINEAR : SWS_LANCZOS, nullptr, nullptr, nullptr);
    if (!movie.scaler) Raise(QStringLiteral("sws_getContext failed"));
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(movie.scaler, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);

    std::vector<unsigned char>(size_t(movie.width * movie.height * 4)).swap(movie.staging);

    if (movie.audio) {
        const AVCodec* audioCodec = avcodec_find_encoder(format->audio_codec);
        if (!audioCodec) Raise(QStringLiteral("avcodec_find_encoder failed"));
        movie.audioStream = avformat_new_stream(movie.container, nullptr);
        if (!movie.audioStream) Raise(QStringLiteral("avformat_new_stream failed"));
        movie.audioStream->id = 1;
        movie.audioStream->codecpar->sample_rate = MovieWriter::AudioRate;
        movie.audioStream->codecpar->frame_size = 1152;
        movie.audioStream->codecpar->codec_id = audioCodec->id;
        movie.audioStream->codecpar->codec_type = audioCodec->type;
        movie.audioEncoder = avcodec_alloc_context3(audioCodec);
        if (!movie.audioEncoder) Raise(QStringLiteral("avcodec_open2 failed"));
        movie.audioEncoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        movie.audioEncoder->sample_rate = MovieWriter::AudioRate;
        movie.audioEncoder->bit_rate = 320000;
        av_channel_layout_default(&movie.audioEncoder->ch_layout, 2);
        movie.audioEncoder->time_base = AVRational{1, MovieWriter::AudioRate};
        if (movie.container->oformat->flags & AVFMT_GLOBALHEADER)
            movie.audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(movie.audioEncoder, audioCodec, nullptr) < 0) Raise(QStringLiteral("avcodec_open2 failed"));
        movie.audioFrames = 0;
        movie.audioFrameSize = movie.audioEncoder->frame_size > 0 ? movie.audioEncoder->frame_size : 1152;
        movie.audioStream->time_base = movie.audioEncoder->time_base;
        if (avcodec_parameters_from_context(movie.audioStream->codecpar, movie.audioEncoder) < 0)
            Raise(QStringLiteral("avcodec_parameters_from_context failed"));
    }

    if (avio_open(&movie.container->pb, file.constData(), AVIO_FLAG_WRITE) < 0) Raise(QStringLiteral("avio_open failed"));
    if (avformat_write_header(movie.container, nullptr) < 0) Raise(QStringLiteral("avformat_write_header failed"));
}

void MixAudioFrame() {
    const int64_t F = movie.audioFrameSize;
    AVFrame* frame = av_frame_alloc();
    if (!frame) Raise(QStringLiteral("av_frame_alloc failed"));
    struct FrameFree {
        AVFrame*& f;
        ~FrameFree() { av_frame_free(&f); }
    } release{frame};
    frame->nb_samples = int(F);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = MovieWriter::AudioRate;
    av_channel_layout_default(&frame->ch_layout, 2);
    if (av_frame_get_buffer(frame, 0) < 0) Raise(QStringLiteral("av_frame_get_buffer failed"));
    if (av_frame_make_writable(frame) < 0) Raise(QStringLiteral("av_frame_make_writable failed"));

    const int64_t G = F * movie.audioFrames;
    std::vector<const MovieSound*> due;
    for (const MovieSound& sound : movie.sounds)
        if (sound.start < G + F && G < sound.start + sound.length) due.push_back(&sound);
    for (int c = 0; c < 2; ++c) {
        float* out = reinterpret_cast<float*>(frame->data[c]);
        for (int64_t k = 0; k < F; ++k) {
            const int64_t t = G + k;
            float mix = 0;
            for (const MovieSound* sound : due) {
                const int64_t p = t - sound->start;
                if (p < 0 || p >= sound->length) continue;
                const int64_t n = sound->count;
                const int64_t s = int64_t(std::fmod(double(p + sound->offset), double(n) / sound->pitch) * sound->pitch);
                if (s < 0 || s >= n) continue;
                mix += float((*sound->samples)[size_t(s * 2 + c)]) / 32767.0f * float(sound->volume);
                mix = std::clamp(mix, -1.0f, 1.0f);
            }
            out[k] = mix;
        }
    }
    frame->pts = av_rescale_q(movie.audioFrames, AVRational{int(F), MovieWriter::AudioRate}, movie.audioEncoder->time_base);
    ++movie.audioFrames;
    EncodeAndWrite(movie.audioEncoder, frame, movie.audioStream);
}

void WriteFrame() {
    AVFrame* frame = av_frame_alloc();
    if (!frame) Raise(QStringLiteral("av_frame_alloc failed"));
    struct FrameFree {
        AVFrame*& f;
        ~FrameFree() { av_frame_free(&f); }
    } release{frame};
    frame->pts = movie.videoFrames++;
    frame->format = movie.videoEncoder->pix_fmt;
    frame->width = int(movie.width);
    frame->height = int(movie.height);
    if (av_frame_get_buffer(frame, 0) < 0) Raise(QStringLiteral("av_frame_get_buffer failed"));
    const uint8_t* source[1] = {movie.staging.data()};
    const int stride[1] = {int(movie.width * 4)};
    sws_scale(movie.scaler, source, stride, 0, int(movie.height), frame->data, frame->linesize);
    MovieWorker::Run([frame] { EncodeAndWrite(movie.videoEncoder, frame, movie.videoStream); });

    while (movie.audio && av_compare_ts(movie.videoFrames, AVRational{1, int(movie.frameRate)}, movie.audioFrames,
                                        AVRational{movie.audioFrameSize, MovieWriter::AudioRate}) > 0)
        MixAudioFrame();
}

void FinishMovie() {
    MovieWorker::Run([] { EncodeAndWrite(movie.videoEncoder, nullptr, movie.videoStream); });
    if (movie.audio) EncodeAndWrite(movie.audioEncoder, nullptr, movie.audioStream);
    if (av_write_trailer(movie.container) < 0) Raise(QStringLiteral("av_write_trailer failed"));
    sws_freeContext(movie.scaler);
    movie.scaler = nullptr;
    FreeVideoEncoder();
    if (movie.audio) {
        avcodec_free_context(&movie.audioEncoder);
        movie.sounds.clear();
    }
    // A file whose last bytes never reached the disk is not a movie.
    if (avio_closep(&movie.container->pb) < 0) Raise(QStringLiteral("avio_close failed"));
    avformat_free_context(movie.container);
    movie.container = nullptr;
    std::vector<unsigned char>().swap(movie.staging);
}

}  // namespace

int64_t MovieWriter::BitRate(int64_t value, bool mp4) {
    if (value <= 0) return 0;
    const int64_t factor = mp4 ? 10 : 5;
    return value > MaxBitRate / factor ? MaxBitRate : value * factor;
}

void MovieWriter::Set(double width, double height, double bitRateValue, double frameRate, double audio,
                      double fullColor, double legacy) {
    // Non-finite values become 0, which the start refuses.
    auto whole = [](double v) { return std::isfinite(v) ? int64_t(std::clamp(v, -1e15, 1e15)) : int64_t(0); };
    movie.width = whole(width);
    movie.height = whole(height);
    movie.bitRateValue = whole(bitRateValue);
    movie.frameRate = std::min<int64_t>(whole(frameRate), 1000000);
    movie.audio = audio > 0;
    movie.fullColor = whole(fullColor);
    movie.legacy = whole(legacy);
}

int64_t MovieWriter::Fail(const char* function, const QString& text, int64_t line) {
    LogWrite(text);
    LogWarningAt(text, function, line);
    return -1;
}

int64_t MovieWriter::Start(const QString& fileName, const QString& format) {
    // A later start replaces whatever an earlier movie left open.
    ReleaseMovie();
    try {
        StartMovie(fileName, format);
        return 0;
    } catch (const MovieFailure& failure) {
        ReleaseMovie();
        return Fail("CppProject::lib_movie_start", failure.text, __LINE__);
    }
}

void MovieWriter::AddSound(const std::shared_ptr<const std::vector<int16_t>>& samples, double position, double volume,
                           double pitch, double soundStart, double soundEnd) {
    if (!movie.container || !movie.audio || !samples || !(pitch > 0) || !std::isfinite(pitch)) return;
    const int64_t n = int64_t(samples->size() / 2);
    if (n <= 0) return;
    auto nearest = [](double x) { return std::floor(x + 0.5); };
    const double length = nearest(double(n) / pitch + (soundEnd - soundStart) * AudioRate);
    if (!(length > 0) || !std::isfinite(length)) return;
    MovieSound sound;
    sound.samples = samples;
    sound.count = n;
    sound.start = int64_t(nearest(std::max(position, 0.0) * AudioRate));
    sound.offset = int64_t(nearest(std::max(soundStart, 0.0) * AudioRate));
    sound.length = int64_t(std::min(length, 9e15));
    sound.volume = volume;
    sound.pitch = pitch;
    movie.sounds.push_back(std::move(sound));
}

unsigned char* MovieWriter::Staging() { return movie.container ? movie.staging.data() : nullptr; }

int64_t MovieWriter::Frame() {
    if (!movie.container) return Fail("CppProject::lib_movie_frame", QStringLiteral("lib_movie_frame: no movie is open"), __LINE__);
    try {
        WriteFrame();
        return 0;
    } catch (const MovieFailure& failure) {
        return Fail("CppProject::lib_movie_frame", failure.text, __LINE__);
    }
}

int64_t MovieWriter::Done() {
    if (!movie.container) return Fail("CppProject::lib_movie_done", QStringLiteral("lib_movie_done: no movie is open"), __LINE__);
    try {
        FinishMovie();
        return 0;
    } catch (const MovieFailure& failure) {
        // The file is unusable; a later start begins from nothing.
        ReleaseMovie();
        return Fail("CppProject::lib_movie_done", failure.text, __LINE__);
    }
}

bool MovieWriter::IsOpen() { return movie.container != nullptr; }
int64_t MovieWriter::Width() { return movie.width; }
int64_t MovieWriter::Height() { return movie.height; }
bool MovieWriter::HasAudio() { return movie.audio; }

MovieEncoderInfo MovieWriter::VideoEncoderInfo() {
    MovieEncoderInfo info;
    const AVCodecContext* encoder = movie.videoEncoder;
    if (!encoder) return info;
    info.name = QString::fromUtf8(encoder->codec->name);
    info.codecId = encoder->codec_id;
    info.bitRate = encoder->bit_rate;
    info.gopSize = encoder->gop_size;
    info.maxBFrames = encoder->max_b_frames;
    info.pixelFormat = QString::fromUtf8(av_get_pix_fmt_name(encoder->pix_fmt));
    info.profile = movie.videoProfile;
    return info;
}

QString MovieWriter::FileInfo(const QString& fileName) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, fileName.toUtf8().constData(), nullptr, nullptr) < 0) return QString();
    struct InputClose {
        AVFormatContext*& f;
        ~InputClose() { avformat_close_input(&f); }
    } release{input};
    if (avformat_find_stream_info(input, nullptr) < 0) return QString();
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return QString();
    AVPacket* packet = av_packet_alloc();
    if (!packet) return QString();
    int64_t count = 0;
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream) ++count;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const AVCodecParameters* parameters = input->streams[stream]->codecpar;
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id)))
        .arg(parameters->width)
        .arg(parameters->height)
        .arg(count);
}

}  // namespace CppProject
