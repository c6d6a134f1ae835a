// The render foundation's costs: the walls of a 64 x 64 skin's pixels, an
// icosphere of subdivision 5, and shader_use with every common uniform,
// material, subsurface and glint value declared by the program.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/shader.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>

namespace CppProject {
namespace {

const char* const Vertex = "attribute vec3 in_Position;\nvoid main()\n{\n\tgl_Position = vec4(in_Position, 1.0);\n}\n";

// The scene program's declarations of the names shader_use sends.
const char* const Fragment =
    "uniform vec4 uBlendColor;\nuniform float uTime;\nuniform int uWindEnable;\nuniform int uWindTerrain;\n"
    "uniform float uWindSpeed;\nuniform float uWindStrength;\nuniform vec2 uWindDirection;\n"
    "uniform float uWindDirectionalSpeed;\nuniform float uWindDirectionalStrength;\nuniform int uFogShow;\n"
    "uniform int uFogHeightShow;\nuniform vec4 uFogColor;\nuniform float uFogDistance;\nuniform float uFogSize;\n"
    "uniform float uFogHeight;\nuniform float uFogHeightSize;\nuniform float uFogHeightOffset;\n"
    "uniform vec4 uFogHeightColor;\nuniform int uFogRealistic;\nuniform vec3 uFogSunDirection;\n"
    "uniform vec4 uFogSunColor;\nuniform int uMistShow;\nuniform float uMistHeight;\nuniform float uMistThickness;\n"
    "uniform float uMistDensity;\nuniform float uMistScale;\nuniform float uMistCoverage;\nuniform vec4 uMistColor;\n"
    "uniform vec3 uMistWind;\nuniform int uFogDome;\nuniform vec3 uCameraPosition;\nuniform mat4 uTAAMatrix;\n"
    "uniform float uSampleIndex;\nuniform int uAlphaHash;\nuniform int uCutCount;\nuniform vec2 uTextureOffset;\n"
    "uniform float uDefaultEmissive;\nuniform float uDefaultSubsurface;\nuniform float uRoughness;\n"
    "uniform float uMetallic;\nuniform float uClearcoat;\nuniform float uClearcoatRoughness;\n"
    "uniform float uLightFalloff;\nuniform float uLightWrap;\nuniform float uSSSStrength;\n"
    "uniform float uSSSSharpness;\nuniform float uSSSDesaturation;\nuniform float uSSSColorThreshold;\n"
    "uniform float uSSSHighlight;\nuniform float uSSSHighlightStrength;\nuniform float uSSSHighlightSharpness;\n"
    "uniform float uSSSHighlightDesaturation;\nuniform float uSSSHighlightColorThreshold;\n"
    "uniform float uSSSHighQuality;\nuniform float uAbsorption;\nuniform int uUseNormalMap;\nuniform int uToon;\n"
    "uniform int uGlintEnabled;\nuniform vec2 uGlintOffset;\nuniform vec2 uGlintSize;\n"
    "uniform float uGlintStrength;\nuniform float uGamma;\nuniform sampler2D uTexture;\n"
    "uniform sampler2D uGlintTexture;\n"
    "void main()\n{\n\tgl_FragColor = uBlendColor * texture2D(uTexture, uGlintOffset) * uTime;\n}\n";

void Context() {
    static const bool made = [] {
        static int argc = 1;
        static char name[] = "bench_render";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
        (new GraphicsApiHandler())->Init(false);
        RegisterObjectTypes();
        new app();
        vertex_format_startup();
        return true;
    }();
    (void)made;
    graphicsHandler->MakeCurrent();
}

// The regions of a 64 x 64 skin that hold pixels: head, body and limbs, the
// lower limbs; the rest is empty.
VarType SkinGrid() {
    auto opaque = [](int x, int y) {
        return (y < 16 && x >= 8 && x < 56) || (y >= 16 && y < 32 && x < 56) || (y >= 48 && x >= 16 && x < 48) ||
               (y >= 32 && y < 48 && x >= 16 && x < 40);
    };
    ArrType grid;
    for (int x = 0; x < 64; x++) {
        ArrType column;
        for (int y = 0; y < 64; y++) column.Push(VarType(opaque(x, y) ? 1.0 : 0.0));
        grid.Push(VarType(std::move(column)));
    }
    return VarType(std::move(grid));
}

void PixelExtrusionOfASkin(benchmark::State& state) {
    Context();
    VarType args[2] = {SkinGrid(), VarType(VecType(0, 0, 0))};
    for (auto _ : state) {
        const int64_t buffer = vbuffer_start();
        vbuffer_add_pixels(VarArgs(args, args + 2));
        vbuffer_done(VarArgs());
        state.PauseTiming();
        vbuffer_destroy(buffer);
        state.ResumeTiming();
    }
}
BENCHMARK(PixelExtrusionOfASkin)->Unit(benchmark::kMillisecond);

void IcosphereSubdivision5(benchmark::State& state) {
    Context();
    VarType args[7] = {VarType(8.0),   VarType(VecType(0, 0)), VarType(VecType(1, 1)), VarType(5.0),
                       VarType(true), VarType(false),         VarType(0.0)};
    for (auto _ : state) {
        const VarType buffer = vbuffer_create_icosphere(VarArgs(args, args + 7));
        state.PauseTiming();
        vbuffer_destroy(buffer.ToInt());
        state.ResumeTiming();
    }
}
BENCHMARK(IcosphereSubdivision5)->Unit(benchmark::kMillisecond);

void ShaderUseWithTheFullUniformSet(benchmark::State& state) {
    Context();
    static Shader* program = [] {
        auto* s = new Shader(QStringLiteral("shader_color_fog_lights"), 145);
        s->LoadSources(Vertex, Fragment, false);
        return s;
    }();
    if (!program->IsReady()) {
        state.SkipWithError("the benchmark program did not build");
        return;
    }
    shader_objects = VarType(ds_map_create());
    const int64_t id = new_shader(StringType::FromCStr("shader_color_fog_lights"));
    const ScriptScope scope = ScriptScope::FromId(id, -4);
    shader_material_uniforms(scope);
    toon_shader_uniforms(scope);
    for (const char* name : {"uGlintOffset", "uGlintSize", "uGlintEnabled", "uGlintStrength", "uGamma"})
        new_shader_uniform(scope, StringType::FromCStr(name));
    new_shader_sampler(scope, StringType::FromCStr("uGlintTexture"));
    AppInstance->background_fog_show = VarType(true);
    AppInstance->background_wind = VarType(true);
    render_shader_obj = VarType(id);
    for (auto _ : state) {
        shader_use(ScriptScope::FromId(id, -4));
        graphicsHandler->FlushBatches();
    }
    shader_clear();
}
BENCHMARK(ShaderUseWithTheFullUniformSet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
