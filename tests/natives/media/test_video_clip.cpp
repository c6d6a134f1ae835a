// Video clips: display sizes with pixel aspect and rotation, the cache size
// rule, pictures found by time (seeking back and ahead, before the start and
// past the end), asynchronous asks, and files that don't open.
#include "runtime/log/log.h"
#include "runtime/natives/media/video_clip.h"
#include "tests/natives/media/video_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using TestMedia::FrameNumber;
using TestMedia::TestVideo;
using TestMedia::WriteTestVideo;

constexpr int64_t Second = VideoClip::TicksPerSecond;

class VideoClipTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(name); }

    // The frame number shown at time t.
    static int Shown(VideoClip& clip, int64_t t, int64_t* sampleTime = nullptr) {
        const VideoFrameResult result = clip.GetFrame(t, true);
        if (!result.found) return -1;
        if (sampleTime) *sampleTime = result.sampleTime;
        const VideoPicture& p = *result.picture;
        return FrameNumber(&p.pixels[(size_t(p.height / 2) * p.width + p.width / 2) * 4]);
    }
};

TEST(VideoClipCache, CapacityIs160MiBOfPicturesWithin14To64) {
    const struct {
        int64_t w, h, frames;
    } cases[] = {{1920, 1080, 20}, {3840, 2160, 14}, {320, 240, 64}, {0, 0, 64}, {1280, 720, 45}};
    for (const auto& c : cases) EXPECT_EQ(VideoClip::CapacityFor(c.w, c.h), c.frames) << c.w << " x " << c.h;
}

VideoCachedFrame Frame(int64_t sampleTime, int64_t duration = 10, int64_t coverStart = -1) {
    return VideoCachedFrame{coverStart < 0 ? sampleTime : coverStart, sampleTime, duration, nullptr, 0};
}

std::vector<int64_t> Times(const VideoFrameCache& cache) {
    std::vector<int64_t> times;
    for (const VideoCachedFrame& f : cache.frames) times.push_back(f.sampleTime);
    return times;
}

TEST(VideoClipCache, AFullCacheDropsTheLeastRecentlyUsedNotTheEarliest) {
    VideoFrameCache cache;
    cache.capacity = 3;
    for (int64_t t : {0, 10, 20}) cache.Insert(Frame(t));
    cache.Use(cache.Find(0));  // handed out: now the most recent
    cache.Insert(Frame(30));
    EXPECT_EQ(Times(cache), (std::vector<int64_t>{0, 20, 30}));
    // The same sample time replaces its frame in place and evicts nothing.
    VideoCachedFrame again = Frame(20, 50);
    cache.Insert(again);
    EXPECT_EQ(Times(cache), (std::vector<int64_t>{0, 20, 30}));
    EXPECT_EQ(cache.frames[1].duration, 50);
    cache.Insert(Frame(40));
    EXPECT_EQ(Times(cache), (std::vector<int64_t>{20, 30, 40}));
}

TEST(VideoClipCache, FramesAnswerTheirCoverAndTheNearestStandsIn) {
    VideoFrameCache cache;
    cache.capacity = 8;
    cache.Insert(Frame(100, 10, 95));  // also answers the gap before it
    cache.Insert(Frame(200, 10));
    const struct {
        int64_t t;
        int found, nearest;
    } asks[] = {
        {94, -1, 0}, {95, 0, 0}, {109, 0, 0}, {110, -1, 0},  // 110 is 1 past the first, 90 before the second
        {160, -1, 1}, {154, -1, 0}, {155, -1, 1}, {209, 1, 1}, {500, -1, 1},
    };
    for (const auto& a : asks) {
        EXPECT_EQ(cache.Find(a.t), a.found) << a.t;
        EXPECT_EQ(cache.Nearest(a.t), a.nearest) << a.t;
    }
    EXPECT_EQ(VideoFrameCache().Nearest(5), -1);
}

TEST_F(VideoClipTest, DisplaySizeFollowsPixelAspectAndRotation) {
    struct Case {
        TestVideo video;
        int64_t width, height;
        int rotation;
    } cases[] = {
        {{1440, 1080, 2, 25, {4, 3}, 0, false}, 1920, 1080, 0},
        {{64, 48, 2, 25, {1, 1}, 90, true}, 48, 64, 90},
        {{64, 48, 2, 25, {1, 1}, 270, true}, 48, 64, 270},
        {{64, 48, 2, 25, {1, 1}, 180, true}, 64, 48, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_TRUE(WriteTestVideo(Path("v.mp4"), c.video));
        std::unique_ptr<VideoClip> clip = VideoClip::Open(Path("v.mp4"));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->DisplayWidth(), c.width);
        EXPECT_EQ(clip->DisplayHeight(), c.height);
        EXPECT_EQ(clip->Rotation(), c.rotation);
        EXPECT_EQ(clip->FrameRate(), 25);
        if (!c.video.marker) continue;
        // The red top-left quadrant lands where the turn takes it.
        const VideoFrameResult frame = clip->GetFrame(0, true);
        ASSERT_TRUE(frame.found);
        const VideoPicture& p = *frame.picture;
        const bool sideways = c.rotation % 180 != 0;
        EXPECT_EQ(p.width, sideways ? 48 : 64);
        EXPECT_EQ(p.height, sideways ? 64 : 48);
        auto red = [&](int x, int y) { return p.pixels[(size_t(y) * p.width + x) * 4] > 128; };
        const int right = p.width - 4, bottom = p.height - 4;
        const bool expected[4] = {c.rotation == 0, c.rotation == 90, c.rotation == 180, c.rotation == 270};
        EXPECT_EQ(red(3, 3), expected[0]);              // top left
        EXPECT_EQ(red(right, 3), expected[1]);          // top right
        EXPECT_EQ(red(right, bottom), expected[2]);     // bottom right
        EXPECT_EQ(red(3, bottom), expected[3]);         // bottom left
    }
}

TEST_F(VideoClipTest, PicturesAreFoundByTimeForwardBackAndPastTheEnds) {
    ASSERT_TRUE(WriteTestVideo(Path("t.mp4"), TestVideo{64, 48, 60, 10, {1, 1}, 0, false}));
    std::unique_ptr<VideoClip> clip = VideoClip::Open(Path("t.mp4"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Duration(), 6 * Second);
    const int64_t decodedBefore = VideoClip::FramesDecoded();
    const struct {
        double seconds;
        int frame;
    } asks[] = {
        {0, 0},    {0.05, 0}, {0.1, 1},  {0.35, 3}, {0.45, 4},  // playing forward
        {2.0, 20}, {5.0, 50}, {1.0, 10},                       // ahead less and more than 2 s, then back
        {-3, 0},   {99, 59},  {5.95, 59},
    };
    for (const auto& ask : asks) {
        int64_t sampleTime = -1;
        EXPECT_EQ(Shown(*clip, int64_t(ask.seconds * Second), &sampleTime), ask.frame) << ask.seconds << " s";
        EXPECT_EQ(sampleTime, int64_t(ask.frame) * Second / 10) << ask.seconds << " s";
    }
    EXPECT_GT(VideoClip::FramesDecoded(), decodedBefore);
    EXPECT_LE(clip->CachedFrames(), clip->CacheCapacity());
}

TEST_F(VideoClipTest, AnAsynchronousJumpAnswersAtOnceAndTheRightPictureFollows) {
    ASSERT_TRUE(WriteTestVideo(Path("a.mp4"), TestVideo{64, 48, 100, 10, {1, 1}, 0, false}));
    std::unique_ptr<VideoClip> clip = VideoClip::Open(Path("a.mp4"));
    ASSERT_TRUE(clip);
    const VideoFrameResult first = clip->GetFrame(8 * Second, false);
    ASSERT_TRUE(first.found) << "the nearest cached picture stands in";
    EXPECT_LT(first.sampleTime, 8 * Second);
    int shown = -1;
    for (int tries = 0; tries < 200 && shown != 80; ++tries) {
        const VideoFrameResult later = clip->GetFrame(8 * Second, false);
        const VideoPicture& p = *later.picture;
        shown = FrameNumber(&p.pixels[(size_t(p.height / 2) * p.width + p.width / 2) * 4]);
        if (shown != 80) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(shown, 80);
}

TEST_F(VideoClipTest, FilesWithoutVideoDoNotOpen) {
    QFile text(Path("not-a-video.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a movie");
    text.close();
    for (const char* name : {"missing.mp4", "not-a-video.mp4"}) {
        LogCapture log;
        EXPECT_FALSE(VideoClip::Open(Path(name))) << name;
        ASSERT_FALSE(log.Lines().isEmpty());
        EXPECT_TRUE(log.Lines()[0].contains("Video: could not open " + Path(name))) << log.Lines()[0].toStdString();
    }
}

TEST_F(VideoClipTest, PicturesWiderThan8192AreRefused) {
    // Each cached picture would take 8200 x 16 x 4 bytes; the bound is on the side.
    ASSERT_TRUE(WriteTestVideo(Path("wide.mp4"), TestVideo{8200, 16, 2, 10, {1, 1}, 0, false, true}));
    LogCapture log;
    EXPECT_FALSE(VideoClip::Open(Path("wide.mp4")));
    ASSERT_FALSE(log.Lines().isEmpty());
    EXPECT_TRUE(log.Lines()[0].contains("the picture 8200 x 16 is larger than 8192 x 8192")) << log.Lines()[0].toStdString();
}

}  // namespace
}  // namespace CppProject
