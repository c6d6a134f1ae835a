// The shader registry: what shader_startup registers, how it reports a
// program not written yet, how a failed compile ends the start-up, and the
// reset of shader_clear.
#include "tests/render_shaders/shader_fixture.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "scripts/render/shaders/shader_table.h"
#include "scripts/render/shaders/shaders.h"

namespace CppProject::Testing {
namespace {

const obj_shader& Entry(const char* name) {
    const int64_t id = ShaderDetail::ShaderObject(name);
    EXPECT_GE(id, 10000) << name;
    return *static_cast<const obj_shader*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_shader::TypeNumber)));
}

VarType Find(int64_t map, const char* key) { return ds_map_find_value(map, VarType(StringType::FromCStr(key))); }

int IndexOf(const QStringList& lines, const QString& line) { return int(lines.indexOf(line)); }

using RegistryTest = ShaderTest;

TEST_F(RegistryTest, StartupRegistersEveryShaderAndNamesTheProgramNotWrittenYet) {
    LogCapture log;
    ASSERT_TRUE(shader_startup());
    const QStringList lines = log.Lines();

    EXPECT_EQ(ds_map_size(shader_objects.ToInt()), 72);
    for (const char* name : ShaderDetail::RegisteredShaders) {
        const obj_shader& o = Entry(name);
        EXPECT_EQ(o.name.ToQString(), QString::fromLatin1(name));
        EXPECT_EQ(o.shader, Asset::IndexByName(QString::fromLatin1(name)));
    }
    // A shader asset outside the registry table has no entry.
    EXPECT_FALSE(ds_map_exists(shader_objects.ToInt(), VarType(Asset::IndexByName("shader_high_kestrun_gm"))));

    EXPECT_EQ(lines.value(0), "Shader init");
    EXPECT_EQ(lines.value(1), "shaders_are_supported: yes");
    // Newest first: the last registered shader is checked first.
    EXPECT_LT(IndexOf(lines, "shader_high_kestrun compiled: yes"), IndexOf(lines, "shader_alpha_fix compiled: yes"));
    EXPECT_GE(IndexOf(lines, QString(MissingProgram) + " compiled: no"), 0);
    EXPECT_GE(IndexOf(lines, "Shader compilation failed"), 0);
    EXPECT_GE(IndexOf(lines, "Shader programs missing (1): " + QString(MissingProgram)), 0);
    EXPECT_FALSE(lines.join('\n').contains("Try updating your graphics drivers"));
}

TEST_F(RegistryTest, MapsHoldWhatTheCompiledProgramDeclares) {
    ASSERT_TRUE(shader_startup());
    const obj_shader& border = Entry("shader_border");
    const obj_shader& blur = Entry("shader_blur");
    const obj_shader& volumetric = Entry("shader_high_volumetric");
    const obj_shader& missing = Entry(MissingProgram);

    // Its block's name, and a common uniform its program declares.
    EXPECT_GE(Find(border.uniform_map, "uTexSize").ToInt(), 0);
    EXPECT_GE(Find(border.uniform_map, "uFogShow").ToInt(), 0);
    // A uniform enters only when declared; a sampler always, -1 when absent.
    EXPECT_EQ(Find(blur.uniform_map, "uFogShow").type, VarType::TUndefined);
    EXPECT_GE(Find(blur.uniform_map, "uScreenSize").ToInt(), 0);
    EXPECT_EQ(Find(blur.sampler_map, "uTexture").ToInt(), -1);
    EXPECT_GE(Find(border.sampler_map, "uTexture").ToInt(), 0);
    // The render looks give the volumetric shader its names after the blocks.
    EXPECT_GE(Find(volumetric.uniform_map, "uMode").ToInt(), 0);
    EXPECT_EQ(Find(volumetric.sampler_map, "uCasterBuffer").ToInt(), -1);
    // The shader without a program has its maps, with no uniform in them.
    EXPECT_EQ(ds_map_size(missing.uniform_map), 0);
    EXPECT_EQ(Find(missing.sampler_map, "uTexture").ToInt(), -1);
    // A shader without a setter script.
    EXPECT_EQ(Entry("shader_alpha_fix").script.ToInt(), -1);
}

TEST_F(RegistryTest, AProgramThatFailsToCompileEndsTheStartup) {
    Shader* blur = ShaderAsset("shader_blur");
    LoadBrokenProgram(blur);
    LogCapture log;
    EXPECT_THROW(shader_startup(), AppEndRequest);
    LoadTestProgram(blur);

    const QStringList lines = log.Lines();
    const int failed = IndexOf(lines, "shader_blur compiled: no");
    ASSERT_GE(failed, 0) << lines.join('\n').toStdString();
    // Checked before it (newer): yes; the program not written yet is passed over.
    EXPECT_LT(IndexOf(lines, "shader_color_correction compiled: yes"), failed);
    EXPECT_LT(IndexOf(lines, QString(MissingProgram) + " compiled: no"), failed);
    EXPECT_EQ(lines.value(failed + 1), "Shader compilation failed");
    EXPECT_TRUE(lines.value(failed + 2).startsWith("Try updating your graphics drivers: "));
    EXPECT_TRUE(lines.value(failed + 3).contains("Some shaders failed to compile."));
    // The loop stopped there: older shaders were not checked.
    EXPECT_EQ(IndexOf(lines, "shader_add compiled: yes"), -1);
    EXPECT_FALSE(lines.join('\n').contains("Shader programs missing"));
}

TEST_F(RegistryTest, ShaderClearResetsTheTextureStateAndWarnsOnTheDefaultShader) {
    GlRenderer();
    render_texture_from_surface = render_texture_filter = render_texture_mipmap = true;
    render_texture_width = 16;
    render_texture_height = 8;
    LogCapture log;
    shader_clear();
    shader_clear();
    EXPECT_FALSE(render_texture_from_surface || render_texture_filter || render_texture_mipmap);
    EXPECT_EQ(render_texture_width, 0);
    EXPECT_EQ(render_texture_height, 0);
    EXPECT_EQ(log.Lines().filter("shader_reset on default shader").size(), 1) << log.Lines().join('\n').toStdString();
}

}  // namespace
}  // namespace CppProject::Testing
