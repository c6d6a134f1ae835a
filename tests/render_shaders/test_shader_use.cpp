// shader_use and the uniform setters: the common uniforms a draw receives,
// the values computed from the project's background and render settings,
// and the colour and sampler helpers.
#include "tests/render_shaders/shader_fixture.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/core/script.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "scripts/render/shaders/shaders.h"

#include <array>

extern "C" const CppProject::ScriptCallable zb_script_callable_shader_border_set;

namespace CppProject::Testing {
namespace {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

class ShaderUseTest : public ShaderTest {
  protected:
    void SetUp() override {
        ShaderTest::SetUp();
        ASSERT_TRUE(shader_startup());
        app& a = *AppInstance;
        a.background_time = 0;
        a.background_wind = VarType(false);
        a.background_wind_direction = VarType(0.0);
        a.background_fog_show = VarType(true);
        a.background_fog_realistic = VarType(true);
        a.background_fog_mist = VarType(true);
        a.render_fog_off = VarType(false);
        a.project_render_glint_speed = VarType(1.0);
        render_mode = 0;
        shader_mask = 0;
    }
    void TearDown() override {
        shader_clear();
        ShaderTest::TearDown();
    }
    // shader_use as the named shader's registry entry; its asset.
    const Shader* Use(const char* name) {
        const int64_t id = ShaderDetail::ShaderObject(name);
        render_shader_obj = VarType(id);
        shader_use(ScriptScope::FromId(id, -4));
        return ShaderAsset(name);
    }
};

TEST_F(ShaderUseTest, GlintScrollsWithTheBackgroundTime) {
    AppInstance->background_time = 800;
    const Shader* s = Use("shader_color_fog_lights");
    EXPECT_EQ(Read<Vec2>(s, "uGlintOffset"), (Vec2{0.5f, 1.0f}));
    EXPECT_EQ(Read<int32_t>(s, "uGlintEnabled"), 1);
    EXPECT_EQ(Read<float>(s, "uTime"), 800.0f);
    // No resource in use: no glint texture and no size.
    EXPECT_EQ(Read<Vec2>(s, "uGlintSize"), (Vec2{0, 0}));
}

TEST_F(ShaderUseTest, EveryDrawStartsFromTheNeutralCommonValues) {
    const Shader* s = Use("shader_border");
    EXPECT_EQ(Read<Vec4>(s, "uBlendColor"), (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(shader_blend_color, 16777215);
    EXPECT_FALSE(render_toon_active || render_cut_active);
    const auto taa = Read<std::array<float, 16>>(s, "uTAAMatrix");
    for (int i = 0; i < 16; i++) EXPECT_EQ(taa[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(Read<float>(s, "uSampleIndex"), 0.0f);
    EXPECT_EQ(Read<int32_t>(s, "uAlphaHash"), 0);
    // Names outside the common set reach only the shaders that register them.
    EXPECT_EQ(Read<float>(s, "uGamma"), 0.0f);
    EXPECT_EQ(Read<float>(Use("shader_color_fog_lights"), "uGamma"), 1.0f);
    const Shader* mask = Use("shader_draw_texture");
    EXPECT_EQ(Read<int32_t>(mask, "uMask"), 0);
    shader_mask = 3;
    Use("shader_draw_texture");
    EXPECT_EQ(Read<int32_t>(mask, "uMask"), 1);
}

TEST_F(ShaderUseTest, FogAndMistFollowTheBackgroundAndThePass) {
    struct Case {
        const char* name;
        int64_t mode;
        bool fogOff, realistic;
        int32_t fog, mist;
    };
    const Case cases[] = {
        {"ordinary pass", 0, false, true, 1, 1},
        {"render mode 4", 4, false, true, 0, 0},
        {"render mode 29", 29, false, true, 0, 0},
        {"fog switched off for the render", 0, true, true, 0, 0},
        {"mist without realistic fog", 0, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        render_mode = c.mode;
        AppInstance->render_fog_off = VarType(c.fogOff);
        AppInstance->background_fog_realistic = VarType(c.realistic);
        const Shader* s = Use("shader_color_fog");
        EXPECT_EQ(Read<int32_t>(s, "uFogShow"), c.fog) << c.name;
        EXPECT_EQ(Read<int32_t>(s, "uMistShow"), c.mist) << c.name;
    }
}

TEST_F(ShaderUseTest, WindAndMistDrift) {
    app& a = *AppInstance;
    a.background_time = 60;
    a.background_wind_speed = VarType(2.0);
    a.background_wind = VarType(false);
    const Shader* s = Use("shader_color_fog");
    EXPECT_EQ(Read<float>(s, "uWindSpeed"), 0.0f);
    EXPECT_EQ(Read<Vec2>(s, "uWindDirection"), (Vec2{0, 1}));
    EXPECT_EQ(Read<Vec3>(s, "uMistWind"), (Vec3{0, 0, 0}));
    a.background_wind = VarType(true);
    Use("shader_color_fog");
    EXPECT_EQ(Read<float>(s, "uWindSpeed"), 2.0f);
    // drift = 60 / 60 * 24 along -y for a wind from direction 0.
    const Vec3 mist = Read<Vec3>(s, "uMistWind");
    EXPECT_NEAR(mist[0], 0, 1e-6);
    EXPECT_NEAR(mist[1], -24, 1e-5);
}

TEST_F(ShaderUseTest, SubsurfaceSharpnessCurves) {
    const struct {
        double sharpness, highlight;
        float sharpnessSent, highlightSent;
    } cases[] = {{0, 0, 1, 1}, {0.5, 1, 1.5f, 0}};
    for (const auto& c : cases) {
        AppInstance->project_render_subsurface_sharpness = VarType(c.sharpness);
        AppInstance->project_render_subsurface_highlight = VarType(c.highlight);
        const Shader* s = Use("shader_color_fog_lights");
        EXPECT_FLOAT_EQ(Read<float>(s, "uSSSSharpness"), c.sharpnessSent);
        EXPECT_FLOAT_EQ(Read<float>(s, "uSSSHighlight"), c.highlightSent);
    }
}

TEST_F(ShaderUseTest, ColourHelperAndNamedSetters) {
    const Shader* s = Use("shader_border");
    shader_set_uniform_color(shader_get_uniform(s->index, StringType::FromCStr("uColor")), VarType(int64_t(255)),
                             VarType(0.5));
    EXPECT_EQ(Read<Vec4>(s, "uColor"), (Vec4{1, 0, 0, 0.5f}));
    render_set_uniform_color(StringType::FromCStr("uColor"), VarType(int64_t(0xFF0000)), VarType(1.0));
    EXPECT_EQ(Read<Vec4>(s, "uColor"), (Vec4{0, 0, 1, 1}));
    // A name the shader lacks, and an array for an integer, change nothing.
    LogCapture log;
    render_set_uniform(StringType::FromCStr("uNotDeclared"), VarType(2.0));
    render_set_uniform_int(StringType::FromCStr("uAlphaHash"), VarType(ArrType()));
    EXPECT_EQ(Read<int32_t>(s, "uAlphaHash"), 0);
    render_set_uniform_vec2(StringType::FromCStr("uTexSize"), 3, 4);
    EXPECT_EQ(Read<Vec2>(s, "uTexSize"), (Vec2{3, 4}));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();

    EXPECT_GE(render_sampler_index(StringType::FromCStr("")), 0);
    Use("shader_blur");
    EXPECT_EQ(render_sampler_index(StringType::FromCStr("")), -1);
}

TEST_F(ShaderUseTest, TheShadersSetterRunsLastAsItsShaderObject) {
    // The border's setter, registered under its row before the registry is built.
    if (Asset::IndexByName("shader_border_set") < 0)
        new Script(QStringLiteral("shader_border_set"), 6506, zb_script_callable_shader_border_set);
    ASSERT_TRUE(shader_startup());
    render_width = 640;
    render_height = 480;
    const int64_t border = ShaderDetail::ShaderObject("shader_border");
    const Shader* s = Use("shader_border");
    EXPECT_EQ(Read<Vec2>(s, "uTexSize"), (Vec2{640, 480}));
    EXPECT_EQ(Read<Vec4>(s, "uColor"), (Vec4{1, 1, 0, 1}));
    // The selection drawing's first pass outlines in white.
    static_cast<Object*>(Asset::Find(border, AssetKey(AssetKind::Object, obj_shader::TypeNumber)))
        ->DynamicVar(MemberNameId("selection_pass")) = VarType(1.0);
    Use("shader_border");
    EXPECT_EQ(Read<Vec4>(s, "uColor"), (Vec4{1, 1, 1, 1}));
}

}  // namespace
}  // namespace CppProject::Testing
