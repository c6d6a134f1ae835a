// Drawing one panel: its place among the docking panels, the drop highlight,
// the background, the front tab's content, the tab strip with its buttons,
// the edge shadow and resize handle, and the presses that start a resize, a
// tab click or a tab drag. Also the preview of a moving tab.
#include "scripts/ui/panels/panel_draw.h"

#include "project/objects/frame_delta.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_kit.h"
#include "scripts/ui/panels/panels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace PanelKit;

namespace {

constexpr const char* Caller = "CppProject::panel_draw";
constexpr int64_t IconClose = 65, IconPopOut = 124, IconPopIn = 167;

double Step() { return std::clamp(FrameDelta(), 0.01, 1.5); }
double Reduced(double reduced, double normal) { return test_reduced_motion(VarType(reduced), VarType(normal)).ToReal(); }
bool MouseHeld(const app& a) { return a.popup_mouse_on || a.toast_mouse_on || a.context_menu_mouse_on; }
VarType Id(int64_t id) { return VarType(id); }
VarType Named(const char* prefix, int64_t id) {
    return VarType(StringType::FromQString(QLatin1String(prefix) + QString::number(id)));
}
double RoundHalfAway(double v) { return std::round(v); }

// What the strip leaves for the presses at the end of panel_draw.
struct StripState {
    bool ended = false;       // a tab was closed or popped: the panel is done for this frame
    bool frontPressable = false;
    int64_t hovered = -1;     // a non-front tab under the mouse
    double frontWidth = 0, frontX = 0;
    StringType frontTitle;
};

StripState TabStrip(app& a, obj_panel& p, double x, double y, double w, double h) {
    StripState st;
    const double H = std::min(h, 24.0);
    const bool windowPanel = p.window_panel > 0;
    const int64_t count = p.tab_list_amount;
    const int64_t front = p.tab_selected.ToInt();
    std::vector<VarType> tabs;
    std::vector<StringType> titles;
    std::vector<double> natural;
    for (int64_t i = 0; i < count; ++i) {
        const VarType t = p.tab_list.Get(i);
        const obj_tab& tab = Tab(t, "panel_draw");
        titles.push_back(tab_get_title(t));
        draw_set_font(i == front ? a.font_bold : a.font_regular);
        double n = double(string_width(titles.back())) + 8 + (tab.closeable ? 36 : 16);
        if (i == front && tab_window_detachable(t)) n += 20;
        natural.push_back(n);
        tabs.push_back(t);
    }
    const std::vector<double> widths = TabStripWidths(natural, front, w);
    double total = 0;
    for (double v : widths) total += v;

    a.content_mouse_on = VarType(!MouseHeld(a));
    draw_box(x, y, w, H, false, Id(ui_background_sunken), 1);
    draw_box(x, y + H, w, 1, false, Id(color_border), 0.15);

    double xi = x;
    for (int64_t i = 0; i < count; ++i) {
        obj_tab& tab = Tab(tabs[i], "panel_draw");
        const double wi = widths[size_t(i)];
        const bool isFront = i == front;
        const bool detachable = isFront && tab_window_detachable(tabs[i]);
        const bool hovered = app_mouse_box(xi, y, wi, H, VarType(StringType()));
        if (isFront) {
            st.frontX = xi;
            st.frontWidth = wi;
        }
        if (hovered) {
            const double zone = (tab.closeable ? 20 : 0) + (detachable ? 20 : 0);
            const bool inZone = zone > 0 && app_mouse_box(xi + wi - zone, y + 4, zone, 16, VarType(StringType()));
            if (!inZone) {
                if (isFront) st.frontPressable = true;
                else {
                    st.hovered = i;
                    a.mouse_cursor = CursorHand;
                }
            }
        }
        if (isFront) draw_box(xi, y, wi, H + 1, false, Id(color_level_middle), 1);
        const int64_t font = isFront ? a.font_bold : a.font_regular;
        draw_set_font(font);
        double room = wi - 16;
        if (tab.closeable && (hovered || isFront)) room -= 20;
        if (detachable) room -= 20;
        StringType cut = titles[size_t(i)];
        if (double(string_width(cut)) > room) {
            CallScriptNamed("tip_set", {VarType(cut), VarType(xi), VarType(y), VarType(wi), VarType(H)}, Caller);
            cut = string_limit(VarType(cut), VarType(room), StringType::FromCStr("...")).ToStr();
        }
        if (isFront) st.frontTitle = cut;
        if (tab.closeable && (hovered || isFront)) {
            bool close = hovered && a.mouse_middle_pressed;
            if (!close)
                close = CallScriptNamed("draw_button_icon",
                                        {Named("tabclose", tab.id), VarType(std::floor(xi + wi - 20)), VarType(y + 4),
                                         VarType(16.0), VarType(16.0), VarType(false), VarType(IconClose)},
                                        Caller)
                            .ToReal() > 0;
            if (close) {
                const int64_t window = tab.window;
                tab_close(tabs[i]);
                if (windowPanel) window_close(window);
                st.ended = true;
                return st;
            }
        }
        if (detachable) {
            const double bx = std::floor(xi + wi - (tab.closeable ? 40 : 20));
            if (windowPanel) {
                if (CallScriptNamed("draw_button_icon",
                                    {Named("tabpopin", tab.id), VarType(bx), VarType(y + 4), VarType(16.0), VarType(16.0),
                                     VarType(false), VarType(IconPopIn), VarType(int64_t(None)), VarType(false),
                                     VarType("tabpopintip")},
                                    Caller)
                        .ToReal() > 0) {
                    window_close(tab.window);
                    st.ended = true;
                    return st;
                }
            } else {
                const VarType tip = CallScriptNamed(
                    "edu_tip_join", {Text("tabpopouttip", {}, Caller), VarType("tabpopout")}, Caller);
                CallScriptNamed("tip_set", {tip, VarType(bx), VarType(y + 4), VarType(16.0), VarType(16.0)}, Caller);
                if (CallScriptNamed("draw_button_icon",
                                    {Named("tabpopout", tab.id), VarType(bx), VarType(y + 4), VarType(16.0),
                                     VarType(16.0), VarType(false), VarType(IconPopOut)},
                                    Caller)
                        .ToReal() > 0) {
                    tab_pop_out(tabs[i], x, y, w, h);
                    st.ended = true;
                    return st;
                }
            }
        }
        if (isFront) Label(cut, std::floor(xi + 8), RoundHalfAway(y + H * 0.5), 0, 1, color_accent, 1, font);
        else if (hovered) Label(cut, std::floor(xi + 8), RoundHalfAway(y + H * 0.5), 0, 1, color_text_main, 0.9, font);
        else Label(cut, std::floor(xi + 8), RoundHalfAway(y + H * 0.5), 0, 1, color_text_secondary, 0.6, font);
        if (!isFront) {
            if (i + 1 != front || i + 1 == count) draw_box(xi + wi, y, 1, H, false, Id(color_border), 0.15);
        } else {
            if (i > 0) draw_box(xi - 1, y, 1, H, false, Id(color_border), 0.15);
            draw_box(xi + wi - 1, y, 1, H + 1, false, Id(color_border), 0.15);
        }
        tab.glow = VarType(std::max(0.0, tab.glow.ToReal() - 0.05));
        if (TextIs(a.interface_busy, "tabmove") && !windowPanel) {
            a.interface_busy = VarType(StringType());
            if (app_mouse_box(xi, y, wi, H, VarType(StringType()))) {
                tab.glow = VarType(Reduced(1, std::min(1.0, tab.glow.ToReal() + 0.1 * Step())));
                tab.panel_last = VarType(p.id);
                a.tab_move_target = VarType(p.id);
                a.tab_move_position = i;
            }
            a.interface_busy = VarType("tabmove");
        }
        if (tab.glow.ToReal() > 0) draw_box(xi, y, wi, H, false, Id(color_accent), tab.glow.ToReal() * 0.5);
        xi += wi;
    }

    const bool rightSide = SameId(VarType(p.id), PanelIdAt("right")) || SameId(VarType(p.id), PanelIdAt("right_secondary"));
    draw_box(rightSide ? x : x + w - 1, y, 1, h, false, Id(color_border), 0.15);
    p.list_offset = VarType(Reduced(0, std::max(0.0, p.list_offset.ToReal() - 0.05 * Step())));
    if (total < w) {
        if (TextIs(a.interface_busy, "tabmove") && !windowPanel) {
            a.interface_busy = VarType(StringType());
            if (app_mouse_box(x + total, y, w - total, H, VarType(StringType()))) {
                p.list_offset = VarType(Reduced(1, std::min(1.0, p.list_offset.ToReal() + 0.1 * Step())));
                a.tab_move_target = VarType(p.id);
                a.tab_move_position = p.tab_list_amount;
            }
            a.interface_busy = VarType("tabmove");
        }
        if (p.list_offset.ToReal() > 0)
            draw_box(x + total, y, std::min(a.tab_move_width, w - total), H, false, Id(color_accent),
                     p.list_offset.ToReal() * 0.5);
    }
    if (const obj_tab* front = LiveInstance<obj_tab>(a.content_tab); front && front->glow.ToReal() > 0)
        draw_box(x, y + H, w, h - H, false, Id(color_accent), front->glow.ToReal() * 0.5);
    return st;
}

// The edge shadow and resize handle of a docking panel by its location.
void ResizeHandle(app& a, obj_panel& p, const char* location, double x, double y, double w, double h, bool tabHovered) {
    struct Edge {
        double sx, sy, sw, sh, tl, tr, br, bl;  // shadow
        double zx, zy, zw, zh;                  // resize zone
        int64_t cursor;
        double bx, by, bw, bh;                  // resize bar
    };
    Edge e;
    const QString loc = QString::fromLatin1(location);
    if (loc == QLatin1String("left") || loc == QLatin1String("left_secondary"))
        e = {x + w, y, 5, h, 0.1, 0, 0, 0.1, x + w - 8, y, 8, h, -9, x + w - 2, y, 4, h};
    else if (loc == QLatin1String("right") || loc == QLatin1String("right_secondary"))
        e = {x - 5, y, 5, h, 0, 0.1, 0.1, 0, x, y, 8, h, -9, x - 2, y, 4, h};
    else if (loc == QLatin1String("bottom"))
        e = {x, y - 5, w, 5, 0, 0, 0.1, 0.1, x, y, w, 8, -7, x, y - 2, w, 4};
    else
        return;
    draw_gradient(e.sx, e.sy, e.sw, e.sh, 0, e.tl, e.tr, e.br, e.bl);
    const bool hovered = app_mouse_box(e.zx, e.zy, e.zw, e.zh, VarType(StringType())) && !tabHovered && !MouseHeld(a);
    if (hovered) a.mouse_cursor = e.cursor;
    if (hovered || a.panel_resize == p.id) draw_box(e.bx, e.by, e.bw, e.bh, false, Id(color_accent), 0.45);
    if (hovered && a.mouse_left_pressed > 0) {
        a.interface_busy = VarType("panelresize");
        a.panel_resize = p.id;
        a.panel_resize_size = p.size_real;
    }
}

void Presses(app& a, obj_panel& p, const StripState& st, double x, double y, double w, double h) {
    const bool windowPanel = p.window_panel > 0;
    if (st.frontPressable && a.mouse_cursor == 0 && a.mouse_left_pressed > 0) {
        if (!windowPanel) {
            a.interface_busy = VarType("tabclick");
            a.tab_move = a.content_tab;
        } else if (BusyStateIdle(a.interface_busy) && tab_window_detachable(a.content_tab)) {
            a.interface_busy = VarType("tabwindowclick");
            a.tab_move = a.content_tab;
        }
    }
    if (windowPanel) tab_window_move_update(VarType(p.id));
    if (TextIs(a.interface_busy, "tabclick")) {
        if (a.tab_move == VarType(int64_t(None))) a.interface_busy = VarType(StringType());
        else if (a.tab_move == a.content_tab) {
            if (a.mouse_drag_distance > 10) {
                a.interface_busy = VarType("tabmove");
                a.tab_move_name = VarType(st.frontTitle);
                a.tab_move_x = std::min(w - st.frontWidth, st.frontX - x);
                a.tab_move_width = st.frontWidth;
                a.tab_move_horizontal = a.content_horizontal;
                a.tab_move_box_x = x - a.mouse_x.ToReal();
                a.tab_move_box_y = y - a.mouse_y.ToReal();
                a.tab_move_box_width = w;
                a.tab_move_box_height = h;
                panel_tab_list_remove(VarType(p.id), a.tab_move);
            } else if (!a.mouse_left) {
                a.interface_busy = VarType(StringType());
            }
        }
    }
    if (st.hovered >= 0 && a.mouse_left_pressed > 0) {
        p.tab_selected = VarType(st.hovered);
        a.interface_busy = VarType("tabclick");
        a.tab_move = p.tab_list.Get(st.hovered);
    }
}

}  // namespace

std::vector<double> TabStripWidths(const std::vector<double>& natural, int64_t front, double w) {
    const int64_t count = int64_t(natural.size());
    std::vector<double> out(natural.size(), 0);
    if (count == 0) return out;
    ArrType all;
    for (double n : natural) all.Push(VarType(n));
    const ArrType fitted = ui_fit_share(VarType(all), w, 200);
    front = std::clamp<int64_t>(front, 0, count - 1);
    const double F =
        std::min(std::max(fitted.Get(front).ToReal(), 144.0), std::max(28.0, w - 28.0 * double(count - 1)));
    ArrType others;
    for (int64_t i = 0; i < count; ++i)
        if (i != front) others.Push(VarType(natural[size_t(i)]));
    const ArrType fittedOthers = ui_fit_share(VarType(others), w - F, 200);
    for (int64_t i = 0, k = 0; i < count; ++i)
        out[size_t(i)] = i == front ? F : std::max(28.0, fittedOthers.Get(k++).ToReal());
    return out;
}

void panel_draw(const VarType& panelId) {
    app& a = AppFor("panel_draw");
    obj_panel& p = Panel(panelId, "panel_draw");
    const bool windowPanel = p.window_panel > 0;
    const bool glow = p.glow.ToBool();
    if (!(p.size_real >= 1 || glow || windowPanel)) return;
    const double AX = a.panel_area_x, AY = a.panel_area_y, AW = a.panel_area_width, AH = a.panel_area_height;
    const double L = PanelAt("left", "panel_draw").size_show, R = PanelAt("right", "panel_draw").size_show;
    const double T = PanelAt("top", "panel_draw").size_show, B = PanelAt("bottom", "panel_draw").size_show;
    const double S = p.size_show, G = p.size_glow;
    double x = 0, y = 0, w = 0, h = 0;
    int64_t horizontal = 0;
    const char* location = nullptr;
    for (const char* loc : {"bottom", "top", "left", "left_secondary", "right", "right_secondary"})
        if (SameId(VarType(p.id), PanelIdAt(loc))) {
            location = loc;
            break;
        }
    const QString loc = location ? QString::fromLatin1(location) : QString();
    double gx = 0, gy = 0, gw = 0, gh = 0;
    if (loc == QLatin1String("bottom")) {
        x = AX + L, y = AY + AH - S, w = AW - L - R, h = S, horizontal = 1;
        gx = x, gy = AY + AH - p.size.ToReal(), gw = w, gh = G;
    } else if (loc == QLatin1String("top")) {
        x = AX + L, y = AY, w = AW - L - R, h = S, horizontal = 1;
        gx = x, gy = y, gw = w, gh = G;
    } else if (loc == QLatin1String("left")) {
        x = AX, y = AY + T, w = S, h = AH - T;
        gx = x, gy = y, gw = G, gh = h;
    } else if (loc == QLatin1String("left_secondary")) {
        x = AX + L, y = AY + T, w = S, h = AH - T - B;
        gx = x, gy = y, gw = G, gh = h;
    } else if (loc == QLatin1String("right")) {
        x = AX + AW - S, y = AY + T, w = S, h = AH - T;
        gx = x + w - G, gy = y, gw = G, gh = h;
    } else if (loc == QLatin1String("right_secondary")) {
        x = AX + AW - R - S, y = AY + T, w = S, h = AH - T - B;
        gx = x + w - G, gy = y, gw = G, gh = h;
    } else if (windowPanel) {
        x = 0, y = 0, w = a.window_width, h = a.window_height;
    } else {
        return;
    }
    if (location && glow) draw_box(gx, gy, gw, gh, false, Id(color_accent), 0.5);
    a.content_horizontal = VarType(horizontal);
    if (w < 1 || h < 1) return;
    panel_tabs_tidy(panelId);
    if (p.tab_list_amount == 0) return;
    x = std::floor(x), y = std::floor(y), w = CeilNear(w), h = CeilNear(h);
    if (!windowPanel) {
        p.box_x = x, p.box_y = y, p.box_width = w, p.box_height = h;
    }
    draw_box(x, y, w, h, false, Id(color_level_middle), 1);
    const double H = std::min(h, 24.0);
    const int64_t selected = std::clamp<int64_t>(p.tab_selected.ToInt(), 0, p.tab_list_amount - 1);
    p.tab_selected = VarType(selected);
    a.content_tab = p.tab_list.Get(selected);
    const bool strip = Tab(a.content_tab, "panel_draw").movable;
    const double s = strip ? H : 0;
    a.content_x = VarType(x);
    a.content_y = VarType(y + s);
    a.content_width = VarType(w);
    a.content_height = VarType(h - s);
    a.content_mouse_on = VarType(app_mouse_box(x, y + s, w, h - s, VarType(StringType())) && !MouseHeld(a));
    a.layout_compact_override = (windowPanel ? w : p.size_real) <= 225 ? 1 : 0;
    panel_draw_content();
    a.content_y = VarType(y);
    StripState st;
    if (strip) {
        st = TabStrip(a, p, x, y, w, h);
        if (st.ended) return;
    }
    if (location && !windowPanel) ResizeHandle(a, p, location, x, y, w, h, st.hovered >= 0);
    Presses(a, p, st, x, y, w, h);
}

void panel_move_draw() {
    app& a = AppFor("panel_move_draw");
    const double mx = a.mouse_x.ToReal(), my = a.mouse_y.ToReal();
    const double x = mx - a.tab_move_box_width * 0.5, y = my;
    a.layout_x = VarType(x);
    a.layout_y = VarType(y);
    a.layout_width = VarType(300.0);
    a.layout_height = VarType(300.0);
    a.content_x = VarType(x);
    a.content_y = VarType(y);
    a.content_width = VarType(300.0);
    a.content_height = VarType(300.0);
    draw_dropshadow(x, y, 300, 300, VarType(Black), 1);
    draw_box(x, y, 300, 300, false, Id(color_level_middle), 1);
    draw_set_font(a.font_bold);
    const StringType title = tab_get_title(a.tab_move);
    const double b = std::trunc(std::min(double(string_width(title)) + 16, 300.0));
    draw_box(x, y, 300, 28, false, Id(ui_background_sunken), 1);
    draw_box(x, y + 28, 300, 1, false, Id(color_border), 0.15);
    draw_box(x, y, b, 29, false, Id(color_level_middle), 1);
    draw_box(x + b - 1, y, 1, 29, false, Id(color_border), 0.15);
    Label(title, std::floor(x + 8), RoundHalfAway(y + 14), 0, 1, color_accent, 1, a.font_bold);
    a.content_y = VarType(y + 28);
    a.content_width = VarType(300.0);
    a.content_height = VarType(272.0);
    a.content_mouse_on = VarType(false);
    a.content_tab = a.tab_move;
    a.content_horizontal = a.tab_move_horizontal;
    clip_begin(int64_t(x), int64_t(y + 28), 300, 272);
    panel_draw_content();
    draw_box(x, y + 28, 300, 300, false, Id(color_level_middle), 0.25);
    clip_end();
}

ZB_SCRIPT(panel_draw);
ZB_SCRIPT(panel_move_draw);

}  // namespace CppProject
