// Small computations the FBX object builders share: control-point welding,
// texture file names, column-major 4x4 matrices, quaternion to Euler angles,
// Euler continuity, time modes and FBX ticks.
#pragma once

#include "runtime/natives/import/scene.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

// Column-major: element (row r, column c) at 4c + r; translation at 12..14.
using FbxMat4 = std::array<double, 16>;

// How the vertices of a scene mesh became FBX control points.
struct ControlPointMap {
    std::vector<int32_t> vertexToPoint;  // one per vertex
    std::vector<int32_t> pointToVertex;  // first vertex of each point, in order of first appearance
};

// Merges vertices whose position, skin influences (when the mesh has them for
// the vertex) and every extra per-vertex triple are bit-identical. Each extra
// array holds 3 floats per vertex.
ControlPointMap WeldControlPoints(const Import::SceneMesh& mesh, const std::vector<std::vector<float>>& extras);

// ".jpg", ".bmp", ".tga" or ".png" for an image kind text such as "image/png".
std::string FbxTextureExtension(std::string_view mimeType);
// The name with " * / : < > ? \ | replaced by '_'; "texture" when empty.
std::string FbxSafeFileName(std::string_view name);

void FbxMat4Identity(FbxMat4& m);
FbxMat4 FbxMat4Multiply(const FbxMat4& a, const FbxMat4& b);
// Gauss-Jordan with partial pivoting; the identity when the matrix is singular.
FbxMat4 FbxMat4Inverse(const FbxMat4& m);
// T x R x S of a rest transform (the quaternion normalised first).
FbxMat4 FbxMat4FromTrs(const Import::SceneTransform& trs);
std::vector<double> FbxMat4ToArray(const FbxMat4& m);

// Euler angles in degrees for the order X first, then Y, then Z (R = Rz Ry Rx).
std::array<double, 3> FbxQuatToEuler(float x, float y, float z, float w);
// Replaces current by the equivalent triple nearest previous.
void FbxKeepEulerContinuous(std::array<double, 3>& current, const std::array<double, 3>& previous);

// The FBX TimeMode of a frame rate; 14 (custom) when none matches.
int32_t FbxTimeMode(double frameRate);

constexpr int64_t kFbxTicksPerSecond = 46186158000LL;
// Seconds to FBX ticks, rounding halves away from zero.
int64_t FbxTicks(double seconds);

}  // namespace CppProject
