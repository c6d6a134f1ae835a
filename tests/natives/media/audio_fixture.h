// PCM sound tracks written through FFmpeg for the extraction tests: chunks of
// constant samples at chosen start frames, in a Matroska file.
#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace CppProject::TestMedia {

struct PcmChunk {
    int64_t start;   // frame at 44,100 Hz
    int64_t frames;
    int16_t value;   // every sample of every channel
};

inline bool WritePcmTrack(const QString& path, int channels, const std::vector<PcmChunk>& chunks) {
    AVFormatContext* out = nullptr;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", file.constData()) < 0) return false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->time_base = AVRational{1, 44100};
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_PCM_S16LE;
    par->sample_rate = 44100;
    av_channel_layout_default(&par->ch_layout, channels);
    par->bits_per_coded_sample = 16;
    par->block_align = channels * 2;
    bool ok = avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    for (const PcmChunk& chunk : chunks) {
        if (!ok) break;
        std::vector<int16_t> data(size_t(chunk.frames * channels), chunk.value);
        AVPacket* packet = av_packet_alloc();
        av_new_packet(packet, int(data.size() * 2));
        std::memcpy(packet->data, data.data(), data.size() * 2);
        packet->pts = packet->dts = chunk.start;
        packet->duration = chunk.frames;
        packet->stream_index = 0;
        av_packet_rescale_ts(packet, AVRational{1, 44100}, stream->time_base);
        ok = av_interleaved_write_frame(out, packet) >= 0;
        av_packet_free(&packet);
    }
    ok = ok && av_write_trailer(out) >= 0;
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace CppProject::TestMedia
