// Block positions and half-open boxes: corners, containment, overlap and the
// packed in-chunk key.
#include "runtime/natives/world/block_box.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

TEST(BlockBox, CornersContainmentAndOverlap) {
    BlockBox box{true, {5, 70, 9}, {3, 70, 20}};  // x given backwards, y zero thick
    box.Normalise();
    EXPECT_EQ(box.min, (BlockPos{3, 70, 9}));
    EXPECT_EQ(box.max, (BlockPos{5, 71, 20}));
    const BlockBox ordered{true, {1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(ordered.Start(), ordered.min);
    EXPECT_EQ(ordered.End(), ordered.max);
    EXPECT_TRUE(box.Contains({3, 70, 9}));    // the min face is inside
    EXPECT_FALSE(box.Contains({5, 70, 9}));   // the max face is outside
    EXPECT_FALSE(box.Contains({4, 71, 10}));
    const BlockBox touching{true, {5, 0, 0}, {9, 100, 100}};
    EXPECT_FALSE(box.Intersects(touching));
    EXPECT_FALSE(touching.Intersects(box));
    const BlockBox overlapping{true, {4, 0, 0}, {9, 100, 100}};
    EXPECT_TRUE(box.Intersects(overlapping));
}

TEST(BlockBox, PositionsAndPackedKeys) {
    const BlockPos a{1, -64, 2}, b{3, 4, 5};
    EXPECT_EQ(a.PackedKey(7), (std::pair<int32_t, int32_t>{1048578, 7}));
    EXPECT_EQ((BlockPos{15, 319, 15}).PackedKey(0).first, (15 << 20) | (383 << 10) | 15);
    EXPECT_EQ(a + b, (BlockPos{4, -60, 7}));
    EXPECT_EQ(b - a, (BlockPos{2, 68, 3}));
    EXPECT_EQ(a * b, (BlockPos{3, -256, 10}));
    EXPECT_EQ(b * 2 - 1, (BlockPos{5, 7, 9}));
    EXPECT_EQ(b.ToVector()[1], 4.0);
}

}  // namespace
}  // namespace CppProject
