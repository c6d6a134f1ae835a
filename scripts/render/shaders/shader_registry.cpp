// The shader registry: one obj_shader per shader with its uniform and sampler
// maps and setter, built once at start-up, the compile check with its
// failure path, and the two resets the renderers call around drawing.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/app/run_program.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "scripts/render/shaders/shader_table.h"
#include "scripts/render/shaders/shaders.h"

#include <QStringList>

namespace CppProject {

namespace {

obj_shader& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_shader::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a shader object").arg(QLatin1String(script)));
    return *static_cast<obj_shader*>(scope.self);
}

obj_shader* ShaderObjectOf(int64_t id) {
    auto* o = static_cast<obj_shader*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_shader::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

void Register(const ScriptScope& scope, std::initializer_list<const char*> uniforms,
              std::initializer_list<const char*> samplers) {
    for (const char* u : uniforms) new_shader_uniform(scope, StringType::FromCStr(u));
    for (const char* s : samplers) new_shader_sampler(scope, StringType::FromCStr(s));
}

QString YesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

// A shader asset whose program was never found: nothing was translated.
bool ProgramMissing(int64_t asset) {
    const auto* s = static_cast<const Shader*>(Asset::FindOfKind(asset, AssetKind::Shader));
    return !s || (!s->IsReady() && s->vertexCode.isEmpty() && s->fragmentCode.isEmpty());
}

[[noreturn]] void CompileFailure() {
    LogWrite(QStringLiteral("Shader compilation failed"));
    const StringType url = drivers_url_get();
    LogWrite(QStringLiteral("Try updating your graphics drivers: ") + url.ToQString());
    if (show_question(ZB_LIT("Some shaders failed to compile.\nCheck that your graphics drivers are up-to-date and "
                             "restart Tav Razezud.\n\nOpen support article about updating graphics drivers?")))
        lib_open_url(url);
    game_end();
}

void RunBlock(const ShaderDetail::ShaderBlock& block) {
    const int64_t asset = Asset::IndexByName(QString::fromLatin1(block.shader));
    if (!ds_map_exists(shader_objects.ToInt(), VarType(asset))) return;
    const ScriptScope scope = ScriptScope::FromId(ds_map_find_value(shader_objects.ToInt(), VarType(asset)).ToInt(), -4);
    if (block.groups & ShaderDetail::GroupMaterial) shader_material_uniforms(scope);
    if (block.groups & ShaderDetail::GroupToon) toon_shader_uniforms(scope);
    Register(scope, block.uniforms, block.samplers);
    if (block.groups & ShaderDetail::GroupAreaLight) area_light_shader_uniforms(scope);
    if (block.groups & ShaderDetail::GroupGobo) light_gobo_shader_uniforms(scope);
}

// The registry entry of a named shader as a scope for its registrations;
// a scope without self when the shader was never registered.
ScriptScope ScopeOf(const char* shaderName) {
    const int64_t id = ShaderDetail::ShaderObject(shaderName);
    return ScriptScope::FromId(id, -4);
}

}  // namespace

namespace ShaderDetail {

int64_t ShaderObject(const char* shaderName) {
    const int64_t asset = Asset::IndexByName(QString::fromLatin1(shaderName));
    const VarType id = ds_map_find_value(shader_objects.ToInt(), VarType(asset));
    return id.IsNumeric() && ShaderObjectOf(id.ToInt()) ? id.ToInt() : -4;
}

}  // namespace ShaderDetail

int64_t new_shader(const StringType& name) {
    auto* o = new obj_shader();
    o->name = name;
    o->shader = Asset::IndexByName(name.ToQString());
    o->script = VarType(Asset::IndexByName(name.ToQString() + QStringLiteral("_set")));
    o->uniform_map = ds_string_map_create();
    o->sampler_map = ds_string_map_create();
    const ScriptScope scope(o, -4);
    new_shader_sampler(scope, ZB_LIT("uTexture"));
    for (const char* u : ShaderDetail::CommonUniforms) new_shader_uniform(scope, StringType::FromCStr(u));
    ds_map_add(shader_objects.ToInt(), VarType(o->shader), VarType(o->id));
    return o->id;
}

void new_shader_uniform(ScriptScope scope, const StringType& name) {
    obj_shader& self = Self(scope, "new_shader_uniform");
    const int64_t handle = shader_get_uniform(self.shader, name);
    if (handle > -1) ds_map_add(self.uniform_map, VarType(name), VarType(handle));
}

void new_shader_sampler(ScriptScope scope, const StringType& name) {
    obj_shader& self = Self(scope, "new_shader_sampler");
    ds_map_add(self.sampler_map, VarType(name), VarType(shader_get_sampler_index(self.shader, name)));
}

bool shader_startup() {
    list_clip_x = list_clip_y = list_clip_width = list_clip_height = VarType(int64_t(0));
    shader_mask = 0;
    LogWrite(QStringLiteral("Shader init"));
    LogWrite(QStringLiteral("shaders_are_supported: ") + YesNo(shaders_are_supported()));
    if (!shaders_are_supported()) CompileFailure();

    shader_objects = VarType(ds_map_create());
    std::vector<int64_t> made;
    for (const char* name : ShaderDetail::RegisteredShaders) made.push_back(new_shader(StringType::FromCStr(name)));
    render_texture_from_surface = render_texture_filter = render_texture_mipmap = false;
    render_texture_width = render_texture_height = 0;

    // Newest first. A program that has not been written yet is named and
    // passed over, so that the interface, which needs none of these
    // programs, still starts; a program that exists and did not compile
    // ends the start-up.
    QStringList missing;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        const obj_shader& o = *ShaderObjectOf(*it);
        const bool compiled = shader_is_compiled(o.shader);
        LogWrite(o.name.ToQString() + QStringLiteral(" compiled: ") + YesNo(compiled));
        if (compiled) continue;
        if (!ProgramMissing(o.shader)) CompileFailure();
        missing.prepend(o.name.ToQString());
    }
    if (!missing.isEmpty()) {
        LogWrite(QStringLiteral("Shader compilation failed"));
        LogWrite(QStringLiteral("Shader programs missing (%1): %2").arg(missing.size()).arg(missing.join(", ")));
    }

    for (const ShaderDetail::ShaderBlock& block : ShaderDetail::ShaderBlocks) RunBlock(block);
    render_look_shader_uniforms();
    // Registering uniforms makes each program current in turn; the interface
    // goes on drawing with its own.
    if (graphicsHandler && graphicsHandler->currentShader != primitiveShader) shader_reset();
    return true;
}

void shader_material_uniforms(ScriptScope scope) {
    Register(scope, {"uDefaultEmissive", "uDefaultSubsurface"}, {"uTextureMaterial", "uTextureNormal"});
    Register(scope,
             {"uMaterialFormat", "uRoughness", "uMetallic", "uClearcoat", "uClearcoatRoughness", "uLightFalloff",
              "uLightWrap", "uEmissive", "uNormalStrength", "uSSS", "uSSSStrength", "uSSSRadius", "uSSSColor",
              "uSSSSharpness", "uSSSDesaturation", "uSSSColorThreshold", "uSSSHighlight", "uSSSHighlightStrength",
              "uSSSHighlightSharpness", "uSSSHighlightDesaturation", "uSSSHighlightColorThreshold", "uSSSHighQuality",
              "uAbsorption", "uIsWater", "uUseNormalMap", "uIgnore", "uIgnoreInt"},
             {});
}

void toon_shader_uniforms(ScriptScope scope) {
    Register(scope,
             {"uToon", "uToonParams", "uToonShadow", "uToonRim", "uToonMaps", "uToonFaceForward", "uToonFaceRight",
              "uToonCamera"},
             {"uTextureToonRamp", "uTextureToonFace"});
}

void area_light_shader_uniforms(ScriptScope scope) {
    Register(scope, {"uAreaOn", "uAreaTan", "uAreaSize", "uAreaNormal", "uAreaRight", "uAreaUp", "uKernel2D"}, {});
}

void light_gobo_shader_uniforms(ScriptScope scope) {
    Register(scope, {"uGoboOn", "uGoboMat", "uGoboOffset", "uGoboColors"}, {"uGoboTexture"});
}

void render_look_shader_uniforms() {
    if (const ScriptScope s = ScopeOf("shader_high_volumetric"); s.self) {
        Register(s, {"uMode"},
                 {"uDepthBuffer", "uNormalBuffer", "uCasterBuffer", "uShadowBuffer0", "uShadowBuffer1",
                  "uShadowBuffer2"});
        Register(s,
                 {"uShadowMat", "uShadowNear", "uShadowFar", "uShadowTexel", "uProjMatrix", "uProjMatrixInv",
                  "uViewMatrix", "uViewMatrixInv", "uNear", "uFar", "uScreenSize", "uNormalBufferScale",
                  "uLightDirection", "uLightColor", "uLightStrength", "uStrength", "uScatter", "uSteps", "uJitter",
                  "uMaxDistance", "uBias", "uAmbientColor", "uContactLength"},
                 {});
    }
    if (const ScriptScope s = ScopeOf("shader_tonemap"); s.self)
        Register(s, {"uAutoExposure", "uAutoKey", "uGrade", "uWhiteBalance", "uContrast", "uSaturation", "uKnee"}, {});
    if (const ScriptScope s = ScopeOf("shader_high_fog_apply"); s.self) {
        Register(s, {"uFogSunColor", "uMistColor", "uFogShadowed"}, {"uVolumetric"});
        Register(s, {"uFogShadeColor"}, {});
    }
    if (const ScriptScope s = ScopeOf("shader_high_light_sun_EX"); s.self)
        Register(s, {"uPCSS", "uCascadeSize", "uSunTan", "uShadowTexel"}, {});
}

void shader_clear() {
    gpu_set_mip_enable(0);
    shader_reset();
    render_texture_from_surface = render_texture_filter = render_texture_mipmap = false;
    render_texture_height = render_texture_width = 0;
}

void shader_reset_uniforms() {
    RenderUniformCaches& c = render_uniform_cache;
    const VarType unknown(int64_t(-4));
    for (VarType* v : {&c.colors_ext, &c.rgb_add, &c.rgb_sub, &c.hsb_add, &c.hsb_sub, &c.hsb_mul, &c.mix_color,
                       &c.mix_amount, &c.emissive, &c.metallic, &c.roughness, &c.normal_strength, &c.wind_enable,
                       &c.wind_terrain, &c.fog_show, &c.wind_strength, &c.sss, &c.sss_radius[0], &c.sss_radius[1],
                       &c.sss_radius[2], &c.sss_color, &c.glow, &c.glow_texture, &c.glow_color, &c.glint_enabled,
                       &c.back_faces})
        *v = unknown;
    c.ignore_key = CallScriptNamed("string_hash_to_int", {VarType(ZB_LIT("Main"))}, "CppProject::shader_reset_uniforms");
}

ZB_SCRIPT(shader_startup);
ZB_SCRIPT(new_shader);
ZB_SCRIPT(new_shader_uniform);
ZB_SCRIPT(new_shader_sampler);
ZB_SCRIPT(shader_material_uniforms);
ZB_SCRIPT(toon_shader_uniforms);
ZB_SCRIPT(area_light_shader_uniforms);
ZB_SCRIPT(light_gobo_shader_uniforms);
ZB_SCRIPT(render_look_shader_uniforms);
ZB_SCRIPT(shader_clear);
ZB_SCRIPT(shader_reset_uniforms);

}  // namespace CppProject
