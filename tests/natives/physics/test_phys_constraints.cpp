// Constraints: ids, refused pairs, clamped limits, and joints that hold.
#include "tests/natives/physics/phys_fixtures.h"

#include <cmath>

namespace CppProject::PhysTest {
namespace {

using ConstraintTest = PhysWorldFixture;

TEST_F(ConstraintTest, IdsCountPerWorldAndAreNeverReused) {
    int64_t a = Cube({0, 0, 0}), b = Cube({20, 0, 0});
    EXPECT_EQ(PhysCore::ConstraintFixed(world, a, b), 1);
    EXPECT_EQ(PhysCore::ConstraintPoint(world, a, 0, {0, 0, 10}), 2);
    PhysCore::ConstraintRemove(world, 1);
    PhysCore::ConstraintRemove(world, 1);
    EXPECT_EQ(PhysCore::ConstraintFixed(world, a, b), 3);

    int64_t other = PhysCore::WorldCreate();
    int64_t c = PhysCore::BodyCreate(other, PhysCore::ShapeSphere(4, {}), At(0, 0, 0), 2, 1);
    EXPECT_EQ(PhysCore::ConstraintPoint(other, c, 0, {}), 1);
    PhysCore::WorldDestroy(other);
}

TEST_F(ConstraintTest, PairsThatNameNoTwoBodiesAreRefused) {
    int64_t a = Cube({0, 0, 0});
    struct Case {
        const char* what;
        int64_t world, body1, body2;
    } cases[] = {
        {"the same body twice", world, a, a}, {"the world twice", world, 0, 0},
        {"a negative body", world, a, -1},    {"a body that does not exist", world, a, 99},
        {"a missing world", 987654, a, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhysCore::ConstraintFixed(c.world, c.body1, c.body2), 0) << c.what;
        EXPECT_EQ(PhysCore::ConstraintHinge(c.world, c.body1, c.body2, {}, {0, 0, 1}, -10, 10), 0) << c.what;
    }
    EXPECT_EQ(PhysCore::ConstraintPoint(world, a, 0, {NAN, 0, 0}), 0);
}

TEST_F(ConstraintTest, HingeLimitsAreClampedIntoTheirHalves) {
    int64_t a = Cube({0, 0, 0});
    const double pi = 3.14159265358979323846;
    struct Case {
        double min, max, lower, upper;
    } cases[] = {{-200, 200, -pi, pi}, {30, -30, 0, 0}, {-45, 90, -45 * pi / 180, pi / 2}, {NAN, INFINITY, 0, 0}};
    for (const Case& c : cases) {
        int64_t id = PhysCore::ConstraintHinge(world, a, 0, {}, {0, 0, 0}, c.min, c.max);
        double lower = 1, upper = 1;
        ASSERT_TRUE(PhysCore::ConstraintHingeLimits(world, id, lower, upper));
        EXPECT_NEAR(lower, c.lower, 1e-6) << c.min;
        EXPECT_NEAR(upper, c.upper, 1e-6) << c.max;
        PhysCore::ConstraintRemove(world, id);
    }
}

TEST_F(ConstraintTest, PointJointHoldsABodyUpAgainstGravity) {
    int64_t ball = Cube({0, 0, 0}, 2, 4);
    PhysCore::ConstraintPoint(world, ball, 0, {0, 0, 16});
    Run(3);
    PhysVec p = Position(world, ball);
    EXPECT_NEAR(p.x, 0, 0.5);
    EXPECT_NEAR(p.z, 0, 0.5);  // it hangs where it was, below the pivot

    int64_t hanging = Cube({40, 0, 0}, 2, 4);
    int64_t joint = PhysCore::ConstraintPoint(world, hanging, 0, {40, 0, 16});
    PhysCore::ConstraintRemove(world, joint);
    Run(0.5);
    EXPECT_LT(Position(world, hanging).z, -10);
}

TEST_F(ConstraintTest, LockedHingeAndSwingTwistKeepTheirBodiesTogether) {
    int64_t anchor = Cube({0, 0, 0}, 0), arm = Cube({16, 0, 0}, 2, 4);
    PhysCore::ConstraintHinge(world, anchor, arm, {8, 0, 0}, {0, 1, 0}, 30, -30);
    int64_t top = Cube({60, 0, 0}, 0), leg = Cube({60, 0, -16}, 2, 4);
    // Plane axis along the twist axis: the layer picks a perpendicular one.
    EXPECT_GT(PhysCore::ConstraintSwingTwist(world, top, leg, {60, 0, -8}, {0, 0, -1}, {0, 0, 1}, 10, 10, -5, 20), 0);
    Run(2);
    ExpectNear(Position(world, arm), {16, 0, 0}, 1);
    ExpectNear(Position(world, leg), {60, 0, -16}, 1.5);
}

TEST_F(ConstraintTest, RemovingAJoinedBodyRemovesItsJointsFirst) {
    int64_t a = Cube({0, 0, 0}), b = Cube({20, 0, 0}), c = Cube({40, 0, 0});
    int64_t ab = PhysCore::ConstraintHinge(world, a, b, {10, 0, 0}, {0, 1, 0}, -10, 10);
    int64_t bc = PhysCore::ConstraintHinge(world, b, c, {30, 0, 0}, {0, 1, 0}, -10, 10);
    int64_t ac = PhysCore::ConstraintHinge(world, a, c, {20, 0, 0}, {0, 1, 0}, -10, 10);
    PhysCore::BodyRemove(world, b);
    Run(0.25);
    double lower, upper;
    EXPECT_FALSE(PhysCore::ConstraintHingeLimits(world, ab, lower, upper));
    EXPECT_FALSE(PhysCore::ConstraintHingeLimits(world, bc, lower, upper));
    EXPECT_TRUE(PhysCore::ConstraintHingeLimits(world, ac, lower, upper));
}

}  // namespace
}  // namespace CppProject::PhysTest
