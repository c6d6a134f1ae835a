// The point and vector scripts: constructor and operand rules, precision of
// lengths and distances, NaN handling of min/max, and matrix transforms.
#include "runtime/builtins/core/point_scripts.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
namespace {

struct Expected {
    double x, y, z, w;
    int size;
};

void ExpectVec(const VecType& v, const Expected& e) {
    EXPECT_EQ(int(v.size), e.size);
    const double want[4] = {e.x, e.y, e.z, e.w};
    for (int i = 0; i < 4; ++i) {
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(v.v[i])) << "component " << i;
        else
            EXPECT_DOUBLE_EQ(v.v[i], want[i]) << "component " << i;
    }
}

VarType Array(std::initializer_list<double> values) {
    ArrType a;
    for (double x : values) a.Push(x);
    return VarType(std::move(a));
}

MatrixType Translation(double x, double y, double z) {
    Matrix m;
    m[0] = m[5] = m[10] = m[15] = 1;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return MatrixType(m);
}

TEST(PointScripts, DistanceRootsInSinglePrecisionLengthInDouble) {
    EXPECT_EQ(point3D_distance(VecType(0, 0, 0), VecType(1, 1, 1)), 1.7320507764816284);
    EXPECT_EQ(vec3_length(VecType(1, 1, 1)), 1.7320508075688772);
    EXPECT_EQ(vec2_length(VecType(3, 4)), 5.0);
    // Only x, y and z count, whatever w holds.
    EXPECT_EQ(point3D_distance(VecType(1, 2, 3, 100), VecType(4, 6, 3, -7)), 5.0);
}

TEST(PointScripts, ConstructorsFillFromTheFirstValueOrTakeEach) {
    const VarType none;
    ExpectVec(vec2(VarType(3.0)), {3, 3, 0, 0, 2});
    ExpectVec(vec3(VarType(1.0), VarType(2.0)), {1, 2, 0, 0, 3});
    ExpectVec(vec4(VarType(2.0)), {2, 2, 2, 2, 4});
    ExpectVec(vec4(VarType(1.0), VarType(2.0)), {1, 2, 0, 0, 4});
    ExpectVec(vec3(VarType(int64_t(5)), none, VarType(9.0)), {5, 5, 5, 0, 3});  // y Undefined: fill
    ExpectVec(vec2(VarType(true), VarType(int64_t(-4))), {1, -4, 0, 0, 2});
    ExpectVec(point2D(1, 2), {1, 2, 0, 0, 2});
    ExpectVec(point3D(1, 2, 3), {1, 2, 3, 0, 3});
    ExpectVec(point4D(1, 2, 3, 4), {1, 2, 3, 4, 4});

    // A first argument of a wrong kind converts, and warns, once per component.
    LogCapture capture;
    ExpectVec(vec3(VarType(StringType::FromQString(QStringLiteral("abc")))), {0, 0, 0, 0, 3});
    EXPECT_EQ(capture.Lines().size(), 3) << capture.Lines().join(QLatin1Char('|')).toStdString();
}

TEST(PointScripts, OperandIsPerComponentForVectorsAndArraysElseOneNumber) {
    const VecType p3(1, 2, 3);
    ExpectVec(vec3_add(p3, VarType(1.0)), {2, 3, 4, 0, 3});
    ExpectVec(vec3_add(p3, Array({1, 2})), {2, 4, 3, 0, 3});
    ExpectVec(vec3_add(VecType(1, 2, 3, 9), VarType(VecType(1, 1, 1, 1))), {2, 3, 4, 0, 3});
    ExpectVec(vec2_mul(VecType(1, 2), VarType(VecType(3, 4))), {3, 8, 0, 0, 2});
    ExpectVec(vec2_div(VecType(3, 8), VarType(int64_t(2))), {1.5, 4, 0, 0, 2});
    ExpectVec(vec4_div(VecType(2, 4, 6, 8), VarType(2.0)), {1, 2, 3, 4, 4});
    ExpectVec(vec4_sub(VecType(2, 4, 6, 8), Array({1, 1, 1, 1})), {1, 3, 5, 7, 4});
    ExpectVec(vec4_add(VecType(2, 4, 6, 8), VarType()), {2, 4, 6, 8, 4});  // Undefined is 0
    ExpectVec(vec4_mul(VecType(1, 2, 3, 4), VarType(true)), {1, 2, 3, 4, 4});
    ExpectVec(vec3_mul(p3, VarType(2.0)), {2, 4, 6, 0, 3});
    ExpectVec(vec3_div(p3, VarType(0.0)), {INFINITY, INFINITY, INFINITY, 0, 3});
    ExpectVec(point2D_mul(VecType(1, 2, 3), VarType(2.0)), {2, 4, 0, 0, 2});
    ExpectVec(point3D_mul(VecType(1, 2), Array({2, 3, 4})), {2, 6, 0, 0, 3});
}

TEST(PointScripts, PairwiseArithmeticAndProducts) {
    const VecType a(1, 2, 3, 4), b(5, 7, 11, 13);
    ExpectVec(point2D_add(a, b), {6, 9, 0, 0, 2});
    ExpectVec(point2D_sub(a, b), {-4, -5, 0, 0, 2});
    ExpectVec(point3D_add(a, b), {6, 9, 14, 0, 3});
    ExpectVec(point3D_sub(a, b), {-4, -5, -8, 0, 3});
    ExpectVec(vec2_add(a, b), {6, 9, 0, 0, 2});
    ExpectVec(vec3_sub(a, b), {-4, -5, -8, 0, 3});
    EXPECT_EQ(vec2_dot(a, b), 19.0);
    EXPECT_EQ(vec3_dot(a, b), 52.0);
    ExpectVec(vec3_cross(VecType(1, 0, 0), VecType(0, 1, 0)), {0, 0, 1, 0, 3});
    ExpectVec(vec4_floor(VecType(1.5, -1.5, 2, -0.1)), {1, -2, 2, -1, 4});
}

TEST(PointScripts, CopiesKeepSizeAndAllComponents) {
    VecType v(1, 2, 3);
    v.v[3] = 7;  // a stored component beyond the size
    ExpectVec(point2D_copy(v), {1, 2, 3, 7, 3});
    ExpectVec(point3D_copy(VecType(1, 2)), {1, 2, 0, 0, 2});
}

TEST(PointScripts, NormalizeAndHomogenize) {
    ExpectVec(vec3_normalize(VecType(0, 0, 0, 0)), {0, 0, 0, 0, 4});  // unchanged, size kept
    ExpectVec(vec3_normalize(VecType(3, 0, 4, 9)), {0.6, 0, 0.8, 0, 3});
    ExpectVec(vec3_normalize(VecType(NAN, 0, 0)), {NAN, NAN, NAN, 0, 3});  // NaN length is not 0
    ExpectVec(vec2_normalize(VecType(0, 0)), {NAN, NAN, 0, 0, 2});
    ExpectVec(vec2_normalize(VecType(3, 4)), {0.6, 0.8, 0, 0, 2});
    ExpectVec(point4D_homogenize(VecType(2, 4, 6, 2)), {1, 2, 3, 0, 4});
    ExpectVec(vec4_homogenize(VecType(2, 4, 6, 0)), {INFINITY, INFINITY, INFINITY, 0, 4});
}

TEST(PointScripts, EqualsWithinATenThousandth) {
    EXPECT_TRUE(vec3_equals(VecType(0, 0, 0), VecType(0.00009, 0, 0)));
    EXPECT_FALSE(vec3_equals(VecType(0, 0, 0), VecType(0.0001, 0, 0)));
    EXPECT_FALSE(vec3_equals(VecType(0, 0, 0), VecType(0, 0, -0.0001)));
    EXPECT_TRUE(vec3_equals(VecType(1, 2, 3, 5), VecType(1, 2, 3, -5)));
    EXPECT_FALSE(vec3_equals(VecType(NAN, 0, 0), VecType(NAN, 0, 0)));
}

TEST(PointScripts, MaxAndMinKeepTheFirstOnTiesAndNaN) {
    const VecType a(1, 5, NAN, 2), b(3, 4, 7, 2);
    ExpectVec(vec4_max(a, b), {3, 5, NAN, 2, 4});
    ExpectVec(vec4_min(a, b), {1, 4, NAN, 2, 4});
    ExpectVec(vec4_max(b, VecType(0, 0, NAN, 0)), {3, 4, 7, 2, 4});
}

TEST(PointScripts, MatrixTransforms) {
    const MatrixType move = Translation(10, 20, 30);
    ExpectVec(point3D_mul_matrix(VecType(1, 2, 3), move), {11, 22, 33, 0, 3});
    ExpectVec(vec3_mul_matrix(VecType(1, 2, 3), move), {1, 2, 3, 0, 3});
    ExpectVec(point4D_mul_matrix(VecType(1, 2, 3, 1), move), {11, 22, 33, 1, 4});
    ExpectVec(point4D_mul_matrix(VecType(1, 2, 3), move), {1, 2, 3, 0, 3});
    ExpectVec(vec4_mul_matrix(VecType(1, 2, 3, 0), move), {1, 2, 3, 0, 4});

    // A projection-like matrix: the w row is used only for size 4, never divided.
    Matrix m;
    m[0] = 2;
    m[5] = 3;
    m[10] = 4;
    m[11] = 1;  // w = z
    ExpectVec(point3D_mul_matrix(VecType(1, 1, 2), MatrixType(m)), {2, 3, 8, 0, 3});
    ExpectVec(vec4_mul_matrix(VecType(1, 1, 2, 1), MatrixType(m)), {2, 3, 8, 2, 4});
}

TEST(PointScripts, NonVectorArgumentConvertsToTheZeroVectorWithAWarning) {
    LogCapture capture;
    const VecType five = VecType(VarType(5.0));
    ExpectVec(vec2_add(VecType(1, 2), five), {1, 2, 0, 0, 2});
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Lines()[0].startsWith(QStringLiteral("[WARNING] ")));
}

}  // namespace
}  // namespace CppProject
