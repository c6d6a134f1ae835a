// Profiling counters with a clock of the test's own: nested and following
// stretches, frame ends, the switch, the report; unchanged view frames.
#include "runtime/app/profiling.h"

#include "runtime/builtins/ds_builtins.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

double fakeNow = 0;
double FakeClock() { return fakeNow; }

class ProfilingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetProfileClockForTest(FakeClock);
        prof_reset();
        results = ds_map_create();
        prof_results = double(results);
        prof_enabled = 1;
    }
    void TearDown() override {
        prof_enabled = 0;
        prof_reset();
        ds_map_destroy(results);
        SetProfileClockForTest(nullptr);
    }
    VarType Result(const char* key) { return ds_map_find_value(results, VarType(key)); }
    int64_t results = 0;
    StringType t = StringType::FromCStr("t");
};

TEST_F(ProfilingTest, NestedStretchesCountOnceAndFollowingOnesAddUp) {
    const double w = fakeNow = 100;
    const double x = fakeNow = 110;
    fakeNow = 120;
    prof_add(t, x);  // 10
    const double y = fakeNow = 130;
    fakeNow = 135;
    prof_add(t, y);  // 5
    fakeNow = 150;
    prof_add(t, w);  // 50, absorbing both
    const double z = fakeNow = 200;
    fakeNow = 207;
    prof_add(t, z);  // 7
    prof_report();
    EXPECT_EQ(Result("calls t").ToInt(), 480000);
    EXPECT_DOUBLE_EQ(Result("t").ToReal(), 57);

    // The same start replaces; a new frame never absorbs the last one.
    fakeNow = 210;
    prof_add(t, z);  // replaces the 7 with 10
    prof_end_frame();
    fakeNow = 220;
    prof_add(t, 150);  // begins before z but lies in a new frame
    prof_report();
    EXPECT_EQ(Result("calls t").ToInt(), 3 * 240000);
    EXPECT_DOUBLE_EQ(Result("t").ToReal(), 50 + 10 + 70);
}

TEST_F(ProfilingTest, NothingIsRecordedWhileOffOrWithoutAStamp) {
    prof_enabled = 0;
    prof_add(StringType::FromCStr("off"), 5);
    prof_enabled = 1;
    prof_add(StringType::FromCStr("zero"), 0);
    prof_add(StringType::FromCStr("negative"), -3);
    fakeNow = 50;
    prof_add(t, 40);
    prof_report();
    EXPECT_EQ(ds_map_size(results), 2);
    EXPECT_EQ(Result("calls t").ToInt(), 240000);

    prof_reset();
    prof_report();  // writes nothing after a reset; earlier entries stay
    EXPECT_EQ(ds_map_size(results), 2);
}

TEST(ViewKeepFramesTest, CountsUnchangedFramesPerKey) {
    EXPECT_EQ(view_keep_frames(-12345, false, 100, 50), 0);
    EXPECT_EQ(view_keep_frames(-12345, false, 100, 50), 1);
    EXPECT_EQ(view_keep_frames(-12345, false, 100, 50), 2);
    EXPECT_EQ(view_keep_frames(-12345, true, 100, 50), 0);
    EXPECT_EQ(view_keep_frames(-12345, false, 101, 50), 0);
    EXPECT_EQ(view_keep_frames(777001, false, -1, -1), 1);  // a new key starts at (-1, -1)
}

}  // namespace
}  // namespace CppProject
