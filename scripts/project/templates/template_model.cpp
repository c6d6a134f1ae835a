// Rebuilding a template's model from its model name and state, its blend
// colour, its body part and its shape buffers. Run by a template, the
// creation bench's settings or a timeline carrying the same members.
//
// The model side (character models of the asset set, model files, their
// parts and shapes) is not part of this program yet: these scripts do what
// holds while a template has no model, and stop with an error naming
// themselves when a model would have to be applied.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

namespace {

constexpr int64_t TypeModel = 15;

Object& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self) FatalError(QStringLiteral("%1 runs on a template").arg(QLatin1String(script)));
    return *scope.self;
}

bool IsNone(const VarType& v) { return v.IsNumeric() && v.ToInt() == -4; }

[[noreturn]] void NotBuilt(const char* script, const char* what) {
    FatalError(QStringLiteral("%1: %2 is not built into the program yet").arg(QLatin1String(script), QLatin1String(what)));
}

// Makes the container member the first time, then empties it.
void Fresh(Object& t, const char* member, bool list) {
    VarType id = MemberGet(t, member);
    if (IsNone(id)) {
        id = VarType(list ? ds_list_create() : ds_map_create());
        MemberSet(t, member, id);
    }
    if (list) ds_list_clear(id.ToInt());
    else ds_map_clear(id.ToInt());
}

}  // namespace

void temp_update_model_color(ScriptScope scope) {
    Object& t = Self(scope, "temp_update_model_color");
    if (t.index == obj_timeline::TypeNumber) return;
    if (!IsNone(MemberGet(t, "model_file"))) NotBuilt("temp_update_model_color", "the colour of a model file");
    MemberSet(t, "model_use_blend_color", VarType(false));
    MemberSet(t, "model_blend_color", VarType(int64_t(16777215)));
    MemberSet(t, "model_blend_color_default", MemberGet(t, "model_blend_color"));
}

void temp_update_model(ScriptScope scope, bool keepColor) {
    Object& t = Self(scope, "temp_update_model");
    MemberSet(t, "model_file", VarType(int64_t(-4)));
    for (const char* m : {"model_texture_name_map", "model_texture_material_name_map", "model_texture_normal_name_map",
                          "model_shape_texture_name_map", "model_shape_texture_material_name_map",
                          "model_shape_texture_normal_name_map"})
        Fresh(t, m, false);
    Fresh(t, "model_hide_list", true);
    Fresh(t, "model_shape_hide_list", true);
    Fresh(t, "model_shape_color_map", false);

    if (MemberGet(t, "type").ToInt() == TypeModel) {
        if (!IsNone(MemberGet(t, "model"))) NotBuilt("temp_update_model", "a model resource's model");
    } else {
        // A model name the asset set does not know leaves no model and
        // updates nothing else.
        auto* set = McKit::InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
        const int64_t map = set ? set->model_name_map : -4;
        if (!ds_map_exists(map, MemberGet(t, "model_name"))) return;
        NotBuilt("temp_update_model", "applying a character model of the asset set");
    }
    if (!string(MemberGet(t, "pattern_type")).Length() == 0) NotBuilt("temp_update_model", "a banner pattern kind");
    if (!keepColor) CallScriptNamedOn("temp_update_model_color", t.id, {}, "temp_update_model");
    CallScriptNamedOn("model_shape_update_color", t.id, {}, "temp_update_model");
    CallScriptNamedOn("temp_update_armor", t.id, {VarType(t.id)}, "temp_update_model");
}

void temp_update_model_part(ScriptScope scope) {
    Object& t = Self(scope, "temp_update_model_part");
    MemberSet(t, "model_part", VarType(int64_t(-4)));
    if (IsNone(MemberGet(t, "model_file")) || string(MemberGet(t, "model_part_name")).Length() == 0) return;
    NotBuilt("temp_update_model_part", "choosing the body part of a model file");
}

void temp_update_model_shape(ScriptScope scope) {
    Object& t = Self(scope, "temp_update_model_shape");
    const VarType alpha = MemberGet(t, "model_shape_alpha_map");
    if (!IsNone(alpha)) ds_map_clear(alpha.ToInt());
    const VarType buffers = MemberGet(t, "model_shape_vbuffer_map");
    if (!IsNone(buffers) && ds_map_size(buffers.ToInt()) > 0)
        NotBuilt("temp_update_model_shape", "freeing a template's shape buffers");
    if (IsNone(MemberGet(t, "model_file"))) return;
    NotBuilt("temp_update_model_shape", "building the shape buffers of a model file");
}

ZB_SCRIPT(temp_update_model_color);
ZB_SCRIPT(temp_update_model, false);
ZB_SCRIPT(temp_update_model_part);
ZB_SCRIPT(temp_update_model_shape);

}  // namespace CppProject
