// Every viewport tool mode off at once.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void action_tools_disable_all(ScriptScope scope) {
    if (!scope.self || scope.self->index != app::TypeNumber)
        FatalError(QStringLiteral("action_tools_disable_all runs on the app object"));
    app& a = *static_cast<app*>(scope.self);
    a.setting_tool_select = 0;
    a.setting_tool_move = VarType(false);
    a.setting_tool_rotate = false;
    a.setting_tool_scale = false;
    a.setting_tool_bend = false;
    a.setting_tool_transform = false;
    a.render_unchanged_frames = 0;
}

ZB_SCRIPT(action_tools_disable_all);

}  // namespace CppProject
