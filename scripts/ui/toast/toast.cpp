// The toast object's events, toast_new, toast_add_action and toast_close.
// The per-step stacking, fading and drawing of toasts belong to the
// application step.
#include "scripts/ui/toast/toast.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_toast_event_create;
extern "C" const ScriptCallable zb_script_callable_toast_event_destroy;

namespace {

// A toast that never dismisses itself.
constexpr double NeverDismiss = 100000000;
// The most toasts kept at once: a burst of notices closes the oldest, so the
// stack never grows past the window.
constexpr int64_t MaxToasts = 8;

app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

// The scripts' log line, through the log script's asset-table row (a script
// not built into the program is the fatal "Script not implemented: log").
void LogLine(std::initializer_list<VarType> values) {
    CallScriptNamed("log", values, "CppProject::toast_new");
}

obj_toast* ToastOf(int64_t id) {
    auto* toast = static_cast<obj_toast*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_toast::TypeNumber)));
    return toast && toast->IsLive() ? toast : nullptr;
}

obj_toast& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_toast::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a toast").arg(QLatin1String(script)));
    return *static_cast<obj_toast*>(scope.self);
}

// The toast type's events are this file's scripts: their slots are filled
// before the first toast is made.
void BindEvents() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("toast_event_create"), zb_script_callable_toast_event_create);
        ObjectEvents::Bind(QStringLiteral("toast_event_destroy"), zb_script_callable_toast_event_destroy);
        return true;
    }();
    (void)bound;
}

}  // namespace

void toasts_startup() {
    app& a = App("toasts_startup");
    a.toast_list = ds_list_create();
    a.toast_amount = 0;
    a.toast_script = VarType(int64_t(-4));
    a.toast_value = VarType(int64_t(-4));
    a.toast_mouse_on = false;
    a.toast_last = -4;
    BindEvents();
}

void toast_event_create(ScriptScope scope) {
    obj_toast& t = Self(scope, "toast_event_create");
    // Made just below the window, it slides up into the stack: toast_x is
    // the animated top edge, toast_y (by name also toast_goal_y) its goal.
    t.toast_x = App("toast_event_create").window_height + 8;
    t.toast_y = t.toast_x;
    t.toast_width = 0;
    t.toast_height = 0;
    t.removed = false;
    t.mouse_on = VarType(false);
    t.text = VarType(StringType());
    t.icon = VarType(StringType());
    t.variant_value = VarType(int64_t(0));
    t.actions = ds_list_create();
    t.toast_alpha = 1;
    t.time_created = current_time();
    t.dismiss_time = NeverDismiss;
    t.close_id = -4;
}

void toast_event_destroy(ScriptScope scope) { ds_list_destroy(Self(scope, "toast_event_destroy").actions); }

int64_t toast_new(const VarType& kind, const VarType& text) {
    app& a = App("toast_new");
    BindEvents();
    List* list = DsFindList(VarType(a.toast_list));
    if (!list) FatalError(QStringLiteral("toast_new: the toast list does not exist (toasts_startup has not run)"));
    while (list->Size() >= MaxToasts) {
        const int64_t before = list->Size();
        toast_close(list->Get(0).value);
        // An id that names no toast any more is dropped by hand.
        if (list->Size() == before) ds_list_delete(a.toast_list, 0);
    }
    auto* t = new obj_toast();
    list->Append(VarType(t->id));
    a.toast_amount += 1;

    const double k = kind.IsNumeric() ? kind.ToReal() : -1;
    int64_t icon = 154;
    StringType kindName = ZB_LIT("unknown");
    if (k == 0) icon = 166, kindName = ZB_LIT("info");
    else if (k == 1) icon = 348, kindName = ZB_LIT("positive");
    else if (k == 2) icon = 377, kindName = ZB_LIT("warning");
    else if (k == 3) icon = 377, kindName = ZB_LIT("negative");
    t->icon = VarType(icon);
    t->variant_value = kind;
    t->text = text;
    t->dismiss_time = std::max(2.0, 0.1 * double(string(text).Length()));
    a.toast_last = t->id;

    LogLine({VarType(ZB_LIT("New toast")), text, VarType(kindName)});
    return t->id;
}

void toast_add_action(const VarType& name, const VarType& script, const VarType& value) {
    if (!AppInstance) return;
    obj_toast* t = ToastOf(AppInstance->toast_last);
    List* actions = t ? DsFindList(VarType(t->actions)) : nullptr;
    if (!actions) return;
    actions->Append(name);
    actions->Append(script);
    actions->Append(value);
}

void toast_close(const VarType& toast) {
    obj_toast* t = toast.IsNumeric() ? ToastOf(toast.ToInt()) : nullptr;
    if (!t) return;
    app& a = App("toast_close");
    const bool remembered = t->close_id > 0;
    if (remembered) {
        List* closed = DsFindList(VarType(a.closed_toasts));
        if (!closed) FatalError(QStringLiteral("toast_close: the list of closed toasts does not exist"));
        closed->Append(VarType(t->close_id));
    }
    const int64_t at = ds_list_find_index(a.toast_list, VarType(t->id));
    if (at >= 0) ds_list_delete(a.toast_list, at);
    // The closed toasts are a setting: remembered across runs.
    if (remembered) CallScriptNamed("settings_save", {}, "CppProject::toast_close");
    Object::Destroy(t);
}

ZB_SCRIPT(toasts_startup);
ZB_SCRIPT(toast_event_create);
ZB_SCRIPT(toast_event_destroy);
ZB_SCRIPT(toast_new);
ZB_SCRIPT(toast_add_action);
ZB_SCRIPT(toast_close);

}  // namespace CppProject
