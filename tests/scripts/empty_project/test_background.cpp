// The background's start-up: the ground's grid from the render distance and
// the sky's textures, built in the graphics tests' GL context.
#include "tests/graphics/gl_test_context.h"
#include "tests/render_vbuffer/vbuffer_fixture.h"
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_format.h"
#include "scripts/render/frame/background.h"
#include "scripts/render/textures/textures.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>

namespace CppProject {
namespace {

// The vertex tests' read-back of a completed buffer.
struct Readback : Testing::VbufferTest {
    using VbufferTest::Corners;
};

class BackgroundStartup : public Testing::StepFixture {
  protected:
    void SetUp() override {
        GraphicsApiHandler* h = Testing::GlHandler();
        ASSERT_NE(h, nullptr);
        h->MakeCurrent();
        Testing::GlRenderer();
        // As the program draws: the first texture page (with the white pixel
        // of untextured drawing), the default shader and the normal blend.
        if (!TexturePage::current) new TexturePage();
        h->currentShader = primitiveShader;
        primitiveShader->Bind();
        h->SetBlendingFuncs(5, 6, 5, 6);
        StepFixture::SetUp();
        StandIn("log");
        vertex_format_startup();
    }
    void TearDown() override {
        vbuffer_destroy(background_ground_vbuffer);
        background_ground_vbuffer = -4;
        StepFixture::TearDown();
    }
};

TEST_F(BackgroundStartup, TheGroundIsAGridOfQuadsSizedByTheRenderDistance) {
    struct Case {
        VarType distance;
        size_t corners;  // 32 x 32 quads of two triangles, or none
        double side;     // quad side: the distance rounded down to 256s, over 16
    };
    const Case cases[] = {
        {VarType(int64_t(15000)), 6144, 928}, {VarType(int64_t(256)), 6144, 16},
        {VarType(int64_t(255)), 0, 0},        {VarType(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance.ToStr().ToQString().toStdString());
        vbuffer_destroy(background_ground_vbuffer);
        a->project_render_distance = c.distance;
        for (GroundMap& m : background_ground_maps) m.texture = VarType(int64_t(77)), m.animated = true;
        background_ground_startup();
        EXPECT_EQ(CallNames(), QStringList{"log"});
        ClearCalls();
        for (const GroundMap& m : background_ground_maps) {
            EXPECT_EQ(m.texture.ToInt(), -4);
            EXPECT_FALSE(m.animated);
            EXPECT_EQ(m.frames.Get(0).ToInt(), -4);
        }
        const std::vector<Vertex> corners = Readback::Corners(background_ground_vbuffer);
        ASSERT_EQ(corners.size(), c.corners);
        if (corners.empty()) continue;
        float minX = corners[0].x, maxX = corners[0].x, maxU = 0;
        for (const Vertex& v : corners) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), maxU = std::max(maxU, v.u);
            EXPECT_FLOAT_EQ(v.z, -0.01f);
        }
        EXPECT_FLOAT_EQ(minX, float(-16 * c.side));
        EXPECT_FLOAT_EQ(maxX, float(16 * c.side));
        // One texture repeat per 16 units.
        EXPECT_FLOAT_EQ(maxU, float(c.side / 16));
    }
}

TEST_F(BackgroundStartup, TheSkyGetsItsFogGradientAndForgetsItsMeshes) {
    background_sky_fog_vbuffer = background_sky_clouds_vbuffer = background_image_box_vbuffer = 5;
    background_sky_clouds_positions.Push(VarType(int64_t(1)));
    background_sky_startup();
    EXPECT_EQ(texture_width(background_sky_fog_texture), 1);
    EXPECT_EQ(texture_height(background_sky_fog_texture), 2048);
    // Opaque white below the ramp.
    EXPECT_EQ(texture_getpixel(background_sky_fog_texture, 0, 2040), 16777215);
    for (int64_t mesh : {background_sky_fog_vbuffer, background_sky_stars_vbuffer, background_sky_sun_vbuffer,
                         background_sky_clouds_vbuffer, background_image_sphere_vbuffer, background_image_box_vbuffer,
                         background_image_box_mapped_vbuffer})
        EXPECT_EQ(mesh, -4);
    EXPECT_EQ(background_sky_clouds_positions.length, 0);
    texture_free(VarType(background_sky_fog_texture));
}

}  // namespace
}  // namespace CppProject
