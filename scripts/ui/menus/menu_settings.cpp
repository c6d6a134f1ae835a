// The view-settings menu: one small panel at a time, opened under (or above)
// a button, showing a list of rows or a content script's controls; it slides
// and fades in and closes on a click outside it (a list menu on any click).
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/scrollbar/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

bool list_item_draw(ScriptScope scope, int64_t item, double x, double y, double w, double h, bool active,
                    const VarType& margin, const VarType& indent, bool animate);

namespace {

constexpr const char* Caller = "menu_settings_draw";
constexpr double RowHeight = 28, Slide = 16, Margin = 16;
constexpr int64_t TooltipArrow = 129;

// Where the box went the last time it was placed: 0 below the button, 1
// above it, 2 clamped into the window; its top; the window height then.
struct Placement {
    double side = 0, top = 0, windowHeight = 0;
};
Placement placement;

VarType Empty() { return VarType(StringType()); }
bool Hiding(const app& a) { return a.settings_menu_ani_type.EqualCStr("hide"); }
bool Resting(const app& a) { return a.settings_menu_ani_type.Length() == 0; }
bool BusyIsSettings(const app& a) {
    return a.interface_busy.type == VarType::TString && string(a.interface_busy).EqualCStr("settingsmenu");
}

void CloseContextMenu(const app& a) {
    if (a.context_menu_open) CallScriptNamed("context_menu_close", {}, Caller);
}

}  // namespace

void menu_settings_set(const VarType& x, const VarType& y, const VarType& name, double buttonHeight) {
    app& a = *AppInstance;
    // Opening over an open menu keeps the busy state saved by the first one
    // and gives back the first one's list.
    const bool open = a.settings_menu_name.Length() > 0;
    if (!open) a.settings_menu_busy_prev = a.interface_busy;
    if (a.settings_menu_list != -4) list_destroy(VarType(a.settings_menu_list));
    a.settings_menu_list = -4;
    a.interface_busy = VarType("settingsmenu");
    a.window_focus = Empty();
    app_mouse_clear();
    a.settings_menu_window = window_get_current();
    a.settings_menu_name = string(name);
    a.settings_menu_ani = VarType(int64_t(0));
    a.settings_menu_ani_type = StringType::FromCStr("show");
    a.settings_menu_frames = 0;
    a.settings_menu_custom = false;
    a.settings_menu_value = Empty();
    if (auto* sb = static_cast<obj_scrollbar*>(
            Asset::Find(a.settings_menu_scrollbar.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber))))
        sb->value = sb->value_goal = VarType(int64_t(0));
    a.settings_menu_center = false;
    a.settings_menu_x = x;
    a.settings_menu_y = y;
    a.settings_menu_max_height = VarType(int64_t(-4));
    a.settings_menu_above = false;
    a.settings_menu_list = CallScriptNamed("list_init", {name}, Caller).ToInt();
    a.settings_menu_item = ds_list_size(static_cast<obj_list*>(Asset::Find(a.settings_menu_list, AssetKey(AssetKind::Object, obj_list::TypeNumber)))->item);
    list_update_width(VarType(a.settings_menu_list));
    const double width = static_cast<obj_list*>(Asset::Find(a.settings_menu_list, AssetKey(AssetKind::Object, obj_list::TypeNumber)))->width.ToReal() + 12;
    a.settings_menu_width = VarType(width);
    if (a.settings_menu_x.ToReal() + width * 0.5 > a.window_width) a.settings_menu_x = VarType(a.window_width - width * 0.5);
    a.settings_menu_button_height = buttonHeight;
}

void menu_settings_set_quick(const VarType& x, const VarType& y, const VarType& name, double buttonHeight,
                             int64_t script, double width, double height) {
    menu_settings_set(x, y, name, buttonHeight);
    app& a = *AppInstance;
    a.settings_menu_script = script;
    a.settings_menu_width = VarType(width);
    a.settings_menu_height = VarType(height);
    a.settings_menu_custom = true;
}

void menu_settings_place(double h) {
    const app& a = *AppInstance;
    const double y = a.settings_menu_y.ToReal(), b = a.settings_menu_button_height, H = a.window_height;
    const double aboveTop = y - h, belowEnd = y + b + h;
    placement.side = a.settings_menu_above && aboveTop >= 0 ? 1 : H >= belowEnd ? 0 : aboveTop >= 0 ? 1 : 2;
    placement.top = placement.side == 1 ? aboveTop : placement.side == 0 ? y + b : std::max(0.0, H - h);
    placement.windowHeight = H;
}

double menu_settings_draw(ScriptScope scope) {
    app* ap = AppInstance;
    if (!ap || ap->settings_menu_window != window_get_current()) return 0;
    app& a = *ap;
    const double step = a.setting_reduced_motion > 0 ? 1.0 : 0.08 * FrameDelta();
    double progress = a.settings_menu_ani.ToReal();
    if (Hiding(a)) {
        if (a.settings_menu_custom) progress = std::min(progress, 0.01);
        progress -= step;
        if (progress <= 0) {
            a.settings_menu_ani = VarType(int64_t(0));
            a.settings_menu_name = StringType();
            a.settings_menu_ani_type = StringType();
            a.interface_busy = a.settings_menu_busy_prev;
            CloseContextMenu(a);
            if (a.settings_menu_list != -4) list_destroy(VarType(a.settings_menu_list));
            a.settings_menu_list = -4;
            return 0;
        }
        a.settings_menu_ani = VarType(progress);
    } else if (a.settings_menu_ani_type.EqualCStr("show")) {
        if (a.settings_menu_custom) progress = std::max(progress, 0.99);
        progress += step;
        if (progress >= 1) {
            a.settings_menu_ani = VarType(int64_t(1));
            a.settings_menu_ani_type = StringType();
        } else {
            a.settings_menu_ani = VarType(progress);
        }
    }
    if (a.settings_menu_name.Length() == 0) return 0;

    const bool content = a.settings_menu_script >= 1;
    const double e =
        std::clamp(ease(VarType(a.settings_menu_ani_type.EqualCStr("show") ? "easeoutexpo" : "easeinexpo"), a.settings_menu_ani).ToReal(), 0.0, 1.0);
    const double width = a.settings_menu_width.ToReal();
    double x = a.settings_menu_center ? a.settings_menu_x.ToReal() - std::round(width * 0.5) : a.settings_menu_x.ToReal();
    double h = content ? a.settings_menu_height.ToReal() : a.settings_menu_item * RowHeight;
    if (a.settings_menu_frames < 2 || a.window_height != placement.windowHeight) menu_settings_place(h);
    const double y = a.settings_menu_y.ToReal();
    double top = placement.side == 1   ? y - h + Slide - Slide * e
                 : placement.side == 2 ? placement.top
                                       : y + a.settings_menu_button_height - Slide + Slide * e;
    top = std::round(top);
    a.content_x = VarType(x);
    a.content_y = VarType(top);
    a.content_width = VarType(width);
    a.content_height = VarType(h);

    if (BusyIsSettings(a) && Resting(a) && a.settings_menu_ani.ToReal() == 1) a.interface_busy = Empty();
    a.content_mouse_on = VarType(app_mouse_box(x, top, width, h, Empty()));
    if (a.settings_menu_frames < 2) {
        draw_set_alpha(0);
        if (x + width > a.window_width) a.settings_menu_x = VarType(a.settings_menu_x.ToReal() - (width - Margin));
    } else {
        draw_set_alpha(e);
    }
    draw_dropshadow(x, top, width, h, VarType(int64_t(0)), e);
    draw_box(x, top, width, h, false, VarType(color_level_top), 1);
    draw_outline(x, top, width, h, 1, VarType(color_border), alpha_border * e, false);

    const obj_list* list = static_cast<obj_list*>(Asset::Find(a.settings_menu_list, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
    if (content) {
        a.layout_x = VarType(x + 12);
        a.layout_y = VarType(top + 12);
        a.layout_width = VarType(width - 24);
        RunScript(scope, VarType(a.settings_menu_script), {});
        a.layout_y = VarType(a.layout_y.ToReal() + 4);
        const double measured = a.layout_y.ToReal() - top;
        if (a.settings_menu_max_height.IsNumeric() && a.settings_menu_max_height.ToReal() == -4) {
            a.settings_menu_height = VarType(measured);
        } else {
            a.settings_menu_height = VarType(std::min(measured, a.settings_menu_max_height.ToReal()));
            if (measured > a.settings_menu_max_height.ToReal()) {
                scrollbar_draw(a.settings_menu_scrollbar, 0, x + width - 12, top, h, measured);
                a.window_scroll_focus = string(a.settings_menu_scrollbar);
            }
        }
    } else if (list) {
        for (int64_t i = 0; i < ds_list_size(list->item); ++i)
            list_item_draw(scope, ds_list_find_value(list->item, i).ToInt(), x, top + RowHeight * i, width, RowHeight,
                           false, VarType(int64_t(0)), VarType(int64_t(0)), true);
    }

    if (a.settings_menu_center) {
        const double ax = a.settings_menu_x.ToReal();
        Image(TooltipArrow, 0, ax, top, 1, 1, color_level_middle, e);
        const obj_list_item* first =
            list && ds_list_size(list->item) > 0
                ? static_cast<obj_list_item*>(Asset::Find(ds_list_find_value(list->item, 0).ToInt(),
                                                          AssetKey(AssetKind::Object, obj_list_item::TypeNumber)))
                : nullptr;
        if (first && IsOn(first->hover)) {
            if (a.mouse_left)
                Image(TooltipArrow, 0, ax, top, 1, 1, color_accent, alpha_accent * e);
            else
                Image(TooltipArrow, 0, ax, top, 1, 1, color_overlay, alpha_overlay * e);
        }
        Image(TooltipArrow, 1, ax, top, 1, 1, color_border, alpha_border * e);
    }
    draw_set_alpha(1);

    const bool focusFree = (a.window_focus.type == VarType::TString && a.window_focus.Str()->Length() == 0) ||
                           string(a.window_focus).ToQString() == string(a.settings_menu_scrollbar).ToQString();
    if (Resting(a) && a.mouse_left_released && !a.context_menu_open && ds_list_size(a.menu_list) == 0 && focusFree) {
        const bool close = !content || !app_mouse_box(x, top, width, h, Empty());
        if (close) {
            a.settings_menu_ani = VarType(int64_t(1));
            a.settings_menu_ani_type = StringType::FromCStr("hide");
            a.interface_busy = VarType("settingsmenu");
            a.window_focus = Empty();
            CloseContextMenu(a);
        }
    }
    a.settings_menu_frames += 1;
    if (a.interface_busy.type == VarType::TString && a.interface_busy.Str()->Length() == 0 && !Hiding(a))
        a.interface_busy = VarType("settingsmenu");
    return 0;
}

ZB_SCRIPT(menu_settings_set);
ZB_SCRIPT(menu_settings_set_quick);
ZB_SCRIPT(menu_settings_place);
ZB_SCRIPT(menu_settings_draw);

}  // namespace CppProject
