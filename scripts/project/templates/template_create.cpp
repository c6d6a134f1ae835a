// The create event of a library template: every member at its default, with
// a fresh save id. The creation bench's settings object carries the same
// members and runs the same event.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"
#include "runtime/log/log.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/tables/mc_tables.h"

namespace CppProject {

// The object that owns templates made now: the app, or the creation bench's
// settings while the bench builds its own.
VarType template_owner = VarType(int64_t(-4));

namespace {

constexpr const char* Caller = "temp_event_create";

VarType None() { return VarType(int64_t(-4)); }
VarType Int(int64_t v) { return VarType(v); }
VarType Empty() { return VarType(StringType()); }
VarType NoArray() { return VarType(ArrType()); }
VarType Color(const char* name) { return CallScriptNamed("minecraft_get_color", {VarType(name)}, Caller); }

// The first armour trim material of the asset set, undefined without one.
VarType FirstTrimMaterial() { return ds_list_find_value(armor_trim_materials, 0); }

VarType DiamondSwordSlot() {
    auto* set = McKit::InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set || !set->item_texture_list.IsNumeric()) return Int(-1);
    return Int(ds_list_find_index(set->item_texture_list.ToInt(), VarType("item/diamond_sword")));
}

}  // namespace

void temp_event_create(ScriptScope scope) {
    if (!scope.self) FatalError(QStringLiteral("temp_event_create runs on a template"));
    Object& t = *scope.self;
    auto set = [&](const char* name, VarType v) { MemberSet(t, name, v); };

    // Identity and bookkeeping.
    set("save_id", Empty());
    set("save_id", CallScriptNamed("save_id_create", {}, Caller));
    set("type", None());
    set("name", Empty());
    set("display_name", Empty());
    set("creator", template_owner);
    set("loaded", VarType(false));
    set("count", Int(0));

    // Character, special block, body part and model.
    set("model_name", VarType("human"));
    set("model_state", NoArray());
    set("model_part_name", Empty());
    set("model_part", None());
    set("model_file", None());
    for (const char* m : {"model", "model_tex", "model_tex_material", "model_tex_normal"}) set(m, None());
    set("model_use_blend_color", VarType(false));
    set("model_blend_color", Int(16777215));
    set("model_blend_color_default", Int(16777215));
    set("rot_point", VarType(VecType(0, 0, 0)));
    for (const char* m : {"model_texture_name_map", "model_texture_material_name_map", "model_texture_normal_name_map",
                          "model_shape_texture_name_map", "model_shape_texture_material_name_map",
                          "model_shape_texture_normal_name_map", "model_shape_color_map", "model_shape_tint_map",
                          "model_shape_vbuffer_map", "model_bend_vbuffer_map", "model_shape_alpha_map",
                          "model_hide_list", "model_shape_hide_list"})
        set(m, None());
    set("pattern_type", Empty());
    set("pattern_base_color", Color("dye:white"));
    set("pattern_pattern_list", NoArray());
    set("pattern_color_list", NoArray());
    set("pattern_sprite", None());

    // Four armour pieces: material, dye colour, trim pattern, trim material.
    ArrType armor;
    const VarType leather = Color("other:leather"), trim = FirstTrimMaterial();
    for (int piece = 0; piece < 4; ++piece)
        for (const VarType& v : {VarType("none"), leather, VarType("none"), trim}) armor.Push(v);
    set("armor_array", VarType(std::move(armor)));
    set("armor_textures", NoArray());

    // Item.
    for (const char* m : {"item_tex", "item_tex_material", "item_tex_normal"}) set(m, None());
    set("item_slot", DiamondSwordSlot());
    set("item_3d", VarType(true));
    for (const char* m : {"item_face_camera", "item_bounce", "item_spin"}) set(m, VarType(false));
    set("item_vbuffer", None());

    // Block and scenery.
    set("block_name", VarType("grass_block"));
    set("block_state", NoArray());
    for (const char* m : {"block_tex", "block_tex_material", "block_tex_normal"}) set(m, None());
    set("block_repeat_enable", VarType(false));
    set("block_repeat", VarType(VecType(1, 1, 1)));
    set("block_randomize", VarType(true));
    set("block_vbuffer", None());
    set("block_updated", VarType(false));
    set("scenery", None());

    // Shapes.
    for (const char* m : {"shape_tex", "shape_tex_material", "shape_tex_normal"}) set(m, None());
    set("shape_tex_mapped", VarType(false));
    for (const char* m : {"shape_tex_hoffset", "shape_tex_voffset", "shape_tex_hmirror", "shape_tex_vmirror"}) set(m, Int(0));
    for (const char* m : {"shape_tex_hrepeat", "shape_tex_vrepeat"}) set(m, Int(1));
    set("shape_closed", VarType(true));
    set("shape_invert", VarType(false));
    set("shape_smooth", VarType(true));
    set("shape_detail", Int(32));
    set("shape_ring_detail", Int(32));
    set("shape_major_size", Int(1));
    set("shape_minor_size", VarType(0.4));
    set("shape_subdivision", Int(0));
    set("shape_morph", Int(0));
    set("shape_face_camera", VarType(false));
    set("shape_size", VarType(VecType(16, 16, 16)));
    set("shape_top_scale", VarType(VecType(1, 1)));
    set("shape_top_offset", VarType(VecType(0, 0)));
    set("shape_tex_tile", VarType(false));
    set("shape_tex_tile_size", Int(16));
    set("shape_vbuffer", None());

    // Text and particles.
    set("text_font", None());
    set("text_3d", VarType(false));
    set("text_face_camera", VarType(false));
    set("particles_spawn_burst_count", Int(1));
}

ZB_SCRIPT(temp_event_create);

}  // namespace CppProject
