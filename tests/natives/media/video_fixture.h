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
#include <libavutil/display.h>
#include <libavutil/opt.h>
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

// The colour of test frame i: red and green carry the frame number.
inline void FrameColour(int i, uint8_t rgb[3]) {
    rgb[0] = uint8_t((i % 16) * 16 + 8);
    rgb[1] = uint8_t((i / 16 % 16) * 16 + 8);
    rgb[2] = 128;
}

// The frame number a decoded picture shows (its centre pixel).
inline int FrameNumber(const uint8_t* rgba) { return int(rgba[0]) / 16 + int(rgba[1]) / 16 * 16; }

struct TestVideo {
    int width = 64, height = 48, frames = 10, fps = 10;
    AVRational pixelAspect{1, 1};
    int rotation = 0;     // clockwise degrees stored as display-matrix metadata
    bool marker = false;  // a red top-left quadrant instead of the frame colour
    bool h264 = false;    // libx264 in place of MPEG-4 part 2 (which stops at 8191 pixels)
};

// An MPEG-4 part 2 (or H.264) file of uniformly coloured frames (FrameColour), every
// frame a key frame so that seeks land exactly.
inline bool WriteTestVideo(const QString& path, const TestVideo& v) {
    AVFormatContext* out = nullptr;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.constData()) < 0) return false;
    const AVCodec* codec = v.h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = v.width;
    enc->height = v.height;
    enc->time_base = AVRational{1, v.fps};
    enc->framerate = AVRational{v.fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->gop_size = 1;
    enc->bit_rate = 2000000;
    enc->sample_aspect_ratio = v.pixelAspect;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0;
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->time_base = enc->time_base;
    stream->sample_aspect_ratio = v.pixelAspect;
    avcodec_parameters_from_context(stream->codecpar, enc);
    if (v.rotation) {
        auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 36));
        av_display_rotation_set(matrix, v.rotation);  // clockwise
    }
    ok = ok && avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) >= 0) {
            if (packet->duration <= 0) packet->duration = 1;
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = 0;
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int i = 0; ok && i <= v.frames; ++i) {
        if (i == v.frames) {
            avcodec_send_frame(enc, nullptr);
            drain();
            break;
        }
        AVFrame* frame = av_frame_alloc();
        frame->format = enc->pix_fmt;
        frame->width = v.width;
        frame->height = v.height;
        av_frame_get_buffer(frame, 0);
        uint8_t rgb[3];
        FrameColour(i, rgb);
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                double r = rgb[0], g = rgb[1], b = rgb[2];
                if (v.marker) {
                    const bool red = x < v.width / 2 && y < v.height / 2;
                    r = red ? 255 : 0, g = 0, b = 0;
                }
                frame->data[0][y * frame->linesize[0] + x] = uint8_t(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
                if (x % 2 == 0 && y % 2 == 0) {
                    frame->data[1][y / 2 * frame->linesize[1] + x / 2] = uint8_t(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
                    frame->data[2][y / 2 * frame->linesize[2] + x / 2] = uint8_t(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
                }
            }
        frame->pts = i;
        avcodec_send_frame(enc, frame);
        av_frame_free(&frame);
        drain();
    }
    ok = ok && av_write_trailer(out) >= 0;
    av_packet_free(&packet);
    avcodec_free_context(&enc);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace CppProject::TestMedia
