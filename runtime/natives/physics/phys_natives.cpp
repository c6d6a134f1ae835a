// The phys_ script natives: they unpack script vectors, matrices and arrays
// into plain numbers, call one PhysCore operation and wrap its result.
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "runtime/natives/physics/phys_core.h"
#include "runtime/natives/physics/script_arrays.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace CppProject {

namespace {

PhysVec Vec(const VecType& v) { return {v.v[0], v.v[1], v.v[2]}; }


MatrixType ToValue(const PhysMatrix& m) {
    MatrixType out;
    for (size_t i = 0; i < 16; ++i) out.m.m[i] = m[i];
    return out;
}

VecType ToValue(PhysVec v) { return VecType(v.x, v.y, v.z); }

// Integer lists (triangles, edges, pins): each element truncated toward zero;
// one outside the 32-bit range becomes -1, which no particle has.
std::vector<int32_t> Indices(const ArrType& a) {
    std::vector<int32_t> out(size_t(a.length));
    for (int64_t i = 0; i < a.length; ++i) {
        double v = a.Get(i).ToReal();
        out[size_t(i)] = std::isfinite(v) && v > -2147483648.0 && v < 2147483648.0 ? int32_t(v) : -1;
    }
    return out;
}

// Largest particle count phys_softbody_get_positions hands back.
constexpr int64_t kMaxPositions = 1 << 20;

}  // namespace

bool phys_available() { return PhysCore::Available(); }
int64_t phys_world_create() { return PhysCore::WorldCreate(); }
void phys_world_destroy(int64_t world) { PhysCore::WorldDestroy(world); }
void phys_world_set_gravity(int64_t world, const VecType& gravity) { PhysCore::WorldSetGravity(world, Vec(gravity)); }
void phys_world_optimize(int64_t world) { PhysCore::WorldOptimize(world); }
void phys_world_step(int64_t world, double dt, int64_t substeps) {
    if (substeps > PhysCore::kMaxSubsteps)
        LogWarningAt(QStringLiteral("Physics substeps %1 limited to %2").arg(substeps).arg(PhysCore::kMaxSubsteps),
                     "CppProject::phys_world_step", __LINE__);
    PhysCore::WorldStep(world, dt, substeps);
}

ArrType phys_world_raycast(int64_t world, const VecType& from, const VecType& to) {
    PhysVec hit, normal{0, 0, 1};
    bool any = PhysCore::WorldRaycast(world, Vec(from), Vec(to), hit, normal);
    ArrType out;
    out.Push(VarType(any));
    for (double v : {hit.x, hit.y, hit.z, normal.x, normal.y, normal.z}) out.Push(VarType(v));
    return out;
}

VecType phys_world_resolve_sphere(int64_t world, const VecType& centre, double radius) {
    return ToValue(PhysCore::WorldResolveSphere(world, Vec(centre), radius));
}

int64_t phys_shape_box(const VecType& halfExtents, const VecType& offset) {
    return PhysCore::ShapeBox(Vec(halfExtents), Vec(offset));
}
int64_t phys_shape_sphere(double radius, const VecType& offset) { return PhysCore::ShapeSphere(radius, Vec(offset)); }
int64_t phys_shape_capsule(double halfHeight, double radius, int64_t axis, const VecType& offset) {
    return PhysCore::ShapeCapsule(halfHeight, radius, axis, Vec(offset));
}
int64_t phys_shape_convex_hull(const ArrType& points, const VecType& offset) {
    std::vector<double> p = RealsOf(points);
    return PhysCore::ShapeConvexHull(p.data(), int64_t(p.size() / 3), Vec(offset));
}
int64_t phys_shape_transform(int64_t shape, const MatrixType& matrix) { return PhysCore::ShapeTransform(shape, ElementsOf(matrix)); }
int64_t phys_shape_compound_begin() { return PhysCore::ShapeCompoundBegin(); }
void phys_shape_compound_add(int64_t compound, int64_t shape) { PhysCore::ShapeCompoundAdd(compound, shape); }
int64_t phys_shape_compound_end(int64_t compound) { return PhysCore::ShapeCompoundEnd(compound); }
void phys_shape_free(int64_t shape) { PhysCore::ShapeFree(shape); }

int64_t phys_body_create(int64_t world, int64_t shape, const MatrixType& matrix, int64_t motionType, double mass) {
    return PhysCore::BodyCreate(world, shape, ElementsOf(matrix), motionType, mass);
}
void phys_body_remove(int64_t world, int64_t body) { PhysCore::BodyRemove(world, body); }
void phys_body_set_material(int64_t world, int64_t body, double friction, double restitution) {
    PhysCore::BodySetMaterial(world, body, friction, restitution);
}
void phys_body_set_damping(int64_t world, int64_t body, double linear, double angular, double gravityFactor) {
    PhysCore::BodySetDamping(world, body, linear, angular, gravityFactor);
}
void phys_body_set_group(int64_t world, int64_t body, int64_t group) { PhysCore::BodySetGroup(world, body, group); }
void phys_body_set_shape(int64_t world, int64_t body, int64_t shape) { PhysCore::BodySetShape(world, body, shape); }
MatrixType phys_body_get_matrix(int64_t world, int64_t body) { return ToValue(PhysCore::BodyGetMatrix(world, body)); }
void phys_body_set_matrix(int64_t world, int64_t body, const MatrixType& matrix) {
    PhysCore::BodySetMatrix(world, body, ElementsOf(matrix));
}
void phys_body_move_kinematic(int64_t world, int64_t body, const MatrixType& target, double time) {
    PhysCore::BodyMoveKinematic(world, body, ElementsOf(target), time);
}
void phys_body_set_velocity(int64_t world, int64_t body, const VecType& linear, const VecType& angular) {
    PhysCore::BodySetVelocity(world, body, Vec(linear), Vec(angular));
}
void phys_body_set_velocity_from_matrix(int64_t world, int64_t body, const MatrixType& earlier, double time) {
    PhysCore::BodySetVelocityFromMatrix(world, body, ElementsOf(earlier), time);
}
VecType phys_body_get_linear_velocity(int64_t world, int64_t body) {
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, body, linear, angular);
    return ToValue(linear);
}
VecType phys_body_get_angular_velocity(int64_t world, int64_t body) {
    PhysVec linear, angular;
    PhysCore::BodyGetVelocity(world, body, linear, angular);
    return ToValue(angular);
}
void phys_body_add_impulse(int64_t world, int64_t body, const VecType& impulse, const VecType& point) {
    PhysCore::BodyAddImpulse(world, body, Vec(impulse), Vec(point));
}

int64_t phys_softbody_create(int64_t world, const ArrType& positions, const ArrType& inverseMasses,
                             const ArrType& triangles, const ArrType& edges, const ArrType& bendEdges, double compliance,
                             double bendCompliance, double vertexRadius) {
    std::vector<double> p = RealsOf(positions), m = RealsOf(inverseMasses);
    std::vector<int32_t> t = Indices(triangles), e = Indices(edges), b = Indices(bendEdges);
    int64_t count = std::min<int64_t>(int64_t(m.size()), int64_t(p.size() / 3));
    return PhysCore::SoftBodyCreate(world, p.data(), m.data(), count, t.data(), int64_t(t.size() / 3), e.data(),
                                    int64_t(e.size() / 2), b.data(), int64_t(b.size() / 2), compliance, bendCompliance,
                                    vertexRadius);
}
void phys_softbody_set_params(int64_t world, int64_t body, double damping, double gravityFactor, double friction,
                              int64_t iterations) {
    PhysCore::SoftBodySetParams(world, body, damping, gravityFactor, friction, iterations);
}
void phys_softbody_set_wind(int64_t world, int64_t body, const VecType& wind, double drag, double turbulence,
                            double timeBase, double shelterDistance) {
    PhysCore::SoftBodySetWind(world, body, Vec(wind), drag, turbulence, timeBase, shelterDistance);
}
ArrType phys_softbody_get_positions(int64_t world, int64_t body, int64_t count) {
    ArrType out;
    if (count <= 0) return out;
    if (count > kMaxPositions) {
        LogWarningAt(QStringLiteral("Soft body position count %1 limited to %2").arg(count).arg(kMaxPositions),
                     "CppProject::phys_softbody_get_positions", __LINE__);
        count = kMaxPositions;
    }
    std::vector<double> p(size_t(count) * 3);
    PhysCore::SoftBodyGetPositions(world, body, p.data(), count);
    return ArrOfReals(p);
}
void phys_softbody_set_pins(int64_t world, int64_t body, const ArrType& indices, const ArrType& targets) {
    std::vector<int32_t> i = Indices(indices);
    std::vector<double> t = RealsOf(targets);
    int64_t count = std::min<int64_t>(int64_t(i.size()), int64_t(t.size() / 3));
    PhysCore::SoftBodySetPins(world, body, i.data(), t.data(), count);
}
void phys_softbody_set_colliders(int64_t world, int64_t body, const ArrType& colliders, double particleRadius) {
    std::vector<double> c = RealsOf(colliders);
    int64_t count = int64_t(c.size() / 17);
    PhysCore::SoftBodySetColliders(world, body, count > 0 ? c.data() : nullptr, count, particleRadius);
}

int64_t phys_constraint_fixed(int64_t world, int64_t body1, int64_t body2) {
    return PhysCore::ConstraintFixed(world, body1, body2);
}
int64_t phys_constraint_point(int64_t world, int64_t body1, int64_t body2, const VecType& point) {
    return PhysCore::ConstraintPoint(world, body1, body2, Vec(point));
}
int64_t phys_constraint_hinge(int64_t world, int64_t body1, int64_t body2, const VecType& point, const VecType& axis,
                              double minAngle, double maxAngle) {
    return PhysCore::ConstraintHinge(world, body1, body2, Vec(point), Vec(axis), minAngle, maxAngle);
}
int64_t phys_constraint_swingtwist(int64_t world, int64_t body1, int64_t body2, const VecType& position,
                                   const VecType& twistAxis, const VecType& planeAxis, double normalHalfCone,
                                   double planeHalfCone, double twistMin, double twistMax) {
    return PhysCore::ConstraintSwingTwist(world, body1, body2, Vec(position), Vec(twistAxis), Vec(planeAxis),
                                          normalHalfCone, planeHalfCone, twistMin, twistMax);
}
void phys_constraint_remove(int64_t world, int64_t constraint) { PhysCore::ConstraintRemove(world, constraint); }

// Microseconds since the first call in the process.
double phys_prof_now() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count()) / 1000.0;
}

ZB_SCRIPT(phys_available);
ZB_SCRIPT(phys_world_create);
ZB_SCRIPT(phys_world_destroy);
ZB_SCRIPT(phys_world_set_gravity);
ZB_SCRIPT(phys_world_optimize);
ZB_SCRIPT(phys_world_step);
ZB_SCRIPT(phys_world_raycast);
ZB_SCRIPT(phys_world_resolve_sphere);
ZB_SCRIPT(phys_shape_box);
ZB_SCRIPT(phys_shape_sphere);
ZB_SCRIPT(phys_shape_capsule);
ZB_SCRIPT(phys_shape_convex_hull);
ZB_SCRIPT(phys_shape_transform);
ZB_SCRIPT(phys_shape_compound_begin);
ZB_SCRIPT(phys_shape_compound_add);
ZB_SCRIPT(phys_shape_compound_end);
ZB_SCRIPT(phys_shape_free);
ZB_SCRIPT(phys_body_create);
ZB_SCRIPT(phys_body_remove);
ZB_SCRIPT(phys_body_set_material);
ZB_SCRIPT(phys_body_set_damping);
ZB_SCRIPT(phys_body_set_group);
ZB_SCRIPT(phys_body_set_shape);
ZB_SCRIPT(phys_body_get_matrix);
ZB_SCRIPT(phys_body_set_matrix);
ZB_SCRIPT(phys_body_move_kinematic);
ZB_SCRIPT(phys_body_set_velocity);
ZB_SCRIPT(phys_body_set_velocity_from_matrix);
ZB_SCRIPT(phys_body_get_linear_velocity);
ZB_SCRIPT(phys_body_get_angular_velocity);
ZB_SCRIPT(phys_body_add_impulse);
ZB_SCRIPT(phys_softbody_create);
ZB_SCRIPT(phys_softbody_set_params);
ZB_SCRIPT(phys_softbody_set_wind);
ZB_SCRIPT(phys_softbody_get_positions);
ZB_SCRIPT(phys_softbody_set_pins);
ZB_SCRIPT(phys_softbody_set_colliders);
ZB_SCRIPT(phys_constraint_fixed);
ZB_SCRIPT(phys_constraint_point);
ZB_SCRIPT(phys_constraint_hinge);
ZB_SCRIPT(phys_constraint_swingtwist);
ZB_SCRIPT(phys_constraint_remove);
ZB_SCRIPT(phys_prof_now);

}  // namespace CppProject
