// Settings actions of the viewport's gizmos.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"

namespace CppProject {

void action_setting_rotate_space(const VarType& value) {
    if (AppInstance) AppInstance->setting_rotate_space = value.ToReal();
}

ZB_SCRIPT(action_setting_rotate_space);

}  // namespace CppProject
