// The world import's palette and styles, and its block tables under the
// block filter.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/natives/world/world_tables.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/tables/mc_tables.h"
#include "scripts/world/import/world_import.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

VarType Json(const QByteArray& text) {
    const QString wrapped = QStringLiteral("{\"v\": ") + QString::fromUtf8(text) + QLatin1Char('}');
    return McKit::MapGet(VarType(json_load_from_string(StringType::FromQString(wrapped), VarType())), "v");
}

StringType S(const char* text) { return StringType::FromCStr(text); }

class WorldImportTables : public ::testing::Test {
  protected:
    AssetsState s;
    PreviewPalette& p = PreviewPalette::Get();
    void SetUp() override { p.Reset(); }
};

TEST_F(WorldImportTables, PaletteAndStyles) {
    EXPECT_EQ(p.AddBlockStyle(0, 0.0, -1, 1.0, 0, 0), 0);
    EXPECT_EQ(p.colours.size(), 1);
    EXPECT_EQ(p.image.pixelColor(0, 0), QColor(0, 0, 0, 0));
    EXPECT_EQ(WorldBlockTables().styleFlags[0], 0);
    const int64_t stone = 0x808080, dirt = 0x204060;
    const uint16_t a = p.AddBlockStyle(stone, 1.0, dirt, 1.0, 0, 0);
    EXPECT_EQ(p.AddBlockStyle(stone, 1.0, dirt, 1.0, 0, 9), a);  // shared, whatever the light
    EXPECT_EQ(WorldBlockTables().styleFlags[a], 0x30);
    const uint16_t seeThrough = p.AddBlockStyle(0x112233, 0.7, -1, 1.0, 0, 26);
    EXPECT_EQ(WorldBlockTables().styleFlags[seeThrough], 0x10 | 15);  // light kept at 15, not opaque
    const uint16_t solid = p.AddBlockStyle(0x445566, 0.9, -1, 1.0, 0, 0);
    EXPECT_EQ(WorldBlockTables().styleFlags[solid] & 0x20, 0x20);
    const int before = p.colours.size();
    EXPECT_EQ(p.AddBlockStyle(-1, 1.0, -1, 1.0, 0, 0), 0);
    EXPECT_EQ(p.colours.size(), before);
    // A grass-tinted style owns one entry per biome, laid out in order.
    p.biomeColours = {{0xFFFFFF, 0}, {0x00FF00, 0}, {0xFF0000, 0}, {0x0000FF, 0}, {0x808080, 0}};
    const uint16_t tinted = p.AddBlockStyle(0xFFFFFF, 1.0, -1, 1.0, 1, 0);
    const BlockStyle& t = WorldBlockTables().blockStyles[tinted];
    EXPECT_EQ(t.colorA, before);
    EXPECT_EQ(p.colours.size(), before + 5);
    EXPECT_EQ(p.colours[before + 1], QColor(0, 255, 0));
    EXPECT_NE(p.AddBlockStyle(0xFFFFFF, 1.0, -1, 1.0, 1, 0), tinted);
    EXPECT_EQ(p.colours.size(), before + 10);
}

TEST_F(WorldImportTables, BlocksAndTheFilter) {
    auto* set = new obj_minecraft_assets();
    minecraft_assets = set->id;
    set->block_list = ds_list_create();
    int64_t water = -4, stone = -4;
    for (const char* entry : {R"({"name": "stone", "id": "minecraft:stone"})", R"({"name": "dirt path", "id": "minecraft:dirt_path"})",
                              R"({"name": "water", "id": "minecraft:water"})"}) {
        const int64_t b = block_load(Json(entry), VarType());
        DsFindList(VarType(set->block_list))->Append(VarType(b));
        if (QByteArray(entry).contains("water")) water = b;
        if (QByteArray(entry).contains("stone")) stone = b;
    }
    (void)water;
    WorldImport::Startup();
    EXPECT_TRUE(world_import_block_known(VarType("stone")));
    EXPECT_TRUE(world_import_block_known(VarType("minecraft:stone")));
    EXPECT_TRUE(world_import_block_known(VarType("grass_path")));
    EXPECT_FALSE(world_import_block_known(VarType("granite")));
    WorldTables& w = WorldBlockTables();
    EXPECT_EQ(w.styles.value(S("stone"), 99), 0);  // no render model yet: the air style
    EXPECT_NE(w.styles.value(S("water"), 0), 0);
    EXPECT_EQ(w.effectiveBlocks.value(S("stone")).object, stone);

    app& a = *s.state;
    const int64_t list = ds_list_create();
    a.setting_world_import_filter_list = list;
    a.setting_world_import_filter_enabled = true;
    const struct {
        int mode;
        std::vector<int64_t> entries;  // indices into the block list
        bool waterHidden;
        bool stoneKept;
    } cases[] = {
        {0, {2}, true, true},     // hide water
        {1, {0}, true, true},     // show stone only: water hidden
        {1, {0, 2}, false, true}, // show stone and water
        {1, {}, true, false},     // show nothing
        {0, {7, -1}, false, true} // entries outside the list are ignored
    };
    for (const auto& c : cases) {
        ds_list_clear(list);
        for (int64_t e : c.entries) DsFindList(VarType(list))->Append(VarType(e));
        a.setting_world_import_filter_mode = VarType(int64_t(c.mode));
        WorldImport::UpdateBlockFilter();
        EXPECT_EQ(w.waterHidden, c.waterHidden) << c.mode << " " << c.entries.size();
        EXPECT_EQ(w.effectiveBlocks.contains(S("stone")), c.stoneKept) << c.mode << " " << c.entries.size();
    }
    // The same filter again changes nothing.
    ds_list_clear(list);
    DsFindList(VarType(list))->Append(VarType(int64_t(2)));
    a.setting_world_import_filter_mode = VarType(int64_t(0));
    EXPECT_TRUE(WorldImport::UpdateBlockFilter());
    EXPECT_FALSE(WorldImport::UpdateBlockFilter());
    EXPECT_TRUE(w.effectiveWaterlogged.isEmpty());
    a.setting_world_import_filter_enabled = false;
    WorldImport::UpdateBlockFilter();
    EXPECT_FALSE(w.waterHidden);
}

}  // namespace
}  // namespace CppProject
