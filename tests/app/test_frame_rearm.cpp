// The frame loop's re-arm interval: the rules in their order of precedence
// and the rate arithmetic, truncated toward zero.
#include "runtime/app/app_handler.h"

#include <gtest/gtest.h>

using CppProject::AppHandler;

TEST(FrameRearm, IntervalsFromTargetAndMeasuredRate) {
    struct Case {
        int64_t target, measured;
        int expected;
    };
    const Case cases[] = {
        {60, 60, 8}, {60, 45, 1}, {60, 20, 0}, {60, 30, 1}, {60, 29, 0},
        {144, 144, 3}, {144, 100, 0}, {144, 71, 0},
        // A rate below 1 set by a script is taken as 1, never divided by.
        {0, 60, 500}, {-5, 0, 0},
    };
    for (const Case& c : cases) {
        AppHandler::RearmInput in;
        in.targetRate = c.target;
        in.measuredRate = c.measured;
        EXPECT_EQ(AppHandler::RearmInterval(in), c.expected) << "target " << c.target << " measured " << c.measured;
    }
}

TEST(FrameRearm, EncoderIdleWinsThenIdleThenRenderingAndMovieExport) {
    AppHandler::RearmInput in;
    in.targetRate = 60;
    in.measuredRate = 60;
    in.encoderIdle = true;
    in.goIdle = true;
    in.exportingMovie = true;
    EXPECT_EQ(AppHandler::RearmInterval(in), 50);
    in.encoderIdle = false;
    EXPECT_EQ(AppHandler::RearmInterval(in), 100);
    in.goIdle = false;
    EXPECT_EQ(AppHandler::RearmInterval(in), 0) << "export_movie";
    in.exportingMovie = false;
    in.highQualityRendering = true;
    EXPECT_EQ(AppHandler::RearmInterval(in), 0);
}
