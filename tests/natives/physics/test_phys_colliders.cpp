// Soft body colliders: the rounded box distance, excuses for particles that
// start inside, pushes, and dropping the set.
#include "tests/natives/physics/phys_fixtures.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"
#include "runtime/natives/physics/phys_internal.h"

namespace CppProject {
void phys_softbody_set_colliders(int64_t world, int64_t body, const ArrType& colliders, double particleRadius);
}  // namespace CppProject

namespace CppProject::PhysTest {
namespace {

using PhysCore::BoxColliderDistance;
using PhysCore::PhysBoxCollider;

PhysBoxCollider Box(btVector3 centre, btVector3 half, float rounding = 0, btVector3 x = {1, 0, 0}) {
    PhysBoxCollider c;
    float v[17] = {centre.x(), centre.y(), centre.z(), x.x(), x.y(), x.z(), 0, 1, 0, 0, 0, 1,
                   half.x(),   half.y(),   half.z(),   rounding, (half.length() + rounding) * 1.01f};
    std::copy(v, v + 17, c.v);
    return c;
}

TEST(PhysColliderDistance, SignedDistanceNormalAndSurface) {
    struct Case {
        const char* what;
        PhysBoxCollider box;
        btVector3 point, normal;
        float distance;
    } cases[] = {
        {"outside a face", Box({0, 0, 0}, {1, 2, 3}), {3, 0, 0}, {1, 0, 0}, 2},
        {"outside a face, rounded", Box({0, 0, 0}, {1, 2, 3}, 0.5f), {3, 0, 0}, {1, 0, 0}, 1.5f},
        {"outside an edge", Box({0, 0, 0}, {1, 1, 1}), {2, 2, 0}, btVector3(1, 1, 0).normalized(), std::sqrt(2.0f)},
        {"centre: smallest half extent, positive side", Box({0, 0, 0}, {3, 1, 2}), {0, 0, 0}, {0, 1, 0}, -1},
        {"centre: ties go to the lower axis", Box({0, 0, 0}, {2, 2, 2}), {0, 0, 0}, {1, 0, 0}, -2},
        {"inside near the bottom", Box({0, 0, 0}, {2, 2, 2}, 0.25f), {0, 0, -1.5f}, {0, 0, -1}, -0.75f},
        {"a zero axis is the world axis", Box({0, 0, 0}, {1, 1, 1}, 0, {0, 0, 0}), {4, 0, 0}, {1, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        PhysCore::BoxDistance d = BoxColliderDistance(c.box, c.point);
        EXPECT_NEAR(d.distance, c.distance, 1e-5) << c.what;
        EXPECT_NEAR((d.normal - c.normal).length(), 0, 1e-5) << c.what;
        // The surface point lies on the normal line, |distance| away.
        EXPECT_NEAR((d.surface - c.point).length(), std::fabs(c.distance), 1e-5) << c.what;
    }
}

using ColliderTest = PhysWorldFixture;

// One free particle at height z (script units) and a collider slab whose top
// face is at z = 0.
struct Particle {
    int64_t body;
    Particle(int64_t world, double z) {
        double p[] = {0, 0, z}, m[] = {1};
        body = PhysCore::SoftBodyCreate(world, p, m, 1, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
    }
};

std::vector<double> Slab() { return {0, 0, -8, 1, 0, 0, 0, 1, 0, 0, 0, 1, 32, 32, 8, 0, 48}; }

TEST_F(ColliderTest, ParticlesStartingInsideAreExcusedOthersPushedOut) {
    PhysCore::WorldSetGravity(world, {0, 0, -16});
    Particle deep(world, -0.1), shallow(world, -0.02), fixedParticle(world, -4);
    PhysCore::FindWorld(world)->Soft(fixedParticle.body)->inverseMass[0] = 0;
    std::vector<double> slab = Slab();
    for (int64_t body : {deep.body, shallow.body, fixedParticle.body})
        PhysCore::SoftBodySetColliders(world, body, slab.data(), 1, 0.5);
    Run(1);
    double p[3];
    PhysCore::SoftBodyGetPositions(world, shallow.body, p, 1);
    EXPECT_NEAR(p[2], 0.5, 1e-3);  // resting on the top face at its radius
    PhysCore::SoftBodyGetPositions(world, deep.body, p, 1);
    EXPECT_LT(p[2], -4);  // excused: falls on through
    PhysCore::SoftBodyGetPositions(world, fixedParticle.body, p, 1);
    EXPECT_EQ(p[2], -4);  // never pushed

    // A set with a new count forgets the excuses: the deep particle is pushed out.
    Particle again(world, -0.1);
    PhysCore::SoftBodySetColliders(world, again.body, slab.data(), 1, 0.5);
    std::vector<double> two = slab;
    two.insert(two.end(), slab.begin(), slab.end());
    PhysCore::SoftBodySetColliders(world, again.body, two.data(), 2, 0.5);
    Run(0.5);
    PhysCore::SoftBodyGetPositions(world, again.body, p, 1);
    EXPECT_NEAR(p[2], 0.5, 1e-3);
}

TEST_F(ColliderTest, MovingColliderCarriesParticlesAndShortListsDropTheSet) {
    PhysCore::WorldSetGravity(world, {0, 0, 0});
    Particle particle(world, 1);
    std::vector<double> slab = Slab();
    PhysCore::SoftBodySetColliders(world, particle.body, slab.data(), 1, 0.5);
    // The slab rises 2 units over one step of 4 substeps: the particle rides on it.
    slab[2] += 2;
    PhysCore::SoftBodySetColliders(world, particle.body, slab.data(), 1, 0.5);
    PhysCore::WorldStep(world, 1.0 / 60, 4);
    double p[3];
    PhysCore::SoftBodyGetPositions(world, particle.body, p, 1);
    EXPECT_NEAR(p[2], 2.5, 1e-3);

    ArrType sixteen;
    for (int i = 0; i < 16; ++i) sixteen.Push(VarType(1.0));
    phys_softbody_set_colliders(world, particle.body, sixteen, 0.5);
    EXPECT_EQ(PhysCore::FindWorld(world)->colliders.count(particle.body), 0u);
}

}  // namespace
}  // namespace CppProject::PhysTest
