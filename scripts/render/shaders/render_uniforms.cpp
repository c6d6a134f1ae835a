// Uniforms set by name on the current shader: the name is resolved through
// the uniform map of render_shader_obj (cached per shader object), and a
// name the shader lacks is skipped.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/uniform_cache.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/render/shaders/shaders.h"

namespace CppProject {

namespace {

bool IsFloatArray(const VarType& v) {
    return v.type == VarType::TArray || v.type == VarType::TVector || v.type == VarType::TMatrix;
}

}  // namespace

void render_set_uniform(const StringType& name, const VarType& value) {
    const int64_t handle = render_uniform_index(name);
    if (handle < 0) return;
    if (IsFloatArray(value))
        shader_submit_float_array(handle, value);
    else
        shader_submit_float(handle, value.ToReal());
}

void render_set_uniform_int(const StringType& name, const VarType& value) {
    if (value.type == VarType::TArray) return;
    const int64_t handle = render_uniform_index(name);
    if (handle >= 0) shader_submit_int(handle, value.ToInt());
}

void render_set_uniform_vec2(const StringType& name, double x, double y) {
    const int64_t handle = render_uniform_index(name);
    if (handle >= 0) shader_submit_vec2(handle, x, y);
}

void render_set_uniform_vec3(const StringType& name, double x, double y, double z) {
    const int64_t handle = render_uniform_index(name);
    if (handle >= 0) shader_submit_vec3(handle, x, y, z);
}

void render_set_uniform_color(const StringType& name, const VarType& color, const VarType& alpha) {
    const int64_t handle = render_uniform_index(name);
    if (handle >= 0) shader_set_uniform_color(handle, color, alpha);
}

int64_t render_sampler_index(const StringType& suffix) {
    static auto* cache = new UniformIndexCache(MemberName::sampler_map);
    return cache->Lookup(render_shader_obj.ToInt(), ZB_LIT("uTexture") + suffix);
}

void shader_set_uniform_color(int64_t handle, const VarType& color, const VarType& alpha) {
    const int64_t c = color.ToInt();
    shader_submit_vec4(handle, color_get_red(c) / 255.0, color_get_green(c) / 255.0, color_get_blue(c) / 255.0,
                       alpha.ToReal());
}

ZB_SCRIPT(render_set_uniform);
ZB_SCRIPT(render_set_uniform_int);
ZB_SCRIPT(render_set_uniform_vec2);
ZB_SCRIPT(render_set_uniform_vec3);
ZB_SCRIPT(render_set_uniform_color);
ZB_SCRIPT(render_sampler_index);
ZB_SCRIPT(shader_set_uniform_color);
ZB_SCRIPT(shader_submit_vec4);

}  // namespace CppProject
