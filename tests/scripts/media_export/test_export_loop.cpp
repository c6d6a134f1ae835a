// The export loop over a synthetic frame source: frame positions and the end
// of the range, high-quality samples, sample-spread motion blur with cut
// keys, failures, and settings that would never end.
#include "scripts/media/export/export_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace CppProject {
namespace {

// Records what the loop asks; a high-quality frame is complete after
// `samples` renders.
struct SyntheticSource : ExportFrameSource {
    int64_t samples = 1;
    double cut = -1;
    bool memoryOut = false, writeFails = false;
    std::vector<double> rendered;  // marker of every render
    std::vector<int64_t> written;
    std::vector<bool> animated;
    double current = 0;
    int64_t done = 0;

    void SetMarker(double marker) override { current = marker; }
    void Animate(bool c) override { animated.push_back(c); }
    double FirstCut(double from, double to) override { return cut >= from && cut <= to ? cut : -1; }
    bool Render(bool highQuality) override {
        if (memoryOut) return false;
        rendered.push_back(current);
        done = highQuality ? done + 1 : 1;
        return true;
    }
    int64_t SamplesDone() const override { return done; }
    bool WriteFrame(int64_t index) override {
        done = 0;
        written.push_back(index);
        return !writeFails;
    }
};

int RunToEnd(ExportLoop& loop, int limit = 10000) {
    int calls = 0;
    while (calls < limit && loop.Step() == ExportLoop::Outcome::Continue) ++calls;
    return calls;
}

TEST(ExportLoop, MovieFramesLandOnTheTimelineUntilTheEnd) {
    struct Case {
        double start, end, tempo, fps;
        std::vector<double> markers;
        int64_t steps;
    } cases[] = {
        {0, 0, 20, 30, {0}, 2},                          // one frame: written once, then finished
        {10, 11, 20, 10, {10}, 6},                       // the second frame would sit at 12 > 11
        {0, 2, 20, 30, {0, 2.0 / 3, 4.0 / 3, 2}, 8},     // 4 frames, 2 steps each
        {0, 1, 24, 24, {0, 1}, 6},                       // round(60/24) = 3 steps a frame (halves away)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        SyntheticSource source;
        ExportSettings s;
        s.start = c.start, s.end = c.end, s.tempo = c.tempo, s.fps = c.fps;
        ExportLoop loop(s, source);
        ASSERT_TRUE(loop.Valid());
        RunToEnd(loop);
        ASSERT_EQ(source.rendered.size(), c.markers.size());
        for (size_t i = 0; i < c.markers.size(); ++i) EXPECT_NEAR(source.rendered[i], c.markers[i], 1e-12);
        EXPECT_EQ(loop.FramesWritten(), int64_t(c.markers.size()));
        EXPECT_EQ(loop.Steps(), c.steps);
        EXPECT_EQ(source.written.front(), 0);
    }
}

TEST(ExportLoop, HighQualityWritesAfterEverySampleAndLowQualityEachCall) {
    for (bool hq : {false, true}) {
        SyntheticSource source;
        ExportSettings s;
        s.end = 20 * 2.0 / 30;  // 3 frames
        s.highQuality = hq;
        s.samples = 4;
        ExportLoop loop(s, source);
        const int calls = RunToEnd(loop);
        EXPECT_EQ(calls, hq ? 12 : 3);
        EXPECT_EQ(loop.RenderCount(), hq ? 12 : 3);
        EXPECT_EQ(source.written, (std::vector<int64_t>{0, 1, 2}));
        // Without motion blur every sample of a frame sees the same time.
        if (hq) {
            EXPECT_EQ(source.rendered[0], source.rendered[3]);
        }
    }
}

TEST(ExportLoop, SampleSpreadMotionBlurCoversTheShutterAndStopsBeforeACut) {
    struct Case {
        double cut;
        double step;
    } cases[] = {{-1, 1.0 / 24}, {0.1, 0.1 / 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        SyntheticSource source;
        source.cut = c.cut;
        ExportSettings s;
        s.end = 0;  // one frame
        s.tempo = 20, s.fps = 30, s.highQuality = true, s.samples = 8;
        s.motionBlur = true, s.motionBlurPower = 0.5;
        ExportLoop loop(s, source);
        RunToEnd(loop);
        EXPECT_NEAR(loop.MotionBlurStep(), c.step, 1e-12);
        ASSERT_EQ(source.rendered.size(), 8u);
        EXPECT_NEAR(source.rendered[7] - source.rendered[0], 7 * c.step, 1e-12);
        EXPECT_EQ(source.animated.size(), 8u) << "animated before every sample";
        EXPECT_EQ(source.animated[0], c.cut >= 0);
        if (c.cut >= 0) {
            EXPECT_LT(source.rendered[7], c.cut);
        }
    }
    // The fast mode animates once a frame and keeps the marker still.
    SyntheticSource source;
    ExportSettings s;
    s.end = 0, s.highQuality = true, s.samples = 8, s.motionBlur = true, s.motionBlurFast = true;
    ExportLoop loop(s, source);
    RunToEnd(loop);
    EXPECT_EQ(source.animated.size(), 1u);
    EXPECT_EQ(source.rendered.front(), source.rendered.back());
}

TEST(ExportLoop, FailuresEndTheExport) {
    SyntheticSource memory;
    memory.memoryOut = true;
    ExportSettings s;
    s.end = 10;
    ExportLoop outOfMemory(s, memory);
    EXPECT_EQ(outOfMemory.Step(), ExportLoop::Outcome::OutOfMemory);

    SyntheticSource writing;
    writing.writeFails = true;
    ExportLoop failing(s, writing);
    EXPECT_EQ(failing.Step(), ExportLoop::Outcome::WriteFailed);
    EXPECT_EQ(failing.FramesWritten(), 0);

    SyntheticSource image;
    ExportSettings still;
    still.movie = false;
    ExportLoop single(still, image);
    EXPECT_EQ(single.Step(), ExportLoop::Outcome::Finished);
    EXPECT_EQ(image.written.size(), 1u);
}

TEST(ExportLoop, SettingsThatWouldNeverEndAreRefused) {
    struct Case {
        double tempo, fps, start, end;
    } cases[] = {{0, 30, 0, 10}, {20, 0, 0, 10}, {NAN, 30, 0, 10}, {20, INFINITY, 0, 10}, {20, 0.5, 0, 10}, {20, 30, 5, 1}};
    for (const Case& c : cases) {
        SyntheticSource source;
        ExportSettings s;
        s.tempo = c.tempo, s.fps = c.fps, s.start = c.start, s.end = c.end;
        ExportLoop loop(s, source);
        EXPECT_FALSE(loop.Valid()) << c.tempo << " " << c.fps;
        EXPECT_FALSE(loop.Error().isEmpty());
        EXPECT_EQ(loop.Step(), ExportLoop::Outcome::Finished);
        EXPECT_TRUE(source.rendered.empty());
    }
}

}  // namespace
}  // namespace CppProject
