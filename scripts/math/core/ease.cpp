// Easing: the named transitions of keyframes and interface animations, the
// bezier ease curve, Bézier points of any length and value and colour blends.
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>
#include <vector>

namespace CppProject {

using MathDetail::Num;

namespace {

enum class Transition : uint8_t {
    Unknown,
    Linear,
    Instant,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Transition by interned string id. The names are literals of the pool, so
// their ids are small and fixed for the run; a text interned later with the
// same characters gets the same id.
class TransitionTable {
  public:
    TransitionTable() {
        Add(ZB_LIT("linear"), Transition::Linear);
        Add(ZB_LIT("instant"), Transition::Instant);
        Add(ZB_LIT("easeinquad"), Transition::InQuad);
        Add(ZB_LIT("easeoutquad"), Transition::OutQuad);
        Add(ZB_LIT("easeinoutquad"), Transition::InOutQuad);
        Add(ZB_LIT("easeincubic"), Transition::InCubic);
        Add(ZB_LIT("easeoutcubic"), Transition::OutCubic);
        Add(ZB_LIT("easeinoutcubic"), Transition::InOutCubic);
        Add(ZB_LIT("easeinquart"), Transition::InQuart);
        Add(ZB_LIT("easeoutquart"), Transition::OutQuart);
        Add(ZB_LIT("easeinoutquart"), Transition::InOutQuart);
        Add(ZB_LIT("easeinquint"), Transition::InQuint);
        Add(ZB_LIT("easeoutquint"), Transition::OutQuint);
        Add(ZB_LIT("easeinoutquint"), Transition::InOutQuint);
        Add(ZB_LIT("easeinsine"), Transition::InSine);
        Add(ZB_LIT("easeoutsine"), Transition::OutSine);
        Add(ZB_LIT("easeinoutsine"), Transition::InOutSine);
        Add(ZB_LIT("easeinexpo"), Transition::InExpo);
        Add(ZB_LIT("easeoutexpo"), Transition::OutExpo);
        Add(ZB_LIT("easeinoutexpo"), Transition::InOutExpo);
        Add(ZB_LIT("easeincirc"), Transition::InCirc);
        Add(ZB_LIT("easeoutcirc"), Transition::OutCirc);
        Add(ZB_LIT("easeinoutcirc"), Transition::InOutCirc);
        Add(ZB_LIT("easeinelastic"), Transition::InElastic);
        Add(ZB_LIT("easeoutelastic"), Transition::OutElastic);
        Add(ZB_LIT("easeinoutelastic"), Transition::InOutElastic);
        Add(ZB_LIT("easeinback"), Transition::InBack);
        Add(ZB_LIT("easeoutback"), Transition::OutBack);
        Add(ZB_LIT("easeinoutback"), Transition::InOutBack);
        Add(ZB_LIT("easeinbounce"), Transition::InBounce);
        Add(ZB_LIT("easeoutbounce"), Transition::OutBounce);
        Add(ZB_LIT("easeinoutbounce"), Transition::InOutBounce);
    }
    Transition Find(int64_t id) const { return uint64_t(id) < byId.size() ? byId[size_t(id)] : Transition::Unknown; }

  private:
    void Add(const StringType& name, Transition t) {
        const size_t id = size_t(name.Id());
        if (byId.size() <= id) byId.resize(id + 1, Transition::Unknown);
        byId[id] = t;
    }
    std::vector<Transition> byId;
};

const TransitionTable& Transitions() {
    static const TransitionTable table;
    return table;
}

double Bounce(double x) {
    if (x < 0.36363636363636365) return 7.5625 * x * x;
    if (x < 0.7272727272727273) {
        const double d = x - 0.5454545454545454;
        return 7.5625 * d * d + 0.75;
    }
    if (x < 0.9090909090909091) {
        const double d = x - 0.8181818181818182;
        return 7.5625 * d * d + 0.9375;
    }
    const double d = x - 0.9545454545454546;
    return 7.5625 * d * d + 0.984375;
}

// The formula of a known transition other than linear, for 0 < t < 1.
double Shape(Transition kind, double t) {
    const double u = 2 * t;
    const double m = t - 1;
    switch (kind) {
        case Transition::Unknown:
        case Transition::Linear:
            return t;
        case Transition::Instant:
            return 0;
        case Transition::InQuad:
            return t * t;
        case Transition::OutQuad:
            return -t * (t - 2);
        case Transition::InOutQuad:
            return u < 1 ? 0.5 * u * u : -0.5 * ((u - 1) * (u - 3) - 1);
        case Transition::InCubic:
            return t * t * t;
        case Transition::OutCubic:
            return m * m * m + 1;
        case Transition::InOutCubic:
            return u < 1 ? 0.5 * u * u * u : 0.5 * ((u - 2) * (u - 2) * (u - 2) + 2);
        case Transition::InQuart:
            return t * t * t * t;
        case Transition::OutQuart:
            return -(m * m * m * m - 1);
        case Transition::InOutQuart: {
            const double v = u - 2;
            return u < 1 ? 0.5 * u * u * u * u : -0.5 * (v * v * v * v - 2);
        }
        case Transition::InQuint:
            return t * t * t * t * t;
        case Transition::OutQuint:
            return m * m * m * m * m + 1;
        case Transition::InOutQuint: {
            const double v = u - 2;
            return u < 1 ? 0.5 * u * u * u * u * u : 0.5 * (v * v * v * v * v + 2);
        }
        case Transition::InSine:
            return 1 - std::cos(t * 1.570796325);
        case Transition::OutSine:
            return std::sin(t * 1.570796325);
        case Transition::InOutSine:
            return -0.5 * (std::cos(t * 3.14159265) - 1);
        case Transition::InExpo:
            return std::pow(2.0, 10 * m);
        case Transition::OutExpo:
            return 1 - std::pow(2.0, -10 * t);
        case Transition::InOutExpo:
            return u < 1 ? 0.5 * std::pow(2.0, 10 * (u - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (u - 1)));
        case Transition::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Transition::OutCirc:
            return std::sqrt(1 - m * m);
        case Transition::InOutCirc:
            return u < 1 ? -0.5 * (std::sqrt(1 - u * u) - 1)
                         : 0.5 * (std::sqrt(std::max(0.0, 1 - (u - 2) * (u - 2))) + 1);
        case Transition::InElastic: {
            const double s1 = std::asin(1.0) * 0.04774648298212691;
            return -(std::pow(2.0, 10 * m) * std::sin((m - s1) * 6.2831853 / 0.3));
        }
        case Transition::OutElastic: {
            const double s1 = std::asin(1.0) * 0.04774648298212691;
            return std::pow(2.0, -10 * t) * std::sin((t - s1) * 6.2831853 / 0.3) + 1;
        }
        case Transition::InOutElastic: {
            const double s2 = std::asin(1.0) * 0.07161972447319036;
            const double v = u - 1;
            const double a = (v - s2) * 6.2831853 / 0.44999999999999996;
            return u < 1 ? -0.5 * std::pow(2.0, 10 * v) * std::sin(a) : std::pow(2.0, -10 * v) * std::sin(a) * 0.5 + 1;
        }
        case Transition::InBack:
            return t * t * (2.70158 * t - 1.70158);
        case Transition::OutBack:
            return m * m * (m * 2.70158 + 1.70158) + 1;
        case Transition::InOutBack: {
            const double v = u - 2;
            return u < 1 ? 0.5 * u * u * (3.5949095 * u - 2.5949095) : 0.5 * (v * v * (3.5949095 * v + 2.5949095) + 2);
        }
        case Transition::InBounce:
            return 1 - Bounce(1 - t);
        case Transition::OutBounce:
            return Bounce(t);
        case Transition::InOutBounce:
            return t < 0.5 ? 0.5 * (1 - Bounce(1 - 2 * t)) : 0.5 * Bounce(2 * t - 1) + 0.5;
    }
    return t;
}

int64_t NameId(const VarType& name) { return name.type == VarType::TString ? name.Str()->ResolvedId() : -1; }

}  // namespace

VarType ease(const VarType& transition, const VarType& t) {
    const double x = Num(t);
    if (x <= 0) return VarType(int64_t(0));
    if (x >= 1) return VarType(int64_t(1));
    const Transition kind = Transitions().Find(NameId(transition));
    switch (kind) {
        case Transition::Unknown:
        case Transition::Linear:
            return t;
        case Transition::Instant:
            return VarType(int64_t(0));
        default:
            return VarType(Shape(kind, x));
    }
}

double EaseById(int64_t nameId, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Shape(Transitions().Find(nameId), t);
}

namespace {

using MathDetail::LerpArrays;

ArrType Cubic(const ArrType& p0, const ArrType& p1, const ArrType& p2, const ArrType& p3, double t) {
    const ArrType a = LerpArrays(p0, p1, t), b = LerpArrays(p1, p2, t), c = LerpArrays(p2, p3, t);
    return LerpArrays(LerpArrays(a, b, t), LerpArrays(b, c, t), t);
}

}  // namespace

ArrType bezier_curve_cubic(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3, double t) {
    return Cubic(MathDetail::AsArray(p0), MathDetail::AsArray(p1), MathDetail::AsArray(p2), MathDetail::AsArray(p3), t);
}

ArrType bezier_curve_quad(const VarType& p0, const VarType& p1, const VarType& p2, double t) {
    const ArrType a0 = MathDetail::AsArray(p0), a1 = MathDetail::AsArray(p1), a2 = MathDetail::AsArray(p2);
    return LerpArrays(LerpArrays(a0, a1, t), LerpArrays(a1, a2, t), t);
}

double ease_bezier_curve(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3, double x) {
    if (x == 0 || x == 1) return x;
    const ArrType a0 = MathDetail::AsArray(p0), a1 = MathDetail::AsArray(p1), a2 = MathDetail::AsArray(p2),
                  a3 = MathDetail::AsArray(p3);
    double lo = 0, hi = 1, s = 0.5;
    double px = Num(Cubic(a0, a1, a2, a3, s).Get(0));
    for (int refinements = 0; std::fabs(x - px) >= 0.001 && refinements < 10; ++refinements) {
        if (x > px)
            lo = s;
        else
            hi = s;
        s = (lo + hi) * 0.5;
        px = Num(Cubic(a0, a1, a2, a3, s).Get(0));
    }
    return Num(Cubic(a0, a1, a2, a3, s).Get(1));
}

double blend_value(double a, double b, double amount) { return a * (1 - amount) + b * amount; }

int64_t blend_color(int64_t color1, int64_t color2, double amount) {
    int64_t channels[3];
    for (int c = 0; c < 3; ++c) {
        const double a = double((color1 >> (8 * c)) & 255), b = double((color2 >> (8 * c)) & 255);
        channels[c] = RealToInt(a * (1 - amount) + b * amount);
    }
    // A channel outside 0 to 255 gives 0, as make_color_rgb makes it.
    int64_t out = 0;
    for (int c = 0; c < 3; ++c)
        if (channels[c] >= 0 && channels[c] <= 255) out |= channels[c] << (8 * c);
    return out;
}

ZB_SCRIPT(ease);
ZB_SCRIPT(ease_bezier_curve);
ZB_SCRIPT(bezier_curve_cubic);
ZB_SCRIPT(bezier_curve_quad);
ZB_SCRIPT(blend_value);
ZB_SCRIPT(blend_color);

}  // namespace CppProject
