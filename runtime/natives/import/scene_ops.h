// Whole-scene operations beside Scene::KeepNodes and Scene::Scale: rest-pose
// world matrices, mesh bounds, a parents-first node order and the 4x4 matrix
// helpers they use.
#pragma once

#include "runtime/natives/import/scene.h"

#include <array>
#include <cstdint>
#include <vector>

namespace CppProject {
namespace Import {

// Column-major 4x4 doubles: element (row r, column c) at 4c + r, translation at
// 12, 13, 14; points transform as M * p.
using M4 = std::array<double, 16>;

// min x, y, z, max x, y, z; empty on an axis while its min exceeds its max.
struct Bounds3 {
    double min[3] = {1e300, 1e300, 1e300};
    double max[3] = {-1e300, -1e300, -1e300};

    bool emptyOnX() const { return min[0] > max[0]; }
    void add(const double p[3]);
};

M4 M4Identity();
M4 M4Translation(const double t[3]);
M4 M4Mul(const M4& a, const M4& b);
// Inverse of the 3x3 part by cofactors, translation -R^-1 t; the identity
// when |det| < 1e-300.
M4 M4AffineInverse(const M4& m);
// T * R * S; the quaternion is used as stored, without normalising.
M4 M4FromTRS(const SceneTransform& local);
// Translation, column lengths as scale (a mirror goes to X), rotation by the
// trace method; stored as floats.
SceneTransform M4ToTRS(const M4& m);
void M4TransformPoint(const M4& m, const double p[3], double out[3]);
void M4TransformVector(const M4& m, const double v[3], double out[3]);

// World matrix of every node's rest pose, each computed once; an invalid parent
// makes a root, and a parent cycle is cut where the walk closes it.
std::vector<M4> RestWorldMatrices(const Scene& scene);
// Box of every mesh vertex of every node, in world space.
Bounds3 SceneMeshBounds(const Scene& scene, const std::vector<M4>& world);
// Roots in index order, depth first, parents before children; nodes caught
// in parent cycles follow in index order. Feed to Scene::KeepNodes to restore
// the parents-first rule.
std::vector<int32_t> HierarchyOrder(const Scene& scene);

// Puts the keys of a channel in ascending time order (stable; NaN times
// last), moving each key's values and Bezier curves with it. Values or curves
// that do not split evenly into keys are left in place.
void SortAnimationKeys(AnimationChannel& channel);

}  // namespace Import
}  // namespace CppProject
