// The vocabulary tables: the 507 keyframe value names with their indexed
// search, the camera value lists, the type and transition lists, the video
// presets, blend modes, icons and the one biome before an asset set loads.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"
#include "scripts/timeline/channels/channels.h"
#include "tests/scripts/startup/startup_fixture.h"

#include <set>

namespace CppProject::Testing {
namespace {

QString Text(int64_t list, int64_t index) { return ds_list_find_value(list, index).ToStr().ToQString(); }

std::vector<QString> Texts(int64_t list) {
    std::vector<QString> out;
    for (int64_t i = 0; i < ds_list_size(list); ++i) out.push_back(Text(list, i));
    return out;
}

using Vocabulary = StartupTest;

TEST_F(Vocabulary, The507ValueNamesSitAtTheirSlotsOnceEach) {
    VocabularyBuild::ValueNames();
    ASSERT_EQ(ds_list_size(value_name_list), 507);
    const std::pair<int, const char*> slots[] = {
        {0, "POS_X"}, {311, "VISIBLE"}, {312, "TRANSITION"}, {313, "EASE_IN_X"}, {314, "EASE_IN_Y"},
        {315, "EASE_OUT_X"}, {316, "EASE_OUT_Y"}, {337, "KEY_CHANNELS"}, {371, "VOL_WIND"},
        {372, "RIG_DRV1_SOURCE"}, {391, "RIG_DRV2_OUT_MAX"}, {430, "PART_MOD_ARRAY"}, {465, "MORPH_WEIGHT"},
        {501, "PATH_POINT_SIZE_X"}, {504, "PATH_POINT_SMOOTH"}, {505, "PATH_SHAPE_ROTATION"}, {506, "ROT_INTERP"}};
    for (auto [slot, name] : slots) EXPECT_EQ(Text(value_name_list, slot), QLatin1String(name)) << slot;
    const std::vector<QString> names = Texts(value_name_list);
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), names.size()) << "a name occurs twice";

    // The indexed search answers as the list's own linear search does.
    for (int64_t slot = 0; slot < 507; ++slot)
        ASSERT_EQ(vocabulary_find(value_name_list, ds_list_find_value(value_name_list, slot)), slot);
    EXPECT_EQ(vocabulary_find(value_name_list, VarType("NOT_A_VALUE")), -1);
    EXPECT_EQ(vocabulary_find(value_name_list, VarType("pos_x")), -1) << "names are matched exactly";
}

TEST_F(Vocabulary, TheIndexedSearchKeepsTheFirstMatchAndFollowsAGrowingList) {
    const int64_t list = ds_list_create();
    for (const char* name : {"a", "b", "a", "c"}) DsFindList(VarType(list))->Append(VarType(name));
    EXPECT_EQ(vocabulary_find(list, VarType("a")), 0);
    EXPECT_EQ(vocabulary_find(list, VarType("c")), 3);
    DsFindList(VarType(list))->Append(VarType("d"));
    EXPECT_EQ(vocabulary_find(list, VarType("d")), 4);
    EXPECT_EQ(vocabulary_find(list, VarType(int64_t(3))), -1);
    EXPECT_EQ(vocabulary_find(-4, VarType("a")), -1);
    ds_list_destroy(list);
}

TEST_F(Vocabulary, CameraValuesAndWhatTheirResetDoes) {
    VocabularyBuild::ValueNames();
    VocabularyBuild::CameraLists();
    ASSERT_EQ(ds_list_size(camera_value_list), 113);
    ASSERT_EQ(ds_list_size(camera_value_reset_list), 113);
    EXPECT_EQ(ds_list_find_value(camera_value_list, 0), VarType(int64_t(52)));
    EXPECT_EQ(ds_list_find_value(camera_value_list, 112), VarType(int64_t(500)));
    for (int64_t slot : {151, 152}) EXPECT_GE(ds_list_find_index(camera_value_list, VarType(slot)), 0);
    for (int64_t slot = 153; slot <= 166; ++slot) EXPECT_EQ(ds_list_find_index(camera_value_list, VarType(slot)), -1);

    auto resetOf = [](const char* name) {
        const int64_t slot = vocabulary_find(value_name_list, VarType(name));
        return ds_list_find_value(camera_value_reset_list, ds_list_find_index(camera_value_list, VarType(slot)));
    };
    EXPECT_EQ(resetOf("CAM_WIDTH"), VarType(int64_t(-4)));
    EXPECT_EQ(resetOf("CAM_HEIGHT"), VarType(int64_t(-4)));
    EXPECT_EQ(resetOf("CAM_FOV"), VarType(true));
    EXPECT_EQ(resetOf("CAM_DOF"), VarType(false));
    EXPECT_EQ(resetOf("CAM_DOF_CATS_EYE"), VarType(true));
}

TEST_F(Vocabulary, TypeListsAndTheTransitionMenu) {
    VocabularyBuild::TypeLists();
    ASSERT_EQ(ds_list_size(temp_type_list), 16);
    ASSERT_EQ(ds_list_size(tl_type_list), 30);
    EXPECT_EQ(ds_list_size(res_type_list), 14);
    for (int64_t i = 0; i < 16; ++i) EXPECT_EQ(Text(tl_type_list, i), Text(temp_type_list, i));
    EXPECT_EQ(Text(tl_type_list, 24), QStringLiteral("drawing"));
    EXPECT_EQ(Text(res_type_list, 13), QStringLiteral("model"));

    VocabularyBuild::TransitionMenu();
    ASSERT_EQ(ds_list_size(transition_list), 34);
    const std::vector<QString> menu = Texts(transition_menu_list), all = Texts(transition_list);
    EXPECT_EQ(std::multiset<QString>(menu.begin(), menu.end()), std::multiset<QString>(all.begin(), all.end()));
    EXPECT_EQ(menu[0], QStringLiteral("linear"));
    EXPECT_EQ(menu[3], QStringLiteral("curve"));
    EXPECT_EQ(menu[4], QStringLiteral("easeinquad"));
    EXPECT_EQ(menu[13], QStringLiteral("easeinbounce"));
    EXPECT_EQ(menu[14], QStringLiteral("easeoutquad"));
    EXPECT_EQ(menu[24], QStringLiteral("easeinoutquad"));
    EXPECT_EQ(menu[33], QStringLiteral("easeinoutbounce"));
}

TEST_F(Vocabulary, VideoPresetsBlendModesIconsAndViewLists) {
    VocabularyBuild::VideoPresets();
    ASSERT_EQ(ds_list_size(videotemplate_list), 13);
    ASSERT_EQ(ds_list_size(videoquality_list), 5);
    auto* hd = static_cast<obj_videotemplate*>(
        Asset::Find(ds_list_find_value(videotemplate_list, 2).ToInt(), AssetKey(AssetKind::Object, obj_videotemplate::TypeNumber)));
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->name.ToStr().ToQString(), QStringLiteral("hd_720p"));
    EXPECT_EQ(hd->width, VarType(int64_t(1280)));
    EXPECT_EQ(hd->height, VarType(int64_t(720)));
    auto* low = static_cast<obj_videoquality*>(
        Asset::Find(ds_list_find_value(videoquality_list, 3).ToInt(), AssetKey(AssetKind::Object, obj_videoquality::TypeNumber)));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->name.ToStr().ToQString(), QStringLiteral("low"));
    EXPECT_EQ(low->bit_rate, VarType(int64_t(700000)));

    VocabularyBuild::BlendModes();
    EXPECT_EQ(ds_map_find_value(blend_mode_map, VarType("subtract")), VarType(int64_t(3)));
    const VarType multiply = ds_map_find_value(blend_mode_map, VarType("multiply"));
    ASSERT_EQ(multiply.type, VarType::TArray);
    ArrType factors;
    multiply.ToArr(factors);
    EXPECT_EQ(factors.Get(0), VarType(int64_t(1)));
    EXPECT_EQ(factors.Get(1), VarType(int64_t(3)));
    EXPECT_EQ(Text(effect_blend_mode_list, 4), QStringLiteral("overlay"));

    VocabularyBuild::IconAndViewLists();
    ASSERT_EQ(ds_list_size(tl_type_icon_list), 28);
    ASSERT_EQ(ds_list_size(tl_type_icon_dark_list), 28);
    EXPECT_EQ(ds_list_find_value(tl_type_icon_list, 8), VarType(int64_t(79)));
    EXPECT_EQ(ds_list_find_value(tl_type_icon_dark_list, 8), VarType(int64_t(80)));
    EXPECT_EQ(ds_list_find_value(tl_type_icon_list, 24), CallScriptNamed("drawing_icon", {}, "test"));
    EXPECT_EQ(ds_list_find_value(tl_type_icon_list, 28).type, VarType::TUndefined) << "shape has no icon";
    EXPECT_EQ(ds_list_size(render_pass_list), 13);
    EXPECT_EQ(Text(composition_guide_list, 3), QStringLiteral("circular"));
}

TEST_F(Vocabulary, OneCustomBiomeAndVariantsThatAllStayWithTheirParent) {
    Replace({"minecraft_asset_get_name"});
    Record().answers["minecraft_asset_get_name"] = [](const VarArgs& args) { return args[1]; };
    VocabularyBuild::Biomes();
    ASSERT_EQ(ds_list_size(biome_list), 1);
    auto* custom = static_cast<obj_biome*>(
        Asset::Find(ds_list_find_value(biome_list, 0).ToInt(), AssetKey(AssetKind::Object, obj_biome::TypeNumber)));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->name.ToStr().ToQString(), QStringLiteral("custom"));
    EXPECT_TRUE(custom->tint_fixed);
    EXPECT_EQ(custom->color_grass, VarType(int64_t(145 | 189 << 8 | 89 << 16)));
    EXPECT_EQ(custom->color_water, VarType(int64_t(63 | 118 << 8 | 228 << 16)));
    EXPECT_EQ(custom->parent_biome, -4);

    const int64_t first = new_biome(VarType("a"), VarType(0.5), VarType(0.5), false, VarType(int64_t(0)),
                                    VarType(int64_t(0)), VarType(int64_t(0)), VarType(int64_t(0)), custom->id);
    const int64_t second = new_biome(VarType("b"), VarType(0.5), VarType(0.5), false, VarType(int64_t(0)),
                                     VarType(int64_t(0)), VarType(int64_t(0)), VarType(int64_t(0)), custom->id);
    ASSERT_EQ(ds_list_size(custom->variant_list), 2) << "a second variant keeps the first in the list";
    EXPECT_EQ(ds_list_find_value(custom->variant_list, 0), VarType(first));
    EXPECT_EQ(ds_list_find_value(custom->variant_list, 1), VarType(second));
}

}  // namespace
}  // namespace CppProject::Testing
