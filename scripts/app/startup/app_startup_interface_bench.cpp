// app_startup_interface_bench: the creation bench's open state, its list of
// object types and the settings object of the object to create, with its
// preview, scrollbar and lists.
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/interface_build.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"

namespace CppProject {

extern int64_t mc_res __attribute__((weak));
extern VarType list_edit;

namespace {

using InterfaceBuild::AssetList;
using InterfaceBuild::Live;
using InterfaceBuild::ScriptIndex;
using StartupKit::App;

struct BenchType {
    const char* name;  // text id
    int type;
    int icon;  // -1: the drawing timelines' icon
    const char* script;
};
constexpr BenchType Types[] = {
    {"typemodel", 15, 216, "bench_click"},
    {"typeshape", 29, 311, "bench_click"},
    {"typetext", 7, 340, "bench_click"},
    {"typepath", 22, 239, "bench_click"},
    {"typedrawing", 24, -1, "bench_click"},
    {"typecamera", 16, 38, "bench_click"},
    {"typeparticles", 6, 134, "bench_click"},
    {"typelightsource", 28, 187, "bench_click"},
    {"typearealight", 27, 190, "bench_click"},
    {"typevolume", 25, 397, "bench_click"},
    {"typeaudio", 21, 225, "bench_click"},
    {"typebackground", 20, 66, "bench_click"},
    {"typerendersettings", 26, 314, "render_keys_bench_click"},
    {"typechar", 0, 43, "bench_click"},
    {"typebodypart", 5, 229, "bench_click"},
    {"typeitem", 3, 169, "bench_click"},
    {"typescenery", 2, 299, "bench_click"},
    {"typeblock", 4, 26, "bench_click"},
    {"typespblock", 1, 27, "bench_click"},
};

// A copy of the default state of the asset set's entry under name in the
// map member; Undefined when there is none.
VarType DefaultState(const char* mapMember, const VarType& name) {
    Object* assets = InterfaceBuild::Assets();
    if (!assets) return VarType();
    const VarType found = ds_map_find_value(MemberGet(*assets, mapMember).ToInt(), name);
    Object* entry = found.IsNumeric()
                        ? static_cast<Object*>(Asset::Find(found.ToInt(), AssetKey(AssetKind::Object, 0, true)))
                        : nullptr;
    if (!entry) return VarType();
    const VarType state = MemberGet(*entry, "default_state");
    if (state.type != VarType::TArray) return state;
    ArrType copy;
    state.ToArr(copy);
    return VarType(std::move(copy));
}

// The bench lists a block unless it is drawn as a timeline with a state of
// its own and no builder model (a text in `timeline` counts as above 0).
bool BenchListsBlock(obj_block& block) {
    const bool timeline = block.timeline.type == VarType::TString || block.timeline.ToReal() > 0;
    if (!timeline) return true;
    return MemberGet(block, "timeline_state") == VarType(StringType()) || MemberGet(block, "builder_model").ToReal() > 0;
}

}  // namespace

void app_startup_interface_bench() {
    app& a = App("app_startup_interface_bench");
    a.bench_open_request = false;
    a.bench_button_anim_1 = a.bench_button_anim_2 = a.bench_button_anim_3 = a.bench_button_anim_4 = 0;
    a.bench_button_wobble = 0;
    a.bench_button_hover = false;
    a.bench_ani = StringType();
    a.bench_ani_amount = VarType(int64_t(0));
    a.bench_settings_ani = VarType(int64_t(0));
    a.bench_width = 325;

    const VarType list = CallScriptNamed("list_new", {}, "app_startup_interface_bench");
    a.bench_type_list = list.ToInt();
    list_edit = list;
    if (obj_list* types = Live<obj_list>(list.ToInt())) {
        MemberSet(*types, "names_are_text_ids", VarType(true));
        MemberSet(*types, "dividers", VarType(false));
    }
    for (const BenchType& t : Types) {
        const VarType icon =
            t.icon < 0 ? CallScriptNamed("drawing_icon", {}, "app_startup_interface_bench") : VarType(int64_t(t.icon));
        CallScriptNamed("list_item_add",
                        {VarType(t.name), VarType(int64_t(t.type)), VarType(StringType()), VarType(int64_t(-4)), icon,
                         VarType(int64_t(-4)), VarType(ScriptIndex(t.script)), VarType(false), VarType(true)},
                        "app_startup_interface_bench");
    }
    list_edit = VarType(int64_t(-4));
    a.bench_text_separate = VarType(false);

    auto* bench = new obj_bench_settings();
    a.bench_settings = bench->id;
    MemberSet(*bench, "draw_x", VarType(int64_t(0)));
    MemberSet(*bench, "draw_y", VarType(int64_t(0)));
    MemberSet(*bench, "height", VarType(int64_t(0)));
    MemberSet(*bench, "draw_width", VarType(a.bench_width));
    CallScriptNamedOn("temp_event_create", bench->id, {}, "app_startup_interface_bench");
    MemberSet(*bench, "model_name", VarType("human"));
    MemberSet(*bench, "model_state", DefaultState("char_model_map", VarType("human")));
    MemberSet(*bench, "model_part_name", VarType("head"));
    for (const char* script : {"temp_update_model", "temp_update_model_part", "temp_update_model_shape"})
        CallScriptNamedOn(script, bench->id, {}, "app_startup_interface_bench");
    MemberSet(*bench, "block_state", DefaultState("block_name_map", MemberGet(*bench, "block_name")));
    CallScriptNamedOn("temp_particles_init", bench->id, {}, "app_startup_interface_bench");
    const VarType resource(&mc_res ? mc_res : int64_t(-4));
    for (const char* member : {"model_tex", "model_tex_material", "model_tex_normal", "item_tex", "item_tex_material",
                               "item_tex_normal", "block_tex", "block_tex_material", "block_tex_normal", "text_font"})
        MemberSet(*bench, member, resource);
    MemberSet(*bench, "particle_preset", VarType(StringType()));
    MemberSet(*bench, "type", VarType(int64_t(0)));
    MemberSet(*bench, "shape_option", VarType(int64_t(0)));
    MemberSet(*bench, "light_type", VarType(int64_t(18)));
    MemberSet(*bench, "preview", VarType((new obj_preview())->id));

    obj_sortlist* chars = InterfaceBuild::NewSortlist("action_bench_model_name", "charname", false);
    InterfaceBuild::AddModelNames(*chars, "char_list");
    MemberSet(*bench, "char_list", VarType(chars->id));
    MemberSet(*bench, "item_texture_scroll", VarType((new obj_scrollbar())->id));
    obj_sortlist* blocks = InterfaceBuild::NewSortlist("action_bench_block_name", "blockname", false);
    for (int64_t id : AssetList("block_list"))
        if (obj_block* b = Live<obj_block>(id); b && BenchListsBlock(*b))
            sortlist_add(VarType(blocks->id), b->name, -1);
    MemberSet(*bench, "block_list", VarType(blocks->id));
    obj_sortlist* special = InterfaceBuild::NewSortlist("action_bench_model_name", "spblockname", false);
    InterfaceBuild::AddModelNames(*special, "special_block_list");
    MemberSet(*bench, "special_block_list", VarType(special->id));
    obj_sortlist* parts = InterfaceBuild::NewSortlist("action_bench_model_name", "bodypartmodelname", false);
    InterfaceBuild::AddModelNames(*parts, "char_list");
    InterfaceBuild::AddModelNames(*parts, "special_block_list");
    MemberSet(*bench, "bodypart_model_list", VarType(parts->id));
    MemberSet(*bench, "particle_preset_list",
              VarType(InterfaceBuild::NewSortlist("action_bench_particles", "particlepresetname", false)->id));
}

ZB_SCRIPT(app_startup_interface_bench);

}  // namespace CppProject
