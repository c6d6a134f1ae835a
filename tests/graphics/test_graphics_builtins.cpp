// The graphics-state and surface built-ins: blend presets, matrix_set's
// mirrored projection, the target switch and its warning limit, read-back
// hashes, lost surfaces.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/matrix_type.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QOpenGLFunctions_4_5_Core>

namespace CppProject {
namespace {

class GraphicsBuiltins : public Testing::GlTest {
  protected:
    void SetUp() override {
        Testing::GlTest::SetUp();
        window = new Surface(QSize(8, 8), true, false);
        window->isWindow = true;
        SetWindowSurfaceSource([this] { return window; });
        h->currentTarget = window;
        window->BeginTarget();
        gpu_set_blend_mode(0);
    }
    void TearDown() override {
        h->ResetExtraTargets();
        if (h->currentTarget) h->currentTarget->EndTarget();
        h->currentTarget = nullptr;
        SetWindowSurfaceSource(nullptr);
        delete window;
        surface_out_of_memory_test(0);
        DeleteDeadSurfaces();
        Testing::GlTest::TearDown();
    }
    GLint Get(GLenum what) {
        GLint v = 0;
        h->gl->glGetIntegerv(what, &v);
        return v;
    }
    Surface* window = nullptr;
};

TEST_F(GraphicsBuiltins, BlendPresetsAndTheModeReadBack) {
    struct Case {
        int64_t mode;
        GLenum src, dst;
        int64_t readBack;
    } cases[] = {
        {1, GL_SRC_ALPHA, GL_ONE, 1},
        {3, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, 3},
        {4, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, 4},
        {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, 4},  // 2 changes nothing
        {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0},
    };
    for (const Case& c : cases) {
        gpu_set_blend_mode(c.mode);
        EXPECT_EQ(Get(GL_BLEND_SRC_RGB), GLint(c.src)) << c.mode;
        EXPECT_EQ(Get(GL_BLEND_DST_RGB), GLint(c.dst)) << c.mode;
        EXPECT_EQ(gpu_get_blend_mode(), c.readBack) << c.mode;
    }
    gpu_set_blend_mode_ext_sepalpha(5, 2, 1, 1);
    EXPECT_EQ(gpu_get_blend_mode(), 1);
    EXPECT_EQ(Get(GL_BLEND_DST_ALPHA), GL_ZERO);
}

TEST_F(GraphicsBuiltins, CullDepthAndMipSwitches) {
    gpu_set_cull_mode(1);
    EXPECT_EQ(gpu_get_cull_mode(), 0);
    gpu_set_cull_mode(2);
    EXPECT_EQ(gpu_get_cull_mode(), 2);
    gpu_set_mip_enable(2);
    EXPECT_FALSE(gpu_get_mip_enable());
    gpu_set_mip_enable(1);
    EXPECT_TRUE(gpu_get_mip_enable());
    gpu_set_mip_bias(-1);
    EXPECT_EQ(gpu_get_mip_bias(), -1);
    gpu_set_mip_bias(0);
    EXPECT_FALSE(gpu_get_tex_filter_ext(-1));
    EXPECT_FALSE(gpu_get_tex_filter_ext(32));
}

TEST_F(GraphicsBuiltins, ProjectionIsStoredMirroredAndReadBackAsStored) {
    Matrix p = Matrix::Perspective(70, 1.5, 0.1, 100);
    p.m[9] = 0.25, p.m[13] = 3;
    matrix_set(1, MatrixType(p));
    const VarType got = matrix_get(1);
    ASSERT_NE(got.Mat(), nullptr);
    for (int i = 0; i < 16; ++i) {
        const bool mirrored = i == 1 || i == 5 || i == 9 || i == 13;
        EXPECT_EQ(got.Mat()->m.m[i], mirrored ? -p.m[i] : p.m[i]) << i;
    }
    // Setting what was read negates those elements once more.
    matrix_set(1, *got.Mat());
    EXPECT_EQ(matrix_get(1).Mat()->m.m[5], p.m[5]);
    matrix_set(2, MatrixType(Matrix::Translation(1, 2, 3)));
    EXPECT_EQ(matrix_get(2).Mat()->m.m[13], 2);
}

TEST_F(GraphicsBuiltins, MatrixBuildersKeepTheirConventions) {
    const VarType ortho = matrix_build_projection_ortho(100, 50, 0, 1);
    const VecType a = ortho.Mat()->m.TransformVec(VecType(0, 0, 0, 1));
    const VecType b = ortho.Mat()->m.TransformVec(VecType(100, 50, 0, 1));
    EXPECT_NEAR(a.v[0], -1, 1e-12);
    EXPECT_NEAR(a.v[1], -1, 1e-12);
    EXPECT_NEAR(b.v[0], 1, 1e-12);
    EXPECT_NEAR(b.v[1], 1, 1e-12);
    const VarType persp = matrix_build_projection_perspective_fov(90, 1, 1, 10);
    const VarType v = matrix_transform_vertex(*persp.Mat(), 2, 3, 5);
    ASSERT_NE(v.Vec(), nullptr);
    EXPECT_EQ(v.Vec()->size, 3);
    EXPECT_NEAR(v.Vec()->v[0], 2, 1e-5);  // no division by w
    const VarType m = matrix_multiply(MatrixType(Matrix::Translation(1, 0, 0)), MatrixType(Matrix::Scaling(2, 2, 2)));
    EXPECT_EQ(m.Mat()->m.m[12], 2);  // translated first, then scaled
}

TEST_F(GraphicsBuiltins, ShaderSwitchResetsSamplersFromTheDefaults) {
    Testing::GlRenderer();
    ASSERT_TRUE(primitiveShader && primitiveShader->IsReady());
    ASSERT_GE(primitiveShader->samplerCount, 1);
    const int64_t id = primitiveShader->id;
    shader_set(id);
    gpu_set_tex_filter(true);
    EXPECT_TRUE(gpu_get_tex_filter_ext(0));
    gpu_set_tex_filter_ext(0, false);
    EXPECT_FALSE(gpu_get_tex_filter_ext(0));
    EXPECT_TRUE(gpu_get_tex_filter());
    shader_set(id);
    EXPECT_TRUE(gpu_get_tex_filter_ext(0));  // back to the default
    gpu_set_tex_filter(false);
    shader_set(987654321);  // a bad id changes nothing
    EXPECT_EQ(h->currentShader, primitiveShader);
    EXPECT_EQ(shader_get_uniform(987654321, StringType::FromQString("x")), -1);
    EXPECT_FALSE(shader_is_compiled(987654321));
    LogCapture log;
    EXPECT_TRUE(shader_reset());
    EXPECT_TRUE(shader_reset());
    EXPECT_EQ(log.Lines().size(), 2);
    EXPECT_EQ(log.Lines()[0], "[WARNING] shader_reset on default shader in CppProject::shader_reset:339");
}

TEST_F(GraphicsBuiltins, HashOfATransparentBlackPixelIsTheHashOfFourZeroBytes) {
    const int64_t id = surface_create(1, 1);
    ASSERT_EQ(surface_set_target(id), 1);
    h->ClearColor(0, 0, 0, 0);
    // FNV-1a (64-bit) of the bytes 00 00 00 00.
    EXPECT_EQ(render_surface_hash(id).ToQString(), "4d25767f9dce13f5");
    h->ClearColor(1, 0, 0, 1);
    EXPECT_NE(render_surface_hash(id).ToQString(), "4d25767f9dce13f5");
    EXPECT_EQ(surface_get_pixel(id, 0, 0), 255);
    surface_reset_target();
    surface_free(id);
    EXPECT_TRUE(render_surface_hash(id).ToQString().isEmpty());
    EXPECT_EQ(surface_get_pixel(id, 0, 0), -1);
}

TEST_F(GraphicsBuiltins, EmptySizedSurfaceExistsWithoutStorage) {
    const int64_t id = surface_create(0, 100);
    EXPECT_TRUE(surface_exists(id));
    EXPECT_EQ(surface_get_width(id), -1);
    EXPECT_TRUE(render_surface_hash(id).ToQString().isEmpty());
    surface_free(id);
    EXPECT_FALSE(surface_exists(id));
    EXPECT_EQ(surface_get_width(id), -1);
}

TEST_F(GraphicsBuiltins, EleventhFailedTargetSwitchInOneSecondLogsNothing) {
    // Eleven calls must fall into one second of the application clock.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int64_t second = current_time() / 1000;
        SurfaceTargetWarningAllowed();  // start from a fresh count when the second turns
        while (current_time() / 1000 == second) {
        }
        LogCapture log;
        for (int i = 0; i < 11; ++i) EXPECT_EQ(surface_set_target(123456789), -1);
        if (current_time() / 1000 != second + 1) continue;
        ASSERT_EQ(log.Lines().size(), 10);
        EXPECT_EQ(log.Lines()[0], "[WARNING] surface_set_target failed for id 123456789 in CppProject::surface_set_target:552");
        return;
    }
    FAIL() << "the clock never gave eleven calls one second";
}

TEST_F(GraphicsBuiltins, ResetWithoutAStackEndsOnTheWindow) {
    // The warning budget is per second and shared with other tests' calls.
    for (const int64_t second = current_time() / 1000; current_time() / 1000 == second;) {
    }
    LogCapture log;
    EXPECT_FALSE(surface_reset_target());
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], "[WARNING] Invalid surface_reset_target in CppProject::surface_reset_target:499");
    const int64_t a = surface_create(4, 4), b = surface_create(4, 4);
    EXPECT_EQ(surface_set_target(a), 1);
    EXPECT_EQ(surface_set_target(b), 1);
    EXPECT_TRUE(surface_reset_target());
    EXPECT_EQ(h->currentTarget, window);
    surface_free(a);
    surface_free(b);
}

TEST_F(GraphicsBuiltins, ExtraTargetsAreBoundTogetherAndClearedThenUnbound) {
    const int64_t a = surface_create(4, 4), b = surface_create(4, 4);
    ASSERT_EQ(surface_set_target_ext(0, a), 1);
    h->ClearColor(1, 1, 1, 1);
    Surface* sb = static_cast<Surface*>(Asset::FindOfKind(b, AssetKind::Surface));
    h->currentTarget = sb;
    h->ClearColor(1, 1, 1, 1);
    h->currentTarget = static_cast<Surface*>(Asset::FindOfKind(a, AssetKind::Surface));
    ASSERT_EQ(surface_set_target_ext(1, b), 1);
    EXPECT_EQ(Get(GL_DRAW_FRAMEBUFFER_BINDING), GLint(h->extraFramebuffer));
    EXPECT_EQ(surface_get_pixel(b, 1, 1), 0);             // cleared to transparent black
    EXPECT_EQ(surface_get_pixel(a, 1, 1), 0xFFFFFF);      // left as it was
    EXPECT_TRUE(surface_reset_target());
    EXPECT_TRUE(h->extraTargets.empty());
    EXPECT_EQ(surface_set_target_ext(1, 987654321), -1);

    // Index 2 without 1: three outputs, the middle one empty.
    ASSERT_EQ(surface_set_target_ext(0, a), 1);
    ASSERT_EQ(surface_set_target_ext(2, b), 1);
    ASSERT_EQ(h->extraTargets.size(), 3u);
    EXPECT_EQ(h->extraTargets[1], 0u);
    EXPECT_EQ(Get(GL_DRAW_BUFFER1), GL_NONE);
    EXPECT_EQ(Get(GL_DRAW_BUFFER2), GLint(GL_COLOR_ATTACHMENT2));
    EXPECT_TRUE(surface_reset_target());
    surface_free(a);
    surface_free(b);
}

TEST_F(GraphicsBuiltins, ScriptSurfaceThatRunsOutOfMemoryIsLost) {
    const int64_t before = surface_out_of_memory_count();
    surface_out_of_memory_test(1000);
    const int64_t id = surface_create(40, 40);
    EXPECT_FALSE(surface_exists(id));
    EXPECT_EQ(surface_get_width(id), -1);
    EXPECT_EQ(surface_out_of_memory_count(), before + 1);
    const int64_t small = surface_create(10, 10);
    EXPECT_TRUE(surface_exists(small));
    surface_resize(small, 50, 50);
    EXPECT_FALSE(surface_exists(small));
}

TEST_F(GraphicsBuiltins, DepthReadBackIsKeptUntilTheCacheIsCleared) {
    const int64_t id = surface_create(4, 4);
    ASSERT_EQ(surface_set_target(id), 1);
    h->ClearDepth();
    EXPECT_DOUBLE_EQ(surface_get_depth(id, 0, 0), 1.0);
    const GLfloat zero = 0;
    h->gl->glDepthMask(GL_TRUE);
    h->gl->glClearNamedFramebufferfv(h->currentTarget->frameBuffer->framebuffer, GL_DEPTH, 0, &zero);
    h->gl->glDepthMask(GL_FALSE);
    EXPECT_DOUBLE_EQ(surface_get_depth(id, 0, 0), 1.0);
    surface_clear_depth_cache(id);
    EXPECT_DOUBLE_EQ(surface_get_depth(id, 0, 0), 0.5);
    EXPECT_EQ(surface_get_depth(987654321, 0, 0), 0);
    surface_reset_target();
    surface_free(id);
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

class VertexBuiltins : public Testing::GlTest {};

TEST_F(VertexBuiltins, ElementsArePackedIntoThePendingVertex) {
    const int64_t b = vertex_create_buffer();
    vertex_colour(b, 255, 0.5);
    vertex_data(b, 1, 0, 0.5, 1);
    vertex_position_3d(b, 1, 2, 3);
    auto* buffer = static_cast<VertexBuffer*>(Asset::FindOfKind(b, AssetKind::VertexBuffer));
    ASSERT_NE(buffer, nullptr);
    const Vertex& v = buffer->buildSlots[0].pending;
    EXPECT_EQ(v.color, 255u | (127u << 24));
    EXPECT_EQ(v.data, 1u | 4u | (127u << 8));
    EXPECT_EQ(v.z, 3.0f);
    vertex_delete_buffer(b);
    EXPECT_EQ(Asset::FindOfKind(b, AssetKind::VertexBuffer), nullptr);
    vertex_position_3d(b, 0, 0, 0);  // a dead id does nothing
}

TEST_F(VertexBuiltins, CountAppearsAtCompletionAndASecondEndWarns) {
    const int64_t b = vertex_create_buffer();
    for (int i = 0; i < 3; ++i) {
        vertex_position_3d(b, i, 0, 0);
        vertex_texcoord(b, 0, 0);
    }
    vertex_position_3d(b, 2, 0, 0);  // the same vertex again: shared, still counted
    vertex_texcoord(b, 0, 0);
    EXPECT_EQ(vertex_get_count(b), 0);
    vertex_end(b);
    EXPECT_EQ(vertex_get_count(b), 4);
    LogCapture log;
    vertex_end(b);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Buffer already completed"));
    vertex_delete_buffer(b);
    EXPECT_EQ(vertex_get_count(b), 0);
}

}  // namespace
}  // namespace CppProject
