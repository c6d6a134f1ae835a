// frustum: a view volume given by a view-projection matrix, its six planes
// and eight corners, and the values the shadow cascades keep with it.
#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/core/matrix_math.h"

#include <cmath>

namespace CppProject {

namespace {

// The clip-space cube's planes: left, right, lower, upper, near, far.
constexpr int64_t ClipPlanes[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1},
                                      {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

bool Finite(const VecType& v) {
    for (int i = 0; i < 4; i++)
        if (!std::isfinite(v.v[i])) return false;
    return true;
}

}  // namespace

void frustum::Construct(const VarType&) {
    active = VarType(true);
    vbuffer_current = VarType(int64_t(NoInstance));
    corners = ArrType();
    for (int i = 0; i < 8; i++) corners.Push(VarType(VecType(0, 0, 0, 0)));
    near = 0;
    far = 0;
    matrix_view = matrix_proj = matrix_shadow = VarType(int64_t(NoInstance));
    cascade_end = 0;
    blend_start = 0;
    ResetPlanes(VarArgs());
}

void frustum::BindMethods() {
    InstanceFuncSlot(MemberName::ResetPlanes) = [this](VarArgs args) { return ResetPlanes(args); };
    InstanceFuncSlot(MemberName::Build) = [this](VarArgs args) { return Build(args); };
    InstanceFuncSlot(MemberName::AddTriangle) = [this](VarArgs args) { return AddTriangle(args); };
    InstanceFuncSlot(MemberName::BuildVbuffer) = [this](VarArgs args) { return BuildVbuffer(args); };
}

VarType frustum::ResetPlanes(VarArgs) {
    ArrType fresh;
    for (const auto& p : ClipPlanes) {
        ArrType plane;
        for (int64_t c : p) plane.Push(VarType(c));
        fresh.Push(VarType(std::move(plane)));
    }
    planes = std::move(fresh);
    return VarType();
}

// A matrix without an inverse, or one whose planes come out without a normal
// or not finite, describes no volume: the previous planes and corners stay
// and a warning says why, so no NaN reaches the culling.
VarType frustum::Build(VarArgs args) {
    const VarType& mv = args[0];
    if (mv.type != VarType::TMatrix && mv.type != VarType::TMatrixRef) {
        LogWarning(QStringLiteral("frustum::Build: the first argument is not a matrix; the frustum is unchanged"));
        return VarType();
    }
    const Matrix m = mv.Mat()->m;
    const double flag = args[1].ToReal();
    const Matrix t = m.Transpose();
    Matrix inverse;
    if (!m.Invert(inverse)) {
        LogWarning(QStringLiteral("frustum::Build: the matrix is singular; the previous planes are kept"));
        return VarType();
    }
    VecType newPlanes[6];
    for (int i = 0; i < 6; i++) {
        const VecType p = t.TransformVec(VecType(double(ClipPlanes[i][0]), double(ClipPlanes[i][1]),
                                                 double(ClipPlanes[i][2]), double(ClipPlanes[i][3])));
        const double length = std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]);
        newPlanes[i] = VecType(p.v[0] / length, p.v[1] / length, p.v[2] / length, p.v[3] / length);
        if (!(length > 0) || !Finite(newPlanes[i])) {
            LogWarning(QStringLiteral("frustum::Build: the matrix is degenerate; the previous planes are kept"));
            return VarType();
        }
    }
    const double n = flag > 0 ? -1.0 : 0.0;
    const double clip[8][3] = {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1},
                               {-1, 1, n}, {1, 1, n}, {1, -1, n}, {-1, -1, n}};
    VecType newCorners[8];
    for (int i = 0; i < 8; i++) {
        VecType c = inverse.TransformVec(VecType(clip[i][0], clip[i][1], clip[i][2], 1.0));
        const double w = c.v[3];
        c = VecType(c.v[0] / w, c.v[1] / w, c.v[2] / w, 1.0);
        if (!Finite(c)) {
            LogWarning(QStringLiteral("frustum::Build: a corner lies at infinity; the previous planes are kept"));
            return VarType();
        }
        newCorners[i] = c;
    }
    ArrType planeArray, cornerArray;
    for (const VecType& p : newPlanes) planeArray.Push(VarType(p));
    for (const VecType& c : newCorners) cornerArray.Push(VarType(c));
    planes = std::move(planeArray);
    corners = std::move(cornerArray);
    return VarType();
}

VarType frustum::AddTriangle(VarArgs) {
    FatalError(QStringLiteral("frustum::AddTriangle is not built yet: it needs the vertex-buffer scripts"));
}

VarType frustum::BuildVbuffer(VarArgs) {
    FatalError(QStringLiteral("frustum::BuildVbuffer is not built yet: it needs the vertex-buffer scripts"));
}

}  // namespace CppProject
