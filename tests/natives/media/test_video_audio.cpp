// The sound of videos: MP4 track timing from the boxes, the WAV writer's
// mixing and header, and extraction lined up with the pictures (late starts,
// gaps, priming samples an edit list skips).
#include "runtime/log/log.h"
#include "runtime/natives/media/movie_writer.h"
#include "runtime/natives/media/mp4_timing.h"
#include "runtime/natives/media/video_audio.h"
#include "runtime/natives/media/wav_writer.h"
#include "tests/natives/media/audio_fixture.h"
#include "tests/natives/media/video_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace CppProject {
namespace {

QByteArray Be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian<decltype(v)>(v, b.data());
    return b;
}
QByteArray Be64(uint64_t v) { return Be32(uint32_t(v >> 32)) + Be32(uint32_t(v)); }
QByteArray Box(const char* type, const QByteArray& payload) { return Be32(uint32_t(8 + payload.size())) + type + payload; }
QByteArray LargeBox(const char* type, const QByteArray& payload) {
    return Be32(1) + type + Be64(uint64_t(16 + payload.size())) + payload;
}
QByteArray Hdlr(const char* handler) { return Box("hdlr", QByteArray(8, '\0') + handler + QByteArray(12, '\0')); }
QByteArray Mdhd0(uint32_t timescale, uint32_t duration) {
    return Box("mdhd", QByteArray(12, '\0') + Be32(timescale) + Be32(duration) + QByteArray(4, '\0'));
}
QByteArray Mdhd1(uint32_t timescale, uint64_t duration) {
    return Box("mdhd", QByteArray(1, '\1') + QByteArray(19, '\0') + Be32(timescale) + Be64(duration) + QByteArray(4, '\0'));
}
QByteArray Elst0(std::vector<int32_t> mediaTimes) {
    QByteArray p = QByteArray(4, '\0') + Be32(uint32_t(mediaTimes.size()));
    for (int32_t t : mediaTimes) p += Be32(1000) + Be32(uint32_t(t)) + Be32(0x10000);
    return Box("edts", Box("elst", p));
}
QByteArray Elst1(int64_t mediaTime) {
    QByteArray p = QByteArray(1, '\1') + QByteArray(3, '\0') + Be32(1) + Be64(1000) + Be64(uint64_t(mediaTime)) + Be32(0x10000);
    return Box("edts", Box("elst", p));
}

class VideoAudio : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(name); }
    bool Write(const char* name, const QByteArray& data) {
        QFile f(Path(name));
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
    // The frames of a 16-bit stereo WAV file.
    std::vector<int16_t> ReadWav(const char* name) {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        if (all.size() < 44) return {};
        std::vector<int16_t> samples(size_t(all.size() - 44) / 2);
        std::memcpy(samples.data(), all.constData() + 44, samples.size() * 2);
        return samples;
    }
};

TEST_F(VideoAudio, TrackTimingFromTheBoxes) {
    const QByteArray video = Box("trak", Box("mdia", Hdlr("vide") + Mdhd0(600, 6000)) + Elst0({0}));
    struct Case {
        const char* name;
        QByteArray file;
        const char* handler;
        bool found;
        double editStart, duration;
    } cases[] = {
        {"v0", Box("ftyp", "isom") + Box("moov", video + Box("trak", Box("mdia", Hdlr("soun") + Mdhd0(44100, 441000)) + Elst0({-1, 1024}))),
         "soun", true, 1024.0 / 44100, 10.0},
        {"video track", Box("moov", video), "vide", true, 0.0, 10.0},
        {"v1 and 64-bit sizes", LargeBox("moov", Box("trak", Elst1(2048) + Box("mdia", Hdlr("soun") + Mdhd1(48000, 96000)))),
         "soun", true, 2048.0 / 48000, 2.0},
        {"no edit list", Box("moov", Box("trak", Box("mdia", Hdlr("soun") + Mdhd0(1000, 500)))), "soun", true, 0.0, 0.5},
        {"only empty edits", Box("moov", Box("trak", Box("mdia", Hdlr("soun") + Mdhd0(1000, 500)) + Elst0({-1}))), "soun",
         true, 0.0, 0.5},
        {"moov to the end of the file", Box("ftyp", "isom") + Be32(0) + "moov" + Box("trak", Box("mdia", Hdlr("soun") + Mdhd0(10, 20))),
         "soun", true, 0.0, 2.0},
        {"no such track", Box("moov", video), "soun", false, 0, 0},
        {"timescale 0", Box("moov", Box("trak", Box("mdia", Hdlr("soun") + Mdhd0(0, 500)))), "soun", false, 0, 0},
        {"box larger than the file", Be32(4000) + "moov" + video, "vide", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write("t.mp4", c.file));
        const Mp4Timing timing = Mp4TrackTiming(Path("t.mp4"), c.handler);
        EXPECT_EQ(timing.found, c.found);
        EXPECT_DOUBLE_EQ(timing.editStart, c.editStart);
        EXPECT_DOUBLE_EQ(timing.duration, c.duration);
    }
    EXPECT_FALSE(Mp4TrackTiming(Path("missing.mp4"), "soun").found);
}

TEST_F(VideoAudio, AMoovOver256MiBIsNotRead) {
    const QByteArray head = Be32(268435456 + 9) + "moov" + Box("trak", Box("mdia", Hdlr("vide") + Mdhd0(600, 6000)));
    QFile f(Path("big.mp4"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    ASSERT_TRUE(f.resize(268435456 + 9));  // sparse
    f.close();
    EXPECT_FALSE(Mp4TrackTiming(Path("big.mp4"), "vide").found);
}

TEST_F(VideoAudio, WavWriterMixesDownDropsAndWritesItsHeader) {
    WavWriter wav;
    ASSERT_TRUE(wav.Open(Path("w.wav"), 44100));
    const int16_t surround[12] = {10000, 10000, 10000, 10000, 10000, 10000, 1, 2, 3, 4, 5, 6};
    wav.WriteFrames(surround, 2, 6);
    const int16_t mono[2] = {-300, 32767};
    wav.WriteFrames(mono, 2, 1);
    const int16_t three[3] = {30000, -30000, 30000};
    wav.WriteFrames(three, 1, 3);
    wav.WriteSilence(2);
    ASSERT_TRUE(wav.Finish());
    const std::vector<int16_t> expected = {14485, 14485, 4, 5, -300, -300, 32767, 32767,
                                           int16_t(std::lround(0.6 * (30000 + 0.7071 * 30000))),
                                           int16_t(std::lround(0.6 * (-30000 + 0.7071 * 30000))), 0, 0, 0, 0};
    EXPECT_EQ(ReadWav("w.wav"), expected);
    QFile f(Path("w.wav"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(44);
    EXPECT_EQ(header.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<uint32_t>(header.constData() + 4), 36u + 7 * 4);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(header.constData() + 28), 44100u * 4);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(header.constData() + 40), 7u * 4);

    ASSERT_TRUE(wav.Open(Path("d.wav"), 44100));
    std::vector<int16_t> ramp;
    for (int i = 0; i < 10; ++i) ramp.insert(ramp.end(), {int16_t(i), int16_t(-i)});
    wav.WriteFrames(ramp.data(), 10, 2);
    wav.DropLeadingFrames(3);
    wav.WriteFrames(ramp.data(), 1, 2);
    ASSERT_TRUE(wav.Finish());
    std::vector<int16_t> kept(ramp.begin() + 6, ramp.end());
    kept.insert(kept.end(), {0, 0});
    EXPECT_EQ(ReadWav("d.wav"), kept);
}

TEST_F(VideoAudio, LateStartsAndGapsBecomeSilence) {
    struct Case {
        const char* name;
        std::vector<TestMedia::PcmChunk> chunks;
        int64_t soundStart, secondStart;  // frames where the chunks land
    } cases[] = {
        {"0.5 s late", {{22050, 4410, 1000}, {26460, 4410, 2000}}, 22050, 26460},
        {"30 ms gap filled", {{0, 4410, 1000}, {4410 + 1323, 4410, 2000}}, 0, 4410 + 1323},
        {"10 ms gap kept closed", {{0, 4410, 1000}, {4410 + 441, 4410, 2000}}, 0, 4410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TestMedia::WritePcmTrack(Path("p.mkv"), 2, c.chunks));
        const double seconds = VideoAudioExtract(Path("p.mkv"), Path("p.wav"));
        EXPECT_GT(seconds, 0);
        const std::vector<int16_t> s = ReadWav("p.wav");
        ASSERT_GT(s.size(), size_t(c.secondStart + 10) * 2);
        if (c.soundStart > 0) {
            EXPECT_EQ(s[size_t(c.soundStart - 1) * 2], 0);
        }
        EXPECT_EQ(s[size_t(c.soundStart) * 2], 1000);
        EXPECT_EQ(s[size_t(c.secondStart - 1) * 2], c.secondStart == c.soundStart + 4410 ? 1000 : 0);
        EXPECT_EQ(s[size_t(c.secondStart) * 2 + 1], 2000);
        EXPECT_NEAR(seconds, double(s.size() / 2) / 44100, 1e-9);
    }
}

TEST_F(VideoAudio, FilesWithoutSoundGiveZeroAndNoFile) {
    ASSERT_TRUE(TestMedia::WriteTestVideo(Path("v.mp4"), TestMedia::TestVideo{}));
    ASSERT_TRUE(Write("junk.mp4", "not a movie at all"));
    for (const char* name : {"v.mp4", "junk.mp4", "missing.mp4"}) {
        EXPECT_EQ(VideoAudioExtract(Path(name), Path("out.wav")), 0) << name;
        EXPECT_FALSE(QFile::exists(Path("out.wav"))) << name;
    }
}

TEST_F(VideoAudio, PrimingAnEditListSkipsIsRemovedOnlyWhenTheDecoderKeptIt) {
    // An AAC track from the movie writer: the encoder's 1024 priming frames
    // sit behind an edit list starting at 1024 / 44100.
    MovieWriter::Set(64, 48, 100000, 10, 1, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("a.mp4"), "mp4"), 0);
    auto tone = std::make_shared<std::vector<int16_t>>();
    for (int i = 0; i < 22050; ++i) tone->insert(tone->end(), 2, int16_t(12000 * std::sin(2 * M_PI * 500 * i / 44100.0)));
    MovieWriter::AddSound(tone, 0.5, 1, 1, 0, 0);
    for (int i = 0; i < 10; ++i) {
        std::memset(MovieWriter::Staging(), 0, 64 * 48 * 4);
        ASSERT_EQ(MovieWriter::Frame(), 0);
    }
    ASSERT_EQ(MovieWriter::Done(), 0);
    const Mp4Timing timing = Mp4TrackTiming(Path("a.mp4"), "soun");
    ASSERT_TRUE(timing.found);
    ASSERT_DOUBLE_EQ(timing.editStart, 1024.0 / 44100);

    // The onset of the tone, in frames.
    auto onset = [&](const char* name) {
        const std::vector<int16_t> s = ReadWav(name);
        for (size_t i = 0; i < s.size() / 2; ++i)
            if (std::abs(s[i * 2]) > 3000) return int64_t(i);
        return int64_t(-1);
    };
    struct Case {
        bool demuxerEditLists;
        const char* removed;
    } cases[] = {{false, "removed, 1"}, {true, "removed, 0"}};
    int64_t onsets[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].removed);
        LogCapture log;
        const double seconds = VideoAudioExtract(Path("a.mp4"), Path(i ? "b.wav" : "c.wav"), cases[i].demuxerEditLists);
        EXPECT_GT(seconds, 0.9);
        ASSERT_EQ(log.Lines().filter("Video sound edit list skip:").size(), 1) << log.Lines().join("\n").toStdString();
        EXPECT_TRUE(log.Lines().filter("Video sound edit list skip:")[0].endsWith(cases[i].removed));
        onsets[i] = onset(i ? "b.wav" : "c.wav");
    }
    // Either way the tone starts where it was placed.
    EXPECT_NEAR(double(onsets[0]), 22050, 200);
    EXPECT_NEAR(double(onsets[1]), 22050, 200);
}

}  // namespace
}  // namespace CppProject
