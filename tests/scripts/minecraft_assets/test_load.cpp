// The start-up choice and the staged load of a synthetic set: stages one per
// call, the block slices, the tables filled, the failures, and the unpacked
// folder's reuse.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include "tests/graphics/gl_test_context.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;
using McKit::ListSize;
using McKit::MapGet;

// Character models build their shapes' vertex buffers as they load, in the
// GL context the program always has.
class AssetsLoad : public GlTest {
  protected:
    bool Startup() { return minecraft_assets_startup(ScriptScope(s.state, NoInstance)); }
    bool Logged(const QString& text) const {
        for (const QString& line : tree.LogLines())
            if (line.contains(text)) return true;
        return false;
    }
    obj_minecraft_assets& Set() { return *InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); }
    QString Stage() const { return assets_load_stage.ToQString(); }

    SyntheticTree tree;
    AssetsState s;
};

TEST_F(AssetsLoad, FortyBlocksLoadInThreeSlicesAfterTheStagesAndEndWithTheSuccessLine) {
    tree.Shipped("26.3", SyntheticIndex(40));
    ASSERT_TRUE(Startup());
    EXPECT_EQ(s.state->current_screen.ToQString(), "load_assets");
    EXPECT_EQ(Stage(), "unzip");

    frame_step_count = 4;
    EXPECT_TRUE(minecraft_assets_load());
    EXPECT_EQ(Stage(), "unzip") << "unpacking waits for five drawn frames";
    frame_step_count = 5;

    const struct {
        const char* stage;
        double progress;
    } steps[] = {{"biomes", 0.3}, {"textures", 0.4}, {"misc", 0.45}, {"models", 0.5}, {"blocks", 0.6},
                 {"blocks", 0.8}, {"blocks", 1.0}, {"done", 1.0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(minecraft_assets_load());
        EXPECT_EQ(Stage(), step.stage);
        EXPECT_DOUBLE_EQ(assets_load_progress, step.progress) << step.stage;
    }
    EXPECT_TRUE(Logged("Loaded assets successfully"));
    EXPECT_EQ(ListSize(VarType(Set().block_list)), 40);
    EXPECT_EQ(block_list.Arr()->length, 41) << "the registry's place 0 means none";
    EXPECT_EQ(assets_index, -4) << "the index is let go at the end";

    const auto* b = InstanceOf<obj_block>(MapGet(VarType(Set().block_id_map), "minecraft:block_7"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name.ToStr().ToQString(), "block_7");
    EXPECT_TRUE(minecraft_assets_load()) << "a call after the end does nothing";
    EXPECT_EQ(Stage(), "done");
}

TEST_F(AssetsLoad, TablesOfTheIndex) {
    tree.Shipped("26.3", SyntheticIndex(1));
    ASSERT_TRUE(Startup());
    ASSERT_GT(LoadToEnd(), 0);

    ASSERT_EQ(map_color_shades.Arr()->length, 4);
    const int64_t shades[] = {11842740, 14474460, 16777215, 8882055};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(map_color_shades.Value(i).ToInt(), shades[i]);

    EXPECT_EQ(MapGet(Set().block_texture_color_map, "block/grass").ToInt(), 145 | 189 << 8 | 89 << 16);
    EXPECT_EQ(MapGet(Set().block_texture_color_map, "block/dirt").ToInt(), 255) << "a number stays";
    EXPECT_EQ(block_sheet_size.Value(0).ToInt(), 16);
    EXPECT_EQ(block_animated_sheet_size.Arr()->length, 3);
    EXPECT_TRUE(Logged("No animated block sheet size found, defaulting to [32,2,64]"));
    EXPECT_EQ(ListSize(VarType(banner_pattern_codes)), 2);
    EXPECT_EQ(McKit::ListAt(VarType(banner_pattern_codes), 1).ToStr().ToQString(), "ts");
    EXPECT_EQ(MapGet(VarType(swatch_colors), "dye:red").ToInt(), 255);
    EXPECT_NE(dye_swatch, -4);
    EXPECT_EQ(MapGet(Set().liquid_texture_map, "water").ToInt(), 0);
    EXPECT_EQ(MapGet(Set().liquid_texture_map, "flowing_lava").ToInt(), 1);
    EXPECT_EQ(MapGet(Set().liquid_texture_map, "lava").ToInt(), -1);
    EXPECT_EQ(s.state->background_biome.ToStr().ToQString(), "plains");
    EXPECT_EQ(ListSize(VarType(biome_list)), 3);
    EXPECT_EQ(ListSize(VarType(particle_template_list)), 2);
    // The entry's model file lacks its texture: the model is kept without a file.
    EXPECT_TRUE(Logged("Missing parameter \"texture\""));
    EXPECT_TRUE(ds_map_exists(Set().model_name_map, VarType("human")));
    EXPECT_TRUE(ds_map_exists(s.state->model_textures_missing, VarType("entity/zorbite/cape_red")));
    EXPECT_FALSE(ds_map_exists(s.state->model_textures_missing, VarType("entity/steve")));
}

TEST_F(AssetsLoad, AMissingRequiredKeyEndsTheLoadWithItsLineAndOffersTheSetUp) {
    const struct {
        const char* key;
        const char* line;
    } cases[] = {{"model_textures", "No model textures found"}, {"sherds", "No sherd keys found"},
                 {"characters", "No character list found"}, {"blocks", "No block list found"},
                 {"swatches", "No swatches found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        AssetsState fresh;
        QJsonObject index = SyntheticIndex(2);
        index.remove(c.key);
        tree.Shipped("26.3", index);
        ASSERT_TRUE(minecraft_assets_startup(ScriptScope(fresh.state, NoInstance)));
        EXPECT_LT(LoadToEnd(), 0);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(fresh.state->setting_minecraft_assets_setup) << "the next start opens the set-up";
        EXPECT_EQ(AssetsState::Calls().back(), "settings_save");
    }
}

TEST_F(AssetsLoad, NoDyeSwatchEndsTheLoad) {
    QJsonObject index = SyntheticIndex(1);
    index["swatches"] = QJsonArray{QJsonObject{{"name", "other"}, {"colors", QJsonArray{}}}};
    tree.Shipped("26.3", index);
    ASSERT_TRUE(Startup());
    EXPECT_LT(LoadToEnd(), 0);
    EXPECT_TRUE(Logged("No dyes found"));
}

TEST_F(AssetsLoad, TheChosenSetsIndexIsChecked) {
    // A set of its own version whose index is refused falls back to 26.3.
    QJsonObject old = SyntheticIndex(1);
    old["format"] = 8;
    tree.Shipped("26.1", old);
    QJsonObject patched = SyntheticIndex(1);
    patched["patch"] = 2;
    patched["format"] = 9.0;
    tree.Shipped("26.3", patched);
    s.state->setting_minecraft_assets_version = VarType("26.1");
    ASSERT_TRUE(Startup());
    EXPECT_TRUE(Logged("Unsupported archive, format: 8"));
    EXPECT_TRUE(Logged("Could not load 26.1 assets. Resetting to default: 26.3"));
    EXPECT_EQ(s.state->setting_minecraft_assets_version.ToStr().ToQString(), "26.3");
    EXPECT_EQ(assets_unzip_dir.ToQString(), tree.Unzip("26.3_2"));
    ASSERT_GT(LoadToEnd(), 0);
    EXPECT_TRUE(QDir(tree.Unzip("26.3_2") + "assets/minecraft").exists());
}

TEST_F(AssetsLoad, AVersionWithoutItsOwnSetLoadsTheClosestAndKeepsTheSetting) {
    tree.Shipped("26.4", SyntheticIndex(1));
    s.state->setting_minecraft_assets_version = VarType("26.2");
    ASSERT_TRUE(Startup());
    EXPECT_TRUE(Logged("Minecraft assets: 26.2, not built, loading the closest, 26.4"));
    EXPECT_EQ(s.state->setting_minecraft_assets_version.ToStr().ToQString(), "26.2");
}

TEST_F(AssetsLoad, WithNoSetTheSetUpOpensAndABrokenSetOffersIt) {
    ASSERT_TRUE(Startup());
    EXPECT_TRUE(Logged("Minecraft assets: none built, 26.3"));
    EXPECT_EQ(AssetsState::Calls(), std::vector<QString>({"minecraft_assets_setup 26.3"}));

    // A set whose index is not JSON: the error is shown and the set-up is
    // offered instead of ending the program at every start.
    AssetsState again;
    tree.Shipped("26.3", SyntheticIndex(1));
    SyntheticTree::Write(tree.Program() + "Data/Minecraft/26.3.zbdata", "][");
    EXPECT_TRUE(minecraft_assets_startup(ScriptScope(again.state, NoInstance)));
    EXPECT_TRUE(Logged("Could not parse JSON"));
    EXPECT_EQ(AssetsState::Calls(),
              std::vector<QString>({"new_minecraft_font", "error errorloadassets", "minecraft_assets_setup 26.3"}));

    AssetsState encoder;
    encoder.state->encoder_mode = VarType(true);
    EXPECT_FALSE(minecraft_assets_startup(ScriptScope(encoder.state, NoInstance)))
        << "the background encoder has no set-up screen";
}

TEST_F(AssetsLoad, BuiltSetsRemoveTheUnpackedFoldersOfOlderBuildsOfTheirVersion) {
    tree.Built("26.2", SyntheticIndex(1), R"({"date":"2026-02-01T00:00:00"})");
    for (const char* old : {"built_26.2_20250101000000", "built_26.1_20250101000000", "26.2"})
        QDir().mkpath(tree.Unzip(old));
    s.state->setting_minecraft_assets_version = VarType("26.2");
    ASSERT_TRUE(Startup());
    EXPECT_FALSE(QDir(tree.Unzip("built_26.2_20250101000000")).exists());
    EXPECT_TRUE(QDir(tree.Unzip("built_26.1_20250101000000")).exists());
    EXPECT_TRUE(QDir(tree.Unzip("26.2")).exists());
    EXPECT_EQ(assets_unzip_dir.ToQString(), tree.Unzip("built_26.2_20260201000000"));
}

TEST_F(AssetsLoad, TheUnpackedFolderIsReusedOnlyWhenComplete) {
    tree.Shipped("26.3", SyntheticIndex(1));
    ASSERT_TRUE(Startup());
    ASSERT_TRUE(minecraft_assets_load());
    const QString folder = tree.Unzip("26.3");
    ASSERT_TRUE(MinecraftAssetsUnzipComplete(folder));
    SyntheticTree::Write(folder + "assets/minecraft/extra.txt", "mine");

    auto unzipAgain = [&] {
        AssetsState again;
        EXPECT_TRUE(minecraft_assets_startup(ScriptScope(again.state, NoInstance)));
        EXPECT_TRUE(minecraft_assets_load());
        return !QFile::exists(folder + "assets/minecraft/extra.txt");
    };
    EXPECT_FALSE(unzipAgain()) << "a complete folder of the same archive is reused";
    EXPECT_TRUE(Logged("Archive already unzipped, re-using"));

    QFile::remove(folder + ".zb_unzipped");
    EXPECT_TRUE(unzipAgain()) << "without its marker the folder may be half-extracted";
    SyntheticTree::Write(folder + "assets/minecraft/extra.txt", "mine");
    tree.Shipped("26.3", SyntheticIndex(2));
    SyntheticTree::Write(tree.Program() + "Data/Minecraft/26.3.zip", ZipArchive(SyntheticFiles()) + QByteArray(7, '\0'));
    EXPECT_TRUE(unzipAgain()) << "another archive makes the folder stale";
    QDir(folder + "assets/minecraft/textures/block").removeRecursively();
    EXPECT_FALSE(MinecraftAssetsUnzipComplete(folder));
}

TEST_F(AssetsLoad, AnArchiveThatDoesNotOpenIsReportedAsSuchNotAsAccessRights) {
    tree.Shipped("26.3", SyntheticIndex(1));
    SyntheticTree::Write(tree.Program() + "Data/Minecraft/26.3.zip", "not a zip");
    ASSERT_TRUE(Startup());
    EXPECT_FALSE(minecraft_assets_load());
    EXPECT_TRUE(Logged("Could not unzip archive"));
    EXPECT_TRUE(Logged("the archive could not be opened"));
    EXPECT_FALSE(QDir(tree.Unzip("26.3")).exists()) << "the half-made folder goes";
    for (const QString& call : AssetsState::Calls()) EXPECT_NE(call, "access_error");
}

TEST_F(AssetsLoad, TheNoneSetOfTheProgramsOwnFilesLoads) {
    for (const char* file : {"none.zbdata", "none.zip"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZB_TEST_NONE_SET_DIR) + file, tree.Program() + "Data/Minecraft/" + file));
    s.state->setting_minecraft_assets_version = VarType("none");  // chosen on the set-up screen
    ASSERT_TRUE(Startup());
    EXPECT_EQ(assets_current_set.Value(4).ToStr().ToQString(), "none");
    ASSERT_GT(LoadToEnd(), 0);
    EXPECT_TRUE(Logged("Loaded assets successfully"));
    EXPECT_TRUE(MinecraftAssetsUnzipComplete(tree.Unzip("none"))) << "so the next start reuses it";
    EXPECT_NE(dye_swatch, -4);
    EXPECT_EQ(ListSize(VarType(Set().block_list)), 1);
}

}  // namespace
}  // namespace CppProject
