// The math scripts: points and vectors, matrices, quaternions and Euler
// helpers, the gimbal rings, easing, splines, the expression evaluator, JSON
// value getters, noise, and the small lookups that sit beside them.
// Angles are degrees unless a script says radians; z points up; matrices are
// 16 reals applied to row vectors (translation in 12 to 14); quaternions are
// arrays [w, x, y, z]; Euler angles turn about Y, then X, then Z, clockwise
// seen from the positive end of each axis.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>
#include <vector>

namespace CppProject {

// ---- Points, vectors and scalar helpers ---------------------------------
// Point arguments are vectors or arrays of numbers (other values: zero).

// Written by every point3D_project: the last projected point lay behind the camera.
extern bool point3D_project_behind;

// [tilt, 0, turn] of the direction from `from` to `to` (tilt 0 straight up).
ArrType point3D_angle(const VarType& from, const VarType& to);
// The angle between two vectors; 0 when either is (nearly) zero.
double point3D_angle_deg(const VarType& a, const VarType& b);
// point3D_angle_deg signed by the side of axis · (a × b).
double point3D_angle_signed(const VarType& a, const VarType& b, const VarType& axis);
// Where the ray meets the plane; the denominator is clamped below at 0.0001.
VecType point3D_plane_intersect(const VarType& planePoint, const VarType& planeNormal, const VarType& rayOrigin,
                                const VarType& rayDir);
// [x, y] pixels of a 3D point in a view of that size; [0, 0] when behind.
ArrType point3D_project(const VarType& point, const MatrixType& matrix, double width, double height);
VecType point3D_project_plane(const VarType& point, const VarType& planePoint, const VarType& planeNormal);
VecType point3D_triangle_normal(const VarType& a, const VarType& b, const VarType& scale);
// (x, 0, z) angles of the line from `from` to `to`; zero for equal points.
VecType point_direction_3d(const VarType& from, const VarType& to);
// a and b blended element by element; the result has a's length.
ArrType point_lerp(const VarType& a, const VarType& b, double t);
double point_zdirection(double x1, double y1, double z1, double x2, double y2, double z2);
// The unit direction, or the array [0, 1, 0] for coinciding points.
VarType vec3_direction(const VarType& from, const VarType& to);
// A unit vector perpendicular to v, turned by angle degrees about v.
VecType vec3_normal(const VarType& v, double angle);
VecType vec3_reflect(const VarType& v, const VarType& n);
// v turned about the unit axis by angle radians.
VecType vec3_rotate_axis_angle(const VarType& v, const VarType& axis, double angle);
double point_line_distance(double x1, double y1, double x2, double y2, double px, double py);
double lengthdir_z(double length, double direction);
// a − b wrapped into [−180, 180).
double angle_difference_fix(double a, double b);
// The remainder of a by b in [0, b); 0 when b ≤ 0 or a is not finite.
double mod_fix(double a, double b);
double negate(const VarType& flag);
// round(value / step) × step; a step of 0 gives the value unchanged.
VarType snap(const VarType& value, double step);
double smoothstep(double t);
double bool_to_float(const VarType& flag);
double convert_fov_to_focal_length(double fov, double width, double height);
// The unit world direction of the ray through screen = (x, y), fractions of
// the current view from the left and the top, through the graphics state's
// projection and view matrices.
VecType vec3_project_ray(const VarType& screen);
double prof_now();

// ---- Matrices -------------------------------------------------------------

// Rotation about the axis (as passed) by the angle whose cosine is c.
MatrixType matrix_create_axis_angle(const VarType& axis, double c);
MatrixType matrix_create_lookat(const VarType& from, const VarType& to, const VarType& up);
// Rows: axis_y × axis_z, axis_y, axis_z; a plain array of 16.
ArrType matrix_create_rotate_to(const VarType& axisY, const VarType& axisZ);
// Every element within 0.001 (elements missing from a count as 0).
bool matrix_equals(const VarType& a, const VarType& b);
// Euler angles that matrix_create turns back into m's rotation.
VecType matrix_rotation(const VarType& m);
void math_lib_startup(const StringType& path);
// The graphics state's world matrix: m applied after it (outer frame), m
// applied before it (local frame), or the identity.
void matrix_world_multiply_post(const MatrixType& m);
void matrix_world_multiply_pre(const MatrixType& m);
void matrix_world_reset();

// ---- Quaternions and rotation blending -------------------------------------

ArrType rot_quat_normalize(const VarType& q);
ArrType rot_quat_from_matrix(const VarType& m);
ArrType rot_quat_to_matrix(const VarType& q);
ArrType rot_quat_from_euler(const VarType& angles);
double rot_quat_dot(const VarType& a, const VarType& b);
// 0 to 180 degrees, the same for q and −q.
double rot_quat_angle(const VarType& a, const VarType& b);
ArrType rot_quat_slerp(const VarType& a, const VarType& b, double t);
// Whether rot_quat_slerp and rot_blend hand their work to their native twins
// (rot_quat_slerp_native, rot_blend_native): the app's rot_use_native, read
// through this function, which the layer holding the app sets; null is off.
extern bool (*RotUseNative)();
// Per component (mode ≤ 0) or along the quaternion path in steps of at most
// 20 degrees, each step's angles kept nearest the previous ones.
VecType rot_blend(const VarType& from, const VarType& to, double t, const VarType& mode);
// The sun angle as a clock time: 0 is "12:00", a whole turn a day.
StringType rotation_get_time(double angle);
int64_t rot_quat();

// ---- Euler filtering --------------------------------------------------------

// The equivalent of angles nearest the reference (angles themselves on a tie).
VecType rot_euler_filter(const VarType& angles, const VarType& reference);
// At gimbal lock, the free y/z combination spread evenly around the reference.
VecType rot_euler_lock_split(const VarType& angles, const VarType& reference);
bool rot_euler_equals(const VarType& a, const VarType& b);

// ---- Gimbal rotation control -----------------------------------------------

// 1 when x lies within 15 degrees of ±90 (plus whole turns).
int64_t rot_gimbal_swapped(const VarType& angles);
MatrixType rot_gimbal_ring_matrix(const MatrixType& base, const VarType& angles, int64_t ring, double swapped);
VecType rot_gimbal_turn(const VarType& angles, double axisAngle, double turn, const VarType& reference);
VecType rot_gimbal_ring_turn(const VarType& angles, int64_t ring, double turn, double swapped);

// Where the gimbal hint box is drawn: 24 units right of and below the
// anchor, kept 4 units inside the content area.
struct GimbalHintBox {
    double x, y, width, height;
};
GimbalHintBox GimbalHintPlace(double anchorX, double anchorY, double contentX, double contentY, double contentWidth,
                              double contentHeight, double textWidth);

// ---- Easing and transitions -------------------------------------------------

// t shaped by the named transition: 0 (Integer) at t ≤ 0, 1 at t ≥ 1, t
// itself for "linear" and unknown names.
VarType ease(const VarType& transition, const VarType& t);
// The same on plain numbers: the transition named by a string id.
double EaseById(int64_t nameId, double t);
double ease_bezier_curve(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3, double x);
ArrType bezier_curve_cubic(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3, double t);
ArrType bezier_curve_quad(const VarType& p0, const VarType& p1, const VarType& p2, double t);
double blend_value(double a, double b, double amount);
int64_t blend_color(int64_t color1, int64_t color2, double amount);

// ---- Splines ----------------------------------------------------------------

ArrType spline_get_point(double t, const ArrType& entries, const VarType& closed, const VarType& smooth, double count);
ArrType spline_frame_point(int64_t index, const ArrType& entries, const VarType& closed, const VarType& smooth);
// Writes tangents (5 to 7) and normals (8 to 10) into the caller's entries.
void spline_make_frames(VarType& entries, const VarType& closed, const VarType& smooth);
ArrType spline_subdivide(const ArrType& points, const VarType& closed);

// ---- Expression evaluator ---------------------------------------------------

// The value of the arithmetic in text, or fallback when it has none.
VarType eval(const VarType& text, const VarType& fallback);
VarType eval_solve(const VarType& a, const VarType& b, const VarType& op);
bool eval_is_digit(const StringType& c);
double eval_precedence(const StringType& op);

// ---- Value getters for loaded JSON ------------------------------------------

// Lists and maps are ids of List and Map assets, as the JSON reader makes them.
VarType value_get_array(const VarType& value, const VarType& fallback);
VarType value_get_point2D(const VarType& value, const VarType& fallback);
VarType value_get_point3D(const VarType& value, const VarType& fallback);
// [key, value, key, value, ...] of a map in its order; empty for anything else.
ArrType value_get_state_vars(const VarType& value);
VarType value_get_real(const VarType& value, const VarType& fallback);
VarType value_get_string(const VarType& value, const VarType& fallback);
VarType value_get_color(const VarType& value, const VarType& fallback);
// A save id text, "null" as −4; anything else the fallback: empty, or with a
// second argument that object's save id from the script save_id_get.
VarType value_get_save_id(VarArgs args);
VarType value_random(const VarType& value, const VarType& random, double min, double max);
// The colour integer of a hexadecimal "RRGGBB" text (a leading "#" removed,
// short texts padded with "0"); a digit that is not hexadecimal counts as 0.
int64_t HexTextToColor(const StringType& text);

// ---- Noise, sequences and shake ---------------------------------------------

// 1D to 4D noise by the number of arguments (more than four: the first four).
double simplex_lib(VarArgs args);
double SimplexNoise1(float x);
double SimplexNoise2(float x, float y);
double SimplexNoise3(float x, float y, float z);
double SimplexNoise4(float x, float y, float z, float w);
double halton(double index, double base);
VecType generate_shake_value(double time, double strength, double offset, bool circular);

// ---- Wind dial and control positions ----------------------------------------

int64_t wind_dial();
double wind_dial_screen_angle(double angle);

// A line of the dial from (x1, y1) to (x2, y2), in whole units.
struct DialLine {
    double x1, y1, x2, y2;
};
// The tick mark at angle: 4 units long, ending 1 unit inside the rim.
DialLine WindDialTickLine(double cx, double cy, double radius, double angle);
// The arrow's shaft, then its two barbs.
void WindDialArrowLines(double cx, double cy, double angle, double length, DialLine out[3]);
// The tick and the arrow drawn with lines of width 2 in the colour (and
// alpha) given; the draw colour and alpha are left as they were.
void wind_dial_tick(double cx, double cy, double radius, double angle, int64_t color);
void wind_dial_arrow(double cx, double cy, double angle, double length, int64_t color, double alpha);
// Whether a busy state or keyboard focus name belongs to the wind dial.
bool WindDialActive(const VarType& busyState, const VarType& keyboardFocus);
// Whether the background tab shows its values as dials, from the setting,
// the explicit narrow argument (−4: not given) and the layout state.
bool EnvTimeUseDials(const VarType& setting, const VarType& narrow, const VarType& compactActive,
                     const VarType& contentNarrow);

// ---- Lookups and type tests -------------------------------------------------

bool type_has_wind(int64_t type);
bool type_is_shape(int64_t type);
bool type_is_timeline(int64_t type);
// The id of the newest video quality preset of that bit rate (−4: none) and
// of the newest video template of that size (0: none).
int64_t find_videoquality(const VarType& bitrate);
int64_t find_videotemplate(const VarType& width, const VarType& height);
// Plays the file once at the volume (the sound's data is released when it
// ends); 1 whether or not it could be played.
int64_t play_audio_from_files(const StringType& file, double volume);

}  // namespace CppProject
