// Movie writing: encoder choice and settings, refused sizes and calls out of
// order, files that decode back to what was written, the mixed sound track,
// and a finish that fails.
#include "runtime/log/log.h"
#include "runtime/natives/media/movie_worker.h"
#include "runtime/natives/media/movie_writer.h"
#include "runtime/natives/media/sound.h"
#include "tests/natives/media/video_fixture.h"
#include "tests/natives/media/wav_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <cstring>
#include <stdexcept>

namespace CppProject {
namespace {

using TestMedia::DecodeVideo;
using TestMedia::Psnr;

// A smooth picture that moves with the frame number.
std::vector<uint8_t> Picture(int width, int height, int frame) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = uint8_t((x * 255 / width + frame * 3) & 255);
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t(((x / 16 + y / 16 + frame / 4) % 2) ? 200 : 40);
            p[3] = 255;
        }
    return rgba;
}

class MovieWriterTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        unsetenv("ZB_MOVIE_NO_MF");
    }
    void TearDown() override {
        unsetenv("ZB_MOVIE_NO_MF");
        if (MovieWriter::IsOpen()) MovieWriter::Done();
    }
    QString Path(const char* name) const { return dir.filePath(name); }

    // Writes frames pictures; answers the pictures written.
    std::vector<std::vector<uint8_t>> WriteFrames(int width, int height, int frames) {
        std::vector<std::vector<uint8_t>> written;
        for (int i = 0; i < frames; ++i) {
            written.push_back(Picture(width, height, i));
            unsigned char* staging = MovieWriter::Staging();
            if (!staging) return written;
            std::memcpy(staging, written.back().data(), written.back().size());
            EXPECT_EQ(MovieWriter::Frame(), 0) << "frame " << i;
        }
        return written;
    }
};

TEST(MovieBitRate, ValueTimesFiveDoubledForMp4AndCapped) {
    struct Case {
        int64_t value;
        bool mp4;
        int64_t expected;
    } cases[] = {
        {1000, true, 10000},       {1000, false, 5000},          {100000000, true, 1000000000},
        {200000000, false, 1000000000}, {199999999, false, 999999995}, {INT64_MAX, true, 1000000000},
    };
    for (const Case& c : cases) EXPECT_EQ(MovieWriter::BitRate(c.value, c.mp4), c.expected) << c.value << " " << c.mp4;
}

TEST_F(MovieWriterTest, EncoderChoiceAndSettingsPerFormat) {
    struct Case {
        const char* format;
        bool noPrimary;
        const char* encoder;
        int64_t codecId;
        int64_t bitRate;
        int64_t maxBFrames;  // -1: the encoder's own choice
    } cases[] = {
        {"mp4", false, "libx264", AV_CODEC_ID_H264, 400000 * 10, -1},
        {"mov", false, "libx264", AV_CODEC_ID_H264, 400000 * 10, -1},
        {"mp4", true, "mpeg4", 12, 400000 * 10, 2},
        {"asf", false, "msmpeg4", AV_CODEC_ID_MSMPEG4V3, 400000 * 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.noPrimary ? " fallback" : ""));
        if (c.noPrimary) setenv("ZB_MOVIE_NO_MF", "1", 1);
        else unsetenv("ZB_MOVIE_NO_MF");
        LogCapture log;
        MovieWriter::Set(64, 48, 400000, 25, 0, 0, 0);
        ASSERT_EQ(MovieWriter::Start(Path("a.out"), QString::fromUtf8(c.format)), 0);
        const MovieEncoderInfo info = MovieWriter::VideoEncoderInfo();
        EXPECT_EQ(info.name, c.encoder);
        EXPECT_EQ(info.codecId, c.codecId);
        EXPECT_EQ(info.bitRate, c.bitRate);
        EXPECT_EQ(info.gopSize, 12);
        EXPECT_EQ(info.pixelFormat, "yuv420p");
        if (c.maxBFrames >= 0) {
            EXPECT_EQ(info.maxBFrames, c.maxBFrames);
        }
        EXPECT_TRUE(log.Lines().contains(QStringLiteral("Video encoder: %1, yuv420p, %2").arg(c.encoder).arg(c.bitRate)))
            << log.Lines().join("\n").toStdString();
        WriteFrames(64, 48, 3);
        EXPECT_EQ(MovieWriter::Done(), 0);
        EXPECT_FALSE(MovieWriter::IsOpen());
    }
}

TEST_F(MovieWriterTest, FullColourOpensTheProfileThatCarriesIt) {
    struct Case {
        double fullColor, legacy;
        bool noPrimary;
        const char* pixelFormat;
        const char* profile;
    } cases[] = {
        {1, 0, false, "yuv444p", "high444"},
        {1, 1, false, "yuv420p", "high"},
        {0, 0, false, "yuv420p", "high"},
        {1, 0, true, "yuv420p", ""},  // MPEG-4 part 2 has no 4:4:4; said in the log
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelFormat + std::string(" ") + c.profile);
        if (c.noPrimary) setenv("ZB_MOVIE_NO_MF", "1", 1);
        else unsetenv("ZB_MOVIE_NO_MF");
        LogCapture log;
        MovieWriter::Set(64, 48, 100000, 30, 0, c.fullColor, c.legacy);
        ASSERT_EQ(MovieWriter::Start(Path("c.mp4"), "mp4"), 0);
        EXPECT_EQ(MovieWriter::VideoEncoderInfo().pixelFormat, c.pixelFormat);
        EXPECT_EQ(MovieWriter::VideoEncoderInfo().profile, c.profile);
        EXPECT_EQ(log.Lines().contains("Video encoder has no full colour: mpeg4"), c.noPrimary);
        WriteFrames(64, 48, 2);
        ASSERT_EQ(MovieWriter::Done(), 0);
        EXPECT_EQ(DecodeVideo(Path("c.mp4")).frames.size(), 2u);
    }
}

TEST_F(MovieWriterTest, RefusedSizesRatesAndFormatsOpenNothing) {
    struct Case {
        double width, height, fps;
        const char* format;
        const char* text;
    } cases[] = {
        {641, 480, 30, "mp4", "lib_movie_start: the movie size 641 x 480 is not even"},
        {640, 0, 30, "mp4", "lib_movie_start: the movie size 640 x 0 is not even"},
        {8194, 8192, 30, "mp4", "lib_movie_start: the movie size 8194 x 8192 is larger than 8192 x 8192"},
        {640, 480, 0, "mp4", "lib_movie_start: the frame rate must be at least 1"},
        {640, 480, std::nan(""), "mp4", "lib_movie_start: the frame rate must be at least 1"},
        {640, 480, 30, "no-such-format", "av_guess_format failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        MovieWriter::Set(c.width, c.height, 1000, c.fps, 0, 0, 0);
        EXPECT_EQ(MovieWriter::Start(Path("r.mp4"), c.format), -1);
        EXPECT_FALSE(MovieWriter::IsOpen());
        EXPECT_FALSE(QFile::exists(Path("r.mp4")));
        ASSERT_GE(log.Lines().size(), 2);
        EXPECT_EQ(log.Lines()[0], c.text);
        EXPECT_TRUE(log.Lines()[1].contains(QString(c.text) + " in CppProject::lib_movie_start:")) << log.Lines()[1].toStdString();
    }
}

TEST_F(MovieWriterTest, FrameAndDoneWithoutAStartedMovieFail) {
    LogCapture log;
    EXPECT_EQ(MovieWriter::Staging(), nullptr);
    EXPECT_EQ(MovieWriter::Frame(), -1);
    EXPECT_EQ(MovieWriter::Done(), -1);
    // A failed start leaves no movie to add frames to either.
    MovieWriter::Set(63, 48, 1000, 30, 0, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("x.mp4"), "mp4"), -1);
    EXPECT_EQ(MovieWriter::Frame(), -1);
    EXPECT_EQ(MovieWriter::Done(), -1);
    EXPECT_TRUE(log.Lines().contains("lib_movie_frame: no movie is open"));
    EXPECT_TRUE(log.Lines().contains("lib_movie_done: no movie is open"));
}

TEST_F(MovieWriterTest, WrittenMovieDecodesBackFrameForFrame) {
    for (bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "mpeg4" : "libx264");
        if (fallback) setenv("ZB_MOVIE_NO_MF", "1", 1);
        MovieWriter::Set(320, 240, 2000000, 30, 0, 0, 0);
        ASSERT_EQ(MovieWriter::Start(Path("d.mp4"), "mp4"), 0);
        const auto written = WriteFrames(320, 240, 30);
        ASSERT_EQ(MovieWriter::Done(), 0);
        const TestMedia::DecodedVideo read = DecodeVideo(Path("d.mp4"));
        ASSERT_EQ(read.width, 320);
        ASSERT_EQ(read.height, 240);
        ASSERT_EQ(read.frames.size(), written.size());
        for (size_t i = 0; i < written.size(); ++i) EXPECT_GT(Psnr(read.frames[i], written[i]), 28.0) << "frame " << i;
        // Frames out of order would match their neighbours better than themselves.
        EXPECT_GT(Psnr(read.frames[10], written[10]), Psnr(read.frames[10], written[20]) + 3);
    }
}

TEST_F(MovieWriterTest, FileInfoOfA1080pMovie) {
    MovieWriter::Set(1920, 1080, 5000, 60, 0, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("big.mp4"), "mp4"), 0);
    const std::vector<uint8_t> picture = Picture(1920, 1080, 0);
    for (int i = 0; i < 240; ++i) {
        std::memcpy(MovieWriter::Staging(), picture.data(), picture.size());
        ASSERT_EQ(MovieWriter::Frame(), 0);
    }
    ASSERT_EQ(MovieWriter::Done(), 0);
    EXPECT_EQ(MovieWriter::FileInfo(Path("big.mp4")), "h264 1920 1080 240");
}

TEST_F(MovieWriterTest, FileInfoIsEmptyWithoutAVideoStream) {
    std::vector<int16_t> tone(4410 * 2, 1000);
    ASSERT_TRUE(TestMedia::WriteWav(Path("s.wav"), 44100, 2, tone));
    EXPECT_EQ(MovieWriter::FileInfo(Path("s.wav")), "");
    EXPECT_EQ(MovieWriter::FileInfo(Path("missing.mp4")), "");
}

// Mean absolute level of the decoded track's left channel between two times.
double Level(const Sound& sound, double from, double to) {
    const int64_t a = int64_t(from * 44100), b = std::min<int64_t>(int64_t(to * 44100), sound.FramesHeld());
    double sum = 0;
    for (int64_t i = a; i < b; ++i) sum += std::abs(double(sound.samples[size_t(i * 2)]));
    return b > a ? sum / double(b - a) : 0;
}

TEST_F(MovieWriterTest, SoundsAreMixedAtTheirPositionsAndOutliveTheirAsset) {
    MovieWriter::Set(64, 48, 100000, 20, 1, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("s.mp4"), "mp4"), 0);
    ASSERT_TRUE(MovieWriter::HasAudio());
    {
        // A 0.25 s 440 Hz tone at 0.5 s; its samples are handed over and the
        // caller's copy goes before any frame is written.
        auto samples = std::make_shared<std::vector<int16_t>>();
        for (int i = 0; i < 11025; ++i) {
            const int16_t v = int16_t(16000 * std::sin(2 * M_PI * 440 * i / 44100.0));
            samples->push_back(v);
            samples->push_back(v);
        }
        MovieWriter::AddSound(samples, 0.5, 1.0, 1.0, 0, 0);
        MovieWriter::AddSound(samples, 1.0, 1.0, 0.0, 0, 0);  // pitch 0: nothing
        MovieWriter::AddSound(std::make_shared<std::vector<int16_t>>(), 1.0, 1.0, 1.0, 0, 0);
    }
    WriteFrames(64, 48, 30);  // 1.5 s
    ASSERT_EQ(MovieWriter::Done(), 0);
    Sound track(Path("s.mp4"));
    // The audio ends within one audio frame after the video.
    EXPECT_GE(track.sample_count, 66150 - 2048);
    EXPECT_LE(track.sample_count, 66150 + 2048 + 1024);
    EXPECT_LT(Level(track, 0.05, 0.45), 50);
    EXPECT_GT(Level(track, 0.55, 0.7), 5000);
    EXPECT_LT(Level(track, 0.85, 1.45), 50);
}

TEST_F(MovieWriterTest, ALoopedSoundRestartsAndLoudSoundsClip) {
    MovieWriter::Set(64, 48, 100000, 10, 1, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("l.mp4"), "mp4"), 0);
    // A 0.1 s block of full level scheduled for 0.5 s more than its length
    // plays six times; two of them together stay within full scale.
    auto block = std::make_shared<std::vector<int16_t>>(4410 * 2, int16_t(30000));
    for (size_t i = 0; i < block->size(); i += 2 * 100) (*block)[i] = (*block)[i + 1] = -30000;
    MovieWriter::AddSound(block, 0, 1.0, 1.0, 0, 0.5);
    MovieWriter::AddSound(block, 0, 1.0, 1.0, 0, 0.5);
    WriteFrames(64, 48, 10);  // 1 s
    ASSERT_EQ(MovieWriter::Done(), 0);
    Sound track(Path("l.mp4"));
    EXPECT_GT(Level(track, 0.1, 0.55), 20000);
    EXPECT_LT(Level(track, 0.7, 0.95), 50);
}

TEST_F(MovieWriterTest, AFinishThatCannotWriteIsAFailure) {
    // A file size limit lets the header through and refuses the rest: the
    // small movie's data all waits for the trailer.
    LogCapture log;
    MovieWriter::Set(32, 32, 1000, 5, 0, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("full.mp4"), "mp4"), 0);
    WriteFrames(32, 32, 2);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int64_t done = MovieWriter::Done();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(done, -1);
    EXPECT_FALSE(MovieWriter::IsOpen());
    EXPECT_EQ(log.Lines().filter("in CppProject::lib_movie_done:").size(), 1) << log.Lines().join("\n").toStdString();
    // The writer starts the next movie from nothing.
    MovieWriter::Set(32, 32, 1000, 5, 0, 0, 0);
    ASSERT_EQ(MovieWriter::Start(Path("n.mp4"), "mp4"), 0);
    WriteFrames(32, 32, 2);
    EXPECT_EQ(MovieWriter::Done(), 0);
    EXPECT_EQ(MovieWriter::FileInfo(Path("n.mp4")), "h264 32 32 2");
}

TEST(MovieWorkerTest, JobsRunOnOneLastingThreadAndFailuresComeBack) {
    std::thread::id first, second;
    MovieWorker::Run([&] { first = std::this_thread::get_id(); });
    EXPECT_TRUE(MovieWorker::Started());
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_THROW(MovieWorker::Run([] { throw std::runtime_error("av_interleaved_write_frame failed"); }),
                 std::runtime_error);
    MovieWorker::Run([&] { second = std::this_thread::get_id(); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(MovieWorker::ThreadId(), first);
}

}  // namespace
}  // namespace CppProject
