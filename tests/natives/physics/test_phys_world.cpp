// Worlds, shapes, the world step and the world queries.
#include "tests/natives/physics/phys_fixtures.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cmath>
#include <cstring>

namespace CppProject {
ArrType phys_world_raycast(int64_t world, const VecType& from, const VecType& to);
int64_t phys_shape_convex_hull(const ArrType& points, const VecType& offset);
}  // namespace CppProject

namespace CppProject::PhysTest {
namespace {

using WorldTest = PhysWorldFixture;

TEST(PhysWorlds, IdsGrowAndDestroyedWorldsStayGone) {
    int64_t a = PhysCore::WorldCreate();
    PhysCore::WorldDestroy(a);
    PhysCore::WorldDestroy(a);
    EXPECT_FALSE(PhysCore::WorldExists(a));
    int64_t b = PhysCore::WorldCreate();
    EXPECT_GT(b, a);
    EXPECT_EQ(PhysCore::BodyCreate(a, PhysCore::ShapeSphere(4, {}), At(0, 0, 0), 2, 1), 0);
    PhysCore::WorldDestroy(b);
}

TEST_F(WorldTest, GravityIsInScriptUnitsAndRefusesNonFiniteValues) {
    ExpectNear(PhysCore::WorldGetGravity(world), {0, 0, -156.96}, 1e-4);
    PhysCore::WorldSetGravity(world, {0, 0, NAN});
    PhysCore::WorldSetGravity(world, {INFINITY, 0, 0});
    ExpectNear(PhysCore::WorldGetGravity(world), {0, 0, -156.96}, 1e-4);
    PhysCore::WorldSetGravity(world, {16, 0, 0});
    ExpectNear(PhysCore::WorldGetGravity(world), {16, 0, 0}, 1e-5);
}

TEST_F(WorldTest, FreeFallFollowsGravityAndBadStepsChangeNothing) {
    int64_t ball = PhysCore::BodyCreate(world, PhysCore::ShapeSphere(4, {}), At(0, 0, 100), 2, 1);
    PhysCore::BodySetDamping(world, ball, 0, 0, 1);
    for (double dt : {0.0, -1.0, double(NAN), double(INFINITY)}) PhysCore::WorldStep(world, dt, 4);
    ExpectNear(Position(world, ball), {0, 0, 100}, 0);
    // Substeps far beyond the limit are clamped, not run.
    PhysCore::WorldStep(world, 0.5, 1000000000);
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, ball, linear, angular);
    EXPECT_NEAR(linear.z, -156.96 * 0.5, 0.5);
    EXPECT_LT(Position(world, ball).z, 100 - 0.5 * 156.96 * 0.25 * 0.9);
}

TEST_F(WorldTest, SameSceneStepsBitForBitAlike) {
    auto simulate = [](int64_t w) {
        int64_t slab = PhysCore::ShapeBox({64, 64, 4}, {});
        PhysCore::BodyCreate(w, slab, At(0, 0, -4), 0, 0);
        std::vector<int64_t> bodies;
        for (int i = 0; i < 6; ++i) {
            int64_t s = PhysCore::ShapeBox({4, 4, 4}, {});
            bodies.push_back(PhysCore::BodyCreate(w, s, At(i * 3.1, i * 0.7, 10 + i * 9), 2, 1 + i));
        }
        PhysCore::BodySetVelocity(w, bodies[2], {30, -5, 0}, {0, 90, 45});
        for (int frame = 0; frame < 120; ++frame) PhysCore::WorldStep(w, 1.0 / 60, 4);
        std::vector<PhysMatrix> out;
        for (int64_t b : bodies) out.push_back(PhysCore::BodyGetMatrix(w, b));
        return out;
    };
    int64_t w1 = PhysCore::WorldCreate(), w2 = PhysCore::WorldCreate();
    std::vector<PhysMatrix> first = simulate(w1), second = simulate(w2);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::memcmp(first[i].data(), second[i].data(), sizeof(PhysMatrix)), 0) << "body " << i;
    EXPECT_LT(first[5][14], 10 + 5 * 9 - 16);  // the bodies did fall
    PhysCore::WorldDestroy(w1);
    PhysCore::WorldDestroy(w2);
}

TEST_F(WorldTest, RaycastHitsFacingTheRayAndRefusesDegenerateRays) {
    AddGround();
    PhysVec hit, normal;
    ASSERT_TRUE(PhysCore::WorldRaycast(world, {10, 5, 50}, {10, 5, -50}, hit, normal));
    ExpectNear(hit, {10, 5, 0}, 1e-3);
    ExpectNear(normal, {0, 0, 1}, 1e-5);

    struct Case {
        const char* what;
        PhysVec from, to;
    } misses[] = {
        {"misses everything", {300, 0, 50}, {300, 0, -50}},
        {"has no length", {0, 0, 5}, {0, 0, 5}},
        {"is shorter than 1e-6 physics units", {0, 0, 5}, {0, 0, 5 + 1e-6}},
        {"starts inside the slab", {0, 0, -8}, {0, 0, 50}},
        {"starts exactly on the surface", {0, 0, 0}, {0, 0, -50}},
        {"has a non-finite end", {0, 0, 5}, {0, 0, NAN}},
    };
    for (const Case& c : misses) {
        PhysVec h{7, 7, 7}, n{7, 7, 7};
        EXPECT_FALSE(PhysCore::WorldRaycast(world, c.from, c.to, h, n)) << c.what;
        ExpectNear(h, {7, 7, 7}, 0);  // untouched on a miss
    }
}

TEST_F(WorldTest, RaycastNativeReportsMissesAsFalseAtOriginFacingUp) {
    for (int64_t w : {world, int64_t(987654)}) {
        ArrType r = phys_world_raycast(w, VecType(0, 0, 10), VecType(0, 0, -10));
        ASSERT_EQ(r.length, 7);
        EXPECT_FALSE(r.Get(0).ToBool());
        double want[] = {0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Get(i + 1).ToReal(), want[i]) << i;
    }
}

TEST_F(WorldTest, ResolveSpherePushesOutOfBodiesOrLeavesTheCentre) {
    AddGround();
    ExpectNear(PhysCore::WorldResolveSphere(world, {1, 2, 3}, 0), {1, 2, 3}, 0);
    ExpectNear(PhysCore::WorldResolveSphere(987654, {1, 2, 3}, 4), {1, 2, 3}, 0);
    ExpectNear(PhysCore::WorldResolveSphere(world, {0, 0, 20}, 4), {0, 0, 20}, 1e-6);
    PhysVec out = PhysCore::WorldResolveSphere(world, {3, 4, 2}, 4);
    ExpectNear(out, {3, 4, 4}, 0.05);
}

TEST(PhysShapes, SizesAreTakenByMagnitudeAndBadInputGivesZero) {
    // Degenerate but usable sizes make shapes.
    EXPECT_GT(PhysCore::ShapeBox({0, -3, 0}, {}), 0);
    EXPECT_GT(PhysCore::ShapeSphere(-4, {}), 0);
    EXPECT_GT(PhysCore::ShapeCapsule(-4, -2, 5, {1, 0, 0}), 0);
    EXPECT_EQ(PhysCore::ShapeBox({1, NAN, 1}, {}), 0);
    EXPECT_EQ(PhysCore::ShapeSphere(4, {INFINITY, 0, 0}), 0);

    double tetra[] = {0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16};
    EXPECT_GT(PhysCore::ShapeConvexHull(tetra, 4, {}), 0);
    EXPECT_EQ(PhysCore::ShapeConvexHull(tetra, 3, {}), 0);
    tetra[4] = NAN;
    EXPECT_EQ(PhysCore::ShapeConvexHull(tetra, 4, {}), 0);
    double flat[] = {0, 0, 0, 16, 0, 0, 0, 16, 0, 16, 16, 0};
    EXPECT_GT(PhysCore::ShapeConvexHull(flat, 4, {}), 0);

    // The native reads 11 numbers as 3 whole points.
    ArrType eleven;
    for (int i = 0; i < 11; ++i) eleven.Push(VarType(double(i % 3 == 0 ? 16 : i)));
    EXPECT_EQ(phys_shape_convex_hull(eleven, VecType(0, 0, 0)), 0);

    float vertices[] = {0, 0, 0, 16, 0, 0, 0, 16, 0};
    int32_t good[] = {0, 1, 2}, bad[] = {0, 1, 7, 0, 0, 1};
    EXPECT_GT(PhysCore::ShapeMesh(vertices, 3, good, 1), 0);
    EXPECT_EQ(PhysCore::ShapeMesh(vertices, 3, bad, 2), 0);  // out-of-range and repeated indices are dropped
    EXPECT_EQ(PhysCore::ShapeMesh(vertices, 0, good, 1), 0);
}

TEST(PhysShapes, CompoundsNeedTwoMembersAndKeepTheirOwnId) {
    int64_t a = PhysCore::ShapeBox({4, 4, 4}, {8, 0, 0}), b = PhysCore::ShapeSphere(4, {-8, 0, 0});
    int64_t single = PhysCore::ShapeCompoundBegin();
    PhysCore::ShapeCompoundAdd(single, a);
    PhysCore::ShapeCompoundAdd(single, 999999);  // not a shape: ignored
    EXPECT_EQ(PhysCore::ShapeCompoundEnd(single), 0);
    EXPECT_FALSE(PhysCore::ShapeExists(single));
    EXPECT_EQ(PhysCore::ShapeCompoundEnd(single), 0);

    int64_t pair = PhysCore::ShapeCompoundBegin();
    PhysCore::ShapeCompoundAdd(pair, a);
    PhysCore::ShapeCompoundAdd(pair, b);
    EXPECT_EQ(PhysCore::ShapeCompoundEnd(pair), pair);
    EXPECT_TRUE(PhysCore::ShapeExists(pair));
    EXPECT_GT(pair, b);

    int64_t placed = PhysCore::ShapeTransform(a, At(0, 0, 16));
    EXPECT_GT(placed, pair);
    EXPECT_TRUE(PhysCore::ShapeExists(a));
    EXPECT_EQ(PhysCore::ShapeTransform(999999, At(0, 0, 0)), 0);
}

TEST_F(WorldTest, FreedShapeStillCollidesThroughItsBody) {
    int64_t slab = PhysCore::ShapeBox({64, 64, 8}, {});
    PhysCore::BodyCreate(world, slab, At(0, 0, -8), 0, 0);
    PhysCore::ShapeFree(slab);
    EXPECT_FALSE(PhysCore::ShapeExists(slab));
    int64_t cube = Cube({0, 0, 30});
    Run(2);
    EXPECT_NEAR(Position(world, cube).z, 8, 0.5);
}

}  // namespace
}  // namespace CppProject::PhysTest
