// Capes and other model textures that an asset set may lack: the missing
// test, the model-state menus that hide such values, and the note after a
// project load.
#include "scripts/minecraft/content/content.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/ui/toast/toast.h"

namespace CppProject {

using namespace McKit;

namespace {

const char* const CapePath = "entity/zorbite/cape_";

VarType ValueName(const obj_model_state& st, int64_t i) { return st.value_name.Value(i); }

}  // namespace

void mc_capes_startup(ScriptScope) {
    app& a = App("mc_capes_startup");
    a.model_textures_missing = ds_map_create();
    a.capes_all_missing = VarType(false);
    a.cape_alert_count = VarType(int64_t(0));
}

double mc_texture_is_cape(const VarType& name) { return Text(name).contains(QLatin1String(CapePath)) ? 1 : 0; }

bool mc_texture_missing_get(const VarType& name) {
    if (name.type != VarType::TString || Text(name).isEmpty()) return false;
    app& a = App("mc_texture_missing_get");
    if (!ds_map_exists(a.model_textures_missing, name)) {
        if (!a.capes_all_missing.ToBool()) return false;
        if (mc_texture_is_cape(name) == 0) return false;
    }
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_resource::TypeNumber, false))) {
        auto* r = InstanceOf<obj_resource>(VarType(id));
        if (!r || !r->type.IsPlainNumber() || r->type.ToReal() != 0 || r->model_texture_load_map == -4) continue;
        if (IsMap(VarType(r->model_texture_load_map)) && ds_map_exists(r->model_texture_load_map, name)) return false;
    }
    return true;
}

bool mc_model_state_value_missing(const VarType& state, int64_t index) {
    VarType texture;
    if (auto* st = InstanceOf<obj_model_state>(state))
        if (index >= 0 && double(index) < st->value_amount) {
            const VarType m = st->value_texture.Get(index);
            if (!(m.IsPlainNumber() && m.ToReal() == -4) && IsMap(m)) texture = MapGet(m, VarType(StringType()));
        }
    if (texture.type != VarType::TString || Text(texture).isEmpty()) return false;
    return mc_texture_missing_get(texture);
}

int64_t mc_capes_menu_add(const VarType& state) {
    auto* st = InstanceOf<obj_model_state>(state);
    if (!st) return 0;
    int64_t added = 0;
    for (int64_t i = 0; double(i) < st->value_amount; ++i) {
        if (mc_model_state_value_missing(state, i)) continue;
        const VarType value = ValueName(*st, i);
        CallScriptNamed("menu_add_item", {value, minecraft_asset_get_name(VarType("modelstatevalue"), value)},
                        "mc_capes_menu_add");
        ++added;
    }
    if (added == 0 && st->value_amount >= 1) {
        VarType args[] = {VarType("listcapemissing")};
        CallScriptNamed("menu_add_item", {ValueName(*st, 0), text_get(VarArgs(args, args + 1))}, "mc_capes_menu_add");
    }
    return added;
}

int64_t mc_texture_missing_note() {
    app& a = App("mc_texture_missing_note");
    QString note;
    int64_t count = 0;
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_template::TypeNumber, false))) {
        auto* t = InstanceOf<obj_template>(VarType(id));
        if (!t || !set) continue;
        const VarType& state = t->model_state;
        const int64_t length = state.type == VarType::TArray ? state.Arr()->length : 0;
        if (length < 2 || t->model_name.type != VarType::TString || Text(t->model_name).isEmpty()) continue;
        auto* model = InstanceOf<obj_model>(MapGet(VarType(set->model_name_map), t->model_name));
        if (!model || model->state_map == -4) continue;
        for (int64_t p = 0; p + 1 < length; p += 2) {
            const VarType stId = MapGet(VarType(model->state_map), state.Value(p));
            auto* st = InstanceOf<obj_model_state>(stId);
            if (!st) continue;
            int64_t v = -1;
            for (int64_t k = 0; double(k) < st->value_amount; ++k)
                if (ValueName(*st, k) == state.Value(p + 1)) v = k;
            if (v < 0 || !mc_model_state_value_missing(stId, v)) continue;
            Log({VarType("Model texture not in the Minecraft assets"), t->model_name, state.Value(p), state.Value(p + 1)});
            if (count < 3) note += (note.isEmpty() ? QString() : QStringLiteral(", ")) + Text(t->display_name);
            ++count;
        }
    }
    if (count > 0) {
        a.cape_alert_count = VarType(a.cape_alert_count.ToInt() + 1);
        VarType args[] = {VarType("alertcapemissing"), VarType(Str(note))};
        toast_new(VarType(int64_t(2)), text_get(VarArgs(args, args + 2)));
    }
    return count;
}

int64_t mc_texture_clear() {
    const int64_t surface = surface_create(64, 32);
    surface_set_target(surface);
    draw_clear_alpha(0, 0);
    surface_reset_target();
    const int64_t texture = CallScriptNamed("texture_surface", {VarType(surface)}, "mc_texture_clear").ToInt();
    surface_free(surface);
    return texture;
}

ZB_SCRIPT(mc_capes_startup);
ZB_SCRIPT(mc_texture_is_cape);
ZB_SCRIPT(mc_texture_missing_get);
ZB_SCRIPT(mc_model_state_value_missing);
ZB_SCRIPT(mc_capes_menu_add);
ZB_SCRIPT(mc_texture_missing_note);
ZB_SCRIPT(mc_texture_clear);

}  // namespace CppProject
