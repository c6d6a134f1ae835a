// Sound decoding: files written by the test decode to 16-bit stereo at
// 44,100 Hz; unusable files give an empty sound and name the failing step.
#include "runtime/log/log.h"
#include "runtime/natives/media/sound.h"
#include "tests/natives/media/wav_fixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
namespace {

using TestMedia::WriteWav;

class SoundDecode : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LogSetFolder(dir.path());
    }
    void TearDown() override { LogSetFolder(QString()); }
    QString Path(const char* name) const { return dir.filePath(name); }
};

TEST_F(SoundDecode, StereoAt44100IsKeptSampleForSample) {
    std::vector<int16_t> data;
    for (int i = 0; i < 3000; ++i) {
        data.push_back(int16_t(i * 7 - 10000));
        data.push_back(int16_t(-i * 3 + 500));
    }
    data[0] = -32768;
    data[1] = 32767;
    ASSERT_TRUE(WriteWav(Path("a.wav"), 44100, 2, data));
    LogCapture log;
    Sound sound(Path("a.wav"));
    EXPECT_EQ(sound.kind, AssetKind::Sound);
    EXPECT_EQ(Asset::FindOfKind(sound.id, AssetKind::Sound), &sound);
    ASSERT_EQ(sound.sample_count, 3000);
    EXPECT_EQ(sound.samples, data);
    EXPECT_EQ(sound.buffer, 0u) << "no sound output is open";
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("Decoded " + Path("a.wav") + " into 3000 samples: ")) << log.Lines()[0].toStdString();
    EXPECT_TRUE(log.Lines()[0].endsWith("s"));
}

TEST_F(SoundDecode, Mono48000BecomesStereo44100) {
    // One second of a 441 Hz sine at 48,000 Hz.
    std::vector<int16_t> data;
    for (int i = 0; i < 48000; ++i) data.push_back(int16_t(std::lround(20000 * std::sin(2 * M_PI * 441 * i / 48000.0))));
    ASSERT_TRUE(WriteWav(Path("m.wav"), 48000, 1, data));
    Sound sound(Path("m.wav"));
    // Expected output 48,000 x 44,100 / 48,000; the drain stops within one block past it.
    EXPECT_GE(sound.sample_count, 44100);
    EXPECT_LT(sound.sample_count, 44100 + 1152);
    ASSERT_EQ(int64_t(sound.samples.size()), sound.sample_count * 2);
    int16_t peak = 0;
    for (int64_t f = 1000; f < 43000; ++f) {
        const int16_t l = sound.samples[size_t(2 * f)], r = sound.samples[size_t(2 * f + 1)];
        // Mono goes to both sides alike (the mixer may scale it).
        ASSERT_NEAR(l, r, 1) << f;
        peak = std::max<int16_t>(peak, l);
    }
    EXPECT_GT(peak, 10000);
    EXPECT_LE(peak, 20100);
    // 441 Hz at 44,100 Hz: one period every 100 frames.
    const int16_t a = sound.samples[2 * 5000], b = sound.samples[2 * 5100];
    EXPECT_NEAR(a, b, 400);
}

TEST_F(SoundDecode, FileCutShortKeepsWhatItHolds) {
    std::vector<int16_t> data(2 * 500, 1234);
    ASSERT_TRUE(WriteWav(Path("cut.wav"), 44100, 2, data, /*declaredFrames=*/100000));
    Sound sound(Path("cut.wav"));
    EXPECT_EQ(sound.sample_count, 500);
    EXPECT_EQ(sound.FramesHeld(), 500);
    EXPECT_EQ(sound.samples, data);
}

TEST_F(SoundDecode, UnusableFilesGiveAnEmptySoundAndNameTheStep) {
    QFile text(Path("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a sound file at all, just some words\n");
    text.close();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("picture.png")));

    struct Case {
        const char* file;
        const char* step;
    } cases[] = {
        {"missing.wav", "avformat_open_input failed"},
        {"notes.wav", "avformat_open_input failed"},
        {"picture.png", "No codec found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        Sound sound(Path(c.file));
        EXPECT_EQ(sound.sample_count, 0);
        EXPECT_TRUE(sound.samples.empty());
        EXPECT_EQ(sound.buffer, 0u);
        // The step as a plain line, then as a warning naming the constructor.
        const QStringList lines = log.Lines();
        ASSERT_EQ(lines.size(), 2) << lines.join(" | ").toStdString();
        EXPECT_EQ(lines[0], QString(c.step));
        EXPECT_TRUE(lines[1].startsWith(QString("[WARNING] ") + c.step + " in CppProject::Sound::Sound:"))
            << lines[1].toStdString();
        // Still a registered asset, so the caller can destroy it by id.
        EXPECT_EQ(Asset::FindOfKind(sound.id, AssetKind::Sound), &sound);
    }
}

}  // namespace
}  // namespace CppProject
