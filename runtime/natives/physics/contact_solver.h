// The spring contact solver: rounded-box contact rows, the sphere-row test,
// building and moving rows and points, deepest-contact searches and the
// two-angle turn solve. Pure functions over flat arrays of doubles; reading
// past an array's end gives 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace CppProject::Contact {

using Reals = std::vector<double>;
using Vec3 = std::array<double, 3>;
// 16 reals, column by column: a point becomes (m0 x + m4 y + m8 z + m12, ...).
using Mat4 = std::array<double, 16>;

inline constexpr double kNoContact = -100000000.0;

inline double At(const Reals& a, int64_t i) { return i >= 0 && i < int64_t(a.size()) ? a[size_t(i)] : 0.0; }

// Elements 0-16 of a row (centre, three axes, core half extents, rounding
// radius, bounding radius).
struct Row {
    Vec3 centre{}, axis[3]{}, half{};
    double rounding = 0, bound = 0;
};
Row ReadRow(const Reals& rows, int64_t offset);

struct Result {
    double depth = kNoContact;
    Vec3 normal{0, 0, 1}, closest{0, 0, 0};
    bool crossed = false;
};
// The sphere (p, r) against a row; thin axis t (0-2 with side s != 0 turns
// on the one-sided panel rule), smooth blending of face normals inside.
Result SphereRow(const Row& row, const Vec3& p, double r, int t, double s, bool smooth);
// The side sign to remember for a sphere against a panel.
double Side(const Row& row, int64_t axis, double radius, double side, const Vec3& p);

struct Deepest {
    double score = kNoContact;
    Vec3 normal{0, 0, 1};
    bool panel = false;
};
// Modes: 1 flagged rows, 2 panels, 3 plain rows, 4 flagged plain rows, else all.
Deepest RowsDeepest(const Reals& rows, int64_t stride, const Reals& kinds, const Reals& flags, const Reals& sides,
                    int64_t sideBase, int64_t sideStride, const Vec3& p, double radius, int64_t mode,
                    double marginPlain, double marginPanel);

struct BoxHit {
    double score = kNoContact;
    Vec3 push{0, 0, 1}, offset{0, 0, 0};
};
BoxHit BoxesDeepest(const Reals& boxes, const Reals& sides, int64_t sideBase, const Vec3& p, double radius, double margin,
                    const Vec3& reference);

Reals RowsBuild(const Reals& sources, const Mat4& first, const Mat4& second, double minRadius);
Reals PointsBuild(const Reals& sources, const Vec3& offset, const Mat4& first, const Mat4& second);
Reals RowsMove(const Reals& rows, const Mat4& m);
Reals PointsMove(const Reals& points, const Mat4& m);
Reals RowsTurn(const Reals& rows, const Vec3& shift, const Mat4& m);

// Minimises ½(u² + v²) + Σ ½ W (C − uA − vB)²₊ by damped Newton steps.
std::array<double, 2> Solve2D(const Reals& a, const Reals& b, const Reals& c, const Reals& w);

}  // namespace CppProject::Contact
