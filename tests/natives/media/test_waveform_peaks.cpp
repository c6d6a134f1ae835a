// Waveform peaks per 441 frames, scanned in parallel, never past the data.
#include "runtime/log/log.h"
#include "runtime/natives/media/sound.h"
#include "runtime/natives/media/waveform_peaks.h"
#include "tests/natives/media/wav_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace CppProject {
namespace {

using TestMedia::WriteWav;

// A sound with the given frames; the file is written and decoded.
std::unique_ptr<Sound> MakeSound(const QTemporaryDir& dir, const std::vector<int16_t>& interleaved) {
    const QString path = dir.filePath("s.wav");
    EXPECT_TRUE(WriteWav(path, 44100, 2, interleaved));
    return std::make_unique<Sound>(path);
}

bool IsUndefined(const VarType& v) { return v.storage == VarType::TUndefined; }

class WaveformPeaks_ : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override { LogSetFolder(dir.path()); }
    void TearDown() override { LogSetFolder(QString()); }
};

TEST_F(WaveformPeaks_, BlocksOf441FramesAndAnUndefinedLastElement) {
    struct Case {
        const char* name;
        int frames;
        int16_t left, right;  // every frame of the sound
        int64_t length;       // array length
        double hi, lo;        // element 0 when there is a block
    } cases[] = {
        {"shorter than a block", 440, 1000, -1000, 1, 0, 0},
        {"exactly one block", 441, 16000, -8000, 2, 16000 / 32767.0, -8000 / 32767.0},
        {"silence", 441, 0, 0, 2, 0, 0},
        {"all positive", 441, 5, 300, 2, 300 / 32767.0, 0},
        {"all negative", 441, -5, -300, 2, 0, -300 / 32767.0},
        {"full scale negative", 441, -32768, 32767, 2, 1.0, -32768 / 32767.0},
        {"tail after the last block is not scanned", 500, 100, 100, 2, 100 / 32767.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> data;
        for (int i = 0; i < c.frames; ++i) {
            data.push_back(c.left);
            data.push_back(c.right);
        }
        auto sound = MakeSound(dir, data);
        ASSERT_EQ(sound->sample_count, c.frames);
        ArrType hi, lo;
        hi.Push(VarType(7.0));  // old elements go
        WaveformPeaks(*sound, hi, lo);
        ASSERT_EQ(hi.length, c.length);
        ASSERT_EQ(lo.length, c.length);
        EXPECT_TRUE(IsUndefined(hi.data[c.length - 1]));
        EXPECT_TRUE(IsUndefined(lo.data[c.length - 1]));
        if (c.length == 2) {
            ASSERT_EQ(hi.data[0].storage, VarType::TReal);
            EXPECT_DOUBLE_EQ(hi.data[0].real, c.hi);
            EXPECT_DOUBLE_EQ(lo.data[0].real, c.lo);
        }
    }
}

TEST_F(WaveformPeaks_, EachBlockHasItsOwnPeaksAcrossBothChannels) {
    const int blocks = 300;
    std::vector<int16_t> data(size_t(blocks) * 441 * 2, 0);
    for (int b = 0; b < blocks; ++b) {
        // One loud sample per block, alternating channels, at varying places.
        const size_t at = size_t(b) * 882 + size_t((b * 37) % 882);
        data[at] = int16_t(b * 100);
        data[at + (at % 2 ? -1 : 1)] = int16_t(-b * 50);
    }
    auto sound = MakeSound(dir, data);
    ArrType hi, lo;
    EXPECT_EQ(WaveformPeaks(*sound, hi, lo), blocks);
    ASSERT_EQ(hi.length, blocks + 1);
    for (int b = 0; b < blocks; ++b) {
        ASSERT_DOUBLE_EQ(hi.data[b].real, b * 100 / 32767.0) << b;
        ASSERT_DOUBLE_EQ(lo.data[b].real, -b * 50 / 32767.0) << b;
    }
}

TEST_F(WaveformPeaks_, FrameCountBeyondTheDataIsNotRead) {
    auto sound = MakeSound(dir, std::vector<int16_t>(2 * 882, 200));
    // A count that claims ten blocks over data of two.
    sound->sample_count = 4410;
    sound->samples.shrink_to_fit();
    ArrType hi, lo;
    EXPECT_EQ(WaveformPeaks(*sound, hi, lo), 10);
    ASSERT_EQ(hi.length, 11);
    EXPECT_DOUBLE_EQ(hi.data[1].real, 200 / 32767.0);
    for (int b = 2; b <= 10; ++b) EXPECT_TRUE(IsUndefined(hi.data[b])) << b;
}

}  // namespace
}  // namespace CppProject
