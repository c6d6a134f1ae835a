// Keybinds: the 103 named key combinations, their defaults, the check
// against the keyboard, the conflict marks and the changes the controls tab
// and its context menu make.
#include "generated/project/objects/object_types.h"
#include "generated/scripts/app/settings/settings_tables.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_support.h"

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_keybind_event_create;

VarType keybinds;
VarType keybind_edit;

namespace {

constexpr int64_t KeyNone = -1;
constexpr int64_t KeyControl = 17, KeyShift = 16, KeyAlt = 18;

bool CombinationsEqual(const VarType& a, const VarType& b) {
    for (int64_t e = 0; e < 4; ++e)
        if (!(ArrayElement(a, e) == ArrayElement(b, e))) return false;
    return true;
}

}  // namespace

obj_keybind* KeybindAt(int64_t slot) {
    const VarType id = ArrayElement(keybinds, slot);
    if (!id.IsPlainNumber()) return nullptr;
    return static_cast<obj_keybind*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_keybind::TypeNumber)));
}

ArrType keybind_new(const VarType& key, const VarType& control, const VarType& shift, const VarType& alt) {
    ArrType value;
    if (key.type == VarType::TString) {
        const QString text = key.ToStr().ToQString();
        value.Push(VarType(int64_t(text.isEmpty() ? 0 : text.at(0).unicode())));
    } else {
        value.Push(key);
    }
    value.Push(VarType(control.ToBool()));
    value.Push(VarType(shift.ToBool()));
    value.Push(VarType(alt.ToBool()));
    return value;
}

int64_t keybind_register(const VarType& name, int64_t index, const VarType& value, const VarType& cameraControl,
                         const VarType& context) {
    auto* k = new obj_keybind();
    k->name = name;
    k->keybind_index = index;
    k->keybind_default = value;
    k->keybind = value;
    k->loose_modifiers = cameraControl.ToBool();
    k->context = context.type == VarType::TUndefined ? StringType() : context.ToStr();
    if (keybinds.type != VarType::TArray) keybinds = VarType(ArrType());
    keybinds.Arr()->operator[](index) = VarType(k->id);
    return k->id;
}

void keybind_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_keybind::TypeNumber)
        FatalError(QStringLiteral("keybind_event_create runs on a keybind"));
    auto* k = static_cast<obj_keybind*>(scope.self);
    k->name = VarType("");
    k->context = StringType();
    k->keybind_index = -4;
    k->keybind = VarType(int64_t(-4));
    k->keybind_default = VarType(int64_t(-4));
    k->pressed = k->released = k->ctrl_ok = k->shift_ok = k->alt_ok = false;
    k->active = VarType(false);
    k->conflict = 0;
    k->loose_modifiers = false;
}

void app_startup_keybinds() {
    ObjectEvents::Bind(QStringLiteral("keybind_event_create"), zb_script_callable_keybind_event_create);
    ArrType slots;
    for (int64_t i = 0; i < KeybindSlots; ++i) slots.Push(VarType());
    keybinds = VarType(std::move(slots));
    keybind_edit = VarType(int64_t(-4));
    for (int i = 0; i < SettingsTables::KeybindCount; ++i) {
        const SettingsTables::KeybindDefault& d = SettingsTables::keybindDefaults[i];
        keybind_register(VarType(d.name), i,
                         VarType(keybind_new(VarType(d.key), VarType(d.control), VarType(d.shift), VarType(d.alt))),
                         VarType(d.camera), VarType(d.context));
    }
    keybinds_update_match();
}

bool keybind_check(int64_t keybind, const VarType& checkName) {
    auto* k = static_cast<obj_keybind*>(Asset::Find(keybind, AssetKey(AssetKind::Object, obj_keybind::TypeNumber)));
    if (!k) return false;
    const QString name = checkName.ToStr().ToQString();
    const int64_t mode = name == QLatin1String("keyboard_check_pressed")    ? 1
                         : name == QLatin1String("keyboard_check_released") ? 2
                                                                            : 0;
    return keybind_check_native(*k, mode, keyboard_check(KeyControl), keyboard_check(KeyShift),
                                keyboard_check(KeyAlt));
}

void keybinds_update_match() {
    for (int64_t a = 0; a < KeybindSlots; ++a) {
        obj_keybind* ka = KeybindAt(a);
        if (!ka) continue;
        ka->conflict = 0;
        if (keybind_is_none(ka->keybind)) continue;
        for (int64_t b = 0; b < KeybindSlots; ++b) {
            obj_keybind* kb = KeybindAt(b);
            if (!kb || kb == ka) continue;
            if (CombinationsEqual(ka->keybind, kb->keybind) && ka->loose_modifiers == kb->loose_modifiers &&
                ka->context == kb->context) {
                ka->conflict = 1;
                break;
            }
        }
    }
}

void keybind_set(int64_t index, const VarType& value) {
    obj_keybind* k = KeybindAt(index);
    if (!k) return;
    k->keybind = value;
    keybinds_update_match();
    settings_save();
}

void keybind_restore(int64_t index, const VarType& skipSave) {
    obj_keybind* k = KeybindAt(index);
    if (!k) return;
    k->keybind = k->keybind_default;
    if (skipSave.ToBool()) return;
    keybinds_update_match();
    settings_save();
}

void keybinds_reset_default() {
    for (int64_t i = 0; i < KeybindSlots; ++i)
        if (obj_keybind* k = KeybindAt(i)) k->keybind = k->keybind_default;
    keybinds_update_match();
    settings_save();
}

void action_keybind_clear(int64_t index) {
    keybind_set(index, VarType(keybind_new(VarType(KeyNone), VarType(false), VarType(false), VarType(false))));
}

void action_restore_controls() {
    if (!(CallOnApp("question", {SettingsText("questionrestorecontrols")}, "action_restore_controls") > VarType(0.0)))
        return;
    keybinds_reset_default();
    if (app* a = AppInstance) {
        a->setting_move_speed = 1;
        a->setting_look_sensitivity = 1;
        a->setting_fast_modifier = 3;
        a->setting_slow_modifier = 0.25;
    }
    CallOnApp("view_nav_settings_reset", {}, "action_restore_controls");
}

ZB_SCRIPT(keybind_new, ScriptUndefined, false, false, false);
ZB_SCRIPT(keybind_register, ScriptUndefined, ScriptUndefined, ScriptUndefined, false, "");
ZB_SCRIPT(keybind_event_create);
ZB_SCRIPT(app_startup_keybinds);
ZB_SCRIPT(keybind_check);
ZB_SCRIPT(keybinds_update_match);
ZB_SCRIPT(keybind_set);
ZB_SCRIPT(keybind_restore, ScriptUndefined, false);
ZB_SCRIPT(keybinds_reset_default);
ZB_SCRIPT(action_keybind_clear);
ZB_SCRIPT(action_restore_controls);

}  // namespace CppProject
