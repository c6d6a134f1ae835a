// The scalar maths built-ins of scripts. Angles of the screen-oriented ones
// are degrees with y pointing down, converted with the fixed factors below
// (not pi/180), so results match the program's stored values exactly. The
// thread CPU clock, thread_cpu_us, is a runtime-core service.
//
// These names stand in namespace CppProject: code there that calls floor,
// ceil or round unqualified after including this header gets these, so such
// code writes std:: for the C++ functions.
#pragma once

#include "runtime/core/script_angles.h"

#include <cstdint>

namespace CppProject {

// "deg" and "rad" of the scripts are ScriptDegToRad and ScriptRadToDeg.

double abs(double x);
// 1 above 0, -1 below, otherwise 0 (also -0 and NaN).
double sign(double x);
double sqr(double x);
double sqrt(double x);
double power(double base, double exponent);
double log2(double x);
double floor(double x);
// Decimals beyond the fifth are dropped first: ceil(trunc(x * 100000) /
// 100000), so 2.000001 gives 2 and 2.00001 gives 3. Values whose product
// passes the int64 range (and NaN) take the plain ceiling.
double ceil(double x);
// Halves away from zero.
double round(double x);
// x - floor(x): frac(-0.25) is 0.75.
double frac(double x);
double lerp(double a, double b, double t);
double sin(double x);
double cos(double x);
double tan(double x);
// The argument clamped to -1..1 first.
double arcsin(double x);
double arccos(double x);
double arctan(double x);
double arctan2(double y, double x);
double dsin(double degrees);
double dcos(double degrees);
double degtorad(double x);
double radtodeg(double x);
double lengthdir_x(double length, double direction);
double lengthdir_y(double length, double direction);
// atan2(y2 - y1, x2 - x1) x -57.2957958: -180..180, counter-clockwise on a
// y-down screen.
double point_direction(double x1, double y1, double x2, double y2);
double point_distance(double x1, double y1, double x2, double y2);
double point_distance_3d(double x1, double y1, double z1, double x2, double y2, double z2);
// The three part areas the point makes add up to the whole within 0.0001
// (absolute), so points on an edge are inside.
bool point_in_triangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace CppProject
