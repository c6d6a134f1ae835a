// The render globals the shaders read, at the values they hold before any
// render has set them.
#include "runtime/builtins/uniform_cache.h"
#include "scripts/render/shaders/shaders.h"

namespace CppProject {

VarType shader_objects(int64_t(-4));

VarType& render_shader_obj = RenderCurrentShader();
bool render_texture_from_surface = false, render_texture_filter = false, render_texture_mipmap = false;
double render_texture_width = 0, render_texture_height = 0;

VarType list_clip_x(int64_t(0)), list_clip_y(int64_t(0)), list_clip_width(int64_t(0)), list_clip_height(int64_t(0));
double shader_mask = 0;

MatrixType render_taa_matrix(Matrix::Identity());
double render_sample_index = 0;
VarType render_alpha_hash(int64_t(0));
int64_t render_mode = 0;
VecType render_camera_position(0.0, 0.0, 0.0);
double render_gamma = 1;

int64_t shader_blend_color = 16777215;
double shader_blend_alpha = 1;
bool render_toon_active = false, render_cut_active = false;

VarType mc_res(int64_t(-4));

double render_width = 0, render_height = 0, render_exposure = 1, render_sample_jitter = 1, render_background = 1;
double render_ratio = 1;
int64_t render_tonemapper = 0;
double render_view_near = 1, render_view_far = 5000, render_light_range = 0, render_far_clip = 5000;
VecType render_view_eye(0.0, 0.0, 0.0), render_light_position(0.0, 0.0, 0.0);
bool render_depth_is_camera = false;
VarType render_depth_surface(int64_t(-1)), render_normal_surface(int64_t(-1)), render_grain_surface(int64_t(-1));
VarType outline_mask_surface(int64_t(-1)), outline_id_surface(int64_t(-1)), outline_noise_surface(int64_t(-1));
bool outline_noise_any = false;
double outline_size_max = 0;
MatrixType render_motion_view_proj(Matrix::Identity()), render_motion_prev_view_proj(Matrix::Identity());
double render_motion_scale = 1, render_motion_max_length = 0;
bool curves_lut_active = false;
VarType curves_lut_surface(int64_t(-1));

RenderUniformCaches render_uniform_cache;

}  // namespace CppProject
