// Helpers of the physics tests: matrices, a world with a ground box, and
// vector comparison.
#pragma once

#include "runtime/natives/physics/phys_core.h"

#include <gtest/gtest.h>

namespace CppProject::PhysTest {

inline PhysMatrix At(double x, double y, double z) {
    PhysMatrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return m;
}

inline void ExpectNear(PhysVec v, PhysVec want, double tolerance) {
    EXPECT_NEAR(v.x, want.x, tolerance);
    EXPECT_NEAR(v.y, want.y, tolerance);
    EXPECT_NEAR(v.z, want.z, tolerance);
}

inline PhysVec Position(int64_t world, int64_t body) {
    PhysMatrix m = PhysCore::BodyGetMatrix(world, body);
    return {m[12], m[13], m[14]};
}

// A fresh world (destroyed with the fixture) with a static ground slab whose
// top face is at z = 0, 256 units square.
struct PhysWorldFixture : ::testing::Test {
    int64_t world = PhysCore::WorldCreate();
    int64_t ground = 0;
    void AddGround() {
        int64_t slab = PhysCore::ShapeBox({128, 128, 8}, {});
        ground = PhysCore::BodyCreate(world, slab, At(0, 0, -8), 0, 0);
        PhysCore::ShapeFree(slab);
    }
    int64_t Cube(PhysVec at, int64_t motion = 2, double half = 8) {
        int64_t shape = PhysCore::ShapeBox({half, half, half}, {});
        int64_t body = PhysCore::BodyCreate(world, shape, At(at.x, at.y, at.z), motion, 1);
        PhysCore::ShapeFree(shape);
        return body;
    }
    void Run(double seconds, int substeps = 4) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) PhysCore::WorldStep(world, 1.0 / 60, substeps);
    }
    ~PhysWorldFixture() override { PhysCore::WorldDestroy(world); }
};

}  // namespace CppProject::PhysTest
