// PhysCore: the program's physics layer. Worlds, shapes, rigid bodies and
// constraints live behind small integer ids over Bullet; script values come in
// as doubles in script units (16 to a metre) and degrees, and go out the same.
// Id 0 always means none or failure; no operation raises or logs.
#pragma once

#include <array>
#include <cstdint>

namespace CppProject {

struct PhysVec {
    double x = 0, y = 0, z = 0;
};

// Sixteen reals laid out as the runtime's matrices: elements 0-2, 4-6 and
// 8-10 are the images of the axes, 12-14 the translation.
using PhysMatrix = std::array<double, 16>;

namespace PhysCore {

inline constexpr double kToEngine = 0.0625;
inline constexpr double kToScript = 16.0;
inline constexpr double kDegToRad = 0.017453293;
inline constexpr double kRadToDeg = 57.29577791868205;
// Upper bounds the layer puts on caller-given counts.
inline constexpr int kMaxSubsteps = 64;
inline constexpr int kMaxBodiesPerWorld = 16384;

bool Available();

// Worlds. Ids count from 1 for the process and are never reused.
int64_t WorldCreate();
void WorldDestroy(int64_t world);
bool WorldExists(int64_t world);
void WorldSetGravity(int64_t world, PhysVec gravity);
PhysVec WorldGetGravity(int64_t world);
void WorldOptimize(int64_t world);
void WorldStep(int64_t world, double dt, int64_t substeps);
// True on a hit with fraction > 0; hit and normal are left untouched otherwise.
bool WorldRaycast(int64_t world, PhysVec from, PhysVec to, PhysVec& hit, PhysVec& normal);
PhysVec WorldResolveSphere(int64_t world, PhysVec centre, double radius);

// Shapes, process-wide.
int64_t ShapeBox(PhysVec halfExtents, PhysVec offset);
int64_t ShapeSphere(double radius, PhysVec offset);
int64_t ShapeCapsule(double halfHeight, double radius, int64_t axis, PhysVec offset);
int64_t ShapeConvexHull(const double* points, int64_t count, PhysVec offset);
int64_t ShapeMesh(const float* vertices, int64_t vertexCount, const int32_t* triangles, int64_t triangleCount);
int64_t ShapeTransform(int64_t shape, const PhysMatrix& matrix);
int64_t ShapeCompoundBegin();
void ShapeCompoundAdd(int64_t compound, int64_t shape);
int64_t ShapeCompoundEnd(int64_t compound);
void ShapeFree(int64_t shape);
bool ShapeExists(int64_t shape);

// Rigid bodies. Motion type 0 static, 1 kinematic, anything else dynamic.
int64_t BodyCreate(int64_t world, int64_t shape, const PhysMatrix& matrix, int64_t motionType, double mass);
void BodyRemove(int64_t world, int64_t body);
void BodySetMaterial(int64_t world, int64_t body, double friction, double restitution);
void BodySetDamping(int64_t world, int64_t body, double linear, double angular, double gravityFactor);
void BodySetGroup(int64_t world, int64_t body, int64_t group);
void BodySetShape(int64_t world, int64_t body, int64_t shape);
PhysMatrix BodyGetMatrix(int64_t world, int64_t body);
void BodySetMatrix(int64_t world, int64_t body, const PhysMatrix& matrix);
void BodyMoveKinematic(int64_t world, int64_t body, const PhysMatrix& target, double time);
void BodySetVelocity(int64_t world, int64_t body, PhysVec linear, PhysVec angular);
void BodySetVelocityFromMatrix(int64_t world, int64_t body, const PhysMatrix& earlier, double time);
void BodyGetVelocity(int64_t world, int64_t body, PhysVec& linear, PhysVec& angular);
void BodyAddImpulse(int64_t world, int64_t body, PhysVec impulse, PhysVec point);

// What the layer holds of a body, for tests and diagnostics.
struct BodyInfo {
    bool exists = false;
    int motionType = 0;
    double mass = 0, friction = 0, restitution = 0;
    double linearDamping = 0, angularDamping = 0, gravityFactor = 0;
    int64_t group = -1;
    PhysVec engineLinearVelocity;
};
BodyInfo BodyDescribe(int64_t world, int64_t body);

// Soft bodies (cloth, ropes) on the layer's particle solver. Indices outside
// the particle count are dropped; non-finite positions refuse the body.
int64_t SoftBodyCreate(int64_t world, const double* positions, const double* inverseMasses, int64_t count,
                       const int32_t* triangles, int64_t triangleCount, const int32_t* edges, int64_t edgeCount,
                       const int32_t* bendEdges, int64_t bendEdgeCount, double compliance, double bendCompliance,
                       double vertexRadius);
void SoftBodySetParams(int64_t world, int64_t body, double linearDamping, double gravityFactor, double friction,
                       int64_t iterations);
void SoftBodySetWind(int64_t world, int64_t body, PhysVec wind, double drag, double turbulence, double timeBase,
                     double shelterDistance);
// Fills out[0 .. 3 count) with particle positions (zeros past the last particle).
void SoftBodyGetPositions(int64_t world, int64_t body, double* out, int64_t count);
void SoftBodySetPins(int64_t world, int64_t body, const int32_t* indices, const double* targets, int64_t count);
// Moving rounded boxes the particles are kept out of: 17 numbers each (centre,
// axes X, Y, Z, half extents, rounding radius, bounding radius). A count of
// 0 drops them.
void SoftBodySetColliders(int64_t world, int64_t body, const double* colliders, int64_t count, double particleRadius);
// What the layer built for a soft body, for tests and diagnostics.
struct SoftBodyInfo {
    bool exists = false;
    int64_t particles = 0, edges = 0, tethers = 0, iterations = 0;
    bool windy = false;
};
SoftBodyInfo SoftBodyDescribe(int64_t world, int64_t body);
inline constexpr int kMaxSolverIterations = 256;

// Constraints; body 0 is the world itself. Ids count from 1 per world.
int64_t ConstraintFixed(int64_t world, int64_t body1, int64_t body2);
int64_t ConstraintPoint(int64_t world, int64_t body1, int64_t body2, PhysVec point);
int64_t ConstraintHinge(int64_t world, int64_t body1, int64_t body2, PhysVec point, PhysVec axis, double minDegrees,
                        double maxDegrees);
int64_t ConstraintSwingTwist(int64_t world, int64_t body1, int64_t body2, PhysVec position, PhysVec twistAxis,
                             PhysVec planeAxis, double normalHalfCone, double planeHalfCone, double twistMin,
                             double twistMax);
void ConstraintRemove(int64_t world, int64_t constraint);
// The hinge limits a constraint got, in radians (false when it is no hinge).
bool ConstraintHingeLimits(int64_t world, int64_t constraint, double& lower, double& upper);

}  // namespace PhysCore
}  // namespace CppProject
