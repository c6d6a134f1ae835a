// Cloth frame merge: joining, overlapping, blending gaps and the cases where
// one side wins whole.
#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"

#include <gtest/gtest.h>

namespace CppProject {
ArrType phys_cloth_cache_merge(const VarType& oldFrames, double oldStart, double oldCells, const VarType& newFrames,
                               double newStart, double newCells);

namespace {

// Frames whose single number is their frame number (so blends are easy to read),
// `tag` added to tell the two sets apart.
VarType Frames(int first, int last, double tag, int width = 1) {
    ArrType frames;
    for (int i = first; i <= last; ++i) {
        ArrType frame;
        for (int k = 0; k < width; ++k) frame.Push(VarType(double(i) + tag));
        frames.Push(VarType(std::move(frame)));
    }
    return VarType(std::move(frames));
}

double FrameValue(const ArrType& merged, int64_t i) { return merged.Get(0).Arr()->Get(i).Arr()->Get(0).ToReal(); }

TEST(ClothMerge, JoinsBlocksAndBlendsTheGap) {
    struct Case {
        const char* what;
        int oldFirst, oldLast, newFirst, newLast;
        int64_t start, count;
        std::vector<std::pair<int, double>> expect;  // frame number, first number of that frame
    } cases[] = {
        {"new block after the old", 0, 10, 20, 40, 0, 41, {{0, 0}, {10, 10}, {11, 10 + 0.1 * 1010}, {19, 10 + 0.9 * 1010}, {20, 1020}}},
        {"new block before the old", 10, 20, 0, 5, 0, 21, {{5, 1005}, {6, 1005 + 0.2 * -995}, {9, 1005 + 0.8 * -995}, {10, 10}}},
        {"overlap: new wins inside", 0, 30, 10, 20, 0, 31, {{9, 9}, {10, 1010}, {20, 1020}, {21, 21}}},
        {"new inside keeps the old start", 5, 30, 10, 12, 5, 26, {{5, 5}, {11, 1011}, {13, 13}}},
    };
    for (const Case& c : cases) {
        ArrType merged = phys_cloth_cache_merge(Frames(c.oldFirst, c.oldLast, 0), c.oldFirst, 4, Frames(c.newFirst, c.newLast, 1000),
                                                c.newFirst, 4);
        ASSERT_EQ(merged.length, 2) << c.what;
        EXPECT_EQ(merged.Get(1).ToReal(), double(c.start)) << c.what;
        EXPECT_EQ(merged.Get(0).Arr()->length, c.count) << c.what;
        for (auto [frame, value] : c.expect) EXPECT_NEAR(FrameValue(merged, frame - c.start), value, 1e-9) << c.what << " frame " << frame;
    }
}

TEST(ClothMerge, OneSideWinsWholeWhenTheyCannotBeJoined) {
    VarType old = Frames(0, 3, 0), fresh = Frames(5, 6, 1000);
    struct Case {
        const char* what;
        VarType oldFrames;
        double oldCells;
        VarType newFrames;
        bool newWins;
    } cases[] = {
        {"different cells", old, 8, fresh, true},
        {"no old frames", VarType(ArrType()), 4, fresh, true},
        {"old frames not an array", VarType(3.0), 4, fresh, true},
        {"no new frames", old, 4, VarType(ArrType()), false},
        {"new frames not an array", old, 4, VarType(), false},
    };
    for (const Case& c : cases) {
        ArrType merged = phys_cloth_cache_merge(c.oldFrames, 0, c.oldCells, c.newFrames, 5, 4);
        EXPECT_EQ(merged.Get(1).ToReal(), c.newWins ? 5 : 0) << c.what;
        EXPECT_TRUE(merged.Get(0) == (c.newWins ? c.newFrames : c.oldFrames)) << c.what;
    }
    // Starts count in whole frames; gap frames take the shorter frame's length.
    ArrType merged = phys_cloth_cache_merge(Frames(0, 0, 0, 3), 2.7, 4, Frames(0, 0, 10, 2), 5, 4);
    EXPECT_EQ(merged.Get(1).ToReal(), 2);
    EXPECT_EQ(merged.Get(0).Arr()->Get(1).Arr()->length, 2);
    EXPECT_NEAR(merged.Get(0).Arr()->Get(1).Arr()->Get(0).ToReal(), 10.0 / 3, 1e-9);
    // Blocks a billion frames apart are not filled in.
    EXPECT_EQ(phys_cloth_cache_merge(old, 0, 4, fresh, 1e9, 4).Get(1).ToReal(), 1e9);
}

}  // namespace
}  // namespace CppProject
