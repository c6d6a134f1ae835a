// The transition picker: the transitions as a grid of preview buttons under
// group headings, the content of a drop-down menu, a context-menu level or a
// view-settings menu. A click applies the transition to the selected
// keyframes and closes the menu holding the grid.
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

extern int64_t transition_list __attribute__((weak));

namespace {

constexpr double Pitch = 46;

int64_t Transitions() { return &transition_list ? transition_list : -4; }

enum class Group { Other, EaseIn, EaseOut, EaseInOut, BezierCurve };

bool InGroup(Group g, const QString& n) {
    switch (g) {
        case Group::Other:
            return !n.contains(QLatin1String("ease"));
        case Group::EaseIn:
            return n.contains(QLatin1String("easein")) && !n.contains(QLatin1String("easeinout"));
        case Group::EaseOut:
            return n.contains(QLatin1String("easeout")) && !n.contains(QLatin1String("easeinout"));
        case Group::EaseInOut:
            return n.contains(QLatin1String("easeinout"));
        case Group::BezierCurve:
            return n.contains(QLatin1String("bezier")) || n == QLatin1String("curve");
    }
    return false;
}

const char* Heading(Group g) {
    switch (g) {
        case Group::EaseIn:
            return "transitionmenueasein";
        case Group::EaseOut:
            return "transitionmenueaseout";
        case Group::EaseInOut:
            return "transitionmenueaseinout";
        default:
            return "transitionmenuother";
    }
}

// Which member of the timeline tab a single-family picker remembers its
// choice in; null for the whole picker.
using Remember = VarType obj_tab::*;

VarType Picker(double x, double width, double y, std::initializer_list<Group> groups, Remember remember) {
    app& a = *AppInstance;
    a.layout_x_start = VarType(x + 12);
    a.layout_x = a.layout_x_start;
    a.layout_y_start = VarType(y);
    a.layout_y = VarType(y + 12);
    VarType chosen(int64_t(-4));
    const double start = x + 12;
    double lx = start, ly = y + 12;
    for (Group g : groups) {
        ly += 14;
        Label(string(TextOf(VarType(Heading(g)))), lx, ly, 0, 2, color_text_secondary, alpha_text_tertiary,
              a.font_medium_small);
        ly += 12;
        for (int64_t i = 0; i < ds_list_size(Transitions()); ++i) {
            const VarType name = ds_list_find_value(Transitions(), i);
            if (!InGroup(g, string(name).ToQString())) continue;
            if (lx + Pitch > x + width) {
                lx = start;
                ly += Pitch;
            }
            a.layout_x = VarType(lx);
            a.layout_y = VarType(ly);
            if (CallScriptNamed("draw_button_transition", {VarType(lx), VarType(ly), name}, "menu_transitions").ToReal() > 0)
                chosen = name;
            lx += Pitch;
        }
        lx = start;
        ly += Pitch;
    }
    a.layout_x = VarType(lx);
    a.layout_y = VarType(ly);
    if (chosen.IsNumeric() && chosen.ToInt() == -4) return chosen;

    CallScriptNamed("action_tl_frame_transition", {chosen}, "menu_transitions");
    if (remember)
        if (Object* o = static_cast<Object*>(Asset::Find(a.timeline_tab.ToInt(), AssetKey(AssetKind::Object, obj_tab::TypeNumber))))
            static_cast<obj_tab*>(o)->*remember = chosen;
    const bool contextOpen = !(a.context_menu_name.type == VarType::TString && a.context_menu_name.Str()->Length() == 0);
    if (a.settings_menu_name.Length() > 0) {
        a.settings_menu_ani_type = StringType::FromCStr("hide");
        a.settings_menu_ani = VarType(a.settings_menu_custom ? 0.01 : 1.0);
        a.interface_busy = VarType(StringType());
    } else if (contextOpen) {
        CallScriptNamed("context_menu_close", {}, "menu_transitions");
        app_mouse_clear();
    } else if (Object* o = static_cast<Object*>(
                   Asset::Find(a.menu_current.ToInt(), AssetKey(AssetKind::Object, obj_menu::TypeNumber)))) {
        // Outside any menu (no menu being drawn) the choice is applied and
        // there is nothing to close.
        auto* m = static_cast<obj_menu*>(o);
        m->menu_ani = VarType(int64_t(1));
        m->menu_ani_type = StringType::FromCStr("hide");
        a.interface_busy = VarType(StringType());
    }
    return VarType(true);
}

}  // namespace

VarType menu_transitions(double x, double y, double width, double) {
    return Picker(x, width, y, {Group::Other, Group::EaseIn, Group::EaseOut, Group::EaseInOut}, nullptr);
}
VarType menu_transition_easein(double x, double y, double width, double) {
    return Picker(x, width, y, {Group::EaseIn}, &obj_tab::transition_easein);
}
VarType menu_transition_easeout(double x, double y, double width, double) {
    return Picker(x, width, y, {Group::EaseOut}, &obj_tab::transition_easeout);
}
VarType menu_transition_easeinout(double x, double y, double width, double) {
    return Picker(x, width, y, {Group::EaseInOut, Group::BezierCurve}, &obj_tab::transition_easeinout);
}

namespace {
template <VarType (*P)(double, double, double, double)>
void InSettingsMenu() {
    const app& a = *AppInstance;
    P(a.content_x.ToReal(), a.content_y.ToReal(), a.settings_menu_width.ToReal(), a.settings_menu_height.ToReal());
}
}  // namespace

void menu_settings_transitions() { InSettingsMenu<menu_transitions>(); }
void menu_settings_transition_easein() { InSettingsMenu<menu_transition_easein>(); }
void menu_settings_transition_easeout() { InSettingsMenu<menu_transition_easeout>(); }
void menu_settings_transition_easeinout() { InSettingsMenu<menu_transition_easeinout>(); }

ZB_SCRIPT(menu_transitions);
ZB_SCRIPT(menu_transition_easein);
ZB_SCRIPT(menu_transition_easeout);
ZB_SCRIPT(menu_transition_easeinout);
ZB_SCRIPT(menu_settings_transitions);
ZB_SCRIPT(menu_settings_transition_easein);
ZB_SCRIPT(menu_settings_transition_easeout);
ZB_SCRIPT(menu_settings_transition_easeinout);

}  // namespace CppProject
