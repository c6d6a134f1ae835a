// The toolbar's strip and its menu buttons.
#include "scripts/ui/toolbar/toolbar.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/context_menu/context_menu.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::toolbar_draw";
constexpr double ButtonHeight = 28;

// The project the time stamp was taken for: a newly opened project starts
// counting from its opening, not from the previous project's last frame.
StringType stampedProject;

bool Filled(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() > 0; }

double Width(const char* id) { return double(string_width(TextGet(VarType(StringType::FromCStr(id))))); }

// Adds the time since the last frame to the project's worked time. The stamp
// is 0 outside advanced mode and after a project change, so switching the
// mode on or opening a project never counts the time before it.
void AccumulateWorkedTime(app& a) {
    const StringType project = string(a.project_file);
    if (!(project == stampedProject)) {
        stampedProject = project;
        a.time_elapsed_stamp = 0;
    }
    const int64_t now = current_time();
    if (a.time_elapsed_stamp > 0) {
        const double worked = a.project_time_elapsed.IsNumeric() ? a.project_time_elapsed.ToReal() : 0;
        a.project_time_elapsed = VarType(worked + double(now - a.time_elapsed_stamp));
    }
    a.time_elapsed_stamp = now;
}

}  // namespace

StringType toolbar_time_text(double t) {
    const auto whole = [](double v) { return string(VarType(std::floor(v))); };
    return whole(t / 3600000) + ZB_LIT(" Hour ") + whole(std::fmod(t, 3600000) / 60000) + ZB_LIT(" Minutes ") +
           whole(std::fmod(t, 60000) / 1000) + ZB_LIT(" Seconds");
}

bool toolbar_draw_button(const VarType& name, double x, double y, double width, bool opensMenu) {
    app& a = *AppInstance;
    if (a.interface_busy == VarType(ZB_LIT("contextmenu"))) a.interface_busy = VarType(StringType());
    const ScriptScope scope(&a, -4);
    const bool clicked = draw_button_label(scope, name, x, y, width, -4, 3, VarType(int64_t(-4)), 0, VarType(false),
                                           VarType(StringType())) > 0;
    // With a toolbar menu open, the pointer on another button switches to
    // its menu.
    const bool switching = Filled(a.context_menu_name) && !(a.context_menu_name == name) &&
                           app_mouse_box(x, y, width, ButtonHeight, VarType(StringType())) && a.toolbar_menu;
    if ((clicked || switching) && opensMenu) {
        double start = 0;
        if (a.toolbar_menu && a.context_menu_level_amount > 0)
            if (const obj_context_menu_level* root = ContextMenuRoot()) start = root->open_amount.ToReal();
        context_menu_close();
        app_mouse_clear();
        a.toolbar_menu = true;
        a.context_menu_name = name;
        a.context_menu_axis_edit = axis_edit;
        a.context_menu_busy_prev = a.interface_busy;
        a.interface_busy = VarType(ZB_LIT("contextmenu"));
        a.context_menu_group = a.context_menu_group_temp;
        a.context_menu_ani_type = StringType();
        const int64_t font = draw_get_font();
        const int64_t root = context_menu_add_level(name, x - 1, a.toolbar_size + y - 1, VarType(int64_t(-4)));
        if (auto* level = static_cast<obj_context_menu_level*>(
                Asset::Find(root, AssetKey(AssetKind::Object, obj_context_menu_level::TypeNumber))))
            level->open_amount = VarType(start);
        if (draw_get_font() != font) draw_set_font(font);
    }
    // The open menu's button stays lit.
    if (a.context_menu_name == name) MicroGoals(true, false, false);
    if (Filled(a.context_menu_name)) a.interface_busy = VarType(ZB_LIT("contextmenu"));
    return clicked;
}

void toolbar_draw() {
    app& a = *AppInstance;
    a.content_x = VarType(0.0);
    a.content_y = VarType(0.0);
    a.content_width = VarType(a.window_width);
    a.content_height = VarType(a.toolbar_size);
    a.content_mouse_on = VarType(app_mouse_box(0, 0, a.window_width, a.toolbar_size, VarType(StringType())) &&
                                 !a.popup_mouse_on && !a.toast_mouse_on && !a.context_menu_mouse_on);
    a.layout_x = VarType(10.0);
    a.layout_y = VarType(0.0);

    draw_box(0, 0, a.window_width, a.toolbar_size, false, VarType(color_level_top), 1);
    draw_divide(0, a.toolbar_size, a.window_width);
    draw_gradient(0, a.toolbar_size, a.window_width, 5, Black, 0.1, 0.1, 0, 0);
    draw_set_font(a.font_regular);

    std::vector<const char*> menus{"toolbarfile"};
    if (a.current_screen.Length() == 0) menus.insert(menus.end(), {"toolbaredit", "toolbarrender"});
    menus.insert(menus.end(), {"toolbarview", "toolbarhelp"});
    for (const char* id : menus) {
        const double w = Width(id) + 16;
        toolbar_draw_button(VarType(StringType::FromCStr(id)), a.layout_x.ToReal(), a.layout_y.ToReal(), w, true);
        a.layout_x = VarType(a.layout_x.ToReal() + w);
    }
    a.layout_x = VarType(a.layout_x.ToReal() + 8);
    Label(TextGet(VarType(ZB_LIT("toolbarbackup"))), a.layout_x.ToReal(), a.layout_y.ToReal() + 22, 0, 2,
          color_text_secondary, 0.6 * std::clamp(a.backup_notice, 0.0, 1.0), a.font_regular);
    CallScriptNamed("workspace_bar_draw",
                    {VarType(a.layout_x.ToReal() + (a.backup_notice > 0 ? Width("toolbarbackup") : 0))}, Where);
    draw_set_font(a.font_regular);

    if (a.setting_advanced_mode > 0) {
        AccumulateWorkedTime(a);
        const double t = a.project_time_elapsed.IsNumeric() ? a.project_time_elapsed.ToReal() : 0;
        Label(toolbar_time_text(t), a.window_width - 10, a.layout_y.ToReal() + 22, 2, 2, color_text_secondary,
              0.6 * 0.3, a.font_regular);
    } else {
        a.time_elapsed_stamp = 0;
        if (draw_button_label(ScriptScope(&a, -4), VarType(ZB_LIT("toolbarsimplemode")), a.window_width - 10,
                              a.layout_y.ToReal(), -4, -4, 3, VarType(int64_t(-4)), 2, VarType(false),
                              VarType(StringType())) > 0)
            CallScriptNamed("popup_show", {VarType(a.popup_advanced)}, Where);
    }
}

ZB_SCRIPT(toolbar_draw);
ZB_SCRIPT(toolbar_draw_button, true);

}  // namespace CppProject
