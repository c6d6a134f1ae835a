// Sound decoding: FFmpeg demuxes and decodes the first audio stream of a
// file, libswresample turns it into 16-bit stereo at 44,100 Hz.
#include "runtime/natives/media/sound.h"

#include "runtime/log/log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace CppProject {

namespace {

bool outputAvailable = false;
std::vector<Sound*> liveSounds;

// Output block of the resampler drain, in frames.
constexpr int DrainBlock = 1152;

// A failing step: its fixed text and the line that reports it.
struct DecodeFailure {
    const char* text;
    int line;
};

// Everything one decode allocates; released in reverse order whatever path
// the decode leaves by.
struct DecodeResources {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    uint8_t* block = nullptr;

    ~DecodeResources() {
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (block) av_freep(&block);
        av_packet_free(&packet);
    }
};

}  // namespace

Sound::Sound(const StringType& fileName) : Sound(fileName.ToQString()) {}

Sound::Sound(const QString& fileName) : Asset(AssetKind::Sound, 0) {
    liveSounds.push_back(this);
    Decode(fileName);
}

Sound::~Sound() {
    // A buffer of a device that was closed went with it.
    if (buffer && alcGetCurrentContext()) {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
    }
    liveSounds.erase(std::remove(liveSounds.begin(), liveSounds.end(), this), liveSounds.end());
}

void Sound::SetOutputAvailable(bool available) { outputAvailable = available; }
bool Sound::OutputAvailable() { return outputAvailable; }
const std::vector<Sound*>& Sound::LiveSounds() { return liveSounds; }

void Sound::UploadBuffer() {
    buffer = 0;
    const int64_t frames = FramesHeld();
    if (frames <= 0) return;
    const int64_t bytes = frames * Channels * int64_t(sizeof(int16_t));
    if (bytes > INT_MAX) {
        LogWarningAt("Sound too long for one OpenAL buffer: " + RealToQString(double(frames), 0) + " samples",
                     "CppProject::Sound::UploadBuffer", __LINE__);
        return;
    }
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, AL_FORMAT_STEREO16, samples.data(), ALsizei(bytes), ALsizei(SampleRate));
    buffer = name;
}

void Sound::Decode(const QString& fileName) {
    const auto start = std::chrono::steady_clock::now();
    const QByteArray path = fileName.toUtf8();
    DecodeResources r;
    int64_t inputTotal = 0;

    auto fail = [&](DecodeFailure f) {
        LogWrite(QString::fromLatin1(f.text));
        LogWarningAt(QString::fromLatin1(f.text), "CppProject::Sound::Sound", f.line);
        sample_count = 0;
        samples.clear();
        samples.shrink_to_fit();
    };
#define ZB_SOUND_FAIL(text)                \
    do {                                   \
        fail(DecodeFailure{text, __LINE__}); \
        return;                            \
    } while (0)

    if (avformat_open_input(&r.format, path.constData(), nullptr, nullptr) < 0) ZB_SOUND_FAIL("avformat_open_input failed");
    if (avformat_find_stream_info(r.format, nullptr) < 0) ZB_SOUND_FAIL("avformat_find_stream_info failed");

    r.codec = avcodec_alloc_context3(nullptr);
    if (!r.codec) ZB_SOUND_FAIL("avcodec_alloc_context3 failed");
    int streamIndex = -1;
    for (unsigned i = 0; i < r.format->nb_streams; ++i)
        if (r.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streamIndex = int(i);
            break;
        }
    if (streamIndex < 0) ZB_SOUND_FAIL("No codec found");
    const AVCodecParameters* parameters = r.format->streams[streamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) ZB_SOUND_FAIL("avcodec_find_decoder failed");
    if (avcodec_parameters_to_context(r.codec, parameters) < 0) ZB_SOUND_FAIL("avcodec_parameters_to_context failed");
    if (avcodec_open2(r.codec, decoder, nullptr) < 0) ZB_SOUND_FAIL("avcodec_open2 failed");

    // The decoder's input layout; a stream that names only its channel count
    // gets the usual layout of that count.
    AVChannelLayout inLayout{};
    if (r.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || r.codec->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&inLayout, r.codec->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &r.codec->ch_layout) < 0)
        ZB_SOUND_FAIL("swr_alloc failed");
    const int inChannels = inLayout.nb_channels;
    const int inRate = r.codec->sample_rate;
    const AVSampleFormat inFormat = r.codec->sample_fmt;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;

    r.resampler = swr_alloc();
    if (!r.resampler) {
        av_channel_layout_uninit(&inLayout);
        ZB_SOUND_FAIL("swr_alloc failed");
    }
    av_opt_set_chlayout(r.resampler, "in_chlayout", &inLayout, 0);
    av_opt_set_int(r.resampler, "in_sample_rate", inRate, 0);
    av_opt_set_sample_fmt(r.resampler, "in_sample_fmt", inFormat, 0);
    av_opt_set_chlayout(r.resampler, "out_chlayout", &stereo, 0);
    av_opt_set_int(r.resampler, "out_sample_rate", SampleRate, 0);
    av_opt_set_sample_fmt(r.resampler, "out_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    av_channel_layout_uninit(&inLayout);
    if (inChannels <= 0 || inRate <= 0 || swr_init(r.resampler) < 0) ZB_SOUND_FAIL("swr_init failed");

    r.packet = av_packet_alloc();
    if (!r.packet) ZB_SOUND_FAIL("av_packet_alloc failed");
    r.frame = av_frame_alloc();
    if (!r.frame) ZB_SOUND_FAIL("av_frame_alloc failed");

    // Every decoded frame goes into the resampler, which buffers it; the
    // output is drained below. Frames whose shape differs from the one the
    // resampler was set up with are dropped: it would read them as that shape.
    bool resampleFailed = false;
    auto takeFrames = [&] {
        while (avcodec_receive_frame(r.codec, r.frame) == 0) {
            if (r.frame->format == inFormat && r.frame->sample_rate == inRate &&
                r.frame->ch_layout.nb_channels == inChannels && r.frame->nb_samples > 0) {
                if (swr_convert(r.resampler, nullptr, 0, const_cast<const uint8_t**>(r.frame->extended_data),
                                r.frame->nb_samples) < 0)
                    resampleFailed = true;
                else
                    inputTotal += r.frame->nb_samples;
            }
            av_frame_unref(r.frame);
        }
    };
    while (av_read_frame(r.format, r.packet) >= 0) {
        // Packets of other streams are never offered to the audio decoder.
        if (r.packet->stream_index == streamIndex && avcodec_send_packet(r.codec, r.packet) == 0) takeFrames();
        av_packet_unref(r.packet);
        if (resampleFailed) ZB_SOUND_FAIL("swr_convert failed");
    }
    // The frames the decoder still holds at the end of the file.
    if (avcodec_send_packet(r.codec, nullptr) == 0) takeFrames();
    if (resampleFailed) ZB_SOUND_FAIL("swr_convert failed");

    int lineSize = 0;
    if (av_samples_alloc(&r.block, &lineSize, int(Channels), DrainBlock, AV_SAMPLE_FMT_S16, 0) < 0)
        ZB_SOUND_FAIL("av_samples_alloc failed");
    const int64_t expected = int64_t(double(inputTotal) / (double(inRate) / double(SampleRate)));
    samples.reserve(size_t(std::max<int64_t>(expected, 0) + DrainBlock) * Channels);
    while (sample_count < expected) {
        const int got = swr_convert(r.resampler, &r.block, DrainBlock, nullptr, 0);
        if (got == 0) break;
        if (got < 0) ZB_SOUND_FAIL("swr_convert failed");
        const int bytes = av_samples_get_buffer_size(nullptr, int(Channels), got, AV_SAMPLE_FMT_S16, 1);
        if (bytes < 0) ZB_SOUND_FAIL("av_samples_get_buffer_size failed");
        const int16_t* values = reinterpret_cast<const int16_t*>(r.block);
        samples.insert(samples.end(), values, values + bytes / int(sizeof(int16_t)));
        sample_count += got;
    }
#undef ZB_SOUND_FAIL

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LogWrite("Decoded " + fileName + " into " + RealToQString(double(sample_count), 8) +
             " samples: " + RealToQString(seconds, 8) + "s");
    if (outputAvailable) UploadBuffer();
}

}  // namespace CppProject
