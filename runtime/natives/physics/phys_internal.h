// The physics layer's own records behind the PhysCore ids: the shape holder,
// the world record with its bodies and constraints, and the conversions
// between script placements and the engine's transforms.
#pragma once

#include "runtime/natives/physics/phys_core.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace CppProject::PhysCore {

// An engine shape with what it needs to stay valid: child shapes of placed
// copies and compounds, and the triangle storage of meshes.
struct ShapeRef {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::shared_ptr<ShapeRef>> children;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    std::unique_ptr<btStridingMeshInterface> mesh;
    ~ShapeRef() {
        shape.reset();
        mesh.reset();
    }
};
using ShapePtr = std::shared_ptr<ShapeRef>;

// A distance constraint between two particles (XPBD, compliance in the
// engine's units).
struct SoftEdge {
    int32_t a = 0, b = 0;
    float rest = 0;
    float compliance = 0;
};

// A long-range attachment: a free particle stays within `limit` of a fixed one.
struct SoftTether {
    int32_t particle = 0, anchor = 0;
    float limit = 0;
};

// Cloth or rope: the layer's own particle solver, engine units, world space.
struct PhysSoftBody {
    std::vector<btVector3> position, previous, velocity;
    std::vector<float> inverseMass;
    std::vector<int32_t> faces;  // 3 per triangle
    std::vector<SoftEdge> edges;
    std::vector<SoftTether> tethers;
    float radius = 0;
    int iterations = 5;
    float friction = 0.2f;
    size_t Count() const { return position.size(); }
};

struct PhysPinSet {
    std::vector<int32_t> indices;
    std::vector<btVector3> previous, targets;
    bool initialised = false;
};

struct PhysWindState {
    btVector3 wind{0, 0, 0};
    double drag = 0, turbulence = 0, timeBase = 0;
    std::vector<float> shelter;
};

// A rounded oriented box a soft body's particles are kept out of: centre,
// three axes, half extents, rounding radius and bounding radius (engine units).
struct PhysBoxCollider {
    float v[17] = {};
    btVector3 Centre() const { return btVector3(v[0], v[1], v[2]); }
    btVector3 Axis(int k) const { return btVector3(v[3 + k * 3], v[4 + k * 3], v[5 + k * 3]); }
    float Half(int k) const { return v[12 + k]; }
    float Rounding() const { return v[15]; }
    float Bounding() const { return v[16]; }
};

struct PhysColliderSet {
    std::vector<PhysBoxCollider> previous, targets, current;
    std::vector<btVector3> safe;
    std::vector<uint8_t> excuses;  // particle-major: excuses[i * count + j]
    int count = 0;
    float radius = 0;
    bool initialised = false;
};

struct PhysBody {
    ShapePtr shape;  // outlives the body that points at it
    std::unique_ptr<btRigidBody> body;  // null for a soft body
    std::unique_ptr<PhysSoftBody> soft;
    int motionType = 2;
    double mass = 0;
    double linearDamping = 0.05, angularDamping = 0.05, gravityFactor = 1;
    int64_t group = -1;  // -1: no group
};

struct PhysConstraint {
    std::unique_ptr<btTypedConstraint> constraint;
    int64_t body1 = 0, body2 = 0;
    bool hinge = false;
    double lower = 0, upper = 0;
};

struct PhysWorld {
    PhysWorld();
    ~PhysWorld();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btVector3 gravity{0, 0, -9.81f};

    // Body id - 1 indexes the slots; a removed body leaves its slot empty.
    std::vector<std::unique_ptr<PhysBody>> bodies;
    std::map<int64_t, PhysConstraint> constraints;
    std::map<int64_t, PhysPinSet> pins;
    std::map<int64_t, PhysWindState> wind;
    std::map<int64_t, PhysColliderSet> colliders;
    int64_t nextConstraint = 1;

    PhysBody* Body(int64_t id) const {
        if (id <= 0 || id > int64_t(bodies.size())) return nullptr;
        return bodies[size_t(id - 1)].get();
    }
    PhysBody* Rigid(int64_t id) const {
        PhysBody* b = Body(id);
        return b && b->body ? b : nullptr;
    }
    PhysSoftBody* Soft(int64_t id) const {
        PhysBody* b = Body(id);
        return b ? b->soft.get() : nullptr;
    }
};

PhysWorld* FindWorld(int64_t id);
ShapePtr FindShape(int64_t id);
void StartUp();

// Step passes of the soft bodies, run by the world step around each update.
void SoftBodyPinPass(PhysWorld& w, double fraction, double dt);
void SoftBodyWindPass(PhysWorld& w, double h, int substep);
void SoftBodyUpdate(PhysWorld& w, btScalar h);
void SoftBodyStepDone(PhysWorld& w);
void ColliderPass(PhysWorld& w, int64_t body, PhysColliderSet& set, double fraction, bool first);
bool ColliderPush(PhysColliderSet& set, size_t particle, btVector3& position, btVector3& velocity);
bool ColliderDeepInside(const PhysColliderSet& set, size_t particle, const btVector3& position);
struct BoxDistance {
    btScalar distance = 0;
    btVector3 normal{0, 0, 1}, surface{0, 0, 0};
};
BoxDistance BoxColliderDistance(const PhysBoxCollider& c, const btVector3& q);

inline bool Finite(double v) { return std::isfinite(v); }
inline bool Finite(PhysVec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const PhysMatrix& m);

inline btVector3 ToEngine(PhysVec v) {
    return btVector3(btScalar(v.x * kToEngine), btScalar(v.y * kToEngine), btScalar(v.z * kToEngine));
}
inline btVector3 Unscaled(PhysVec v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }
inline PhysVec ToScript(const btVector3& v) {
    return {double(v.x()) * kToScript, double(v.y()) * kToScript, double(v.z()) * kToScript};
}
// The unit vector perpendicular to v, by the layer's fixed rule.
btVector3 Perpendicular(const btVector3& v);
// Rotation and position of a script matrix: its X row normalised, its Y row
// made orthogonal to it; Z row, scale and shear are ignored.
btTransform PlacementFromMatrix(const PhysMatrix& m);
PhysMatrix MatrixFromPlacement(const btTransform& t);

}  // namespace CppProject::PhysCore
