// vbuffer_add_pixels: which pixels get which walls, the walls' corners,
// normals and texture coordinates, and a region's fractions, top and scale.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/log/log.h"
#include "runtime/core/arr_type.h"
#include "runtime/graphics/vertex_format.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace CppProject::Testing {
namespace {

// Columns of alpha values, left to right; each column from the top down.
VarType Grid(std::initializer_list<std::initializer_list<double>> columns) {
    ArrType grid;
    for (const auto& column : columns) {
        ArrType c;
        for (double a : column) c.Push(VarType(a));
        grid.Push(VarType(std::move(c)));
    }
    return VarType(std::move(grid));
}
VarType V3(double x, double y, double z) { return VarType(VecType(x, y, z)); }
VarType V2(double u, double v) { return VarType(VecType(u, v)); }

constexpr double Almost = 254.0 / 255;

class PixelsBuilt : public VbufferTest {
  protected:
    std::vector<Vertex> Build(std::vector<VarType> args) {
        const int64_t id = Start();
        LogCapture log;
        vbuffer_add_pixels(VarArgs(args.data(), args.data() + args.size()));
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
        vbuffer_done(VarArgs());
        return Corners(id);
    }
};

TEST_F(PixelsBuilt, WallsStandWhereAnOpaquePixelMeetsNoOpaqueNeighbour) {
    const VarType origin = V3(0, 0, 0);
    struct Case {
        const char* name;
        std::vector<VarType> args;
        size_t walls;
    };
    const Case cases[] = {
        {"one opaque pixel", {Grid({{1}}), origin}, 4},
        {"a fully opaque 2 x 2 grid: only its outer walls", {Grid({{1, 1}, {1, 1}}), origin}, 8},
        {"254/255 is empty", {Grid({{Almost}}), origin}, 0},
        {"a neighbour of 254/255 leaves a wall", {Grid({{1}, {Almost}}), origin}, 4},
        {"two opaque neighbours share no wall", {Grid({{1}, {1}}), origin}, 6},
        {"a shorter column reads as empty below its end", {Grid({{1, 1}, {1}}), origin}, 8},
        {"no columns", {Grid({}), origin}, 0},
        {"an empty first column", {Grid({{}, {1}}), origin}, 0},
        {"a grid that is no array", {VarType(1.0), origin}, 0},
        // The region's last column is ceil(size) - 1; a size a hair above an
        // integer ends at that integer, so pixel 0 is the region's edge.
        {"region one texel wide: the edge wall stands",
         {Grid({{1}, {1}}), origin, 1.0, V2(0, 0), V2(1.000001, 1), V2(0.5, 1), V3(1, 1, 1)},
         7},
        {"region two texels wide",
         {Grid({{1}, {1}}), origin, 1.0, V2(0, 0), V2(2, 1), V2(0.5, 1), V3(1, 1, 1)},
         6},
        // A size that is no finite number names no edge: neighbours decide.
        {"region size not a number",
         {Grid({{1}, {1}}), origin, 1.0, V2(0, 0), V2(std::nan(""), HUGE_VAL), V2(0.5, 1), V3(1, 1, 1)},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.args).size(), c.walls * 6);
    }
}

// One pixel at (10, 20, 30): the walls right, left, top and lower, each the
// quad A, B, C, D as (A, B, C) and (C, D, A), facing outwards, all showing
// texel (0, 0) inset by 1/256.
TEST_F(PixelsBuilt, OnePixelsWallsFaceOutwardsInOrder) {
    const std::vector<Vertex> written = Build({Grid({{1}}), V3(10, 20, 30)});
    ASSERT_EQ(written.size(), 24u);
    struct Wall {
        std::array<std::array<double, 3>, 4> quad;
        std::array<double, 3> normal;
    };
    const Wall walls[4] = {
        {{{{1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 0}}}, {1, 0, 0}},
        {{{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}}, {-1, 0, 0}},
        {{{{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}}, {0, 0, 1}},
        {{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, {0, 0, -1}},
    };
    const double in = 0.99609375;
    const std::array<double, 2> uv[4] = {{0, 0}, {in, 0}, {in, in}, {0, in}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int w = 0; w < 4; w++) {
        for (int i = 0; i < 6; i++) {
            SCOPED_TRACE(testing::Message() << "wall " << w << " vertex " << i);
            const Vertex& v = written[6 * w + i];
            const auto& p = walls[w].quad[order[i]];
            EXPECT_FLOAT_EQ(v.x, 10 + p[0]);
            EXPECT_FLOAT_EQ(v.y, 20 + p[1]);
            EXPECT_FLOAT_EQ(v.z, 30 + p[2]);
            EXPECT_EQ(v.normal, PackNormal(walls[w].normal[0], walls[w].normal[1], walls[w].normal[2]));
            EXPECT_FLOAT_EQ(v.u, uv[order[i]][0]);
            EXPECT_FLOAT_EQ(v.v, uv[order[i]][1]);
        }
    }
}

TEST_F(PixelsBuilt, RegionFractionsTopAndScalePlaceTheSolid) {
    struct Case {
        const char* name;
        std::vector<VarType> args;
        double xMin, xMax, zMin, zMax;
        float uMin, uMax;
    };
    const Case cases[] = {
        // A region starting at texel 2.5: column 0 is half as wide and still
        // samples texel 2 (of 16).
        {"region from texel 2.5",
         {Grid({{1}}), V3(0, 0, 0), 1.0, V2(2.5, 0), V2(0.5, 1), V2(1.0 / 16, 1.0 / 16), V3(1, 1, 1)},
         0, 0.5, 0, 1, 2.0f / 16, 2.99609375f / 16},
        // The region's end fraction narrows the last column.
        {"region ending at texel 1.25",
         {Grid({{1}, {1}}), V3(0, 0, 0), 1.0, V2(0, 0), V2(1.25, 1), V2(0.5, 1), V3(1, 1, 1)},
         0, 1.25, 0, 1, 0, 1.99609375f / 2},
        // Rows take the same fractions: 0.5 high at the top, 0.75 at the end.
        {"rows from texel 0.5 to 1.75",
         {Grid({{1, 1}}), V3(0, 0, 0), 2.0, V2(0, 0.5), V2(1, 1.25), V2(1, 1), V3(1, 1, 1)},
         0, 1, 0.75, 2, 0, 0.99609375f},
        // Top 16 with a z scale of 2: the upper edge at position.z + 16.
        {"scale (1, 1, 2) and top 16",
         {Grid({{1}}), V3(5, 0, 100), 16.0, V2(0, 0), V2(1, 1), V2(1, 1), V3(1, 1, 2)},
         5, 6, 114, 116, 0, 0.99609375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex> written = Build(c.args);
        ASSERT_FALSE(written.empty());
        auto range = [&](float Vertex::*field) {
            const auto [lo, hi] = std::minmax_element(written.begin(), written.end(),
                                                      [&](const Vertex& a, const Vertex& b) { return a.*field < b.*field; });
            return std::pair<float, float>((*lo).*field, (*hi).*field);
        };
        EXPECT_FLOAT_EQ(range(&Vertex::x).first, c.xMin);
        EXPECT_FLOAT_EQ(range(&Vertex::x).second, c.xMax);
        EXPECT_FLOAT_EQ(range(&Vertex::z).first, c.zMin);
        EXPECT_FLOAT_EQ(range(&Vertex::z).second, c.zMax);
        EXPECT_FLOAT_EQ(range(&Vertex::u).first, c.uMin);
        EXPECT_FLOAT_EQ(range(&Vertex::u).second, c.uMax);
        // Scaled walls keep unit normals.
        for (const Vertex& v : written) {
            const int nx = int(v.normal & 255) - 127, ny = int(v.normal >> 8 & 255) - 127,
                      nz = int(v.normal >> 16 & 255) - 127;
            EXPECT_NEAR(std::sqrt(double(nx * nx + ny * ny + nz * nz)), 127.5, 1.0);
        }
    }
}

}  // namespace
}  // namespace CppProject::Testing
