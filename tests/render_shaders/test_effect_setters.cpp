// The effect setters: values computed from their arguments, the render
// globals and the camera, and neutral values while no camera renders.
#include "tests/render_shaders/shader_fixture.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_scope.h"
#include "scripts/render/shaders/shaders.h"

#include <array>
#include <cmath>

// The setters under test, reached as the renderers reach them.
namespace CppProject {
void shader_add_set(ScriptScope scope, const VarType& surface, double amount, const VarType& color, double power,
                    const StringType& mode);
void shader_blur_set(const VarType& kernel, double radius, double x, double y);
void shader_SMAA_Antialiasing_set(ScriptScope scope, const VarType& surface);
void shader_outline_object_set(ScriptScope scope);
void shader_noise_set(ScriptScope scope);
void shader_color_correction_set();
void shader_vignette_set();
}  // namespace CppProject

namespace CppProject::Testing {
namespace {

using Vec2 = std::array<float, 2>;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }
using Vec4 = std::array<float, 4>;

class SetterTest : public ShaderTest {
  protected:
    void SetUp() override {
        ShaderTest::SetUp();
        ASSERT_TRUE(shader_startup());
        AppInstance->render_camera = VarType(int64_t(-4));
        render_width = 1920;
        render_height = 1080;
    }
    void TearDown() override {
        shader_clear();
        ShaderTest::TearDown();
    }
    // Makes the shader current as a pass without common uniforms does.
    const Shader* Current(const char* name) {
        const int64_t id = ShaderDetail::ShaderObject(name);
        render_shader_obj = VarType(id);
        const Shader* s = ShaderAsset(name);
        shader_set(s->index);
        scope = ScriptScope::FromId(id, -4).self;
        return s;
    }
    ScriptScope Self() const { return ScriptScope(scope, -4); }
    Object* scope = nullptr;
};

TEST_F(SetterTest, AddTakesItsDefaultsAndNumbersTheBlendMode) {
    const Shader* s = Current("shader_add");
    shader_add_set(Self(), VarType(int64_t(-1)), 0.5, VarType(int64_t(16777215)), 1, StringType::FromCStr("add"));
    EXPECT_EQ(Read<Vec4>(s, "uBlendColor"), (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(Read<float>(s, "uAmount"), 0.5f);
    EXPECT_EQ(Read<float>(s, "uPower"), 1.0f);
    const struct {
        const char* mode;
        int32_t sent;
    } modes[] = {{"add", 1}, {"screen", 2}, {"overlay", 4}, {"normal", 0}, {"burn", -1}};
    for (const auto& m : modes) {
        shader_add_set(Self(), VarType(int64_t(-1)), 1, VarType(int64_t(255)), 2, StringType::FromCStr(m.mode));
        EXPECT_EQ(Read<int32_t>(s, "uBlendMode"), m.sent) << m.mode;
    }
}

TEST_F(SetterTest, BlurSamplesAndSmaaPower) {
    const Shader* blur = Current("shader_blur");
    for (const auto& [weights, samples] : {std::pair{9, 4}, std::pair{1, 0}}) {
        ArrType kernel;
        for (int i = 0; i < weights; i++) kernel.Push(VarType(0.1));
        shader_blur_set(VarType(kernel), 2, 1, 0);
        EXPECT_EQ(Read<int32_t>(blur, "uSamples"), samples);
    }
    EXPECT_EQ(Read<Vec2>(blur, "uScreenSize"), (Vec2{1920, 1080}));
    const Shader* smaa = Current("shader_SMAA_Antialiasing");
    for (const auto& [power, sent] : {std::pair{1.0, 0.0f}, std::pair{0.0, 7.5f}}) {
        AppInstance->project_render_smaa_power = VarType(power);
        shader_SMAA_Antialiasing_set(Self(), VarType(int64_t(-1)));
        EXPECT_EQ(Read<float>(smaa, "uPower"), sent);
    }
}

TEST_F(SetterTest, OutlineScaleAndGrainSize) {
    const Shader* outline = Current("shader_outline_object");
    render_height = 540;
    outline_size_max = 10;
    shader_outline_object_set(Self());
    EXPECT_EQ(Read<float>(outline, "uScale"), 0.5f);
    EXPECT_EQ(Read<float>(outline, "uMaxSize"), 5.5f);
    EXPECT_FLOAT_EQ(Read<float>(outline, "uLogFar"), float(std::log(5001.0)));
    EXPECT_EQ(Read<int32_t>(outline, "uNoiseOn"), 0);
}

TEST_F(SetterTest, GrainSizeFollowsTheCameraAndTheRenderSize) {
    const TypeInfo* type = FindTypeInfo(obj_timeline::TypeNumber);
    for (const char* event : {type->createEvent, type->destroyEvent})
        if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
    auto* camera = new obj_timeline();
    ArrType values;
    for (int i = 0; i < 150; i++) values.Push(VarType(0.0));
    values.data[117] = VarType(2.0);  // grain size
    camera->value = VarType(std::move(values));
    AppInstance->render_camera = VarType(camera->id);
    const Shader* noise = Current("shader_noise");
    shader_noise_set(Self());
    EXPECT_EQ(Read<Vec2>(noise, "uSize"), (Vec2{480, 480}));
    AppInstance->render_camera = VarType(int64_t(-4));
    Object::Destroy(camera);
}

TEST_F(SetterTest, WithoutACameraTheEffectsGetNeutralValues) {
    const Shader* noise = Current("shader_noise");
    LogCapture log;
    shader_noise_set(Self());
    EXPECT_EQ(Read<Vec2>(noise, "uSize"), (Vec2{0, 0}));
    const Shader* correction = Current("shader_color_correction");
    shader_color_correction_set();
    EXPECT_EQ(Read<float>(correction, "uContrast"), 1.0f);
    const Shader* vignette = Current("shader_vignette");
    shader_vignette_set();
    EXPECT_EQ(Read<float>(vignette, "uStrength"), 0.0f);
    EXPECT_TRUE(log.Lines().filter("Invalid id").isEmpty());
}

}  // namespace
}  // namespace CppProject::Testing
