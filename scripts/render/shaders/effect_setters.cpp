// The setters of the image effects and utility passes: each puts one
// effect's uniforms and textures into its shader, running as the shader's
// obj_shader, from its arguments, the camera of the render in progress, the
// render globals and the program's settings.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/log/log.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/render/shaders/shaders.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

// Keyframe value slots of the camera values the setters read.
enum CamSlot : int64_t {
    ALPHA = 13, RGB_ADD = 14, RGB_SUB = 15, RGB_MUL = 16, HSB_ADD = 17, HSB_SUB = 18, HSB_MUL = 19, MIX_COLOR = 20,
    MIX_PERCENT = 22, EMISSIVE = 23, CAM_CONTRAST = 106, CAM_BRIGHTNESS = 107, CAM_SATURATION = 108,
    CAM_VIBRANCE = 109, CAM_COLOR_INVERT = 110, CAM_COLOR_INVERT_INTENSITY = 111, CAM_COLOR_HUE = 112,
    CAM_COLOR_BURN = 113, CAM_GRAIN_STRENGTH = 115, CAM_GRAIN_SATURATION = 116, CAM_GRAIN_SIZE = 117,
    CAM_VIGNETTE_RADIUS = 119, CAM_VIGNETTE_SOFTNESS = 120, CAM_VIGNETTE_STRENGTH = 121, CAM_VIGNETTE_COLOR = 122,
    CAM_CA_BLUR_AMOUNT = 124, CAM_CA_DISTORT_CHANNELS = 125, CAM_CA_RED_OFFSET = 126, CAM_CA_GREEN_OFFSET = 127,
    CAM_CA_BLUE_OFFSET = 128, CAM_DISTORT_REPEAT = 130, CAM_DISTORT_ZOOM_AMOUNT = 131, CAM_DISTORT_AMOUNT = 132,
    CAM_VHS_DISTORTION = 145, CAM_VHS_NOISE = 146, CAM_VHS_SCANLINES = 147, CAM_VHS_CHROMA_SHIFT = 148,
};

// The current value of the render's camera in the slot. Without a live
// camera (render_camera -4) the effect gets its neutral value: white for the
// colour multipliers, 1 for the alpha, 0 otherwise.
VarType Cam(int64_t slot) {
    const VarType camera = AppInstance ? AppInstance->render_camera : VarType(int64_t(-4));
    const auto* tl = camera.IsNumeric() ? static_cast<const obj_timeline*>(Asset::Find(
                                              camera.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber)))
                                        : nullptr;
    if (tl && tl->IsLive() && tl->value.type == VarType::TArray && slot < tl->value.Arr()->length)
        return tl->value.Arr()->data[slot];
    if (slot == RGB_MUL || slot == HSB_MUL) return VarType(int64_t(16777215));
    return VarType(slot == ALPHA ? 1.0 : 0.0);
}
double CamReal(int64_t slot) { return Cam(slot).ToReal(); }

void Float(const StringType& name, double v) { render_set_uniform(name, VarType(v)); }
void Int(const StringType& name, double v) { render_set_uniform_int(name, VarType(v)); }
void Color(const StringType& name, const VarType& color, double alpha = 1) {
    render_set_uniform_color(name, color, VarType(alpha));
}
void Screen(const StringType& name) { render_set_uniform_vec2(name, render_width, render_height); }

// Binds a texture to the named sampler of self; the flags (filter, repeat)
// are set only where given (-1 leaves a flag as it is).
void Bind(const ScriptScope& scope, const StringType& sampler, int64_t texture, int filter = -1, int repeat = -1) {
    const int64_t index = ShaderDetail::SamplerIndex(scope, sampler);
    texture_set_stage(index, texture);
    if (filter >= 0) gpu_set_tex_filter_ext(index, filter != 0);
    if (repeat >= 0) gpu_set_tex_repeat_ext(index, repeat != 0);
}
void BindSurface(const ScriptScope& scope, const StringType& sampler, const VarType& surface, int filter = -1,
                 int repeat = -1) {
    Bind(scope, sampler, surface.IsNumeric() ? surface_get_texture(surface.ToInt()) : -1, filter, repeat);
}

}  // namespace

void shader_add_set(ScriptScope scope, const VarType& surface, double amount, const VarType& color, double power,
                    const StringType& mode) {
    // The blend modes as the effect shaders number them.
    static const char* const modes[] = {"normal", "add", "screen", "multiply", "overlay"};
    int64_t index = -1;
    for (int i = 0; i < 5; i++)
        if (mode.EqualCStr(modes[i])) index = i;
    BindSurface(scope, ZB_LIT("uAddTexture"), surface, 0);
    Float(ZB_LIT("uAmount"), amount);
    Color(ZB_LIT("uBlendColor"), color);
    Int(ZB_LIT("uBlendMode"), double(index));
    Float(ZB_LIT("uPower"), power);
}

void shader_bilateral_blur_set(ScriptScope scope, const VarType& surface) {
    BindSurface(scope, ZB_LIT("uIndirectTex"), surface, -1, 0);
    BindSurface(scope, ZB_LIT("uDepthBuffer"), render_depth_surface, -1, 0);
    BindSurface(scope, ZB_LIT("uNormalBuffer"), render_normal_surface, -1, 0);
    Float(ZB_LIT("uDepthSigma"), 120);
    Float(ZB_LIT("uNormalSigma"), 32);
    const double strength = AppInstance ? AppInstance->project_render_indirect_denoiser_strength.ToReal() : 0;
    Float(ZB_LIT("uBilateralRadius"), strength * 0.021 * (render_height / 480) * random_range(0.75, 1.25));
    Float(ZB_LIT("uNormalBufferScale"), 8);
    Screen(ZB_LIT("uScreenSize"));
}

void shader_blur_set(const VarType& kernel, double radius, double x, double y) {
    Screen(ZB_LIT("uScreenSize"));
    render_set_uniform(ZB_LIT("uKernel"), kernel);
    const int64_t n = kernel.type == VarType::TArray ? kernel.Arr()->length : 0;
    Int(ZB_LIT("uSamples"), std::trunc(double(n) * 0.5));
    Float(ZB_LIT("uRadius"), radius);
    render_set_uniform_vec2(ZB_LIT("uDirection"), x, y);
}

void shader_border_set(ScriptScope scope) {
    static const int64_t passName = MemberNameId(QStringLiteral("selection_pass"));
    const double pass = scope.self ? scope.self->DynamicVar(passName).ToReal() : 0;
    Screen(ZB_LIT("uTexSize"));
    Color(ZB_LIT("uColor"), VarType(int64_t(pass == 1 ? 16777215 : 65535)));
}

void shader_ca_set() {
    Float(ZB_LIT("uBlurAmount"), CamReal(CAM_CA_BLUR_AMOUNT) * render_sample_jitter);
    render_set_uniform_vec3(ZB_LIT("uColorOffset"), CamReal(CAM_CA_RED_OFFSET), CamReal(CAM_CA_GREEN_OFFSET),
                            CamReal(CAM_CA_BLUE_OFFSET));
    Int(ZB_LIT("uDistortChannels"), CamReal(CAM_CA_DISTORT_CHANNELS));
}

void shader_clip_set(double x, double y, double width, double height) {
    ArrType box;
    for (double v : {x, y, width, height}) box.Push(VarType(v));
    render_set_uniform(ZB_LIT("uBox"), VarType(std::move(box)));
    ArrType screen;
    screen.Push(VarType(1.0));
    screen.Push(VarType(1.0));
    render_set_uniform(ZB_LIT("uScreenSize"), VarType(std::move(screen)));
}

void shader_color_camera_set() {
    Float(ZB_LIT("uEmissive"), CamReal(EMISSIVE));
    Color(ZB_LIT("uBlendColor"), Cam(RGB_MUL), CamReal(ALPHA));
    Color(ZB_LIT("uRGBAdd"), Cam(RGB_ADD));
    Color(ZB_LIT("uRGBSub"), Cam(RGB_SUB));
    Color(ZB_LIT("uHSBAdd"), Cam(HSB_ADD));
    Color(ZB_LIT("uHSBSub"), Cam(HSB_SUB));
    Color(ZB_LIT("uHSBMul"), Cam(HSB_MUL));
    Color(ZB_LIT("uMixColor"), Cam(MIX_COLOR), CamReal(MIX_PERCENT));
}

void shader_color_correction_set() {
    Float(ZB_LIT("uContrast"), CamReal(CAM_CONTRAST) + 1);
    Float(ZB_LIT("uBrightness"), CamReal(CAM_BRIGHTNESS));
    Float(ZB_LIT("uSaturation"), CamReal(CAM_SATURATION));
    Float(ZB_LIT("uVibrance"), CamReal(CAM_VIBRANCE));
    Float(ZB_LIT("uInvert"), CamReal(CAM_COLOR_INVERT));
    Float(ZB_LIT("uInvertBlend"), CamReal(CAM_COLOR_INVERT_INTENSITY));
    Float(ZB_LIT("uHue"), CamReal(CAM_COLOR_HUE) * 100);
    Float(ZB_LIT("uColorBurn"), CamReal(CAM_COLOR_BURN));
}

void shader_color_fog_lights_set() {
    if (!AppInstance) FatalError(QStringLiteral("shader_color_fog_lights_set: the program state does not exist"));
    const app& a = *AppInstance;
    Int(ZB_LIT("uIsGround"), 0);
    Int(ZB_LIT("uIsSky"), 0);
    Int(ZB_LIT("uColorsExt"), 0);
    render_set_uniform(ZB_LIT("uSunDirection"), VarType(a.sun_direction));
    Int(ZB_LIT("uLightAmount"), double(std::min<int64_t>(a.light_count, 64)));
    render_set_uniform(ZB_LIT("uLightData"), VarType(a.light_data));
    Color(ZB_LIT("uAmbientColor"), VarType(a.background_ambient_color_final));
    Float(ZB_LIT("uEmissive"), 0);
    Color(ZB_LIT("uFallbackColor"), render_background > 0 ? a.background_sky_color_final : VarType(int64_t(0)));
    Int(ZB_LIT("uTonemapper"), double(render_tonemapper));
    const double scale =
        CallScriptNamed("render_low_exposure_scale", {}, "CppProject::shader_color_fog_lights_set").ToReal();
    Float(ZB_LIT("uExposure"), render_exposure * scale);
    Float(ZB_LIT("uGamma"), render_gamma);
    CallScriptNamed("render_glow_low_set", {}, "CppProject::shader_color_fog_lights_set");
}

void shader_depth_point_set() {
    render_set_uniform(ZB_LIT("uEye"), VarType(render_view_eye));
    Float(ZB_LIT("uNear"), render_view_near);
    Float(ZB_LIT("uFar"), render_view_far);
    Float(ZB_LIT("uParaboloid"), 0);
    render_set_uniform(ZB_LIT("uLightPos"), VarType(render_light_position));
    Float(ZB_LIT("uLightRange"), render_light_range);
    Int(ZB_LIT("uHemisphere"), 0);
}

void shader_depth_set() {
    Float(ZB_LIT("uNear"), render_view_near);
    Float(ZB_LIT("uFar"), render_view_far);
    Float(ZB_LIT("uIsCamera"), render_depth_is_camera ? 1 : 0);
}

void shader_distort_set() {
    Float(ZB_LIT("uDistortAmount"), CamReal(CAM_DISTORT_AMOUNT));
    Int(ZB_LIT("uRepeatImage"), CamReal(CAM_DISTORT_REPEAT));
    Float(ZB_LIT("uZoomAmount"), CamReal(CAM_DISTORT_ZOOM_AMOUNT));
}

void shader_motion_velocity_set() {
    render_set_uniform(ZB_LIT("uMBViewProj"), VarType(render_motion_view_proj));
    render_set_uniform(ZB_LIT("uMBPrevViewProj"), VarType(render_motion_prev_view_proj));
    Screen(ZB_LIT("uMBScreenSize"));
    Float(ZB_LIT("uMBScale"), render_motion_scale);
    Float(ZB_LIT("uMBMaxLength"), render_motion_max_length);
    render_set_uniform(ZB_LIT("uMBDelta"), VarType(MatrixType(Matrix::Identity())));
}

void shader_noise_set(ScriptScope scope) {
    BindSurface(scope, ZB_LIT("uNoiseBuffer"), render_grain_surface, 1, 1);
    Screen(ZB_LIT("uScreenSize"));
    Float(ZB_LIT("uStrength"), CamReal(CAM_GRAIN_STRENGTH));
    Float(ZB_LIT("uSaturation"), CamReal(CAM_GRAIN_SATURATION));
    const double m = std::max(CppProject::ceil(render_width * 0.125), CppProject::ceil(render_height * 0.125));
    const double size = m * CamReal(CAM_GRAIN_SIZE);
    ArrType pair;
    pair.Push(VarType(size));
    pair.Push(VarType(size));
    render_set_uniform(ZB_LIT("uSize"), VarType(std::move(pair)));
}

void shader_outline_object_set(ScriptScope scope) {
    BindSurface(scope, ZB_LIT("uMask"), outline_mask_surface, 0, 0);
    BindSurface(scope, ZB_LIT("uIdBuffer"), outline_id_surface, 0, 0);
    const bool noise = outline_noise_any && outline_noise_surface.IsNumeric() &&
                       surface_exists(outline_noise_surface.ToInt());
    // The sampler is never left empty: without noise it reads the mask again.
    BindSurface(scope, ZB_LIT("uNoiseBuffer"), noise ? outline_noise_surface : outline_mask_surface, 0, 0);
    Int(ZB_LIT("uNoiseOn"), noise ? 1 : 0);
    Screen(ZB_LIT("uScreenSize"));
    Float(ZB_LIT("uScale"), render_height / 1080);
    Float(ZB_LIT("uMaxSize"), render_height / 1080 * outline_size_max + 0.5);
    Float(ZB_LIT("uLogFar"), std::log(render_far_clip + 1));
}

void shader_outline_set(double width, double height, double radius) {
    render_set_uniform_vec2(ZB_LIT("uTexSize"), width, height);
    Float(ZB_LIT("uRadius"), radius);
}

// Where a texture lies in what its sampler reads: its place on a texture page
// (left, top, width, height in page units), or the whole texture.
VarType TextureRegion(int64_t texture) {
    ArrType region;
    const TexturePageEntry* entry = texture > 0 ? TexturePageEntry::Find(texture) : nullptr;
    for (int i = 0; i < 4; ++i) region.Push(VarType(entry ? entry->uv[i] : i < 2 ? 0.0 : 1.0));
    return VarType(std::move(region));
}

void shader_palette_set(ScriptScope scope, int64_t palette, int64_t key) {
    const int64_t paletteTexture = sprite_get_texture(palette, 0), keyTexture = sprite_get_texture(key, 0);
    Bind(scope, ZB_LIT("uPalette"), paletteTexture, 0);
    Bind(scope, ZB_LIT("uPaletteKey"), keyTexture, 0);
    Float(ZB_LIT("uPaletteSize"), double(sprite_get_width(palette)));
    render_set_uniform(ZB_LIT("uPaletteRegion"), TextureRegion(paletteTexture));
    render_set_uniform(ZB_LIT("uPaletteKeyRegion"), TextureRegion(keyTexture));
}

void shader_remove_background_set(ScriptScope scope, const VarType& previous, const VarType& alpha) {
    BindSurface(scope, ZB_LIT("uPrevSurface"), previous, -1, 0);
    BindSurface(scope, ZB_LIT("uAlphaSurface"), alpha, -1, 0);
}

void shader_SMAA_Antialiasing_set(ScriptScope scope, const VarType& surface) {
    BindSurface(scope, ZB_LIT("uScreen"), surface);
    const double power = AppInstance ? AppInstance->project_render_smaa_power.ToReal() : 0;
    Float(ZB_LIT("uPower"), (1 - power) * 7.5);
    Screen(ZB_LIT("uResolution"));
}

void shader_tonemap_set(ScriptScope scope, const VarType& mask) {
    if (!AppInstance) FatalError(QStringLiteral("shader_tonemap_set: the program state does not exist"));
    const app& a = *AppInstance;
    Int(ZB_LIT("uTonemapper"), double(render_tonemapper));
    Float(ZB_LIT("uExposure"), render_exposure);
    Float(ZB_LIT("uGamma"), render_gamma);
    Float(ZB_LIT("uGradeOnly"), 0);
    const VarType wb = CallScriptNamed("render_look_white_balance", {}, "CppProject::shader_tonemap_set");
    Int(ZB_LIT("uAutoExposure"), a.project_render_auto_exposure.ToReal());
    Float(ZB_LIT("uAutoKey"), 0.3);
    const double contrast = a.project_render_contrast.ToReal(), rolloff = a.project_render_rolloff.ToReal();
    const bool neutral = contrast == 1 && a.project_render_saturation.ToReal() == 1 && a.project_render_temperature.ToReal() == 0 &&
                         a.project_render_tint.ToReal() == 0;
    Float(ZB_LIT("uGrade"), neutral ? (rolloff > 0 ? 1 : 0) : 1);
    const bool rolloffOn = CallScriptNamed("render_look_rolloff_on", {VarType(render_tonemapper)},
                                           "CppProject::shader_tonemap_set")
                               .ToBool();
    Float(ZB_LIT("uKnee"), rolloffOn ? 1 - std::clamp(rolloff, 0.0, 1.0) * 0.25 : 1);
    VecType balance(1, 1, 1);
    wb.ToVec(balance);
    render_set_uniform_vec3(ZB_LIT("uWhiteBalance"), balance.v[0], balance.v[1], balance.v[2]);
    Float(ZB_LIT("uContrast"), std::max(0.01, contrast));
    Float(ZB_LIT("uSaturation"), a.project_render_saturation.ToReal());
    BindSurface(scope, ZB_LIT("uMask"), mask);
    const bool curves = curves_lut_active && curves_lut_surface.IsNumeric() && surface_exists(curves_lut_surface.ToInt());
    Float(ZB_LIT("uCurves"), curves ? 1 : 0);
    if (curves) BindSurface(scope, ZB_LIT("uCurvesLut"), curves_lut_surface, 1);
}

void shader_vhs_set() {
    Screen(ZB_LIT("uScreenSize"));
    Float(ZB_LIT("uDistortion"), CamReal(CAM_VHS_DISTORTION));
    Float(ZB_LIT("uNoise"), CamReal(CAM_VHS_NOISE));
    Float(ZB_LIT("uScanlines"), CamReal(CAM_VHS_SCANLINES));
    Float(ZB_LIT("uChromaShift"), CamReal(CAM_VHS_CHROMA_SHIFT));
}

void shader_vignette_set() {
    Screen(ZB_LIT("uScreenSize"));
    Float(ZB_LIT("uRadius"), CamReal(CAM_VIGNETTE_RADIUS));
    Float(ZB_LIT("uSoftness"), CamReal(CAM_VIGNETTE_SOFTNESS));
    Float(ZB_LIT("uStrength"), CamReal(CAM_VIGNETTE_STRENGTH));
    render_set_uniform(ZB_LIT("uColor"), Cam(CAM_VIGNETTE_COLOR));
}

ZB_SCRIPT(shader_add_set, int64_t(16777215), 1.0, "add");
ZB_SCRIPT(shader_bilateral_blur_set);
ZB_SCRIPT(shader_blur_set);
ZB_SCRIPT(shader_border_set);
ZB_SCRIPT(shader_ca_set);
ZB_SCRIPT(shader_clip_set);
ZB_SCRIPT(shader_color_camera_set);
ZB_SCRIPT(shader_color_correction_set);
ZB_SCRIPT(shader_color_fog_lights_set);
ZB_SCRIPT(shader_depth_point_set);
ZB_SCRIPT(shader_depth_set);
ZB_SCRIPT(shader_distort_set);
ZB_SCRIPT(shader_motion_velocity_set);
ZB_SCRIPT(shader_noise_set);
ZB_SCRIPT(shader_outline_object_set);
ZB_SCRIPT(shader_outline_set, 1.0);
ZB_SCRIPT(shader_palette_set);
ZB_SCRIPT(shader_remove_background_set);
ZB_SCRIPT(shader_SMAA_Antialiasing_set);
ZB_SCRIPT(shader_tonemap_set);
ZB_SCRIPT(shader_vhs_set);
ZB_SCRIPT(shader_vignette_set);

}  // namespace CppProject
