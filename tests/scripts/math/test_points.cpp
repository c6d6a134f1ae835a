// Points, vectors and scalar helpers: angles, projection, planes, wrapped
// angles and remainders, snapping and the focal length conversion.
#include "runtime/builtins/core/system_builtins.h"
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>

namespace CppProject {
namespace {

using MathTest::ArrV;
using MathTest::ExpectXYZ;
using MathTest::Vec3;

TEST(PointAngles, TiltTurnAndAngleBetween) {
    MathTest::ExpectElements(point3D_angle(Vec3(1, 1, 1), Vec3(1, 1, 1)), {0, 0, 0});
    // The truncated pi gives a hair more than 90.
    MathTest::ExpectElements(point3D_angle(Vec3(0, 0, 0), Vec3(1, 0, 0)), {90, 0, 90}, 1e-6);
    MathTest::ExpectElements(point3D_angle(Vec3(0, 0, 0), Vec3(0, 0, 1)), {0, 0, 0});
    EXPECT_EQ(point3D_angle(Vec3(0, 0, 0), Vec3(1, 0, 0)).Get(1).type, VarType::TInteger);

    EXPECT_EQ(point3D_angle_deg(Vec3(0, 0, 0), Vec3(1, 0, 0)), 0);
    // radtodeg's factor 57.2957958 puts a right angle at 90.0000256.
    EXPECT_NEAR(point3D_angle_deg(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90, 1e-4);
    // Rounding pushes the cosine of parallel vectors past 1; it is clamped.
    const double same = point3D_angle_deg(Vec3(0.1, 0.7, 0.3), Vec3(0.2, 1.4, 0.6));
    EXPECT_FALSE(std::isnan(same));
    EXPECT_NEAR(same, 0, 1e-4);
    EXPECT_NEAR(point3D_angle_signed(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)), 90, 1e-4);
    EXPECT_NEAR(point3D_angle_signed(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)), -90, 1e-4);
    EXPECT_EQ(point3D_angle_signed(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)), 0);
    // Arrays stand for points, other values for the origin.
    EXPECT_NEAR(point3D_angle_deg(ArrV({1, 0}), ArrV({0, 1})), 90, 1e-4);
    EXPECT_EQ(point3D_angle_deg(VarType(), Vec3(1, 0, 0)), 0);
}

TEST(PointPlanes, IntersectProjectAndNormals) {
    ExpectXYZ(point3D_plane_intersect(Vec3(0, 0, 5), Vec3(0, 0, 1), Vec3(1, 2, 0), Vec3(0, 0, 1)), 1, 2, 5);
    // Parallel to the plane: divided by 0.0001, never by zero.
    const VecType far = point3D_plane_intersect(Vec3(0, 0, 5), Vec3(0, 0, 1), Vec3(0, 0, 0), Vec3(1, 0, 0));
    EXPECT_TRUE(std::isfinite(far.v[0]));
    ExpectXYZ(far, 50000, 0, 0, 1e-6);
    ExpectXYZ(point3D_plane_intersect(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(3, 0, 0), Vec3(1, 0, 0)), 3, 0, 0);
    ExpectXYZ(point3D_project_plane(Vec3(1, 2, 9), Vec3(0, 0, 3), Vec3(0, 0, 1)), 1, 2, 3);
    ExpectXYZ(vec3_reflect(Vec3(1, -1, 0), Vec3(0, 1, 0)), 1, 1, 0);
    ExpectXYZ(point3D_triangle_normal(Vec3(1, 0, 0), Vec3(0, 1, 0), VarType(2.0)), 0, 0, 1);
    ExpectXYZ(vec3_rotate_axis_angle(Vec3(1, 0, 0), Vec3(0, 0, 1), M_PI / 2), 0, 1, 0, 1e-12);
}

TEST(PointProject, ScreenPositionAndBehindFlag) {
    MatrixType identity(Matrix::Identity());
    MathTest::ExpectElements(point3D_project(Vec3(0, 0, 0), identity, 200, 100), {100, 50});
    EXPECT_FALSE(point3D_project_behind);
    MathTest::ExpectElements(point3D_project(Vec3(1, 1, 0), identity, 200, 100), {200, 0});
    // A w of 0 or less is behind the camera: [0, 0] and the flag stays set.
    MatrixType flat = identity;
    flat.m.m[15] = 0;
    const ArrType behind = point3D_project(Vec3(3, 4, 5), flat, 200, 100);
    MathTest::ExpectElements(behind, {0, 0});
    EXPECT_EQ(behind.Get(0).type, VarType::TInteger);
    EXPECT_TRUE(point3D_project_behind);
}

TEST(PointDirections, DirectionsNormalsAndElevation) {
    ExpectXYZ(point_direction_3d(Vec3(1, 1, 1), Vec3(1, 1, 1)), 0, 0, 0);
    ExpectXYZ(point_direction_3d(Vec3(0, 0, 0), Vec3(0, 0, 4)), -90, 0, 90, 1e-6);
    EXPECT_EQ(point_zdirection(1, 1, 5, 1, 1, 0), -90);
    EXPECT_EQ(point_zdirection(1, 1, 0, 1, 1, 5), 90);
    EXPECT_EQ(point_zdirection(1, 1, 0, 1, 1, 0), 90);
    EXPECT_NEAR(point_zdirection(0, 0, 0, 1, 0, 1), 45, 1e-4);
    const VarType up = vec3_direction(Vec3(2, 2, 2), Vec3(2, 2, 2));
    ASSERT_EQ(up.type, VarType::TArray);
    MathTest::ExpectElements(*up.Arr(), {0, 1, 0});
    const VarType dir = vec3_direction(Vec3(0, 0, 0), Vec3(0, 3, 4));
    ASSERT_EQ(dir.type, VarType::TVector);
    ExpectXYZ(*dir.Vec(), 0, 0.6, 0.8, 1e-6);
    // Degrees turn with the scripts' factor 0.0174533, not pi/180: the exact
    // results differ from pi/180's by far more than rounding.
    const VecType vertical = vec3_normal(Vec3(0, 0, 1), 90);
    EXPECT_EQ(vertical.v[0], std::cos(90 * 0.0174533));
    EXPECT_EQ(vertical.v[1], -std::sin(90 * 0.0174533));
    EXPECT_NE(vertical.v[0], std::cos(90 * 3.14159265358979323846 / 180));
    // Perpendicular for any angle; angle 0 lies in the vertical plane.
    for (double a : {0.0, 33.0, 200.0}) {
        const VecType n = vec3_normal(Vec3(1, 2, 0.5), a);
        EXPECT_NEAR(n.v[0] * 1 + n.v[1] * 2 + n.v[2] * 0.5, 0, 1e-6) << a;
    }
    const VecType n0 = vec3_normal(Vec3(1, 0, 0), 0);
    ExpectXYZ(n0, 0, 0, 1, 1e-6);
}

TEST(PointLineDistance, SegmentEndsAndZeroLength) {
    EXPECT_DOUBLE_EQ(point_line_distance(0, 0, 10, 0, 5, 3), 3);
    EXPECT_DOUBLE_EQ(point_line_distance(0, 0, 10, 0, 13, 4), 5);  // beyond the end
    EXPECT_DOUBLE_EQ(point_line_distance(2, 2, 2, 2, 5, 6), 5);    // zero length
}

TEST(ScalarHelpers, WrappingRemaindersAndSnapping) {
    EXPECT_EQ(angle_difference_fix(190, 0), -170);
    EXPECT_EQ(angle_difference_fix(0, 180), -180);
    EXPECT_EQ(angle_difference_fix(180, 0), -180);
    EXPECT_EQ(angle_difference_fix(-720, 0), 0);
    EXPECT_EQ(mod_fix(-30, 360), 330);
    EXPECT_EQ(mod_fix(5, 0), 0);
    EXPECT_EQ(mod_fix(5, -2), 0);
    EXPECT_EQ(mod_fix(725, 360), 5);
    // A huge negative value returns at once and lands in [0, b).
    const double r = mod_fix(-1e300, 7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
    EXPECT_EQ(mod_fix(-1e-300, 360), 0);  // a remainder that rounds up to b

    const VarType seven(int64_t(7));
    EXPECT_EQ(snap(seven, 0).type, VarType::TInteger);
    EXPECT_EQ(snap(VarType(2.5), 1).ToReal(), 3);
    EXPECT_EQ(snap(VarType(-2.5), 1).ToReal(), -3);
    EXPECT_EQ(snap(VarType(7.0), 5).ToReal(), 5);
    EXPECT_EQ(smoothstep(0.5), 0.5);
    EXPECT_EQ(smoothstep(2), -4);
    EXPECT_EQ(lengthdir_z(2, 30), 2 * std::sin(30 * 0.0174533));
}

TEST(ScalarHelpers, FlagsAndFocalLength) {
    EXPECT_EQ(negate(VarType(true)), -1);
    EXPECT_EQ(negate(VarType(int64_t(0))), 1);
    EXPECT_EQ(negate(VarType()), 1);
    EXPECT_EQ(bool_to_float(MathTest::Str("x")), 1);
    EXPECT_EQ(bool_to_float(VarType(-1.0)), 0);
    EXPECT_NEAR(convert_fov_to_focal_length(90, 1920, 1080), 17.07, 1e-9);
    // Portrait frames swap the sides; a square one uses the height as the long side.
    EXPECT_NEAR(convert_fov_to_focal_length(90, 1080, 1920), 17.07, 1e-9);
    EXPECT_NEAR(convert_fov_to_focal_length(90, 1000, 1000), 9.6, 1e-9);
    prof_enabled = 0;
    EXPECT_EQ(prof_now(), 0);
    prof_enabled = 1;
    EXPECT_GT(prof_now(), 0);
    prof_enabled = 0;
}

TEST(PointLerp, EveryElementOfTheFirstPoint) {
    MathTest::ExpectElements(point_lerp(ArrV({0, 10, 20, 30}), ArrV({10, 20, 30, 40, 99}), 0.5), {5, 15, 25, 35});
    MathTest::ExpectElements(point_lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.25), {0.5, 1, 1.5});
}

}  // namespace
}  // namespace CppProject
