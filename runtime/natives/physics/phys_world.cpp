// Physics worlds: the registry, gravity, the sub-stepped world step (with the
// layer's own damping, gravity factors, velocity limits and kinematic moves)
// and the two world queries.
#include "runtime/natives/physics/phys_internal.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <unordered_map>

namespace CppProject::PhysCore {

namespace {

std::unordered_map<int64_t, std::unique_ptr<PhysWorld>> g_worlds;
int64_t g_nextWorld = 1;

constexpr btScalar kMaxLinearVelocity = 500;
constexpr btScalar kMaxAngularVelocity = 47.12389f;

// Bodies sharing a positive group never meet.
struct SameGroupFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        int ga = oa ? oa->getUserIndex2() : -1;
        int gb = ob ? ob->getUserIndex2() : -1;
        return !(ga > 0 && ga == gb);
    }
};

void ClampVelocity(btRigidBody& b) {
    btVector3 v = b.getLinearVelocity();
    if (v.length2() > kMaxLinearVelocity * kMaxLinearVelocity) b.setLinearVelocity(v * (kMaxLinearVelocity / v.length()));
    btVector3 w = b.getAngularVelocity();
    if (w.length2() > kMaxAngularVelocity * kMaxAngularVelocity) b.setAngularVelocity(w * (kMaxAngularVelocity / w.length()));
}

// Before one engine update of h seconds: damping as v *= max(0, 1 - c h)
// (so factors above 1 stop the body within a second), and kinematic bodies
// carried along by their velocities.
void BeforeUpdate(PhysWorld& w, btScalar h) {
    for (auto& slot : w.bodies) {
        if (!slot || !slot->body) continue;
        btRigidBody& b = *slot->body;
        if (slot->motionType == 1) {
            btTransform next;
            btTransformUtil::integrateTransform(b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity(), h, next);
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.setWorldTransform(next);
            if (!b.getLinearVelocity().isZero() || !b.getAngularVelocity().isZero()) b.activate(true);
        } else if (slot->motionType != 0 && b.isActive()) {
            b.setLinearVelocity(b.getLinearVelocity() * std::max<btScalar>(0, 1 - btScalar(slot->linearDamping) * h));
            b.setAngularVelocity(b.getAngularVelocity() * std::max<btScalar>(0, 1 - btScalar(slot->angularDamping) * h));
            ClampVelocity(b);
        }
    }
}

}  // namespace

PhysWorld::PhysWorld() {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    filter = std::make_unique<SameGroupFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(gravity);
}

PhysWorld::~PhysWorld() {
    // Joints go before the bodies they join.
    for (auto& [id, c] : constraints) world->removeConstraint(c.constraint.get());
    constraints.clear();
    for (auto& slot : bodies)
        if (slot && slot->body) world->removeRigidBody(slot->body.get());
    bodies.clear();
    world.reset();
}

void StartUp() {}

bool Finite(const PhysMatrix& m) {
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

PhysWorld* FindWorld(int64_t id) {
    auto it = g_worlds.find(id);
    return it == g_worlds.end() ? nullptr : it->second.get();
}

bool Available() { return true; }

int64_t WorldCreate() {
    StartUp();
    int64_t id = g_nextWorld++;
    g_worlds[id] = std::make_unique<PhysWorld>();
    return id;
}

void WorldDestroy(int64_t world) { g_worlds.erase(world); }

bool WorldExists(int64_t world) { return FindWorld(world) != nullptr; }

void WorldSetGravity(int64_t world, PhysVec gravity) {
    PhysWorld* w = FindWorld(world);
    if (!w || !Finite(gravity)) return;
    w->gravity = ToEngine(gravity);
    w->world->setGravity(w->gravity);
    for (auto& slot : w->bodies)
        if (slot && slot->body && slot->motionType >= 2) slot->body->setGravity(w->gravity * btScalar(slot->gravityFactor));
}

PhysVec WorldGetGravity(int64_t world) {
    PhysWorld* w = FindWorld(world);
    return w ? ToScript(w->gravity) : PhysVec{};
}

void WorldOptimize(int64_t world) {
    PhysWorld* w = FindWorld(world);
    if (w) w->broadphase.optimize();
}

void WorldStep(int64_t world, double dt, int64_t substeps) {
    PhysWorld* w = FindWorld(world);
    if (!w || !(dt > 0) || !std::isfinite(dt)) return;
    int n = int(std::clamp<int64_t>(substeps, 1, kMaxSubsteps));
    btScalar h = btScalar(dt) / btScalar(n);
    for (int k = 0; k < n; ++k) {
        SoftBodyPinPass(*w, double(k) / n, dt);
        SoftBodyWindPass(*w, h, k + 1);
        for (auto& [id, set] : w->colliders) ColliderPass(*w, id, set, double(k) / n, true);
        BeforeUpdate(*w, h);
        // No sub-stepping inside the engine: exactly one update of h.
        w->world->stepSimulation(h, 0, h);
        SoftBodyUpdate(*w, h);
        for (auto& [id, set] : w->colliders) ColliderPass(*w, id, set, double(k + 1) / n, false);
    }
    SoftBodyStepDone(*w);
}

namespace {

struct ClosestNonSoftRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o && o->getInternalType() == btCollisionObject::CO_RIGID_BODY;
    }
};

struct DeepestContact : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    btScalar depth = 0;
    btVector3 axis{0, 0, 0};
    bool any = false;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        btScalar d = -p.getDistance();
        // The axis points from the probe into the body it touches.
        btVector3 into = a->getCollisionObject() == probe ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
        if (!any || d > depth) {
            any = true;
            depth = d;
            axis = into;
        }
        return 0;
    }
};

}  // namespace

bool WorldRaycast(int64_t world, PhysVec from, PhysVec to, PhysVec& hit, PhysVec& normal) {
    PhysWorld* w = FindWorld(world);
    if (!w || !Finite(from) || !Finite(to)) return false;
    btVector3 o = ToEngine(from), e = ToEngine(to), d = e - o;
    if (d.length2() <= 1e-12f) return false;
    ClosestNonSoftRay ray(o, e);
    w->world->rayTest(o, e, ray);
    if (!ray.hasHit() || ray.m_closestHitFraction <= 0) return false;
    btVector3 p = o + d * ray.m_closestHitFraction;
    btVector3 n = ray.m_hitNormalWorld;
    n = n.length2() > 0 ? n.normalized() : btVector3(0, 0, 1);
    if (d.dot(n) > 0) n = -n;
    hit = ToScript(p);
    normal = {n.x(), n.y(), n.z()};
    return true;
}

PhysVec WorldResolveSphere(int64_t world, PhysVec centre, double radius) {
    PhysWorld* w = FindWorld(world);
    if (!w || !(radius > 0) || !std::isfinite(radius) || !Finite(centre)) return centre;
    btSphereShape sphere(btScalar(radius * kToEngine));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btVector3 c = ToEngine(centre);
    for (int pass = 0; pass < 4; ++pass) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        DeepestContact hits;
        hits.probe = &probe;
        w->world->contactTest(&probe, hits);
        if (!hits.any || hits.depth <= 0 || hits.axis.length2() <= 1e-12f) break;
        c -= hits.axis.normalized() * (hits.depth + 0.0001f);
    }
    return ToScript(c);
}

btVector3 Perpendicular(const btVector3& v) {
    if (v.y() * v.y() < v.x() * v.x()) return btVector3(v.z(), 0, -v.x()) / std::sqrt(v.x() * v.x() + v.z() * v.z());
    btScalar l = std::sqrt(v.y() * v.y() + v.z() * v.z());
    if (l <= 0) return btVector3(0, 0, 1);
    return btVector3(0, v.z(), -v.y()) / l;
}

btTransform PlacementFromMatrix(const PhysMatrix& m) {
    btVector3 a{btScalar(m[0]), btScalar(m[1]), btScalar(m[2])};
    a = a.length() > 1e-9f ? a.normalized() : btVector3(1, 0, 0);
    btVector3 b{btScalar(m[4]), btScalar(m[5]), btScalar(m[6])};
    b -= a * a.dot(b);
    b = b.length() > 1e-9f ? b.normalized() : Perpendicular(a);
    btVector3 c = a.cross(b);
    btMatrix3x3 basis(a.x(), b.x(), c.x(), a.y(), b.y(), c.y(), a.z(), b.z(), c.z());
    btQuaternion q;
    basis.getRotation(q);
    q.normalize();
    return btTransform(q, btVector3(btScalar(m[12] / kToScript), btScalar(m[13] / kToScript), btScalar(m[14] / kToScript)));
}

PhysMatrix MatrixFromPlacement(const btTransform& t) {
    const btMatrix3x3& r = t.getBasis();
    PhysMatrix m{};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) m[size_t(axis * 4 + k)] = r[k][axis];
    m[12] = double(t.getOrigin().x()) * kToScript;
    m[13] = double(t.getOrigin().y()) * kToScript;
    m[14] = double(t.getOrigin().z()) * kToScript;
    m[15] = 1;
    return m;
}

}  // namespace CppProject::PhysCore
