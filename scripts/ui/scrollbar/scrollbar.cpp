// scrollbar_draw: need, hover, geometry, paging, wheel, thumb drag and
// clamping of one bar in one frame, and its easing step.
#include "scripts/ui/scrollbar/scrollbar.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {


obj_scrollbar* Bar(const VarType& id) {
    return static_cast<obj_scrollbar*>(
        Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber, true)));
}

value_animation* HoverAnimation(const obj_scrollbar& sb) {
    return static_cast<value_animation*>(
        Asset::Find(sb.bar_ani, AssetKey(AssetKind::Object, value_animation::TypeNumber)));
}

double Snapped(const VarType& v, double step) { return snap(v, step).ToReal(); }

}  // namespace

ScrollbarThumb scrollbar_thumb(double track, double content, double value) {
    // median(16, floor(track / content x track), track)
    const double length = std::min(std::clamp(std::floor(track / content * track), 16.0, std::max(16.0, track)), track);
    return {std::min(track - length, std::floor(value * track / content)), length};
}

double scrollbar_draw(const VarType& sbId, int64_t direction, double x, double y, double size, double content) {
    obj_scrollbar& sb = *Bar(sbId);
    app* a = AppInstance;
    const bool horizontal = direction == 1;
    const StringType name = string(VarType(sb.id));
    const bool dragging = a->window_focus == name && a->interface_busy == StringType::FromCStr("scrollbar");
    const bool contentMouse = a->content_mouse_on.ToReal() > 0;

    if (size >= content || content == 0) {
        sb.shown = false;
        sb.value = sb.value_goal = VarType(int64_t(0));
    } else {
        sb.shown = true;
    }
    sb.at_end = sb.shown && sb.value.ToReal() >= content - size;
    // A bar too short for a track (its 3-unit margins take all of it) does
    // nothing; a thumb drag of this bar still ends when the button is up.
    if (!sb.shown || size - 6 <= 0) {
        if (dragging && !a->mouse_left) a->interface_busy = VarType("");
        return 0;
    }

    const double stripW = horizontal ? size : 12, stripH = horizontal ? 12 : size;
    const bool hover = (app_mouse_box(x, y, stripW, stripH, VarType("")) && contentMouse) || dragging;
    value_animation* ani = HoverAnimation(sb);
    double t = 0;
    if (ani) {
        ani->value = VarType(hover);
        t = std::clamp(ani->value_ease.ToReal(), 0.0, 1.0);
    }

    const double w = 6 + 6 * t;
    const double bx = horizontal ? x + 3 : x + 3 - 3 * t, by = horizontal ? y + 3 - 3 * t : y + 3;
    size -= 6;
    content -= 6;
    const double thumbLength = scrollbar_thumb(size, content, sb.value.ToReal()).length;
    double p = scrollbar_thumb(size, content, sb.value.ToReal()).offset;

    const bool onTrack = app_mouse_box(bx - 3, by - 3, horizontal ? size + 6 : 12, horizontal ? 12 : size + 6,
                                       VarType("")) &&
                         contentMouse;
    const bool onThumb = app_mouse_box(horizontal ? bx + p : bx, horizontal ? by : by + p, horizontal ? thumbLength : w,
                                       horizontal ? w : thumbLength, VarType("")) &&
                         contentMouse;
    sb.mouse_on = VarType(onTrack);
    const double start = horizontal ? bx : by;
    const double pointer = horizontal ? a->mouse_x.ToReal() : a->mouse_y.ToReal();

    if (onTrack) {
        a->mouse_cursor = -21;
        if (!(a->mouse_left_pressed > 0) && a->mouse_left && !onThumb &&
            (start + p > pointer || start + p + thumbLength < pointer)) {
            sb.repeat_delay -= 1;
            if (sb.repeat_delay < 1) {
                const double page = size * 0.25 * (start + p > pointer ? -1 : 1);
                sb.value_goal = VarType(Snapped(VarType(sb.value_goal.ToReal() + page), sb.snap));
                sb.value = VarType(Snapped(sb.value, sb.snap));
            }
            if (sb.repeat_delay < 0) sb.repeat_delay = 10;
            else if (sb.repeat_delay == 0) sb.repeat_delay = 2;
        } else if (a->mouse_left && onThumb) {
            a->window_focus = VarType(name);
            a->interface_busy = VarType("scrollbar");
        }
    }
    if (!a->mouse_left) sb.repeat_delay = 0;

    if (BusyStateIdle(a->interface_busy) && contentMouse && !keyboard_check(17) &&
        a->window_scroll_focus_prev == name) {
        const double step = sb.snap == 0 ? 120 : sb.snap * 4;
        sb.value_goal = VarType(sb.value_goal.ToReal() + a->mouse_wheel * step);
    }

    const bool busyScrollbar = a->interface_busy == StringType::FromCStr("scrollbar");
    if ((a->window_focus == name || (BusyStateIdle(a->window_focus) && contentMouse)) && busyScrollbar) {
        a->mouse_cursor = -21;
        if (!a->mouse_left) {
            a->interface_busy = VarType("");
            sb.value = VarType(Snapped(sb.value, sb.snap));
            sb.value_goal = VarType(Snapped(sb.value_goal, sb.snap));
            CallScriptNamed("app_mouse_clear", {}, "CppProject::scrollbar_draw");
        } else {
            const double move = horizontal ? a->mouse_move_x : a->mouse_move_y;
            sb.value = VarType(sb.value.ToReal() + move * content / size);
            sb.value_goal = sb.value;
        }
    }

    const double range = content - size;
    sb.value = VarType(std::round(std::clamp(sb.value.ToReal(), 0.0, range)));
    const bool zoomEasing = !(a->timeline_zoom == a->timeline_zoom_goal);
    if (!sb.clamp_after_zoom || !zoomEasing)
        sb.value_goal = VarType(std::round(std::clamp(sb.value_goal.ToReal(), 0.0, range)));
    sb.value_goal = VarType(std::max(sb.value_goal.ToReal(), 0.0));
    if (a->window_focus == name && a->interface_busy == StringType::FromCStr("scrollbar")) sb.value_goal = sb.value;

    p = scrollbar_thumb(size, content, sb.value.ToReal()).offset;
    draw_box(bx, by, horizontal ? size : w, horizontal ? w : size, false, VarType(color_overlay), alpha_overlay);
    draw_box(horizontal ? bx + p : bx, horizontal ? by : by + p, horizontal ? thumbLength : w,
             horizontal ? w : thumbLength, false, VarType(color_accent), 1);
    return 0;
}

void scrollbar_ease(obj_scrollbar& sb) {
    if (!sb.bar_enabled) {
        sb.value = sb.value_goal;
        return;
    }
    const bool reduced = AppInstance && AppInstance->setting_reduced_motion > 0;
    const double d = (reduced ? 2.3 : 4) / std::clamp(FrameDelta(), 1.0, 3.0);
    sb.value = VarType(sb.value.ToReal() + (sb.value_goal.ToReal() - sb.value.ToReal()) / std::max(1.0, d));
}

ZB_SCRIPT(scrollbar_draw);

}  // namespace CppProject
