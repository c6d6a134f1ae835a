// Workspaces: five named arrangements of the docking panels. Leaving one
// stores its panels, tabs, front tabs, sizes and secondary viewport;
// entering one applies what it stored or, the first time, its default.
#include "scripts/ui/panels/panels.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/instance_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_draw.h"
#include "scripts/ui/panels/panel_kit.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace PanelKit;

// A settings save that came while a tab or panel edge was being dragged:
// the layouts are not swapped under the drag, the save is made again once
// the drag has ended.
bool workspace_save_deferred = false;

namespace {

constexpr const char* Caller = "CppProject::workspaces";
constexpr const char* Names[] = {"modeling", "texturing", "preview", "animation", "export"};
constexpr const char* ButtonTexts[] = {"workspacemodeling", "workspacetexturing", "workspacepreview",
                                       "workspaceanimation", "workspaceexport"};
constexpr int64_t Count = 5, Animation = 3;

constexpr const char* Locations[] = {"left", "left_secondary", "right", "right_secondary", "bottom", "top"};

bool Dragging(const app& a) { return TextIs(a.interface_busy, "tabmove") || TextIs(a.interface_busy, "panelresize"); }

ArrType Filled(const VarType& v, int64_t n) {
    ArrType out;
    for (int64_t i = 0; i < n; ++i) out.Push(v);
    return out;
}

obj_view* View(int64_t id) { return LiveInstance<obj_view>(VarType(id)); }


int64_t NewTabAt(const char* location, const char* script) {
    const int64_t id = CallScriptNamed("new_tab", {VarType(location), VarType(false), VarType(int64_t(None)), VarType(int64_t(0))},
                                       Caller)
                           .ToInt();
    obj_tab& tab = Tab(VarType(id), "workspace_startup");
    tab.script = VarType(Asset::IndexByName(QLatin1String(script)));
    tab.closeable = false;
    return id;
}

void SetShowSecond(app& a, const VarType& show) {
    if (WindowExists(1)) return;
    if (obj_view* v = View(a.view_second)) v->show = show.ToReal();
}

}  // namespace

ArrType workspace_panel_locations() {
    ArrType out;
    for (const char* l : Locations) out.Push(VarType(l));
    return out;
}

int64_t workspace_index(const VarType& name) {
    const app& a = AppFor("workspace_index");
    for (int64_t i = 0; i < a.workspace_names.length; ++i)
        if (a.workspace_names.Get(i) == name) return i;
    return Animation;
}

bool workspace_tab_free(const VarType& tabId) {
    const app& a = AppFor("workspace_tab_free");
    const obj_tab* tab = LiveInstance<obj_tab>(tabId);
    if (!tab) return false;
    if (tabId == a.timeline_tab && WindowExists(2)) return false;
    if (tab->show > 0 && IsWindowPanel(tab->panel)) return false;
    return true;
}

void workspace_panel_add(const VarType& location, const VarType& tabId) {
    if (!workspace_tab_free(tabId)) return;
    const QByteArray name = location.ToStr().ToQString().toUtf8();
    obj_panel& p = PanelAt(name.constData(), "workspace_panel_add");
    panel_tab_list_add(VarType(p.id), p.tab_list_amount, tabId);
    Tab(tabId, "workspace_panel_add").show = 1;
}

void workspace_panels_clear() {
    for (const char* l : Locations) {
        obj_panel& p = PanelAt(l, "workspace_panels_clear");
        for (int64_t i = 0; i < p.tab_list_amount; ++i)
            if (obj_tab* t = LiveInstance<obj_tab>(p.tab_list.Get(i))) t->show = 0;
        p.tab_list_amount = 0;
        p.tab_selected = VarType(int64_t(0));
    }
}

void workspace_layout_store(int64_t w) {
    app& a = AppFor("workspace_layout_store");
    for (const char* l : Locations) {
        obj_panel& p = PanelAt(l, "workspace_layout_store");
        p.workspace_size[w] = p.size;
        p.workspace_selected[w] = p.tab_selected;
        const int64_t list = p.workspace_tab_list.Get(w).ToInt();
        ds_list_clear(list);
        for (int64_t i = 0; i < p.tab_list_amount; ++i) ds_list_insert(list, ds_list_size(list), p.tab_list.Get(i));
    }
    for (obj_tab* t : LiveInstances<obj_tab>()) {
        const obj_panel* p = LiveInstance<obj_panel>(t->panel);
        t->workspace_location[w] = VarType(p && !(p->window_panel > 0) ? p->location : StringType());
    }
    const obj_view* second = View(a.view_second);
    a.workspace_view_second[w] = VarType(second ? second->show : 0.0);
    a.workspace_stored[w] = VarType(true);
}

void workspace_layout_apply(int64_t w) {
    app& a = AppFor("workspace_layout_apply");
    workspace_panels_clear();
    for (obj_tab* t : LiveInstances<obj_tab>()) {
        const VarType location = t->workspace_location.Get(w);
        if (location.type != VarType::TString || location.ToStr().ToQString().isEmpty() || IsWindowPanel(t->panel)) continue;
        const QByteArray name = location.ToStr().ToQString().toUtf8();
        t->panel = t->panel_last = VarType(PanelAt(name.constData(), "workspace_layout_apply").id);
    }
    for (const char* l : Locations) {
        obj_panel& p = PanelAt(l, "workspace_layout_apply");
        const int64_t list = p.workspace_tab_list.Get(w).ToInt();
        for (int64_t i = 0; i < ds_list_size(list); ++i) workspace_panel_add(VarType(l), ds_list_find_value(list, i));
        p.size = p.workspace_size.Get(w);
        p.tab_selected = VarType(
            std::clamp(p.workspace_selected.Get(w).ToReal(), 0.0, std::max(0.0, double(p.tab_list_amount - 1))));
    }
    SetShowSecond(a, a.workspace_view_second.Get(w));
}

void workspace_layout_default(int64_t w) {
    app& a = AppFor("workspace_layout_default");
    workspace_panels_clear();
    auto size = [](const char* l, int64_t v) { PanelAt(l, "workspace_layout_default").size = VarType(v); };
    if (w == 0) {
        size("left", 280);
        size("right", 340);
        if (obj_tab* editor = LiveInstance<obj_tab>(VarType(a.model_editor_tab)); editor && !(editor->show > 0))
            editor->panel = VarType(PanelIdAt("right"));
        workspace_panel_add(VarType("left"), VarType(a.model_assets_tab));
        if (DsFindMap(VarType(a.model_edit_document))) workspace_panel_add(VarType("right"), VarType(a.model_editor_tab));
    } else if (w == 2) {
        size("right", 300);
        workspace_panel_add(VarType("right"), VarType(a.preview_tab));
    } else if (w == 4) {
        size("left", 340);
        size("right", 300);
        size("bottom", 112);
        workspace_panel_add(VarType("left"), VarType(a.export_settings_tab));
        workspace_panel_add(VarType("right"), VarType(a.render_queue_tab));
        workspace_panel_add(VarType("bottom"), VarType(a.export_transport_tab));
    }
    SetShowSecond(a, VarType(int64_t(0)));
}

void workspace_camera_restore() {
    app& a = AppFor("workspace_camera_restore");
    obj_view* main = View(a.view_main);
    if (!main || !(main->camera == VarType(int64_t(-5)))) return;
    const VarType v = a.workspace_camera;
    if (v == VarType(int64_t(-4)) || v == VarType(int64_t(-5))) main->camera = v;
    else if ((v.type == VarType::TString || (v.IsNumeric() && v.ToReal() > 0)) && instance_exists(v))
        main->camera = v;
    else
        main->camera = VarType(int64_t(-4));
}

void workspace_modeling_open() {
    app& a = AppFor("workspace_modeling_open");
    obj_tab* editor = LiveInstance<obj_tab>(VarType(a.model_editor_tab));
    auto hiddenToRight = [&] {
        if (editor && !(editor->show > 0)) editor->panel = VarType(PanelIdAt("right"));
    };
    if (a.model_edit_mode) {
        hiddenToRight();
        Call("model_edit_tab_front", {}, "workspace_modeling_open");
        return;
    }
    if (!DsFindMap(VarType(a.model_edit_document)) && editor) {
        if (LiveInstance<obj_panel>(editor->panel) && tab_window_panel_has(editor->panel, VarType(editor->id)))
            panel_tab_list_remove(editor->panel, VarType(editor->id));
        editor->show = 0;
    }
    hiddenToRight();
    if (tl_edit != None && LiveInstance<obj_timeline>(VarType(tl_edit)) &&
        CallScriptNamed("model_edit_tl_res", {VarType(tl_edit)}, Caller).ToReal() != -4)
        Call("action_model_edit_open", {}, "workspace_modeling_open");
    else if (!(a.model_assets_selected == VarType(int64_t(None))) && instance_exists(a.model_assets_selected))
        Call("model_edit_mode_enter", {a.model_assets_selected}, "workspace_modeling_open");
}

bool workspace_set(int64_t w) {
    app& a = AppFor("workspace_set");
    if (w < 0 || w >= Count || w == a.workspace_current) return false;
    if (!TextEmpty(VarType(a.current_screen)) || Dragging(a)) return false;
    const int64_t c = a.workspace_current;
    workspace_layout_store(c);
    if (c == 1) Call("painter_leave", {}, "workspace_set");
    if (c == 4) workspace_camera_restore();
    if (a.model_edit_mode && w != 0 && w != 1) Call("model_edit_mode_exit", {}, "workspace_set");
    a.workspace_current = w;
    a.setting_workspace = StringType::FromCStr(Names[w]);
    a.window_focus = VarType(StringType());
    if (a.workspace_stored.Get(w).ToBool()) workspace_layout_apply(w);
    else workspace_layout_default(w);
    if (w == 0) workspace_modeling_open();
    else if (w == 4) {
        if (obj_view* main = View(a.view_main)) {
            a.workspace_camera = main->camera;
            main->camera = VarType(int64_t(-5));
        }
    } else if (w == 3) {
        Call("app_update_tl_edit_tabs", {}, "workspace_set");
    }
    view_unchanged_frames = 0;
    return true;
}

void workspace_update() {
    app& a = AppFor("workspace_update");
    if (!TextEmpty(VarType(a.current_screen))) return;
    if (workspace_save_deferred && !Dragging(a)) {
        workspace_save_deferred = false;
        Call("settings_save", {}, "workspace_update");
    }
    if (!a.workspace_pending_name.ToQString().isEmpty()) {
        const VarType name(a.workspace_pending_name);
        a.workspace_pending_name = StringType();
        workspace_set(workspace_index(name));
    }
    if (a.workspace_pending >= 0) {
        const int64_t w = a.workspace_pending;
        a.workspace_pending = -1;
        workspace_set(w);
    }
    if (a.model_edit_mode && (a.workspace_current == 2 || a.workspace_current == 4)) workspace_set(0);
}

void workspace_save_begin() {
    app& a = AppFor("workspace_save_begin");
    a.workspace_save_restore = -1;
    // Before the workspaces exist there are no layouts to swap.
    if (a.workspace_names.length == 0 || a.workspace_current == Animation) return;
    // Swapping the layouts under a moving tab or a panel edge being dragged
    // would put the moving tab back into a strip it was taken out of.
    if (Dragging(a)) {
        workspace_save_deferred = true;
        return;
    }
    a.workspace_save_restore = a.workspace_current;
    workspace_layout_store(a.workspace_current);
    if (a.workspace_stored.Get(Animation).ToBool()) workspace_layout_apply(Animation);
}

void workspace_save_end() {
    app& a = AppFor("workspace_save_end");
    if (a.workspace_save_restore < 0) return;
    workspace_layout_apply(a.workspace_save_restore);
    a.workspace_save_restore = -1;
}

void workspace_bar_draw(double left) {
    app& a = AppFor("workspace_bar_draw");
    if (!TextEmpty(VarType(a.current_screen))) return;
    draw_set_font(a.font_regular);
    double widths[Count], total = 0;
    for (int64_t i = 0; i < Count; ++i) {
        widths[i] = double(string_width(Text(ButtonTexts[i], {}, Caller).ToStr())) + 24;
        total += widths[i];
    }
    double x = std::max(left + 16, std::floor(a.window_width * 0.5 - total * 0.5));
    for (int64_t i = 0; i < Count; ++i) {
        const bool pressed = CallScriptNamed("draw_button_label",
                                             {VarType(ButtonTexts[i]), VarType(x), VarType(0.0), VarType(widths[i]),
                                              VarType(int64_t(None)), VarType(int64_t(3))},
                                             Caller)
                                 .ToReal() > 0;
        if (pressed) a.workspace_pending = i;
        if (i == a.workspace_current)
            draw_box(x + 8, a.toolbar_size - 3, widths[i] - 16, 3, false, VarType(color_accent), 1);
        x += widths[i];
    }
}

void workspace_startup() {
    app& a = AppFor("workspace_startup");
    a.workspace_names = ArrType();
    for (const char* n : Names) a.workspace_names.Push(VarType(n));
    a.workspace_current = Animation;
    a.workspace_pending = -1;
    a.workspace_stored = Filled(VarType(false), Count);
    a.workspace_view_second = Filled(VarType(false), Count);
    a.workspace_camera = VarType(int64_t(-4));
    a.workspace_save_restore = -1;
    a.workspace_pending_name = StringType();
    if (environment_get_variable(StringType::FromCStr("ZB_PHYSICS_TEST")).ToQString().isEmpty())
        a.workspace_pending_name = a.setting_workspace;
    a.preview_tab = NewTabAt("right", "tab_preview");
    a.export_settings_tab = NewTabAt("left", "tab_export_settings");
    a.render_queue_tab = NewTabAt("right", "tab_render_queue");
    a.export_transport_tab = NewTabAt("bottom", "tab_export_transport");
    auto integerBox = [] { return CallScriptNamed("new_textbox_integer", {}, Caller).ToInt(); };
    obj_tab& preview = Tab(VarType(a.preview_tab), "workspace_startup");
    preview.tbx_preview_light_range = integerBox();
    preview.tbx_preview_light_height = integerBox();
    preview.tbx_preview_light_rotation = integerBox();
    obj_tab& render = Tab(VarType(a.export_settings_tab), "workspace_startup");
    render.tbx_name = CallScriptNamed("new_textbox", {VarType(int64_t(1)), VarType(int64_t(0)), VarType("")}, Caller).ToInt();
    render.tbx_export_width = integerBox();
    render.tbx_export_height = integerBox();
    render.tbx_fps = integerBox();
    Call("render_queue_startup", {}, "workspace_startup");
    for (obj_tab* t : LiveInstances<obj_tab>()) t->workspace_location = Filled(VarType(StringType()), Count);
    for (obj_panel* p : LiveInstances<obj_panel>()) {
        p->workspace_size = Filled(p->size, Count);
        p->workspace_selected = Filled(VarType(int64_t(0)), Count);
        p->workspace_tab_list = ArrType();
        for (int64_t i = 0; i < Count; ++i) p->workspace_tab_list.Push(VarType(ds_list_create()));
    }
}

// The render queue's state at start-up: an empty queue, nothing running.
void render_queue_startup() {
    app& a = AppFor("render_queue_startup");
    a.render_queue_list = ds_list_create();
    a.render_queue_active = 0;
    a.render_queue_start_request = false;
    a.render_queue_current = None;
    a.render_queue_saved = None;
    a.render_queue_page_name = VarType(StringType());
    a.render_queue_page_folder = StringType();
    a.render_queue_page_kind = StringType::FromCStr("movie");
    a.render_queue_parts_all = true;
    a.render_queue_parts_picked = ArrType();
    a.render_queue_batch = 0;
    a.render_queue_targets = ArrType();
}

// Shows or closes the timeline and frame editor tabs as the edited timeline
// asks. The timeline editor is not built yet: with nothing to edit there is
// nothing to show or close.
void app_update_tl_edit_tabs() {}

ZB_SCRIPT(workspace_panel_locations);
ZB_SCRIPT(workspace_index);
ZB_SCRIPT(workspace_tab_free);
ZB_SCRIPT(workspace_panel_add);
ZB_SCRIPT(workspace_panels_clear);
ZB_SCRIPT(workspace_layout_store);
ZB_SCRIPT(workspace_layout_apply);
ZB_SCRIPT(workspace_layout_default);
ZB_SCRIPT(workspace_camera_restore);
ZB_SCRIPT(workspace_modeling_open);
ZB_SCRIPT(workspace_set);
ZB_SCRIPT(workspace_update);
ZB_SCRIPT(workspace_save_begin);
ZB_SCRIPT(workspace_save_end);
ZB_SCRIPT(workspace_bar_draw);
ZB_SCRIPT(workspace_startup);
ZB_SCRIPT(render_queue_startup);
ZB_SCRIPT(app_update_tl_edit_tabs);

}  // namespace CppProject
