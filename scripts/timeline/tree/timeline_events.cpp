// The timeline's create event (every member at its starting value, its own
// lists, a save id) and its destroy event.
#include "scripts/timeline/tree/tree.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/ui/text/ui_text.h"

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_tl_event_create;
extern "C" const ScriptCallable zb_script_callable_tl_event_destroy;

namespace {

constexpr int64_t ValueSlots = 507;
constexpr int64_t ValueTypes = 30;
constexpr int64_t TimelineTypes = 29;

const bool eventsBound = (TimelineEventsBind(), true);

ArrType Filled(int64_t n, const VarType& v) {
    ArrType a;
    a.Reserve(n);
    for (int64_t i = 0; i < n; ++i) a.Push(v);
    return a;
}

VarType Identity() { return matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1); }

// [enabled, colour, size, inner, exclude, noise, noise scale, noise speed, noise boil]
ArrType OutlineDefault() {
    ArrType o;
    for (const VarType& v : {VarType(false), VarType(int64_t(0)), VarType(int64_t(2)), VarType(true), VarType(false),
                             VarType(int64_t(0)), VarType(0.5), VarType(int64_t(2)), VarType(int64_t(0))})
        o.Push(v);
    return o;
}

}  // namespace

void TimelineEventsBind() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("tl_event_create"), zb_script_callable_tl_event_create);
        ObjectEvents::Bind(QStringLiteral("tl_event_destroy"), zb_script_callable_tl_event_destroy);
        return true;
    }();
    (void)bound;
    (void)eventsBound;
}

// Members whose start is a plain literal get it from the layout; this event
// gives the ones that need code: the save id, lists, the value arrays,
// arrays, matrices, the random seed and the shared resource.
void tl_event_create(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_event_create");
    app& a = TimelineTree::App("tl_event_create");

    t.save_id = VarType(StringType());
    t.save_id = VarType(save_id_create());
    t.type = VarType(int64_t(-4));
    t.text = TextOf(VarType("timelineeditortextsample"));

    // Three separate arrays: an edit of one value never shows in the others.
    ArrType defaults;
    defaults.Reserve(ValueSlots);
    for (int64_t i = 0; i < ValueSlots; ++i) defaults.Push(a.default_values.Get(i));
    t.value = VarType(ArrType(defaults));
    t.value_inherit = ArrType(defaults);
    t.value_default = std::move(defaults);
    t.value_type = Filled(ValueTypes, VarType(false));
    t.value_type_show = Filled(ValueTypes, VarType(true));

    t.keyframe_list = ds_list_create();
    t.modifier_seed = random_range(-1000, 1000);
    CallScriptNamed("phys_settings_create", {}, "tl_event_create").ToArr(t.phys_settings);
    t.outline = VarType(OutlineDefault());

    t.tree_list = ds_list_create();
    t.list_children = ds_list_create();
    t.list_group = Filled(TimelineTypes, VarType(int64_t(0)));
    t.rotation_quaternion = a.project_rotation_quaternion;

    t.rot_point = VarType(VecType(0, 0, 0));
    t.rot_point_render = VecType(0, 0, 0);
    t.object_tag = VarType("Main");
    t.object_tag_hash = string_hash_to_int(VarType("Main"));

    t.glint_tex = VarType(minecraft_resource);
    if (minecraft_resource >= 0)
        if (auto* res = static_cast<obj_resource*>(
                Asset::Find(minecraft_resource, AssetKey(AssetKind::Object, obj_resource::TypeNumber)));
            res && res->IsLive())
            ++res->count;

    const VarType identity = Identity();
    MatrixType m;
    identity.ToMat(m);
    t.matrix = identity;
    t.matrix_render = identity;
    for (MatrixType* member : {&t.rest_matrix, &t.matrix_parent, &t.ik_matrix, &t.joint_matrix, &t.matrix_hold})
        *member = m;
    t.world_pos = VarType(VecType(0, 0, 0));

    t.path_point_list = ds_list_create();
    t.path_length = 1;

    for (const char* script : {"drawing_tl_init", "volume_voxel_tl_init", "tl_update_path"})
        CallScriptNamedOn(script, t.id, {}, "tl_event_create");
}

void tl_event_destroy(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_event_destroy");
    app& a = TimelineTree::App("tl_event_destroy");
    a.ik_timeline_list = VarType(int64_t(-4));
    a.onion_version = VarType(int64_t(a.onion_version.IsNumeric() ? a.onion_version.ToInt() + 1 : 1));
    // Self, not its id: an instance being destroyed is no longer found by id.
    if (!t.removing) tl_remove_clean(ScriptScope(&t, -4), VarArgs());
}

ZB_SCRIPT(tl_event_create);
ZB_SCRIPT(tl_event_destroy);

}  // namespace CppProject
