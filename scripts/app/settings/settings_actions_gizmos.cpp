// The settings actions of the viewport's gizmos. They only store a value, so
// they stand apart from the actions that reach the settings file.
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/settings/settings_support.h"

namespace CppProject {

void action_setting_rotate_space(const VarType& value) {
    SettingsApp("action_setting_rotate_space").setting_rotate_space = value.ToReal();
}
void action_setting_gizmos_face_camera(const VarType& value) {
    SettingsApp("action_setting_gizmos_face_camera").setting_gizmos_face_camera = value;
}
void action_setting_fade_gizmos(const VarType& value) { SettingsApp("action_setting_fade_gizmos").setting_fade_gizmos = value; }

ZB_SCRIPT(action_setting_rotate_space);
ZB_SCRIPT(action_setting_gizmos_face_camera);
ZB_SCRIPT(action_setting_fade_gizmos);

}  // namespace CppProject
