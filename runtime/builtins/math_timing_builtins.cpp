// The scalar maths built-ins.
#include "runtime/builtins/math_timing_builtins.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

double abs(double x) { return std::fabs(x); }

double sign(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }

double sqr(double x) { return x * x; }

double sqrt(double x) { return std::sqrt(x); }

double power(double base, double exponent) { return std::pow(base, exponent); }

double log2(double x) { return std::log2(x); }

double floor(double x) { return std::floor(x); }

double ceil(double x) {
    const double scaled = x * 100000.0;
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return std::ceil(x);
    const int64_t truncated = int64_t(scaled);
    return std::ceil(double(truncated) / 100000.0);
}

double round(double x) { return std::round(x); }

double frac(double x) { return x - std::floor(x); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

double sin(double x) { return std::sin(x); }
double cos(double x) { return std::cos(x); }
double tan(double x) { return std::tan(x); }

double arcsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
double arccos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
double arctan(double x) { return std::atan(x); }
double arctan2(double y, double x) { return std::atan2(y, x); }

double dsin(double degrees) { return std::sin(degrees * ScriptDegToRad); }
double dcos(double degrees) { return std::cos(degrees * ScriptDegToRad); }

double degtorad(double x) { return x * ScriptDegToRad; }
double radtodeg(double x) { return x * ScriptRadToDeg; }

double lengthdir_x(double length, double direction) { return std::cos(direction * ScriptDegToRad) * length; }
double lengthdir_y(double length, double direction) { return -std::sin(direction * ScriptDegToRad) * length; }

double point_direction(double x1, double y1, double x2, double y2) {
    return std::atan2(y2 - y1, x2 - x1) * -ScriptRadToDeg;
}

double point_distance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

double point_distance_3d(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {
double Area(double xa, double ya, double xb, double yb, double xc, double yc) {
    return std::fabs(xa * (yb - yc) + xb * (yc - ya) + xc * (ya - yb)) * 0.5;
}
}  // namespace

bool point_in_triangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double whole = Area(x1, y1, x2, y2, x3, y3);
    const double parts = Area(px, py, x1, y1, x3, y3) + Area(px, py, x2, y2, x3, y3) + Area(px, py, x1, y1, x2, y2);
    return std::fabs(whole - parts) < 0.0001;
}

}  // namespace CppProject
