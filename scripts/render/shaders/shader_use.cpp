// shader_use: binds a shader with every uniform of the common set given a
// defined value for this draw, then runs the shader's own setter.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/core/string_literal.h"
#include "scripts/render/shaders/shaders.h"

#include <cmath>

namespace CppProject {

namespace ShaderDetail {

bool HasUniform(int64_t uniformMap, const StringType& name) {
    const VarType handle = ds_map_find_value(uniformMap, VarType(name));
    return handle.IsNumeric() && handle.ToReal() > -1;
}

int64_t SamplerIndex(const ScriptScope& scope, const StringType& name) {
    const auto* self = static_cast<const obj_shader*>(scope.self);
    const VarType index = ds_map_find_value(self->sampler_map, VarType(name));
    return index.IsNumeric() ? index.ToInt() : -1;
}

}  // namespace ShaderDetail

namespace {

constexpr double DegToRad = 0.0174533;

void Float(const StringType& name, double value) { render_set_uniform(name, VarType(value)); }
void Int(const StringType& name, double value) { render_set_uniform_int(name, VarType(value)); }
void Color(const StringType& name, const VarType& color, double alpha) {
    render_set_uniform_color(name, color, VarType(alpha));
}
double Real(const VarType& v) { return v.ToReal(); }
double Flag(const VarType& v) { return v.ToBool() ? 1 : 0; }

// The armour glint texture of the resource in use; -4 without a resource.
int64_t GlintSprite() {
    const auto* res = static_cast<const obj_resource*>(
        Asset::Find(mc_res.ToInt(), AssetKey(AssetKind::Object, obj_resource::TypeNumber)));
    return res && res->IsLive() ? res->glint_armor_texture : -4;
}

}  // namespace

void shader_use(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_shader::TypeNumber)
        FatalError(QStringLiteral("shader_use runs on a shader object"));
    if (!AppInstance) FatalError(QStringLiteral("shader_use: the program state does not exist"));
    const obj_shader& self = *static_cast<const obj_shader*>(scope.self);
    const app& a = *AppInstance;
    const int64_t uniforms = self.uniform_map;
    auto has = [uniforms](const StringType& name) { return ShaderDetail::HasUniform(uniforms, name); };

    shader_set(self.shader);
    shader_blend_color = 16777215;
    shader_blend_alpha = 1;
    Color(ZB_LIT("uBlendColor"), VarType(int64_t(16777215)), 1);
    Float(ZB_LIT("uMetallic"), 0);
    Float(ZB_LIT("uRoughness"), 1);
    Float(ZB_LIT("uClearcoat"), 0);
    Float(ZB_LIT("uClearcoatRoughness"), 0.1);
    Int(ZB_LIT("uToon"), 0);
    render_toon_active = false;
    render_set_uniform(ZB_LIT("uTAAMatrix"), VarType(render_taa_matrix));
    Float(ZB_LIT("uSampleIndex"), render_sample_index);
    render_set_uniform_int(ZB_LIT("uAlphaHash"), render_alpha_hash);
    Int(ZB_LIT("uCutCount"), 0);
    render_cut_active = false;
    Int(ZB_LIT("uUseNormalMap"), 1);

    const double time = a.background_time;
    const double windOn = Flag(a.background_wind);
    const double direction = Real(a.background_wind_direction) * DegToRad;
    if (has(ZB_LIT("uTime"))) {
        Float(ZB_LIT("uTime"), time);
        Int(ZB_LIT("uWindEnable"), 0);
        Int(ZB_LIT("uWindTerrain"), 1);
        Float(ZB_LIT("uWindSpeed"), Real(a.background_wind) * Real(a.background_wind_speed));
        Float(ZB_LIT("uWindStrength"), Real(a.background_wind_strength) * Flag(a.setting_wind_enabled));
        render_set_uniform_vec2(ZB_LIT("uWindDirection"), std::sin(direction), std::cos(direction));
        Float(ZB_LIT("uWindDirectionalSpeed"),
              Real(a.background_wind) * Real(a.background_wind_directional_speed) * 0.1 * time);
        Float(ZB_LIT("uWindDirectionalStrength"), Real(a.background_wind) *
                                                      Real(a.background_wind_directional_strength) *
                                                      Flag(a.setting_wind_enabled));
    }

    if (has(ZB_LIT("uFogShow"))) {
        const bool fog =
            a.background_fog_show.ToBool() && !a.render_fog_off.ToBool() && render_mode != 4 && render_mode != 29;
        const bool realistic = a.background_fog_realistic.ToBool();
        Int(ZB_LIT("uFogShow"), fog);
        Int(ZB_LIT("uFogHeightShow"), fog && a.background_fog_height_show.ToBool());
        Color(ZB_LIT("uFogColor"), a.background_fog_object_color_final, 1);
        Int(ZB_LIT("uFogRealistic"), realistic);
        const VecType& sun = a.sun_direction;
        render_set_uniform_vec3(ZB_LIT("uFogSunDirection"), sun.v[0], sun.v[1], sun.v[2]);
        Color(ZB_LIT("uFogSunColor"), VarType(a.background_sunlight_color_final),
              Real(a.background_fog_sun_glow) * (1 - Real(a.background_night_alpha)));
        Int(ZB_LIT("uMistShow"), fog && realistic && a.background_fog_mist.ToBool());
        Float(ZB_LIT("uMistHeight"), Real(a.background_fog_mist_height));
        Float(ZB_LIT("uMistThickness"), Real(a.background_fog_mist_thickness));
        Float(ZB_LIT("uMistDensity"), Real(a.background_fog_mist_amount) * 0.02);
        Float(ZB_LIT("uMistScale"), Real(a.background_fog_mist_size));
        Float(ZB_LIT("uMistCoverage"), Real(a.background_fog_mist_coverage));
        Color(ZB_LIT("uMistColor"), a.background_fog_mist_color, 1);
        const double drift = time / 60 * 24 * windOn;
        render_set_uniform_vec3(ZB_LIT("uMistWind"), -std::sin(direction) * drift, -std::cos(direction) * drift, 0);
        Int(ZB_LIT("uFogDome"), 0);
        Float(ZB_LIT("uFogDistance"), Real(a.background_fog_distance));
        Float(ZB_LIT("uFogSize"), Real(a.background_fog_size));
        Float(ZB_LIT("uFogHeight"), Real(a.background_fog_height));
        Float(ZB_LIT("uFogHeightSize"), Real(a.background_fog_height_size));
        Float(ZB_LIT("uFogHeightOffset"), Real(a.background_fog_height_offset));
        Color(ZB_LIT("uFogHeightColor"), VarType(a.background_fog_height_color_final), 1);
    }

    if (has(ZB_LIT("uCameraPosition")))
        render_set_uniform_vec3(ZB_LIT("uCameraPosition"), render_camera_position.v[0], render_camera_position.v[1],
                                render_camera_position.v[2]);
    Float(ZB_LIT("uLightFalloff"), Real(a.project_render_light_falloff));
    Float(ZB_LIT("uLightWrap"), Real(a.project_render_light_wrap));

    // Each sent only when the shader has it.
    const struct {
        const StringType& name;
        double value;
    } settings[] = {
        {ZB_LIT("uDefaultEmissive"), Real(a.project_render_block_emissive)},
        {ZB_LIT("uDefaultSubsurface"), Real(a.project_render_block_subsurface)},
        {ZB_LIT("uShadowBlurSample"), Real(a.project_render_shadows_blur_sample)},
        {ZB_LIT("uBias"), Real(a.project_render_shadows_bias)},
        {ZB_LIT("uSSSHighQuality"), Real(a.project_render_subsurface_quality)},
        {ZB_LIT("uSSSStrength"), Real(a.project_render_subsurface_strength)},
        {ZB_LIT("uAbsorption"), Real(a.project_render_subsurface_absorption)},
        {ZB_LIT("uSSSSharpness"), 1 + 2 * std::pow(Real(a.project_render_subsurface_sharpness), 2)},
        {ZB_LIT("uSSSDesaturation"), Real(a.project_render_subsurface_desaturation)},
        {ZB_LIT("uSSSColorThreshold"), Real(a.project_render_subsurface_colorthreshold)},
        {ZB_LIT("uSSSHighlight"), 1 - Real(a.project_render_subsurface_highlight)},
        {ZB_LIT("uSSSHighlightStrength"), Real(a.project_render_subsurface_highlight_strength)},
        {ZB_LIT("uSSSHighlightSharpness"), 1 + 2 * std::pow(Real(a.project_render_subsurface_highlight_sharpness), 2)},
        {ZB_LIT("uSSSHighlightDesaturation"), Real(a.project_render_subsurface_highlight_desaturation)},
        {ZB_LIT("uSSSHighlightColorThreshold"), Real(a.project_render_subsurface_highlight_colorthreshold)},
    };
    for (const auto& s : settings)
        if (has(s.name)) Float(s.name, s.value);

    if (has(ZB_LIT("uGlintEnabled"))) {
        const int64_t glint = GlintSprite();
        const int64_t sampler = ShaderDetail::SamplerIndex(scope, ZB_LIT("uGlintTexture"));
        texture_set_stage(sampler, sprite_get_texture(glint, 0));
        gpu_set_tex_repeat_ext(sampler, true);
        texture_set_interpolation_ext(sampler, true);
        // No resource in use: no texture and no size.
        const double width = sprite_exists(glint) ? double(sprite_get_width(glint)) : 0;
        const double height = sprite_exists(glint) ? double(sprite_get_height(glint)) : 0;
        render_set_uniform_vec2(ZB_LIT("uGlintSize"), 2 * width, 2 * height);
        const double speed = Real(a.project_render_glint_speed);
        render_set_uniform_vec2(ZB_LIT("uGlintOffset"), time * 0.000625 * speed, time * 0.00125 * speed);
        Int(ZB_LIT("uGlintEnabled"), 1);
        Float(ZB_LIT("uGlintStrength"), Real(a.project_render_glint_strength));
        Float(ZB_LIT("uGamma"), render_gamma);
    }

    Int(ZB_LIT("uMask"), shader_mask > 0 ? 1 : 0);
    if (has(ZB_LIT("uTextureOffset"))) render_set_uniform_vec2(ZB_LIT("uTextureOffset"), 0, 0);

    const int64_t setter = self.script.ToInt();
    if (setter > -1) {
        VarType callee(setter);
        script_execute(scope, VarArgs(&callee, &callee + 1));
    }
}

ZB_SCRIPT(shader_use);

}  // namespace CppProject
