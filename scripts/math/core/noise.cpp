// Deterministic generators: simplex noise in one to four dimensions (single
// precision, constant tables, no seed), Halton sequences and shake offsets.
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>
#include <cstdint>

namespace CppProject {

namespace {

// The reference permutation of 0 to 255 of improved gradient noise.
constexpr uint8_t Permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The permutation twice in a row: an index plus a table value stays below 512.
struct PermTable {
    uint8_t p[512];
    constexpr PermTable() : p{} {
        for (int i = 0; i < 512; ++i) p[i] = Permutation[i & 255];
    }
};
constexpr PermTable Perm;

// For the ordering of the four offsets (six pairwise comparisons), the rank
// of each coordinate: the corners of the 4D simplex are visited in that order.
constexpr uint8_t Simplex4[64][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 0, 0, 0}, {0, 2, 3, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0},
    {0, 2, 1, 3}, {0, 0, 0, 0}, {0, 3, 1, 2}, {0, 3, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 3, 2, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {1, 2, 0, 3}, {0, 0, 0, 0}, {1, 3, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 3, 1}, {0, 0, 0, 0}, {2, 1, 3, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {2, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 1, 2}, {3, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 2, 0},
    {2, 1, 0, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 1, 0, 2}, {0, 0, 0, 0}, {3, 2, 0, 1}, {3, 2, 1, 0}};

// Truncation, minus one below the truncated value. Coordinates beyond the
// int range wrap (only the low 8 bits of a cell index are used).
inline int32_t FastFloor(float x) {
    const int64_t i = std::isfinite(x) && std::fabs(x) < 9.0e18f ? int64_t(x) : 0;
    return int32_t(float(i) <= x ? i : i - 1);
}

inline float Grad1(int hash, float x) {
    const int h = hash & 15;
    float g = 1.0f + float(h & 7);
    if (h & 8) g = -g;
    return g * x;
}

inline float Grad2(int hash, float x, float y) {
    const int h = hash & 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

inline float Grad3(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

inline float Grad4(int hash, float x, float y, float z, float t) {
    const int h = hash & 31;
    const float u = h < 24 ? x : y;
    const float v = h < 16 ? y : z;
    const float w = h < 8 ? z : t;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -w : w);
}

// (0.5 − |d|²)⁴ × (grad · d), or nothing outside the corner's reach.
inline float Corner(float reach, float dot) {
    if (reach < 0) return 0;
    reach *= reach;
    return reach * reach * dot;
}

}  // namespace

double SimplexNoise1(float x) {
    const int32_t i0 = FastFloor(x);
    const int32_t i1 = i0 + 1;
    const float x0 = x - float(i0);
    const float x1 = x0 - 1.0f;
    float t0 = 1.0f - x0 * x0;
    t0 *= t0;
    const float n0 = t0 * t0 * Grad1(Perm.p[i0 & 255], x0);
    float t1 = 1.0f - x1 * x1;
    t1 *= t1;
    const float n1 = t1 * t1 * Grad1(Perm.p[i1 & 255], x1);
    return double(0.25f * (n0 + n1));
}

double SimplexNoise2(float x, float y) {
    constexpr double F2 = 0.366025403, G2 = 0.211324865;
    const double s = (double(x) + double(y)) * F2;
    const int32_t i = FastFloor(float(x + s)), j = FastFloor(float(y + s));
    const double t = double(i + j) * G2;
    const float x0 = float(x - (i - t)), y0 = float(y - (j - t));
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - float(i1) + float(G2), y1 = y0 - float(j1) + float(G2);
    const float x2 = x0 - 1.0f + 0.42264973f, y2 = y0 - 1.0f + 0.42264973f;
    const int ii = i & 255, jj = j & 255;
    const float n0 = Corner(0.5f - x0 * x0 - y0 * y0, Grad2(Perm.p[ii + Perm.p[jj]], x0, y0));
    const float n1 = Corner(0.5f - x1 * x1 - y1 * y1, Grad2(Perm.p[ii + i1 + Perm.p[jj + j1]], x1, y1));
    const float n2 = Corner(0.5f - x2 * x2 - y2 * y2, Grad2(Perm.p[ii + 1 + Perm.p[jj + 1]], x2, y2));
    return double(40.0f * (n0 + n1 + n2));
}

double SimplexNoise3(float x, float y, float z) {
    constexpr double F3 = 0.333333333, G3 = 0.166666667;
    const double s = (double(x) + double(y) + double(z)) * F3;
    const int32_t i = FastFloor(float(x + s)), j = FastFloor(float(y + s)), k = FastFloor(float(z + s));
    const double t = double(i + j + k) * G3;
    const float x0 = float(x - (i - t)), y0 = float(y - (j - t)), z0 = float(z - (k - t));
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    const float g = float(G3);
    const float x1 = x0 - i1 + g, y1 = y0 - j1 + g, z1 = z0 - k1 + g;
    const float x2 = x0 - i2 + 0.333333334f, y2 = y0 - j2 + 0.333333334f, z2 = z0 - k2 + 0.333333334f;
    const float x3 = x0 - 1.0f + 0.500000001f, y3 = y0 - 1.0f + 0.500000001f, z3 = z0 - 1.0f + 0.500000001f;
    const int ii = i & 255, jj = j & 255, kk = k & 255;
    const float n0 =
        Corner(0.5f - x0 * x0 - y0 * y0 - z0 * z0, Grad3(Perm.p[ii + Perm.p[jj + Perm.p[kk]]], x0, y0, z0));
    const float n1 = Corner(0.5f - x1 * x1 - y1 * y1 - z1 * z1,
                            Grad3(Perm.p[ii + i1 + Perm.p[jj + j1 + Perm.p[kk + k1]]], x1, y1, z1));
    const float n2 = Corner(0.5f - x2 * x2 - y2 * y2 - z2 * z2,
                            Grad3(Perm.p[ii + i2 + Perm.p[jj + j2 + Perm.p[kk + k2]]], x2, y2, z2));
    const float n3 =
        Corner(0.5f - x3 * x3 - y3 * y3 - z3 * z3, Grad3(Perm.p[ii + 1 + Perm.p[jj + 1 + Perm.p[kk + 1]]], x3, y3, z3));
    return double(72.0f * (n0 + n1 + n2 + n3));
}

double SimplexNoise4(float x, float y, float z, float w) {
    constexpr double F4 = 0.309016994, G4 = 0.138196601;
    const double s = (double(x) + double(y) + double(z) + double(w)) * F4;
    const int32_t i = FastFloor(float(x + s)), j = FastFloor(float(y + s)), k = FastFloor(float(z + s)),
                  l = FastFloor(float(w + s));
    const double t = double(i + j + k + l) * G4;
    const float x0 = float(x - (i - t)), y0 = float(y - (j - t)), z0 = float(z - (k - t)), w0 = float(w - (l - t));
    const int c = (x0 > y0 ? 32 : 0) + (x0 > z0 ? 16 : 0) + (y0 > z0 ? 8 : 0) + (x0 > w0 ? 4 : 0) + (y0 > w0 ? 2 : 0) +
                  (z0 > w0 ? 1 : 0);
    const uint8_t* sc = Simplex4[c];
    const int i1 = sc[0] >= 3, j1 = sc[1] >= 3, k1 = sc[2] >= 3, l1 = sc[3] >= 3;
    const int i2 = sc[0] >= 2, j2 = sc[1] >= 2, k2 = sc[2] >= 2, l2 = sc[3] >= 2;
    const int i3 = sc[0] >= 1, j3 = sc[1] >= 1, k3 = sc[2] >= 1, l3 = sc[3] >= 1;
    const float g1 = float(G4), g2 = 0.276393202f, g3 = 0.414589803f, g4 = 0.552786404f;
    const float x1 = x0 - i1 + g1, y1 = y0 - j1 + g1, z1 = z0 - k1 + g1, w1 = w0 - l1 + g1;
    const float x2 = x0 - i2 + g2, y2 = y0 - j2 + g2, z2 = z0 - k2 + g2, w2 = w0 - l2 + g2;
    const float x3 = x0 - i3 + g3, y3 = y0 - j3 + g3, z3 = z0 - k3 + g3, w3 = w0 - l3 + g3;
    const float x4 = x0 - 1.0f + g4, y4 = y0 - 1.0f + g4, z4 = z0 - 1.0f + g4, w4 = w0 - 1.0f + g4;
    const int ii = i & 255, jj = j & 255, kk = k & 255, ll = l & 255;
    const auto& p = Perm.p;
    const float n0 =
        Corner(0.5f - x0 * x0 - y0 * y0 - z0 * z0 - w0 * w0, Grad4(p[ii + p[jj + p[kk + p[ll]]]], x0, y0, z0, w0));
    const float n1 = Corner(0.5f - x1 * x1 - y1 * y1 - z1 * z1 - w1 * w1,
                            Grad4(p[ii + i1 + p[jj + j1 + p[kk + k1 + p[ll + l1]]]], x1, y1, z1, w1));
    const float n2 = Corner(0.5f - x2 * x2 - y2 * y2 - z2 * z2 - w2 * w2,
                            Grad4(p[ii + i2 + p[jj + j2 + p[kk + k2 + p[ll + l2]]]], x2, y2, z2, w2));
    const float n3 = Corner(0.5f - x3 * x3 - y3 * y3 - z3 * z3 - w3 * w3,
                            Grad4(p[ii + i3 + p[jj + j3 + p[kk + k3 + p[ll + l3]]]], x3, y3, z3, w3));
    const float n4 = Corner(0.5f - x4 * x4 - y4 * y4 - z4 * z4 - w4 * w4,
                            Grad4(p[ii + 1 + p[jj + 1 + p[kk + 1 + p[ll + 1]]]], x4, y4, z4, w4));
    return double(62.0f * (n0 + n1 + n2 + n3 + n4));
}

double simplex_lib(VarArgs args) {
    auto arg = [&](int64_t i) { return float(MathDetail::Num(args[i])); };
    switch (args.Count()) {
        case 0:
        case 1:
            return SimplexNoise1(arg(0));
        case 2:
            return SimplexNoise2(arg(0), arg(1));
        case 3:
            return SimplexNoise3(arg(0), arg(1), arg(2));
        default:
            return SimplexNoise4(arg(0), arg(1), arg(2), arg(3));
    }
}

double halton(double index, double base) {
    double f = 1, r = 0;
    // A base of 1 or less never shrinks the index: there are no digits. Past
    // 4096 digits the terms no longer change a double for any base above 1.2.
    if (!(base > 1) || !std::isfinite(index)) return 0;
    for (int digits = 0; index > 0 && digits < 4096; ++digits) {
        const double digit = std::fmod(index, base);
        index = std::floor(index / base);
        f /= base;
        r += digit * f;
    }
    return r;
}

VecType generate_shake_value(double time, double strength, double offset, bool circular) {
    if (circular) {
        const double p = time + offset;
        return VecType(std::sin(p) * strength, std::cos(p) * strength, std::sin(p + 1.5708) * strength);
    }
    return VecType(SimplexNoise1(float(time + 0 + offset)) * strength,
                   SimplexNoise1(float(time + 1000 + offset)) * strength,
                   SimplexNoise1(float(time + 2000 + offset)) * strength);
}

ZB_SCRIPT(simplex_lib);
ZB_SCRIPT(halton);
ZB_SCRIPT(generate_shake_value, false);

}  // namespace CppProject
