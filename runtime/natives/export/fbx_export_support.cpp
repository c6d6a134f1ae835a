// Control-point welding, texture file names, matrices, Euler angles and time
// modes of the FBX writer.
#include "runtime/natives/export/fbx_export_support.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace CppProject {

namespace {

constexpr double kPi = 3.141592653589793;

uint64_t HashBytes(const char* data, size_t n) {
    return std::hash<std::string_view>()(std::string_view(data, n));
}

}  // namespace

ControlPointMap WeldControlPoints(const Import::SceneMesh& mesh, const std::vector<std::vector<float>>& extras) {
    ControlPointMap map;
    const size_t n = mesh.positions.size() / 3;
    const int64_t k = mesh.influences;
    map.vertexToPoint.assign(n, -1);
    if (n == 0) return map;

    // Every vertex's key, back to back; keyStart[v] .. keyStart[v + 1].
    std::vector<uint64_t> keyStart(n + 1, 0);
    std::string keys;
    const size_t fullKey = 12 + (k > 0 ? static_cast<size_t>(k) * 6 : 0) + 12 * extras.size();
    keys.reserve(n * fullKey);
    for (size_t v = 0; v < n; ++v) {
        keyStart[v] = keys.size();
        keys.append(reinterpret_cast<const char*>(&mesh.positions[3 * v]), 12);
        if (k >= 1) {
            const uint64_t need = static_cast<uint64_t>(k) * (v + 1);
            if (mesh.joints.size() >= need && mesh.weights.size() >= need) {
                keys.append(reinterpret_cast<const char*>(&mesh.joints[k * v]), 2 * k);
                keys.append(reinterpret_cast<const char*>(&mesh.weights[k * v]), 4 * k);
            }
        }
        for (const std::vector<float>& extra : extras) {
            float triple[3] = {0.0f, 0.0f, 0.0f};
            if (extra.size() >= 3 * (v + 1)) std::memcpy(triple, &extra[3 * v], 12);
            keys.append(reinterpret_cast<const char*>(triple), 12);
        }
    }
    keyStart[n] = keys.size();

    // Open addressing over control points. A slot holds the key's hash and a
    // point index (-1 = empty); keys are compared only when hashes agree.
    struct Slot {
        uint32_t hash;
        int32_t point;
    };
    size_t capacity = 16;
    while (capacity < 2 * n) capacity <<= 1;
    std::vector<Slot> slots(capacity, Slot{0, -1});
    map.pointToVertex.reserve(n);
    for (size_t v = 0; v < n; ++v) {
        const char* key = keys.data() + keyStart[v];
        const size_t len = keyStart[v + 1] - keyStart[v];
        const uint64_t hash = HashBytes(key, len);
        const uint32_t tag = static_cast<uint32_t>(hash >> 32);
        size_t at = hash & (capacity - 1);
        for (;;) {
            Slot& slot = slots[at];
            if (slot.point < 0) {
                slot = Slot{tag, static_cast<int32_t>(map.pointToVertex.size())};
                map.vertexToPoint[v] = slot.point;
                map.pointToVertex.push_back(static_cast<int32_t>(v));
                break;
            }
            if (slot.hash == tag) {
                const size_t other = static_cast<size_t>(map.pointToVertex[slot.point]);
                const size_t otherLen = keyStart[other + 1] - keyStart[other];
                if (otherLen == len && std::memcmp(keys.data() + keyStart[other], key, len) == 0) {
                    map.vertexToPoint[v] = slot.point;
                    break;
                }
            }
            at = (at + 1) & (capacity - 1);
        }
    }
    return map;
}

std::string FbxTextureExtension(std::string_view mimeType) {
    if (mimeType.find("jpeg") != std::string_view::npos) return ".jpg";
    if (mimeType.find("jpg") != std::string_view::npos) return ".jpg";
    if (mimeType.find("bmp") != std::string_view::npos) return ".bmp";
    if (mimeType.find("tga") != std::string_view::npos) return ".tga";
    return ".png";
}

std::string FbxSafeFileName(std::string_view name) {
    if (name.empty()) return "texture";
    std::string out(name);
    for (char& c : out)
        if (std::strchr("\"*/:<>?\\|", c) && c != '\0') c = '_';
    return out;
}

void FbxMat4Identity(FbxMat4& m) {
    m.fill(0.0);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

FbxMat4 FbxMat4Multiply(const FbxMat4& a, const FbxMat4& b) {
    FbxMat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
    return out;
}

FbxMat4 FbxMat4Inverse(const FbxMat4& m) {
    // Row-wise augmented matrix [A | I]; a[r][c] is element (r, c).
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * c + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int i = 0; i < 4; ++i) {
        int pivot = i;
        for (int r = i + 1; r < 4; ++r)
            if (std::fabs(a[r][i]) > std::fabs(a[pivot][i])) pivot = r;
        if (!(std::fabs(a[pivot][i]) >= 1e-300)) {
            FbxMat4 identity;
            FbxMat4Identity(identity);
            return identity;
        }
        if (pivot != i)
            for (int c = 0; c < 8; ++c) std::swap(a[i][c], a[pivot][c]);
        const double p = a[i][i];
        for (int c = 0; c < 8; ++c) a[i][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == i || a[r][i] == 0.0) continue;
            const double f = a[r][i];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[i][c];
        }
    }
    FbxMat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * c + r] = a[r][c + 4];
    return out;
}

namespace {

// The unit quaternion of (x, y, z, w), or identity when its length is at most 1e-12.
void NormalisedQuat(double q[4], float x, float y, float z, float w) {
    q[0] = x;
    q[1] = y;
    q[2] = z;
    q[3] = w;
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(len > 1e-12)) {
        q[0] = q[1] = q[2] = 0.0;
        q[3] = 1.0;
        return;
    }
    for (int i = 0; i < 4; ++i) q[i] /= len;
}

}  // namespace

FbxMat4 FbxMat4FromTrs(const Import::SceneTransform& trs) {
    double q[4];
    NormalisedQuat(q, trs.r[0], trs.r[1], trs.r[2], trs.r[3]);
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    FbxMat4 m;
    m[0] = (1 - 2 * (y * y + z * z)) * trs.s[0];
    m[1] = 2 * (x * y + z * w) * trs.s[0];
    m[2] = 2 * (x * z - y * w) * trs.s[0];
    m[3] = 0.0;
    m[4] = 2 * (x * y - z * w) * trs.s[1];
    m[5] = (1 - 2 * (x * x + z * z)) * trs.s[1];
    m[6] = 2 * (y * z + x * w) * trs.s[1];
    m[7] = 0.0;
    m[8] = 2 * (x * z + y * w) * trs.s[2];
    m[9] = 2 * (y * z - x * w) * trs.s[2];
    m[10] = (1 - 2 * (x * x + y * y)) * trs.s[2];
    m[11] = 0.0;
    m[12] = trs.t[0];
    m[13] = trs.t[1];
    m[14] = trs.t[2];
    m[15] = 1.0;
    return m;
}

std::vector<double> FbxMat4ToArray(const FbxMat4& m) { return std::vector<double>(m.begin(), m.end()); }

std::array<double, 3> FbxQuatToEuler(float qx, float qy, float qz, float qw) {
    double q[4];
    NormalisedQuat(q, qx, qy, qz, qw);
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    double s = 2 * (w * y - x * z);
    s = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
    const double ay = std::asin(s);
    double ax, az;
    if (std::fabs(s) < 0.9999999) {
        az = std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z));
        ax = std::atan2(2 * (y * z + w * x), 1 - 2 * (x * x + y * y));
    } else {
        az = 0.0;
        ax = std::atan2(2 * (w * x - y * z), 1 - 2 * (x * x + z * z));
    }
    const double toDegrees = 180.0 / kPi;
    return {ax * toDegrees, ay * toDegrees, az * toDegrees};
}

namespace {

double WrapNear(double a, double b) { return a + 360.0 * std::round((b - a) / 360.0); }

}  // namespace

void FbxKeepEulerContinuous(std::array<double, 3>& c, const std::array<double, 3>& p) {
    const std::array<double, 3> a = {WrapNear(c[0], p[0]), WrapNear(c[1], p[1]), WrapNear(c[2], p[2])};
    const std::array<double, 3> b = {WrapNear(c[0] + 180.0, p[0]), WrapNear(180.0 - c[1], p[1]),
                                     WrapNear(c[2] + 180.0, p[2])};
    const double da = std::fabs(a[0] - p[0]) + std::fabs(a[1] - p[1]) + std::fabs(a[2] - p[2]);
    const double db = std::fabs(b[0] - p[0]) + std::fabs(b[1] - p[1]) + std::fabs(b[2] - p[2]);
    c = db < da ? b : a;
}

int32_t FbxTimeMode(double frameRate) {
    static const struct {
        double rate;
        int32_t mode;
    } table[] = {{120, 1}, {100, 2}, {60, 3}, {50, 4},    {48, 5},  {30, 6},
                 {25, 10}, {24, 11}, {1000, 12}, {96, 15}, {72, 16}};
    for (const auto& row : table)
        if (std::fabs(row.rate - frameRate) < 1e-6) return row.mode;
    return 14;
}

int64_t FbxTicks(double seconds) { return std::llround(seconds * static_cast<double>(kFbxTicksPerSecond)); }

}  // namespace CppProject
