// The open project's quaternion rotation: its start values, the refresh after
// a conversion, the test for timelines still blended per Euler component and
// the one-time offer to convert them.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/math/math.h"
#include "scripts/math/rotation/rotation.h"
#include "scripts/math/rotation/rotation_common.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/ui/toast/toast.h"

namespace CppProject {

using namespace RotationDetail;

namespace {

// The live timelines, newest first.
std::vector<obj_timeline*> Timelines() {
    std::vector<obj_timeline*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        if (obj_timeline* t = TimelineOf(VarType(id))) out.push_back(t);
    return out;
}

// The math library reads the app's switch for the native twins through this.
const bool nativeSwitchSet = (RotUseNative = [] { return AppInstance && AppInstance->rot_use_native; }, true);

}  // namespace

void rot_quat_startup() {
    app& a = App("rot_quat_startup");
    a.project_rotation_quaternion = VarType(true);
    a.project_rotation_quaternion_offered = VarType(false);
    a.gimbal_swapped = false;
    a.gimbal_z = VarType(int64_t(0));
    a.gimbal_hint_view = -4;
    a.gimbal_hint_view_drawn = -4;
    a.gimbal_hint_anchor_x = VarType(int64_t(0));
    a.gimbal_hint_anchor_y = VarType(int64_t(0));
    a.gimbal_hint_x = 0;
    a.gimbal_hint_y = 0;
    a.gimbal_hint_width = 0;
    a.gimbal_hint_height = 0;
    a.gimbal_hint_hover = 0;
}

void rot_quat_refresh(ScriptScope scope) {
    for (obj_timeline* t : Timelines())
        CallScriptNamedOn("tl_update_values", t->id, {VarType(true)}, "CppProject::rot_quat_refresh");
    const int64_t self = scope.SelfId();
    CallScriptNamedOn("tl_update_matrix", self,
                      {VarType(false), VarType(true), VarType(false), VarType(false), VarType(true)},
                      "CppProject::rot_quat_refresh");
    CallScriptNamedOn("app_update_tl_edit", self, {}, "CppProject::rot_quat_refresh");
}

bool rot_quat_any_euler() {
    for (const obj_timeline* t : Timelines()) {
        if (!t->value_type.Get(2).ToBool()) continue;
        if (Truthy(t->rotation_quaternion)) continue;
        if (ds_list_size(t->keyframe_list) > 1) return true;
    }
    return false;
}

int64_t rot_quat_offer() {
    app& a = App("rot_quat_offer");
    if (Truthy(a.project_rotation_quaternion) || a.project_rotation_quaternion_offered > 0.0 || a.test_mode ||
        !rot_quat_any_euler())
        return 0;
    a.project_rotation_quaternion_offered = VarType(true);
    VarType textId(ZB_LIT("alertrotquatoffer"));
    const int64_t toast = toast_new(VarType(int64_t(0)), text_get(VarArgs(&textId, &textId + 1)));
    toast_add_action(VarType(ZB_LIT("alertrotquatconvert")), VarType(ScriptIndex("action_project_rot_quat_convert")),
                     VarType(int64_t(-4)));
    if (auto* t = static_cast<obj_toast*>(Asset::Find(toast, AssetKey(AssetKind::Object, obj_toast::TypeNumber))))
        t->dismiss_time = 15;
    return 0;
}

ZB_SCRIPT(rot_quat_startup);
ZB_SCRIPT(rot_quat_refresh);
ZB_SCRIPT(rot_quat_any_euler);
ZB_SCRIPT(rot_quat_offer);

}  // namespace CppProject
