// A new template's defaults come from the asset set where they name Minecraft
// content (colours, trim material, item slot); a template whose model the set
// does not know is rebuilt with fresh, empty containers and no model; the
// particle defaults come with a new type list on every call.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/vec_type.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/tables/mc_tables.h"

#include <gtest/gtest.h>

// The scripts the create event calls by name, linked into this test.
extern "C" const CppProject::ScriptCallable zb_script_callable_save_id_create;
extern "C" const CppProject::ScriptCallable zb_script_callable_minecraft_get_color;
[[gnu::used]] static const void* const linkedScripts[] = {&zb_script_callable_save_id_create,
                                                             &zb_script_callable_minecraft_get_color};

namespace CppProject {

void temp_event_create(ScriptScope scope);
void temp_update_model(ScriptScope scope, bool keepColor);
void temp_update_model_part(ScriptScope scope);
void temp_update_model_shape(ScriptScope scope);
void temp_particles_init(ScriptScope scope);
extern VarType template_owner;

namespace {

void ds_list_add_value(int64_t list, const VarType& v) { DsFindList(VarType(list))->Append(v); }

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Templates : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateAssetTable();
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
        auto* dye = new obj_swatch();
        dye->name = VarType("dye");
        dye->color_names.Push(VarType("white"));
        dye->color_values.Push(VarType(int64_t(0xF9FFFE)));
        auto* other = new obj_swatch();
        other->name = VarType("other");
        other->color_names.Push(VarType("leather"));
        other->color_values.Push(VarType(int64_t(0x3B4EA0)));
        swatch_list = VarType(ArrType());
        swatch_list[0] = VarType(dye->id);
        swatch_list[1] = VarType(other->id);
        armor_trim_materials = ds_list_create();
        ds_list_add_value(armor_trim_materials, VarType("quartz"));
        auto* set = new obj_minecraft_assets();
        set->item_texture_list = VarType(ds_list_create());
        for (const char* name : {"item/apple", "item/bow", "item/diamond_sword"})
            ds_list_add_value(set->item_texture_list.ToInt(), VarType(name));
        set->model_name_map = ds_map_create();
        minecraft_assets = set->id;
    }
    ScriptScope On(Object* o) { return ScriptScope(o, -4); }
};

TEST_F(Templates, TheCreateEventSetsEveryDefault) {
    template_owner = VarType(int64_t(1234));
    auto* t = new obj_template();
    temp_event_create(On(t));
    auto get = [&](const char* m) { return MemberGet(*t, m); };
    EXPECT_EQ(string(get("save_id")).Length(), 16) << "a fresh save id";
    EXPECT_EQ(get("creator"), VarType(int64_t(1234)));
    EXPECT_EQ(get("type"), VarType(int64_t(-4)));
    EXPECT_EQ(get("model_name"), VarType("human"));
    EXPECT_EQ(get("pattern_base_color"), VarType(int64_t(0xF9FFFE)));
    EXPECT_EQ(get("model_blend_color_default"), VarType(int64_t(16777215)));
    VarType armor = get("armor_array");
    ASSERT_EQ(armor.type, VarType::TArray);
    ASSERT_EQ(array_length(armor), 16);
    for (int piece = 0; piece < 4; ++piece) {
        EXPECT_EQ(armor[4 * piece], VarType("none"));
        EXPECT_EQ(armor[4 * piece + 1], VarType(int64_t(0x3B4EA0)));
        EXPECT_EQ(armor[4 * piece + 2], VarType("none"));
        EXPECT_EQ(armor[4 * piece + 3], VarType("quartz"));
    }
    EXPECT_EQ(get("item_slot"), VarType(int64_t(2))) << "the diamond sword's place in the item list";
    EXPECT_EQ(get("item_3d"), VarType(true));
    EXPECT_EQ(get("block_name"), VarType("grass_block"));
    EXPECT_EQ(get("block_randomize"), VarType(true));
    EXPECT_EQ(get("shape_minor_size"), VarType(0.4));
    EXPECT_EQ(get("shape_detail"), VarType(int64_t(32)));
    EXPECT_EQ(get("particles_spawn_burst_count"), VarType(int64_t(1)));
    VarType size = get("shape_size");
    EXPECT_EQ(size[2].ToReal(), 16);

    // Two templates never share a save id.
    auto* u = new obj_template();
    temp_event_create(On(u));
    EXPECT_NE(MemberGet(*u, "save_id"), get("save_id"));
    template_owner = VarType(int64_t(-4));
}

TEST_F(Templates, AnUnknownModelLeavesEmptyContainersKeptAcrossRebuilds) {
    auto* t = new obj_template();
    temp_event_create(On(t));
    MemberSet(*t, "model_name", VarType("no_such_model"));
    temp_update_model(On(t), false);
    const VarType hide = MemberGet(*t, "model_hide_list"), names = MemberGet(*t, "model_texture_name_map");
    ASSERT_NE(hide, VarType(int64_t(-4)));
    ASSERT_NE(names, VarType(int64_t(-4)));
    ds_list_add_value(hide.ToInt(), VarType("head"));
    ds_map_add(names.ToInt(), VarType(""), VarType("skin"));

    temp_update_model(On(t), false);
    EXPECT_EQ(MemberGet(*t, "model_hide_list"), hide) << "the container is kept, not replaced";
    EXPECT_EQ(ds_list_size(hide.ToInt()), 0) << "and emptied";
    EXPECT_EQ(ds_map_size(names.ToInt()), 0);
    EXPECT_EQ(MemberGet(*t, "model_file"), VarType(int64_t(-4)));

    MemberSet(*t, "model_part", VarType(int64_t(77)));
    MemberSet(*t, "model_part_name", VarType("head"));
    temp_update_model_part(On(t));
    EXPECT_EQ(MemberGet(*t, "model_part"), VarType(int64_t(-4))) << "no model file: no body part";
    temp_update_model_shape(On(t));
    EXPECT_EQ(MemberGet(*t, "model_shape_vbuffer_map"), VarType(int64_t(-4))) << "no model file: no buffers";
}

TEST_F(Templates, AKnownModelStopsNamingTheScript) {
    auto* t = new obj_template();
    temp_event_create(On(t));
    auto* set = static_cast<obj_minecraft_assets*>(
        Asset::Find(minecraft_assets, AssetKey(AssetKind::Object, obj_minecraft_assets::TypeNumber)));
    ds_map_add(set->model_name_map, VarType("human"), VarType(int64_t(5)));
    try {
        temp_update_model(On(t), false);
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.startsWith(QLatin1String("temp_update_model:"))) << text.toStdString();
    }
}

TEST_F(Templates, ParticleDefaultsComeWithANewTypeList) {
    auto* t = new obj_template();
    temp_particles_init(On(t));
    const VarType first = MemberGet(*t, "particles_types");
    ds_list_add_value(first.ToInt(), VarType(int64_t(1)));
    temp_particles_init(On(t));
    const VarType second = MemberGet(*t, "particles_types");
    EXPECT_NE(second, first);
    EXPECT_EQ(ds_list_size(second.ToInt()), 0);
    EXPECT_EQ(MemberGet(*t, "spawn_amount"), VarType(int64_t(100))) << "read under the record's other name";
    EXPECT_EQ(MemberGet(*t, "particles_spawn_region_type"), VarType("sphere"));
    VarType start = MemberGet(*t, "particles_bounding_box_custom_start");
    EXPECT_EQ(start[0].ToReal(), -100);
    EXPECT_EQ(MemberGet(*t, "particles_destroy_at_amount_val"), VarType(int64_t(200)));
}

}  // namespace
}  // namespace CppProject
