// FBX scene records: matrix and rotation helpers, property lookup with
// templates, face triangulation and vertex merging.
#include "runtime/natives/export/fbx_records.h"

#include <cmath>
#include <cstring>

namespace CppProject {

namespace {
FbxVec3 Add(FbxVec3 a, FbxVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FbxVec3 Mul(FbxVec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(FbxVec3 a, FbxVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FbxVec3 Cross(FbxVec3 a, FbxVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(FbxVec3 a) { return std::sqrt(Dot(a, a)); }

FbxQuat QuatMul(const FbxQuat& a, const FbxQuat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
}  // namespace

FbxMatrix FbxMatrixMul(const FbxMatrix& a, const FbxMatrix& b) {
    FbxMatrix r;
    for (int c = 0; c < 3; ++c) r.cols[c] = FbxTransformDirection(a, b.cols[c]);
    r.cols[3] = FbxTransformPosition(a, b.cols[3]);
    return r;
}

FbxVec3 FbxTransformPosition(const FbxMatrix& m, const FbxVec3& v) {
    return Add(FbxTransformDirection(m, v), m.cols[3]);
}

FbxVec3 FbxTransformDirection(const FbxMatrix& m, const FbxVec3& v) {
    return Add(Add(Mul(m.cols[0], v.x), Mul(m.cols[1], v.y)), Mul(m.cols[2], v.z));
}

FbxMatrix FbxMatrixInvert(const FbxMatrix& m) {
    const FbxVec3 &a = m.cols[0], &b = m.cols[1], &c = m.cols[2];
    FbxVec3 r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    double det = Dot(a, r0);
    FbxMatrix inv;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return inv;
    double s = 1.0 / det;
    r0 = Mul(r0, s);
    r1 = Mul(r1, s);
    r2 = Mul(r2, s);
    // Rows of the inverse are r0, r1, r2.
    inv.cols[0] = {r0.x, r1.x, r2.x};
    inv.cols[1] = {r0.y, r1.y, r2.y};
    inv.cols[2] = {r0.z, r1.z, r2.z};
    const FbxVec3& t = m.cols[3];
    inv.cols[3] = {-Dot(r0, t), -Dot(r1, t), -Dot(r2, t)};
    return inv;
}

FbxMatrix FbxMatrixFromTransform(const FbxTransform& t) {
    const FbxQuat& q = t.rotation;
    double x = q.x, y = q.y, z = q.z, w = q.w;
    FbxMatrix m;
    m.cols[0] = Mul({1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)}, t.scale.x);
    m.cols[1] = Mul({2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)}, t.scale.y);
    m.cols[2] = Mul({2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}, t.scale.z);
    m.cols[3] = t.translation;
    return m;
}

FbxTransform FbxMatrixToTransform(const FbxMatrix& m) {
    FbxTransform t;
    t.translation = m.cols[3];
    double sx = Length(m.cols[0]), sy = Length(m.cols[1]), sz = Length(m.cols[2]);
    if (Dot(m.cols[0], Cross(m.cols[1], m.cols[2])) < 0) sx = -sx;
    t.scale = {sx, sy, sz};
    FbxVec3 c0 = sx != 0 ? Mul(m.cols[0], 1 / sx) : FbxVec3{1, 0, 0};
    FbxVec3 c1 = sy != 0 ? Mul(m.cols[1], 1 / sy) : FbxVec3{0, 1, 0};
    FbxVec3 c2 = sz != 0 ? Mul(m.cols[2], 1 / sz) : FbxVec3{0, 0, 1};
    double m00 = c0.x, m11 = c1.y, m22 = c2.z, trace = m00 + m11 + m22;
    FbxQuat q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {0.25 * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(c1.x + c0.y) / s, 0.25 * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25 * s, (c0.y - c1.x) / s};
    }
    double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 1e-12 && std::isfinite(len)) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    else q = FbxQuat();
    t.rotation = q;
    return t;
}

FbxQuat FbxQuatFromEuler(const FbxVec3& degrees, int order) {
    const double k = 3.141592653589793 / 360.0;  // half angle in radians
    FbxQuat qx{std::sin(degrees.x * k), 0, 0, std::cos(degrees.x * k)};
    FbxQuat qy{0, std::sin(degrees.y * k), 0, std::cos(degrees.y * k)};
    FbxQuat qz{0, 0, std::sin(degrees.z * k), std::cos(degrees.z * k)};
    // The first named axis is applied first, so it stands rightmost.
    switch (order) {
    case 1: return QuatMul(qy, QuatMul(qz, qx));  // XZY
    case 2: return QuatMul(qx, QuatMul(qz, qy));  // YZX
    case 3: return QuatMul(qz, QuatMul(qx, qy));  // YXZ
    case 4: return QuatMul(qy, QuatMul(qx, qz));  // ZXY
    case 5: return QuatMul(qx, QuatMul(qy, qz));  // ZYX
    default: return QuatMul(qz, QuatMul(qy, qx)); // XYZ and spheric XYZ
    }
}

FbxMatrix FbxMatrixFromArray(const std::vector<double>& v) {
    FbxMatrix m;
    if (v.size() < 16) return m;
    for (int c = 0; c < 4; ++c) m.cols[c] = {v[4 * c], v[4 * c + 1], v[4 * c + 2]};
    return m;
}

// ------------------------------------------------------------- properties

const FbxProp* FbxProps::FindOwn(std::string_view name) const {
    for (const FbxProp& p : own)
        if (p.name == name) return &p;
    return nullptr;
}

const FbxProp* FbxProps::Find(std::string_view name) const {
    if (const FbxProp* p = FindOwn(name)) return p;
    return defaults ? defaults->FindOwn(name) : nullptr;
}

double FbxProps::Real(std::string_view name, double fallback) const {
    const FbxProp* p = Find(name);
    return p && !p->numbers.empty() ? p->numbers[0] : fallback;
}

FbxVec3 FbxProps::Vec3(std::string_view name, FbxVec3 fallback) const {
    const FbxProp* p = Find(name);
    if (!p || p->numbers.empty()) return fallback;
    if (p->numbers.size() < 3) return {p->numbers[0], p->numbers[0], p->numbers[0]};
    return {p->numbers[0], p->numbers[1], p->numbers[2]};
}

int64_t FbxProps::Int(std::string_view name, int64_t fallback) const {
    const FbxProp* p = Find(name);
    if (!p || p->numbers.empty() || !std::isfinite(p->numbers[0])) return fallback;
    double v = p->numbers[0];
    if (v > 9.2e18 || v < -9.2e18) return fallback;
    return static_cast<int64_t>(v);
}

std::string FbxProps::Text(std::string_view name) const {
    const FbxProp* p = Find(name);
    return p && p->hasText ? p->text : std::string();
}

const FbxProps* FbxScene::PropsOf(uint32_t elementId) const {
    if (elementId >= elements.size()) return nullptr;
    const FbxElementRef& r = elements[elementId];
    switch (r.kind) {
    case FbxElementKind::Node: return &nodes[r.index].props;
    case FbxElementKind::Material: return &materials[r.index].props;
    default: return nullptr;
    }
}

// ---------------------------------------------------------- triangulation

size_t FbxTriangulateFace(const FbxMesh& mesh, const FbxFace& face, std::vector<uint32_t>& out) {
    out.clear();
    if (face.count < 3) return 0;
    if (face.count == 3) {
        out = {face.begin, face.begin + 1, face.begin + 2};
        return 1;
    }
    if (face.count == 4) {
        // A quad is split along its shorter diagonal.
        const FbxVec3* p[4];
        for (int i = 0; i < 4; ++i) p[i] = &mesh.vertices[mesh.vertexIndices[face.begin + i]];
        FbxVec3 d02{p[2]->x - p[0]->x, p[2]->y - p[0]->y, p[2]->z - p[0]->z};
        FbxVec3 d13{p[3]->x - p[1]->x, p[3]->y - p[1]->y, p[3]->z - p[1]->z};
        uint32_t b = face.begin;
        // A concave quad has one diagonal outside it: the triangles of that split face opposite ways.
        auto facing = [&](int i, int j, int k) {
            FbxVec3 u{p[j]->x - p[i]->x, p[j]->y - p[i]->y, p[j]->z - p[i]->z};
            FbxVec3 w{p[k]->x - p[i]->x, p[k]->y - p[i]->y, p[k]->z - p[i]->z};
            return Cross(u, w);
        };
        bool split02Folds = Dot(facing(0, 1, 2), facing(0, 2, 3)) < 0;
        bool split13Folds = Dot(facing(0, 1, 3), facing(1, 2, 3)) < 0;
        bool use13 = split02Folds != split13Folds ? split02Folds : Dot(d13, d13) < Dot(d02, d02);
        if (use13) out = {b, b + 1, b + 3, b + 1, b + 2, b + 3};
        else out = {b, b + 1, b + 2, b, b + 2, b + 3};
        return 2;
    }
    if (face.count > 1024) {
        // Very large polygons are fanned: clipping ears costs the square of the corners.
        for (uint32_t i = 1; i + 1 < face.count; ++i) {
            out.push_back(face.begin);
            out.push_back(face.begin + i);
            out.push_back(face.begin + i + 1);
        }
        return face.count - 2;
    }
    // Other polygons lose one ear at a time in the plane they lie in, so concave ones stay inside their outline.
    uint32_t n = face.count;
    FbxVec3 normal{};
    for (uint32_t k = 0; k < n; ++k) {
        const FbxVec3& a = mesh.vertices[mesh.vertexIndices[face.begin + k]];
        const FbxVec3& b = mesh.vertices[mesh.vertexIndices[face.begin + (k + 1) % n]];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    double sign = (drop == 0 ? normal.x : drop == 1 ? normal.y : normal.z) < 0 ? -1.0 : 1.0;
    std::vector<double> px(n), py(n);
    for (uint32_t k = 0; k < n; ++k) {
        const FbxVec3& v = mesh.vertices[mesh.vertexIndices[face.begin + k]];
        // Coordinates chosen so the polygon runs counter-clockwise.
        if (drop == 0) px[k] = v.y, py[k] = v.z;
        else if (drop == 1) px[k] = v.z, py[k] = v.x;
        else px[k] = v.x, py[k] = v.y;
        py[k] *= sign;
    }
    auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
        return (px[b] - px[a]) * (py[c] - py[a]) - (py[b] - py[a]) * (px[c] - px[a]);
    };
    std::vector<uint32_t> left(n);
    for (uint32_t k = 0; k < n; ++k) left[k] = k;
    while (left.size() > 3) {
        size_t m = left.size(), ear = m;
        for (size_t i = 0; i < m && ear == m; ++i) {
            uint32_t a = left[(i + m - 1) % m], b = left[i], c = left[(i + 1) % m];
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                uint32_t q = left[j];
                if (q == a || q == b || q == c) continue;
                empty = !(cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0);
            }
            if (empty) ear = i;
        }
        if (ear == m) ear = 0;  // a degenerate outline: any corner keeps the loop going
        uint32_t a = left[(ear + m - 1) % m], b = left[ear], c = left[(ear + 1) % m];
        out.push_back(face.begin + a);
        out.push_back(face.begin + b);
        out.push_back(face.begin + c);
        left.erase(left.begin() + ear);
    }
    out.push_back(face.begin + left[0]);
    out.push_back(face.begin + left[1]);
    out.push_back(face.begin + left[2]);
    return n - 2;
}

// ---------------------------------------------------------- vertex merging

size_t FbxGenerateIndices(std::vector<uint8_t>& data, size_t stride, std::vector<uint32_t>& indices) {
    size_t n = stride ? data.size() / stride : 0;
    indices.assign(n, 0);
    // Open addressing over the packed unique records; a slot holds index + 1.
    size_t cap = 16;
    while (cap < n * 2) cap <<= 1;
    std::vector<uint32_t> table(cap, 0);
    auto hash = [stride](const uint8_t* p) {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        size_t i = 0;
        for (; i + 8 <= stride; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        for (; i < stride; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
        h ^= h >> 29;
        return h;
    };
    size_t unique = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* rec = data.data() + i * stride;
        size_t slot = size_t(hash(rec)) & (cap - 1);
        bool found = false;
        while (uint32_t entry = table[slot]) {
            if (std::memcmp(data.data() + size_t(entry - 1) * stride, rec, stride) == 0) {
                indices[i] = entry - 1;
                found = true;
                break;
            }
            slot = (slot + 1) & (cap - 1);
        }
        if (found) continue;
        // The packed front only grows behind the scan, so earlier keys stay in place.
        uint8_t* dst = data.data() + unique * stride;
        if (dst != rec) std::memmove(dst, rec, stride);
        table[slot] = uint32_t(unique + 1);
        indices[i] = uint32_t(unique++);
    }
    data.resize(unique * stride);
    return unique;
}

}  // namespace CppProject
