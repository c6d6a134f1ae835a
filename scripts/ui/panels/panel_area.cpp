// The main window's panel area: how it is shared between the six docking
// panels and the viewports, the panels' appear animation and size limits, a
// panel resize, and dropping a moving tab.
#include "scripts/ui/panels/panels.h"

#include "project/objects/frame_delta.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_kit.h"
#include "scripts/ui/panels/panel_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CppProject {

using namespace PanelKit;

namespace {

constexpr const char* Caller = "CppProject::panel_area_draw";
// The order the panels are drawn in.
constexpr const char* DrawOrder[] = {"left_secondary", "right_secondary", "bottom", "top", "left", "right"};

double Step() { return std::clamp(FrameDelta(), 0.01, 1.5); }

double Reduced(double reduced, double normal) {
    return test_reduced_motion(VarType(reduced), VarType(normal)).ToReal();
}

double EaseOut(double t) { return ease(VarType("easeoutcirc"), VarType(t)).ToReal(); }

bool Busy(const app& a, const char* state) { return TextIs(a.interface_busy, state); }

void Animate(obj_panel& p) {
    p.size_ani = VarType(std::clamp(p.size_ani.ToReal() + Reduced(1, 0.035 * Step()), 0.0, 1.0));
    p.size_show = CeilNear(p.size_real - 16 + EaseOut(p.size_ani.ToReal()) * 16);
    p.glow_ani = VarType(std::clamp(p.glow_ani.ToReal() + Reduced(1, 0.035 * Step()), 0.0, 1.0));
    p.size_glow = p.size.ToReal() - 16 + EaseOut(p.glow_ani.ToReal()) * 16;
    p.size_real = p.tab_list_amount > 0 ? p.size.ToReal() : 0;
}

void LimitSizes(const app& a) {
    obj_panel& l = PanelAt("left", Caller);
    obj_panel& ls = PanelAt("left_secondary", Caller);
    obj_panel& r = PanelAt("right", Caller);
    obj_panel& rs = PanelAt("right_secondary", Caller);
    obj_panel& t = PanelAt("top", Caller);
    obj_panel& b = PanelAt("bottom", Caller);
    PanelSizes s{l.size_real, ls.size_real, r.size_real, rs.size_real, t.size_real, b.size_real};
    s = PanelSizeLimits(s, a.panel_area_width, a.panel_area_height);
    l.size_real = s.left;
    ls.size_real = s.left_secondary;
    r.size_real = s.right;
    rs.size_real = s.right_secondary;
    t.size_real = s.top;
    b.size_real = s.bottom;
}

void Resize(app& a) {
    obj_panel* p = LiveInstance<obj_panel>(VarType(a.panel_resize));
    const double dx = a.mouse_x.ToReal() - a.mouse_click_x, dy = a.mouse_y.ToReal() - a.mouse_click_y;
    if (p) {
        const QByteArray location = p->location.ToQString().toUtf8();
        double size = 0;
        if (PanelResizeSize(location.constData(), a.panel_resize_size, dx, dy, size)) {
            a.mouse_cursor = (std::strcmp(location.constData(), "top") == 0 || std::strcmp(location.constData(), "bottom") == 0)
                                 ? -7
                                 : -9;
            p->size = VarType(size);
        }
    }
    if (!a.mouse_left) {
        a.panel_resize = None;
        a.interface_busy = VarType(StringType());
    }
}

bool Empty(const char* location) { return !(PanelAt(location, Caller).size_real > 0); }

void SetGlowPanel(app& a, const VarType& target) {
    if (a.tab_move_glow_panel == target) return;
    if (obj_panel* old = LiveInstance<obj_panel>(a.tab_move_glow_panel)) {
        old->glow = VarType(false);
        old->glow_ani = VarType(int64_t(0));
    }
    if (obj_panel* now = LiveInstance<obj_panel>(target)) {
        now->glow_ani = VarType(int64_t(0));
        now->glow = VarType(true);
    }
    a.tab_move_glow_panel = target;
}

void PopOutHint(const app& a, double mx, double my) {
    const VarType text = Text("tabmovepopout", {}, Caller);
    draw_set_font(a.font_bold);
    const double w = double(string_width(text.ToStr())) + 16;
    const double x = std::floor(mx - w * 0.5), y = my - 36;
    draw_dropshadow(x, y, w, 24, VarType(Black), 1);
    draw_box(x, y, w, 24, false, VarType(color_level_middle), 1);
    Label(text.ToStr(), std::floor(mx), my - 24, 1, 1, color_accent, 1, a.font_bold);
}

void TabMove(app& a) {
    const double mx = a.mouse_x.ToReal(), my = a.mouse_y.ToReal();
    panel_move_draw();
    a.tab_move_pop_out = a.tab_move_target == VarType(int64_t(None)) && tab_window_move_out(a.tab_move, mx, my);
    if (a.tab_move_pop_out) {
        SetGlowPanel(a, VarType(int64_t(None)));
        PopOutHint(a, mx, my);
    } else if (a.tab_move_target == VarType(int64_t(None))) {
        const DropZoneInput in{Empty("left"),  Empty("left_secondary"), Empty("right"), Empty("right_secondary"),
                               Empty("top"),   Empty("bottom"),         a.view_area_x,  a.view_area_y,
                               a.view_area_width, a.view_area_height, mx,             my};
        a.tab_move_target = VarType(PanelAt(TabDropZone(in), Caller).id);
        a.tab_move_position = 0;
        SetGlowPanel(a, a.tab_move_target);
    }
    if (a.mouse_left) return;
    if (!a.tab_move_pop_out) {
        if (a.tab_move_target == VarType(int64_t(None))) a.tab_move_target = Tab(a.tab_move, Caller).panel_last;
        panel_tab_list_add(a.tab_move_target, a.tab_move_position, a.tab_move);
        obj_panel& target = Panel(a.tab_move_target, Caller);
        if (target.tab_list_amount == 1) target.size_ani = VarType(int64_t(0));
    } else {
        tab_pop_out(a.tab_move, mx + a.tab_move_box_x, my - 16, std::min(a.tab_move_box_width, 600.0),
                    std::min(a.tab_move_box_height, 720.0));
        a.tab_move_pop_out = false;
    }
    a.interface_busy = VarType(StringType());
    a.tab_move_glow_panel = VarType(int64_t(None));
    for (obj_tab* t : LiveInstances<obj_tab>()) t->glow = VarType(int64_t(0));
    for (obj_panel* p : LiveInstances<obj_panel>()) {
        p->list_offset = VarType(int64_t(0));
        p->glow = VarType(false);
    }
}

}  // namespace

PanelSizes PanelSizeLimits(PanelSizes s, double w, double h) {
    auto cut = [](double& v, double by) { v = std::max(0.0, v - std::max(0.0, by)); };
    cut(s.left_secondary, s.left + s.left_secondary + s.right_secondary + s.right - w);
    cut(s.left, s.left + s.right + s.right_secondary - w);
    cut(s.bottom, s.top + s.bottom - h);
    s.left = std::clamp(s.left, 0.0, std::max(0.0, w));
    s.right = std::clamp(s.right, 0.0, std::max(0.0, w));
    s.top = std::clamp(s.top, 0.0, std::max(0.0, h));
    s.bottom = std::clamp(s.bottom, 0.0, std::max(0.0, h));
    return s;
}

bool PanelResizeSize(const char* location, double start, double dx, double dy, double& size) {
    const auto is = [location](const char* name) { return std::strcmp(location, name) == 0; };
    if (is("left") || is("left_secondary")) size = std::max(200.0, start + dx);
    else if (is("right") || is("right_secondary")) size = std::max(200.0, start - dx);
    else if (is("bottom")) size = std::max(32.0, start - dy);
    else if (is("top")) size = std::max(50.0, start + dy);
    else return false;
    return true;
}

const char* TabDropZone(const DropZoneInput& in) {
    double bottom = in.vh;
    if (in.emptyLeft || in.emptyLeftSecondary || in.emptyRight || in.emptyRightSecondary) bottom *= 0.33;
    else if (in.emptyTop) bottom *= 0.5;
    double left = in.vw;
    if (in.emptyRight || in.emptyRightSecondary) left *= 0.5;
    if (in.emptyLeftSecondary) left *= 0.5;
    double leftSecondary = in.vw;
    if (in.emptyRight || in.emptyRightSecondary) leftSecondary *= 0.5;
    double right = in.vw;
    if (in.emptyLeft || in.emptyLeftSecondary) right *= 0.5;
    if (in.emptyRightSecondary) right *= 0.5;
    if (in.my >= in.vy + in.vh - bottom && in.emptyBottom) return "bottom";
    if (in.mx <= in.vx + left && in.emptyLeft) return "left";
    if (in.mx <= in.vx + leftSecondary && in.emptyLeftSecondary) return "left_secondary";
    if (in.mx >= in.vx + in.vw - right && in.emptyRight) return "right";
    return "right_secondary";
}

void view_area_draw() {
    app& a = AppFor("view_area_draw");
    const double left = PanelAt("left", "view_area_draw").size_show;
    const double leftSecondary = PanelAt("left_secondary", "view_area_draw").size_show;
    const double right = PanelAt("right", "view_area_draw").size_show;
    const double rightSecondary = PanelAt("right_secondary", "view_area_draw").size_show;
    const double top = PanelAt("top", "view_area_draw").size_show;
    const double bottom = PanelAt("bottom", "view_area_draw").size_show;
    a.view_area_x = a.panel_area_x + left + leftSecondary;
    a.view_area_y = a.panel_area_y + top;
    a.view_area_width = a.panel_area_width - left - leftSecondary - right - rightSecondary;
    a.view_area_height = a.panel_area_height - top - bottom;
    // The viewports are drawn into the area once their drawing is built;
    // until then the area stays empty.
    if (ScriptNamed("view_draw", "view_area_draw").callable.IsBound())
        CallScriptNamedOn("view_draw", a.view_main, {}, "view_area_draw");
}

void panel_area_draw() {
    app& a = AppFor("panel_area_draw");
    a.panel_area_x = 0;
    a.panel_area_y = a.toolbar_size;
    a.panel_area_width = a.window_width;
    a.panel_area_height = a.window_height - a.toolbar_size;
    a.tab_move_target = VarType(int64_t(None));
    a.tab_move_position = 0;
    const double mx = a.mouse_x.ToReal(), my = a.mouse_y.ToReal();
    if (window_mouse_is_active(0) && mx >= 0 && mx < a.window_width && my >= 0 && my < a.window_height) {
        a.main_window_x = double(display_mouse_get_x()) - std::floor(mx);
        a.main_window_y = double(display_mouse_get_y()) - std::floor(my);
    }
    a.main_window_width = a.window_width;
    a.main_window_height = a.window_height;
    const std::vector<obj_panel*> panels = LiveInstances<obj_panel>();
    for (obj_panel* p : panels) p->box_width = p->box_height = 0;
    if (a.setting_show_shortcuts_bar) a.panel_area_height -= 28;
    if (a.workspace_current == 1) {
        CallScriptNamed("tab_texturing_draw",
                        {VarType(a.panel_area_x), VarType(a.panel_area_y), VarType(a.panel_area_width),
                         VarType(a.panel_area_height)},
                        Caller);
        a.layout_compact_override = 0;
        return;
    }
    for (obj_panel* p : panels) Animate(*p);
    LimitSizes(a);
    view_area_draw();
    for (const char* location : DrawOrder) panel_draw(VarType(PanelIdAt(location)));
    if (Busy(a, "panelresize")) Resize(a);
    if (Busy(a, "tabmove")) TabMove(a);
    a.layout_compact_override = 0;
}

ZB_SCRIPT(view_area_draw);
ZB_SCRIPT(panel_area_draw);

}  // namespace CppProject
