// app_startup_window: the main window's caption and minimum size, the step
// clock, and the resting values of the state the immediate-mode interface
// reads every frame.
#include "project/objects/frame_delta.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"

namespace CppProject {

int64_t window_list = -4;
int64_t particle_step_slots = 0;

namespace {

using StartupKit::App;
using StartupKit::Log;

void MouseState(app& a) {
    a.mouse_x = VarType(int64_t(0));
    a.mouse_y = VarType(int64_t(0));
    a.mouse_previous_x = VarType(int64_t(0));
    a.mouse_previous_y = VarType(int64_t(0));
    a.window_mouse_x = VarType(int64_t(0));
    a.window_mouse_y = VarType(int64_t(0));
    a.mouse_click_x = 0;
    a.mouse_click_y = 0;
    a.mouse_move_x = 0;
    a.mouse_move_y = 0;
    a.mouse_wheel = 0;
    a.mouse_click_count = 0;
    a.mouse_drag_distance = 0;
    a.mouse_still = 0;
}

void ContentAndLayout(app& a) {
    for (VarType* v : {&a.content_x, &a.content_y, &a.content_width, &a.content_height, &a.layout_x, &a.layout_y,
                       &a.layout_width, &a.layout_height})
        *v = VarType(int64_t(0));
    a.content_mouse_on = VarType(false);
    a.content_tab = VarType(int64_t(-4));
}

void Tooltip(app& a) {
    a.tip_x = VarType(int64_t(-1));
    a.tip_y = VarType(int64_t(-1));
    a.tip_x_goal = VarType(int64_t(-1));
    a.tip_y_goal = VarType(int64_t(-1));
    a.tip_alpha = VarType(int64_t(0));
    a.tip_arrow_xscale = 1;
    a.tip_arrow_yscale = 1;
    a.tip_wrap = true;
    a.tip_keybind = VarType(int64_t(-4));
    a.tip_lines = ArrType();
}

void PopupsAndPlacing(app& a) {
    a.popup = -4;
    a.popup_switch_to = -4;
    a.cover_amount = VarType(int64_t(0));
    a.cover_ease = StringType::FromQString(QStringLiteral("easeoutcirc"));
    a.place_visible = true;
    a.place_tl = -4;
    a.place_item = -4;
    a.place_position = VecType(0, 0, 0);
}

}  // namespace

void app_startup_window() {
    app& a = App("app_startup_window");
    window_list = ds_list_create();
    current_step = 0;
    particle_step_slots = 3600;
    SetFrameDelta(1);
    Log({VarType("Windows startup")});
    a.skin_download_id = -4;
    CallScriptNamed("update_startup", {}, "app_startup_window");
    CallScriptNamed("splash_remote_startup", {}, "app_startup_window");
    a.window_width = 1;
    a.window_height = 1;
    CallScriptNamed("window_set_focus", {}, "app_startup_window");
    window_set_min_width(100);
    window_set_min_height(100);
    window_set_caption(StringType::FromQString(QStringLiteral("Tav Razezud")));
    a.window_scroll_focus = StringType();
    a.window_scroll_focus_prev = StringType();
    a.current_screen = StringType();
    a.interface_busy = VarType(StringType());
    a.window_focus = VarType(StringType());
    MouseState(a);
    CallScriptNamed("app_mouse_clear", {}, "app_startup_window");
    ContentAndLayout(a);
    Tooltip(a);
    PopupsAndPlacing(a);
    a.ui_height_large = 32;
    a.ui_height = 24;
    a.ui_compact = 0;
}

ZB_SCRIPT(app_startup_window);

}  // namespace CppProject
