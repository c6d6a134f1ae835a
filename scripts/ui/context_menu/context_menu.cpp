// The context menu's levels: opening by right click, adding levels, closing
// with the remembered choice, and the per-frame drawing with the submenu
// timers and the closing rules.
#include "scripts/ui/context_menu/context_menu.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/core/string_literal.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <vector>

namespace CppProject {

extern VarType list_item_script;

namespace {

constexpr const char* Where = "CppProject::context_menu";
constexpr double Row = 24;         // an item row
constexpr double Divider = 8;      // the gap a divider adds above its item
constexpr double Far = 100000000;  // the empty bounding box's edges

app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

bool Filled(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() > 0; }

// The list of open levels (made at start-up; made here when missing).
int64_t Levels(app& a) {
    if (!DsFindList(VarType(a.context_menu_levels))) a.context_menu_levels = ds_list_create();
    return a.context_menu_levels;
}

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

obj_context_menu_level* LevelAt(app& a, int64_t index) {
    return Live<obj_context_menu_level>(ds_list_find_value(Levels(a), index));
}

// The item ids of an item list, in order.
std::vector<obj_list_item*> Items(const VarType& list) {
    std::vector<obj_list_item*> items;
    const obj_list* l = Live<obj_list>(list);
    const List* ids = l ? DsFindList(VarType(l->item)) : nullptr;
    for (int64_t i = 0; ids && i < ids->Size(); ++i)
        if (auto* item = Live<obj_list_item>(ids->Get(i).value)) items.push_back(item);
    return items;
}

bool Disabled(const obj_list_item& item) { return item.inactive > 0; }

void DestroyLevel(obj_context_menu_level* level) {
    if (level->level_list > 0) list_destroy(VarType(level->level_list));
    Object::Destroy(level);
}

double Ease(const char* curve, double value) {
    return CallScriptNamed("ease", {VarType(StringType::FromCStr(curve)), VarType(value)}, Where).ToReal();
}

// The keys of the remembered choice that reopen a menu on its paste item.
VarType PasteOf(const VarType& script) {
    auto is = [&](const char* name) { return script.IsNumeric() && script.ToInt() == Asset::IndexByName(QLatin1String(name)); };
    if (is("action_value_cut") || is("action_value_copy"))
        return VarType(Asset::IndexByName(QStringLiteral("action_value_paste")));
    if (is("action_group_copy") || is("action_group_copy_global"))
        return VarType(Asset::IndexByName(QStringLiteral("action_group_paste")));
    return script;
}

}  // namespace

obj_context_menu_level* ContextMenuRoot() { return AppInstance ? LevelAt(*AppInstance, 0) : nullptr; }

bool context_menu_area(const VarArgs& args) {
    app& a = App("context_menu_area");
    const double x = args[0].ToReal(), y = args[1].ToReal(), w = args[2].ToReal(), h = args[3].ToReal();
    if (!app_mouse_box(x, y, w, h, VarType(StringType())) || !a.mouse_right_pressed) return false;
    const bool withValue = args.Count() >= 6;
    if (!withValue) {
        a.context_menu_value = VarType(int64_t(-4));
    } else {
        a.context_menu_value = args[5];
        a.context_menu_value_type = args.Count() > 6 ? args[6] : VarType();
        a.context_menu_value_script = args.Count() > 7 ? args[7] : VarType();
        a.context_menu_value_default = args.Count() > 8 ? args[8] : VarType();
    }
    if (keyboard_check(16) && withValue && !IsNone(a.context_menu_value_script)) {
        // Shift resets the value instead of opening the menu.
        if (a.popup > 0 && a.popup == a.popup_armor_editor) {
            list_item_script = VarType(Asset::IndexByName(QStringLiteral("action_value_reset")));
        } else {
            const double type = a.context_menu_value_type.IsNumeric() ? a.context_menu_value_type.ToReal() : -1;
            const ScriptScope scope(&a, -4);
            if (type == 1 || type == 5)
                RunScript(scope, a.context_menu_value_script, {a.context_menu_value_default, VarType(false)});
            else if (type == 4)
                RunScript(scope, a.context_menu_value_script, {a.context_menu_value_default});
        }
        return true;
    }
    context_menu_close();
    app_mouse_clear();
    a.context_menu_name = args[4];
    a.context_menu_axis_edit = axis_edit;
    a.context_menu_busy_prev = a.interface_busy;
    a.interface_busy = VarType(ZB_LIT("contextmenu"));
    a.context_menu_group = a.context_menu_group_temp;
    const int64_t font = draw_get_font();
    const int64_t root = context_menu_add_level(args[4], a.mouse_x.ToReal() + 1, a.mouse_y.ToReal(), VarType(int64_t(-4)));
    if (auto* level = Live<obj_context_menu_level>(VarType(root))) level->open_amount = VarType(0.99);
    if (draw_get_font() != font) draw_set_font(font);
    return true;
}

int64_t context_menu_add_level(const VarType& name, double x, double y, const VarType& itemId) {
    app& a = App("context_menu_add_level");
    const int64_t levels = Levels(a);
    const obj_list_item* item = Live<obj_list_item>(itemId);
    const int64_t submenuScript = item ? item->context_menu_script : -4;

    auto* level = new obj_context_menu_level();
    level->name = name;
    level->level_x = VarType(x);
    level->level_y = VarType(y);
    level->list_indent = VarType(a.context_menu_level_amount);
    level->open_amount = VarType(int64_t(0));
    level->level_fade = 0;
    a.context_menu_window = window_get_current();

    std::vector<obj_list_item*> items;
    if (submenuScript == -4) {
        level->level_list = CallScriptNamed("list_init_context_menu", {name}, "CppProject::context_menu_add_level").ToInt();
        const obj_list* list = Live<obj_list>(VarType(level->level_list));
        items = Items(VarType(level->level_list));
        level->level_width = VarType((list ? list->width.ToReal() : 0) + 8);
        double height = double(items.size()) * Row + 8;
        for (const obj_list_item* i : items)
            if (i->divider) height += Divider;
        level->level_height = height;
        level->script = VarType(int64_t(-4));
    } else {
        level->level_list = -4;
        level->level_width = VarType(item->context_menu_width);
        level->level_height = item->context_menu_height;
        level->level_state = submenuScript;
    }

    double lx = x, ly = y;
    const double width = level->level_width.ToReal(), height = level->level_height;
    if (a.context_menu_level_amount > 0) {
        // A submenu opens beside the root, to the right when it fits.
        const obj_context_menu_level* root = LevelAt(a, 0);
        const double rootWidth = root ? root->level_width.ToReal() : 0;
        if (lx + width + rootWidth < a.window_width)
            lx += rootWidth;
        else
            lx -= width;
        ly -= 4;
    } else if (!a.toolbar_menu) {
        ly -= 4;
        // Reopening the same menu puts its remembered item under the pointer.
        double offset = 0;
        if (!IsNone(a.context_menu_last_script) && a.context_menu_name == a.context_menu_name_last) {
            double sum = 0;
            bool found = false;
            for (const obj_list_item* i : items) {
                if (i->divider) sum += Divider;
                if (!Disabled(*i) &&
                    (i->script == a.context_menu_last_script ||
                     (!(i->script.IsNumeric() && i->script.ToReal() > 0) &&
                      VarType(i->context_menu_script) == a.context_menu_last_script &&
                      i->context_menu == a.context_menu_last_name))) {
                    found = true;
                    break;
                }
                sum += Row;
            }
            offset = found ? sum : 0;
        }
        ly -= offset + 12;
        lx -= width - 32;
        if (lx + width > a.window_width) lx = a.window_width - width;
        if (lx < 0) lx = 32;
        if (ly + height > a.window_height - 32) {
            ly = a.window_height - height - 32;
            level->level_fade = 1;
        }
    }
    level->level_x = VarType(lx);
    level->level_y = VarType(ly);
    DsFindList(VarType(levels))->Append(VarType(level->id));
    a.context_menu_level_amount += 1;
    return level->id;
}

void context_menu_close() {
    app& a = App("context_menu_close");
    if (!Filled(a.context_menu_name)) return;
    if (!a.toolbar_menu) {
        a.context_menu_name_last = a.context_menu_name;
        a.context_menu_last_script = VarType(int64_t(-4));
        a.context_menu_last_name = VarType(StringType());
        if (const obj_context_menu_level* root = LevelAt(a, 0)) {
            for (const obj_list_item* i : Items(VarType(root->level_list))) {
                if (!i->submenu_open) continue;
                if (!IsNone(i->script)) {
                    a.context_menu_last_script = i->script;
                } else {
                    a.context_menu_last_script = VarType(i->context_menu_script);
                    a.context_menu_last_name = i->context_menu;
                }
                break;
            }
        }
        a.context_menu_last_script = PasteOf(a.context_menu_last_script);
    }
    a.toolbar_menu = false;
    a.context_menu_name = VarType(StringType());
    a.context_menu_mouse_on = false;
    a.context_menu_level_amount = 0;
    a.context_menu_mouse_on_level = 0;
    ds_list_clear(Levels(a));
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_context_menu_level::TypeNumber, false)))
        if (auto* level = Live<obj_context_menu_level>(VarType(id))) DestroyLevel(level);
    // The click that closed the menu reaches nothing under it.
    a.mouse_left = false;
    a.mouse_left_pressed = 0;
    a.mouse_left_double_pressed = false;
    a.mouse_click_count = 0;
    a.context_menu_min_x = a.context_menu_min_y = a.context_menu_max_x = a.context_menu_max_y = VarType(int64_t(0));
}

void context_menu_draw() {
    app& a = App("context_menu_draw");
    if (a.context_menu_level_amount <= 0 || a.context_menu_window != window_get_current()) return;
    obj_context_menu_level* root = LevelAt(a, 0);
    if (root && root->open_amount.ToReal() == 0 && a.context_menu_ani_type == ZB_LIT("hide")) {
        a.context_menu_ani_type = StringType();
        context_menu_close();
        a.interface_busy = a.context_menu_busy_prev;
        return;
    }
    // The hold menus' search belongs to the hold subsystem; while it is not
    // part of the program no hold menu can be open.
    const int64_t holdSearch = Asset::IndexByName(QStringLiteral("hold_menu_search_update"));
    const Asset* hold = holdSearch > 0 ? Asset::IndexEntry(holdSearch) : nullptr;
    if (hold && hold->kind == AssetKind::Script && static_cast<const Script*>(hold)->callable.function)
        static_cast<const Script*>(hold)->Call(-4, -4, VarArgs());
    const VarType busy = a.interface_busy;
    if (Filled(a.context_menu_name)) a.interface_busy = VarType(StringType());

    a.context_menu_mouse_on = false;
    a.context_menu_mouse_on_item = -4;
    axis_edit = a.context_menu_axis_edit;
    a.context_menu_min_x = a.context_menu_min_y = VarType(Far);
    a.context_menu_max_x = a.context_menu_max_y = VarType(-Far);
    if (a.context_menu_mouse_on_reset) {
        a.context_menu_mouse_on_level = 0;
        a.context_menu_mouse_on_reset = false;
    }
    for (int64_t i = 0; i < a.context_menu_level_amount; ++i) context_menu_draw_level(i);

    // Submenu timers: an item hovered for 6/60 s opens its submenu; one left
    // as long closes it.
    const double step = test_reduced_motion(VarType(int64_t(6)), VarType(60.0 / double(std::max<int64_t>(1, target_frame_rate)))).ToReal();
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_list_item::TypeNumber, false))) {
        obj_list_item* item = Live<obj_list_item>(VarType(id));
        if (!item || Disabled(*item)) continue;
        if (!Filled(item->context_menu) && item->context_menu_script == -4) continue;
        if (a.context_menu_mouse_on_level >= 1) {
            const obj_context_menu_level* second = LevelAt(a, 1);
            if (second && second->name == item->context_menu) continue;
        }
        const double t = item->hover_time.ToReal() + (a.context_menu_mouse_on_item == item->id ? step : -step);
        item->hover_time = VarType(std::clamp(t, 0.0, 6.0));
        if (!item->submenu_open && item->hover_time.ToReal() == 6) {
            item->submenu_open = true;
            context_menu_add_level(item->context_menu, item->draw_x.ToReal(), item->draw_y.ToReal(), VarType(item->id));
        }
        if (item->submenu_open && item->hover_time.ToReal() == 0) {
            item->submenu_open = false;
            a.context_menu_mouse_on_level = 0;
            const int64_t levels = Levels(a);
            for (int64_t lid : InstanceList::Ids(InstanceList::Find(obj_context_menu_level::TypeNumber, false))) {
                auto* level = Live<obj_context_menu_level>(VarType(lid));
                if (!level || !(level->list_indent.ToReal() > 0) || !(level->name == item->context_menu)) continue;
                const int64_t at = ds_list_find_index(levels, VarType(level->id));
                if (at >= 0) ds_list_delete(levels, at);
                a.context_menu_level_amount -= 1;
                DestroyLevel(level);
            }
        }
    }
    a.interface_busy = busy;

    // Closing by the mouse: a click outside, or a release on an action item.
    const obj_list_item* under = Live<obj_list_item>(VarType(a.context_menu_mouse_on_item));
    if (((a.mouse_left_pressed > 0 || a.mouse_right_pressed) && !a.context_menu_mouse_on) ||
        (a.mouse_left_released && !a.context_menu_mouse_on) ||
        (a.mouse_left_released && under && !Disabled(*under) && !Filled(under->context_menu)))
        a.context_menu_ani_type = ZB_LIT("hide");
    // Far from every level the menu goes at the next frame, without a fade.
    const double mx = a.mouse_x.ToReal(), my = a.mouse_y.ToReal();
    if (a.context_menu_level_amount > 0 &&
        (mx < a.context_menu_min_x.ToReal() - 64 || my < a.context_menu_min_y.ToReal() - 64 ||
         mx > a.context_menu_max_x.ToReal() + 64 || my > a.context_menu_max_y.ToReal() + 64)) {
        a.context_menu_ani_type = ZB_LIT("hide");
        if (obj_context_menu_level* r = LevelAt(a, 0)) r->open_amount = VarType(int64_t(0));
    }
    if (IsEmptyText(a.interface_busy) && Filled(a.context_menu_name))
        a.interface_busy = VarType(ZB_LIT("contextmenu"));
}

void context_menu_draw_level(int64_t index) {
    app& a = App("context_menu_draw_level");
    obj_context_menu_level* level = LevelAt(a, index);
    if (!level) return;
    a.context_menu_level_drawn = VarType(level->id);
    const bool opening = a.context_menu_ani_type.Length() == 0 || a.context_menu_ani_type == ZB_LIT("open");
    double ani = level->open_amount.ToReal();
    if (opening)
        ani = std::min(1.0, ani + test_reduced_motion(VarType(int64_t(1)), VarType(FrameDelta() * 0.07)).ToReal());
    else
        ani = std::max(0.0, ani - test_reduced_motion(VarType(int64_t(1)), VarType(FrameDelta() * 0.125)).ToReal());
    level->open_amount = VarType(ani);
    const double alpha = Ease("easeoutexpo", ani);

    const double x = level->level_x.ToReal(), y = std::max(0.0, level->level_y.ToReal());
    const double w = level->level_width.ToReal(), h = level->level_height;
    a.layout_x = VarType(x);
    a.layout_y = VarType(y);
    a.layout_width = VarType(w);
    a.layout_height = VarType(h);
    a.content_x = VarType(x);
    a.content_y = VarType(y);
    a.content_width = VarType(w);
    a.content_height = VarType(h);

    const bool on = app_mouse_box(x, y, w, h, VarType(StringType())) && index >= a.context_menu_mouse_on_level;
    a.content_mouse_on = VarType(on);
    a.context_menu_min_x = VarType(std::min(a.context_menu_min_x.ToReal(), x));
    a.context_menu_min_y = VarType(std::min(a.context_menu_min_y.ToReal(), y));
    a.context_menu_max_x = VarType(std::max(a.context_menu_max_x.ToReal(), x + w));
    a.context_menu_max_y = VarType(std::max(a.context_menu_max_y.ToReal(), y + h));
    if (on) {
        a.context_menu_mouse_on = true;
        a.context_menu_mouse_on_level = std::max<int64_t>(a.context_menu_mouse_on_level, index);
    } else if (a.context_menu_mouse_on_level <= index) {
        a.context_menu_mouse_on_reset = true;
    }

    draw_set_alpha(alpha);
    draw_dropshadow(x, y, w, h, VarType(Black), 1);
    draw_box(x, y, w, h, false, VarType(color_level_top), 1);
    draw_outline(x, y, w, h, 1, VarType(color_border), 0.15, false);
    const bool clipped = ani < 1;
    if (clipped) clip_begin(int64_t(x), int64_t(y), int64_t(w), int64_t(h));

    if (level->level_list <= 0) {
        VarType call[] = {VarType(level->level_state), VarType(x), VarType(y), VarType(w), VarType(h)};
        const VarType done = script_execute(ScriptScope(&a, -4), VarArgs(call, call + 5));
        if (!IsOn(done) && !(level->level_fade > 0) && level->level_y.ToReal() + h > a.window_height) {
            level->level_y = VarType(a.window_height - h);
            level->level_fade = 1;
        }
    } else {
        double cy = y + 4;
        int64_t i = 0;
        for (obj_list_item* item : Items(VarType(level->level_list))) {
            if (item->divider) cy += Divider;
            const double ry = cy + Row * double(i);
            const VarType chosen = CallScriptNamed(
                "list_item_draw",
                {VarType(item->id), VarType(x), VarType(ry), VarType(w), VarType(Row), VarType(false)},
                "CppProject::context_menu_draw_level");
            if (IsOn(chosen)) {
                item->submenu_open = true;
                item->hover_time = VarType(int64_t(99999));
            }
            if (item->submenu_open) MicroGoals(true, false, true);
            if (app_mouse_box(x, ry, w, Row, VarType(StringType()))) a.context_menu_mouse_on_item = item->id;
            ++i;
        }
    }
    if (clipped) clip_end();
    draw_set_alpha(1);
}

ZB_SCRIPT(context_menu_area);
ZB_SCRIPT(context_menu_add_level, -4);
ZB_SCRIPT(context_menu_close);
ZB_SCRIPT(context_menu_draw);
ZB_SCRIPT(context_menu_draw_level);

}  // namespace CppProject
