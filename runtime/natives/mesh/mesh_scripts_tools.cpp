// Mesh script functions of the interactive tools: proportional transforms,
// snapping and cursor queries, the view ray under a pixel, and the knife.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_ops.h"
#include "runtime/natives/mesh/mesh_scripts.h"

#include <cmath>

namespace CppProject {

namespace {

ArrType SnapResultArray(const SnapHit& hit) {
    ArrType out;
    for (double v : {double(hit.kind), double(hit.index), hit.t, hit.point.x, hit.point.y, hit.point.z, hit.screen_x,
                     hit.screen_y, hit.distance, hit.depth})
        out.Push(VarType(v));
    return out;
}

ArrType Reals(const std::vector<double>& values) {
    ArrType out;
    out.Reserve(int64_t(values.size()));
    for (double v : values) out.Push(VarType(v));
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Proportional transforms.

int64_t mesh_edit_tf_begin(int64_t id, const MatrixType& matrix, bool mirror) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return TransformBegin(id, *mesh, MeshMatrixFrom(matrix), mirror);
}

int64_t mesh_edit_tf_apply(int64_t id, int64_t mode, const ArrType& values, double radius, int64_t falloff,
                           bool connected) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return TransformApply(id, *mesh, ClampToInt32(mode), ArrayToReals(values), radius, ClampToInt32(falloff),
                          connected);
}

bool mesh_edit_tf_end(int64_t id) { return TransformEnd(id); }

double mesh_edit_falloff(int64_t falloff, double distance, int64_t seed) {
    return FalloffWeight(ClampToInt32(falloff), distance, seed);
}

// ---------------------------------------------------------------------------
// Snapping and cursor queries.

int64_t mesh_edit_snap_prepare(int64_t id, const MatrixType& matrix, double width, double height, bool occlude,
                               bool exclude_selection) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return SnapPrepare(id, *mesh, MeshMatrixFrom(matrix), width, height, occlude, exclude_selection);
}

ArrType mesh_edit_snap_find(int64_t id, double x, double y, int64_t kinds, double radius) {
    return SnapResultArray(SnapFindRecorded(id, x, y, ClampToInt32(kinds), radius));
}

bool mesh_edit_snap_end(int64_t id) { return SnapEnd(id); }

ArrType mesh_edit_point_at(int64_t id, const MatrixType& matrix, double width, double height, double x, double y,
                           int64_t kinds, double radius, bool midpoint) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return SnapResultArray(SnapHit());
    const MeshMatrix m = MeshMatrixFrom(matrix);
    std::vector<ScreenVertex> screen = mesh->ScreenVerts(m, width, height, IsOrthographic(m));
    for (size_t v = 0; v < screen.size() && v < mesh->verts.size(); ++v)
        if (mesh->verts[v].flags & FLAG_HIDDEN) screen[v].visible = false;
    return SnapResultArray(SnapFind(*mesh, screen, x, y, ClampToInt32(kinds), radius, midpoint));
}

ArrType mesh_edit_unproject(const MatrixType& matrix, double width, double height, double x, double y) {
    const MeshMatrix m = MeshMatrixFrom(matrix);
    MeshMatrix inverse;
    if (!MeshMat4Invert(m, inverse) || !(width > 0) || !(height > 0)) return Reals({0, 0, 0, 0, 0, 1});
    const double nx = x / width * 2 - 1, ny = 1 - y / height * 2;
    auto unproject = [&](double nz) {
        const double in[4] = {nx, ny, nz, 1};
        double out[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c] += in[r] * inverse[size_t(4 * r + c)];
        double w = out[3];
        if (std::fabs(w) < 1e-300) w = 1e-300;
        return Vec3{out[0] / w, out[1] / w, out[2] / w};
    };
    const Vec3 a = unproject(0.25), b = unproject(0.75);
    Vec3 direction = Vec3Normalize(b - a);
    const Vec3 ahead = a + direction;
    if (IsOrthographic(m)) {
        auto third = [&m](Vec3 p) { return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]; };
        if (third(ahead) > third(a)) direction = direction * -1.0;
    } else {
        auto w = [&m](Vec3 p) { return m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]; };
        if (w(ahead) < w(a)) direction = direction * -1.0;
    }
    return Reals({a.x, a.y, a.z, direction.x, direction.y, direction.z});
}

// ---------------------------------------------------------------------------
// Knife.

int64_t mesh_edit_knife(int64_t id, const MatrixType& matrix, double width, double height, const ArrType& points,
                        bool through) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return MeshKnife(*mesh, MeshMatrixFrom(matrix), width, height, ArrayToReals(points), through);
}

ArrType mesh_edit_knife_points(int64_t id, const MatrixType& matrix, double width, double height,
                               const ArrType& points, bool through) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return ArrType();
    return Reals(MeshKnifePoints(*mesh, MeshMatrixFrom(matrix), width, height, ArrayToReals(points), through));
}

ZB_SCRIPT(mesh_edit_tf_begin);
ZB_SCRIPT(mesh_edit_tf_apply);
ZB_SCRIPT(mesh_edit_tf_end);
ZB_SCRIPT(mesh_edit_falloff);
ZB_SCRIPT(mesh_edit_snap_prepare);
ZB_SCRIPT(mesh_edit_snap_find);
ZB_SCRIPT(mesh_edit_snap_end);
ZB_SCRIPT(mesh_edit_point_at);
ZB_SCRIPT(mesh_edit_unproject);
ZB_SCRIPT(mesh_edit_knife);
ZB_SCRIPT(mesh_edit_knife_points);

}  // namespace CppProject
