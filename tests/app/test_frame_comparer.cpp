// The GPU frame comparison: a reference first, then the count of differing
// pixels of later frames, through the self-test built-in.
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/surface.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

namespace CppProject {
int64_t frame_compare_test(int64_t a, int64_t b, int64_t mode);
}
using namespace CppProject;

namespace {
void Fill(Surface& s, double r, double g, double b) {
    graphicsHandler->MakeCurrent();
    Surface* previous = graphicsHandler->currentTarget;
    graphicsHandler->currentTarget = &s;
    ASSERT_TRUE(s.BeginTarget());
    graphicsHandler->ClearColor(r, g, b, 1);
    s.EndTarget();
    graphicsHandler->currentTarget = previous;
}
}  // namespace

TEST(FrameComparer, IdenticalFramesDifferInNoPixelAndAChangedFrameInAll) {
    if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
    Surface a(QSize(32, 16), false, false), b(QSize(32, 16), false, false);
    Fill(a, 0.2, 0.4, 0.6);
    Fill(b, 0, 0, 0);
    EXPECT_EQ(frame_compare_test(a.id, b.id, 0), 0) << "the first call takes the reference";
    EXPECT_EQ(frame_compare_test(a.id, b.id, 1), 0);
    Fill(a, 0.2, 0.4, 0.7);
    EXPECT_EQ(frame_compare_test(a.id, b.id, 1), 32 * 16);
    EXPECT_EQ(frame_compare_test(a.id, b.id, 1), 0) << "compared with the frame before";
    EXPECT_EQ(frame_compare_test(a.id, 12345678, 1), -1) << "not a surface";
    EXPECT_EQ(frame_compare_test(0, 0, 2), 0);
}
