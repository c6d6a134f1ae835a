// The editor's keyboard once per step: the fixed keys (log, debug overlay),
// the keybind shortcuts behind their gate, Tab between text fields, the end
// of text editing, the input method's cursor and the drag modifiers.
#include "scripts/app/shortcuts/shortcuts.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"

#include <array>
#include <cmath>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::app_update_keyboard";

// Windows virtual-key codes.
enum Key : int64_t {
    VkTab = 9, VkShift = 16, VkCtrl = 17, VkAlt = 18, VkHome = 36, VkF11 = 122, VkF12 = 123,
};

// The keybinds by their index, found once per step among the live keybinds.
struct Keybinds {
    std::array<obj_keybind*, KeybindCount> at{};
    Keybinds() {
        for (obj_keybind* k : LiveInstances<obj_keybind>())
            if (k->keybind_index >= 0 && k->keybind_index < KeybindCount) at[size_t(k->keybind_index)] = k;
    }
    bool Pressed(int n) const { return at[n] && at[n]->pressed; }
    bool Held(int n) const { return at[n] && at[n]->active > 0; }
};

VarType Run(const char* name, std::initializer_list<VarType> args = {}) { return RunScript(name, args, Caller); }

bool Held(int64_t key) { return keyboard_check(key); }

void ToolKeys(app& a, const Keybinds& k) {
    const bool separate = a.setting_separate_tool_modes > 0;
    for (int n = 31; n <= 35; ++n)
        if (k.Pressed(n)) view_unchanged_frames = 0;
    auto saveMove = [&] {
        if (tl_edit > 0)
            if (auto* tl = LiveInstance<obj_timeline>(VarType(tl_edit))) tl->edit_tool = a.tool_move;
    };
    if (k.Pressed(30)) {
        Run("action_tools_disable_all");
        a.tool_select = a.setting_separate_tool_modes;
    }
    if (k.Pressed(31)) {
        if (separate) {
            Run("action_tools_disable_all");
            a.tool_move = VarType(true);
        } else {
            a.tool_move = VarType(!(a.tool_move > 0));
            a.tool_scale = false;
            saveMove();
        }
    }
    if (k.Pressed(32)) {
        if (separate) Run("action_tools_disable_all");
        a.tool_rotate = separate ? true : !a.tool_rotate;
        if (!separate) a.tool_scale = false;
    }
    if (k.Pressed(33)) {
        if (separate) Run("action_tools_disable_all");
        a.tool_scale = separate ? true : !a.tool_scale;
        if (!separate && a.tool_scale) {
            a.tool_move = VarType(false);
            a.tool_rotate = false;
            a.tool_bend = false;
        }
    }
    if (k.Pressed(34)) {
        if (separate) Run("action_tools_disable_all");
        a.tool_bend = separate ? true : !a.tool_bend;
        if (!separate) a.tool_scale = false;
    }
    if (k.Pressed(35)) {
        if (separate) {
            Run("action_tools_disable_all");
            a.tool_transform = true;
        } else {
            a.tool_move = VarType(true);
            a.tool_rotate = true;
            a.tool_bend = true;
            a.tool_scale = false;
            saveMove();
        }
    }
}

void ShortcutBlock(app& a, Keybinds& k, bool meshOpen) {
    if (k.Pressed(0)) Run("action_toolbar_new");
    if (!meshOpen && k.Pressed(4)) Run("action_toolbar_import_asset");
    if (k.Pressed(1)) Run("action_toolbar_open", {VarType(StringType())});
    if (k.Pressed(2)) Run("action_toolbar_save");
    if (k.Pressed(3)) Run("action_toolbar_save_as");
    if (k.Pressed(5)) Run("action_toolbar_undo");
    if (k.Pressed(6)) Run("action_toolbar_redo");
    const bool timelineKeys = !a.model_edit_mode && a.workspace_current != 1;
    if ((timelineKeys || a.timeline_playing > 0) && k.Pressed(18)) Run("action_tl_play", {VarType(int64_t(0))});
    if ((timelineKeys || a.timeline_playing > 0) && k.Pressed(19)) Run("action_tl_play", {VarType(int64_t(1))});
    if (timelineKeys) {
        if (k.Pressed(20)) Run("action_tl_play_beginning");
        Run("marker_keys");
        if (!(a.timeline_playing > 0)) {
            if (k.Pressed(21)) a.timeline_marker_scrub = a.timeline_marker;
            if (k.Held(21)) Run("action_tl_right");
            if (k.Pressed(22)) a.timeline_marker_scrub = a.timeline_marker;
            if (k.Held(22)) Run("action_tl_left");
            if (k.Pressed(23)) Run("action_tl_frame_previous");
            if (k.Pressed(24)) Run("action_tl_frame_next");
        }
    }
    if (k.Pressed(25)) Run("view_toggle_render_scaling");
    if (k.Pressed(26)) Run("view_toggle_render");
    if (k.Pressed(27)) Run("action_setting_secondary_view");
    if (timelineKeys) {
        const bool selected = tl_edit > 0, any = tl_edit != -4;
        if (k.Pressed(10)) Run("action_tl_folder");
        if (k.Pressed(9)) Run(selected ? "action_tl_deselect_all" : "action_tl_select_all");
        if (k.Pressed(16)) Run("action_tl_hide_select", {VarType(int64_t(1))});
        if (k.Pressed(17)) Run("action_tl_hide_select", {VarType(int64_t(0))});
        if (k.Pressed(8) && any) Run("action_tl_duplicate");
        if (k.Pressed(7) && any) Run("action_tl_remove");
        if (k.Pressed(11)) Run("action_tl_keyframes_create");
        if (k.Pressed(12)) Run("tl_keyframes_copy");
        if (k.Pressed(13)) Run("action_tl_keyframes_cut");
        if (k.Pressed(14)) Run("action_tl_keyframes_paste", {a.timeline_mouse_pos});
        const bool graphX = Run("tl_graph_keys_x_pressed").ToBool();
        if (graphX || k.Pressed(15)) {
            auto* graphTab = LiveInstance<obj_tab>(VarType(a.graph_editor_tab));
            if (a.timeline_graph_show > 0 || (graphTab && graphTab->show > 0 && a.graph_hover))
                Run("tl_graph_keys_delete");
            else if (Run("tl_channel_sel_amount").ToReal() > 0)
                Run("tl_channel_keys_remove");
            else
                Run("action_tl_keyframes_remove");
        }
        if (Run("tl_curve_v_pressed").ToBool()) Run("tl_curve_menu_open");
        if (a.graph_hover && keyboard_check_pressed(VkHome) && !Held(VkCtrl) && !Held(VkShift))
            Run("action_tl_graph_fit", {VarType(a.graph_active), VarType(int64_t(0))});
        Run("kf_stretch_key_pressed");
        if (k.Pressed(28) && !graphX) Run("action_lib_pc_spawn");
        if (k.Pressed(29)) Run("action_lib_pc_clear");
    }
    if (meshOpen) Run("mesh_edit_ui_keys_block_tools");
    ToolKeys(a, k);
    if (k.Pressed(36)) a.setting_snap = a.setting_snap > 0 ? 0 : 1;
    if (k.Pressed(51)) Run("action_setting_overlay_show_bones", {VarType(!(a.setting_overlay_show_bones > 0))});
    Run("view_nav_keys");
    if (timelineKeys && k.Pressed(37)) {
        const bool live = a.project_physics.length > 7 && a.project_physics.Get(7).ToBool();
        Run("action_project_phys_live", {VarType(!live)});
    }
    if (timelineKeys && k.Pressed(102)) Run("action_tl_hold_nearest", {VarType(int64_t(0))});
}

void TabNavigation(app& a) {
    if (!a.tab_collect) {
        if (a.textbox_editing && keyboard_check_pressed(VkTab)) a.tab_collect = true;
        return;
    }
    List* list = DsFindList(VarType(a.tab_list));
    const int64_t n = list ? list->Size() : 0;
    if (n == 0) {
        a.tab_collect = false;
        return;
    }
    auto entry = [&](int64_t i) { return list->Get(i).value; };
    auto field = [&](int64_t i) {
        const VarType e = entry(i);
        return e.type == VarType::TArray ? e.Arr()->Get(0) : VarType();
    };
    auto tabOf = [&](int64_t i) {
        const VarType e = entry(i);
        return e.type == VarType::TArray ? e.Arr()->Get(1) : VarType();
    };
    int64_t i = 0;
    while (i < n && !(field(i) == a.textbox_edit)) ++i;
    const VarType group = tabOf(i < n ? i : n - 1);
    const int64_t d = Held(VkShift) ? -1 : 1;
    do {
        i = ((i + d) % n + n) % n;
    } while (!(tabOf(i) == group));
    const VarType chosen = entry(i);
    const ArrType& e = *chosen.Arr();
    if (auto* tab = LiveInstance<obj_tab>(e.Get(1)))
        if (auto* bar = LiveInstance<obj_scrollbar>(VarType(tab->scroll)))
            if (bar->shown)
                bar->value_goal = VarType(e.Get(2).ToReal() - (e.Get(3).ToReal() - bar->value.ToReal()) -
                                          std::floor(e.Get(4).ToReal() * 0.5));
    a.window_focus = VarType(e.Get(0).ToStr());
    a.textbox_select_next = e.Get(0);
    ds_list_clear(a.tab_list);
    a.tab_collect = false;
}

}  // namespace

bool ShortcutGateOpen(const app& a) {
    const bool busyAllows = (a.interface_busy.type == VarType::TString && TextEmpty(a.interface_busy)) ||
                            (a.settings_menu_name.EqualCStr("colorpicker") && a.popup == -4);
    return a.current_screen.EqualCStr("") && busyAllows && !a.textbox_editing;
}

void app_update_keyboard() {
    app& a = AppFor("app_update_keyboard");
    if (keyboard_check_pressed(VkF11))
        Run("open_url", {VarType(StringType::FromQString(user_directory_get().ToQString() +
                                                         Run("log_file_name").ToStr().ToQString()))});
    if (keyboard_check_pressed(VkF12)) {
        if (Held(VkShift)) a.debug_overlay_corner = std::fmod(a.debug_overlay_corner + 1, 4);
        else a.debug_overlay_mode = std::fmod(a.debug_overlay_mode + 1, 3);
    }
    Run("kf_stretch_keys");
    Run("mesh_edit_ui_keys");
    const bool meshOpen = a.mesh_edit_open;
    Keybinds keybinds;
    if (ShortcutGateOpen(a)) ShortcutBlock(a, keybinds, meshOpen);
    else TabNavigation(a);

    if (a.textbox_select_next == VarType(int64_t(-1)) && a.textbox_editing && !a.textbox_drawn) {
        a.textbox_editing = false;
        if (BusyStateIdle(a.interface_busy)) a.window_focus = VarType(StringType());
    }
    a.textbox_drawn = false;
    Run("textbox_ime_set", {VarType(a.textbox_editing && a.textbox_ime_valid), a.textbox_ime_x, a.textbox_ime_y,
                            VarType(int64_t(2)), VarType(int64_t(std::trunc(a.textbox_ime_height)))});
    a.textbox_ime_valid = false;
    a.textbox_ime_text = Run("textbox_ime_preedit").ToStr();
    if (a.textbox_editing) {
        a.drag_multiplier = 1;
        a.drag_snap = 0;
    } else {
        a.drag_multiplier = Held(VkShift) ? 0.1 : 1;
        a.drag_snap = (a.setting_snap > 0 || Held(VkCtrl)) ? 1 : 0;
    }
}

// The keybind refresh written against keybind_check, beside the native one
// the step runs; the interface self-test compares the two.
void app_update_keybinds_reference() {
    app& a = AppFor("app_update_keybinds_reference");
    const bool cameraBusy = a.interface_busy.type == VarType::TString &&
                            a.interface_busy.Str()->ToQString().contains(QLatin1String("camera"));
    const VarType held(ZB_LIT("keyboard_check")), pressed(ZB_LIT("keyboard_check_pressed")),
        released(ZB_LIT("keyboard_check_released"));
    bool cameraKeyDown = false;
    for (int64_t i = 0; i < KeybindCount; ++i) {
        obj_keybind* k = KeybindAt(i);
        if (!k) continue;
        const bool down = keybind_check(k->id, held);
        const bool wasActive = k->active > 0 || k->active.type == VarType::TString;
        k->released = wasActive && keybind_check(k->id, released);
        k->pressed = keybind_check(k->id, pressed);
        k->active.AssignBool(down);
        if (k->pressed && k->loose_modifiers && cameraBusy) cameraKeyDown = true;
    }
    if (!cameraKeyDown) return;
    for (int64_t i = 0; i < KeybindCount; ++i)
        if (obj_keybind* k = KeybindAt(i); k && !k->loose_modifiers) {
            k->pressed = false;
            k->active.AssignBool(false);
        }
}

ZB_SCRIPT(app_update_keyboard);

}  // namespace CppProject
