// Constraints between two bodies of one world, or a body and the world
// (body 0): fixed, point, hinge and swing-twist, built in world space.
#include "runtime/natives/physics/phys_internal.h"

#include <algorithm>

namespace CppProject::PhysCore {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The body a joint attaches to: the world's fixed body for 0, none for a
// negative id or an id that names no body.
btRigidBody* BodyForConstraint(PhysWorld& w, int64_t id) {
    if (id == 0) return &btTypedConstraint::getFixedBody();
    PhysBody* b = w.Rigid(id);
    return b ? b->body.get() : nullptr;
}

btTransform LocalFrame(btRigidBody& body, const btTransform& world) { return body.getWorldTransform().inverse() * world; }

btVector3 AxisOr(PhysVec v, const btVector3& fallback) {
    btVector3 a = Unscaled(v);
    if (!Finite(v) || a.length2() <= 1e-12f) return fallback;
    return a.normalized();
}

// A frame whose X axis is x and Y axis y (both unit and orthogonal).
btTransform Frame(const btVector3& x, const btVector3& y, const btVector3& origin) {
    btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, origin);
}

double Radians(double degrees, double lo, double hi) {
    if (!std::isfinite(degrees)) return std::clamp(0.0, lo, hi);
    return std::clamp(degrees * kDegToRad, lo, hi);
}

template <class Make>
int64_t Add(int64_t world, int64_t body1, int64_t body2, Make make, bool hinge = false, double lower = 0, double upper = 0) {
    PhysWorld* w = FindWorld(world);
    if (!w) return 0;
    btRigidBody* a = BodyForConstraint(*w, body1);
    btRigidBody* b = BodyForConstraint(*w, body2);
    if (!a || !b || a == b) return 0;
    PhysConstraint c;
    c.constraint.reset(make(*a, *b));
    c.body1 = body1;
    c.body2 = body2;
    c.hinge = hinge;
    c.lower = lower;
    c.upper = upper;
    w->world->addConstraint(c.constraint.get(), true);
    a->activate(true);
    b->activate(true);
    int64_t id = w->nextConstraint++;
    w->constraints.emplace(id, std::move(c));
    return id;
}

}  // namespace

int64_t ConstraintFixed(int64_t world, int64_t body1, int64_t body2) {
    return Add(world, body1, body2, [](btRigidBody& a, btRigidBody& b) -> btTypedConstraint* {
        // Welded as they are now: both frames are body 1's current placement.
        btTransform at = a.getWorldTransform();
        return new btFixedConstraint(a, b, LocalFrame(a, at), LocalFrame(b, at));
    });
}

int64_t ConstraintPoint(int64_t world, int64_t body1, int64_t body2, PhysVec point) {
    if (!Finite(point)) return 0;
    btVector3 p = ToEngine(point);
    return Add(world, body1, body2, [&](btRigidBody& a, btRigidBody& b) -> btTypedConstraint* {
        return new btPoint2PointConstraint(a, b, a.getWorldTransform().inverse() * p, b.getWorldTransform().inverse() * p);
    });
}

int64_t ConstraintHinge(int64_t world, int64_t body1, int64_t body2, PhysVec point, PhysVec axis, double minDegrees,
                        double maxDegrees) {
    if (!Finite(point)) return 0;
    btVector3 p = ToEngine(point);
    btVector3 a = AxisOr(axis, btVector3(1, 0, 0));
    double lower = Radians(minDegrees, -kPi, 0), upper = Radians(maxDegrees, 0, kPi);
    return Add(
        world, body1, body2,
        [&](btRigidBody& ra, btRigidBody& rb) -> btTypedConstraint* {
            // The engine's hinge turns about the frame's Z axis.
            btVector3 n = Perpendicular(a);
            btTransform f = Frame(n, a.cross(n), p);
            auto* h = new btHingeConstraint(ra, rb, LocalFrame(ra, f), LocalFrame(rb, f));
            h->setLimit(btScalar(lower), btScalar(upper));
            return h;
        },
        true, lower, upper);
}

int64_t ConstraintSwingTwist(int64_t world, int64_t body1, int64_t body2, PhysVec position, PhysVec twistAxis,
                             PhysVec planeAxis, double normalHalfCone, double planeHalfCone, double twistMin,
                             double twistMax) {
    if (!Finite(position)) return 0;
    btVector3 p = ToEngine(position);
    btVector3 t = AxisOr(twistAxis, btVector3(1, 0, 0));
    btVector3 plane = Finite(planeAxis) ? Unscaled(planeAxis) : btVector3(0, 0, 0);
    plane -= t * t.dot(plane);
    plane = plane.length2() > 1e-12f ? plane.normalized() : Perpendicular(t);
    double normal = Radians(normalHalfCone, 0, kPi), planeCone = Radians(planeHalfCone, 0, kPi);
    double lo = Radians(twistMin, -kPi, kPi), hi = Radians(twistMax, -kPi, kPi);
    if (lo > hi) std::swap(lo, hi);
    return Add(world, body1, body2, [&](btRigidBody& ra, btRigidBody& rb) -> btTypedConstraint* {
        // The engine's twist limit is symmetric: body 2's frame is turned to
        // the middle of the range and the limit is half its width.
        btTransform f = Frame(t, plane, p);
        btTransform fb = f * btTransform(btQuaternion(btVector3(1, 0, 0), btScalar(-(lo + hi) / 2)));
        auto* c = new btConeTwistConstraint(ra, rb, LocalFrame(ra, f), LocalFrame(rb, fb));
        // Swing span 1 turns about the frame's Z (normal) axis, span 2 about Y (the plane axis).
        c->setLimit(btScalar(normal), btScalar(planeCone), btScalar((hi - lo) / 2));
        return c;
    });
}

void ConstraintRemove(int64_t world, int64_t constraint) {
    PhysWorld* w = FindWorld(world);
    if (!w) return;
    auto it = w->constraints.find(constraint);
    if (it == w->constraints.end()) return;
    w->world->removeConstraint(it->second.constraint.get());
    w->constraints.erase(it);
}

bool ConstraintHingeLimits(int64_t world, int64_t constraint, double& lower, double& upper) {
    PhysWorld* w = FindWorld(world);
    if (!w) return false;
    auto it = w->constraints.find(constraint);
    if (it == w->constraints.end() || !it->second.hinge) return false;
    lower = it->second.lower;
    upper = it->second.upper;
    return true;
}

}  // namespace CppProject::PhysCore
