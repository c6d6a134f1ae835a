// Soft bodies: cloth and ropes that hang and rest, pins across substeps,
// wind and shelter, contacts, bad indices and the natives' list handling.
#include "tests/natives/physics/phys_fixtures.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"
#include "runtime/natives/physics/phys_internal.h"

#include <cmath>
#include <cstring>

namespace CppProject {
void phys_softbody_set_pins(int64_t world, int64_t body, const ArrType& indices, const ArrType& targets);
ArrType phys_softbody_get_positions(int64_t world, int64_t body, int64_t count);
}  // namespace CppProject

namespace CppProject::PhysTest {
namespace {

using PhysCore::FindWorld;
using PhysCore::PhysWorld;
using PhysCore::SoftBodyPinPass;

// An n × n grid in the XZ plane (a hanging sheet) or the XY plane (lying),
// `spacing` apart, top row (or first row) optionally fixed.
struct Grid {
    std::vector<double> positions, inverseMasses;
    std::vector<int32_t> triangles;
    int n = 0;
    Grid(int size, double spacing, bool hanging, bool fixTopRow, PhysVec origin = {}) : n(size) {
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                double u = col * spacing, v = row * spacing;
                positions.insert(positions.end(), {origin.x + u, origin.y + (hanging ? 0 : v), origin.z - (hanging ? v : 0)});
                inverseMasses.push_back(fixTopRow && row == 0 ? 0 : 1);
            }
        for (int row = 0; row + 1 < n; ++row)
            for (int col = 0; col + 1 < n; ++col) {
                int32_t a = row * n + col, b = a + 1, c = a + n, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
    int64_t Create(int64_t world, double compliance = 0, double bend = 1e-3, double radius = 1) const {
        return PhysCore::SoftBodyCreate(world, positions.data(), inverseMasses.data(), int64_t(inverseMasses.size()),
                                        triangles.data(), int64_t(triangles.size() / 3), nullptr, 0, nullptr, 0,
                                        compliance, bend, radius);
    }
};

std::vector<double> Positions(int64_t world, int64_t body, int64_t count) {
    std::vector<double> out(size_t(count) * 3);
    PhysCore::SoftBodyGetPositions(world, body, out.data(), count);
    return out;
}

using SoftTest = PhysWorldFixture;

TEST_F(SoftTest, ClothPinnedAtOneEdgeHangsAndComesToRest) {
    Grid grid(17, 4, false, true);  // lying flat, first row fixed: it swings down
    int64_t cloth = grid.Create(world);
    ASSERT_GT(cloth, 0);
    EXPECT_GT(PhysCore::SoftBodyDescribe(world, cloth).tethers, 0);
    PhysCore::SoftBodySetParams(world, cloth, 2, 1, 0.2, 5);
    Run(12);
    std::vector<double> before = Positions(world, cloth, 289);
    Run(0.5);
    std::vector<double> after = Positions(world, cloth, 289);
    double moved = 0;
    for (size_t i = 0; i < after.size(); ++i) moved = std::max(moved, std::fabs(after[i] - before[i]));
    EXPECT_LT(moved, 0.5);  // at rest
    // The fixed row stays; the far row hangs straight below it, about as far
    // down as the cloth is long (64 units, stretched at most by the tethers).
    EXPECT_EQ(after[2], 0);
    double farZ = after[size_t(16 * 17 * 3 + 8 * 3 + 2)];
    EXPECT_LT(farZ, -60);
    EXPECT_GT(farZ, -64 * 1.05 - 0.5);
    EXPECT_NEAR(after[size_t(16 * 17 * 3 + 8 * 3 + 1)], 0, 3);

    Grid free(5, 4, false, false);
    EXPECT_EQ(PhysCore::SoftBodyDescribe(world, free.Create(world)).tethers, 0);
}

TEST_F(SoftTest, RopeOfEdgesOnlyKeepsItsLength) {
    std::vector<double> positions, masses;
    std::vector<int32_t> edges;
    for (int i = 0; i < 9; ++i) {
        positions.insert(positions.end(), {i * 4.0, 0, 0});
        masses.push_back(i == 0 ? 0 : 1);
        if (i > 0) edges.insert(edges.end(), {i - 1, i});
    }
    int64_t rope = PhysCore::SoftBodyCreate(world, positions.data(), masses.data(), 9, nullptr, 0, edges.data(), 8,
                                            nullptr, 0, 0, 0, 0.5);
    EXPECT_EQ(PhysCore::SoftBodyDescribe(world, rope).edges, 8);
    EXPECT_EQ(PhysCore::SoftBodyDescribe(world, rope).tethers, 0);
    PhysCore::SoftBodySetParams(world, rope, 1, 1, 0.2, 10);
    Run(8);
    std::vector<double> p = Positions(world, rope, 9);
    EXPECT_NEAR(p[8 * 3 + 2], -32, 1.5);  // hangs straight down
    EXPECT_NEAR(p[8 * 3], 0, 1.5);
}

TEST_F(SoftTest, PinsSweepFromTheLastTargetsAcrossTheSubsteps) {
    Grid grid(2, 4, false, true);
    int64_t cloth = grid.Create(world);
    int32_t pin[] = {0};
    double start[] = {0, 0, 0}, moved[] = {16, 0, 0};
    PhysCore::SoftBodySetPins(world, cloth, pin, start, 1);
    PhysCore::WorldStep(world, 1.0 / 60, 4);
    PhysCore::SoftBodySetPins(world, cloth, pin, moved, 1);
    PhysWorld& w = *FindWorld(world);
    for (int k = 0; k < 4; ++k) {
        SoftBodyPinPass(w, k / 4.0, 1.0 / 60);
        EXPECT_NEAR(Positions(world, cloth, 1)[0], 16 * k / 4.0, 1e-4) << "substep " << k;
    }
    PhysCore::WorldStep(world, 1.0 / 60, 4);
    EXPECT_NEAR(Positions(world, cloth, 1)[0], 16, 1e-3);

    // A zero step changes nothing, not even the last targets.
    double again[] = {32, 0, 0};
    PhysCore::SoftBodySetPins(world, cloth, pin, again, 1);
    PhysCore::WorldStep(world, 0, 4);
    EXPECT_NEAR(w.pins[cloth].previous[0].x(), 1, 1e-6);

    // A different pin count jumps straight to the new targets.
    int32_t two[] = {0, 1};
    double targets[] = {-16, 0, 0, -12, 0, 0};
    PhysCore::SoftBodySetPins(world, cloth, two, targets, 2);
    SoftBodyPinPass(w, 0, 1.0 / 60);
    EXPECT_NEAR(Positions(world, cloth, 1)[0], -16, 1e-4);
}

TEST_F(SoftTest, IndicesOutsideTheParticlesAreDropped) {
    double positions[] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    double masses[] = {1, 1, 1};
    int32_t triangles[] = {0, 1, 2, 0, 1, 99, -1, 1, 2, 0, 0, 1};
    int32_t edges[] = {0, 7, 1, 2};
    int64_t soft = PhysCore::SoftBodyCreate(world, positions, masses, 3, triangles, 4, edges, 2, nullptr, 0, 0, 0, 0);
    ASSERT_GT(soft, 0);
    EXPECT_EQ(PhysCore::SoftBodyDescribe(world, soft).edges, 3 + 1);
    int32_t pins[] = {5000, -3};
    double targets[] = {0, 0, 0, 1, 1, 1};
    PhysCore::SoftBodySetPins(world, soft, pins, targets, 2);
    Run(0.1);  // the bad pins are skipped
    positions[4] = NAN;
    EXPECT_EQ(PhysCore::SoftBodyCreate(world, positions, masses, 3, triangles, 1, nullptr, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(PhysCore::SoftBodyCreate(world, positions, masses, 0, triangles, 1, nullptr, 0, nullptr, 0, 0, 0, 0), 0);
}

TEST_F(SoftTest, NativesCountWholeItemsAndFillMissingParticlesWithZeros) {
    Grid grid(2, 4, false, false, {8, 8, 8});
    int64_t cloth = grid.Create(world);
    ArrType indices, targets;
    for (int i = 0; i < 5; ++i) indices.Push(VarType(int64_t(i % 4)));
    for (int i = 0; i < 12; ++i) targets.Push(VarType(double(i)));
    phys_softbody_set_pins(world, cloth, indices, targets);
    EXPECT_EQ(FindWorld(world)->pins[cloth].indices.size(), 4u);

    EXPECT_EQ(phys_softbody_get_positions(world, cloth, 0).length, 0);
    ArrType more = phys_softbody_get_positions(world, cloth, 6);
    ASSERT_EQ(more.length, 18);
    EXPECT_EQ(more.Get(0).ToReal(), 8);
    for (int i = 12; i < 18; ++i) EXPECT_EQ(more.Get(i).ToReal(), 0) << i;
    ArrType missing = phys_softbody_get_positions(987654, cloth, 2);
    ASSERT_EQ(missing.length, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(missing.Get(i).ToReal(), 0);
}

TEST_F(SoftTest, WindPushesAcrossTheClothAndShelterWeighsIt) {
    // A hanging sheet facing the wind (+Y).
    Grid grid(5, 4, true, true);
    int64_t calm = grid.Create(world), windy = Grid(5, 4, true, true, {100, 0, 0}).Create(world);
    PhysCore::SoftBodySetWind(world, windy, {0, 160, 0}, 0.05, 0, 0, 0);
    EXPECT_TRUE(PhysCore::SoftBodyDescribe(world, windy).windy);
    Run(1);
    EXPECT_NEAR(Positions(world, calm, 25)[24 * 3 + 1], 0, 1e-3);
    EXPECT_GT(Positions(world, windy, 25)[24 * 3 + 1], 4);

    for (auto [wind, drag] : {std::pair{PhysVec{0, 0, 0}, 1.0}, std::pair{PhysVec{0, 160, 0}, 0.0}}) {
        PhysCore::SoftBodySetWind(world, windy, {0, 160, 0}, 1, 0, 0, 0);
        PhysCore::SoftBodySetWind(world, windy, wind, drag, 0, 0, 0);
        EXPECT_FALSE(PhysCore::SoftBodyDescribe(world, windy).windy);
    }

    // Walls upwind (-Y) at a quarter and at three quarters of the shelter distance.
    int64_t near = PhysCore::ShapeBox({2, 2, 200}, {});
    PhysCore::BodyCreate(world, near, At(0, -10, 0), 0, 0);    // face at -8 of 32: fraction 0.25
    PhysCore::BodyCreate(world, near, At(16, -26, 0), 0, 0);   // face at -24 of 32: fraction 0.75
    int64_t sheltered = Grid(5, 4, true, true, {0, 0, 0}).Create(world);
    PhysCore::SoftBodySetWind(world, sheltered, {0, 160, 0}, 1, 0, 0, 32);
    const std::vector<float>& weight = FindWorld(world)->wind[sheltered].shelter;
    ASSERT_EQ(weight.size(), 25u);
    EXPECT_EQ(weight[0], 0);        // x = 0, behind the near wall
    EXPECT_NEAR(weight[4], 0.5, 1e-4);  // x = 16, behind the far wall
    EXPECT_EQ(weight[2], 1);        // x = 8, nothing upwind
}

TEST_F(SoftTest, ClothFallsOntoABoxAndRestsOnIt) {
    AddGround();
    int64_t block = PhysCore::ShapeBox({16, 16, 16}, {});
    PhysCore::BodyCreate(world, block, At(0, 0, 16), 0, 0);
    Grid grid(9, 2, false, false, {-8, -8, 40});
    int64_t cloth = grid.Create(world, 0, 1e-3, 1);
    PhysCore::SoftBodySetParams(world, cloth, 0.1, 1, 0.8, 8);
    EXPECT_EQ(PhysCore::SoftBodyDescribe(world, cloth).iterations, 8);
    Run(3);
    std::vector<double> p = Positions(world, cloth, 81);
    EXPECT_NEAR(p[40 * 3 + 2], 33, 0.3);  // centre particle on the top face, radius 1 above it

    // A ray through the cloth alone passes: soft bodies are not hit.
    PhysVec hit, normal;
    EXPECT_FALSE(PhysCore::WorldRaycast(world, {100, 0, 40}, {100, 0, 20}, hit, normal));
}

TEST_F(SoftTest, ClothSimulationRepeatsBitForBit) {
    auto run = [](int64_t w) {
        Grid grid(9, 4, false, true);
        int64_t cloth = grid.Create(w);
        PhysCore::SoftBodySetWind(w, cloth, {20, 30, 0}, 0.1, 0.5, 0, 0);
        for (int i = 0; i < 90; ++i) PhysCore::WorldStep(w, 1.0 / 60, 4);
        return Positions(w, cloth, 81);
    };
    int64_t a = PhysCore::WorldCreate(), b = PhysCore::WorldCreate();
    std::vector<double> first = run(a), second = run(b);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);
    PhysCore::WorldDestroy(a);
    PhysCore::WorldDestroy(b);
}

TEST_F(SoftTest, RemovingASoftBodyDropsItsPinsAndWind) {
    Grid grid(3, 4, true, true);
    int64_t cloth = grid.Create(world);
    int32_t pin[] = {0};
    double target[] = {0, 0, 0};
    PhysCore::SoftBodySetPins(world, cloth, pin, target, 1);
    PhysCore::SoftBodySetWind(world, cloth, {0, 16, 0}, 1, 0, 0, 0);
    PhysCore::BodySetDamping(world, cloth, 0.5, 1, -2);
    EXPECT_EQ(PhysCore::BodyDescribe(world, cloth).gravityFactor, -2);
    PhysCore::BodyRemove(world, cloth);
    PhysCore::BodyRemove(world, cloth);
    EXPECT_FALSE(PhysCore::SoftBodyDescribe(world, cloth).exists);
    EXPECT_EQ(FindWorld(world)->pins.count(cloth), 0u);
    EXPECT_EQ(FindWorld(world)->wind.count(cloth), 0u);
}

}  // namespace
}  // namespace CppProject::PhysTest
