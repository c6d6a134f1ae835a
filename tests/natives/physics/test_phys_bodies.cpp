// Rigid bodies: units of velocities, placements, material and damping
// limits, collision groups and resting contact.
#include "tests/natives/physics/phys_fixtures.h"

#include <cmath>

namespace CppProject::PhysTest {
namespace {

using BodyTest = PhysWorldFixture;

TEST_F(BodyTest, VelocitiesConvertBetweenScriptAndEngineUnits) {
    PhysCore::WorldSetGravity(world, {0, 0, 0});
    int64_t cube = Cube({0, 0, 0});
    PhysCore::BodySetVelocity(world, cube, {16, 0, 0}, {0, 0, 90});
    ExpectNear(PhysCore::BodyDescribe(world, cube).engineLinearVelocity, {1, 0, 0}, 1e-6);
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    ExpectNear(linear, {16, 0, 0}, 1e-5);
    ExpectNear(angular, {0, 0, 90}, 1e-3);

    // From an earlier placement: the same one gives rest, one 16 lower with dt 1 gives 16 up.
    PhysCore::BodySetVelocityFromMatrix(world, cube, At(0, 0, 0), 1);
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    ExpectNear(linear, {0, 0, 0}, 1e-9);
    ExpectNear(angular, {0, 0, 0}, 1e-9);
    PhysCore::BodySetVelocityFromMatrix(world, cube, At(0, 0, -16), 1);
    ExpectNear(PhysCore::BodyDescribe(world, cube).engineLinearVelocity, {0, 0, 1}, 1e-6);
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    ExpectNear(linear, {0, 0, 16}, 1e-5);

    // A zero or non-finite time or velocity keeps what the body had.
    PhysCore::BodySetVelocityFromMatrix(world, cube, At(0, 0, 50), 0);
    PhysCore::BodySetVelocity(world, cube, {NAN, 0, 0}, {0, 0, 0});
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    ExpectNear(linear, {0, 0, 16}, 1e-5);
}

TEST_F(BodyTest, PlacementsKeepRotationAndIgnoreScale) {
    struct Case {
        const char* what;
        PhysMatrix in;
        PhysMatrix want;
    } cases[] = {
        {"identity", At(0, 0, 0), At(0, 0, 0)},
        {"scaled by 2 and moved", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 16, 32, 48, 1}, At(16, 32, 48)},
        {"all zeros: -90 degrees about X", {}, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"rows 0 and 1 parallel", {0, 3, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, 1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {"a quarter turn about Z", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 8, 0, 0, 1}, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 8, 0, 0, 1}},
    };
    int64_t shape = PhysCore::ShapeSphere(4, {});
    for (const Case& c : cases) {
        int64_t body = PhysCore::BodyCreate(world, shape, c.in, 1, 1);
        PhysMatrix got = PhysCore::BodyGetMatrix(world, body);
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5) << c.what << " element " << i;
    }
    PhysMatrix none = PhysCore::BodyGetMatrix(world, 4242);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(none[i], At(0, 0, 0)[i]);
}

TEST_F(BodyTest, MaterialMassAndDampingAreClampedOrRefused) {
    int64_t cube = Cube({0, 0, 0});
    struct Case {
        double friction, restitution, wantFriction, wantRestitution;
    } cases[] = {{0.5, 1.5, 0.5, 1}, {0.5, -0.5, 0.5, 0}, {-1, 0.3, 0, 0.3}, {NAN, INFINITY, 0, 0.3}};
    for (const Case& c : cases) {
        PhysCore::BodySetMaterial(world, cube, c.friction, c.restitution);
        PhysCore::BodyInfo info = PhysCore::BodyDescribe(world, cube);
        EXPECT_NEAR(info.friction, c.wantFriction, 1e-6) << c.friction;
        EXPECT_NEAR(info.restitution, c.wantRestitution, 1e-6) << c.restitution;
    }
    for (double mass : {0.0, -3.0, double(NAN)}) {
        int64_t shape = PhysCore::ShapeBox({4, 4, 4}, {});
        EXPECT_EQ(PhysCore::BodyDescribe(world, PhysCore::BodyCreate(world, shape, At(0, 0, 50), 7, mass)).mass, 0.001);
    }
    PhysCore::BodySetDamping(world, cube, -2, 3, -1);
    PhysCore::BodyInfo info = PhysCore::BodyDescribe(world, cube);
    EXPECT_EQ(info.linearDamping, 0);
    EXPECT_EQ(info.angularDamping, 3);
    EXPECT_EQ(info.gravityFactor, -1);
    PhysCore::BodySetDamping(world, cube, NAN, 1, INFINITY);
    EXPECT_EQ(PhysCore::BodyDescribe(world, cube).gravityFactor, -1);

    int64_t fixed = Cube({40, 0, 0}, 0);
    PhysCore::BodySetDamping(world, fixed, 2, 2, 3);
    EXPECT_EQ(PhysCore::BodyDescribe(world, fixed).gravityFactor, 1);
    EXPECT_EQ(PhysCore::BodyDescribe(world, fixed).motionType, 0);
}

TEST_F(BodyTest, GravityFactorAndDampingAboveOneActOnTheBody) {
    int64_t floating = Cube({0, 0, 100}), stopped = Cube({40, 0, 100});
    PhysCore::BodySetDamping(world, floating, 0, 0, 0);
    PhysCore::BodySetDamping(world, stopped, 100, 0, 0);
    PhysCore::BodySetVelocity(world, stopped, {64, 0, 0}, {0, 0, 0});
    Run(1);
    ExpectNear(Position(world, floating), {0, 0, 100}, 1e-6);
    // Damping of 100 per second stops the body within the first substep.
    EXPECT_LT(Position(world, stopped).x, 40.5);
}

TEST_F(BodyTest, GroupsDecideWhichBodiesMeet) {
    PhysCore::WorldSetGravity(world, {0, 0, 0});
    struct Case {
        int64_t groupA, groupB;
        bool collide;
    } cases[] = {{3, 3, false}, {3, 4, true}, {0, 0, true}, {-5, -5, true}, {0, 3, true}};
    double x = 0;
    for (const Case& c : cases) {
        int64_t a = Cube({x - 20, 0, 0}), b = Cube({x + 20, 0, 0});
        PhysCore::BodySetGroup(world, a, c.groupA);
        PhysCore::BodySetGroup(world, b, c.groupB);
        PhysCore::BodySetVelocity(world, a, {48, 0, 0}, {0, 0, 0});
        PhysCore::BodySetVelocity(world, b, {-48, 0, 0}, {0, 0, 0});
        Run(1);
        bool crossed = Position(world, a).x > Position(world, b).x;
        EXPECT_EQ(!crossed, c.collide) << c.groupA << " and " << c.groupB;
        PhysCore::BodyRemove(world, a);
        PhysCore::BodyRemove(world, b);
        x += 1000;
    }
}

TEST_F(BodyTest, StaticAndKinematicBodiesMoveOnlyWhenTold) {
    int64_t fixed = Cube({0, 0, 50}, 0), carried = Cube({40, 0, 50}, 1);
    PhysCore::BodyMoveKinematic(world, carried, At(56, 0, 50), 0.5);
    PhysCore::BodyMoveKinematic(world, fixed, At(56, 0, 50), 0.5);
    Run(0.5);
    ExpectNear(Position(world, fixed), {0, 0, 50}, 0);
    ExpectNear(Position(world, carried), {56, 0, 50}, 0.01);
    PhysCore::BodySetMatrix(world, fixed, At(0, 0, 20));
    ExpectNear(Position(world, fixed), {0, 0, 20}, 1e-5);
}

TEST_F(BodyTest, RemovedBodiesAreGoneAndTheirIdsNotReused) {
    int64_t a = Cube({0, 0, 0});
    PhysCore::BodyRemove(world, a);
    PhysCore::BodyRemove(world, a);
    EXPECT_FALSE(PhysCore::BodyDescribe(world, a).exists);
    EXPECT_GT(Cube({0, 0, 0}), a);
    PhysCore::BodyRemove(world, -1);
    PhysCore::BodyRemove(world, 0);
}

TEST_F(BodyTest, SetShapeKeepsTheMassAndTheNewShapeCollides) {
    AddGround();
    int64_t cube = Cube({0, 0, 40});
    PhysCore::BodySetMaterial(world, cube, 0.5, 0);
    double mass = PhysCore::BodyDescribe(world, cube).mass;
    int64_t tall = PhysCore::ShapeBox({8, 8, 24}, {});
    PhysCore::BodySetShape(world, cube, tall);
    EXPECT_EQ(PhysCore::BodyDescribe(world, cube).mass, mass);
    Run(2);
    EXPECT_NEAR(Position(world, cube).z, 24, 0.5);
}

TEST_F(BodyTest, CubeDroppedOnARowOfBlocksRestsWithoutCatchingOnSeams) {
    int64_t block = PhysCore::ShapeBox({8, 8, 8}, {});
    for (int i = -4; i <= 4; ++i) PhysCore::BodyCreate(world, block, At(i * 16, 0, -8), 0, 0);
    PhysCore::WorldOptimize(world);
    // Dropped onto the seam between two blocks.
    int64_t over = Cube({8, 0, 20}, 2, 6);
    Run(3);
    PhysVec p = Position(world, over);
    EXPECT_NEAR(p.x, 8, 1);
    EXPECT_NEAR(p.y, 0, 1);
    EXPECT_NEAR(p.z, 6, 0.3);
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, over, linear, angular);
    EXPECT_LT(std::sqrt(linear.x * linear.x + linear.y * linear.y + linear.z * linear.z), 0.5);
}

TEST_F(BodyTest, ImpulsesPushDynamicBodiesInScriptUnits) {
    PhysCore::WorldSetGravity(world, {0, 0, 0});
    int64_t cube = Cube({0, 0, 0});
    PhysCore::BodyAddImpulse(world, cube, {32, 0, 0}, {0, 0, 0});  // mass 1: the impulse is the velocity change
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    ExpectNear(linear, {32, 0, 0}, 1e-4);
    ExpectNear(angular, {0, 0, 0}, 1e-6);
    PhysCore::BodyAddImpulse(world, cube, {0, 16, 0}, {8, 0, 0});  // off-centre: it turns
    PhysCore::BodyGetVelocity(world, cube, linear, angular);
    EXPECT_GT(angular.z, 0);
}

}  // namespace
}  // namespace CppProject::PhysTest
