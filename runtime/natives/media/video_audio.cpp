// Sound extraction from videos through FFmpeg into a WAV file.
#include "runtime/natives/media/video_audio.h"

#include "runtime/log/log.h"
#include "runtime/natives/media/mp4_timing.h"
#include "runtime/natives/media/wav_writer.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace CppProject {

namespace {

constexpr int Rate = 44100;
constexpr int64_t Ticks = 10000000;

int64_t Nearest(double x) { return int64_t(std::floor(x + 0.5)); }

struct Reader {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Reader() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }
};

}  // namespace

double VideoAudioExtract(const QString& source, const QString& destination, bool demuxerEditLists) {
    Reader r;
    AVDictionary* options = nullptr;
    if (!demuxerEditLists) av_dict_set(&options, "ignore_editlist", "1", 0);
    const int opened = avformat_open_input(&r.input, source.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(r.input, nullptr) < 0) return 0;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(r.input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return 0;
    r.decoder = avcodec_alloc_context3(codec);
    if (!r.decoder || avcodec_parameters_to_context(r.decoder, r.input->streams[stream]->codecpar) < 0 ||
        avcodec_open2(r.decoder, codec, nullptr) < 0) {
        LogWarning(QStringLiteral("Video: no PCM output for the sound of ") + source);
        return -1;
    }
    const AVRational timeBase = r.input->streams[stream]->time_base;
    const int64_t duration = r.input->duration > 0 ? av_rescale(r.input->duration, Ticks, AV_TIME_BASE) : 0;
    // Silence never reaches past the file's end, whatever the timestamps say.
    const int64_t durationFrames = duration > 0 ? Nearest(double(duration) * Rate / Ticks) : INT64_MAX;

    WavWriter wav;
    if (!wav.Open(destination, Rate)) {
        LogWarning(QStringLiteral("Video: could not write ") + destination);
        return -1;
    }
    r.packet = av_packet_alloc();
    r.frame = av_frame_alloc();
    if (!r.packet || !r.frame) return -1;

    int64_t skip = 0, decoded = 0, firstTime = 0;
    bool first = true;
    int channels = 0;
    std::vector<int16_t> block;

    // One decoded frame, resampled to 16 bits at 44,100 Hz in its own channels.
    auto take = [&](AVFrame* in) {
        if (!r.resampler || channels != in->ch_layout.nb_channels) {
            swr_free(&r.resampler);
            channels = in->ch_layout.nb_channels;
            if (swr_alloc_set_opts2(&r.resampler, &in->ch_layout, AV_SAMPLE_FMT_S16, Rate, &in->ch_layout,
                                    AVSampleFormat(in->format), in->sample_rate, 0, nullptr) < 0 ||
                swr_init(r.resampler) < 0) {
                swr_free(&r.resampler);
                return;
            }
        }
        const int capacity = int(av_rescale_rnd(swr_get_delay(r.resampler, in->sample_rate) + in->nb_samples, Rate,
                                                in->sample_rate, AV_ROUND_UP)) + 16;
        block.resize(size_t(capacity) * channels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(block.data())};
        const int n = swr_convert(r.resampler, out, capacity, const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
        if (n <= 0) return;
        const int64_t pts = in->best_effort_timestamp != AV_NOPTS_VALUE ? in->best_effort_timestamp : in->pts;
        const int64_t time = pts == AV_NOPTS_VALUE ? av_rescale(wav.FramesWritten(), Ticks, Rate)
                                                   : av_rescale_q(pts, timeBase, AVRational{1, int(Ticks)});
        const int64_t p = std::min(Nearest(double(time) * Rate / Ticks), durationFrames);
        if (first) {
            if (p < 1) skip = -p;
            else wav.WriteSilence(p);
            firstTime = time;
            first = false;
        } else if (wav.FramesWritten() + Rate / 50 < p) {
            wav.WriteSilence(p - wav.FramesWritten());
        }
        const int64_t d = std::min<int64_t>(skip, n);
        skip -= d;
        wav.WriteFrames(block.data() + d * channels, n - d, channels);
        decoded += n;
    };
    auto drain = [&] {
        while (avcodec_receive_frame(r.decoder, r.frame) >= 0) {
            take(r.frame);
            av_frame_unref(r.frame);
        }
    };
    while (av_read_frame(r.input, r.packet) >= 0) {
        if (r.packet->stream_index == stream && avcodec_send_packet(r.decoder, r.packet) >= 0) drain();
        av_packet_unref(r.packet);
    }
    avcodec_send_packet(r.decoder, nullptr);
    drain();

    auto finish = [&](double result) {
        if (wav.Finish()) return result;
        QFile::remove(destination);
        return -1.0;
    };
    if (decoded > 0) {
        if (firstTime >= 0) {
            const Mp4Timing timing = Mp4TrackTiming(source, "soun");
            if (timing.found && timing.editStart > 0 && timing.editStart < 1) {
                const int64_t k = Nearest(Rate * timing.editStart), l = Nearest(Rate * timing.duration);
                const bool removed = std::llabs(decoded - l) <= std::llabs(k + decoded - l);
                LogWrite(QStringLiteral("Video sound edit list skip: %1, track, %2, decoded, %3, removed, %4")
                             .arg(timing.editStart)
                             .arg(timing.duration)
                             .arg(double(decoded) / Rate)
                             .arg(removed ? 1 : 0));
                if (removed) wav.DropLeadingFrames(std::min(k, wav.FramesWritten()));
            }
        }
        if (duration > 0) wav.WriteSilence(durationFrames - wav.FramesWritten());
        return finish(double(wav.FramesWritten()) / Rate);
    }
    // The stream held no sound: no file is left behind.
    wav.Finish();
    QFile::remove(destination);
    return 0;
}

}  // namespace CppProject
