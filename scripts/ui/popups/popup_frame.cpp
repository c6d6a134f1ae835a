// The open popup's lifecycle (show, close, switch) and its frame: the show and
// hide animation, the dark cover's animation, the shadowed box the user can
// drag, the caption and close button, and the popup's content inside.
#include "scripts/ui/popups/popups.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

constexpr double ShowStep = 0.075, CoverStep = 0.05;

VarType BusyOf(const obj_popup& p) { return Str(QStringLiteral("popup") + p.name.ToStr().ToQString()); }
bool Busy(const app& a, const char* state) { return TextIs(a.interface_busy, state); }
bool Reduced(const app& a) { return a.setting_reduced_motion > 0; }
double Ani(const app& a) { return a.popup_transition_amount.ToReal(); }
double Num(const VarType& v) { return v.ToReal(); }
// The median of the offset, -room and room: inside the window while the box
// fits; a box larger than the window may move by as much as it overflows.
double Median(double offset, double room) { return std::clamp(offset, std::min(-room, room), std::max(-room, room)); }

void Animate(app& a, double delta) {
    obj_popup* p = Popup(VarType(a.popup));
    if (TextIs(VarType(a.popup_transition), "show")) {
        const double ani = Reduced(a) ? 1 : std::min(1.0, Ani(a) + ShowStep * delta);
        a.popup_transition_amount = VarType(ani);
        if (ani >= 1) a.popup_transition = StringType();
    } else if (TextIs(VarType(a.popup_transition), "hide")) {
        const double ani = Reduced(a) ? 0 : std::max(0.0, Ani(a) - ShowStep * delta);
        a.popup_transition_amount = VarType(ani);
        if (ani > 0) return;
        a.interface_busy = VarType("");
        if (a.popup_switch_to > 0) {
            a.popup = a.popup_switch_to;
            a.popup_switch_to = -4;
            a.popup_transition = StringType::FromCStr("show");
            return;
        }
        if (p && Num(p->close_script) > 0) RunIndex(p->close_script);
        a.popup = -4;
        a.popup_transition = StringType();
    }
}

// The cover falls while the popup goes away; otherwise it rises behind a
// blocking popup (or one being switched to). False when no popup is set.
bool AnimateCover(app& a, double delta) {
    obj_popup* p = Popup(VarType(a.popup));
    const bool hiding = TextIs(VarType(a.popup_transition), "hide");
    double cover = a.cover_amount.ToReal();
    bool rise = false;
    if (!p || (hiding && a.popup_switch_to <= 0)) {
        rise = false;
        a.popup_mouse_on = false;
    } else {
        obj_popup* next = hiding ? Popup(VarType(a.popup_switch_to)) : p;
        rise = next && On(next->block);
    }
    const double step = (p && !(hiding && a.popup_switch_to <= 0) ? CoverStep : ShowStep) * delta;
    cover = rise ? (Reduced(a) ? 1 : std::min(1.0, cover + step)) : (Reduced(a) ? 0 : std::max(0.0, cover - step));
    a.cover_amount = VarType(cover);
    a.cover_ease = StringType::FromCStr(rise ? "easeoutcirc" : "easeincirc");
    return p != nullptr;
}

void Frame(app& a, obj_popup& p) {
    const double ani = Ani(a);
    draw_set_alpha(Busy(a, "popupmove") ? 0.5 : CallScriptNamed("ease", {VarType("easeoutcirc"), VarType(ani)}, Caller).ToReal());
    if (a.interface_busy == BusyOf(p)) a.interface_busy = VarType("");

    const double w = Num(p.width), h = std::floor(Num(p.height_shown));
    const double x = std::floor(std::floor(p.offset_x) + a.window_width * 0.5 - w * 0.5);
    const double y = std::floor(std::floor(p.offset_y) + a.window_height * 0.5 - h * 0.5);
    a.popup_mouse_on = app_mouse_box(x, y, w, h, VarType(""));
    a.content_x = VarType(x);
    a.content_y = VarType(y);
    a.content_width = VarType(w);
    a.content_height = VarType(h);
    a.content_mouse_on = VarType(app_mouse_box(x, y, w, h, VarType("")));
    a.content_tab = VarType(int64_t(-4));

    const VarType X(x), Y(y), W(w), H(h);
    Ui("draw_dropshadow", {X, Y, W, H, VarType(int64_t(0)), VarType(int64_t(1))});
    Ui("draw_box", {X, Y, W, H, VarType(false), VarType(color_level_top), VarType(int64_t(1))});
    Ui("draw_outline", {X, Y, W, H, VarType(int64_t(1)), VarType(color_border), VarType(alpha_border), VarType(true)});

    if (Busy(a, "popupclick")) {
        if (a.mouse_drag_distance > 10) {
            a.popup_move_x = p.offset_x;
            a.popup_move_y = p.offset_y;
            a.interface_busy = VarType("popupmove");
        } else if (!a.mouse_left) {
            a.interface_busy = VarType("");
        }
    }
    if (Busy(a, "popupmove")) {
        p.offset_x = Num(a.mouse_x) - a.mouse_click_x + a.popup_move_x;
        p.offset_y = Num(a.mouse_y) - a.mouse_click_y + a.popup_move_y;
        if (!a.mouse_left) a.interface_busy = VarType("");
    } else {
        p.offset_x = Median(p.offset_x, (a.window_width - w) * 0.5);
        p.offset_y = Median(p.offset_y, (a.window_height - h) * 0.5);
    }

    a.layout_x = a.content_x;
    a.layout_y = a.content_y;
    a.layout_width = a.content_width;
    a.layout_height = a.content_height;
    a.layout_x_start = a.layout_x;
    a.layout_y_start = a.layout_y;
    double closeX, closeY;
    if (On(p.custom)) {
        closeX = Dx(a) + Dw(a) - 36;
        closeY = Dy(a) + 12;
    } else {
        a.layout_y = VarType(Dy(a) + 12);
        a.layout_x = VarType(Dx(a) + 12);
        a.layout_width = VarType(Dw(a) - 24);
        a.layout_height = VarType(a.layout_height.ToReal() - 12);
        Label(Text(p.name.ToStr().ToQString() + QStringLiteral("caption")), Dx(a), Dy(a) + 12, 0, 1, color_accent, 1,
              a.font_heading);
        closeX = Dx(a) + Dw(a) - 24;
        closeY = Dy(a);
        SetDy(a, Dy(a) + 36);
    }
    if (On(p.close_button) &&
        ButtonIcon((p.name.ToStr().ToQString() + QStringLiteral("close")).toUtf8().constData(), closeX, closeY, 64,
                   VarType(int64_t(-4)), false, VarType("")))
        popup_close();

    if (Num(p.script) != -4) {
        if (a.tab_collect) ds_list_clear(a.tab_list);
        a.popup_drawing = true;
        RunIndex(p.script);
        a.popup_drawing = false;
        SetDy(a, Dy(a) + 4);
    }
    if (Num(p.height) == -4) {
        p.height_goal = VarType(2 * std::ceil((Dy(a) - a.layout_y_start.ToReal()) / 2));
    } else {
        p.height_goal = p.height;
        p.height_shown = p.height;
    }
    if (a.popup_mouse_on && a.mouse_cursor == 0 && a.mouse_left_pressed > 0) a.interface_busy = VarType("popupclick");
    if (BusyStateIdle(a.interface_busy) && On(p.block)) a.interface_busy = BusyOf(p);
    draw_set_alpha(1);
}

}  // namespace

void popup_show(const VarType& id) {
    app& a = App();
    obj_popup* p = Popup(id);
    if (!p) FatalError(QStringLiteral("popup_show: no popup %1").arg(id.ToStr().ToQString()));
    if (a.popup <= 0) {
        a.popup_transition_amount = VarType(int64_t(0));
        a.popup_transition = StringType::FromCStr("show");
    } else if (TextIs(VarType(a.popup_transition), "hide")) {
        // Shown while the last one hides: open again instead of fading out.
        a.popup_transition = StringType::FromCStr("show");
        a.popup_switch_to = -4;
    }
    a.popup = p->id;
    CallScriptNamed("log", {VarType("Show popup"), p->name}, Caller);
    if (On(p->block)) a.interface_busy = BusyOf(*p);
    Ui("action_tl_play_break", {});
    Ui("context_menu_close", {});
}

void popup_close() {
    app& a = App();
    if (obj_popup* p = Popup(VarType(a.popup))) {
        if (p->id == a.popup_welcome && p->first_start) {
            p->first_start = false;
            Ui("settings_save", {});
        }
        if (p->id == a.popup_importimage && p->file_list >= 0) ds_list_clear(p->file_list);
    }
    a.interface_busy = VarType("");
    a.window_focus = VarType("");
    a.popup_transition = StringType::FromCStr("hide");
    app_mouse_clear();
}

void popup_switch(const VarType& id) {
    app& a = App();
    if (a.popup <= 0) return popup_show(id);
    obj_popup* next = Popup(id);
    if (!next) FatalError(QStringLiteral("popup_switch: no popup %1").arg(id.ToStr().ToQString()));
    a.popup_switch_to = next->id;
    a.interface_busy = BusyOf(*next);
    a.popup_transition = StringType::FromCStr("hide");
}

void popup_draw() {
    app& a = App();
    const double delta = FrameDelta();
    if (obj_popup* p = Popup(VarType(a.popup))) {
        if (Ani(a) == 1) {
            const double step = (Num(p->height_goal) - Num(p->height_shown)) / std::max(1.0, 4 / delta);
            if (step != 0) {
                p->height_shown = VarType(Num(p->height_shown) + step);
                p->offset_y += step * 0.5;
            }
        } else {
            p->height_shown = p->height_goal;
        }
    }
    Animate(a, delta);
    if (!AnimateCover(a, delta)) return;
    Frame(a, *Popup(VarType(a.popup)));
}

void popup_open_url(const VarType& url) { Ui("open_url", {url}); }

ZB_SCRIPT(popup_show);
ZB_SCRIPT(popup_close);
ZB_SCRIPT(popup_switch);
ZB_SCRIPT(popup_draw);
ZB_SCRIPT(popup_open_url);

}  // namespace CppProject
