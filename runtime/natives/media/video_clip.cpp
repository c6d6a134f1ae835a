// The video decoder worker and its frame cache, on FFmpeg: one thread per
// clip owns the demuxer and decoder; the cache and the request fields are
// shared with the GUI thread under the clip's lock.
#include "runtime/natives/media/video_clip.h"

#include "runtime/log/log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace CppProject {

namespace {

constexpr int64_t None = INT64_MIN;
std::atomic<int64_t> framesDecoded{0};

using Clock = std::chrono::steady_clock;

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

}  // namespace

struct VideoClip::State {
    // Fixed at open.
    int width = 0, height = 0;  // decoded picture size
    int64_t duration = 0;
    double frameRate = 30.0;
    int rotation = 0;
    double pixelAspect = 1.0;
    QString path;

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake, reply;
    std::atomic<bool> stop{false};

    // Guarded by lock.
    bool opened = false, openSucceeded = false;
    int64_t requestedTime = 0;
    int64_t requestSerial = 0, servedSerial = 0;
    bool playing = false;
    int64_t lastAsked = None;
    VideoFrameCache cache;
    int64_t firstSampleTime = -1, lastSampleTime = -1;
    Clock::time_point lastUse = Clock::now();
    bool ended = false;

    // Worker only.
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startTime = 0;  // stream time of the first picture
    bool draining = false;  // the demuxer ended; the decoder is being emptied
    int64_t readTime = -1, readEnd = -1;

    int64_t FrameDuration() const { return int64_t(TicksPerSecond / std::max(frameRate, 1.0)); }

    // ---- shared helpers (lock held) ----
    int64_t ClampTime(int64_t t) const {
        if (duration > 0) t = std::min(t, duration - 1);
        t = std::max<int64_t>(t, 0);
        if (lastSampleTime >= 0) t = std::min(t, lastSampleTime);
        if (firstSampleTime > 0) t = std::max(t, firstSampleTime);
        return t;
    }
    bool PrefetchWanted() const {
        if (!playing || ended || readTime < 0 || lastAsked == None) return false;
        int64_t limit = lastAsked + 6 * FrameDuration();
        if (duration > 0) limit = std::min(limit, duration);
        return readEnd >= lastAsked - FrameDuration() && readEnd < limit;
    }

    // ---- worker side ----
    bool OpenFile();
    void Release();
    FramePtr ReadSample(int64_t& time, int64_t& sampleDuration);
    std::shared_ptr<const VideoPicture> ToPicture(const AVFrame* frame);
    void StoreFrame(const AVFrame* frame, int64_t time, int64_t sampleDuration, int64_t coverStart);
    void MarkEnd();
    int64_t CoverStart(int64_t time) const {
        if (readEnd < 0 || time < readEnd || time >= readEnd + 2 * FrameDuration()) return time;
        return readEnd;
    }
    void DecodeUntil(int64_t t);
    void Main();
};

bool VideoClip::State::OpenFile() {
    const QByteArray file = path.toUtf8();
    auto fail = [&](const QString& why) {
        LogWarning(QStringLiteral("Video: could not open ") + path + QStringLiteral(": ") + why);
        return false;
    };
    if (avformat_open_input(&input, file.constData(), nullptr, nullptr) < 0) return fail(QStringLiteral("unreadable file"));
    if (avformat_find_stream_info(input, nullptr) < 0) return fail(QStringLiteral("no stream information"));
    const AVCodec* codec = nullptr;
    stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return fail(QStringLiteral("no video stream"));
    AVStream* video = input->streams[stream];
    const AVCodecParameters* parameters = video->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0) return false;
    if (parameters->width > MaxSide || parameters->height > MaxSide)
        return fail(QStringLiteral("the picture %1 x %2 is larger than 8192 x 8192").arg(parameters->width).arg(parameters->height));
    decoder = avcodec_alloc_context3(codec);
    if (!decoder || avcodec_parameters_to_context(decoder, parameters) < 0) return fail(QStringLiteral("no decoder"));
    decoder->thread_count = 0;
    if (avcodec_open2(decoder, codec, nullptr) < 0) return fail(QStringLiteral("the decoder does not open"));
    packet = av_packet_alloc();
    if (!packet) return false;
    width = parameters->width;
    height = parameters->height;
    timeBase = video->time_base;
    startTime = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;

    const AVRational rate = av_guess_frame_rate(input, video, nullptr);
    if (rate.num >= 1 && rate.den != 0) frameRate = av_q2d(rate);
    const AVRational aspect = av_guess_sample_aspect_ratio(input, video, nullptr);
    if (aspect.num >= 1 && aspect.den != 0) pixelAspect = av_q2d(aspect);
    if (const uint8_t* matrix = av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        // The matrix gives the counter-clockwise turn; pictures are turned clockwise.
        const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (std::isfinite(angle)) {
            const int degrees = int(std::lround(angle));
            if (degrees % 90 == 0) rotation = ((degrees % 360) + 360) % 360;
        }
    }
    if (input->duration > 0) duration = av_rescale(input->duration, TicksPerSecond, AV_TIME_BASE);
    cache.capacity = VideoClip::CapacityFor(width, height);
    DecodeUntil(0);
    return true;
}

void VideoClip::State::Release() {
    sws_freeContext(scaler);
    scaler = nullptr;
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
}

FramePtr VideoClip::State::ReadSample(int64_t& time, int64_t& sampleDuration) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    for (int reads = 0; reads < 1000; ++reads) {
        const int received = avcodec_receive_frame(decoder, frame.get());
        if (received >= 0) {
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            time = pts == AV_NOPTS_VALUE ? std::max<int64_t>(readEnd, 0)
                                         : av_rescale_q(pts - startTime, timeBase, AVRational{1, int(TicksPerSecond)});
            sampleDuration = av_rescale_q(frame->pkt_duration, timeBase, AVRational{1, int(TicksPerSecond)});
            if (sampleDuration < 1) sampleDuration = FrameDuration();
            ++framesDecoded;
            return frame;
        }
        if (received == AVERROR_EOF || (received != AVERROR(EAGAIN))) return nullptr;
        if (draining) return nullptr;
        const int read = av_read_frame(input, packet);
        if (read < 0) {
            draining = true;
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
    }
    return nullptr;
}

std::shared_ptr<const VideoPicture> VideoClip::State::ToPicture(const AVFrame* frame) {
    if (frame->width != width || frame->height != height) return nullptr;
    scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGBA,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return nullptr;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    uint8_t* planes[1] = {rgba.data()};
    const int stride[1] = {width * 4};
    sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, stride);
    auto picture = std::make_shared<VideoPicture>();
    if (rotation == 0) {
        picture->width = width;
        picture->height = height;
        picture->pixels = std::move(rgba);
        return picture;
    }
    const bool sideways = rotation == 90 || rotation == 270;
    picture->width = sideways ? height : width;
    picture->height = sideways ? width : height;
    picture->pixels.resize(rgba.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int tx, ty;
            if (rotation == 90) tx = height - 1 - y, ty = x;
            else if (rotation == 180) tx = width - 1 - x, ty = height - 1 - y;
            else tx = y, ty = width - 1 - x;
            std::memcpy(&picture->pixels[(size_t(ty) * picture->width + tx) * 4], &rgba[(size_t(y) * width + x) * 4], 4);
        }
    return picture;
}

void VideoClip::State::StoreFrame(const AVFrame* frame, int64_t time, int64_t sampleDuration, int64_t coverStart) {
    std::shared_ptr<const VideoPicture> picture = ToPicture(frame);
    if (!picture) return;
    std::lock_guard<std::mutex> guard(lock);
    cache.Insert(VideoCachedFrame{std::min(coverStart, time), time, sampleDuration, std::move(picture), 0});
}

void VideoClip::State::MarkEnd() {
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    if (readTime >= 0) lastSampleTime = readTime;
}

void VideoClip::State::DecodeUntil(int64_t t) {
    bool seek;
    {
        std::lock_guard<std::mutex> guard(lock);
        seek = ended || readTime < 0 || t < readEnd || t > readEnd + 2 * TicksPerSecond;
    }
    if (seek) {
        const int64_t target = av_rescale_q(t, AVRational{1, int(TicksPerSecond)}, timeBase) + startTime;
        av_seek_frame(input, stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder);
        draining = false;
        readTime = readEnd = -1;
        std::lock_guard<std::mutex> guard(lock);
        ended = false;
    }
    const int64_t keepFrom = t - 6 * FrameDuration();
    FramePtr held;
    int64_t heldTime = 0, heldDuration = 0, heldCover = 0;
    for (int64_t samples = 0; samples < 1000000 && !stop; ++samples) {
        int64_t time = 0, sampleDuration = 0;
        FramePtr frame = ReadSample(time, sampleDuration);
        if (!frame) {
            if (held) StoreFrame(held.get(), heldTime, heldDuration, heldCover);
            MarkEnd();
            return;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            if (firstSampleTime < 0 || time < firstSampleTime) firstSampleTime = time;
        }
        const int64_t cover = CoverStart(time);
        readTime = time;
        readEnd = time + sampleDuration;
        held.reset();
        if (time + sampleDuration > keepFrom) {
            StoreFrame(frame.get(), time, sampleDuration, cover);
        } else {
            // Only pictures near the target are converted.
            held = std::move(frame);
            heldTime = time, heldDuration = sampleDuration, heldCover = cover;
        }
        if (time + sampleDuration > t) return;
    }
}

void VideoClip::State::Main() {
    const bool ok = OpenFile();
    {
        std::lock_guard<std::mutex> guard(lock);
        opened = true;
        openSucceeded = ok;
    }
    reply.notify_all();
    if (!ok) {
        Release();
        return;
    }
    std::unique_lock<std::mutex> guard(lock);
    while (!stop) {
        bool prefetch = false;
        while (!stop && servedSerial == requestSerial) {
            if (PrefetchWanted()) {
                prefetch = true;
                break;
            }
            if (wake.wait_for(guard, std::chrono::seconds(1)) == std::cv_status::timeout && !cache.frames.empty() &&
                Clock::now() - lastUse > std::chrono::seconds(5))
                cache.frames.clear();
        }
        if (stop) break;
        const int64_t serial = requestSerial;
        if (prefetch && serial == servedSerial) {
            guard.unlock();
            int64_t time = 0, sampleDuration = 0;
            if (FramePtr frame = ReadSample(time, sampleDuration)) {
                const int64_t cover = CoverStart(time);
                readTime = time;
                readEnd = time + sampleDuration;
                StoreFrame(frame.get(), time, sampleDuration, cover);
            } else {
                MarkEnd();
            }
            guard.lock();
        } else {
            const int64_t t = ClampTime(requestedTime);
            if (cache.Find(t) >= 0) {
                servedSerial = serial;
            } else {
                guard.unlock();
                DecodeUntil(t);
                guard.lock();
                servedSerial = std::max(servedSerial, serial);
            }
        }
        reply.notify_all();
    }
    guard.unlock();
    Release();
}

std::unique_ptr<VideoClip> VideoClip::Open(const QString& fileName) {
    std::unique_ptr<VideoClip> clip(new VideoClip());
    clip->state = std::make_unique<State>();
    State* s = clip->state.get();
    s->path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    s->worker = std::thread([s] { s->Main(); });
    std::unique_lock<std::mutex> guard(s->lock);
    s->reply.wait(guard, [s] { return s->opened; });
    const bool ok = s->openSucceeded;
    guard.unlock();
    if (!ok) {
        s->worker.join();
        return nullptr;
    }
    return clip;
}

VideoClip::~VideoClip() {
    if (!state) return;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->stop.exchange(true);
    }
    state->wake.notify_all();
    if (state->worker.joinable()) state->worker.join();
}

VideoFrameResult VideoClip::GetFrame(int64_t t, bool wait) {
    State& s = *state;
    const Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> guard(s.lock);
    const Clock::time_point locked = Clock::now();
    s.lastUse = locked;
    int64_t c = s.ClampTime(t);
    if (s.lastAsked != None && c != s.lastAsked) s.playing = c > s.lastAsked && c - s.lastAsked <= 2 * TicksPerSecond;
    s.lastAsked = c;
    int i = s.cache.Find(c);
    if (i < 0 || s.playing) {
        s.requestedTime = t;
        ++s.requestSerial;
        s.wake.notify_one();
    }
    if (i < 0 && wait) {
        const int64_t serial = s.requestSerial;
        s.reply.wait_for(guard, std::chrono::seconds(20), [&] {
            return s.stop || s.servedSerial >= serial || s.cache.Find(s.ClampTime(t)) >= 0;
        });
        c = s.ClampTime(t);
        i = s.cache.Find(c);
    }
    const Clock::time_point end = Clock::now();
    const int64_t totalMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    if (totalMs >= 501) {
        const int64_t lockMs = std::chrono::duration_cast<std::chrono::milliseconds>(locked - start).count();
        LogWrite(QStringLiteral("Video slow frame: %1, lock ms, %2, wait, %3, time, %4")
                     .arg(totalMs)
                     .arg(lockMs)
                     .arg(wait ? 1 : 0)
                     .arg(double(t) / TicksPerSecond));
    }
    if (i < 0) i = s.cache.Nearest(c);
    if (i < 0) return {};
    s.cache.Use(i);
    const VideoCachedFrame& frame = s.cache.frames[size_t(i)];
    return VideoFrameResult{true, frame.picture, frame.sampleTime};
}

int64_t VideoClip::Duration() const { return state->duration; }
double VideoClip::FrameRate() const { return state->frameRate; }
int VideoClip::Rotation() const { return state->rotation; }

int64_t VideoClip::DisplayWidth() const {
    const int64_t stretched = int64_t(std::floor(state->width * state->pixelAspect + 0.5));
    return state->rotation == 90 || state->rotation == 270 ? state->height : stretched;
}

int64_t VideoClip::DisplayHeight() const {
    const int64_t stretched = int64_t(std::floor(state->width * state->pixelAspect + 0.5));
    return state->rotation == 90 || state->rotation == 270 ? stretched : state->height;
}

int64_t VideoClip::PictureWidth() const {
    return state->rotation == 90 || state->rotation == 270 ? state->height : state->width;
}

int64_t VideoClip::PictureHeight() const {
    return state->rotation == 90 || state->rotation == 270 ? state->width : state->height;
}

int64_t VideoClip::CacheCapacity() const { return state->cache.capacity; }

int64_t VideoClip::CachedFrames() const {
    std::lock_guard<std::mutex> guard(state->lock);
    return int64_t(state->cache.frames.size());
}

int VideoFrameCache::Find(int64_t t) const {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].coverStart <= t && t < frames[i].sampleTime + frames[i].duration) return int(i);
    return -1;
}

int VideoFrameCache::Nearest(int64_t t) const {
    int best = -1;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < frames.size(); ++i) {
        const VideoCachedFrame& f = frames[i];
        const int64_t end = f.sampleTime + f.duration;
        const int64_t distance = t < f.coverStart ? f.coverStart - t : t < end ? 0 : t - end + 1;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

void VideoFrameCache::Insert(VideoCachedFrame frame) {
    frame.useSerial = ++useCounter;
    for (VideoCachedFrame& cached : frames)
        if (cached.sampleTime == frame.sampleTime) {
            cached = std::move(frame);
            return;
        }
    if (int64_t(frames.size()) >= capacity) {
        auto oldest = std::min_element(frames.begin(), frames.end(), [](const VideoCachedFrame& a, const VideoCachedFrame& b) {
            return a.useSerial < b.useSerial;
        });
        frames.erase(oldest);
    }
    frames.push_back(std::move(frame));
}

int64_t VideoClip::CapacityFor(int64_t width, int64_t height) {
    const int64_t bytes = std::max<int64_t>(width * height * 4, 1);
    return std::clamp<int64_t>(167772160 / bytes, 14, 64);
}

int64_t VideoClip::FramesDecoded() { return framesDecoded.load(); }

}  // namespace CppProject
