// Stateless screen projection: matrix inverse, points and vertices carried to
// pixels, face bounds, and finding the face point under a screen position.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

bool InvertMatrix4(const MeshMatrix& in, MeshMatrix& out) {
    double a[4][8];
    double s = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = in[size_t(4 * i + j)];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
            s = std::max(s, std::fabs(a[i][j]));
        }
    if (!(s > 0.0)) return false;  // all zero, or not a number
    const double tol = 1e-15 * s;
    for (int i = 0; i < 4; ++i) {
        int p = i;
        for (int k = i + 1; k < 4; ++k)
            if (std::fabs(a[k][i]) > std::fabs(a[p][i])) p = k;
        if (!(std::fabs(a[p][i]) >= tol)) return false;
        if (p != i)
            for (int j = 0; j < 8; ++j) std::swap(a[i][j], a[p][j]);
        const double d = a[i][i];
        for (int j = 0; j < 8; ++j) a[i][j] /= d;
        for (int k = 0; k < 4; ++k) {
            if (k == i) continue;
            const double f = a[k][i];
            if (f == 0.0) continue;
            for (int j = 0; j < 8; ++j) a[k][j] -= f * a[i][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[size_t(4 * i + j)] = a[i][j + 4];
    return true;
}

bool IsOrthographic(const MeshMatrix& m) {
    return std::fabs(m[3]) < 1e-12 && std::fabs(m[7]) < 1e-12 && std::fabs(m[11]) < 1e-12;
}

ScreenVertex ProjectPoint(const MeshMatrix& m, double width, double height, bool orthographic, Vec3 p) {
    ScreenVertex r;
    const double w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (!(w > 1e-9)) return r;
    r.x = ((p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) / w + 1.0) * 0.5 * width;
    r.y = (1.0 - (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) / w) * 0.5 * height;
    if (orthographic) {
        r.depth = (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) / w;
        r.weight = 1.0;
    } else {
        r.depth = r.weight = 1.0 / w;
    }
    r.visible = true;
    return r;
}

std::vector<ScreenVertex> EditMesh::ProjectVertices(const MeshMatrix& m, double width, double height,
                                                    bool orthographic) const {
    std::vector<ScreenVertex> out(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) out[i] = ProjectPoint(m, width, height, orthographic, verts[i].Pos());
    return out;
}

std::vector<FaceBounds> EditMesh::FaceScreenBounds(const std::vector<ScreenVertex>& screen) const {
    std::vector<FaceBounds> out(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        const MeshFace& f = faces[i];
        if (f.flags & FLAG_HIDDEN) continue;
        FaceBounds b;
        b.min_x = b.min_y = 1e300;
        b.max_x = b.max_y = -1e300;
        bool valid = !f.verts.empty();
        for (int32_t v : f.verts) {
            const ScreenVertex& s = screen[size_t(v)];
            if (!s.visible) { valid = false; break; }
            b.min_x = std::min(b.min_x, s.x);
            b.min_y = std::min(b.min_y, s.y);
            b.max_x = std::max(b.max_x, s.x);
            b.max_y = std::max(b.max_y, s.y);
        }
        b.valid = valid;
        out[i] = b;
    }
    return out;
}

bool EditMesh::PickFacePoint(int32_t face_index, const std::vector<ScreenVertex>& screen, double x, double y,
                             bool accept_outside, double& depth, Vec3& point, double& u, double& v) const {
    const MeshFace& f = faces[size_t(face_index)];
    const std::vector<int32_t> tris = TriangulateFace(f);
    if (tris.size() < 3) return false;
    int best = -1;
    double best_min = -1e300, bl[3] = {0, 0, 0};
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const ScreenVertex& A = screen[size_t(f.verts[size_t(tris[t])])];
        const ScreenVertex& B = screen[size_t(f.verts[size_t(tris[t + 1])])];
        const ScreenVertex& C = screen[size_t(f.verts[size_t(tris[t + 2])])];
        if (!A.visible || !B.visible || !C.visible) continue;
        const double area = (C.y - A.y) * (B.x - A.x) - (B.y - A.y) * (C.x - A.x);
        if (!(std::fabs(area) >= 1e-12)) continue;
        const double la = ((C.y - y) * (B.x - x) - (B.y - y) * (C.x - x)) / area;
        const double lb = ((C.x - x) * (A.y - y) - (C.y - y) * (A.x - x)) / area;
        const double lc = 1.0 - la - lb;
        const double mn = std::min({la, lb, lc});
        if (best < 0 || mn > best_min) {
            best = int(t);
            best_min = mn;
            bl[0] = la;
            bl[1] = lb;
            bl[2] = lc;
        }
        if (mn >= -1e-9) break;
    }
    if (best < 0 || (best_min < -1e-9 && !accept_outside)) return false;
    if (best_min < 0.0) {
        for (double& l : bl) l = std::max(l, 0.0);
        const double sum = bl[0] + bl[1] + bl[2];
        for (double& l : bl) l = sum > 0.0 ? l / sum : 1.0 / 3.0;
    }
    const size_t corner[3] = {size_t(tris[size_t(best)]), size_t(tris[size_t(best) + 1]), size_t(tris[size_t(best) + 2])};
    double mu[3], M = 0.0;
    depth = 0.0;
    for (int c = 0; c < 3; ++c) {
        const ScreenVertex& s = screen[size_t(f.verts[corner[c]])];
        depth += bl[c] * s.depth;
        mu[c] = bl[c] * s.weight;
        M += mu[c];
    }
    if (std::fabs(M) < 1e-300) return false;
    point = {};
    u = v = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double w = mu[c] / M;
        point += verts[size_t(f.verts[corner[c]])].Pos() * w;
        const size_t k = corner[c];
        u += w * (2 * k < f.uvs.size() ? f.uvs[2 * k] : 0.0);
        v += w * (2 * k + 1 < f.uvs.size() ? f.uvs[2 * k + 1] : 0.0);
    }
    return true;
}

int32_t EditMesh::PickFace(const std::vector<ScreenVertex>& screen, const std::vector<FaceBounds>& bounds, double x,
                           double y, double& depth, Vec3& point) const {
    int32_t found = -1;
    double best = -1e300;
    for (size_t i = 0; i < faces.size() && i < bounds.size(); ++i) {
        const FaceBounds& b = bounds[i];
        if (!b.valid || x < b.min_x - 0.5 || x > b.max_x + 0.5 || y < b.min_y - 0.5 || y > b.max_y + 0.5) continue;
        double d, u, v;
        Vec3 p;
        if (!PickFacePoint(int32_t(i), screen, x, y, false, d, p, u, v)) continue;
        if (d > best) {
            best = d;
            found = int32_t(i);
            depth = d;
            point = p;
        }
    }
    return found;
}

double PerspectiveEdgeParam(double s, const ScreenVertex& a, const ScreenVertex& b) {
    const double x = s * b.weight, y = (1.0 - s) * a.weight + x;
    if (std::fabs(y) < 1e-300) return s;
    return std::clamp(x / y, 0.0, 1.0);
}

bool PointInPolygon2D(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y) {
    const size_t n = std::min(xs.size(), ys.size());
    if (n < 1) return false;
    bool inside = false;
    for (size_t j = 0, p = n - 1; j < n; p = j++) {
        if ((y < ys[j]) != (y < ys[p])) {
            const double cx = (xs[p] - xs[j]) * (y - ys[j]) / (ys[p] - ys[j] + 1e-30) + xs[j];
            if (x < cx) inside = !inside;
        }
    }
    return inside;
}

int32_t FaceEdgePoint::Corner(int32_t corner_count) const {
    if (!on_edge) return corner;
    if (t <= 1e-7) return corner;
    if (t >= 0.9999999) return corner_count > 0 ? (corner + 1) % corner_count : corner;
    return -1;
}

bool FaceEdgePoint::SameAs(const FaceEdgePoint& other, int32_t corner_count) const {
    const int32_t a = Corner(corner_count), b = other.Corner(corner_count);
    if (a >= 0 || b >= 0) return a == b;
    return corner == other.corner && std::fabs(t - other.t) < 1e-6;
}

}  // namespace CppProject
