// The spring contact queries that read a spring timeline's contact members
// (the calling instance): the link turn, the per-sphere ramp and sides, the
// worst contact of the bend spheres, and the lowering of allowances. A call
// without a timeline reads every member as empty.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/physics/contact_solver.h"
#include "runtime/natives/physics/script_arrays.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

using Contact::At;
using Contact::Reals;
using Contact::Vec3;

// A member that should hold an array reads as empty when it holds anything else.
Reals ReadVar(const VarType& v) { return v.type == VarType::TArray ? RealsOf(*v.Arr()) : Reals{}; }

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// v turned about the unit axis k (Rodrigues).
Vec3 Rotate(const Vec3& v, const Vec3& k, double cosine, double sine) {
    return Add(Add(Scale(v, cosine), Scale(Cross(k, v), sine)), Scale(k, Dot(k, v) * (1 - cosine)));
}
Vec3 Turn3(const MatrixType& m, const Vec3& v) {
    const double* e = m.m.m;
    return {e[0] * v[0] + e[4] * v[1] + e[8] * v[2], e[1] * v[0] + e[5] * v[1] + e[9] * v[2],
            e[2] * v[0] + e[6] * v[1] + e[10] * v[2]};
}

// The contact members of a spring timeline, copied once per call.
struct Spring {
    Reals spheres, offsets, allow, panelAllow, panelRamp, panelRest, panelOn, panelOff, rows, kinds, flags, sides;
    Reals boxes, obstacleSides, obstaclePoints, obstacleRadius, obstacleSize, obstacleGrow, obstacleOn;
    double radius = 0;
    bool obstaclesOn = false;

    explicit Spring(const ScriptScope& scope) {
        if (!scope.self || scope.self->index != obj_timeline::TypeNumber) return;
        const obj_timeline& t = *static_cast<const obj_timeline*>(scope.self);
        spheres = RealsOf(t.contact_spheres);
        offsets = RealsOf(t.contact_sphere_offsets);
        allow = ReadVar(t.contact_allow);
        panelAllow = RealsOf(t.contact_panel_allow);
        panelRamp = ReadVar(t.contact_panel_ramp);
        panelRest = ReadVar(t.contact_panel_rest);
        panelOn = ReadVar(t.contact_panel_on);
        panelOff = RealsOf(t.contact_panel_off);
        rows = RealsOf(t.contact_rows);
        kinds = RealsOf(t.contact_row_kinds);
        flags = RealsOf(t.contact_row_flags);
        sides = ReadVar(t.contact_sides);
        radius = t.contact_radius.IsNumeric() ? t.contact_radius.ToReal() : 0;
        obstaclesOn = t.contact_obstacles_on;
        boxes = RealsOf(t.contact_boxes);
        obstacleSides = RealsOf(t.contact_obstacle_sides);
        obstaclePoints = ReadVar(t.contact_obstacle_points);
        obstacleRadius = RealsOf(t.contact_obstacle_radius);
        obstacleSize = RealsOf(t.contact_obstacle_size);
        obstacleGrow = RealsOf(t.contact_obstacle_grow);
        obstacleOn = RealsOf(t.contact_obstacle_on);
    }
    int64_t Spheres() const { return int64_t(spheres.size() / 5); }
    int64_t Rows() const { return int64_t(rows.size() / 17); }
    double Mode(int64_t i) const { return At(spheres, i * 5 + 3); }
    // n when the sides hold one sign per sphere and row, else 0 (no side known).
    int64_t SideStride() const {
        int64_t n = Spheres();
        return n >= 1 && int64_t(sides.size()) == n * Rows() ? n : 0;
    }
    bool PanelsAllowed(int64_t i) const {
        if (i < int64_t(panelOn.size())) return panelOn[size_t(i)] != 0;
        return At(panelOff, i) == 0;
    }
    double PanelAllowance(int64_t i, double factor) const {
        return At(panelAllow, i) + 0.5 * At(panelRamp, i) + factor * At(panelRest, i);
    }
};

// Where sphere i sits: the bend placement (mode-1 spheres) or the link
// placement (the others); false when the placement does not take the sphere.
struct Placement {
    bool bend;
    Vec3 t, o, s;
    const MatrixType &a, &b;
    bool Centre(const Spring& spring, int64_t i, Vec3& c) const {
        bool modeOne = spring.Mode(i) == 1;
        if (bend != modeOne) return false;
        if (bend) {
            Vec3 local{At(spring.spheres, i * 5) + o[0], At(spring.spheres, i * 5 + 1) + o[1], At(spring.spheres, i * 5 + 2) + o[2]};
            c = Sub(Add(Turn3(b, Turn3(a, local)), t), s);
        } else {
            c = Add(Turn3(a, {At(spring.offsets, i * 3), At(spring.offsets, i * 3 + 1), At(spring.offsets, i * 3 + 2)}), t);
        }
        return true;
    }
};

}  // namespace

ArrType phys_contact_turn(ScriptScope scope, double tx, double ty, double tz, double px, double py, double pz, double ox,
                          double oy, double oz, double rx, double ry, double rz, const ArrType& plainExtraArr,
                          double factor, bool panels) {
    Spring s(scope);
    Reals plainExtra = RealsOf(plainExtraArr);
    Vec3 tip{tx, ty, tz}, p{px, py, pz}, o{ox, oy, oz}, r{rx, ry, rz};
    int64_t n = s.Spheres(), sideStride = s.SideStride();
    int64_t obstacles = int64_t(s.obstacleRadius.size()), boxCount = int64_t(s.boxes.size() / 18);
    bool obstacleStage = obstacles >= 1 && boxCount >= 1 && int64_t(s.obstacleOn.size()) == obstacles && s.obstaclesOn &&
                         int64_t(s.obstacleSides.size()) == obstacles * boxCount &&
                         int64_t(s.obstaclePoints.size()) >= 3 * obstacles;
    double R = s.radius;
    bool turned = false;
    Reals A, B, C, W, moved;
    for (int step = 0; step < 4; ++step) {
        Vec3 D = Sub(tip, p);
        double dl = Length(D);
        if (dl > 0) D = Scale(D, 1 / dl);
        Vec3 k = Cross(r, D);
        double sine = Length(k), cosine = Dot(r, D);
        bool turnRef = sine >= 1e-5;
        if (turnRef) k = Scale(k, 1 / sine);
        auto turn = [&](const Vec3& v) { return turnRef ? Rotate(v, k, cosine, sine) : v; };
        Vec3 e1 = std::fabs(D[2]) < 0.9 ? Cross(D, {0, 0, 1}) : Cross(D, {1, 0, 0});
        if (Length(e1) > 0) e1 = Scale(e1, 1 / Length(e1));
        Vec3 e2 = Cross(D, e1);
        A.clear();
        B.clear();
        C.clear();
        W.clear();
        bool needed = false;
        // One constraint: turning by (u, v) about e1, e2 moves the contact by L per radian along n.
        auto add = [&](const Vec3& lever, const Vec3& normal, double K, double h, bool secondWeighting, double stiffness,
                       bool obstacle) {
            if (K < -0.3 * std::fabs(h)) return;
            Vec3 w = Cross(D, normal);
            double wl = Length(w);
            if (wl < 1e-6) return;
            w = Scale(w, (h < 0 ? -1.0 : 1.0) / wl);
            double L = Dot(Cross(lever, normal), w);
            if (L < 1e-6) return;
            double V = 1;
            if (K > 0) {
                double rho = L * wl / std::fabs(h);
                if (obstacle || !secondWeighting) {
                    V = Clamp01((rho - 0.15) / 0.1);
                } else {
                    V = Clamp01((rho - 0.45) / 0.15) * Clamp01((0.45 - K / L) / 0.15);
                    Vec3 radial = Sub(lever, Scale(D, h)), across = Scale(Cross(w, D), h);
                    double lr = Length(radial), la = Length(across);
                    if (lr > 1e-6 && la > 1e-6) V *= Clamp01(Dot(radial, across) / (lr * la) / 0.3);
                }
                if (V <= 0) return;
                K *= V;
                if (K > 0.001) needed = true;
            }
            A.push_back(Dot(w, e1));
            B.push_back(Dot(w, e2));
            C.push_back(K / L);
            W.push_back(stiffness * V);
        };
        for (int64_t j = 0; j < n; ++j) {
            double mode = s.Mode(j);
            if (mode == 1) continue;
            Vec3 q = turn({At(s.offsets, j * 3), At(s.offsets, j * 3 + 1), At(s.offsets, j * 3 + 2)});
            Vec3 c = Add(o, q);
            double h = Dot(q, D);
            if (std::fabs(h) < 1e-6) continue;
            double plainAllow = At(s.allow, j) + (j < int64_t(plainExtra.size()) ? factor * plainExtra[size_t(j)] : 0);
            double panelAllow = s.PanelAllowance(j, factor);
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1 && !(panels && s.PanelsAllowed(j))) continue;
                Contact::Deepest d = Contact::RowsDeepest(s.rows, 17, s.kinds, s.flags, s.sides, j, sideStride, c, R,
                                                          pass == 0 ? 3 : 2, plainAllow, panelAllow);
                add(q, d.normal, d.score, h, mode == 2, (mode == 2 || pass == 1) ? 20 : 100000, false);
            }
        }
        if (obstacleStage) {
            moved.assign(s.boxes.begin(), s.boxes.end());
            for (int64_t i = 0; i < boxCount; ++i) {
                double* box = moved.data() + i * 18;
                Vec3 centre = Add(turn({box[0], box[1], box[2]}), o);
                std::copy(centre.begin(), centre.end(), box);
                for (int a = 0; a < 3; ++a) {
                    Vec3 axis = turn({box[3 + a * 3], box[4 + a * 3], box[5 + a * 3]});
                    std::copy(axis.begin(), axis.end(), box + 3 + a * 3);
                }
            }
            for (int64_t j = 0; j < obstacles; ++j) {
                if (s.obstacleOn[size_t(j)] == 0) continue;
                double margin = 0.5 * At(s.obstacleSize, j) + s.obstacleRadius[size_t(j)] + factor * At(s.obstacleGrow, j);
                Vec3 centre{s.obstaclePoints[size_t(j * 3)], s.obstaclePoints[size_t(j * 3 + 1)], s.obstaclePoints[size_t(j * 3 + 2)]};
                Contact::BoxHit hit = Contact::BoxesDeepest(moved, s.obstacleSides, j * boxCount, centre, R, margin, o);
                double H = Dot(hit.offset, D);
                if (std::fabs(H) < 1e-6) continue;
                add(hit.offset, hit.push, hit.score, H, false, 20, true);
            }
        }
        if (!needed) break;
        std::array<double, 2> uv = Contact::Solve2D(A, B, C, W);
        Vec3 T = Add(Scale(e1, uv[0]), Scale(e2, uv[1]));
        double angle = Length(T);
        if (angle < 1e-7) break;
        Vec3 axis = Scale(T, 1 / angle);
        angle = std::min(angle, 0.25);
        tip = Add(p, Rotate(Sub(tip, p), axis, std::cos(angle), std::sin(angle)));
        turned = true;
    }
    return ArrOfReals({tip[0], tip[1], tip[2], turned ? 1.0 : 0.0});
}

ArrType phys_contact_ramp(ScriptScope scope, int64_t placement, double tx, double ty, double tz, const MatrixType& ma,
                          const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz,
                          double width) {
    Spring s(scope);
    int64_t n = s.Spheres(), rowCount = s.Rows(), sideStride = s.SideStride();
    bool updateSides = sideStride > 0 && int64_t(s.kinds.size()) == rowCount;
    Reals plain(size_t(n), 0.0), ramp = s.panelRamp, rest = s.panelRest, on = s.panelOn, sides = s.sides;
    ramp.resize(size_t(n), 0.0);
    rest.resize(size_t(n), 0.0);
    on.resize(size_t(n), 0.0);
    Placement place{placement != 0, {tx, ty, tz}, {ox, oy, oz}, {sx, sy, sz}, ma, mb};
    for (int64_t k = 0; k < n; ++k) {
        Vec3 c;
        if (!place.Centre(s, k, c)) continue;
        if (updateSides)
            for (int64_t l = 0; l < rowCount; ++l) {
                double kind = s.kinds[size_t(l)];
                if (kind < 0 || kind > 2) continue;
                size_t at = size_t(k + n * l);
                sides[at] = Contact::Side(Contact::ReadRow(s.rows, l * 17), int64_t(kind), s.radius, sides[at], c);
            }
        Contact::Deepest d = Contact::RowsDeepest(s.rows, 17, s.kinds, s.flags, sides, k, sideStride, c, s.radius, 3, 0, 0);
        plain[size_t(k)] = std::max(d.score - At(s.allow, k), 0.0);
        double H = Contact::RowsDeepest(s.rows, 17, s.kinds, s.flags, sides, k, sideStride, c, s.radius, 2, 0, 0).score;
        double a = At(s.panelAllow, k);
        double f = H >= -width ? 1.0 : Clamp01(2 + H / width);
        ramp[size_t(k)] = (H - a) * f;
        rest[size_t(k)] = std::max(H - a - 0.5 * ramp[size_t(k)], 0.0);
        on[size_t(k)] = H > -2 * width && At(s.panelOff, k) == 0 ? 1.0 : 0.0;
    }
    ArrType out;
    for (const Reals* part : {&plain, &ramp, &rest, &on, &sides}) out.Push(VarType(ArrOfReals(*part)));
    return out;
}

ArrType phys_contact_bend_worst(ScriptScope scope, double tx, double ty, double tz, const MatrixType& ma,
                                const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz,
                                const ArrType& plainExtraArr, double factor) {
    Spring s(scope);
    Reals plainExtra = RealsOf(plainExtraArr);
    double worst = 0, index = -1, reach = 1;
    Vec3 omega{0, 0, 0};
    Placement place{true, {tx, ty, tz}, {ox, oy, oz}, {sx, sy, sz}, ma, mb};
    for (int64_t i = 0; i < s.Spheres(); ++i) {
        Vec3 c;
        if (!place.Centre(s, i, c)) continue;
        double plain = At(s.allow, i) + (i < int64_t(plainExtra.size()) ? factor * plainExtra[size_t(i)] : 0);
        double panel = s.PanelsAllowed(i) ? s.PanelAllowance(i, factor) : 100000000.0;
        Contact::Deepest d = Contact::RowsDeepest(s.rows, 17, s.kinds, s.flags, s.sides, i, s.SideStride(), c, s.radius, 0,
                                                  plain, panel);
        double E = d.score;
        if (!(E > 0.001 && E > worst)) continue;
        double g = Dot(c, c);
        if (g < 1e-6) continue;
        Vec3 w = Scale(Cross(c, Scale(d.normal, E)), 1 / g);
        double achieved = Dot(Cross(w, c), d.normal);
        if (0.2 * E > achieved) continue;
        worst = E;
        index = double(i);
        omega = w;
        reach = achieved;
    }
    return ArrOfReals({index, worst, omega[0], omega[1], omega[2], reach});
}

ArrType phys_contact_allow(ScriptScope scope, int64_t placement, double tx, double ty, double tz, const MatrixType& ma,
                           const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz) {
    Spring s(scope);
    Reals allow = s.allow;
    Placement place{placement != 0, {tx, ty, tz}, {ox, oy, oz}, {sx, sy, sz}, ma, mb};
    Reals none;
    for (int64_t i = 0; i < s.Spheres() && i < int64_t(allow.size()); ++i) {
        Vec3 c;
        if (!place.Centre(s, i, c)) continue;
        double F = Contact::RowsDeepest(s.rows, 17, s.kinds, none, none, 0, 0, c, s.radius, 3, 0, 0).score;
        allow[size_t(i)] = std::min(allow[size_t(i)], std::max(F, 0.0));
    }
    return ArrOfReals(allow);
}

ZB_SCRIPT(phys_contact_turn);
ZB_SCRIPT(phys_contact_ramp);
ZB_SCRIPT(phys_contact_bend_worst);
ZB_SCRIPT(phys_contact_allow);

}  // namespace CppProject
