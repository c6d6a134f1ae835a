// The scene, viewport, lighting and screen programs of the asset table's
// shader rows that the runtime carries built in.
#pragma once

namespace CppProject::Testing {

inline const char* const sceneProgramNames[] = {
    "shader_blend", "shader_alpha_fix", "shader_alpha_test", "shader_color_glow", "shader_depth",
    "shader_depth_ortho", "shader_depth_point", "shader_color_fog", "shader_color_fog_lights", "shader_add",
    "shader_bilateral_blur", "shader_blur", "shader_border", "shader_ca", "shader_clip", "shader_color_camera",
    "shader_color_correction", "shader_glow_source", "shader_glow_down", "shader_glow_up",
    "shader_high_bloom_threshold", "shader_distort", "shader_high_heat_distortion", "shader_draw_texture", "shader_palette",
    "shader_high_dof_coc", "shader_high_dof_coc_blur", "shader_high_dof_spread", "shader_high_dof",
    "shader_high_dof_EX", "shader_high_depth_normal", "shader_high_fog", "shader_high_glint",
    "shader_high_indirect_blur", "shader_high_indirect_blur_EX", "shader_high_lighting_apply",
    "shader_high_fog_apply", "shader_high_godray", "shader_high_light_point", "shader_high_light_point_EX",
    "shader_high_light_point_shadowless", "shader_high_light_spot", "shader_high_light_spot_EX",
};

}  // namespace CppProject::Testing
