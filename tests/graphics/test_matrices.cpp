// Matrix builders and decompositions: Euler round trips and gimbal lock,
// axis rotation direction, perspective depth, inverses, TRS.
#include "runtime/graphics/matrices.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

TEST(Matrices, EulerRoundTripsAndGimbalLock) {
    struct Case {
        double x, y, z, ex, ey, ez, tolerance;
    } cases[] = {
        {30, 40, 50, 30, 40, 50, 1e-6},
        {-89, 179, -179, -89, 179, -179, 1e-6},
        {0, 0, 0, 0, 0, 0, 1e-6},
        // Locked: z - y. The degree factor is not exactly pi / 180, so 90
        // degrees lands a little past the pole.
        {90, 20, 70, 90, 0, 50, 1e-4},
    };
    for (const Case& c : cases) {
        const VecType e = MatrixToEuler(MatrixFromEuler(VecType(c.x, c.y, c.z)));
        EXPECT_NEAR(e.v[0], c.ex, c.tolerance) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(e.v[1], c.ey, c.tolerance);
        EXPECT_NEAR(e.v[2], c.ez, c.tolerance);
    }
}

TEST(Matrices, AxisRotationIsCounterClockwiseSeenFromTheAxis) {
    const VecType p = Matrix::RotationXYZ(90, 0, 0).TransformVec(VecType(0, 1, 0));
    EXPECT_NEAR(p.v[1], 0, 1e-5);
    EXPECT_NEAR(p.v[2], 1, 1e-5);
    const VecType q = MatrixRotationAxis(VecType(0, 0, 1), 90).TransformVec(VecType(1, 0, 0));
    EXPECT_NEAR(q.v[0], 0, 1e-5);
    EXPECT_NEAR(q.v[1], 1, 1e-5);
}

TEST(Matrices, PerspectiveDepthRunsFromZeroAtNearToOneAtFar) {
    const Matrix p = Matrix::Perspective(60, 1.5, 0.5, 200);
    for (auto [z, depth] : {std::pair{0.5, 0.0}, std::pair{200.0, 1.0}}) {
        const VecType c = p.TransformVec(VecType(0, 0, z, 1));
        EXPECT_NEAR(c.v[2] / c.v[3], depth, 1e-12);
    }
}

TEST(Matrices, InverseOfSingularIsIdentityAndOfRegularUndoes) {
    Matrix singular = Matrix::Scaling(1, 0, 1);
    const Matrix inv = MatrixInverse(singular);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.m[i], Matrix::Identity().m[i]);
    const Matrix m = MatrixFromTRS(VecType(1, 2, 3), VecType(0.2, 0.3, 0.1, 0.9), VecType(2, 3, 4));
    Matrix product;
    Matrix::Multiply(MatrixInverse(m), product, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Matrix::Identity().m[i], 1e-12);
    const VecType moved = MatrixTransformPoint(m, 0, 0, 0);
    EXPECT_EQ(moved.v[0] + moved.v[1] + moved.v[2], 6);
}

TEST(Matrices, ZeroQuaternionGivesTranslationAndScaleOnly) {
    const Matrix m = MatrixFromTRS(VecType(5, 6, 7), VecType(0, 0, 0, 0), VecType(2, 3, 4));
    Matrix expected = Matrix::Scaling(2, 3, 4);
    expected.m[12] = 5, expected.m[13] = 6, expected.m[14] = 7;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << i;
}

}  // namespace
}  // namespace CppProject
