// Moving the selection by a matrix, the matrices the transform tools build,
// and the selection's centre and normal.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>
#include <limits>

namespace CppProject {

MeshMatrix MeshMatrixIdentity() {
    MeshMatrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0;
    return m;
}

MeshMatrix MeshMatrixMultiply(const MeshMatrix& a, const MeshMatrix& b) {
    MeshMatrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[size_t(4 * i + k)] * b[size_t(4 * k + j)];
            r[size_t(4 * i + j)] = s;
        }
    return r;
}

Vec3 MeshMatrixApply(const MeshMatrix& m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

MeshMatrix MeshMatrixTranslate(Vec3 t) {
    MeshMatrix m = MeshMatrixIdentity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return m;
}

MeshMatrix MeshMatrixRotate(int64_t axis, double degrees, Vec3 pivot) {
    const int a = int(std::clamp<int64_t>(axis, 0, 2));
    const double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
    const int i = (a + 1) % 3, j = (a + 2) % 3;
    MeshMatrix R = MeshMatrixIdentity();
    R[size_t(5 * i)] = c;
    R[size_t(4 * i + j)] = s;
    R[size_t(4 * j + i)] = -s;
    R[size_t(5 * j)] = c;
    return MeshMatrixMultiply(MeshMatrixMultiply(MeshMatrixTranslate(pivot * -1.0), R), MeshMatrixTranslate(pivot));
}

MeshMatrix MeshMatrixScale(Vec3 s, Vec3 pivot) {
    MeshMatrix S = MeshMatrixIdentity();
    S[0] = s.x;
    S[5] = s.y;
    S[10] = s.z;
    return MeshMatrixMultiply(MeshMatrixMultiply(MeshMatrixTranslate(pivot * -1.0), S), MeshMatrixTranslate(pivot));
}

int32_t EditMesh::TransformSelection(const MeshMatrix& matrix) {
    int32_t count = 0;
    for (MeshVert& v : verts) {
        if ((v.flags & 3) != 1) continue;
        v.SetPos(MeshMatrixApply(matrix, v.Pos()));
        ++count;
    }
    if (count > 0) {
        ClearCustomNormals();
        projection_valid = 0;
    }
    return count;
}

Vec3 EditMesh::SelectionCentre(int32_t mode) const {
    std::vector<int32_t> sel = SelectedVerts();
    if (sel.empty()) return {};
    if (mode == 1) {
        const double inf = std::numeric_limits<double>::infinity();
        Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
        for (int32_t i : sel) {
            const MeshVert& v = verts[size_t(i)];
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        return (lo + hi) * 0.5;
    }
    Vec3 sum;
    for (int32_t i : sel) sum += verts[size_t(i)].Pos();
    return sum * (1.0 / double(sel.size()));
}

Vec3 EditMesh::SelectionNormal() {
    Vec3 sum;
    for (const MeshFace& f : faces)
        if ((f.flags & 3) == 1) sum += FaceNormal(f);
    if (Vec3Length(sum) > 1e-12) return Vec3Normalize(sum);
    RebuildTopology();
    sum = {};
    for (size_t i = 0; i < verts.size(); ++i) {
        if ((verts[i].flags & 3) != 1) continue;
        for (int32_t f : vert_faces[i]) sum += Vec3Normalize(FaceNormal(faces[size_t(f)]));
    }
    return Vec3Normalize(sum);
}

}  // namespace CppProject
