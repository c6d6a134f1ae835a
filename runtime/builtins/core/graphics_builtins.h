// The graphics-state built-ins: blend, culling, depth and sampler settings,
// the world, view and projection matrices and matrix builders, the current
// shader and its uniforms, and the render statistics.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

struct MatrixType;
class Shader;

void gpu_set_blend_mode(int64_t mode);
void gpu_set_blend_mode_ext(int64_t src, int64_t dest);
void gpu_set_blend_mode_ext_sepalpha(int64_t src, int64_t dest, int64_t srcAlpha, int64_t destAlpha);
int64_t gpu_get_blend_mode();
void gpu_set_cull_mode(int64_t mode);
int64_t gpu_get_cull_mode();
void gpu_set_depth_test(bool flag);
void gpu_set_depth_write(bool flag);
void gpu_set_tex_filter(bool flag);
void texture_set_interpolation(bool flag);
void gpu_set_tex_filter_ext(int64_t sampler, bool flag);
void texture_set_interpolation_ext(int64_t sampler, bool flag);
bool gpu_get_tex_filter();
bool gpu_get_tex_filter_ext(int64_t sampler);
void gpu_set_tex_repeat(bool flag);
void texture_set_repeat(bool flag);
void gpu_set_tex_repeat_ext(int64_t sampler, bool flag);
void gpu_set_mip_enable(int64_t mode);
bool gpu_get_mip_enable();
void gpu_set_mip_bias(int64_t bias);
int64_t gpu_get_mip_bias();
// Kept because start-up scripts call them; they change nothing.
void gpu_set_state_stub_1(bool flag);
void gpu_set_state_stub_2(bool flag);
void gpu_set_state_stub_3(int64_t value);
void gpu_set_state_stub_4(int64_t value);
void gpu_set_state_stub_5(int64_t value);

VarType matrix_build_lookat(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                            double yup, double zup);
VarType matrix_build_projection_ortho(double width, double height, double znear, double zfar);
VarType matrix_build_projection_perspective_fov(double fovY, double aspect, double znear, double zfar);
// 0 view, 1 projection, 2 world; any other type gives the identity.
VarType matrix_get(int64_t type);
// Type 1 negates elements 1, 5, 9 and 13 first (mirrors the projected y).
void matrix_set(int64_t type, MatrixType m);
VarType matrix_multiply(const MatrixType& a, const MatrixType& b);
VarType matrix_transform_vertex(const MatrixType& m, double x, double y, double z);

void shader_set(int64_t shader);
// What shader_set does once the shader is found: flushes the batches and makes
// it current with the world, view and projection in force. A null shader
// leaves none current.
void ShaderMakeCurrent(Shader* shader);
bool shader_reset();
bool shader_is_compiled(int64_t shader);
bool shaders_are_supported();
int64_t shader_get_uniform(int64_t shader, StringType name);
int64_t shader_get_sampler_index(int64_t shader, StringType name);
void shader_submit_int(int64_t uniform, int64_t value);
void shader_submit_float(int64_t uniform, double value);
void shader_submit_vec2(int64_t uniform, double x, double y);
void shader_submit_vec3(int64_t uniform, double x, double y, double z);
void shader_submit_vec4(int64_t uniform, double x, double y, double z, double w);
void shader_submit_float_array(int64_t uniform, VarType values);
void shader_submit_mat4_array(int64_t uniform, VarType matrices);
void texture_set_stage(int64_t sampler, int64_t texture);
void gpu_set_tex_stub_ext(int64_t sampler, int64_t value);

void submit_batch();
void update_frustum();
int64_t get_vertex_buffer_triangles();
int64_t get_vertex_buffer_render_calls();
// Sets the batcher's shadow-grouping switch; gives the previous setting.
bool render_shadow_grouping(bool flag);
// true: draws taken into groups; false: draw calls of the shadow passes.
int64_t render_shadow_grouping_draws(bool which);
int64_t get_primitive_lines();
int64_t get_primitive_triangles();
int64_t get_primitive_render_calls();
// The calling thread's CPU time in cycles at a nominal rate, / 1,000,000.
double render_thread_mcycles();

}  // namespace CppProject
