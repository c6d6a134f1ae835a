// frustum: a view volume given by a view-projection matrix, its six planes
// and eight corners, and the values the shadow cascades keep with it.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/matrix_math.h"
#include "runtime/core/script.h"
#include "scripts/render/vbuffer/vbuffer.h"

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

// The faces of BuildVbuffer: a grey the colour argument is multiplied with
// (0: the colour itself) and the corner triples of its triangles.
struct Face {
    int64_t grey;
    int triangles;
    int corners[4][3];
};
constexpr Face Faces[] = {
    {4210752, 2, {{0, 4, 5}, {5, 1, 0}}},                        // clip y = 1
    {12632256, 2, {{7, 3, 2}, {2, 6, 7}}},                       // clip y = -1
    {8421504, 4, {{2, 1, 5}, {5, 6, 2}, {7, 4, 0}, {0, 3, 7}}},  // clip x = 1 and x = -1
    {0, 4, {{0, 1, 2}, {2, 3, 0}, {4, 7, 6}, {6, 5, 4}}},        // far and near
};

// color_multiply, reached through the script table: the colour helpers sit
// above the built-ins, which the object types sit below. A table without it
// is the fatal "Script not implemented".
int64_t MultiplyColor(int64_t a, int64_t b) {
    static const Script& script = ScriptNamed("color_multiply", "CppProject::frustum::BuildVbuffer");
    VarType args[2] = {VarType(a), VarType(b)};
    return script.Call(-4, -4, VarArgs(args, args + 2)).ToInt();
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

VarType frustum::AddTriangle(VarArgs args) {
    VarType triangle[6];
    for (int c = 0; c < 3; c++) {
        const int64_t i = args[c].ToInt();
        if (i < 0 || i >= corners.length)
            FatalErrorAt(QStringLiteral("frustum::AddTriangle: invalid corner index ") + QString::number(qint64(i)),
                         "CppProject::frustum::AddTriangle", __LINE__);
        triangle[c] = corners[i];
        triangle[3 + c] = VarType(VecType(0, 0));
    }
    vbuffer_add_triangle(VarArgs(triangle, triangle + 6));
    return VarType();
}

VarType frustum::BuildVbuffer(VarArgs args) {
    const int64_t color = args.Count() > 0 ? args[0].ToInt() : 16777215;
    if (!(vbuffer_current.IsPlainNumber() && vbuffer_current.PlainNumber() == NoInstance))
        vbuffer_destroy(vbuffer_current.ToInt());
    // Half transparent, and every vertex carries the vertex flag (data bit 2).
    vattr_alpha = VarType(0.5);
    vattr_subsurface = VarType(int64_t(1));
    vbuffer_start();
    for (const Face& face : Faces) {
        vattr_color = VarType(face.grey ? MultiplyColor(face.grey, color) : color);
        for (int t = 0; t < face.triangles; t++) {
            VarType ijk[3] = {VarType(int64_t(face.corners[t][0])), VarType(int64_t(face.corners[t][1])),
                              VarType(int64_t(face.corners[t][2]))};
            AddTriangle(VarArgs(ijk, ijk + 3));
        }
    }
    vbuffer_current = vbuffer_done(VarArgs());
    vattr_subsurface = VarType(int64_t(0));
    vattr_alpha = VarType(1.0);
    vattr_color = VarType(int64_t(16777215));
    return VarType();
}

}  // namespace CppProject
