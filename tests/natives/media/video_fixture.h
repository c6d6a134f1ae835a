// Reading back the videos the media tests write: every frame of the best
// video stream as RGBA8.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace CppProject::TestMedia {

struct DecodedVideo {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;  // width x height x 4 each
};

inline DecodedVideo DecodeVideo(const QString& path) {
    DecodedVideo out;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(input, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder) {
        avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        out.width = decoder->width;
        out.height = decoder->height;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                              out.width, out.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                              nullptr, nullptr);
                std::vector<uint8_t> rgba(size_t(out.width) * out.height * 4);
                uint8_t* planes[1] = {rgba.data()};
                const int stride[1] = {out.width * 4};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, stride);
                out.frames.push_back(std::move(rgba));
            }
        };
        while (av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&input);
    return out;
}

// Peak signal-to-noise ratio of the colour channels, in dB.
inline double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    int64_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    if (count == 0) return 0;
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / count));
}

}  // namespace CppProject::TestMedia
