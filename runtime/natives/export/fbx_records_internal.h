// Pieces shared by the FBX scene builder and its animation evaluation: the
// node transform stack and the conversion into the program's space.
#pragma once

#include "runtime/natives/export/fbx_records.h"

namespace CppProject {
namespace FbxRecordsDetail {

// The values of a node's transform stack, in file units and degrees.
struct NodeStack {
    FbxVec3 translation, rotation, scaling{1, 1, 1};
    FbxVec3 rotationOffset, rotationPivot, scalingOffset, scalingPivot;
    FbxVec3 preRotation, postRotation;
    int rotationOrder = 0;
    int inheritType = 1;  // 0 RrSs, 1 RSrs (usual), 2 Rrs: the parent's own scale is not inherited
    // For inherit type 2: the parent's local scaling, undone right after the translation.
    FbxVec3 parentScaling{1, 1, 1};
};

// Names of the animatable properties of the stack.
inline constexpr const char* kTranslation = "Lcl Translation";
inline constexpr const char* kRotation = "Lcl Rotation";
inline constexpr const char* kScaling = "Lcl Scaling";

NodeStack ReadNodeStack(const FbxProps& props);
// T * Roff * Rp * Rpre * R * Rpost^-1 * Rp^-1 * Soff * Sp * S * Sp^-1, file space.
FbxMatrix NodeStackMatrix(const NodeStack& s);
// A file-space matrix seen in the program's space: C * m * C^-1, C the axis
// change times the unit scale.
FbxMatrix ConvertMatrix(const FbxSceneSettings& settings, const FbxMatrix& m);
FbxVec3 ConvertPoint(const FbxSceneSettings& settings, const FbxVec3& p);
FbxVec3 ConvertDirection(const FbxSceneSettings& settings, const FbxVec3& d);

}  // namespace FbxRecordsDetail
}  // namespace CppProject
