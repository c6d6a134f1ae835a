// The viewport navigation settings back to their defaults (in memory only;
// the settings file is written by its own callers).
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void view_nav_settings_reset(ScriptScope scope) {
    if (!scope.self || scope.self->index != app::TypeNumber)
        FatalError(QStringLiteral("view_nav_settings_reset runs on the app object"));
    app& a = *static_cast<app*>(scope.self);
    a.setting_view_nav_preset = 0;
    a.setting_view_nav_orbit = 10;
    a.setting_view_nav_pan = 11;
    a.setting_view_nav_zoom = 0;
    a.setting_view_nav_box = 10;
    a.setting_view_nav_modeling_workspace = false;
    a.setting_view_nav_trackball = VarType(false);
}

ZB_SCRIPT(view_nav_settings_reset);

}  // namespace CppProject
