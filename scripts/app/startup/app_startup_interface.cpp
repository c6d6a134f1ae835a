// app_startup_interface: the main window's interface, built once the asset
// set is loaded: panels, toolbar, views and the world import controls here,
// the other areas' parts through their own start-up scripts.
#include "project/objects/member_by_name.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"
#include "scripts/ui/widgets/widgets.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace CppProject {

namespace {

using StartupKit::App;

void Call(const char* script) { CallScriptNamedOn(script, App(script).id, {}, "app_startup_interface"); }

// The location and settings key of each docking panel, in the order made.
struct PanelRow {
    const char* location;
    const char* sizeSetting;
};
constexpr PanelRow Panels[] = {
    {"left_secondary", "setting_panel_left_bottom_size"},
    {"right_secondary", "setting_panel_right_bottom_size"},
    {"bottom", "setting_panel_bottom_size"},
    {"top", "setting_panel_top_size"},
    {"left", "setting_panel_left_top_size"},
    {"right", "setting_panel_right_top_size"},
};

// The view members filled from the view settings, main then second view.
struct ViewSetting {
    const char* member;
    const char* mainSetting;
    const char* secondSetting;
};
constexpr ViewSetting ViewSettings[] = {
    {"show_overlays", "setting_view_main_overlays", "setting_view_second_overlays"},
    {"show_aspect_ratio", "setting_view_main_aspect_ratio", "setting_view_second_aspect_ratio"},
    {"show_grid", "setting_view_main_grid", "setting_view_second_grid"},
    {"show_gizmos", "setting_view_main_gizmos", "setting_view_second_gizmos"},
    {"show_effects", "setting_view_main_effects", "setting_view_second_effects"},
    {"show_particles", "setting_view_main_particles", "setting_view_second_particles"},
};

bool EncoderMode(app& a) { return a.encoder_mode > 0; }

// The number of blocks of the loaded asset set (0 without one).
int64_t BlockCount() {
    const ScriptScope assets = ScriptScope::FromId(obj_minecraft_assets::TypeNumber, NoInstance);
    if (!assets.self) return 0;
    const List* blocks = DsFindList(VarType(static_cast<obj_minecraft_assets*>(assets.self)->block_list));
    return blocks ? blocks->Size() : 0;
}

// Whether a filter entry names a block: a whole number from 0 below count.
// Negative and fractional entries name none.
bool IsBlockIndex(const VarType& entry, int64_t count) {
    if (!entry.IsNumeric()) return false;
    const double v = entry.ToReal();
    return v >= 0 && v < double(count) && std::floor(v) == v;
}

// A setting the settings scripts read from the settings file; Undefined
// while the program state does not declare it.
VarType Setting(const char* name) {
    app& a = App("app_startup_interface");
    return MemberDeclared(a, name) ? MemberGet(a, name) : VarType();
}

// The remote loading-screen list is fetched from the host the build names
// (ZB_SPLASH_HOST, "https://name"); a build that names none fetches nothing.
void SplashListCheck() {
#ifdef ZB_SPLASH_HOST
    CallScriptNamed("splash_remote_check",
                    {VarType(StringType::FromQString(QStringLiteral(ZB_SPLASH_HOST "/zb-tav/splashes/splashes.json")))},
                    "app_startup_interface");
#else
    StartupKit::Log({VarType("Loading-screen list"), VarType("no host in this build")});
#endif
}

}  // namespace

void app_startup_interface_panels() {
    app& a = App("app_startup_interface_panels");
    a.panel_map = ds_map_create();
    for (const PanelRow& row : Panels) {
        auto* panel = new obj_panel();
        ds_map_add(a.panel_map, VarType(row.location), VarType(panel->id));
        panel->size = MemberGet(a, row.sizeSetting);
        panel->location = StringType::FromQString(QLatin1String(row.location));
    }
    auto* window = new obj_panel();
    window->window_panel = 1;
    MemberSet(a, "panel_timeline_window", VarType(window->id));
    MemberSet(a, "tab_window_panel_map", VarType(ds_map_create()));
    a.panel_area_x = a.panel_area_y = a.panel_area_width = a.panel_area_height = 0;
    a.panel_resize = -4;
    a.panel_resize_size = 0;
}

void app_startup_interface_toolbar() {
    app& a = App("app_startup_interface_toolbar");
    MemberSet(a, "toolbar_height", VarType(28.0));
    MemberSet(a, "toolbar_menu_active", VarType(false));
    MemberSet(a, "work_time_stamp", VarType(int64_t(0)));
}

void app_startup_interface_views() {
    app& a = App("app_startup_interface_views");
    for (const char* member : {"view_area_x", "view_area_y", "view_area_width", "view_area_height", "view_nav_mouse_x",
                               "view_nav_mouse_y", "view_resize_hor", "view_resize_ver"})
        MemberSet(a, member, VarType(int64_t(0)));
    for (int zone = 1; zone <= 8; ++zone)
        MemberSet(a, QStringLiteral("view_drop_zone_%1").arg(zone).toLatin1().constData(), VarType(false));
    a.view_split = MemberGet(a, "setting_view_split").ToReal();

    auto fill = [&](obj_view& view, bool second) {
        MemberSet(view, "render_scaling",
                  MemberGet(a, second ? "view_second_render_scaling" : "view_main_render_scaling"));
        MemberSet(view, "quality_prev", VarType(int64_t(1)));
        for (const ViewSetting& s : ViewSettings)
            MemberSet(view, s.member, MemberGet(a, second ? s.secondSetting : s.mainSetting));
        MemberSet(view, "location",
                  MemberGet(a, second ? "setting_view_second_location" : "setting_view_main_location"));
        if (second) {
            MemberSet(view, "location_prev", MemberGet(view, "location"));
            view.width = MemberGet(a, "setting_view_second_width");
            view.height = MemberGet(a, "setting_view_second_height");
        }
        view.quality = 1;
        MemberSet(view, "view_camera", VarType(int64_t(second ? -5 : -4)));
        MemberSet(view, "window_caption", VarType(StringType()));
    };
    auto* main = new obj_view();
    fill(*main, false);
    a.view_main = main->id;
    auto* second = new obj_view();
    second->show = MemberGet(a, "setting_view_second_show").ToReal();
    fill(*second, true);
    a.view_second = second->id;
    MemberSet(a, "view_move_ani", VarType(int64_t(0)));
    MemberSet(a, "view_move_name", VarType(StringType()));

    MemberSet(a, "view_render_update", VarType(false));
    MemberSet(a, "view_render_first", VarType(true));
    MemberSet(a, "view_fast_active", VarType(false));
    MemberSet(a, "view_fast_delay", VarType(250.0));
    MemberSet(a, "view_fast_scale", VarType(0.5));
    MemberSet(a, "view_control_ratio", VarType(1.0));
    MemberSet(a, "view_control_edit", VarType(int64_t(-4)));
    MemberSet(a, "view_control_hover", VarType(int64_t(-4)));
    MemberSet(a, "view_control_target", VarType(int64_t(-4)));
    MemberSet(a, "view_control_target_matrix", VarType(int64_t(-4)));
    MemberSet(a, "view_control_value", VarType(int64_t(0)));
    MemberSet(a, "view_control_scale_amount", VarType(1.0));
}

void app_startup_interface_world_import() {
    app& a = App("app_startup_interface_world_import");
    VarType args[] = {VarType("worldsettings"),
                      VarType(Asset::IndexByName(QStringLiteral("popup_worldsettings_draw"))),
                      VarType(int64_t(600)),
                      VarType(int64_t(532)),
                      VarType(true),
                      VarType(false),
                      VarType(false),
                      VarType(true),
                      VarType(Asset::IndexByName(QStringLiteral("world_import_apply_settings")))};
    a.popup_worldsettings =
        CallScriptNamed("new_popup", VarArgs(std::begin(args), std::end(args)), "app_startup_interface_world_import").ToInt();
    MemberSet(a, "world_import_surface", VarType(int64_t(-4)));
    MemberSet(a, "world_import_objects", VarType(false));
    a.world_import_target = VarType(int64_t(-4));
    MemberSet(a, "world_import_limit_textbox", VarType(new_textbox_integer()));
    MemberSet(a, "world_import_block_selected", VarType(int64_t(-4)));

    const int64_t blocks = BlockCount();
    // The user's filter: a list of block indexes (the settings file's
    // "filter_list").
    ArrType filter;
    if (const List* saved = DsFindList(VarType(a.setting_world_import_filter_list)))
        for (int64_t i = 0; i < saved->Size(); ++i) filter.Push(saved->Get(i).value);

    auto list = [](const char* script) {
        auto* l = new obj_sortlist();
        MemberSet(*l, "run_script", VarType(true));
        l->script = VarType(Asset::IndexByName(QLatin1String(script)));
        sortlist_column_add(VarType(l->id), VarType("blockfilter"), 0);
        return l;
    };
    obj_sortlist* kept = list("action_world_import_settings_block_select");
    for (int64_t i = 0; i < blocks; ++i) {
        bool filtered = false;
        for (int64_t k = 0; k < filter.length && !filtered; ++k)
            filtered = IsBlockIndex(filter.Get(k), blocks) && filter.Get(k).ToInt() == i;
        if (!filtered) sortlist_add(VarType(kept->id), VarType(i), -1);
    }
    MemberSet(a, "world_import_block_list", VarType(kept->id));
    MemberSet(a, "world_import_filter_selected", VarType(int64_t(-4)));
    obj_sortlist* left = list("action_world_import_settings_filter_select");
    for (int64_t k = 0; k < filter.length; ++k)
        if (IsBlockIndex(filter.Get(k), blocks)) sortlist_add(VarType(left->id), VarType(filter.Get(k).ToInt()), -1);
    MemberSet(a, "filter_filtered_list", VarType(left->id));
    Call("world_import_startup");
}

void app_startup_interface() {
    app& a = App("app_startup_interface");
    const bool encoder = EncoderMode(a);
    if (!encoder) {
        const VarType maximized = Setting("setting_window_maximized");
        CallScriptNamed(
            "window_main_restore",
            {Setting("setting_window_rect"), VarType(maximized.type != VarType::TUndefined && maximized.ToBool())},
            "app_startup_interface");
        window_set_min_width(740);
        window_set_min_height(450);
    }
    Call("app_startup_shortcut_bar");
    app_startup_interface_bench();
    Call("app_startup_interface_timeline");
    app_startup_interface_export();
    app_startup_interface_menus();
    app_startup_interface_settings_menus();
    Call("app_startup_interface_popups");
    app_startup_interface_panels();
    app_startup_interface_tabs();
    Call("tab_window_restore_all");
    app_startup_interface_toolbar();
    app_startup_interface_views();
    Call("workspace_startup");
    app_startup_interface_world_import();
    app_startup_interface_context_menu();
    for (const char* script : {"togglebutton_reset", "textbox_startup", "history_startup", "textfield_group_reset",
                               "background_ground_startup", "background_sky_startup"})
        Call(script);
    if (encoder) {
        Call("project_reset");
        return;
    }
    const bool checks = MemberGet(a, "setting_update_check").ToReal() > 0 && !a.test_mode;
    if (checks) CallScriptNamed("update_check", {VarType(false)}, "app_startup_interface");
    if (checks &&
        environment_get_variable(StringType::FromQString(QStringLiteral("ZB_PHYSICS_TEST"))).ToQString().isEmpty())
        SplashListCheck();
    Call("project_reset");
    Call("recent_scan");
    // The first start: no settings file yet.
    const bool first = !QFileInfo::exists(user_directory_get().ToQString() + QStringLiteral("settings.zbdata"));
    if (obj_popup* welcome =
            static_cast<obj_popup*>(Asset::Find(a.popup_welcome, AssetKey(AssetKind::Object, obj_popup::TypeNumber))))
        welcome->first_start = first;
    if (welcome_should_show(first)) CallScriptNamed("popup_show", {VarType(a.popup_welcome)}, "app_startup_interface");
}

ZB_SCRIPT(app_startup_interface);
ZB_SCRIPT(app_startup_interface_panels);
ZB_SCRIPT(app_startup_interface_toolbar);
ZB_SCRIPT(app_startup_interface_views);
ZB_SCRIPT(app_startup_interface_world_import);

}  // namespace CppProject
