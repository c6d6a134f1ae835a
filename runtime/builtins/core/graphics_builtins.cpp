// The graphics-state built-ins: thin forwards to the graphics handler, the
// current shader and the primitive renderer, with the blend presets, the
// change tests and the matrix conventions decided here.
#include "runtime/builtins/core/graphics_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/asset.h"
#include "runtime/core/matrix_type.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/vertex_batch.h"

#include <cmath>
#include <ctime>
#include <utility>

namespace CppProject {

namespace {

Shader* FindShader(int64_t id) { return static_cast<Shader*>(Asset::FindOfKind(id, AssetKind::Shader)); }

Shader* Current() { return graphicsHandler ? graphicsHandler->currentShader : nullptr; }

// A sampler index of the current shader that setters may touch.
bool ValidSampler(int64_t index) {
    Shader* s = Current();
    return s && uint64_t(index) <= 31 && index < s->samplerCount;
}

// Submits the pending 2D batch and the merged vertex draws, as before any
// sampler, repeat or texture change.
void StateFlush() {
    GraphicsApiHandler* h = graphicsHandler;
    if (h->primitiveRenderer) h->primitiveRenderer->SubmitBatch();
    if (h->vertexBatch.flushMerged) h->vertexBatch.flushMerged();
}

VarType MatrixValue(const Matrix& m) { return VarType(MatrixType(m)); }

}  // namespace

// ---- GPU state -------------------------------------------------------------

void gpu_set_blend_mode(int64_t mode) {
    switch (mode) {
        case 0: graphicsHandler->SetBlendingFuncs(5, 6, 5, 6); break;
        case 1: graphicsHandler->SetBlendingFuncs(5, 2, 5, 2); break;
        case 3: graphicsHandler->SetBlendingFuncs(1, 4, 1, 4); break;
        case 4: graphicsHandler->SetBlendingFuncs(5, 4, 5, 4); break;
        default: break;
    }
}

void gpu_set_blend_mode_ext(int64_t src, int64_t dest) { graphicsHandler->SetBlendingFuncs(src, dest, src, dest); }

void gpu_set_blend_mode_ext_sepalpha(int64_t src, int64_t dest, int64_t srcAlpha, int64_t destAlpha) {
    graphicsHandler->SetBlendingFuncs(src, dest, srcAlpha, destAlpha);
}

int64_t gpu_get_blend_mode() {
    const int64_t s = graphicsHandler->blendSrc, d = graphicsHandler->blendDst;
    if (s == 5 && d == 2) return 1;
    if (s == 5 && d == 4) return 4;
    if (s == 1 && d == 4) return 3;
    return 0;
}

void gpu_set_cull_mode(int64_t mode) { graphicsHandler->SetCulling(mode == 2); }

int64_t gpu_get_cull_mode() { return graphicsHandler->culling ? 2 : 0; }

void gpu_set_depth_test(bool flag) { graphicsHandler->SetDepthTest(flag); }

void gpu_set_depth_write(bool flag) { graphicsHandler->SetDepthWrite(flag); }

void gpu_set_tex_filter(bool flag) {
    if (Shader* s = Current())
        for (int64_t i = 0; i < s->samplerCount && i < Shader::MaxSamplers; ++i)
            if (s->samplers[i].filter != flag) {
                StateFlush();
                s->samplers[i].filter = flag;
            }
    graphicsHandler->defaultFilter = flag;
}

void texture_set_interpolation(bool flag) { gpu_set_tex_filter(flag); }

void gpu_set_tex_filter_ext(int64_t sampler, bool flag) {
    if (!ValidSampler(sampler)) return;
    SamplerSlot& slot = Current()->samplers[sampler];
    if (slot.filter == flag) return;
    StateFlush();
    slot.filter = flag;
}

void texture_set_interpolation_ext(int64_t sampler, bool flag) { gpu_set_tex_filter_ext(sampler, flag); }

bool gpu_get_tex_filter() { return graphicsHandler->defaultFilter; }

bool gpu_get_tex_filter_ext(int64_t sampler) { return ValidSampler(sampler) && Current()->samplers[sampler].filter; }

void gpu_set_tex_repeat(bool flag) {
    const int32_t value = flag ? 1 : 0;
    if (Shader* s = Current())
        for (int64_t i = 0; i < s->samplerCount && i < Shader::MaxSamplers; ++i)
            if (s->repeatFlags[i] != value) {
                StateFlush();
                s->repeatFlags[i] = value;
            }
    graphicsHandler->defaultRepeat = flag;
}

void texture_set_repeat(bool flag) { gpu_set_tex_repeat(flag); }

void gpu_set_tex_repeat_ext(int64_t sampler, bool flag) {
    if (!ValidSampler(sampler)) return;
    int32_t& repeat = Current()->repeatFlags[sampler];
    if (repeat == (flag ? 1 : 0)) return;
    StateFlush();
    repeat = flag ? 1 : 0;
}

void gpu_set_mip_enable(int64_t mode) {
    const bool on = mode == 1;
    if (on == graphicsHandler->mipmapping) return;
    StateFlush();
    graphicsHandler->mipmapping = on;
    // The slots take the new switch, so their next draw picks its sampler anew.
    if (Shader* s = Current())
        for (int64_t i = 0; i < s->samplerCount && i < Shader::MaxSamplers; ++i) s->samplers[i].mip = on;
}

bool gpu_get_mip_enable() { return graphicsHandler->mipmapping; }

void gpu_set_mip_bias(int64_t bias) {
    graphicsHandler->SetLODBias(bias);
    // The sampler objects themselves carry the bias; slots look them up again.
    if (Shader* s = Current())
        for (int64_t i = 0; i < s->samplerCount && i < Shader::MaxSamplers; ++i) s->samplers[i].cachedCount = -1;
}

int64_t gpu_get_mip_bias() { return graphicsHandler->lodBias; }

void gpu_set_state_stub_1(bool) {}
void gpu_set_state_stub_2(bool) {}
void gpu_set_state_stub_3(int64_t) {}
void gpu_set_state_stub_4(int64_t) {}
void gpu_set_state_stub_5(int64_t) {}

// ---- matrices --------------------------------------------------------------

VarType matrix_build_lookat(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup,
                            double yup, double zup) {
    return MatrixValue(Matrix::LookAt(VecType(xfrom, yfrom, zfrom), VecType(xto, yto, zto), VecType(xup, yup, zup)));
}

VarType matrix_build_projection_ortho(double width, double height, double znear, double zfar) {
    return MatrixValue(Matrix::Ortho(0, width, 0, height, znear, zfar));
}

VarType matrix_build_projection_perspective_fov(double fovY, double aspect, double znear, double zfar) {
    return MatrixValue(Matrix::Perspective(fovY, aspect, znear, zfar));
}

VarType matrix_get(int64_t type) {
    switch (type) {
        case 0: return MatrixValue(graphicsHandler->view);
        case 1: return MatrixValue(graphicsHandler->projection);
        case 2: return MatrixValue(graphicsHandler->world);
        default: return MatrixValue(Matrix::Identity());
    }
}

void matrix_set(int64_t type, MatrixType m) {
    if (type == 1)
        for (int i : {1, 5, 9, 13}) m.m.m[i] = -m.m.m[i];
    graphicsHandler->SetMatrix(type, m.m);
}

VarType matrix_multiply(const MatrixType& a, const MatrixType& b) {
    Matrix out;
    Matrix::Multiply(a.m, out, b.m);
    return MatrixValue(out);
}

VarType matrix_transform_vertex(const MatrixType& m, double x, double y, double z) {
    const VecType r = m.m.TransformVec(VecType(x, y, z, 1));
    return VarType(VecType(r.v[0], r.v[1], r.v[2]));
}

// ---- shaders ---------------------------------------------------------------

void ShaderMakeCurrent(Shader* s) {
    GraphicsApiHandler* h = graphicsHandler;
    h->FlushBatches();
    h->currentShader = s;
    if (!s) return;
    s->Bind();
    s->SetMatrixBlock(MatrixBlockIndex::M, h->world, false);
    s->SetMatrixBlock(MatrixBlockIndex::V, h->view, false);
    s->SetMatrixBlock(MatrixBlockIndex::P, h->projection, false);
}

void shader_set(int64_t id) {
    if (Shader* s = FindShader(id)) ShaderMakeCurrent(s);
}

bool shader_reset() {
    GraphicsApiHandler* h = graphicsHandler;
    if (h->currentShader == primitiveShader) LogWarningAt("shader_reset on default shader", "CppProject::shader_reset", 339);
    h->FlushBatches();
    h->currentShader = primitiveShader;
    return primitiveShader && primitiveShader->Bind();
}

bool shader_is_compiled(int64_t id) {
    Shader* s = FindShader(id);
    return s && s->IsReady();
}

bool shaders_are_supported() { return true; }

int64_t shader_get_uniform(int64_t id, StringType name) {
    Shader* s = FindShader(id);
    return s ? s->GetUniform(name) : -1;
}

int64_t shader_get_sampler_index(int64_t id, StringType name) {
    Shader* s = FindShader(id);
    return s ? s->GetSamplerIndex(name.ToQString()) : -1;
}

void shader_submit_int(int64_t uniform, int64_t value) {
    if (Shader* s = Current()) s->SubmitInt(uniform, int32_t(value));
}

void shader_submit_float(int64_t uniform, double value) {
    if (Shader* s = Current()) s->SubmitFloat(uniform, float(value));
}

void shader_submit_vec2(int64_t uniform, double x, double y) {
    if (Shader* s = Current()) s->SubmitVec2(uniform, float(x), float(y));
}

void shader_submit_vec3(int64_t uniform, double x, double y, double z) {
    if (Shader* s = Current()) s->SubmitVec3(uniform, float(x), float(y), float(z));
}

void shader_submit_vec4(int64_t uniform, double x, double y, double z, double w) {
    if (Shader* s = Current()) s->SubmitVec4(uniform, float(x), float(y), float(z), float(w));
}

void shader_submit_float_array(int64_t uniform, VarType values) {
    if (Shader* s = Current()) s->SubmitFloatArray(uniform, values);
}

void shader_submit_mat4_array(int64_t uniform, VarType matrices) {
    Shader* s = Current();
    if (!s) return;
    ArrType copy;
    matrices.ToArr(copy);
    s->SubmitMat4Array(uniform, copy);
}

void texture_set_stage(int64_t sampler, int64_t texture) {
    Shader* s = Current();
    if (texture <= 0 || !s || !s->IsReady()) return;
    double region[4];
    s->SubmitTexture(sampler, texture, true, region);
}

void gpu_set_tex_stub_ext(int64_t, int64_t) {}

// ---- statistics and frame helpers -------------------------------------------

void submit_batch() { graphicsHandler->FlushBatches(); }

void update_frustum() { graphicsHandler->UpdateFrustum(); }

int64_t get_vertex_buffer_triangles() { return vertexBatch ? std::exchange(vertexBatch->triangles, 0) : 0; }

int64_t get_vertex_buffer_render_calls() { return vertexBatch ? std::exchange(vertexBatch->drawCalls, 0) : 0; }

bool render_shadow_grouping(bool flag) {
    if (!vertexBatch) return false;
    return std::exchange(vertexBatch->recordingEnabled, flag);
}

int64_t render_shadow_grouping_draws(bool which) {
    if (!vertexBatch) return 0;
    return std::exchange(which ? vertexBatch->recordedCount : vertexBatch->recordedDrawCalls, 0);
}

int64_t get_primitive_lines() {
    PrimitiveRenderer* r = graphicsHandler->primitiveRenderer;
    return r ? r->TakeLineCount() : 0;
}

int64_t get_primitive_triangles() {
    PrimitiveRenderer* r = graphicsHandler->primitiveRenderer;
    return r ? r->TakeTriangleCount() : 0;
}

int64_t get_primitive_render_calls() {
    PrimitiveRenderer* r = graphicsHandler->primitiveRenderer;
    return r ? r->TakeBatchCount() : 0;
}

double render_thread_mcycles() {
    // The thread's CPU time in nanoseconds stands in for its cycle count.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec)) / 1000000;
}

}  // namespace CppProject
