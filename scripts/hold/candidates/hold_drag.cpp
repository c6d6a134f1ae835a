// Picking a holder under the pointer during a hold drag, ending and dropping
// the drag, and the candidate hovered in an open hold list.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/math/math.h"

#include <algorithm>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));
constexpr double NoPick = 100000000;

bool IsText(const VarType& v, const char* text) { return v.type == VarType::TString && v.ToStr().EqualCStr(text); }

}  // namespace

ArrType hold_screen_rect(const VarType& part, const MatrixType& matrix, double width, double height) {
    ArrType out;
    const ArrType g = point3D_project(VarType(hold_grip_point(part)), matrix, width, height);
    if (point3D_project_behind) return out;
    const double gx = g.Get(0).ToReal(), gy = g.Get(1).ToReal();
    const ArrType corners = hold_box_points(part);
    double x1 = gx, y1 = gy, x2 = gx, y2 = gy;
    if (corners.length == 0) {
        x1 = gx - 12, y1 = gy - 12, x2 = gx + 12, y2 = gy + 12;
    } else {
        for (int64_t i = 0; i < corners.length; ++i) {
            const ArrType c = point3D_project(corners.Get(i), matrix, width, height);
            if (point3D_project_behind) continue;
            x1 = std::min(x1, c.Get(0).ToReal());
            y1 = std::min(y1, c.Get(1).ToReal());
            x2 = std::max(x2, c.Get(0).ToReal());
            y2 = std::max(y2, c.Get(1).ToReal());
        }
    }
    for (double v : {x1, y1, x2, y2, gx, gy}) out.Push(VarType(v));
    return out;
}

VarType hold_drag_pick(const VarType& held, double x, double y, const MatrixType& matrix, double width, double height) {
    const VarType ids = hold_candidates(held, VarType("")).Get(0);
    double best = NoPick;
    VarType result = None;
    const int64_t n = ids.type == VarType::TArray ? ids.Arr()->length : 0;
    for (int64_t i = 0; i < n; ++i) {
        const VarType c = ArrayElement(ids, i);
        const ArrType r = hold_screen_rect(c, matrix, width, height);
        if (r.length == 0) continue;
        const double x1 = r.Get(0).ToReal(), y1 = r.Get(1).ToReal(), x2 = r.Get(2).ToReal(), y2 = r.Get(3).ToReal();
        double score = NoPick;
        if (x1 - 4 <= x && x <= x2 + 4 && y1 - 4 <= y && y <= y2 + 4) {
            score = std::max(1.0, (x2 - x1) * (y2 - y1));
            if (hold_hand_side(c) > 0) score *= 0.5;  // a hand in front of its arm or body wins
        }
        if (best > score) {
            result = c;
            best = score;
        }
    }
    return result;
}

void hold_drag_end() {
    app& a = AppFor("hold_drag_end");
    a.interface_busy = VarType(StringType());
    a.hold_drag_view = -4;
    a.hold_drag_target = None;
    a.hold_drag_moved = 0;
    a.hold_drag_from_tool = false;
    a.view_refresh_count = VarType(int64_t(0));
}

bool hold_drag_drop(const VarType& held, const VarType& target) {
    if (!InstanceOf<obj_timeline>(held)) return false;
    const VarType current = hold_tl_holder(held);
    if (target == None) {
        if (current == None) return false;
        CallScriptNamed("action_tl_hold", {None}, "hold_drag_drop");
        return true;
    }
    if (!hold_target_ok(held, target) || current == target) return false;
    CallScriptNamed("action_tl_hold", {target}, "hold_drag_drop");
    return true;
}

VarType hold_hover_in_list(const VarType& list, const VarType& fallback) {
    const obj_list* l = InstanceOf<obj_list>(list);
    if (!l || !ds_exists(VarType(l->item), 2)) return fallback;
    for (int64_t i = 0; i < ds_list_size(l->item); ++i) {
        const obj_list_item* item = InstanceOf<obj_list_item>(ds_list_find_value(l->item, i));
        if (!item) continue;
        const bool hovered = item->hover.type == VarType::TString || item->hover.ToReal() > 0;
        if (hovered && item->value.IsNumeric() && InstanceOf<obj_timeline>(item->value)) return item->value;
    }
    return fallback;
}

void hold_hover_update() {
    app& a = AppFor("hold_hover_update");
    VarType h = None;
    if (ds_exists(VarType(a.context_menu_level_list), 2))
        for (int64_t i = 0; i < ds_list_size(a.context_menu_level_list); ++i) {
            const auto* level = InstanceOf<obj_context_menu_level>(ds_list_find_value(a.context_menu_level_list, i));
            if (level && IsText(level->name, "viewportgrab") && level->level_list != -4)
                h = hold_hover_in_list(VarType(level->level_list), h);
        }
    if (ds_exists(VarType(a.menu_list), 2))
        for (int64_t i = 0; i < ds_list_size(a.menu_list); ++i) {
            const auto* menu = InstanceOf<obj_menu>(ds_list_find_value(a.menu_list, i));
            if (menu && IsText(menu->menu_name, "frameeditorholdtarget") && menu->menu_list != -4)
                h = hold_hover_in_list(VarType(menu->menu_list), h);
        }
    if (!(h == a.hold_hover)) {
        a.hold_hover = h;
        a.view_refresh_count = VarType(int64_t(0));
    }
}

ZB_SCRIPT(hold_screen_rect);
ZB_SCRIPT(hold_drag_pick);
ZB_SCRIPT(hold_drag_end);
ZB_SCRIPT(hold_drag_drop);
ZB_SCRIPT(hold_hover_in_list);
ZB_SCRIPT(hold_hover_update);

}  // namespace CppProject
