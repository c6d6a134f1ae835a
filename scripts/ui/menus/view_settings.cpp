// The panels of the viewport's view-settings menus: grid and composition
// guide, overlays, the render pass shown, render scaling with the preview
// resolution, and snapping. Each draws its rows at the layout cursor and
// sets the menu's width for the next frame from its own labels.
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace CppProject {

extern int64_t composition_guide_list __attribute__((weak));
extern int64_t render_pass_list __attribute__((weak));

namespace {

constexpr const char* Caller = "view settings menu";

VarType Int(int64_t v) { return VarType(v); }
VarType Id(const char* id) { return VarType(id); }
VarType Empty() { return VarType(StringType()); }
VarType ScriptIndex(const char* name) { return Int(ScriptNamed(name, Caller).index); }
void Call(const char* name, std::initializer_list<VarType> args) { CallScriptNamed(name, args, Caller); }

double Widest(std::initializer_list<const char*> ids) {
    ArrType names;
    for (const char* id : ids) names.Push(VarType(id));
    return CallScriptNamed("text_max_width", {VarType(names)}, Caller).ToReal();
}

app& App() { return *AppInstance; }
VarType X() { return App().layout_x; }
VarType Y() { return App().layout_y; }

void Dragger(const char* id, const VarType& value, double min, double max, double def, double speed, double snap,
             int64_t textbox, const char* action) {
    Call("tab_control_dragger", {});
    Call("draw_dragger", {Id(id), X(), Y(), VarType(74.0), value, VarType(speed), VarType(min), VarType(max),
                          VarType(def), VarType(snap), Int(textbox), ScriptIndex(action), Int(-4), VarType(true),
                          VarType(false), Empty()});
    Call("tab_next", {});
}

void Switch(const char* id, const VarType& value, const char* action, const char* tip) {
    Call("tab_control_switch", {});
    Call("draw_switch", {Id(id), X(), Y(), value, ScriptIndex(action), Empty(), VarType(false),
                         tip ? Id(tip) : Empty(), VarType(true)});
    Call("tab_next", {});
}

void MenuButton(const char* name, const VarType& value, const VarType& caption, const char* action) {
    Call("tab_control_menu", {});
    Call("draw_button_menu", {Id(name), Int(0), X(), Y(), App().layout_width, VarType(24.0), value, caption,
                              ScriptIndex(action)});
    Call("tab_next", {});
}

VarType Caption(const QString& prefix, int64_t* list, const VarType& index) {
    const VarType entry = ds_list_find_value(list ? *list : -4, index.IsNumeric() ? index.ToInt() : 0);
    return TextOf(VarType(StringType::FromQString(prefix + string(entry).ToQString())));
}

}  // namespace

void menu_grid_settings() {
    app& a = App();
    draw_set_font(a.font_bold);
    const double fields = Widest({"viewgridrows", "viewgridcolumns"}) + 90;
    const double guideWidth = Widest({"viewcompositionguide"}) + 156;
    MenuButton("viewcompositionguide", a.project_composition_guide,
               Caption(QStringLiteral("viewcompositionguidetype"), &composition_guide_list, a.project_composition_guide),
               "action_project_composition_guide");
    const int64_t guide = a.project_composition_guide.ToInt();
    if (guide == 0)
        Dragger("viewgridcolumns", a.project_grid_columns, 1, 10, 3, 0.05, 1, a.textbox_grid_columns,
                "action_project_grid_columns");
    if (guide == 0 || guide == 3)
        Dragger("viewgridrows", a.project_grid_rows, 1, 10, 3, 0.05, 1, a.textbox_grid_rows, "action_project_grid_rows");
    Call("tab_control_meter", {});
    Call("draw_meter", {Id("viewgridalpha"), X(), Y(), a.layout_width, VarType(std::round(a.project_grid_alpha.ToReal() * 100)),
                        Int(0), Int(100), Int(80), Int(1), Int(a.textbox_grid_alpha),
                        ScriptIndex("action_project_grid_alpha"), Empty(), VarType(false)});
    Call("tab_next", {});
    a.settings_menu_width = VarType(std::max(fields, guideWidth) + 24);
}

void menu_overlay_settings() {
    app& a = App();
    draw_set_font(a.font_bold);
    const double labels =
        Widest({"viewoverlayslight", "viewoverlaysparticle", "viewoverlayspath", "viewoverlaysbones", "viewoverlaysnavigation"});
    Switch("viewoverlayslight", a.setting_overlay_show_light, "action_setting_overlay_show_light", nullptr);
    Switch("viewoverlaysparticle", a.setting_overlay_show_particle, "action_setting_overlay_show_particle", nullptr);
    Switch("viewoverlayspath", a.setting_overlay_show_path, "action_setting_overlay_show_path", nullptr);
    Switch("viewoverlaysguides", a.setting_overlay_show_guides, "action_setting_overlay_show_guides", nullptr);
    Switch("viewoverlaysbones", a.setting_overlay_show_bones, "action_setting_overlay_show_bones", "viewoverlaysbonestip");
    Switch("viewoverlaysnavigation", a.setting_overlay_nav_gizmo, "action_setting_overlay_nav_gizmo",
           "viewoverlaysnavigationtip");
    a.settings_menu_width = VarType(labels + 68 + 24);
}

void menu_quality_settings() {
    app& a = App();
    draw_set_font(a.font_bold);
    MenuButton("viewmodepass", VarType(a.project_render_pass),
               Caption(QStringLiteral("viewmodepass"), &render_pass_list, VarType(a.project_render_pass)),
               "action_project_render_pass");
    a.settings_menu_width = VarType(std::max(176.0, Widest({"viewmodepass"}) + 16) + 24);
}

void menu_scaling_settings() {
    app& a = App();
    draw_set_font(a.font_bold);
    Dragger("viewrenderscalingdrag", VarType(a.setting_view_scaling), 0.35, 2, 1, 0.001, 0.000001, a.textbox_view_scaling,
            "action_setting_scaling");
    Call("tab_control_togglebutton", {});
    for (const auto& [id, value] : {std::pair{"viewpreviewres100", 1.0}, std::pair{"viewpreviewres75", 0.75},
                                    std::pair{"viewpreviewres50", 0.5}, std::pair{"viewpreviewres25", 0.25}})
        Call("togglebutton_add", {Id(id), Int(-4), VarType(value), VarType(a.setting_view_preview_res == value),
                                  ScriptIndex("action_setting_view_preview_res")});
    Call("draw_togglebutton", {Id("viewpreviewres"), X(), Y()});
    Call("tab_next", {});
    a.settings_menu_width = VarType(std::max(Widest({"viewrenderscalingdrag"}) + 90, 230.0) + 24);
}

void menu_snap_settings() {
    app& a = App();
    draw_set_font(a.font_bold);
    const double fields = Widest({"viewsnapmove", "viewsnaprotate", "viewsnapscale"}) + 90;
    const double switchWidth = Widest({"viewsnapabsolute"}) + 68;
    Dragger("viewsnapmove", VarType(a.setting_snap_size_position), 0.000001, 100000000, 1, 0.01, 0.000001,
            a.textbox_snap_position, "action_setting_snap_size_position");
    Dragger("viewsnaprotate", VarType(a.setting_snap_size_rotation), 0.000001, 100000000, 15, 0.01, 0.000001,
            a.textbox_snap_rotation, "action_setting_snap_size_rotation");
    Dragger("viewsnapscale", VarType(a.setting_snap_size_scale), 0.000001, 100000000, 0.25, 0.01, 0.000001,
            a.textbox_snap_scale, "action_setting_snap_size_scale");
    draw_divide(a.content_x.ToReal(), a.layout_y.ToReal(), a.content_width.ToReal());
    a.layout_y = VarType(a.layout_y.ToReal() + 8);
    Switch("viewsnapabsolute", a.setting_snap_absolute, "action_setting_snap_absolute", "viewsnapabsolutetip");
    a.settings_menu_width = VarType(std::max(fields, switchWidth) + 24);
}

ZB_SCRIPT(menu_grid_settings);
ZB_SCRIPT(menu_overlay_settings);
ZB_SCRIPT(menu_quality_settings);
ZB_SCRIPT(menu_scaling_settings);
ZB_SCRIPT(menu_snap_settings);

}  // namespace CppProject
