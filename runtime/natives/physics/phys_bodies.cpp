// Rigid bodies: creation from a shape and a placement, material, damping,
// groups, shape swaps, placements, velocities and impulses.
#include "runtime/natives/physics/phys_internal.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <climits>

namespace CppProject::PhysCore {

namespace {

// The rigid body with that id, or (with anyKind) the rigid or soft body.
PhysBody* FindBody(int64_t world, int64_t body, PhysWorld** worldOut = nullptr, bool anyKind = false) {
    PhysWorld* w = FindWorld(world);
    if (worldOut) *worldOut = w;
    if (!w) return nullptr;
    return anyKind ? w->Body(body) : w->Rigid(body);
}

void ApplyMass(PhysBody& b) {
    btVector3 inertia(0, 0, 0);
    if (b.motionType >= 2) b.body->getCollisionShape()->calculateLocalInertia(btScalar(b.mass), inertia);
    b.body->setMassProps(b.motionType >= 2 ? btScalar(b.mass) : 0, inertia);
    b.body->updateInertiaTensor();
}

void Moved(PhysWorld& w, PhysBody& b) {
    w.world->updateSingleAabb(b.body.get());
    b.body->activate(true);
}

// The angular velocity that turns `from` into `to` in dt seconds.
btVector3 TurnVelocity(const btQuaternion& to, const btQuaternion& from, double dt) {
    btQuaternion delta = (to * from.inverse()).normalized();
    if (delta.w() < 0) delta = -delta;
    if (delta.w() >= 1) return btVector3(0, 0, 0);
    double angle = 2 * std::acos(double(delta.w()));
    btVector3 axis(delta.x(), delta.y(), delta.z());
    if (angle <= 1e-6 || axis.length2() <= 0) return btVector3(0, 0, 0);
    return axis.normalized() * btScalar(angle / dt);
}

}  // namespace

int64_t BodyCreate(int64_t world, int64_t shape, const PhysMatrix& matrix, int64_t motionType, double mass) {
    PhysWorld* w = FindWorld(world);
    ShapePtr s = FindShape(shape);
    if (!w || !s || !Finite(matrix)) return 0;
    if (int64_t(w->bodies.size()) >= kMaxBodiesPerWorld) return 0;
    auto b = std::make_unique<PhysBody>();
    b->motionType = motionType == 0 ? 0 : motionType == 1 ? 1 : 2;
    b->mass = b->motionType == 2 ? (std::isfinite(mass) ? std::max(mass, 0.001) : 0.001) : 0;
    b->shape = s;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s->shape.get());
    info.m_startWorldTransform = PlacementFromMatrix(matrix);
    info.m_friction = 0.2f;
    info.m_restitution = 0;
    // Damping is the layer's own (applied before each update), so the engine's is off.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b->body;
    rb.setUserIndex2(-1);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b->motionType == 1) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyMass(*b);
    if (b->motionType == 2) {
        rb.setGravity(w->gravity);
        // Fast bodies are swept so they do not pass through thin ones.
        btVector3 lo, hi;
        s->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btScalar size = (hi - lo).minAxis() >= 0 ? std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}) : 0;
        rb.setCcdMotionThreshold(size * 0.5f);
        rb.setCcdSweptSphereRadius(size * 0.4f);
    } else {
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (b->motionType == 0) {
        w->world->addRigidBody(&rb);
        rb.setActivationState(ISLAND_SLEEPING);
    } else {
        w->world->addRigidBody(&rb);
        rb.activate(true);
    }
    w->bodies.push_back(std::move(b));
    return int64_t(w->bodies.size());
}

void BodyRemove(int64_t world, int64_t body) {
    PhysWorld* w = nullptr;
    PhysBody* b = FindBody(world, body, &w, true);
    if (!b) return;
    // The engine cannot outlive a joint's body: its joints go first.
    for (auto it = w->constraints.begin(); it != w->constraints.end();) {
        if (it->second.body1 == body || it->second.body2 == body) {
            w->world->removeConstraint(it->second.constraint.get());
            it = w->constraints.erase(it);
        } else {
            ++it;
        }
    }
    if (b->body) w->world->removeRigidBody(b->body.get());
    w->pins.erase(body);
    w->wind.erase(body);
    w->colliders.erase(body);
    w->bodies[size_t(body - 1)].reset();
}

void BodySetMaterial(int64_t world, int64_t body, double friction, double restitution) {
    PhysBody* b = FindBody(world, body);
    if (!b) return;
    if (std::isfinite(friction)) b->body->setFriction(btScalar(std::max(friction, 0.0)));
    if (std::isfinite(restitution)) b->body->setRestitution(btScalar(std::clamp(restitution, 0.0, 1.0)));
}

void BodySetDamping(int64_t world, int64_t body, double linear, double angular, double gravityFactor) {
    PhysWorld* w = nullptr;
    PhysBody* b = FindBody(world, body, &w, true);
    if (!b || b->motionType == 0) return;
    if (std::isfinite(linear)) b->linearDamping = std::max(linear, 0.0);
    if (std::isfinite(angular)) b->angularDamping = std::max(angular, 0.0);
    if (std::isfinite(gravityFactor)) b->gravityFactor = gravityFactor;
    if (b->body && b->motionType == 2) b->body->setGravity(w->gravity * btScalar(b->gravityFactor));
}

void BodySetGroup(int64_t world, int64_t body, int64_t group) {
    PhysWorld* w = nullptr;
    PhysBody* b = FindBody(world, body, &w, true);
    if (!b) return;
    b->group = group > 0 && group <= INT_MAX ? group : -1;
    if (!b->body) return;
    b->body->setUserIndex2(int(b->group));
    // Pairs already found under the old group are dropped and found again.
    if (btBroadphaseProxy* proxy = b->body->getBroadphaseHandle())
        w->world->getPairCache()->cleanProxyFromPairs(proxy, &w->dispatcher);
    b->body->activate(true);
}

void BodySetShape(int64_t world, int64_t body, int64_t shape) {
    PhysWorld* w = nullptr;
    PhysBody* b = FindBody(world, body, &w);
    ShapePtr s = FindShape(shape);
    if (!b || !s) return;
    if (btBroadphaseProxy* proxy = b->body->getBroadphaseHandle())
        w->world->getPairCache()->cleanProxyFromPairs(proxy, &w->dispatcher);
    b->body->setCollisionShape(s->shape.get());
    b->shape = std::move(s);
    ApplyMass(*b);
    Moved(*w, *b);
    // Sleeping neighbours wake, so they notice the new shape.
    btVector3 lo, hi;
    b->body->getAabb(lo, hi);
    btVector3 grow(0.05f, 0.05f, 0.05f);
    lo -= grow;
    hi += grow;
    for (auto& other : w->bodies) {
        if (!other || !other->body || other.get() == b) continue;
        btVector3 olo, ohi;
        other->body->getAabb(olo, ohi);
        if (TestAabbAgainstAabb2(lo, hi, olo, ohi) && other->motionType != 0) other->body->activate(true);
    }
}

PhysMatrix BodyGetMatrix(int64_t world, int64_t body) {
    PhysBody* b = FindBody(world, body);
    return MatrixFromPlacement(b ? b->body->getWorldTransform() : btTransform::getIdentity());
}

void BodySetMatrix(int64_t world, int64_t body, const PhysMatrix& matrix) {
    PhysWorld* w = nullptr;
    PhysBody* b = FindBody(world, body, &w);
    if (!b || !Finite(matrix)) return;
    btTransform t = PlacementFromMatrix(matrix);
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    Moved(*w, *b);
}

void BodyMoveKinematic(int64_t world, int64_t body, const PhysMatrix& target, double time) {
    PhysBody* b = FindBody(world, body);
    if (!b || !(time > 0) || !std::isfinite(time) || !Finite(target) || b->motionType == 0) return;
    btTransform now = b->body->getWorldTransform(), to = PlacementFromMatrix(target);
    b->body->setLinearVelocity((to.getOrigin() - now.getOrigin()) / btScalar(time));
    b->body->setAngularVelocity(TurnVelocity(to.getRotation(), now.getRotation(), time));
    b->body->activate(true);
}

void BodySetVelocity(int64_t world, int64_t body, PhysVec linear, PhysVec angular) {
    PhysBody* b = FindBody(world, body);
    if (!b || !Finite(linear) || !Finite(angular) || b->motionType == 0) return;
    // The body's centre of mass is its origin, so the origin's velocity is the body's.
    b->body->setLinearVelocity(ToEngine(linear));
    b->body->setAngularVelocity(Unscaled(angular) * btScalar(kDegToRad));
    b->body->activate(true);
}

void BodySetVelocityFromMatrix(int64_t world, int64_t body, const PhysMatrix& earlier, double time) {
    PhysBody* b = FindBody(world, body);
    if (!b || !(time > 0) || !std::isfinite(time) || !Finite(earlier) || b->motionType == 0) return;
    btTransform then = PlacementFromMatrix(earlier), now = b->body->getWorldTransform();
    b->body->setLinearVelocity((now.getOrigin() - then.getOrigin()) / btScalar(time));
    b->body->setAngularVelocity(TurnVelocity(now.getRotation(), then.getRotation(), time));
    b->body->activate(true);
}

void BodyGetVelocity(int64_t world, int64_t body, PhysVec& linear, PhysVec& angular) {
    linear = angular = PhysVec{};
    PhysBody* b = FindBody(world, body);
    if (!b) return;
    linear = ToScript(b->body->getLinearVelocity());
    btVector3 w = b->body->getAngularVelocity();
    angular = {double(w.x()) * kRadToDeg, double(w.y()) * kRadToDeg, double(w.z()) * kRadToDeg};
}

void BodyAddImpulse(int64_t world, int64_t body, PhysVec impulse, PhysVec point) {
    PhysBody* b = FindBody(world, body);
    if (!b || !Finite(impulse) || !Finite(point) || b->motionType != 2) return;
    btVector3 at = ToEngine(point) - b->body->getCenterOfMassPosition();
    b->body->applyImpulse(ToEngine(impulse), at);
    b->body->activate(true);
}

BodyInfo BodyDescribe(int64_t world, int64_t body) {
    BodyInfo info;
    PhysBody* b = FindBody(world, body, nullptr, true);
    if (!b) return info;
    info.exists = true;
    info.motionType = b->motionType;
    info.mass = b->mass;
    info.linearDamping = b->linearDamping;
    info.angularDamping = b->angularDamping;
    info.gravityFactor = b->gravityFactor;
    info.group = b->group;
    if (!b->body) {
        info.friction = b->soft->friction;
        return info;
    }
    info.friction = b->body->getFriction();
    info.restitution = b->body->getRestitution();
    info.linearDamping = b->linearDamping;
    info.angularDamping = b->angularDamping;
    info.gravityFactor = b->gravityFactor;
    info.group = b->group;
    btVector3 v = b->body->getLinearVelocity();
    info.engineLinearVelocity = {v.x(), v.y(), v.z()};
    return info;
}

}  // namespace CppProject::PhysCore
