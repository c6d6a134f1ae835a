// vbuffer_add_triangle: the corner order, texture coordinates and normals
// written for each argument form, with flips, matrices and given normals.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/log/log.h"
#include "runtime/core/matrix_type.h"
#include "runtime/graphics/vertex_format.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <array>

namespace CppProject::Testing {
namespace {

struct Expected {
    std::array<double, 3> position;
    std::array<double, 3> normal;  // packed after normalising
    std::array<double, 2> uv;
};

struct Case {
    const char* name;
    std::vector<VarType> args;
    std::array<Expected, 3> corners;
};

VarType V3(double x, double y, double z) { return VarType(VecType(x, y, z)); }
VarType V2(double u, double v) { return VarType(VecType(u, v)); }
const VarType None(int64_t(-4));

// Turns y into z and z into -y; 16 numbers in column order.
VarType QuarterTurnAboutX(double tx = 0, double ty = 0, double tz = 0) {
    Matrix m = Matrix::Identity();
    m.m[5] = 0, m.m[6] = 1, m.m[9] = -1, m.m[10] = 0;
    m.m[12] = tx, m.m[13] = ty, m.m[14] = tz;
    return VarType(MatrixType(m));
}

// The counter-clockwise triangle (0,0,0), (1,0,0), (0,1,0) with texture
// corners (0,0), (1,0), (0,1), as loose numbers.
std::vector<VarType> Numbers(std::initializer_list<VarType> tail = {}) {
    std::vector<VarType> a = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
    a.insert(a.end(), tail);
    return a;
}
std::vector<VarType> Vectors(std::initializer_list<VarType> tail = {}) {
    std::vector<VarType> a = {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V2(0, 0), V2(1, 0), V2(0, 1)};
    a.insert(a.end(), tail);
    return a;
}

constexpr std::array<double, 3> Up = {0, 0, 1}, Down = {0, 0, -1};
const Expected P1{{0, 0, 0}, Up, {0, 0}}, P2{{1, 0, 0}, Up, {1, 0}}, P3{{0, 1, 0}, Up, {0, 1}};
Expected With(Expected e, std::array<double, 3> normal) {
    e.normal = normal;
    return e;
}

using VbufferTriangle = VbufferTest;

TEST_F(VbufferTriangle, TrianglesWriteTheirCornersNormalsAndTextureCoordinates) {
    const Case cases[] = {
        {"numbers, 15 arguments", Numbers(), {P1, P2, P3}},
        {"numbers, flip", Numbers({true}), {With(P2, Down), With(P1, Down), With(P3, Down)}},
        {"numbers, flip as a number", Numbers({2.0}), {With(P2, Down), With(P1, Down), With(P3, Down)}},
        {"numbers, no flip and a matrix of none", Numbers({false, None}), {P1, P2, P3}},
        // The normal follows the transformed corners.
        {"numbers, matrix",
         Numbers({false, QuarterTurnAboutX(10, 20, 30)}),
         {Expected{{10, 20, 30}, {0, -1, 0}, {0, 0}}, Expected{{11, 20, 30}, {0, -1, 0}, {1, 0}},
          Expected{{10, 20, 31}, {0, -1, 0}, {0, 1}}}},
        {"vectors, 6 arguments", Vectors(), {P1, P2, P3}},
        {"vectors, normals of none", Vectors({None, None, None, false}), {P1, P2, P3}},
        {"vectors, own normals",
         Vectors({V3(2, 0, 0), V3(0, 3, 0), V3(0, 0, 4)}),
         {With(P1, {1, 0, 0}), With(P2, {0, 1, 0}), With(P3, {0, 0, 1})}},
        {"vectors, own normals flipped",
         Vectors({V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), true}),
         {With(P2, {0, -1, 0}), With(P1, {-1, 0, 0}), With(P3, {0, 0, -1})}},
        // A second normal of none takes the transformed first one.
        {"vectors, matrix and a missing second normal",
         Vectors({V3(0, 0, 1), None, V3(1, 0, 0), false, QuarterTurnAboutX()}),
         {Expected{{0, 0, 0}, {0, -1, 0}, {0, 0}}, Expected{{1, 0, 0}, {0, -1, 0}, {1, 0}},
          Expected{{0, 0, 1}, {1, 0, 0}, {0, 1}}}},
        // Without a matrix a normal of none takes the first one as it stands.
        {"vectors, no matrix and a missing third normal",
         Vectors({V3(0, 2, 0), V3(1, 0, 0), None, true}),
         {With(P2, {-1, 0, 0}), With(P1, {0, -1, 0}), With(P3, {0, -1, 0})}},
        {"vectors, computed normal under a matrix",
         Vectors({None, None, None, true, QuarterTurnAboutX()}),
         {Expected{{1, 0, 0}, {0, 1, 0}, {1, 0}}, Expected{{0, 0, 0}, {0, 1, 0}, {0, 0}},
          Expected{{0, 0, 1}, {0, 1, 0}, {0, 1}}}},
        {"two equal corners: zero normal",
         {V3(1, 1, 1), V3(1, 1, 1), V3(0, 1, 0), V2(0, 0), V2(1, 0), V2(0, 1)},
         {Expected{{1, 1, 1}, {0, 0, 0}, {0, 0}}, Expected{{1, 1, 1}, {0, 0, 0}, {1, 0}},
          Expected{{0, 1, 0}, {0, 0, 0}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = Start();
        std::vector<VarType> args = c.args;
        LogCapture log;
        vbuffer_add_triangle(VarArgs(args.data(), args.data() + args.size()));
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
        EXPECT_EQ(vbuffer_done(VarArgs()), VarType(id));
        const std::vector<Vertex> written = Corners(id);
        ASSERT_EQ(written.size(), 3u);
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE(i);
            const Expected& e = c.corners[i];
            EXPECT_FLOAT_EQ(written[i].x, e.position[0]);
            EXPECT_FLOAT_EQ(written[i].y, e.position[1]);
            EXPECT_FLOAT_EQ(written[i].z, e.position[2]);
            EXPECT_EQ(written[i].normal, PackNormal(e.normal[0], e.normal[1], e.normal[2]));
            EXPECT_FLOAT_EQ(written[i].u, e.uv[0]);
            EXPECT_FLOAT_EQ(written[i].v, e.uv[1]);
        }
    }
}

// The normal of a large triangle is still written at unit length.
TEST_F(VbufferTriangle, TriangleNormalIsTheRightHandedEdgeProduct) {
    const int64_t id = Start();
    CallWith(vbuffer_add_triangle, {V3(5, 5, 5), V3(5, 5, 105), V3(5, 305, 5), V2(0, 0), V2(0, 0), V2(0, 0)});
    vbuffer_done(VarArgs());
    const std::vector<Vertex> written = Corners(id);
    ASSERT_EQ(written.size(), 3u);
    // (0, 0, 100) x (0, 300, 0) = (-30000, 0, 0).
    for (const Vertex& v : written) EXPECT_EQ(v.normal, 0u | 127u << 8 | 127u << 16);
}

}  // namespace
}  // namespace CppProject::Testing
