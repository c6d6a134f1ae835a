// The keybind field's row: caption, key text sliding aside for the clear and
// record buttons, and the recording of a new combination.
#include "scripts/ui/keybind/keybind_field.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/key_input.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/ui/value_inputs/value_inputs.h"

namespace CppProject {

namespace {

constexpr int64_t ClearIcon = 64, EditIcon = 243;

bool IsModifier(int64_t key) { return (key >= 16 && key <= 18) || (key >= 160 && key <= 165); }

ArrType NoCombination() {
    return keybind_new(VarType(int64_t(-4)), VarType(false), VarType(false), VarType(false));
}

bool SameCombination(const VarType& a, const ArrType& b) {
    if (a.type != VarType::TArray || a.Arr()->length != b.length) return false;
    for (int64_t i = 0; i < b.length; ++i)
        if (!(a.Arr()->Get(i) == b.Get(i))) return false;
    return true;
}

void SetElement(VarType& array, int64_t index, const VarType& value) {
    if (array.type != VarType::TArray) array = VarType(NoCombination());
    ArrType copy = *array.Arr();
    copy[index] = value;
    array = VarType(copy);
}

}  // namespace

double draw_keybind(int64_t index, double x, double y) {
    if (!AppInstance) return 0;
    app& a = *AppInstance;
    const VarType id = keybinds.type == VarType::TArray ? keybinds.Arr()->Get(index) : VarType();
    auto* k = id.IsNumeric()
                  ? static_cast<obj_keybind*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_keybind::TypeNumber)))
                  : nullptr;
    if (!k) return 0;
    const StringType rowKey = ZB_LIT("settingskey") + string(k->name);
    const VarType rowName(rowKey);
    const StringType none;

    tab_control(28);
    const double w = a.layout_width.ToReal(), h = a.layout_row_height;
    const double cx = a.content_x.ToReal(), cy = a.content_y.ToReal();
    if (x + w < cx || x > cx + a.content_width.ToReal() || y + h < cy || y > cy + a.content_height.ToReal()) {
        tab_next(VarType(true));
        return 0;
    }
    const bool mouseOn = app_mouse_box(x, y, w, h, VarType(none)) && IsOn(a.content_mouse_on);
    CallScriptNamed("context_menu_area",
                    {VarType(x), VarType(y), VarType(w), VarType(h), VarType(ZB_LIT("keybind")), VarType(index),
                     VarType(int64_t(-4)), VarType(int64_t(-4)), VarType(int64_t(-4))},
                    "CppProject::draw_keybind");
    bool recording = a.interface_busy == rowName;
    const bool hover = mouseOn || recording;
    MicroSet(rowName, VarType(int64_t(-4)), hover, false, VarType(false));
    MicroGoals(hover, false, false);
    const double shown = MicroRead().hover;

    const bool conflict = k->conflict > 0;
    const double lx = a.layout_x.ToReal(), ly = a.layout_y.ToReal() + h * 0.5;
    Label(TextGet(rowName) + ZB_LIT(":"), lx, ly, 0, 1, conflict ? color_error : color_text_secondary,
          conflict ? 1 : alpha_text_secondary, a.font_bold);
    const bool unset = keybind_is_none(k->keybind);
    StringType keyText;
    int64_t colour = color_text_main;
    double alpha = alpha_text_main;
    if (recording) {
        keyText = text_control_name(keybind_edit);
    } else if (unset) {
        keyText = TextGet(VarType(ZB_LIT("settingscontrolsnone")));
        colour = color_text_tertiary;
        alpha = alpha_text_tertiary;
    } else {
        keyText = text_control_name(k->keybind);
    }
    if (conflict) colour = color_error, alpha = 1;
    Label(keyText, lx + w - shown * 60, ly, 2, 1, colour, alpha, a.font_regular);

    const ScriptScope scope(&a, -4);
    draw_set_alpha(shown);
    bool cleared = false;
    {
        // Clearing rewrites the user's settings file.
        const VarType clearName(rowKey + ZB_LIT("clear"));
        const SelfTestFileGuard guard(clearName);
        cleared = draw_button_icon(scope, clearName, lx + w - 52, a.layout_y.ToReal() + 2, 24, 24, VarType(false),
                                   ClearIcon, VarType(int64_t(-4)), VarType(unset),
                                   VarType(ZB_LIT("tooltipclearkeybind")), uiSprites.icons) > 0;
    }
    if (cleared) {
        if (recording) a.interface_busy = VarType(none);
        recording = false;
        action_keybind_clear(index);
    }
    if (draw_button_icon(scope, VarType(rowKey + ZB_LIT("edit")), lx + w - 24, a.layout_y.ToReal() + 2, 24, 24,
                         VarType(recording), EditIcon, VarType(int64_t(-4)), VarType(false),
                         VarType(ZB_LIT("tooltipeditkeybind")), uiSprites.icons) > 0) {
        a.interface_busy = rowName;
        keybind_edit = VarType(NoCombination());
        recording = true;
    }
    draw_set_alpha(1);

    if (a.interface_busy == rowName) {
        bool done = false;
        if (keyboard_check_pressed(InputState::AnyKey) || keyboard_check_released(InputState::AnyKey)) {
            SetElement(keybind_edit, 1, VarType(keyboard_check_direct(162) || keyboard_check_direct(163)));
            SetElement(keybind_edit, 2, VarType(keyboard_check_direct(160) || keyboard_check_direct(161)));
            SetElement(keybind_edit, 3, VarType(keyboard_check_direct(164) || keyboard_check_direct(165)));
        }
        if (keyboard_check_pressed(InputState::AnyKey) && !IsModifier(last_key_code)) {
            keyboard_clear(last_key_code);
            SetElement(keybind_edit, 0, VarType(last_key_code));
            done = true;
        }
        if (a.mouse_left_pressed > 0) {
            app_mouse_clear();
            done = true;
        }
        if (done) {
            a.interface_busy = VarType(none);
            // A click with nothing pressed cancels.
            if (!SameCombination(keybind_edit, NoCombination())) keybind_set(index, keybind_edit);
        }
    }
    tab_next(VarType(true));
    return 0;
}

ZB_SCRIPT(draw_keybind);

}  // namespace CppProject
