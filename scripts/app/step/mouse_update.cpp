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
#include "project/objects/member_by_name.h"
#include "scripts/math/math.h"

#include <algorithm>
#include <functional>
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

namespace {

// The viewport's position under the mouse, or none (-4): kept as the app's
// place position and its valid flag.
bool PlacePositionFound(const app& a) { return a.place_position_valid; }

// A 3-vector value, or the origin for anything else (a value not set yet).
VecType VectorOf(const VarType& v) {
    VecType out(0, 0, 0);
    if (v.type == VarType::TVector || v.type == VarType::TArray) v.ToVec(out);
    return out;
}

const char* const PlaceCaller = "CppProject::app_update_place";

void EachView(app& a, const std::function<void(obj_view&)>& f) {
    for (int64_t id : {a.view_main, a.view_second})
        if (auto* view = LiveInstance<obj_view>(VarType(id))) f(*view);
}

// Writes slots 0 to 2 (the position) of a value array.
void SetPosition(VarType& values, const VecType& p) {
    if (values.type != VarType::TArray) values = VarType(ArrType());
    for (int i = 0; i < 3; ++i) values.Arr()->operator[](i) = VarType(p.v[i]);
}

obj_history* NewestUndoEntry(const app& a) {
    return a.history.length > 0 ? LiveInstance<obj_history>(a.history.Get(0)) : nullptr;
}

}  // namespace

void app_start_place(int64_t timeline, bool setDefault) {
    app& a = AppFor("app_start_place");
    a.interface_busy = VarType("place");
    a.place_tl = timeline;
    a.place_visible = false;
    a.place_set_default = setDefault;
    EachView(a, [](obj_view& v) {
        v.place_pending = true;
        MemberSet(v, "place_depth", VarType(0.995));
    });
    CallScriptNamedOn("tl_mark_placed", timeline, {VarType(true)}, "CppProject::app_start_place");
}

void app_stop_place() {
    app& a = AppFor("app_stop_place");
    if (LiveInstance<obj_timeline>(VarType(a.place_tl)))
        CallScriptNamedOn("tl_mark_placed", a.place_tl, {VarType(false)}, "CppProject::app_stop_place");
    a.place_tl = -4;
    a.interface_busy = VarType(StringType());
}

void app_update_place() {
    app& a = AppFor("app_update_place");
    if (!TextIs(a.interface_busy, "place")) return;
    a.mouse_cursor = -10;
    const VecType from = VectorOf(a.cam_work_from), lastFrom = VectorOf(a.place_camera_from);
    const double moved = std::hypot(from.v[0] - lastFrom.v[0], from.v[1] - lastFrom.v[1], from.v[2] - lastFrom.v[2]);
    if (moved > 1 || !(a.cam_work_look_xy == a.place_camera_look_xy) || !(a.cam_work_look_z == a.place_camera_look_z)) {
        EachView(a, [](obj_view& v) { v.place_pending = true; });
        a.place_camera_from = VarType(from);
        a.place_camera_look_xy = a.cam_work_look_xy;
        a.place_camera_look_z = a.cam_work_look_z;
    }
    auto* tl = LiveInstance<obj_timeline>(VarType(a.place_tl));
    if (PlacePositionFound(a)) {
        const bool snapping = (a.setting_snap > 0) != keyboard_check(VkShift);
        if (snapping)
            for (int i = 0; i < 3; ++i)
                a.place_position.v[i] = snap(VarType(a.place_position.v[i]), a.setting_snap_size_position).ToReal();
        if (tl) {
            SetPosition(tl->value, a.place_position);
            if (a.place_set_default) {
                VarType defaults(tl->value_default);
                SetPosition(defaults, a.place_position);
                tl->value_default = *defaults.Arr();
            }
            MemberSet(*tl, "matrix_update", VarType(true));
        }
        CallScriptNamed("tl_update_matrix", {VarType(false), VarType(true), VarType(false), VarType(false), VarType(true)},
                        PlaceCaller);
        if (obj_history* entry = NewestUndoEntry(a)) {
            VarType defaults(entry->value_default);
            SetPosition(defaults, a.place_position);
            entry->value_default = *defaults.Arr();
        }
        a.place_position_valid = false;
    }
    const bool overNoView = a.place_view.IsNumeric() && a.place_view.ToInt() == -4;
    if (overNoView && a.mouse_left_released) {
        const VecType origin(0, 0, 0);
        if (obj_history* entry = NewestUndoEntry(a)) {
            VarType defaults(entry->value_default);
            SetPosition(defaults, origin);
            entry->value_default = *defaults.Arr();
        }
        if (tl) {
            VarType defaults(tl->value_default);
            SetPosition(defaults, origin);
            tl->value_default = *defaults.Arr();
            SetPosition(tl->value, origin);
            MemberSet(*tl, "matrix_update", VarType(true));
        }
        CallScriptNamed("tl_update_matrix",
                        {VarType(false), VarType(true), VarType(false), VarType(false), VarType(false)}, PlaceCaller);
        app_stop_place();
    }
    a.place_view = VarType(int64_t(-4));
}

ZB_SCRIPT(app_update_mouse);
ZB_SCRIPT(app_mouse_wrap);
ZB_SCRIPT(app_update_place);
ZB_SCRIPT(app_start_place);
ZB_SCRIPT(app_stop_place);

}  // namespace CppProject
