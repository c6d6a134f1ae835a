// The primitive meshes: how many vertices each writes for its detail, the
// bounds on detail from projects, and the corners, normals and texture
// coordinates the Parts fix.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/log/log.h"
#include "runtime/graphics/vertex_format.h"
#include "scripts/render/color/color.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <array>
#include <cmath>
#include <functional>

namespace CppProject::Testing {
namespace {

VarType V2(double u, double v) { return VarType(VecType(u, v)); }
const VecType TexStart(0, 0), TexEnd(1, 1);
using Row = std::array<float, 5>;

std::array<double, 3> Unpacked(uint32_t normal) {
    return {(int(normal & 255) - 127) / 127.0, (int(normal >> 8 & 255) - 127) / 127.0,
            (int(normal >> 16 & 255) - 127) / 127.0};
}

class MeshTest : public VbufferTest {
  protected:
    std::vector<Vertex> Built(const VarType& buffer) {
        made.push_back(buffer.ToInt());
        return Corners(buffer.ToInt());
    }
    // cone or cylinder: radius 8, the unit rectangle, scales 1, then detail,
    // smooth, closed, invert, mapped.
    static std::vector<VarType> Round(double detail, bool smooth, bool closed, bool invert, bool mapped = false) {
        return {VarType(8.0), V2(0, 0), V2(1, 1), VarType(1.0), VarType(1.0), VarType(detail),
                VarType(smooth), VarType(closed), VarType(invert), VarType(mapped)};
    }
    template <class F>
    VarType Call(F f, std::vector<VarType> args) {
        return f(VarArgs(args.data(), args.data() + args.size()));
    }
};

TEST_F(MeshTest, VertexCountsFollowTheDetail) {
    const VarType no(false), yes(true);
    struct Case {
        const char* name;
        std::function<VarType()> build;
        size_t vertices;
    };
    const Case cases[] = {
        {"cube", [&] { return vbuffer_create_cube(8, TexStart, TexEnd, 1, 1, no, no); }, 36},
        {"cone, detail 4", [&] { return Call(vbuffer_create_cone, Round(4, false, false, false)); }, 12},
        {"closed cone, detail 4", [&] { return Call(vbuffer_create_cone, Round(4, false, true, false)); }, 24},
        {"closed cylinder, detail 8", [&] { return Call(vbuffer_create_cylinder, Round(8, false, true, false)); }, 96},
        {"cylinder, detail 4.5", [&] { return Call(vbuffer_create_cylinder, Round(4.5, false, false, false)); }, 24},
        {"cylinder, detail 0", [&] { return Call(vbuffer_create_cylinder, Round(0, false, true, false)); }, 0},
        {"cone, negative detail", [&] { return Call(vbuffer_create_cone, Round(-3, false, true, false)); }, 0},
        {"cone, detail from a project beyond the bound",
         [&] { return Call(vbuffer_create_cone, Round(1e9, true, false, false)); }, 3 * 512},
        {"icosphere, level 0", [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 0.0, no, no, 0.0}); }, 60},
        {"icosphere, negative level",
         [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), -2.0, no, no, 0.0}); }, 60},
        {"icosphere, level 1", [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 1.0, no, no, 0.0}); }, 240},
        {"icosphere, level 1.5 as 2",
         [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 1.5, no, no, 0.0}); }, 960},
        {"icosphere, level 3", [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 3.0, yes, no, 0.0}); }, 3840},
        {"icosphere, level 12 from a project, bounded at 6",
         [&] { return Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 12.0, yes, no, 0.0}); }, 60 * 4096},
        {"sphere 4 x 2", [&] { return Call(vbuffer_create_sphere, {8.0, V2(0, 0), V2(1, 1), 4.0, 2.0, no, no}); }, 48},
        {"sphere 2.5 x 1", [&] { return Call(vbuffer_create_sphere, {8.0, V2(0, 0), V2(1, 1), 2.5, 1.0, no, no}); }, 12},
        {"sphere 0 x 4", [&] { return Call(vbuffer_create_sphere, {8.0, V2(0, 0), V2(1, 1), 0.0, 4.0, no, no}); }, 0},
        {"torus, detail 9: 8 x 4", [&] { return Call(vbuffer_create_torus, {8.0, V2(0, 0), V2(1, 1), no, no, 9.0, no, no}); }, 8 * 4 * 6},
        {"torus, detail 12: 12 x 6", [&] { return Call(vbuffer_create_torus, {8.0, V2(0, 0), V2(1, 1), no, no, 12.0, no, no}); }, 12 * 6 * 6},
        {"torus, detail 6: 6 x 4", [&] { return Call(vbuffer_create_torus, {8.0, V2(0, 0), V2(1, 1), no, no, 6.0, no, no}); }, 6 * 4 * 6},
        {"surface", [&] { return vbuffer_create_surface(8, TexStart, TexEnd, no); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VarType buffer = c.build();
        EXPECT_EQ(vbuffer_current, buffer);
        EXPECT_EQ(Built(buffer).size(), c.vertices);
        EXPECT_EQ(vbuffer_is_empty(buffer.ToInt()), c.vertices == 0);
    }
}

TEST_F(MeshTest, CubeFacesAndSheetCells) {
    const std::vector<Vertex> plain = Built(vbuffer_create_cube(8, TexStart, TexEnd, 1, 1, VarType(false), VarType(false)));
    ASSERT_EQ(plain.size(), 36u);
    // Face +X: (8, 8, 8) at (0, 0) and (8, -8, -8) at (1, 1), normal +X.
    EXPECT_EQ(Row({plain[1].x, plain[1].y, plain[1].z, plain[1].u, plain[1].v}),
              (Row{8, 8, 8, 0, 0}));
    EXPECT_EQ(Row({plain[5].x, plain[5].y, plain[5].z, plain[5].u, plain[5].v}),
              (Row{8, -8, -8, 1, 1}));
    EXPECT_NEAR(Unpacked(plain[0].normal)[0], 1, 0.01);

    // Mapped: face -Z takes u 2/3..1, v 1/2..1; inverted, +X takes column 1
    // and every triangle is flipped (its normal inwards).
    const std::vector<Vertex> mapped = Built(vbuffer_create_cube(8, TexStart, TexEnd, 1, 1, VarType(true), VarType(true)));
    for (int i = 30; i < 36; i++) {
        EXPECT_GE(mapped[i].u, 2 / 3.0f - 1e-6f);
        EXPECT_GE(mapped[i].v, 0.5f);
    }
    for (int i = 0; i < 6; i++) EXPECT_NEAR(mapped[i].u, 1 / 3.0 + (mapped[i].u > 0.5 ? 1 / 3.0 : 0), 1e-6);
    EXPECT_NEAR(Unpacked(mapped[0].normal)[0], -1, 0.01);
}

TEST_F(MeshTest, ConeNormalsFacetedSmoothAndInverted) {
    const auto faceted = Built(Call(vbuffer_create_cone, Round(4, false, false, false)));
    const double k = 1 / std::sqrt(1.5);  // (0.5, 0.5, 1) made unit length
    for (int i = 0; i < 3; i++) {
        const auto n = Unpacked(faceted[i].normal);
        EXPECT_NEAR(n[0], 0.5 * k, 0.01);
        EXPECT_NEAR(n[1], 0.5 * k, 0.01);
        EXPECT_NEAR(n[2], k, 0.01);
    }
    const auto smooth = Built(Call(vbuffer_create_cone, Round(4, true, false, false)));
    EXPECT_NEAR(Unpacked(smooth[0].normal)[2], 1, 0.01);  // the apex
    EXPECT_NEAR(Unpacked(smooth[1].normal)[2], 0, 0.01);  // the rim
    // Inverted: rim, apex, rim; directions negated, z still 1.
    const auto inverted = Built(Call(vbuffer_create_cone, Round(4, false, false, true)));
    EXPECT_FLOAT_EQ(inverted[1].z, 8);
    const auto n = Unpacked(inverted[0].normal);
    EXPECT_NEAR(n[0], -0.5 * k, 0.01);
    EXPECT_NEAR(n[2], k, 0.01);
}

TEST_F(MeshTest, IcosphereNormalsAndTextureWrap) {
    const VarType yes(true), no(false);
    const auto smooth = Built(Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 1.0, yes, no, 0.0}));
    for (const Vertex& v : smooth) {
        const auto n = Unpacked(v.normal);
        EXPECT_NEAR(n[0], v.x / 8, 0.01);
        EXPECT_NEAR(n[2], v.z / 8, 0.01);
        // The texture wraps around Y: u from the direction in the XZ plane.
        if (std::abs(v.x) < 1e-4 && v.z > 7.99) {
            EXPECT_NEAR(v.u, 0.5, 1e-6);
            EXPECT_NEAR(v.v, 0.5, 1e-6);
        }
    }
    const auto inverted = Built(Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 0.0, yes, yes, 0.0}));
    // The first base face (0, 11, 5) written c, b, a with inward normals.
    const auto plain = Built(Call(vbuffer_create_icosphere, {8.0, V2(0, 0), V2(1, 1), 0.0, yes, no, 0.0}));
    EXPECT_FLOAT_EQ(inverted[0].x, plain[2].x);
    EXPECT_FLOAT_EQ(inverted[2].y, plain[0].y);
    EXPECT_NEAR(Unpacked(inverted[0].normal)[1], -plain[2].y / 8, 0.01);
}

TEST_F(MeshTest, SphereTorusAndSurfaceCorners) {
    const VarType no(false), yes(true);
    const auto sphere = Built(Call(vbuffer_create_sphere, {8.0, V2(0, 0), V2(1, 1), 4.0, 2.0, yes, no}));
    // The first vertex is A: the equator at longitude pi/2.
    EXPECT_NEAR(sphere[0].x, 8, 1e-5);
    EXPECT_NEAR(sphere[0].y, 0, 1e-5);
    EXPECT_NEAR(sphere[0].z, 0, 1e-5);
    const auto faceted = Built(Call(vbuffer_create_sphere, {8.0, V2(0, 0), V2(1, 1), 4.0, 2.0, no, no}));
    EXPECT_EQ(faceted[0].normal, faceted[1].normal);

    const auto surface = Built(vbuffer_create_surface(8, TexStart, TexEnd, no));
    EXPECT_EQ(Row({surface[0].x, surface[0].z, surface[0].u, surface[0].v, surface[2].u}),
              (Row{-8, 8, 0, 0, 1}));
    const auto flipped = Built(vbuffer_create_surface(8, TexStart, TexEnd, yes));
    EXPECT_FLOAT_EQ(flipped[0].x, 8);
    EXPECT_NEAR(Unpacked(surface[0].normal)[1] + Unpacked(flipped[0].normal)[1], 0, 0.01);
}

TEST_F(MeshTest, ColourHelpers) {
    EXPECT_EQ(color_add(16777215, 0x123456), 16777215);
    EXPECT_EQ(color_add(200, 200), 255);
    EXPECT_EQ(color_multiply(128, 128), 64);
    for (int64_t c = 0; c < 256; c++) EXPECT_EQ(color_multiply(16777215, c | c << 8 | c << 16), c | c << 8 | c << 16);
    const struct {
        int64_t color;
        const char* hex;
    } hex[] = {{0, "000000"}, {16777215, "FFFFFF"}, {255, "FF0000"}, {-1, "FFFFFF"}, {0x0A0B0C, "0C0B0A"}};
    for (const auto& h : hex) EXPECT_EQ(color_to_hex(h.color).ToQString(), QString(h.hex)) << h.color;
}

}  // namespace
}  // namespace CppProject::Testing
