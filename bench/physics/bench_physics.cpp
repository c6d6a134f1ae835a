// One frame (1/60 s, 4 substeps) of a world of falling boxes, of the same
// scene on the bare engine, of a pinned cloth, and one contact pass of a
// spring link (28 spheres against 8 rows, then the turn solve).
#include "runtime/natives/physics/contact_solver.h"
#include "runtime/natives/physics/phys_core.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

using namespace CppProject;

PhysMatrix At(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

// Boxes of 16 units in a square grid of layers above a ground slab.
int64_t BoxWorld(int count) {
    int64_t world = PhysCore::WorldCreate();
    int64_t ground = PhysCore::ShapeBox({2048, 2048, 16}, {});
    PhysCore::BodyCreate(world, ground, At(0, 0, -16), 0, 0);
    int64_t box = PhysCore::ShapeBox({8, 8, 8}, {});
    int side = 10;
    for (int i = 0; i < count; ++i) {
        int layer = i / (side * side), cell = i % (side * side);
        PhysCore::BodyCreate(world, box, At((cell % side) * 20.0, (cell / side) * 20.0, 12 + layer * 20.0), 2, 1);
    }
    PhysCore::WorldOptimize(world);
    return world;
}

void WorldStep(benchmark::State& state) {
    int64_t world = BoxWorld(int(state.range(0)));
    for (auto _ : state) PhysCore::WorldStep(world, 1.0 / 60, 4);
    PhysCore::WorldDestroy(world);
}
BENCHMARK(WorldStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same scene straight on the engine: the anchor for the layer's cost.
void EngineStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, -9.81f));
    btBoxShape groundShape(btVector3(128, 128, 1)), boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &groundShape));
    bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -1)));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    int side = 10;
    for (int i = 0; i < state.range(0); ++i) {
        int layer = i / (side * side), cell = i % (side * side);
        bodies.push_back(std::make_unique<btRigidBody>(1, nullptr, &boxShape, inertia));
        bodies.back()->setWorldTransform(btTransform(
            btQuaternion::getIdentity(), btVector3((cell % side) * 1.25f, (cell / side) * 1.25f, 0.75f + layer * 1.25f)));
        world.addRigidBody(bodies.back().get());
    }
    for (auto _ : state) world.stepSimulation(1.0f / 60, 4, 1.0f / 240);
    for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(EngineStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void ClothStep(benchmark::State& state) {
    int n = int(state.range(0));
    int64_t world = PhysCore::WorldCreate();
    std::vector<double> positions, masses;
    std::vector<int32_t> triangles;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            positions.insert(positions.end(), {col * 2.0, row * 2.0, 0});
            masses.push_back(row == 0 ? 0 : 1);
        }
    for (int row = 0; row + 1 < n; ++row)
        for (int col = 0; col + 1 < n; ++col) {
            int32_t a = row * n + col, b = a + 1, c = a + n, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    int64_t cloth = PhysCore::SoftBodyCreate(world, positions.data(), masses.data(), n * n, triangles.data(),
                                             int64_t(triangles.size() / 3), nullptr, 0, nullptr, 0, 0, 1e-3, 0.5);
    PhysCore::SoftBodySetWind(world, cloth, {0, 0, 64}, 0.05, 0.5, 0, 0);
    for (auto _ : state) PhysCore::WorldStep(world, 1.0 / 60, 4);
    PhysCore::WorldDestroy(world);
}
BENCHMARK(ClothStep)->Arg(17)->Arg(49)->Unit(benchmark::kMillisecond);

void ContactTurn(benchmark::State& state) {
    Contact::Reals rows, none;
    for (int i = 0; i < 8; ++i) {
        Contact::Reals row{i * 3.0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0.25, 2, 3};
        rows.insert(rows.end(), row.begin(), row.begin() + 17);
    }
    for (auto _ : state) {
        Contact::Reals a, b, c, w;
        for (int j = 0; j < 28; ++j) {
            Contact::Deepest d = Contact::RowsDeepest(rows, 17, none, none, none, j, 0, {j * 0.8, 0.5, 1.5}, 0.6, 3, 0, 0);
            a.push_back(d.normal[0]);
            b.push_back(d.normal[1]);
            c.push_back(d.score);
            w.push_back(100000);
        }
        benchmark::DoNotOptimize(Contact::Solve2D(a, b, c, w));
    }
}
BENCHMARK(ContactTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
