// The open drop-down menus: their create and destroy events, the per-frame
// unrolling, drawing and choosing of every menu of the current window, the
// focusing of the current row, expand requests and the validity test of
// timeline lists. The drop-down button opens them; a chosen row's action
// runs one step later through the list runner.
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/instance_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/scrollbar/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

extern VarType list_item_script;
extern VarType list_item_value;

bool list_item_draw(ScriptScope scope, int64_t item, double x, double y, double w, double h, bool active,
                    const VarType& margin, const VarType& indent, bool animate);

namespace {

constexpr const char* Caller = "menu_draw";
constexpr int64_t KeyUp = 38, KeyDown = 40, KeyEnter = 13, KeyEscape = 27, KeyShift = 16;

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }
bool BusyIs(const VarType& v, const char* s) { return v.type == VarType::TString && string(v).ToQString() == QLatin1String(s); }
bool Blank(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() == 0; }
VarType Empty() { return VarType(StringType()); }

int64_t Rows(const obj_menu& m) { return m.menu_list == -4 ? 0 : ds_list_size(Live<obj_list>(VarType(m.menu_list))->item); }
obj_list_item* RowAt(const obj_menu& m, int64_t k) {
    const obj_list* l = Live<obj_list>(VarType(m.menu_list));
    return l ? Live<obj_list_item>(ds_list_find_value(l->item, k)) : nullptr;
}

// Values are equal when both are numbers of one value, or both texts of one
// text; other kinds by the runtime's equality.
bool SameValue(const VarType& a, const VarType& b) {
    if (a.IsNumeric() && b.IsNumeric()) return a.ToReal() == b.ToReal();
    if (a.type == VarType::TString || b.type == VarType::TString)
        return a.type == b.type && string(a).ToQString() == string(b).ToQString();
    return a == b;
}

void Rebuild(obj_menu& m, const char* builder) {
    if (m.menu_list != -4) list_destroy(VarType(m.menu_list));
    m.menu_list = CallScriptNamed(builder, {VarType(m.id)}, Caller).ToInt();
    m.menu_count = Rows(m);
    if (auto* l = Live<obj_list>(VarType(m.menu_list))) l->show_ticks = false;
    m.menu_hold = false;
    m.menu_offset = -1;
}

bool Shown(int64_t bar) {
    const auto* sb = Live<obj_scrollbar>(VarType(bar));
    return sb && sb->shown;
}
double ScrollValue(int64_t bar) {
    const auto* sb = Live<obj_scrollbar>(VarType(bar));
    return sb ? sb->value.ToReal() : 0;
}
bool Dragged(const app& a, int64_t bar) {
    return Shown(bar) && a.mouse_left && a.window_focus.type == VarType::TString &&
           string(a.window_focus).ToQString() == string(VarType(bar)).ToQString();
}

// The next selectable row from `from` in direction `step` (wrapping), or -1
// when every row is disabled: the keyboard never lands on a heading or a
// greyed row.
int64_t NextSelectable(const obj_menu& m, int64_t from, int64_t step) {
    const int64_t n = m.menu_count;
    int64_t k = from;
    for (int64_t tries = 0; tries < n; ++tries) {
        k = int64_t(mod_fix(double(k + step), double(n)));
        const obj_list_item* r = RowAt(m, k);
        if (r && !(r->inactive > 0)) return k;
    }
    return -1;
}

// Runs a panel's content script with the mouse taken away from it, so that a
// measuring run can neither click nor start a drag.
void MeasureQuietly(ScriptScope scope, app& a, const obj_menu& m, double y) {
    const bool left = a.mouse_left, released = a.mouse_left_released;
    const double pressed = a.mouse_left_pressed;
    const VarType busy = a.interface_busy;
    a.mouse_left = a.mouse_left_released = false;
    a.mouse_left_pressed = 0;
    a.interface_busy = VarType("menu");
    RunScript(scope, m.menu_script, {VarType(m.menu_x), VarType(y), VarType(m.menu_w), VarType(m.menu_height_shown)});
    a.mouse_left = left;
    a.mouse_left_released = released;
    a.mouse_left_pressed = pressed;
    a.interface_busy = busy;
}

}  // namespace

void menu_event_create(ScriptScope scope) {
    auto* m = Live<obj_menu>(VarType(scope.self ? scope.self->id : -4));
    if (!m) FatalError(QStringLiteral("menu_event_create runs on a menu"));
    m->menu_name = m->menu_type = Empty();
    m->menu_window = 0;
    m->menu_script = m->menu_value = VarType(int64_t(-4));
    m->menu_ani = m->menu_ani_ease = VarType(int64_t(0));
    m->menu_ani_type = StringType();
    m->menu_flip = 0;
    for (VarType* v : {&m->menu_x, &m->menu_x_start, &m->menu_y, &m->menu_w, &m->menu_width, &m->menu_button_h,
                       &m->menu_item_w, &m->menu_item_h})
        *v = VarType(int64_t(0));
    m->menu_count = 0;
    m->menu_step = 0;
    m->menu_include_tl_edit = true;
    m->menu_item_extend = -4;
    m->menu_scroll_a = (new obj_scrollbar())->id;
    m->menu_scroll_b = (new obj_scrollbar())->id;
    m->menu_height_shown = m->menu_height_goal = 0;
    m->menu_flag_int = 0;
    m->menu_list = -4;
    m->menu_margin = 4;
    m->menu_busy_prev = Empty();
    m->menu_hold = false;
    m->menu_offset = 0;
    m->menu_extra = 0;
    if (app* a = AppInstance) {
        if (List* open = DsFindList(VarType(a->menu_list))) open->Append(VarType(m->id));
        a->menu_amount += 1;
    }
}

void menu_event_destroy(ScriptScope scope) {
    auto* m = static_cast<obj_menu*>(scope.self);
    if (!m || m->index != obj_menu::TypeNumber) FatalError(QStringLiteral("menu_event_destroy runs on a menu"));
    if (m->menu_list != -4) list_destroy(VarType(m->menu_list));
    m->menu_list = -4;
    for (int64_t bar : {m->menu_scroll_a, m->menu_scroll_b})
        if (auto* sb = Live<obj_scrollbar>(VarType(bar))) Object::Destroy(sb);
    if (app* a = AppInstance) {
        const int64_t at = ds_list_find_index(a->menu_list, VarType(m->id));
        if (at >= 0) {
            ds_list_delete(a->menu_list, at);
            a->menu_amount -= 1;
        }
    }
}

int64_t MenuOpen(const VarType& name, int64_t type, const VarType& script, const VarType& value, double x, double y,
                 double width, double height) {
    app& a = *AppInstance;
    obj_menu* m = nullptr;
    for (int64_t i = 0; i < ds_list_size(a.menu_list); ++i)
        if (obj_menu* o = Live<obj_menu>(ds_list_find_value(a.menu_list, i)); o && SameValue(o->menu_name, name)) m = o;
    if (!m) m = new obj_menu();
    m->menu_busy_prev = a.interface_busy;
    a.interface_busy = VarType("menu");
    a.window_focus = Empty();
    app_mouse_clear();
    m->menu_name = name;
    m->menu_type = VarType(type);
    m->menu_window = window_get_current();
    m->menu_script = script;
    m->menu_value = value;
    m->menu_x = m->menu_x_start = VarType(x);
    m->menu_y = VarType(y);
    m->menu_w = m->menu_width = m->menu_item_w = VarType(width);
    m->menu_button_h = m->menu_item_h = VarType(height);
    m->menu_ani = VarType(int64_t(0));
    m->menu_ani_type = StringType::FromQString(QStringLiteral("show"));
    m->menu_flag_int = 0;
    m->menu_extra = 0;
    m->menu_include_tl_edit = CallScriptNamed("menu_include_tl_edit_get", {name}, "MenuOpen").ToBool();
    m->menu_flip = y + height + 8 * height > a.window_height ? 1 : 0;
    a.menu_current = VarType(m->id);
    a.menu_flat = false;
    if (type != 4) a.window_focus = string(VarType(a.menu_search_textbox));
    if (m->menu_list != -4) list_destroy(VarType(m->menu_list));
    m->menu_list = -4;
    if (type == 0 || type == 1)
        m->menu_list = CallScriptNamed("list_init", {name}, "MenuOpen").ToInt();
    else if (type == 2 || type == 3)
        m->menu_list = CallScriptNamed(type == 2 ? "menu_timeline_init" : "menu_biome_init", {VarType(m->id)}, "MenuOpen").ToInt();
    m->menu_count = Rows(*m);
    if (auto* l = Live<obj_list>(VarType(m->menu_list))) l->show_ticks = false;
    CallScriptNamedOn("menu_focus_selected", m->id, {}, "MenuOpen");
    m->menu_step = m->menu_flip > 0 ? std::floor(y * 0.9 / std::max(1.0, height))
                                    : std::floor((a.window_height - (y + height)) * 0.9 / std::max(1.0, height));
    a.menu = a.popup;
    return m->id;
}

void menu_focus_selected(ScriptScope scope) {
    auto* m = Live<obj_menu>(VarType(scope.self ? scope.self->id : -4));
    if (!m) return;
    int64_t k = -1;
    for (int64_t i = 0; i < m->menu_count && k < 0; ++i)
        if (const obj_list_item* r = RowAt(*m, i); r && SameValue(r->value, m->menu_value)) k = i;
    if (k < 0) return;
    const double top = std::max(0.0, double(m->menu_count) - m->menu_step);
    const double half = std::floor(m->menu_step * 0.5);
    const double cells = std::max(1.0, std::floor(m->menu_w.ToReal() / std::max(1.0, m->menu_item_w.ToReal())));
    const double line = std::floor(std::clamp(double(k) - half, 0.0, top) / cells);
    if (auto* sb = Live<obj_scrollbar>(VarType(m->menu_scroll_a)))
        sb->value = sb->value_goal = VarType(m->menu_item_h.ToReal() * line);
}

void menu_item_set_extend(const VarType& value) {
    if (!AppInstance) return;
    if (auto* m = Live<obj_menu>(AppInstance->menu_current)) m->menu_item_extend = value.ToInt();
}

bool menu_list_valid(const VarType& list) {
    const obj_list* l = Live<obj_list>(list);
    if (!l) return false;
    const List* items = DsFindList(VarType(l->item));
    for (int64_t i = 0; items && i < items->Size(); ++i) {
        const obj_list_item* r = Live<obj_list_item>(items->Get(i).value);
        if (!r) return false;
        const VarType& v = r->value;
        if (v.type != VarType::TInteger && v.type != VarType::TReal) return false;
        if (v.ToReal() == -4) continue;
        if (v.ToReal() != std::floor(v.ToReal()) || !instance_exists(VarType(v.ToInt()))) return false;
    }
    return true;
}

void menu_draw(ScriptScope scope) {
    app* ap = AppInstance;
    if (!ap) return;
    app& a = *ap;
    int64_t finished = -4;
    a.menu_current = VarType(int64_t(-4));
    for (int64_t i = 0; i < ds_list_size(a.menu_list); ++i) {
        obj_menu* mp = Live<obj_menu>(ds_list_find_value(a.menu_list, i));
        if (!mp) continue;
        obj_menu& m = *mp;
        const bool last = i == ds_list_size(a.menu_list) - 1;
        a.menu_current = VarType(m.id);
        if (m.menu_window != window_get_current()) continue;

        const double step = a.setting_reduced_motion > 0 ? 1.0 : 0.1 * FrameDelta();
        const QString state = m.menu_ani_type.ToQString();
        if (state == QLatin1String("hide")) {
            m.menu_ani = VarType(m.menu_ani.ToReal() - step);
            if (m.menu_ani.ToReal() <= 0) {
                m.menu_ani = VarType(int64_t(0));
                finished = m.id;
                continue;
            }
        } else if (state == QLatin1String("show")) {
            m.menu_ani = VarType(m.menu_ani.ToReal() + step);
            if (m.menu_ani.ToReal() >= 1) {
                m.menu_ani = VarType(int64_t(1));
                m.menu_ani_type = StringType();
            }
        }
        const bool hiding = m.menu_ani_type.ToQString() == QLatin1String("hide");
        const int64_t type = m.menu_type.ToInt();
        const bool rows = type >= 0 && type <= 3;

        if (type == 2 && m.menu_list != -4 && !menu_list_valid(VarType(m.menu_list))) Rebuild(m, "menu_timeline_init");
        const bool firstFrame = m.menu_flag_int == 0;
        if (firstFrame) draw_set_alpha(0);

        const double e = std::clamp(
            ease(VarType(hiding ? "easeinexpo" : "easeoutexpo"), VarType(std::min(1.0, m.menu_ani.ToReal()))).ToReal(), 0.0, 1.0);
        m.menu_ani_ease = VarType(e);
        const double itemH = m.menu_item_h.ToReal();
        const double content = rows ? std::min(double(m.menu_count), m.menu_step) * itemH : m.menu_height_shown;
        const double full = 2 * m.menu_margin + content;
        const double h = full * e + (Shown(m.menu_scroll_b) ? 12 : 0);
        const double buttonY = m.menu_y.ToReal(), buttonH = m.menu_button_h.ToReal();
        const double y = m.menu_flip <= 0 ? buttonY + buttonH : buttonY - h;
        a.content_x = m.menu_x;
        a.content_y = VarType(y);
        a.content_width = m.menu_w;
        a.content_height = VarType(h);
        const double bx = Mix(m.menu_x_start.ToReal(), m.menu_x.ToReal(), e);
        const double bw = Mix(m.menu_width.ToReal(), m.menu_w.ToReal(), e);

        draw_box(bx, y, bw, h, false, VarType(color_level_top), 1);
        if (h > 2) draw_box(bx, y, bw, h, true, VarType(color_border), alpha_border);
        draw_box(bx + 1, y + m.menu_flip, bw - 2, h - 1, false, VarType(color_level_top), 1);
        if (m.menu_w.ToReal() > m.menu_width.ToReal())
            draw_dropshadow(bx, y, bw, h, VarType(int64_t(0)), e);
        else
            draw_dropshadow(bx, m.menu_flip <= 0 ? y - buttonH : y, bw, h + buttonH, VarType(int64_t(0)), e);

        if (BusyIs(a.interface_busy, "menu") && !hiding && last) a.interface_busy = Empty();
        a.content_mouse_on = VarType(app_mouse_box(m.menu_x.ToReal(), y, m.menu_w.ToReal(), h, Empty()));

        auto* vbar = Live<obj_scrollbar>(VarType(m.menu_scroll_a));
        auto* hbar = Live<obj_scrollbar>(VarType(m.menu_scroll_b));
        const obj_list* list = Live<obj_list>(VarType(m.menu_list));
        if (!rows) {
            if (vbar) vbar->shown = false;
            if (hbar) hbar->shown = false;
        } else {
            for (obj_scrollbar* sb : {vbar, hbar})
                if (sb && string(a.window_focus).ToQString() == string(VarType(sb->id)).ToQString() && !a.mouse_left)
                    a.menu_search_last = Empty();
            const bool over = app_mouse_box(m.menu_x.ToReal(), y, m.menu_w.ToReal(), h, Empty());
            if (itemH * m.menu_count > full) {
                if (vbar)
                    scrollbar_draw(VarType(vbar->id), 0, m.menu_x.ToReal() + m.menu_w.ToReal() - 12, y, full * e,
                                   itemH * m.menu_count + 2 * m.menu_margin);
            } else if (vbar) {
                vbar->shown = false;
            }
            if (over && vbar && vbar->shown) a.window_scroll_focus = string(VarType(vbar->id));
            if (hbar) {
                scrollbar_draw(VarType(hbar->id), 1, m.menu_x.ToReal(), y + h - 12,
                               m.menu_w.ToReal() - 12 * (vbar && vbar->shown), list ? list->width.ToReal() : 0);
                if (over && hbar->shown && keyboard_check(KeyShift)) a.window_scroll_focus = string(VarType(hbar->id));
            }
            a.content_width = VarType(m.menu_w.ToReal() - 12 * (vbar && vbar->shown));
            a.content_height = VarType(h - 12 * (hbar && hbar->shown));
        }

        a.content_mouse_on = VarType(app_mouse_box(a.content_x.ToReal(), a.content_y.ToReal(), a.content_width.ToReal(),
                                                   a.content_height.ToReal(), Empty()));
        const bool overControl =
            rows && app_mouse_box(m.menu_x.ToReal(), buttonY, m.menu_w.ToReal(), buttonH, Empty());
        draw_set_font(a.font_regular);
        int64_t hovered = -4, valueRow = -1;
        bool keyChoice = false;

        if (rows) {
            clip_begin(a.content_x.ToInt(), a.content_y.ToInt(), a.content_width.ToInt(), a.content_height.ToInt());
            double top = y - (m.menu_flip <= 0 ? (1 - e) * full : 0) - (vbar && vbar->shown ? vbar->value.ToReal() : 0) +
                         m.menu_margin;
            const double rw = Mix(m.menu_width.ToReal(), a.content_width.ToReal(), e);
            bool checkSet = false;
            const double hscroll = hbar ? hbar->value.ToReal() : 0;
            for (int64_t k = 0; k < m.menu_count; ++k) {
                obj_list_item* r = RowAt(m, k);
                if (!r) continue;
                if (SameValue(r->value, m.menu_value)) {
                    if (!m.menu_hold && !(r->ticked.ToReal() > 0)) {
                        r->ticked = VarType(true);
                        checkSet = true;
                    }
                    valueRow = k;
                }
                if (!m.menu_hold) {
                    if (double(k) == m.menu_offset) {
                        m.menu_offset = -1;
                        r->ticked = VarType(false);
                    }
                } else {
                    r->ticked = VarType(double(k) == m.menu_offset);
                }
                list_item_draw(scope, r->id, bx, top, rw, itemH, false, VarType(m.menu_extra), VarType(-hscroll), true);
                if (IsOn(r->hover)) {
                    hovered = r->id;
                    if (m.menu_hold && a.mouse_still == 0) m.menu_hold = false;
                }
                top += itemH;
            }
            clip_end();
            if (type <= 1 && list) {
                if (checkSet) list_update_width(VarType(list->id));
                // Widening keeps the right edge while it can, and never goes
                // past the window.
                const double old = m.menu_w.ToReal();
                const double wide = std::min(std::max(list->width.ToReal() + 16, old), std::max(old, a.window_width));
                m.menu_w = VarType(wide);
                if (m.menu_x.ToReal() + old - wide > 0) m.menu_x = VarType(m.menu_x.ToReal() + old - wide);
            }
        } else {
            clip_begin(int64_t(bx), a.content_y.ToInt(), int64_t(a.window_width), a.content_height.ToInt());
            if (type == 5) {
                a.layout_x = VarType(a.content_x.ToReal() + 12);
                a.layout_y = VarType(a.content_y.ToReal() + 12);
                a.layout_width = VarType(a.content_width.ToReal() - 24);
                a.layout_height = VarType(a.content_height.ToReal() - 24);
                a.layout_y_start = a.layout_y;
            } else {
                a.layout_y_start = a.content_y;
            }
            RunScript(scope, m.menu_script, {VarType(m.menu_x), VarType(y), VarType(m.menu_w), VarType(m.menu_height_shown)});
            auto measured = [&] {
                return a.layout_y.ToReal() - a.layout_y_start.ToReal() + (type == 5 ? 16 : 0);
            };
            m.menu_height_goal = measured();
            clip_end();
            // Widen while the panel does not fit, at most ten steps a frame
            // and never wider than the window; the measuring runs take no input.
            for (int n = 0; n <= 9; ++n) {
                const bool tooLong = m.menu_flip <= 0 ? y + m.menu_height_goal > a.window_height
                                                      : buttonY - m.menu_height_goal < 0;
                if (!tooLong || m.menu_w.ToReal() + 32 > a.window_width) break;
                m.menu_w = VarType(m.menu_w.ToReal() + 32);
                m.menu_x = VarType(std::max(0.0, m.menu_x.ToReal() - 32));
                a.content_x = VarType(int64_t(0));
                a.content_width = VarType(int64_t(0));
                clip_begin(0, 0, 0, 0);
                MeasureQuietly(scope, a, m, y);
                clip_end();
                m.menu_height_goal = measured();
            }
            if (firstFrame) {
                m.menu_height_shown = m.menu_height_goal;
                if (buttonY - m.menu_height_shown > a.window_height - (y + m.menu_height_shown)) m.menu_flip = 1;
            } else {
                if (m.menu_flip > 0) m.menu_height_goal = std::max(m.menu_height_goal, m.menu_height_shown);
                m.menu_height_shown += (m.menu_height_goal - m.menu_height_shown) / std::max(1.0, 4 / FrameDelta());
            }
        }

        // Keyboard: Up and Down move over the selectable rows, Enter or
        // Escape choose the highlighted one or close the menu.
        const bool up = keyboard_check_pressed(KeyUp), down = keyboard_check_pressed(KeyDown);
        if ((up || down) && m.menu_count > 0) {
            if (!m.menu_hold) {
                m.menu_hold = true;
                m.menu_offset = double(valueRow);
            }
            const int64_t dir = int64_t(down) - int64_t(up);
            if (dir != 0) {
                const int64_t next = NextSelectable(m, int64_t(m.menu_offset) < 0 && dir > 0 ? -1 : int64_t(m.menu_offset), dir);
                m.menu_offset = double(next);
            }
        }
        if (keyboard_check_pressed(KeyEnter) || keyboard_check_pressed(KeyEscape)) {
            const obj_list_item* r = m.menu_hold && m.menu_offset >= 0 ? RowAt(m, int64_t(m.menu_offset)) : nullptr;
            if (r && !(r->inactive > 0)) {
                hovered = r->id;
                keyChoice = true;
            } else {
                m.menu_ani_type = StringType::FromQString(QStringLiteral("hide"));
            }
        }

        const int64_t extend = m.menu_item_extend;
        if ((type == 2 && extend >= 1) || (type == 3 && extend > 0)) {
            app_mouse_clear();
            if (type == 2) {
                CallScriptNamed("action_tl_extend", {VarType(extend)}, Caller);
                Rebuild(m, "menu_timeline_init");
            } else {
                if (auto* b = Live<obj_biome>(VarType(extend))) b->extend = b->extend <= 0 ? 1 : 0;
                Rebuild(m, "menu_biome_init");
            }
            m.menu_item_extend = -4;
            hovered = -4;
            keyChoice = false;
        }

        const bool click = keyChoice || (!Dragged(a, m.menu_scroll_a) && !Dragged(a, m.menu_scroll_b) &&
                                         a.mouse_left_released && last && !hiding && Blank(a.menu_search_last));
        if (click) {
            bool close = false;
            if (rows) {
                if (obj_list_item* r = hovered > 0 ? Live<obj_list_item>(VarType(hovered)) : nullptr) {
                    m.menu_ani = VarType(int64_t(2));
                    m.menu_value = r->value;
                    list_item_script = r->script.IsNumeric() && r->script.ToInt() == -4 ? m.menu_script : r->script;
                    list_item_value = m.menu_value;
                    for (int64_t k = 0; k < m.menu_count; ++k)
                        if (obj_list_item* o = RowAt(m, k); o && o != r) o->ticked = VarType(false);
                    app_mouse_clear();
                    close = !keyboard_check(KeyShift);
                }
                if (!keyChoice && !a.content_mouse_on.ToBool() && !overControl) close = true;
            } else {
                close = !app_mouse_box(a.content_x.ToReal(), a.content_y.ToReal(), a.content_width.ToReal(),
                                       a.content_height.ToReal(), Empty()) &&
                        !overControl && Blank(a.window_focus);
            }
            if (close) {
                m.menu_ani = VarType(int64_t(1));
                m.menu_ani_type = StringType::FromQString(QStringLiteral("hide"));
                a.interface_busy = ds_list_size(a.menu_list) < 2 ? m.menu_busy_prev : VarType("menu");
            }
        }

        if (firstFrame) draw_set_alpha(1);
        m.menu_flag_int += 1;
        if (Blank(a.interface_busy) && m.menu_ani_type.ToQString() != QLatin1String("hide") && last)
            a.interface_busy = VarType("menu");
    }
    if (obj_menu* done = Live<obj_menu>(VarType(finished))) {
        Object::Destroy(done);
        if (auto* box = Live<obj_textbox>(VarType(a.menu_search_textbox))) box->text = Empty();
        a.menu_search_last = Empty();
        if (ds_list_size(a.menu_list) == 0) a.menu = -4;
    }
    a.menu_current = VarType(int64_t(-4));
}

ZB_SCRIPT(menu_event_create);
ZB_SCRIPT(menu_event_destroy);
ZB_SCRIPT(menu_focus_selected);
ZB_SCRIPT(menu_item_set_extend);
ZB_SCRIPT(menu_list_valid);
ZB_SCRIPT(menu_draw);

}  // namespace CppProject
