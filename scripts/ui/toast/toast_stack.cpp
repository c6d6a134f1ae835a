// The toast stack per step (a button's script, fading out closing toasts,
// easing the rest into place) and per drawn frame (newest first, above any
// popup).
#include "scripts/ui/toast/toast.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/core/string_literal.h"

#include <algorithm>
#include <vector>

namespace CppProject {

namespace {

app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

obj_toast* ToastAt(const app& a, int64_t index) {
    const VarType id = ds_list_find_value(a.toast_list, index);
    if (!id.IsNumeric()) return nullptr;
    auto* t = static_cast<obj_toast*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_toast::TypeNumber)));
    return t && t->IsLive() ? t : nullptr;
}

bool IsNone(const VarType& v) { return v.IsNumeric() && v.ToReal() == -4; }

}  // namespace

void app_update_toasts() {
    app& a = App("app_update_toasts");
    if (!IsNone(a.toast_script)) {
        // Taken before the call, so a script that closes toasts or asks for
        // another script sees a clean request.
        const VarType script = a.toast_script, value = a.toast_value;
        a.toast_script = VarType(int64_t(-4));
        a.toast_value = VarType(int64_t(-4));
        std::vector<VarType> args{script};
        if (!IsNone(value)) args.push_back(value);
        script_execute(ScriptScope(&a, -4), VarArgs(args.data(), args.data() + args.size()));
    }
    const int64_t n = ds_list_size(a.toast_list);
    std::vector<obj_toast*> toasts;
    for (int64_t i = 0; i < n; ++i)
        if (obj_toast* t = ToastAt(a, i)) toasts.push_back(t);
    // Without motion a closing toast goes at once: an alpha of exactly 0
    // would never fall below 0, leaving an invisible toast that keeps the
    // frame from idling.
    for (obj_toast* t : toasts)
        if (t->removed) t->toast_alpha = a.setting_reduced_motion > 0 ? -1 : t->toast_alpha - FrameDelta() * 0.1;
    for (obj_toast* t : toasts)
        if (t->removed && t->toast_alpha < 0) toast_close(VarType(t->id));

    a.toast_amount = ds_list_size(a.toast_list);
    double y = a.window_height;
    for (int64_t i = a.toast_amount - 1; i >= 0; --i) {
        obj_toast* t = ToastAt(a, i);
        if (!t || t->removed) continue;
        y -= t->toast_height + 16;
        t->toast_y = y;
        t->toast_x += (t->toast_y - t->toast_x) / std::max(1.0, 2.5 / FrameDelta());
    }
}

void window_draw_toasts() {
    app& a = App("window_draw_toasts");
    a.toast_mouse_on = false;
    const VarType busy = a.interface_busy;
    // A popup's own busy state would keep the toasts above it from being
    // clicked.
    if (a.popup > 0) {
        auto* popup = static_cast<obj_popup*>(Asset::Find(a.popup, AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
        if (popup && busy.type == VarType::TString &&
            busy.ToStr().ToQString() == QStringLiteral("popup") + popup->name.ToStr().ToQString())
            a.interface_busy = VarType(StringType());
    }
    for (int64_t i = a.toast_amount - 1; i >= 0; --i) {
        obj_toast* t = ToastAt(a, i);
        if (!t) continue;
        draw_set_alpha(CallScriptNamed("ease", {VarType(ZB_LIT("easeoutcirc")), VarType(t->toast_alpha)},
                                       "CppProject::window_draw_toasts")
                           .ToReal());
        CallScriptNamedOn("toast_draw", t->id, {VarType(t->id)}, "CppProject::window_draw_toasts");
        draw_set_alpha(1);
    }
    a.interface_busy = busy;
}

ZB_SCRIPT(app_update_toasts);
ZB_SCRIPT(window_draw_toasts);

}  // namespace CppProject
