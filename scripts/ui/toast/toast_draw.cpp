// Drawing one toast: its frame, countdown bar, icon and text, its action
// buttons or close button; its size for the next frame and the self-dismissal
// once its lifetime has run out.
#include "scripts/ui/toast/toast.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr double NeverDismiss = 100000000;
constexpr int64_t CloseIcon = 64;
constexpr const char* Where = "CppProject::toast_draw";

// The kind's colour among the theme's four note colours.
int64_t KindColour(const VarType& kind) {
    const obj_theme* theme = CurrentTheme();
    const int64_t k = kind.IsNumeric() ? kind.ToInt() : -1;
    if (!theme || k < 0 || k >= theme->theme_colors.length) return color_text_secondary;
    return theme->theme_colors.Get(k).ToInt();
}

double Ease(double value) {
    return CallScriptNamed("ease", {VarType(ZB_LIT("easeoutcirc")), VarType(value)}, Where).ToReal();
}

}  // namespace

void toast_draw(const VarType& toast) {
    if (!AppInstance) FatalError(QStringLiteral("toast_draw: the app object does not exist"));
    app& a = *AppInstance;
    auto* found = toast.IsNumeric()
                      ? static_cast<obj_toast*>(Asset::Find(toast.ToInt(), AssetKey(AssetKind::Object, obj_toast::TypeNumber)))
                      : nullptr;
    if (!found || !found->IsLive()) return;
    obj_toast& t = *found;
    const StringType id = string(VarType(t.id));
    microAnimations.prefix = id;
    const int64_t c = KindColour(t.variant_value);
    const double e = Ease(t.toast_alpha);

    // The size is the one the previous draw measured; a fading toast drifts
    // left.
    const double cx = std::floor(a.window_width * 0.5 - t.toast_width * 0.5) + 32 * e;
    const double cy = t.toast_x, cw = t.toast_width, ch = t.toast_height;
    a.content_x = VarType(cx);
    a.content_y = VarType(cy);
    a.content_width = VarType(cw);
    a.content_height = VarType(ch);
    const bool on = app_mouse_box(cx, cy, cw, ch, VarType(StringType())) && t.toast_alpha == 1;
    a.content_mouse_on = VarType(on);
    // The countdown starts over when the mouse leaves.
    if (!on && IsOn(t.mouse_on)) t.time_created = current_time();
    if (on) a.toast_mouse_on = true;
    t.mouse_on = VarType(on);

    a.layout_x_start = VarType(cx);
    a.layout_x = VarType(cx);
    a.layout_y_start = VarType(cy);
    a.layout_y = VarType(cy);
    a.layout_width = VarType(cw);
    a.layout_height = VarType(ch);

    draw_box(cx, cy, cw, ch, false, VarType(color_level_top), 1);
    draw_outline(cx, cy, cw, ch, 1, VarType(c), 1, false);
    draw_dropshadow(cx, cy, cw, ch, VarType(Black), 1);
    const double elapsed = double(current_time() - t.time_created);
    if (!on && t.dismiss_time != NeverDismiss)
        draw_box(cx, cy + ch - 3, cw * (1 - elapsed / (t.dismiss_time * 1000)), 2, false, VarType(c), 1);

    double x = cx + 8;
    a.layout_y = VarType(cy + 8);
    Image(uiSprites.icons, t.icon.IsNumeric() ? t.icon.ToInt() : 154, x + 12, cy + ch * 0.5, 1, 1, c, 1);
    x += 32;
    draw_set_font(a.font_regular);
    Label(string(t.text), x, cy + ch * 0.5, 0, 1, color_text_main, 0.9);
    const double tw = double(string_width(string(t.text)));
    x += tw + 16;

    const ScriptScope scope(&a, -4);
    auto closeButton = [&](double bx) {
        if (draw_button_icon(scope, VarType(id + ZB_LIT("close")), bx, cy + ch * 0.5 - 12, 24, 24, VarType(false),
                             CloseIcon, VarType(int64_t(-4)), VarType(false), VarType(StringType()), uiSprites.icons) > 0)
            t.removed = true;
    };
    const int64_t entries = ds_list_size(t.actions);
    const int64_t n = entries / 3;
    if (n == 0) {
        closeButton(x);
        t.toast_width = tw + 88;
        t.toast_height = 40;
    } else {
        draw_set_font(a.font_bold);
        double bw = 0;
        for (int64_t i = 0; i < n; ++i)
            bw = std::max(bw, double(string_width(TextGet(ds_list_find_value(t.actions, i * 3)))) + 24);
        double y = n == 1 ? cy + 4 : cy;
        for (int64_t i = 0; i < n; ++i) {
            const VarType name = ds_list_find_value(t.actions, i * 3);
            if (draw_button_label(scope, name, x, y, bw, -4, 2, VarType(int64_t(-4)), 0, VarType(false),
                                  VarType(StringType())) > 0) {
                a.toast_script = ds_list_find_value(t.actions, i * 3 + 1);
                a.toast_value = ds_list_find_value(t.actions, i * 3 + 2);
                t.removed = true;
            }
            if (n >= 2 && i > 0) draw_divide(x, y, bw);
            y += 32;
        }
        if (n >= 2) {
            draw_divide_vertical(x, cy + 1, ch - 2);
            draw_divide_vertical(x + bw + 1, cy + 1, ch - 2);
        }
        closeButton(x + bw + 8);
        t.toast_width = tw + 56 + bw + 40;
        t.toast_height = n == 1 ? 40 : double(n) * 32;
    }

    if (!IsOn(t.mouse_on) && t.dismiss_time != NeverDismiss && elapsed > t.dismiss_time * 1000) t.removed = true;
    microAnimations.prefix = StringType();
}

ZB_SCRIPT(toast_draw);

}  // namespace CppProject
