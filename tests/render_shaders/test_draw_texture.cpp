// The interface's textured-quad bracket: draw_texture_start binds the
// registry's textured-quad shader through shader_use, draw_texture_done goes
// back to the interface program; without a registry both leave the current
// program alone.
#include "tests/render_shaders/shader_fixture.h"

#include "generated/project/objects/object_types.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject::Testing {
namespace {

using DrawTextureTest = ShaderTest;

TEST_F(DrawTextureTest, TheBracketBindsTheTexturedQuadShaderAndGivesTheInterfaceProgramBack) {
    ASSERT_TRUE(shader_startup());
    const int64_t entry = ShaderDetail::ShaderObject("shader_draw_texture");
    ASSERT_GE(entry, 10000);
    draw_texture_start();
    EXPECT_EQ(render_shader_obj.ToInt(), entry);
    EXPECT_NE(graphicsHandler->currentShader, primitiveShader);
    draw_texture_done();
    EXPECT_EQ(graphicsHandler->currentShader, primitiveShader);
}

TEST_F(DrawTextureTest, WithoutARegistryEntryTheBracketLeavesTheCurrentProgram) {
    shader_objects = VarType(int64_t(-4));
    Shader* before = graphicsHandler->currentShader;
    draw_texture_start();
    EXPECT_EQ(render_shader_obj.type, VarType::TUndefined);
    EXPECT_EQ(graphicsHandler->currentShader, before);
    draw_texture_done();
    EXPECT_EQ(graphicsHandler->currentShader, before);
}

}  // namespace
}  // namespace CppProject::Testing
