// The shaders of the renderers as the scripts see them: the registry of
// obj_shader instances (one per shader, with its uniform and sampler maps and
// setter), the render globals that the common uniforms and the effect
// setters read, uniforms set by name on the current shader, shader_use, and
// the setters of the image effects.
#pragma once

#include "runtime/core/matrix_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// ---- The registry ----------------------------------------------------------

// Map from a shader's asset index to the id of its obj_shader; -4 until
// shader_startup made it.
extern VarType shader_objects;

// Builds the registry of every shader and checks that each compiled; true
// when the start-up may go on. A shader whose program exists but did not
// compile takes the failure path: the log lines, the drivers question, and
// the end of the application (game_end). A shader whose program has not been
// written yet is logged as not compiled and named in the list of missing
// programs; the start-up goes on without it.
bool shader_startup();
// One obj_shader for the named shader, filled with the common uniform set,
// entered into shader_objects; its id.
int64_t new_shader(const StringType& name);
// Run as an obj_shader: enters one uniform (only when the compiled shader has
// it) or one sampler (always, -1 when absent) into its maps.
void new_shader_uniform(ScriptScope scope, const StringType& name);
void new_shader_sampler(ScriptScope scope, const StringType& name);
// The uniform groups a shader block runs as the shader's obj_shader.
void shader_material_uniforms(ScriptScope scope);
void toon_shader_uniforms(ScriptScope scope);
void area_light_shader_uniforms(ScriptScope scope);
void light_gobo_shader_uniforms(ScriptScope scope);
// The names the render looks add to four shaders, through shader_objects.
void render_look_shader_uniforms();
// Back to the default shader after a pass, with the texture state reset.
void shader_clear();
// Marks every per-object uniform cache of the timeline drawing as unknown.
void shader_reset_uniforms();

// ---- Render globals ----------------------------------------------------------

// The obj_shader whose shader is current: the uniform setters resolve names
// in its maps. One value with the uniform cache's current shader.
extern VarType& render_shader_obj;
// The texture-binding state of render_set_texture.
extern bool render_texture_from_surface, render_texture_filter, render_texture_mipmap;
extern double render_texture_width, render_texture_height;
// The list drawing's clip rectangle and the mask flag sent as uMask.
extern VarType list_clip_x, list_clip_y, list_clip_width, list_clip_height;
extern double shader_mask;
// Per sample of the high-quality renderer: the jitter matrix (identity), the
// sample index (0); the alpha-hash switch of the pass (0).
extern MatrixType render_taa_matrix;
extern double render_sample_index;
extern VarType render_alpha_hash;
// The pass's render mode (fog is off in modes 4 and 29), the eye position
// and the display gamma (1).
extern int64_t render_mode;
extern VecType render_camera_position;
extern double render_gamma;
// What shader_use just sent: the blend colour and alpha, toon and cut planes off.
extern int64_t shader_blend_color;
extern double shader_blend_alpha;
extern bool render_toon_active, render_cut_active;
// The Minecraft resource in use (an obj_resource id, -4 without one).
extern VarType mc_res;
// The render in progress, read by the effect setters.
extern double render_width, render_height, render_exposure, render_sample_jitter, render_background;
// Width over height of the current render target (1 at start).
extern double render_ratio;
extern int64_t render_tonemapper;
extern double render_view_near, render_view_far, render_light_range, render_far_clip;
extern VecType render_view_eye, render_light_position;
extern bool render_depth_is_camera;
extern VarType render_depth_surface, render_normal_surface, render_grain_surface;
extern VarType outline_mask_surface, outline_id_surface, outline_noise_surface;
extern bool outline_noise_any;
extern double outline_size_max;
extern MatrixType render_motion_view_proj, render_motion_prev_view_proj;
extern double render_motion_scale, render_motion_max_length;
extern bool curves_lut_active;
extern VarType curves_lut_surface;

// The per-object uniform caches of the timeline drawing: each holds the value
// last sent, -4 when unknown.
struct RenderUniformCaches {
    VarType colors_ext, rgb_add, rgb_sub, hsb_add, hsb_sub, hsb_mul, mix_color, mix_amount;
    VarType emissive, metallic, roughness, normal_strength, wind_enable, wind_terrain, fog_show, wind_strength;
    VarType sss, sss_radius[3], sss_color, glow, glow_texture, glow_color, glint_enabled, back_faces;
    VarType ignore_key;
};
extern RenderUniformCaches render_uniform_cache;

// ---- Uniforms by name on the current shader --------------------------------

// One float, or a float array for an array, vector or matrix value.
void render_set_uniform(const StringType& name, const VarType& value);
// One integer (truncated); an array value is ignored.
void render_set_uniform_int(const StringType& name, const VarType& value);
void render_set_uniform_vec2(const StringType& name, double x, double y);
void render_set_uniform_vec3(const StringType& name, double x, double y, double z);
void render_set_uniform_color(const StringType& name, const VarType& color, const VarType& alpha);
// The sampler index stored under "uTexture" + suffix, -1 when absent.
int64_t render_sampler_index(const StringType& suffix);
// (red / 255, green / 255, blue / 255, alpha) to the uniform handle.
void shader_set_uniform_color(int64_t handle, const VarType& color, const VarType& alpha);

// ---- Binding a shader --------------------------------------------------------

// Run as an obj_shader that render_shader_obj also names: makes its shader
// current, sends the common uniforms, then runs its setter.
void shader_use(ScriptScope scope);

namespace ShaderDetail {

// True when the obj_shader's uniform_map holds the name with a handle > -1.
bool HasUniform(int64_t uniformMap, const StringType& name);
// The sampler index under the name in self's sampler_map; -1 when absent.
int64_t SamplerIndex(const ScriptScope& scope, const StringType& name);
// The registry entry of the named shader asset; -4 when none.
int64_t ShaderObject(const char* shaderName);

}  // namespace ShaderDetail

}  // namespace CppProject
