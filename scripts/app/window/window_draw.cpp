// The screen dispatch of every window with the shared overlays on top, the
// dark cover under popups, dropped files, the window services (beep, flash,
// taskbar progress) and the main window's per-step size, caption and
// interface-size bookkeeping.
#include "scripts/app/window/window_draw.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/object.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>
#include <cmath>

namespace CppProject {

TaskbarProgress taskbarProgress;

// The list of secondary windows that start-up makes; weak, so the window
// scripts link without start-up (the shell's own list serves then).
extern int64_t window_list __attribute__((weak));

namespace {

// One list of secondary windows: the one start-up made is the one the shell
// adds opened windows to.
int64_t WindowList() {
    if (&window_list && window_list > 0) window_id_list = window_list;
    return window_id_list;
}

const char* const DrawCaller = "CppProject::window_draw";
constexpr const char* ProgramName = "Tav Razezud";

void Run(const char* name) { RunScript(name, {}, DrawCaller); }

// The menu layer goes under the cover and the popup while a popup is shown
// and no drop-down menu is open.
bool MenuUnderPopup(const app& a) { return a.menu == -4 && a.popup > 0; }

void OverlaysOfPopups() {
    Run("window_draw_toasts");
    Run("popup_draw");
}

void OverlaysOnTop(const app& a) {
    Run("menu_settings_draw");
    if (!MenuUnderPopup(a)) Run("menu_draw");
    for (const char* name : {"context_menu_draw", "tip_draw", "help_popup_draw", "debug_info_draw"}) Run(name);
}

void MenuLayerUnderPopup(const app& a) {
    if (MenuUnderPopup(a)) Run("menu_draw");
}

void CaptionOfSecondWindow(const VarType& title) {
    window_set_caption(StringType::FromQString(title.ToStr().ToQString() + QStringLiteral(" - ") + QLatin1String(ProgramName)));
}

void DrawMainWindow(app& a) {
    const StringType& screen = a.current_screen;
    if (screen.EqualCStr("load_assets")) return Run("window_draw_load_assets");
    if (screen.EqualCStr("mc_setup")) return Run("window_draw_mc_setup");
    if (a.encoder_mode > 0) {
        Run("encoder_draw");
        return OverlaysOnTop(a);
    }
    if (screen.EqualCStr("export_movie") || screen.EqualCStr("export_image")) return Run("window_draw_export");
    if (screen.EqualCStr("startup")) {
        Run("window_draw_startup");
        Run("window_draw_cover");
    } else if (screen.EqualCStr("world_import")) {
        for (const char* name : {"window_draw_world_import", "toolbar_draw", "shortcut_bar_draw"}) Run(name);
        MenuLayerUnderPopup(a);
        Run("window_draw_cover");
    } else {
        for (const char* name : {"panel_area_draw", "toolbar_draw", "shortcut_bar_draw", "bench_draw"}) Run(name);
        MenuLayerUnderPopup(a);
        for (const char* name : {"window_draw_cover", "window_draw_timeline_move", "encoder_handoff_draw"}) Run(name);
    }
    OverlaysOfPopups();
    OverlaysOnTop(a);
}

}  // namespace

void window_draw() {
    app& a = AppFor("window_draw");
    const int64_t window = WindowBeingDrawn();
    if (window == 0) return DrawMainWindow(a);
    if (window == 1) {
        CallScriptNamedOn("view_draw", a.view_second, {}, DrawCaller);
        MenuLayerUnderPopup(a);
        if (auto* view = LiveInstance<obj_view>(VarType(a.view_second))) CaptionOfSecondWindow(view->view_text);
    } else if (window == 2) {
        if (auto* panel = LiveInstance<obj_panel>(VarType(a.timeline_window_panel))) {
            panel->tab_list = ArrType();
            panel->tab_list.Push(a.timeline_tab);
            panel->tab_list_amount = 1;
        }
        RunScript("panel_draw", {VarType(a.timeline_window_panel)}, DrawCaller);
        MenuLayerUnderPopup(a);
        CaptionOfSecondWindow(Text("tabtimeline", {}, DrawCaller));
    } else {
        RunScript("tab_window_draw", {VarType(window)}, DrawCaller);
        MenuLayerUnderPopup(a);
    }
    OverlaysOnTop(a);
}

void window_draw_cover() {
    app& a = AppFor("window_draw_cover");
    if (!(a.cover_amount > 0)) return;
    const double eased =
        CallScriptNamed("ease", {VarType(a.cover_ease), a.cover_amount}, "CppProject::window_draw_cover").ToReal();
    draw_rect_fill(0, 0, a.window_width, a.window_height, 0, 0.45 * eased);
}

bool window_drop_enter(const VarType& files) {
    app& a = AppFor("window_drop_enter");
    if (a.interface_busy.type != VarType::TString || !TextEmpty(a.interface_busy)) return false;
    if (files.type != VarType::TArray || files.Arr()->length != 1) return false;
    const QString suffix = QFileInfo(files.Arr()->Get(0).ToStr().ToQString()).suffix().toLower();
    if (suffix.isEmpty()) return false;
    return QString::fromLatin1(DropFilter).contains(QStringLiteral("*.") + suffix + QLatin1Char(';'));
}

void window_drop(const VarType& files) {
    if (files.type != VarType::TArray || files.Arr()->length < 1) return;
    RunScript("asset_load", {files.Arr()->Get(0)}, "CppProject::window_drop");
}

void window_create(int64_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
    WindowList();
    window_create_native(window, x, y, width, height);
}

bool window_exists(int64_t window) {
    const int64_t windows = WindowList();
    return DsFindList(VarType(windows)) && ds_list_find_index(windows, VarType(window)) >= 0;
}

void window_close_menus(int64_t window) {
    app& a = AppFor("window_close_menus");
    bool closed = false;
    if (List* menus = DsFindList(VarType(a.menu_list))) {
        for (int64_t i = menus->Size() - 1; i >= 0; --i) {
            auto* menu = LiveInstance<obj_menu>(menus->Get(i).value);
            if (!menu || menu->menu_window != window) continue;
            const VarType id(menu->id);
            Object::Destroy(menu);
            // The menu's destroy event takes it out of the list; a list that
            // still holds it would keep a dead menu open.
            const int64_t at = ds_list_find_index(a.menu_list, id);
            if (at >= 0) ds_list_delete(a.menu_list, at);
            closed = true;
        }
        if (closed && ds_list_size(a.menu_list) == 0) a.menu = -4;
    }
    if (a.context_menu_window == window) {
        if (TextFilled(a.context_menu_name)) {
            RunScript("context_menu_close", {}, "CppProject::window_close_menus");
            closed = true;
        }
        a.context_menu_window = 0;
    }
    if (a.settings_menu_window == window) {
        if (!a.settings_menu_name.ToQString().isEmpty()) {
            a.settings_menu_name = StringType();
            a.settings_menu_ani_type = StringType();
            a.settings_menu_ani = VarType(int64_t(0));
            closed = true;
        }
        if (a.settings_menu_list != -4) RunScript("list_destroy", {VarType(a.settings_menu_list)}, "CppProject::window_close_menus");
        a.settings_menu_list = -4;
        a.settings_menu_window = 0;
    }
    if (a.tip_window == window) {
        a.tip_window = 0;
        a.tip_show = false;
        a.tip_alpha = VarType(int64_t(0));
    }
    if (closed && (TextIs(a.interface_busy, "menu") || TextIs(a.interface_busy, "contextmenu") ||
                   TextIs(a.interface_busy, "settingsmenu")))
        a.interface_busy = VarType(StringType());
}

void window_event_closed(int64_t window) {
    app& a = AppFor("window_event_closed");
    const char* caller = "CppProject::window_event_closed";
    if (window != 0) window_close_menus(window);
    if (window == 1) {
        if (auto* view = LiveInstance<obj_view>(VarType(a.view_second))) view->show = 0;
    } else if (window == 2) {
        auto* tab = LiveInstance<obj_tab>(a.timeline_tab);
        RunScript("panel_tab_list_add", {tab ? tab->panel_last : VarType(int64_t(-4)), VarType(int64_t(0)), a.timeline_tab},
                  caller);
    } else if (window >= 3) {
        RunScript("tab_window_closed", {VarType(window)}, caller);
    }
    const int64_t windows = WindowList();
    const int64_t at = ds_list_find_index(windows, VarType(window));
    if (at >= 0) ds_list_delete(windows, at);
}

void window_beep() { QApplication::beep(); }

void window_flash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible()) {
            QApplication::alert(w, 0);
            break;
        }
}

void window_taskbar_progress_state_set(int64_t state) {
    taskbarProgress.state = (state == 1 || state == 2 || state == 4 || state == 8) ? state : 0;
}

void window_taskbar_progress_value_set(double fraction) { taskbarProgress.permille = int64_t(fraction * 1000); }

int64_t window_maximize() { return 0; }
int64_t window_set_focus() { return 0; }

void app_update_window() {
    app& a = AppFor("app_update_window");
    const int64_t w = window_get_width(), h = window_get_height();
    if ((double(w) == a.window_width && double(h) == a.window_height) || w <= 0 || h <= 0) return;
    a.window_width = double(w);
    a.window_height = double(h);
}

void app_update_caption() {
    app& a = AppFor("app_update_caption");
    const QString name = TextFilled(a.project_name) ? a.project_name.ToStr().ToQString() : QString();
    if (name.isEmpty()) return window_set_caption(StringType::FromQString(QLatin1String(ProgramName)));
    window_set_caption(StringType::FromQString(name + QStringLiteral(" * ").repeated(std::max<int64_t>(0, a.project_changed)) +
                                               QStringLiteral(" - ") + QLatin1String(ProgramName)));
}

void app_update_interface() {
    app& a = AppFor("app_update_interface");
    if (a.theme_changed) {
        RunScript("interface_update_instant", {}, "CppProject::app_update_interface");
        a.theme_changed = false;
    }
    const bool large = a.interface_compact_mode == VarType(int64_t(0)) ||
                       (a.window_height > 900 && !(a.setting_interface_compact > 0) &&
                        !(a.interface_compact_mode == VarType(int64_t(1))));
    a.ui_height_large = large ? 32 : 24;
    a.ui_height = large ? 24 : 20;
    a.ui_compact = large ? 0 : 1;
}

ZB_SCRIPT(window_draw);
ZB_SCRIPT(window_draw_cover);
ZB_SCRIPT(window_drop_enter);
ZB_SCRIPT(window_drop);
ZB_SCRIPT(window_create);
ZB_SCRIPT(window_exists);
ZB_SCRIPT(window_close_menus);
ZB_SCRIPT(window_event_closed);
ZB_SCRIPT(window_beep);
ZB_SCRIPT(window_flash);
ZB_SCRIPT(window_taskbar_progress_state_set);
ZB_SCRIPT(window_taskbar_progress_value_set);
ZB_SCRIPT(window_maximize);
ZB_SCRIPT(window_set_focus);
ZB_SCRIPT(app_update_window);
ZB_SCRIPT(app_update_caption);
ZB_SCRIPT(app_update_interface);

}  // namespace CppProject
