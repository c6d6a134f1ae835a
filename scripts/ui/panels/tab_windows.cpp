// Tab windows: a tab popped out of its docking panel into a window of its
// own, drawn there each frame, dragged back over the main window to dock,
// and returned to its docking panel when the window closes; and the three
// tab windows kept in the settings across a restart.
#include "scripts/ui/panels/panel_draw.h"

#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_kit.h"
#include "scripts/ui/panels/panels.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace PanelKit;

namespace {

constexpr const char* Caller = "CppProject::tab_windows";


VarType Key(int64_t window) { return VarType(StringType::FromQString(QString::number(window))); }

void SeatInWindow(obj_panel& wp, obj_tab& tab) {
    wp.tab_list[0] = VarType(tab.id);
    wp.tab_list_amount = 1;
    wp.tab_selected = VarType(int64_t(0));
    tab.panel = VarType(wp.id);
}

void DockHint(const app& a, bool hasTarget) {
    const VarType text = Text(hasTarget ? "tabmovedockrelease" : "tabmovedock", {}, Caller);
    draw_set_font(a.font_bold);
    const double w = double(string_width(text.ToStr())) + 16;
    const double bx = std::floor(a.window_width * 0.5 - w * 0.5);
    draw_dropshadow(bx, 40, w, 24, VarType(Black), 1);
    draw_box(bx, 40, w, 24, false, VarType(color_level_middle), 1);
    Label(text.ToStr(), std::floor(a.window_width * 0.5), 52, 1, 1, color_accent, 1, a.font_bold);
}

// The window ids kept in the settings, with their tabs and keys.
struct StoredWindow {
    int64_t window;
    const char* key;
};
constexpr StoredWindow StoredWindows[] = {{3, "properties_window"}, {9, "timeline_editor_window"}, {10, "frame_editor_window"}};

}  // namespace

void tab_window_drop_set(const VarType& target) {
    app& a = AppFor("tab_window_drop_set");
    if (a.tab_window_drop == target) return;
    if (obj_panel* old = LiveInstance<obj_panel>(a.tab_window_drop)) {
        old->glow = VarType(false);
        old->glow_ani = VarType(int64_t(0));
    }
    if (obj_panel* now = LiveInstance<obj_panel>(target)) {
        now->glow = VarType(true);
        now->glow_ani = VarType(int64_t(0));
    }
    a.tab_window_drop = target;
}

bool tab_window_detachable(const VarType& tabId) {
    const int64_t w = Tab(tabId, "tab_window_detachable").window;
    return w != 0 && w != 1 && w != 2;
}

bool tab_window_panel_has(const VarType& panelId, const VarType& tab) {
    const obj_panel& p = Panel(panelId, "tab_window_panel_has");
    for (int64_t i = 0; i < p.tab_list_amount; ++i)
        if (p.tab_list.Get(i) == tab) return true;
    return false;
}

int64_t tab_window_panel(int64_t window) {
    app& a = AppFor("tab_window_panel");
    const VarType key = Key(window);
    if (!ds_map_exists(a.panel_window_map, key)) {
        auto* p = new obj_panel();
        p->window_panel = 1;
        p->location = StringType::FromCStr("right");
        ds_map_add(a.panel_window_map, key, VarType(p->id));
    }
    return ds_map_find_value(a.panel_window_map, key).ToInt();
}

int64_t tab_window_find(int64_t window) {
    int64_t found = None;
    for (const obj_tab* t : LiveInstances<obj_tab>())
        if (t->window == window) found = t->id;
    return found;
}

int64_t tab_window_dock(const VarType& tabId) {
    const obj_tab& tab = Tab(tabId, "tab_window_dock");
    VarType p = tab.panel_last;
    if (!(p == VarType(int64_t(None))) && IsWindowPanel(p)) {
        const obj_panel& wp = Panel(VarType(tab_window_panel(tab.window)), "tab_window_dock");
        const QByteArray location = wp.location.ToQString().toUtf8();
        p = VarType(PanelIdAt(location.constData()));
    }
    if (p == VarType(int64_t(None)) || IsWindowPanel(p) || !LiveInstance<obj_panel>(p))
        return PanelAt("right", "tab_window_dock").id;
    return p.ToInt();
}

void TabWindowMinimumSize(double& width, double& height) {
    width = std::max(320.0, width);
    height = std::max(360.0, height);
}

void tab_pop_out(const VarType& tabId, double x, double y, double width, double height) {
    obj_tab& tab = Tab(tabId, "tab_pop_out");
    if (!tab_window_detachable(tabId) || WindowExists(tab.window)) return;
    if (!(tab.panel == VarType(int64_t(None))) && !IsWindowPanel(tab.panel)) {
        if (tab_window_panel_has(tab.panel, tabId)) panel_tab_list_remove(tab.panel, tabId);
        tab.panel_last = tab.panel;
    }
    obj_panel& wp = Panel(VarType(tab_window_panel(tab.window)), "tab_pop_out");
    wp.location = Panel(VarType(tab_window_dock(tabId)), "tab_pop_out").location;
    SeatInWindow(wp, tab);
    tab.show = 1;
    TabWindowMinimumSize(width, height);
    CallScriptNamed("window_create",
                    {VarType(tab.window), VarType(int64_t(std::trunc(x))), VarType(int64_t(std::trunc(y))),
                     VarType(int64_t(std::trunc(width))), VarType(int64_t(std::trunc(height)))},
                    "tab_pop_out");
}

bool tab_window_move_out(const VarType& tabId, double x, double y) {
    const app& a = AppFor("tab_window_move_out");
    const obj_tab* tab = LiveInstance<obj_tab>(tabId);
    if (!tab || !tab_window_detachable(tabId) || WindowExists(tab->window)) return false;
    if (x < 0 || y < 0 || x >= a.window_width || y >= a.window_height) return true;
    return x > a.view_area_x + 0.25 * a.view_area_width && x < a.view_area_x + 0.75 * a.view_area_width &&
           y > a.view_area_y + 0.25 * a.view_area_height && y < a.view_area_y + 0.75 * a.view_area_height;
}

int64_t tab_window_drop_target(const VarType& tabId, double x, double y) {
    const app& a = AppFor("tab_window_drop_target");
    if (!TextEmpty(VarType(a.current_screen)) || a.main_window_width < 1 || a.main_window_height < 1 || x < 0 ||
        y < 0 || x >= a.main_window_width || y >= a.main_window_height)
        return None;
    int64_t found = None;
    for (const obj_panel* p : LiveInstances<obj_panel>()) {
        if (p->window_panel > 0 || p->tab_list_amount <= 0 || p->box_width < 1 || p->box_height < 1) continue;
        if (x >= p->box_x && x < p->box_x + p->box_width && y >= p->box_y && y < p->box_y + p->box_height) found = p->id;
    }
    return found != None ? found : tab_window_dock(tabId);
}

void tab_window_dock_to(const VarType& tabId, const VarType& panelId) {
    obj_tab& tab = Tab(tabId, "tab_window_dock_to");
    obj_panel& wp = Panel(VarType(tab_window_panel(tab.window)), "tab_window_dock_to");
    wp.location = Panel(panelId, "tab_window_dock_to").location;
    tab.panel_last = panelId;
    window_close(tab.window);
}

void tab_window_move_update(const VarType& panelId) {
    app& a = AppFor("tab_window_move_update");
    const bool clicking = TextIs(a.interface_busy, "tabwindowclick"), moving = TextIs(a.interface_busy, "tabwindowmove");
    if (!(clicking || moving) || a.tab_move == VarType(int64_t(None))) return;
    const obj_tab* tab = LiveInstance<obj_tab>(a.tab_move);
    if (!tab || !(tab->panel == panelId)) return;
    if (clicking) {
        if (a.mouse_drag_distance > 10) a.interface_busy = VarType("tabwindowmove");
        else if (!a.mouse_left) a.interface_busy = VarType(StringType());
        return;
    }
    int64_t target = None;
    // The mouse position of the main window is known only in its own pass.
    const bool mainPass = WindowBeingDrawn() == 0;
    const double mx = mainPass ? a.mouse_x.ToReal() : -1, my = mainPass ? a.mouse_y.ToReal() : -1;
    const bool overMain = mx >= 0 && my >= 0 && mx < a.window_width && my < a.window_height;
    if (!overMain)
        target = tab_window_drop_target(a.tab_move, double(display_mouse_get_x()) - a.main_window_x,
                                        double(display_mouse_get_y()) - a.main_window_y);
    tab_window_drop_set(VarType(target));
    if (!a.mouse_left) {
        a.interface_busy = VarType(StringType());
        const VarType moved = a.tab_move;
        tab_window_drop_set(VarType(int64_t(None)));
        if (target != None) tab_window_dock_to(moved, VarType(target));
        return;
    }
    DockHint(a, target != None);
}

void tab_window_draw(int64_t window) {
    app& a = AppFor("tab_window_draw");
    const int64_t tabId = tab_window_find(window);
    obj_panel& wp = Panel(VarType(tab_window_panel(window)), "tab_window_draw");
    obj_tab* tab = LiveInstance<obj_tab>(VarType(tabId));
    auto caption = [&] {
        window_set_caption(StringType::FromQString(tab_get_title(VarType(tabId)).ToQString() + QStringLiteral(" - Tav Razezud")));
    };
    if (tab) {
        const bool editor = SameId(VarType(tabId), a.timeline_editor_tab) || SameId(VarType(tabId), a.frame_editor_tab);
        if (!(tab->show > 0) && tab->panel == VarType(wp.id) && editor) {
            draw_clear(color_level_middle);
            return caption();
        }
        const bool elsewhere = !(tab->panel == VarType(wp.id)) && !(tab->panel == VarType(int64_t(None))) && !IsWindowPanel(tab->panel);
        if (tab->show > 0 && wp.tab_list_amount != 0 && !elsewhere) {
            SeatInWindow(wp, *tab);
            const StringType& screen = a.current_screen;
            if (screen.EqualCStr("export_movie") || screen.EqualCStr("export_image") || screen.EqualCStr("load_assets") ||
                screen.EqualCStr("new_assets") || screen.EqualCStr("mc_setup"))
                draw_clear(color_level_middle);
            else
                panel_draw(VarType(wp.id));
            return caption();
        }
    }
    wp.tab_list_amount = 0;
    window_close(window);
}

void tab_window_closed(int64_t window) {
    app& a = AppFor("tab_window_closed");
    const int64_t tabId = tab_window_find(window);
    if (tabId == None) return;
    obj_tab& tab = Tab(VarType(tabId), "tab_window_closed");
    if (SameId(a.tab_move, tabId)) {
        if (TextIs(a.interface_busy, "tabwindowclick") || TextIs(a.interface_busy, "tabwindowmove"))
            a.interface_busy = VarType(StringType());
        tab_window_drop_set(VarType(int64_t(None)));
    }
    obj_panel& wp = Panel(VarType(tab_window_panel(window)), "tab_window_closed");
    wp.tab_list_amount = 0;
    if (!(tab.panel == VarType(wp.id))) return;
    const int64_t d = tab_window_dock(VarType(tabId));
    if (!(tab.show > 0)) {
        tab.panel = VarType(d);
        tab.panel_last = VarType(d);
    } else {
        panel_tab_list_add(VarType(d), Panel(VarType(d), "tab_window_closed").tab_list_amount, VarType(tabId));
    }
}

void tab_toggle(const VarType& tabId) {
    if (Tab(tabId, "tab_toggle").show > 0) tab_close(tabId);
    else tab_show(tabId);
}

StringType tab_location_get(const VarType& tabId) {
    const obj_tab& tab = Tab(tabId, "tab_location_get");
    VarType p = tab.panel;
    if (p == VarType(int64_t(None)) || IsWindowPanel(p) || !LiveInstance<obj_panel>(p)) p = VarType(tab_window_dock(tabId));
    return Panel(p, "tab_location_get").location;
}

// ---- Kept in the settings ------------------------------------------------------

StringType tab_window_setting_name(int64_t window) {
    for (const StoredWindow& w : StoredWindows)
        if (w.window == window) return StringType::FromCStr(w.key);
    return StringType();
}

void tab_window_state_save() {
    const app& a = AppFor("tab_window_state_save");
    for (int64_t member : {a.properties_tab, a.timeline_editor_tab, a.frame_editor_tab}) {
        const obj_tab* tab = LiveInstance<obj_tab>(VarType(member));
        // Only a window that holds its tab: one left empty by closing the
        // tab (the editors keep theirs open) is not restored.
        if (!tab || !(tab->show > 0) || !WindowExists(tab->window) ||
            !(tab->panel == VarType(tab_window_panel(tab->window))))
            continue;
        CallScriptNamed("json_save_object_start", {VarType(tab_window_setting_name(tab->window))}, Caller);
        CallScriptNamed("window_state_save", {VarType(tab->window)}, Caller);
        CallScriptNamed("json_save_object_done", {}, Caller);
    }
}

std::array<int64_t, 4> TabWindowRectSafe(std::array<double, 4> r, std::array<double, 4> screen) {
    for (double& v : r)
        if (!std::isfinite(v)) v = 0;
    double w = r[2], h = r[3];
    TabWindowMinimumSize(w, h);
    w = std::min(w, std::max(320.0, screen[2]));
    h = std::min(h, std::max(360.0, screen[3]));
    // At least part of the window (its title row) stays on the screen.
    const double x = std::clamp(r[0], screen[0], std::max(screen[0], screen[0] + screen[2] - w));
    const double y = std::clamp(r[1], screen[1], std::max(screen[1], screen[1] + screen[3] - h));
    return {int64_t(std::trunc(x)), int64_t(std::trunc(y)), int64_t(std::trunc(w)), int64_t(std::trunc(h))};
}

void tab_window_state_load(const VarType& mapId) {
    if (!DsFindMap(mapId)) return;
    for (const StoredWindow& w : StoredWindows) {
        const VarType v = ds_map_find_value(mapId.ToInt(), VarType(w.key));
        if (!DsFindMap(v) || WindowExists(w.window)) continue;
        const VarType rect = ds_map_find_value(v.ToInt(), VarType("rect"));
        List* list = DsFindList(rect);
        if (!list || ds_list_size(rect.ToInt()) <= 3) continue;
        // The stored rectangle is validated before it opens a window: a
        // window smaller than a tab needs, or placed off every screen, could
        // not be seen or used.
        std::array<double, 4> r;
        for (int k = 0; k < 4; ++k) r[size_t(k)] = ds_list_find_value(rect.ToInt(), k).ToReal();
        QRect screen(0, 0, 1920, 1080);
        if (QGuiApplication::primaryScreen()) screen = QGuiApplication::primaryScreen()->virtualGeometry();
        const auto safe = TabWindowRectSafe(r, {double(screen.x()), double(screen.y()), double(screen.width()), double(screen.height())});
        const int64_t state = ds_map_create();
        const int64_t safeRect = ds_list_create();
        for (int64_t c : safe) ds_list_insert(safeRect, ds_list_size(safeRect), VarType(c));
        ds_map_add_list(state, VarType("rect"), safeRect);
        ds_map_add(state, VarType("maximized"), ds_map_find_value(v.ToInt(), VarType("maximized")));
        CallScriptNamed("window_state_restore", {VarType(w.window), VarType(state)}, "tab_window_state_load");
        ds_map_destroy(state);
    }
}

void tab_window_restore(const VarType& tabId) {
    obj_tab& tab = Tab(tabId, "tab_window_restore");
    VarType p = tab.panel;
    if (p == VarType(int64_t(None)) || IsWindowPanel(p) || !LiveInstance<obj_panel>(p)) p = VarType(tab_window_dock(tabId));
    if (tab_window_panel_has(p, tabId)) panel_tab_list_remove(p, tabId);
    tab.panel_last = p;
    obj_panel& wp = Panel(VarType(tab_window_panel(tab.window)), "tab_window_restore");
    wp.location = Panel(p, "tab_window_restore").location;
    tab.panel = VarType(wp.id);
    if (!(tab.show > 0)) wp.tab_list_amount = 0;
    else SeatInWindow(wp, tab);
}

void tab_window_restore_all() {
    const app& a = AppFor("tab_window_restore_all");
    for (int64_t member : {a.properties_tab, a.timeline_editor_tab, a.frame_editor_tab})
        if (const obj_tab* tab = LiveInstance<obj_tab>(VarType(member)); tab && WindowExists(tab->window))
            tab_window_restore(VarType(member));
}

ZB_SCRIPT(tab_window_detachable);
ZB_SCRIPT(tab_window_panel_has);
ZB_SCRIPT(tab_window_panel);
ZB_SCRIPT(tab_window_find);
ZB_SCRIPT(tab_window_dock);
ZB_SCRIPT(tab_pop_out);
ZB_SCRIPT(tab_window_move_out);
ZB_SCRIPT(tab_window_drop_target);
ZB_SCRIPT(tab_window_drop_set);
ZB_SCRIPT(tab_window_dock_to);
ZB_SCRIPT(tab_window_move_update);
ZB_SCRIPT(tab_window_draw);
ZB_SCRIPT(tab_window_closed);
ZB_SCRIPT(tab_toggle);
ZB_SCRIPT(tab_location_get);
ZB_SCRIPT(tab_window_setting_name);
ZB_SCRIPT(tab_window_state_save);
ZB_SCRIPT(tab_window_state_load);
ZB_SCRIPT(tab_window_restore);
ZB_SCRIPT(tab_window_restore_all);

}  // namespace CppProject
