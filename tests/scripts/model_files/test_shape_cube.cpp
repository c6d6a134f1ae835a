// Shape cubes: the triangle counts of boxes, pyramids, frustums and wedges,
// texture coordinates of the repeat mapping, rotated face rectangles, bounds
// and the face interpolation.
#include "runtime/core/arr_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace CppProject {

ArrType shape_cube_triangles(VarArgs args);
ArrType shape_cube_bounds(const VecType& size, const VecType& taper, const VecType& offset);
double shape_cube_face_lerp(double a, double b, const VarType& q);

namespace {

VarType Numbers(std::initializer_list<double> values) {
    ArrType a;
    for (double v : values) a.Push(VarType(v));
    return VarType(a);
}

ArrType Triangles(const VecType& size, const VecType& taper, const VecType& offset, const VarType& uvMap,
                  const VarType& faceUvs = VarType(int64_t(-4))) {
    VarType args[7] = {VarType(size), VarType(taper), VarType(offset), uvMap, VarType(false), VarType(false), faceUvs};
    return shape_cube_triangles(VarArgs(args, args + 7));
}

const VarType Plain = Numbers({0, 0, 1, 1, 1, 1, 0, 16});

TEST(ShapeCube, TriangleCountsFollowTheTaper) {
    struct Case {
        const char* name;
        VecType size, taper, offset;
        VarType map;
        int64_t triangles;
    };
    const Case cases[] = {
        {"box", VecType(16, 16, 16), VecType(1, 1), VecType(0, 0), Plain, 12},
        {"pyramid", VecType(16, 16, 16), VecType(0, 0), VecType(0, 0), Plain, 512},
        {"frustum", VecType(10, 10, 16), VecType(1.6, 1.6), VecType(0, 0), Plain, 576},
        {"repeat 100 caps the columns at 64", VecType(16, 16, 16), VecType(0, 0), VecType(0, 0),
         Numbers({0, 0, 100, 1, 1, 1, 0, 16}), 4096},
        {"pyramid tiled by half units", VecType(16, 16, 80), VecType(0, 0), VecType(0, 0),
         Numbers({0, 0, 1, 1, 1, 1, 1, 0.5}), 4096},
        {"wedge", VecType(16, 16, 16), VecType(0, 1), VecType(0, 0), Plain, 290},
        {"leaning box", VecType(16, 16, 16), VecType(1, 1), VecType(8, 8), Plain, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrType list = Triangles(c.size, c.taper, c.offset, c.map);
        EXPECT_EQ(list.length % 15, 0);
        EXPECT_EQ(list.length / 15, c.triangles);
    }
}

// The (u, v) of the vertex at (x, y, z) on the first face that has it.
bool UvAt(const ArrType& list, double x, double y, double z, double& u, double& v) {
    for (int64_t o = 0; o + 14 < list.length; o += 15)
        for (int k = 0; k < 3; ++k)
            if (list.data[o + 3 * k].ToReal() == x && list.data[o + 3 * k + 1].ToReal() == y &&
                list.data[o + 3 * k + 2].ToReal() == z) {
                u = list.data[o + 9 + 2 * k].ToReal();
                v = list.data[o + 10 + 2 * k].ToReal();
                return true;
            }
    return false;
}

TEST(ShapeCube, FaceTextureCoordinatesRunFromTheFirstCornerAndRotate) {
    double u = -1, v = -1;
    const ArrType box = Triangles(VecType(16, 16, 16), VecType(1, 1), VecType(0, 0), Plain);
    // Face 0 (+x) comes first and runs from corner 3 (8, 8) to corner 1 (8, -8).
    ASSERT_TRUE(UvAt(box, 8, 8, -8, u, v));
    EXPECT_DOUBLE_EQ(u, 0);
    EXPECT_DOUBLE_EQ(v, 1);
    ASSERT_TRUE(UvAt(box, 8, -8, -8, u, v));
    EXPECT_DOUBLE_EQ(u, 1);
    EXPECT_DOUBLE_EQ(v, 1);

    // A rectangle turned by 90 degrees: corner i takes the coordinates of
    // corner i - 1, so the face's lower first corner gets (1, 1) in place of (0, 1).
    ArrType faces;
    faces.Push(Numbers({0, 1, 0, 1, 90}));
    for (int i = 0; i < 5; ++i) faces.Push(Numbers({}));
    const ArrType turned = Triangles(VecType(16, 16, 16), VecType(1, 1), VecType(0, 0), Plain, VarType(faces));
    EXPECT_EQ(turned.length / 15, 2) << "empty entries hide their faces";
    ASSERT_TRUE(UvAt(turned, 8, 8, -8, u, v));
    EXPECT_DOUBLE_EQ(u, 1);
    EXPECT_DOUBLE_EQ(v, 1);

    // Tiled by 16, a 16 x 16 x 32 box repeats twice up its sides.
    const ArrType tall = Triangles(VecType(16, 16, 32), VecType(1, 1), VecType(0, 0), Numbers({0, 0, 1, 1, 1, 1, 1, 16}));
    ASSERT_TRUE(UvAt(tall, 8, 8, -8, u, v));
    EXPECT_DOUBLE_EQ(v, 2);
}

TEST(ShapeCube, BoundsAndFaceInterpolation) {
    const ArrType b = shape_cube_bounds(VecType(16, 16, 16), VecType(1, 1), VecType(8, 0));
    VecType lo, hi;
    b.data[0].ToVec(lo);
    b.data[1].ToVec(hi);
    EXPECT_DOUBLE_EQ(hi.v[0], 16);
    EXPECT_DOUBLE_EQ(lo.v[0], -8);
    EXPECT_DOUBLE_EQ(lo.v[2], -8);
    EXPECT_DOUBLE_EQ(hi.v[2], 8);
    EXPECT_DOUBLE_EQ(shape_cube_face_lerp(0.5, 0.5, Numbers({0, 1, 2, 3})), 1.5);
}

}  // namespace
}  // namespace CppProject
