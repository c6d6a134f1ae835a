// list_item_draw: one row of a list drawn in its rectangle and hit-tested in
// the same call: thumbnail, left buttons, icon and name from the left; right
// buttons, right icon, check mark and hint from the right. A clicked row
// with an action queues it for the next step.
#include "scripts/ui/lists/list_model.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/text/ui_text.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>

namespace CppProject {

extern VarType list_item_script;
extern VarType list_item_value;
extern VarType list_item_context;

namespace {

constexpr int64_t CheckIcon = 348;

template <class T>
T* Live(int64_t id) {
    auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }
bool Given(const VarType& v) { return !(v.type == VarType::TString && v.Str()->Length() == 0); }
double ZeroIfNone(const VarType& v) { return v.IsNumeric() && v.ToReal() != -4 ? v.ToReal() : 0; }

// The action buttons of one side, 7 entries each; a clicked one runs its
// script at once. Returns whether the mouse is over one of them.
template <class Place>
bool DrawActions(ScriptScope scope, int64_t actions, double yc, Place place) {
    const List* list = actions == -4 ? nullptr : DsFindList(VarType(actions));
    if (!list) return false;
    bool over = false;
    for (int64_t i = 0; i + 6 < list->Size(); i += 7) {
        auto at = [&](int64_t k) { return list->Get(i + k).value; };
        const double bx = place(i == 0);
        if (draw_button_icon(scope, at(0), bx, yc - 10, 20, 20, at(1), at(3).ToInt(), VarType(int64_t(-4)), VarType(false),
                             at(5), at(6).ToInt()) > 0)
            RunScript(scope, at(4), {at(2)});
        over = over || app_mouse_box(bx, yc - 10, 20, 20, VarType(StringType()));
    }
    return over;
}

}  // namespace

bool list_item_draw(ScriptScope scope, int64_t item, double x, double y, double w, double h, bool active,
                    const VarType& marginArg, const VarType& indentArg, bool animate) {
    app* a = AppInstance;
    obj_list_item* r = Live<obj_list_item>(item);
    if (!a || !r) return false;
    const obj_list* list = r->list == -4 ? nullptr : Live<obj_list>(r->list);

    const VarType name = list && list->translate ? TextOf(r->name) : r->name;
    if (r->ticked.ToReal() > 0) active = true;

    const double ax = a->content_x.ToReal(), ay = a->content_y.ToReal();
    if (x + w < ax || x > ax + a->content_width.ToReal() || y + h < ay || y > ay + a->content_height.ToReal())
        return false;
    if (list && list->update) return false;
    r->draw_x = VarType(x);
    r->draw_y = VarType(y);
    if (r->divider) draw_divide(x + 4, y - 4, w - 8);

    const bool disabled = r->inactive > 0;
    const bool pressed = IsOn(r->hover) && a->mouse_left && r->interactive;
    int64_t textColour, iconColour;
    double textAlpha, iconAlpha;
    if (animate) {
        MicroSet(VarType(string(VarType(r->id))), VarType(StringType()), IsOn(r->hover), pressed,
                 VarType(active && r->interactive), r->inactive);
        MicroGoals(IsOn(r->hover), pressed, active && r->interactive, disabled);
        const MicroValues m = MicroRead();
        const double t = std::max(m.active, m.press);
        textColour = merge_color(merge_color(color_text_main, color_accent, t), color_text_secondary, m.disabled);
        textAlpha = Mix(Mix(alpha_text_main, alpha_accent, t), alpha_text_tertiary, m.disabled);
        iconColour = merge_color(merge_color(color_text_secondary, color_accent, t), color_text_secondary, m.disabled);
        iconAlpha = Mix(Mix(alpha_text_tertiary, alpha_accent, t), alpha_text_tertiary, m.disabled);
        const int64_t boxColour = merge_color(color_overlay, color_selection, t);
        const double boxAlpha = Mix(Mix(0, alpha_overlay, m.hover), alpha_selection, t);
        draw_box(x, y, w, h, false, VarType(boxColour), boxAlpha);
        const bool clipped = clip_is_active();
        if (clipped) clip_end();
        draw_box_hover(x, y, w, h, m.press);
        if (clipped) clip_begin(0, 0, 0, 0);  // the last clip rectangle again
    } else {
        textColour = color_text_main;
        textAlpha = disabled ? alpha_text_tertiary : alpha_text_main;
        iconColour = color_text_secondary;
        iconAlpha = alpha_text_tertiary;
    }

    bool hovered = app_mouse_box(x, y, w, h, VarType(StringType())) && !disabled && a->content_mouse_on.ToReal() > 0;

    double L = ZeroIfNone(marginArg) + ZeroIfNone(indentArg) + r->indent;
    double R = ZeroIfNone(marginArg);
    double S = h - 8;
    const double I = std::max(S, 24.0);
    const double yc = y + h / 2;

    // Thumbnail: a texture or a sprite, scaled to the square; nothing for a
    // picture without size.
    const bool thumb = r->thumbnail.ToReal() > 0;
    if (thumb) {
        L += 4;
        const int64_t tex = r->thumbnail.ToInt();
        if (r->thumbnail_box) draw_box(x + L, yc - S / 2, S, S, false, VarType(color_level_middle), 1);
        const double tw = sprite_exists(tex) ? double(sprite_get_width(tex)) : 0;
        const double th = sprite_exists(tex) ? double(sprite_get_height(tex)) : 0;
        if (tw > 0 && th > 0 && S > 0) {
            const bool filter = S < th;
            if (filter) gpu_set_tex_filter(true);
            VarType args[7] = {VarType(tex), VarType(x + L), VarType(yc - S / 2), VarType(S / tw), VarType(S / th),
                               r->thumbnail_blend, r->thumbnail_alpha};
            draw_texture(VarArgs(args, args + 7));
            gpu_set_tex_filter(false);
        }
        if (h > 24) S -= 4;
        L += S;
    }

    if (DrawActions(scope, r->actions_left, yc, [&](bool first) {
            if (!first || thumb) L += 4;
            const double at = x + L;
            L += 20;
            return at;
        }))
        hovered = false;

    const int64_t icon = r->icon_left.IsNumeric() ? r->icon_left.ToInt() : -4;
    if (icon != -4 && icon != -1) {
        L += 4;
        Image(uiSprites.icons, icon, x + L + I / 2, yc, 1, 1, iconColour, iconAlpha);
        L += I - 4;
    }

    if (DrawActions(scope, r->actions_right, yc, [&](bool) {
            R += 4;
            const double at = x + w - R - 20;
            R += 16;
            return at;
        }))
        hovered = false;

    if (r->icon_right != -4) {
        R += 4;
        if (r->icon_right != -1) Image(uiSprites.icons, r->icon_right, x + w - R - I / 2, yc, 1, 1, iconColour, iconAlpha);
        R += 24;
    }
    if (list && list->show_ticks && active) {
        R += 4;
        Image(uiSprites.icons, CheckIcon, x + w - R - I / 2, yc, 1, 1, iconColour, iconAlpha);
        R += 24;
    }
    if (Given(r->caption)) {
        R += 8;
        const int64_t font = a->font_regular_small;
        Label(string(r->caption), x + w - R, yc, 2, 1, color_text_secondary, alpha_text_tertiary, font);
        R += string_width_font(r->caption, font);
    }

    L += h <= 24 ? 8 : thumb ? 12 : icon == -4 ? 8 : 12;

    const int64_t font = a->font_regular;
    const double available = w - (L + R) - 8;
    draw_set_font(font);
    const VarType shown = string_limit(name, VarType(available), StringType::FromQString(QStringLiteral("...")));
    Label(string(shown), x + L, yc, 0, 1, textColour, textAlpha, font);
    if (name.type == VarType::TString && string_width_font(name, font) > available) tip_set(name, x, y, w, h, true);

    r->hover = VarType(hovered);
    if (hovered && r->interactive) a->mouse_cursor = CursorHand;

    if (r->script.ToReal() > 0 && hovered && a->mouse_left_released) {
        list_item_script = r->script;
        list_item_value = r->value;
        list_item_context = a->context_menu_value;
        return true;
    }
    return false;
}

ZB_SCRIPT(list_item_draw, false, 0, 0, true);

}  // namespace CppProject
