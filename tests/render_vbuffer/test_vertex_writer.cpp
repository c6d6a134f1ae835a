// The vertex writer: both argument forms, the vertex state in the colour and
// data words, its defaults, and a target that names no buffer.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/log/log.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/asset.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <functional>

namespace CppProject::Testing {
namespace {

VarType Array(std::initializer_list<double> values) {
    ArrType a;
    for (double v : values) a.Push(VarType(v));
    return VarType(std::move(a));
}

using VertexWriter = VbufferTest;

TEST_F(VertexWriter, FormIsChosenByArgumentCount) {
    const int64_t id = Start();
    // Eight numbers; nine with the ninth ignored.
    CallWith(vertex_add, {1.0, 2.0, 3.0, 0.0, 0.0, 2.0, 0.5, 0.25});
    CallWith(vertex_add, {1.0, 2.0, 3.0, 0.0, 0.0, 2.0, 0.5, 0.25, VarType("ignored")});
    // Three vectors or arrays; seven arguments still read only the first three.
    CallWith(vertex_add, {Array({1, 2, 3}), VarType(VecType(0, 0, 2)), Array({0.5, 0.25})});
    CallWith(vertex_add, {VarType(VecType(1, 2, 3)), Array({0, 0, 2}), VarType(VecType(0.5, 0.25)), 9.0, 9.0, 9.0,
                          9.0});
    vbuffer_done(VarArgs());
    const std::vector<Vertex> corners = Corners(id);
    ASSERT_EQ(corners.size(), 4u);
    for (const Vertex& v : corners) {
        EXPECT_EQ(v.x, 1.0f);
        EXPECT_EQ(v.y, 2.0f);
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_EQ(v.normal, 127u | 127u << 8 | 255u << 16);  // (0, 0, 2) made unit length
        EXPECT_EQ(v.u, 0.5f);
        EXPECT_EQ(v.v, 0.25f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.data, 0u);
    }
}

TEST_F(VertexWriter, StateGoesIntoColourAndDataWords) {
    struct Case {
        const char* name;
        std::function<void()> set;
        double z;
        uint32_t color, data;
    };
    const Case cases[] = {
        {"defaults", [] {}, 3, 0xFFFFFFFF, 0},
        {"alpha 0.5", [] { vattr_alpha = VarType(0.5); }, 3, 0x7FFFFFFF, 0},
        {"colour and alpha", [] { vattr_color = VarType(int64_t(0x332211)), vattr_alpha = VarType(0.25); }, 3,
         0x3F332211, 0},
        {"wind 2", [] { vattr_wind = VarType(int64_t(2)); }, 3, 0xFFFFFFFF, 3},
        {"wind 1", [] { vattr_wind = VarType(int64_t(1)); }, 3, 0xFFFFFFFF, 2},
        {"wind 2 on the lower bound", [] { vattr_wind = VarType(int64_t(2)), vattr_wind_zmin = VarType(int64_t(4)); },
         4, 0xFFFFFFFF, 0},
        {"wind 2 above the lower bound", [] { vattr_wind = VarType(int64_t(2)), vattr_wind_zmin = VarType(int64_t(4)); },
         4.5, 0xFFFFFFFF, 3},
        {"wind 2 on the upper bound", [] { vattr_wind = VarType(int64_t(2)), vattr_wind_zmax = VarType(8.0); }, 8,
         0xFFFFFFFF, 0},
        {"wind 3 is no mode", [] { vattr_wind = VarType(int64_t(3)); }, 3, 0xFFFFFFFF, 0},
        {"emissive 0.5", [] { vattr_emissive = VarType(0.5); }, 3, 0xFFFFFFFF, 127u << 8},
        {"subsurface", [] { vattr_subsurface = VarType(int64_t(1)); }, 3, 0xFFFFFFFF, 4},
        {"emissive above 1 stays in its byte", [] { vattr_emissive = VarType(3.0); }, 3, 0xFFFFFFFF, 255u << 8},
        {"negative emissive is 0", [] { vattr_emissive = VarType(-1.0); }, 3, 0xFFFFFFFF, 0},
        {"colour wider than 24 bits is masked", [] { vattr_color = VarType(int64_t(0x7F123456)); }, 3, 0xFF123456,
         0},
        {"alpha above 1 is 255", [] { vattr_alpha = VarType(2.0); }, 3, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vertex_format_startup();
        c.set();
        const int64_t id = Start();
        CallWith(vertex_add, {1.0, 2.0, c.z, 1.0, 0.0, 0.0, 0.0, 0.0});
        vbuffer_done(VarArgs());
        const std::vector<Vertex> corners = Corners(id);
        ASSERT_EQ(corners.size(), 1u);
        EXPECT_EQ(corners[0].color, c.color);
        EXPECT_EQ(corners[0].data, c.data);
        EXPECT_EQ(corners[0].tangent, 0u);
    }
}

TEST_F(VertexWriter, StartupRestoresTheDefaultsAndLogs) {
    vattr_color = VarType(int64_t(255));
    vattr_alpha = VarType(0.1);
    vattr_wind = VarType(int64_t(2));
    vattr_wind_zmin = vattr_wind_zmax = VarType(1.0);
    vattr_emissive = VarType(1.0);
    vattr_subsurface = VarType(int64_t(1));
    vattr_capture = VarType(int64_t(12345));
    vattr_format = VarType(int64_t(7));
    LogCapture log;
    vertex_format_startup();
    EXPECT_EQ(vattr_color, VarType(int64_t(16777215)));
    EXPECT_EQ(vattr_alpha, VarType(1.0));
    EXPECT_EQ(vattr_wind, VarType(int64_t(0)));
    EXPECT_EQ(vattr_wind_zmin, VarType(int64_t(-4)));
    EXPECT_EQ(vattr_wind_zmax, VarType(int64_t(-4)));
    EXPECT_EQ(vattr_emissive, VarType(int64_t(0)));
    EXPECT_EQ(vattr_subsurface, VarType(int64_t(0)));
    EXPECT_EQ(vattr_capture, VarType(int64_t(-4)));
    EXPECT_EQ(vattr_format, VarType(int64_t(0)));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].endsWith("Create vertex format")) << log.Lines()[0].toStdString();
}

TEST_F(VertexWriter, WritesWithoutABufferDoNothingQuietly) {
    const int64_t id = vbuffer_start();
    vbuffer_destroy(id);
    const int64_t live = Asset::LiveCount(AssetKind::VertexBuffer);
    LogCapture log;
    // vbuffer_current still names the destroyed buffer; then none at all.
    CallWith(vertex_add, {1.0, 2.0, 3.0, 0.0, 0.0, 1.0, 0.0, 0.0});
    CallWith(vbuffer_add_triangle, {VarType(VecType(0, 0, 0)), VarType(VecType(1, 0, 0)), VarType(VecType(0, 1, 0)),
                                    VarType(VecType(0, 0)), VarType(VecType(0, 0)), VarType(VecType(0, 0))});
    vbuffer_current = VarType(int64_t(-4));
    CallWith(vertex_add, {1.0, 2.0, 3.0, 0.0, 0.0, 1.0, 0.0, 0.0});
    EXPECT_EQ(vbuffer_done(VarArgs()), VarType(int64_t(-4)));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(Asset::LiveCount(AssetKind::VertexBuffer), live);
}

}  // namespace
}  // namespace CppProject::Testing
