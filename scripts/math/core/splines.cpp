// Splines of path points: subdivision into curve and control entries,
// evaluation at a parameter, and tangent and normal frames carried along
// the path by parallel transport.
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_angles.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>

namespace CppProject {

using MathDetail::Flag;
using MathDetail::LerpArrays;
using MathDetail::Num;

namespace {

ArrType Entry(const ArrType& entries, int64_t i) { return MathDetail::AsArray(entries.Get(i)); }

VecType Position(const ArrType& e) { return VecType(Num(e.Get(0)), Num(e.Get(1)), Num(e.Get(2))); }
VecType Triple(const ArrType& e, int64_t first) {
    return VecType(Num(e.Get(first)), Num(e.Get(first + 1)), Num(e.Get(first + 2)));
}

// (value − start) / (end − start) clamped to 0..1; for start = end, 1 when
// value is start, else 0.
double PercentClamped(double value, double start, double end) {
    if (start == end) return value == start ? 1 : 0;
    const double p = (value - start) / (end - start);
    return p < 0 ? 0 : p > 1 ? 1 : p;
}

void SetPosition(ArrType& e, const VecType& p) {
    for (int64_t i = 0; i < 3; ++i) e[i] = VarType(p.v[i]);
}

void SetTriple(VarType& entry, int64_t first, const VecType& v) {
    for (int64_t i = 0; i < 3; ++i) entry[first + i] = VarType(v.v[i]);
}

}  // namespace

ArrType spline_get_point(double t, const ArrType& entries, const VarType& closed, const VarType& smooth, double count) {
    const bool isClosed = Flag(closed);
    const double d = std::floor(t * 0.5) * 2;
    double w = PercentClamped(t, d, d + 2);
    if (count == 0) count = double(entries.length);
    const double last = count - 1;
    double i0, i1, i2;
    if (isClosed) {
        i0 = mod_fix(d, count), i1 = mod_fix(d + 1, count), i2 = mod_fix(d + 2, count);
    } else {
        auto clampIndex = [&](double i) { return std::max(0.0, std::min(i, last)); };
        i0 = clampIndex(d), i1 = clampIndex(d + 1), i2 = clampIndex(d + 2);
    }
    if (count == double(entries.length)) w = PercentClamped(t, i0, i2);

    if (!isClosed && (t <= 0 || t >= last)) {
        // Straight on past the ends. Fewer than two entries have no direction.
        const int64_t length = entries.length;
        if (length < 2) return Entry(entries, 0);
        if (t <= 0) {
            ArrType first = Entry(entries, 0);
            const VecType p0 = Position(first);
            const VecType dir = vec3_normalize(point3D_sub(p0, Position(Entry(entries, 1))));
            SetPosition(first, VecType(p0.v[0] + dir.v[0] * std::fabs(t), p0.v[1] + dir.v[1] * std::fabs(t),
                                       p0.v[2] + dir.v[2] * std::fabs(t)));
            return first;
        }
        ArrType end = Entry(entries, length - 1);
        const VecType p = Position(end);
        const VecType tangent = Triple(Entry(entries, length - 2), 5);
        const double excess = std::fabs(t - double(length - 1));
        SetPosition(end, VecType(p.v[0] + tangent.v[0] * excess, p.v[1] + tangent.v[1] * excess,
                                 p.v[2] + tangent.v[2] * excess));
        return end;
    }

    const ArrType e0 = Entry(entries, int64_t(i0)), e1 = Entry(entries, int64_t(i1)), e2 = Entry(entries, int64_t(i2));
    const ArrType lin = w < 0.5 ? LerpArrays(e0, e1, 2 * w) : LerpArrays(e1, e2, 2 * (w - 0.5));
    if (!Flag(smooth)) return lin;
    const ArrType curved = LerpArrays(LerpArrays(e0, e1, w), LerpArrays(e1, e2, w), w);
    if (e1.length >= 15) {
        const double amount = real(e1.Get(14));
        if (amount < 1) return amount <= 0 ? lin : LerpArrays(lin, curved, amount);
    }
    return curved;
}

ArrType spline_frame_point(int64_t index, const ArrType& entries, const VarType& closed, const VarType& smooth) {
    if (Flag(smooth) && index >= 0 && index < entries.length) return Entry(entries, index);
    return spline_get_point(double(index), entries, closed, smooth, 0);
}

void spline_make_frames(VarType& entries, const VarType& closed, const VarType& smooth) {
    if (entries.type != VarType::TArray) return;
    ArrType& list = *entries.ArrRef();
    if (list.length == 0) return;
    auto direction = [](const ArrType& from, const ArrType& to) {
        return MathDetail::Point(vec3_direction(VarType(Position(from)), VarType(Position(to))));
    };
    ArrType prev = spline_get_point(0, list, closed, smooth, 0);
    ArrType cur = spline_frame_point(1, list, closed, smooth);
    VecType tangent = direction(prev, cur);
    VecType normal =
        (tangent.v[2] == 1 || tangent.v[2] == -1) ? VecType(tangent.v[2], 0, 0) : vec3_normal(VarType(tangent), 0);
    SetTriple(list[0], 5, tangent);
    SetTriple(list[0], 8, normal);
    prev = cur;
    for (int64_t i = 1; i < list.length; ++i) {
        cur = spline_frame_point(i + 1, list, closed, smooth);
        const VecType next = direction(prev, cur);
        // The turn from the old tangent to the new one carries the normal.
        const VecType axis = vec3_normalize(vec3_cross(tangent, next));
        const MatrixType turn = matrix_create_axis_angle(VarType(axis), vec3_dot(tangent, next));
        const VecType carried = vec3_normalize(vec3_mul_matrix(normal, turn));
        const double roll = Num(cur.Get(3)) * ScriptDegToRad;
        const VecType rolled = vec3_rotate_axis_angle(VarType(carried), VarType(next), roll);
        SetTriple(list[i], 5, next);
        SetTriple(list[i], 8, rolled);
        prev = cur;
        tangent = next;
        normal = carried;
    }
    const int64_t l = list.length;
    if (closed > 0.0 && l >= 3) {
        // The seam of a closed loop: its last entry repeats the first.
        const ArrType before = Entry(list, l - 3), first = Entry(list, 0);
        SetTriple(list[l - 2], 5, vec3_normalize(Triple(before, 5) + Triple(first, 5)));
        SetTriple(list[l - 2], 8, vec3_normalize(Triple(before, 8) + Triple(first, 8)));
        SetTriple(list[l - 1], 5, Triple(first, 5));
        SetTriple(list[l - 1], 8, Triple(first, 8));
    }
}

ArrType spline_subdivide(const ArrType& points, const VarType& closed) {
    const int64_t n = points.length;
    ArrType out;
    if (n == 0) return out;
    const bool isClosed = Flag(closed);
    auto midpoint = [&](int64_t i, int64_t j) { return VarType(LerpArrays(Entry(points, i), Entry(points, j), 0.5)); };
    out.Reserve(2 * n + 1);
    if (isClosed) out.Push(midpoint(0, n - 1));
    for (int64_t i = 0; i < n; ++i) {
        out.Push(VarType(Entry(points, i)));
        if (i == 0 && !isClosed) continue;
        const int64_t j = isClosed ? (i + 1) % n : std::min(i + 1, n - 1);
        out.Push(midpoint(i, j));
    }
    return out;
}

ZB_SCRIPT(spline_get_point, 0);
ZB_SCRIPT(spline_frame_point);
ZB_SCRIPT(spline_make_frames);
ZB_SCRIPT(spline_subdivide);

}  // namespace CppProject
