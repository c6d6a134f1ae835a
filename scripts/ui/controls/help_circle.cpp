// Small controls: the help circle beside a caption, the loading bar, the
// colour swatch button and the cell of the keyframe-transition picker.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>

namespace CppProject {

// The circle keeps the calling control's micro-animation current and its
// published values, so the control can go on drawing from them.
double draw_help_circle(const VarType& textId, double x, double y, bool disabled, const VarType& name) {
    app* a = AppInstance;
    if (!a) return 0;
    const char* self = "CppProject::draw_help_circle";
    const StringType help = IsEmptyText(textId) ? StringType() : TextGet(textId);
    const VarType full = CallScriptNamed("edu_tip_join", {VarType(help), name}, self);
    if (full.ToStr().Length() == 0) return 0;
    const VarType key = IsEmptyText(textId)
                            ? VarType(StringType::FromQString(QStringLiteral("edu") + name.ToStr().ToQString()))
                            : textId;

    const int64_t savedCurrent = microAnimations.current;
    const VarType savedValues = microAnimations.result;
    const bool mouseon = !disabled && ControlHover(x, y, 20, 20);
    MicroSet(key, VarType(int64_t(-4)), mouseon, false, VarType(false));
    const MicroValues m = MicroRead();
    Image(uiSprites.icons, 155, x + 10, y + 10, 1, 1, Merge(color_text_tertiary, color_text_secondary, m.hover),
          Lerp(alpha_text_tertiary, alpha_text_secondary, m.hover) * Lerp(1, 0.5, m.disabled));
    if (!disabled) {
        const bool demo = !(a->edu_tip_key.Length() == 0) && name.type == VarType::TString && name.ToStr() == a->edu_tip_key;
        if (demo) {
            a->tip_keep_full = true;
            tip_set(full, x, y, 20, 20, false);
        } else if (!(a->help_popup_text == full)) {
            const bool eduOnly = key.ToStr().ToQString().startsWith(QLatin1String("edu"));
            tip_set(VarType(eduOnly ? TextGet(VarType("helppopupclickmore")) : TextGet(textId)), x, y, 20, 20, true);
        }
        if (mouseon) {
            a->mouse_cursor = CursorHand;
            if (a->mouse_left_released) {
                CallScriptNamed("help_popup_open", {full, VarType(x + 10), VarType(y + 24)}, self);
                app_mouse_clear();
            }
        }
    }
    VarType goals[5] = {VarType(mouseon), VarType(false), VarType(false), VarType(disabled), VarType(0.0)};
    microani_update(VarArgs(goals, goals + 5));
    microAnimations.current = savedCurrent;
    microAnimations.result = savedValues;
    return 0;
}

// The fill is held to the track: a progress outside 0..1 (or not a number)
// would draw past the bar's ends.
double draw_loading_bar(double x, double y, double width, double height, double progress, const VarType& caption,
                        const VarType& right) {
    const app* a = AppInstance;
    if (!a) return 0;
    y += 8;
    Label(string(caption), x, y, 0, 1, color_text_main, alpha_text_main, a->font_regular);
    Label(string(right), x + width, y, 2, 1, color_text_secondary, alpha_text_secondary, a->font_regular);
    y += 16;
    const double fill = progress > 0 ? std::min(progress, 1.0) : 0;
    draw_box(x, y, width, height, false, VarType(color_border), alpha_border);
    draw_box(x, y, width * fill, height, false, VarType(color_accent), 1);
    return 0;
}

bool draw_button_swatch(double x, double y, double width, double height, const VarType& tooltip, int64_t colour) {
    app* a = AppInstance;
    if (!a || OutsideContent(x, y, width, height)) return false;
    const bool mouseon = ControlHover(x, y, width, height);
    const bool pressed = mouseon && a->mouse_left;
    if (mouseon) a->mouse_cursor = CursorHand;
    MicroSet(tooltip, VarType(int64_t(-4)), mouseon, pressed, VarType(false));
    MicroGoals(mouseon, pressed, false);
    const MicroValues m = MicroRead();
    tip_set(VarType(TextGet(tooltip)), x, y, width, height, true);
    draw_box(x, y, width, height, false, VarType(colour), 1);
    draw_outline(x, y, width, height, 1, VarType(Black), 0.1, true);
    draw_box(x, y, width, height, false, VarType(Merge(White, Black, m.press)),
             Lerp(Lerp(0, 0.17, m.hover * (1 - m.press)), 0.2, m.press));
    draw_box_hover(x, y, width, height, m.hover);
    return mouseon && a->mouse_left_released;
}

// One cell of the transition picker: the preview of the transition's family,
// marked while the edited keyframe uses that transition.
double draw_button_transition(ScriptScope scope, double x, double y, const VarType& transition) {
    const app* a = AppInstance;
    if (!a) return 0;
    const char* self = "CppProject::draw_button_transition";
    const QString name = transition.ToStr().ToQString();
    const bool active =
        tl_edit != -4 && CallScriptNamed("tl_edit_transition_shown", {}, self).ToStr().ToQString() == name;
    QString picture = name;
    if (name != QLatin1String("linear") && name != QLatin1String("instant") && name != QLatin1String("bezier") &&
        name != QLatin1String("curve")) {
        picture.replace(QLatin1String("easeinout"), QString());
        picture.replace(QLatin1String("easein"), QString());
        picture.replace(QLatin1String("easeout"), QString());
        picture.prepend(QLatin1String("ease"));
    }
    if (name == QLatin1String("bezier") && !(a->setting_advanced_mode > 0)) return 0;
    const auto* map = static_cast<Map*>(Asset::FindValue(a->transition_texture_map, AssetKey(AssetKind::Map)));
    const int64_t sprite = map ? map->Find(VarType(StringType::FromQString(picture))).ToInt() : int64_t(-4);
    return draw_button_icon(std::move(scope), VarType(StringType::FromQString(QStringLiteral("menu") + name)), x, y, 36,
                            36, VarType(active), -4, VarType(int64_t(-4)), VarType(false),
                            VarType(StringType::FromQString(QStringLiteral("transition") + name)), sprite);
}

ZB_SCRIPT(draw_help_circle, "");
ZB_SCRIPT(draw_loading_bar, "");
ZB_SCRIPT(draw_button_swatch);
ZB_SCRIPT(draw_button_transition);

}  // namespace CppProject
