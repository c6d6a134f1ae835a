// The step's one view of the mouse for every control: position and movement,
// button flags, the wheel, the drag distance, double clicks and the cursor
// the controls asked for; and placing a new object with the mouse.
#include "scripts/app/step/app_step.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t VkShift = 16, VkCtrl = 17, VkAlt = 18;
constexpr double DoubleClickMs = 500;

}  // namespace

double FrameMilliseconds(int64_t measuredFps) {
    // Before the first second the counted rate is 0: a frame then counts as
    // one at the target rate.
    const int64_t rate = measuredFps > 0 ? measuredFps : std::max<int64_t>(1, target_frame_rate);
    return 1000.0 / double(rate);
}

void app_update_mouse() {
    app& a = AppFor("app_update_mouse");
    window_set_cursor(a.mouse_cursor);
    a.mouse_cursor = 0;

    a.mouse_previous_x = a.mouse_x;
    a.mouse_previous_y = a.mouse_y;
    a.mouse_x = VarType(pointer_x);
    a.mouse_y = VarType(pointer_y);
    a.mouse_move_x = a.mouse_x.ToReal() - a.mouse_previous_x.ToReal();
    a.mouse_move_y = a.mouse_y.ToReal() - a.mouse_previous_y.ToReal();

    const bool left = mouse_check_button(1), right = mouse_check_button(2), middle = mouse_check_button(3);
    a.mouse_left_pressed = (!a.mouse_left && left && !a.mouse_middle_emulated) ? 1 : 0;
    a.mouse_left_released = a.mouse_left && !left && !a.mouse_middle_emulated;
    a.mouse_left = left;
    a.mouse_right_pressed = !a.mouse_right && right;
    a.mouse_right_released = a.mouse_right && !right;
    a.mouse_right = right;
    a.mouse_middle_pressed = !a.mouse_middle && middle;
    a.mouse_middle_emulated = keyboard_check(VkCtrl) && keyboard_check(VkAlt) && a.mouse_left;
    a.mouse_middle = middle || a.mouse_middle_emulated;
    a.mouse_wheel = (mouse_wheel_down() ? 1 : 0) - (mouse_wheel_up() ? 1 : 0);
    if (a.mouse_middle_emulated) a.mouse_left = false;

    if (a.mouse_left_pressed > 0) {
        a.mouse_click_x = a.mouse_x.ToReal();
        a.mouse_click_y = a.mouse_y.ToReal();
    } else if (a.mouse_left) {
        a.mouse_drag_distance = std::max(std::fabs(a.mouse_x.ToReal() - a.mouse_click_x),
                                         std::fabs(a.mouse_y.ToReal() - a.mouse_click_y));
    } else {
        a.mouse_drag_distance = 0;
    }
    const bool still = a.mouse_x == a.mouse_previous_x && a.mouse_y == a.mouse_previous_y;
    a.mouse_still = still ? a.mouse_still + 1 : 0;
    if (a.mouse_left_released || a.mouse_right_released) a.mouse_wrap_x = a.mouse_wrap_y = 0;
    a.window_scroll_focus_prev = a.window_scroll_focus;
    a.window_scroll_focus = StringType();

    if (a.mouse_still == 0) {
        a.mouse_click_count = 0;
        a.mouse_click_time = 0;
    }
    if (a.mouse_click_count == 1) {
        a.mouse_click_time += FrameMilliseconds(measured_fps);
        if (a.mouse_click_time < DoubleClickMs) {
            if (a.mouse_left_pressed > 0) a.mouse_click_count = 2;
        } else {
            a.mouse_click_count = 0;
            a.mouse_click_time = 0;
        }
    }
    a.mouse_left_double_pressed = a.mouse_click_count >= 2 && a.mouse_left_pressed > 0;
    if (a.mouse_click_count >= 2 && a.mouse_left_released) {
        a.mouse_click_count = 0;
        a.mouse_click_time = 0;
    }
    if (a.mouse_left_pressed > 0 && a.mouse_click_count == 0) a.mouse_click_count = 1;
}

void app_mouse_wrap(double x, double y, double width, double height) {
    app& a = AppFor("app_mouse_wrap");
    if (!window_mouse_get_permission()) return;
    const double mx = a.mouse_x.ToReal(), my = a.mouse_y.ToReal();
    double nx = mx, ny = my;
    if (mx - 4 < x) nx = x + width - 8;
    if (my - 4 < y) ny = y + height - 8;
    if (x + width - 4 < mx || display_mouse_get_x() > window_get_x() + window_get_width() - 4) nx = x + 8;
    if (y + height - 4 < my || display_mouse_get_y() > window_get_y() + window_get_height() - 4) ny = y + 8;
    if (nx == mx && ny == my) return;
    a.mouse_wrap_x += mx - nx;
    a.mouse_wrap_y += my - ny;
    window_mouse_set(int64_t(nx), int64_t(ny));
    a.mouse_x = VarType(nx);
    a.mouse_y = VarType(ny);
}

void app_update_place() {
    app& a = AppFor("app_update_place");
    // Nothing is placed until a timeline is created to be placed.
    if (!TextIs(a.interface_busy, "place")) return;
    FatalError(QStringLiteral("app_update_place: placing a timeline needs the timeline tree and the viewports, which "
                              "are not part of this program yet"));
}

ZB_SCRIPT(app_update_mouse);
ZB_SCRIPT(app_mouse_wrap);
ZB_SCRIPT(app_update_place);

}  // namespace CppProject
