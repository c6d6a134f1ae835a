// The world-matrix scripts and the view ray, on a graphics state without a
// GL context (matrices are state only).
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/graphics/graphics_handler.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>
#include <memory>

namespace CppProject {
namespace {

using MathTest::ArrV;
using MathTest::ExpectXYZ;

class ViewMatricesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = graphicsHandler;
        handler = std::make_unique<GraphicsApiHandler>();
        graphicsHandler = handler.get();
    }
    void TearDown() override {
        graphicsHandler = previous;
        handler.reset();  // no longer the current handler: its destructor leaves graphicsHandler alone
    }
    static VecType Origin() {
        return MatrixType(matrix_get(2)).m.TransformVec(VecType(0, 0, 0, 1));
    }
    GraphicsApiHandler* previous = nullptr;
    std::unique_ptr<GraphicsApiHandler> handler;
};

TEST_F(ViewMatricesTest, PreAppliesInTheLocalFramePostInTheOuterFrame) {
    const MatrixType world(matrix_build(1, 2, 3, 0, 0, 90, 1, 1, 1));
    const MatrixType shift(matrix_build(5, 0, 0, 0, 0, 0, 1, 1, 1));
    const VarType through = matrix_transform_vertex(world, 5, 0, 0);
    const VecType expectedPre = MathDetail::Point(through);
    // The rotation really moves the shift off the x axis, so the two orders differ.
    ASSERT_GT(std::fabs(expectedPre.v[1] - 2), 4.9);

    matrix_set(2, world);
    matrix_world_multiply_pre(shift);
    ExpectXYZ(Origin(), expectedPre.v[0], expectedPre.v[1], expectedPre.v[2], 1e-9);

    matrix_set(2, world);
    matrix_world_multiply_post(shift);
    ExpectXYZ(Origin(), 6, 2, 3, 1e-9);

    matrix_world_reset();
    const Matrix identity = Matrix::Identity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(MatrixType(matrix_get(2)).m.m[i], identity.m[i]) << i;
}

// The ray through the screen position where a point is drawn runs along the
// line from that point back to the camera.
TEST_F(ViewMatricesTest, ProjectRayRunsFromThePointBackToTheCamera) {
    const double camera[3] = {3, 4, 5};
    matrix_set(0, MatrixType(matrix_build_lookat(3, 4, 5, 13, 4, 5, 0, 0, 1)));
    matrix_set(1, MatrixType(matrix_build_projection_perspective_fov(90, 1.5, 1, 100)));
    const Matrix view = MatrixType(matrix_get(0)).m, projection = MatrixType(matrix_get(1)).m;

    const double points[][3] = {{13, 4, 5}, {13, 8, 5}, {13, 4, 1}, {20, -3, 9}, {8, 6, 2}};
    for (const auto& p : points) {
        const VecType clip = projection.TransformVec(view.TransformVec(VecType(p[0], p[1], p[2], 1)));
        // Screen fractions from the top-left corner where GL draws the point
        // with the matrices in force (device x to the right, y up).
        const double sx = (1 + clip.v[0] / clip.v[3]) / 2, sy = (1 - clip.v[1] / clip.v[3]) / 2;
        const VecType ray = vec3_project_ray(ArrV({sx, sy}));
        double back[3], length = 0;
        for (int i = 0; i < 3; ++i) {
            back[i] = camera[i] - p[i];
            length += back[i] * back[i];
        }
        length = std::sqrt(length);
        SCOPED_TRACE(testing::Message() << "point " << p[0] << ", " << p[1] << ", " << p[2]);
        ExpectXYZ(ray, back[0] / length, back[1] / length, back[2] / length, 1e-5);
    }
}

}  // namespace
}  // namespace CppProject
