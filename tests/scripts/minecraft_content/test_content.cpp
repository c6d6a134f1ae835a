// Biomes and their variants, particle types, legacy data values, colours and
// their mix, the missing-texture test and the animation of block textures.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/list.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/content/content.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;
using McKit::ListAt;
using McKit::ListSize;

// A JSON value read the way the index's values are read (objects maps,
// arrays lists), as the member of an object.
VarType Json(const QByteArray& text) {
    const QString wrapped = QStringLiteral("{\"v\": ") + QString::fromUtf8(text) + QLatin1Char('}');
    return McKit::MapGet(VarType(json_load_from_string(StringType::FromQString(wrapped), VarType())), "v");
}

class Content : public ::testing::Test {
  protected:
    SyntheticTree tree;
    AssetsState s;
};

int64_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

TEST_F(Content, BiomesAndVariants) {
    const int64_t list = ds_list_create();
    minecraft_assets_load_biomes(VarType(list), Json(R"([
        {"name": "forest", "foliage": "91BD59", "group": 3},
        {"name": "swamp", "foliage": [0.5, 1.0], "grass": "6A7039", "water": "617B64", "variant": [
            {"name": "swamp_plain"},
            {"name": "swamp_list", "foliage": [0.25, 0.75]},
            {"name": "swamp_fixed", "foliage": "112233", "water": "445566"}]},
        {"name": "dry", "foliage": 7}])"));
    ASSERT_EQ(ListSize(VarType(list)), 3) << "variants are reached through their parent";
    auto* forest = InstanceOf<obj_biome>(ListAt(VarType(list), 0));
    EXPECT_EQ(forest->color_grass.ToInt(), 5881233);
    EXPECT_EQ(forest->color_foliage.ToInt(), 5881233);
    EXPECT_EQ(forest->color_dry_foliage.ToInt(), 5881233);
    EXPECT_TRUE(forest->tint_fixed);
    EXPECT_EQ(forest->group.ToInt(), 3);
    EXPECT_EQ(forest->color_water.type, VarType::TUndefined);

    auto* swamp = InstanceOf<obj_biome>(ListAt(VarType(list), 1));
    EXPECT_FALSE(swamp->tint_fixed);
    EXPECT_EQ(swamp->color_foliage.ToInt(), 16777215);
    EXPECT_EQ(swamp->color_dry_foliage.ToInt(), 16777215);
    EXPECT_EQ(swamp->color_grass.ToInt(), Rgb(0x6A, 0x70, 0x39)) << "grass overrides only the grass";
    EXPECT_EQ(swamp->colormap_pos.Vec()->v[0], 0.5);
    ASSERT_EQ(ListSize(VarType(swamp->variant_list)), 3);
    auto variant = [&](int i) { return InstanceOf<obj_biome>(ListAt(VarType(swamp->variant_list), i)); };
    EXPECT_EQ(variant(0)->color_foliage.ToInt(), 16777215);
    EXPECT_EQ(variant(0)->color_grass.ToInt(), swamp->color_grass.ToInt());
    EXPECT_EQ(variant(0)->color_water.ToInt(), Rgb(0x61, 0x7B, 0x64));
    EXPECT_EQ(variant(0)->parent_biome, swamp->id);
    EXPECT_FALSE(variant(1)->tint_fixed);
    EXPECT_EQ(variant(1)->colormap_pos.Vec()->v[1], 0.75);
    EXPECT_TRUE(variant(2)->tint_fixed);
    EXPECT_EQ(variant(2)->color_foliage.ToInt(), Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(variant(2)->color_grass.ToInt(), swamp->color_grass.ToInt()) << "not made white";
    EXPECT_EQ(variant(2)->color_water.ToInt(), Rgb(0x44, 0x55, 0x66));

    auto* dry = InstanceOf<obj_biome>(ListAt(VarType(list), 2));
    EXPECT_FALSE(dry->tint_fixed);
    EXPECT_EQ(dry->color_grass.ToInt(), 16777215);
}

TEST_F(Content, ParticleTypes) {
    particle_template_list = particle_template_map = -4;
    minecraft_assets_load_particles(Json(R"([
        {"name": "flame", "texture": "flame", "frames": 3, "size": 4},
        {"name": "spark", "texture": "spark", "frames": 1},
        {"name": "dust", "texture": "dust"},
        {"name": "smoke", "textures": ["smoke_a"]},
        {"name": "flame", "textures": ["x", "y"]},
        {"name": "empty"}])"));
    const struct {
        const char* textures;
        double animated;
        double size;
    } expected[] = {{"flame_0 flame_1 flame_2", 1, 4}, {"spark_0", 1, 8}, {"dust", 0, 8},
                    {"smoke_a", 0, 8},                 {"x y", 1, 8},     {"", 0, 8}};
    ASSERT_EQ(ListSize(VarType(particle_template_list)), 6);
    for (int i = 0; i < 6; ++i) {
        auto* p = InstanceOf<obj_particle_template>(ListAt(VarType(particle_template_list), i));
        QStringList names;
        for (int64_t k = 0; k < ListSize(VarType(p->texture_list)); ++k)
            names << ListAt(VarType(p->texture_list), k).ToStr().ToQString();
        EXPECT_EQ(names.join(' '), expected[i].textures) << i;
        EXPECT_EQ(p->animated, expected[i].animated) << i;
        EXPECT_EQ(p->size.ToReal(), expected[i].size) << i;
    }
    EXPECT_EQ(McKit::MapGet(VarType(particle_template_map), "flame").ToInt(),
              ListAt(VarType(particle_template_list), 0).ToInt())
        << "the map keeps the first of a name";
}

TEST_F(Content, ColoursThroughTheSwatchesAndTheirMix) {
    auto* dye = new obj_swatch();
    dye->name = VarType("dye");
    dye->color_names.Push(VarType("white"));
    dye->color_values.Push(VarType(int64_t(0xF0F0F0)));
    auto* other = new obj_swatch();
    other->name = VarType("dye");
    other->color_names.Push(VarType("red"));
    other->color_values.Push(VarType(int64_t(255)));
    swatch_list = VarType(ArrType());
    swatch_list[0] = VarType(dye->id);
    swatch_list[1] = VarType(other->id);

    EXPECT_EQ(minecraft_get_color(VarType("dye:white")), 0xF0F0F0);
    EXPECT_EQ(minecraft_get_color(VarType("dye:red")), 255) << "the next swatch of the same name is tried";
    EXPECT_EQ(minecraft_get_color(VarType("dye:blue")), 16777215);
    EXPECT_EQ(minecraft_get_color(VarType(int64_t(255))), 16777215);
    EXPECT_EQ(minecraft_get_color(VarType("#0000FF")), Rgb(0, 0, 255));
    EXPECT_EQ(minecraft_get_swatch(VarType("dye")), dye->id);
    EXPECT_EQ(minecraft_get_swatch(VarType("none")), -4);

    const struct {
        std::vector<int64_t> colours;
        int64_t mixed;
    } mixes[] = {
        {{Rgb(255, 0, 0), Rgb(0, 0, 255)}, Rgb(255, 0, 255)},
        {{Rgb(255, 255, 255), Rgb(0, 0, 0)}, Rgb(127, 127, 127)},
        {{Rgb(10, 20, 30)}, Rgb(10, 20, 30)},
        {{Rgb(0, 0, 0), Rgb(0, 0, 0)}, 0},
        {{}, 0},
    };
    for (const auto& m : mixes) {
        ArrType colours;
        for (int64_t c : m.colours) colours.Push(VarType(c));
        EXPECT_EQ(minecraft_mix_colors(VarType(colours)), m.mixed) << m.colours.size();
    }
    swatch_list = VarType(ArrType());
}

TEST_F(Content, NamesThatNeedNoLanguage) {
    EXPECT_EQ(minecraft_asset_get_name(VarType("block"), VarType("123")).ToStr().ToQString(), "123");
    EXPECT_EQ(minecraft_asset_get_name(VarType("block"), VarType("")).ToStr().ToQString(), "");
    mod_block_names = ds_map_create();
    ds_map_add(mod_block_names, VarType("mymod:ruby_block"), VarType("Ruby Block"));
    EXPECT_EQ(minecraft_asset_get_name(VarType("block"), VarType("mymod:ruby_block")).ToStr().ToQString(), "Ruby Block");
    ds_map_destroy(mod_block_names);
    mod_block_names = -4;
}

TEST_F(Content, MissingModelTextures) {
    mc_capes_startup(ScriptScope(s.state, NoInstance));
    const VarType cape("entity/zorbite/cape_red"), other("entity/zorbite/cape_blue"), elytra("entity/elytra");
    EXPECT_FALSE(mc_texture_missing_get(cape));
    EXPECT_FALSE(mc_texture_missing_get(VarType("")));
    s.state->capes_all_missing = VarType(true);
    EXPECT_TRUE(mc_texture_missing_get(cape));
    EXPECT_FALSE(mc_texture_missing_get(elytra)) << "the flag only touches capes";
    ds_map_add(s.state->model_textures_missing, elytra, VarType(true));
    EXPECT_TRUE(mc_texture_missing_get(elytra));

    auto* pack = new obj_resource();
    pack->type = VarType(int64_t(0));
    pack->model_texture_load_map = ds_map_create();
    ds_map_add(pack->model_texture_load_map, cape, VarType(true));
    ds_map_add(pack->model_texture_load_map, elytra, VarType(true));
    EXPECT_FALSE(mc_texture_missing_get(cape)) << "a pack provides it";
    EXPECT_FALSE(mc_texture_missing_get(elytra));
    EXPECT_TRUE(mc_texture_missing_get(other));

    auto* state = new obj_model_state();
    state->value_amount = 2;
    const int64_t withCape = ds_map_create();
    ds_map_add(withCape, VarType(StringType()), other);
    state->value_texture.Push(VarType(withCape));
    state->value_texture.Push(VarType(int64_t(-4)));
    EXPECT_TRUE(mc_model_state_value_missing(VarType(state->id), 0));
    EXPECT_FALSE(mc_model_state_value_missing(VarType(state->id), 1));
    EXPECT_FALSE(mc_model_state_value_missing(VarType(state->id), 2));
    EXPECT_FALSE(mc_model_state_value_missing(VarType(state->id), -1));
    EXPECT_FALSE(mc_model_state_value_missing(VarType(int64_t(-4)), 0));
    EXPECT_EQ(mc_texture_is_cape(cape), 1);
    EXPECT_EQ(mc_texture_is_cape(elytra), 0);
}

QString Animation(SyntheticTree& tree, const QByteArray& mcmeta) {
    const QString path = tree.root.path() + "/t.png.mcmeta";
    SyntheticTree::Write(path, mcmeta);
    const ArrType a = mc_texture_animation(StringType::FromQString(path));
    if (a.length == 0) return "[]";
    QStringList rows;
    for (int64_t i = 0; i < a.Get(2).Arr()->length; ++i) rows << QString::number(a.Get(2).Value(i).ToReal());
    return QString("%1 %2 [%3]").arg(a.Get(0).ToBool() ? "true" : "false").arg(a.Get(1).ToReal()).arg(rows.join(','));
}

TEST_F(Content, TextureAnimation) {
    const struct {
        const char* mcmeta;
        const char* result;
    } cases[] = {
        {R"({"animation":{"frametime":4,"frames":[{"index":2,"time":8},0,{"index":1,"time":4}]}})",
         "false 1 [2,2,2,2,2,2,2,2,0,0,0,0,1,1,1,1]"},
        {R"({"animation":{"frametime":2,"frames":[0,1,{"index":2,"time":2}]}})", "false 2 [0,1,2]"},
        {R"({"animation":{"frametime":2,"frames":[0,1,{"index":2,"time":3}]}})", "false 1 [0,0,1,1,2,2,2]"},
        {R"({"animation":{"frametime":0}})", "false 1 []"},
        {R"({"animation":{"interpolate":true,"frames":[{"index":-3}]}})", "true 1 [0]"},
        {R"({"animation":"no"})", "[]"},
        {"not json", "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Animation(tree, c.mcmeta), c.result) << c.mcmeta;
    EXPECT_EQ(mc_texture_animation(StringType::FromCStr("/nowhere.mcmeta")).length, 0);
}

TEST_F(Content, AHugeFrameTimeIsCapped) {
    const QString path = tree.root.path() + "/big.png.mcmeta";
    SyntheticTree::Write(path, R"({"animation":{"frametime":1,"frames":[{"index":0,"time":2000000000},1]}})");
    const ArrType a = mc_texture_animation(StringType::FromQString(path));
    ASSERT_EQ(a.length, 3);
    EXPECT_EQ(a.Get(2).Arr()->length, McTextureAnimationMaxTicks);
}

TEST_F(Content, BlocksTheirStatesAndIds) {
    auto* set = new obj_minecraft_assets();
    minecraft_assets = set->id;
    const int64_t b = block_load(Json(R"({"name": "lamp", "id": "minecraft:lamp",
        "states": {"lit": ["false", {"value": "true", "emissive": 15}], "facing": ["north", "south", "east"]},
        "wind": {"axis": "xz"}})"), VarType());
    auto* block = InstanceOf<obj_block>(VarType(b));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->state_id_amount, 6);
    EXPECT_EQ(block->wind_axis_y, 2);
    EXPECT_EQ(McKit::MapGet(VarType(set->block_id_map), "minecraft:lamp").ToInt(), b);
    EXPECT_EQ(block->mc_ids.Get(0).ToStr().ToQString(), "lamp");
    ArrType vars;
    for (const char* v : {"facing", "east", "lit", "true", "id", "x"}) vars.Push(VarType(v));
    EXPECT_EQ(block_get_state_id(VarType(b), VarType(vars)), 1 + 2 * 2);
    EXPECT_EQ(block_load(Json(R"({"id": "minecraft:nameless"})"), VarType()), -4);
    VarType into = VarType(ArrType());
    state_vars_add(into, VarType(vars));
    ArrType more;
    more.Push(VarType("lit"));
    more.Push(VarType("false"));
    state_vars_add(into, VarType(more));
    EXPECT_EQ(state_vars_get_value(into, VarType("lit")).ToStr().ToQString(), "false");
    EXPECT_EQ(into.Arr()->length, 6);
    EXPECT_EQ(state_vars_get_value(into, VarType("none")).ToInt(), -4);

    // A state id back to its values (which variable steps by 1 follows the
    // order the variables were loaded in).
    const double id = block_get_state_id(VarType(b), VarType(vars));
    EXPECT_EQ(block_get_state_id_value(VarType(b), id, VarType("lit")).ToStr().ToQString(), "true");
    EXPECT_EQ(block_get_state_id_value(VarType(b), id, VarType("facing")).ToStr().ToQString(), "east");
    EXPECT_EQ(block_get_state_id_value(VarType(b), id + 0.9, VarType("facing")).ToStr().ToQString(), "east");
    const VarType pairs = VarType(block_get_state_id_state_vars(VarType(b), id));
    ASSERT_EQ(pairs.Arr()->length, 4);
    EXPECT_EQ(block_get_state_id(VarType(b), pairs), id);
    EXPECT_EQ(state_vars_get_value(pairs, VarType("lit")).ToStr().ToQString(), "true");
    EXPECT_EQ(state_vars_get_value(pairs, VarType("facing")).ToStr().ToQString(), "east");
    for (const VarType& none : {block_get_state_id_value(VarType(b), 5, VarType("colour")),
                                block_get_state_id_value(VarType(int64_t(-4)), 5, VarType("lit"))})
        EXPECT_EQ(none.type, VarType::TUndefined);
    EXPECT_EQ(block_get_state_id_state_vars(VarType(int64_t(-4)), 0).length, 0);
}

}  // namespace
}  // namespace CppProject
