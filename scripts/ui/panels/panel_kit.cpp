// The shared kit of the panel scripts.
#include "scripts/ui/panels/panel_kit.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"

#include <cmath>

namespace CppProject::PanelKit {

obj_panel& Panel(const VarType& id, const char* script) {
    obj_panel* p = LiveInstance<obj_panel>(id);
    if (!p) FatalError(QStringLiteral("%1: %2 is no panel").arg(QLatin1String(script), id.ToStr().ToQString()));
    return *p;
}

obj_tab& Tab(const VarType& id, const char* script) {
    obj_tab* t = LiveInstance<obj_tab>(id);
    if (!t) FatalError(QStringLiteral("%1: %2 is no tab").arg(QLatin1String(script), id.ToStr().ToQString()));
    return *t;
}

int64_t PanelIdAt(const char* location) {
    if (!AppInstance) return None;
    const VarType v = ds_map_find_value(AppInstance->panel_map, VarType(location));
    return v.IsNumeric() ? v.ToInt() : None;
}

obj_panel& PanelAt(const char* location, const char* script) {
    const int64_t id = PanelIdAt(location);
    obj_panel* p = LiveInstance<obj_panel>(VarType(id));
    if (!p) FatalError(QStringLiteral("%1: no docking panel \"%2\"").arg(QLatin1String(script), QLatin1String(location)));
    return *p;
}

bool IsWindowPanel(const VarType& id) {
    const obj_panel* p = LiveInstance<obj_panel>(id);
    return p && p->window_panel > 0;
}

bool SameId(const VarType& a, int64_t id) { return a.IsNumeric() && a.ToReal() == double(id); }

VarType Call(const char* name, std::initializer_list<VarType> args, const char* caller) {
    return RunScript(name, args, caller);
}

bool WindowExists(int64_t window) {
    return CallScriptNamed("window_exists", {VarType(window)}, "CppProject::PanelKit").ToBool();
}

double CeilNear(double v) { return std::ceil(v - 0.00001); }

}  // namespace CppProject::PanelKit
