// The point and vector scripts.
#include "runtime/builtins/core/point_scripts.h"

#include <cmath>

namespace CppProject {

namespace {

// The operand rule: a Vector or an Array (read as a vector) combines per
// component, anything else as its number; N components computed, the rest 0.
template <int N, class Op>
VecType Combine(const VecType& v, const VarType& s, Op op) {
    VecType r(0, 0, 0, 0);
    if (s.type == VarType::TVector || s.type == VarType::TArray) {
        const VecType o = VecType(s);
        for (int i = 0; i < N; ++i) r.v[i] = op(v.v[i], o.v[i]);
    } else {
        const double k = s.ToReal();
        for (int i = 0; i < N; ++i) r.v[i] = op(v.v[i], k);
    }
    r.size = N;
    return r;
}

constexpr auto Add = [](double a, double b) { return a + b; };
constexpr auto Sub = [](double a, double b) { return a - b; };
constexpr auto Mul = [](double a, double b) { return a * b; };
constexpr auto Div = [](double a, double b) { return a / b; };

// The constructor rule; the first argument converts once per component, so a
// wrong kind warns for each.
template <int N>
VecType Construct(const VarType* const (&args)[N]) {
    VecType r(0, 0, 0, 0);
    const bool splat = args[1]->type == VarType::TUndefined;
    for (int i = 0; i < N; ++i) r.v[i] = splat ? args[0]->ToReal() : args[i]->ToReal();
    r.size = N;
    return r;
}

VecType Homogenize(const VecType& p) { return VecType(p.v[0] / p.v[3], p.v[1] / p.v[3], p.v[2] / p.v[3], 0); }

}  // namespace

VecType point2D(double x, double y) { return VecType(x, y); }
VecType point2D_add(const VecType& a, const VecType& b) { return VecType(a.v[0] + b.v[0], a.v[1] + b.v[1]); }
VecType point2D_sub(const VecType& a, const VecType& b) { return VecType(a.v[0] - b.v[0], a.v[1] - b.v[1]); }
VecType point2D_mul(const VecType& p, const VarType& s) { return vec2_mul(p, s); }
VecType point2D_copy(const VecType& p) { return VecType(p); }

VecType point3D(double x, double y, double z) { return VecType(x, y, z); }
VecType point3D_add(const VecType& a, const VecType& b) {
    return VecType(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]);
}
VecType point3D_sub(const VecType& a, const VecType& b) { return vec3_sub(a, b); }
VecType point3D_mul(const VecType& p, const VarType& s) { return vec3_mul(p, s); }
VecType point3D_copy(const VecType& p) { return VecType(p); }

double point3D_distance(const VecType& a, const VecType& b) {
    const double dx = b.v[0] - a.v[0], dy = b.v[1] - a.v[1], dz = b.v[2] - a.v[2];
    return double(std::sqrt(float(dx * dx + dy * dy + dz * dz)));
}

VecType point3D_mul_matrix(const VecType& p, const MatrixType& m) {
    const VecType r = m.m.TransformVec(VecType(p.v[0], p.v[1], p.v[2], 1));
    return VecType(r.v[0], r.v[1], r.v[2]);
}

VecType point4D(double x, double y, double z, double w) { return VecType(x, y, z, w); }
VecType point4D_homogenize(const VecType& p) { return Homogenize(p); }
VecType point4D_mul_matrix(const VecType& p, const MatrixType& m) { return m.m.TransformVec(p); }

VecType vec2(const VarType& x, const VarType& y) {
    const VarType* const args[2] = {&x, &y};
    return Construct<2>(args);
}
VecType vec2_add(const VecType& a, const VecType& b) { return VecType(a.v[0] + b.v[0], a.v[1] + b.v[1]); }
VecType vec2_mul(const VecType& v, const VarType& s) { return Combine<2>(v, s, Mul); }
VecType vec2_div(const VecType& v, const VarType& s) { return Combine<2>(v, s, Div); }
double vec2_dot(const VecType& a, const VecType& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1]; }
double vec2_length(const VecType& v) { return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1]); }
VecType vec2_normalize(const VecType& v) {
    const double l = vec2_length(v);
    return VecType(v.v[0] / l, v.v[1] / l);
}

VecType vec3(const VarType& x, const VarType& y, const VarType& z) {
    const VarType* const args[3] = {&x, &y, &z};
    return Construct<3>(args);
}
VecType vec3_add(const VecType& v, const VarType& s) { return Combine<3>(v, s, Add); }
VecType vec3_sub(const VecType& a, const VecType& b) {
    return VecType(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]);
}
VecType vec3_mul(const VecType& v, const VarType& s) { return Combine<3>(v, s, Mul); }
VecType vec3_div(const VecType& v, const VarType& s) { return Combine<3>(v, s, Div); }
double vec3_dot(const VecType& a, const VecType& b) {
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}
VecType vec3_cross(const VecType& a, const VecType& b) { return VecType::Cross(a, b); }
bool vec3_equals(const VecType& a, const VecType& b) {
    return std::fabs(a.v[0] - b.v[0]) < 0.0001 && std::fabs(a.v[1] - b.v[1]) < 0.0001 &&
           std::fabs(a.v[2] - b.v[2]) < 0.0001;
}
double vec3_length(const VecType& v) {
    return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
}
VecType vec3_normalize(const VecType& v) {
    const double l = vec3_length(v);
    if (l == 0) return VecType(v);
    return VecType(v.v[0] / l, v.v[1] / l, v.v[2] / l);
}
VecType vec3_mul_matrix(const VecType& v, const MatrixType& m) {
    return m.m.TransformVec(VecType(v.v[0], v.v[1], v.v[2]));
}

VecType vec4(const VarType& x, const VarType& y, const VarType& z, const VarType& w) {
    const VarType* const args[4] = {&x, &y, &z, &w};
    return Construct<4>(args);
}
VecType vec4_add(const VecType& v, const VarType& s) { return Combine<4>(v, s, Add); }
VecType vec4_sub(const VecType& v, const VarType& s) { return Combine<4>(v, s, Sub); }
VecType vec4_mul(const VecType& v, const VarType& s) { return Combine<4>(v, s, Mul); }
VecType vec4_div(const VecType& v, const VarType& s) { return Combine<4>(v, s, Div); }
VecType vec4_floor(const VecType& v) {
    return VecType(std::floor(v.v[0]), std::floor(v.v[1]), std::floor(v.v[2]), std::floor(v.v[3]));
}
VecType vec4_homogenize(const VecType& v) { return Homogenize(v); }
VecType vec4_max(const VecType& a, const VecType& b) {
    VecType r(a.v[0], a.v[1], a.v[2], a.v[3]);
    for (int i = 0; i < 4; ++i)
        if (b.v[i] > a.v[i]) r.v[i] = b.v[i];
    return r;
}
VecType vec4_min(const VecType& a, const VecType& b) {
    VecType r(a.v[0], a.v[1], a.v[2], a.v[3]);
    for (int i = 0; i < 4; ++i)
        if (a.v[i] > b.v[i]) r.v[i] = b.v[i];
    return r;
}
VecType vec4_mul_matrix(const VecType& v, const MatrixType& m) { return m.m.TransformVec(v); }

}  // namespace CppProject
