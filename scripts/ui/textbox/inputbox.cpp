// draw_inputbox: the framed one-line field round a text box, with its hover
// and focus animation, icons, placeholder and disabled look.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/textbox/textbox.h"
#include "scripts/ui/textbox/textbox_controls.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::draw_inputbox";

}  // namespace

bool FlagOn(const VarType& v) { return v.type == VarType::TString || v.ToReal() > 0; }

MicroAmounts ControlMicroSet(const VarType& key, const VarType& script, bool hover, bool press, bool active,
                             bool disabled) {
    CallScriptNamed("microani_set",
                    {key, script, VarType(hover), VarType(press), VarType(active), VarType(disabled), VarType(1.5),
                     VarType(int64_t(0)), VarType(int64_t(0))},
                    Where);
    const VarType& r = microAnimations.result;
    return {ArrayElement(r, 0).ToReal(), ArrayElement(r, 2).ToReal(), ArrayElement(r, 3).ToReal(),
            ArrayElement(r, 4).ToReal()};
}

void ControlMicroUpdate(bool hover, bool press, bool active, bool disabled) {
    CallScriptNamed("microani_update", {VarType(hover), VarType(press), VarType(active), VarType(disabled)}, Where);
}

void LabelAt(const QString& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha) {
    VarType args[] = {VarType(StringType::FromQString(text)), VarType(x), VarType(y), VarType(halign),
                      VarType(valign), VarType(colour), VarType(alpha)};
    draw_label(VarArgs(args, args + 7));
}

QString Limit(const QString& text, double width) {
    return string(string_limit(VarType(StringType::FromQString(text)), VarType(width), StringType::FromCStr("...")))
        .ToQString();
}

double TextWidth(const QString& text) { return double(string_width(StringType::FromQString(text))); }

void TabRecord(const VarType& tbx, double y) {
    app* a = AppInstance;
    ArrType record;
    record.Push(tbx);
    record.Push(a->content_tab);
    record.Push(VarType(y));
    record.Push(a->content_y);
    record.Push(a->content_height);
    DsFindList(VarType(a->tab_list))->Append(VarType(record));
}

double draw_inputbox(const VarArgs& args) {
    app* a = AppInstance;
    const VarType name = args[0];
    const double x = args[1].ToReal(), y = args[2].ToReal(), h = args[4].ToReal();
    double w = args[3].ToReal();
    const QString placeholder = string(args[5]).ToQString();
    const VarType tbx = args[6], script = args[7];
    const bool disabled = args.Count() > 8 && FlagOn(args[8]);
    const bool error = args.Count() > 9 && FlagOn(args[9]);
    const int64_t font = args.Count() > 10 && args[10].type != VarType::TUndefined ? args[10].ToInt() : a->font_regular;
    const double align = args.Count() > 11 && args[11].type != VarType::TUndefined ? args[11].ToReal() : 0;
    const double alpha = args.Count() > 12 && args[12].type != VarType::TUndefined ? args[12].ToReal() : 1;
    auto* box = static_cast<obj_textbox*>(
        Asset::Find(tbx.ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
    const StringType idText = string(tbx);

    const double pad = (h - 22) / 2;
    if (a->tab_collect) TabRecord(tbx, y);
    if (OutsideContent(x, y, w, h)) return 0;

    const bool hovered = app_mouse_box(x, y, w, h, VarType("")) && a->content_mouse_on.ToReal() > 0 &&
                         (BusyStateIdle(a->interface_busy) ||
                          a->interface_busy == idText + StringType::FromCStr("click")) &&
                         !disabled;
    bool focused = a->window_focus == idText;
    const MicroAmounts m = ControlMicroSet(VarType(idText + string(name)), script, hovered || focused, false,
                                    (hovered && a->mouse_left) || focused, false);

    int64_t colour = Merge(color_border, color_text_secondary, m.hover);
    colour = Merge(colour, color_accent, std::max(m.press, m.active));
    colour = Merge(colour, color_border, m.disabled);
    double opacity = Lerp(alpha_border, alpha_text_secondary, m.hover);
    opacity = Lerp(opacity, 1, std::max(m.press, m.active));
    opacity = Lerp(opacity, alpha_border, m.disabled) * alpha;
    if (error) {
        colour = color_error;
        opacity = alpha;
    }

    draw_box(x, y, w, h, false, VarType(color_level_top), draw_get_alpha() * alpha);
    draw_outline(x, y, w, h, 1, VarType(colour), opacity, true);
    CallScriptNamed("draw_box_hover", {VarType(x), VarType(y), VarType(w), VarType(h), VarType(m.press)}, Where);

    const QString text = string(box->text).ToQString();
    const QString suffix = string(box->suffix).ToQString();
    if (error) {
        DrawIcon(377, x + w - 14, y + h / 2, color_error, 1);
        w -= 28;
    }
    if (name.type == VarType::TString && name.ToStr().ToQString().contains(QLatin1String("search"))) {
        if (text.isEmpty()) DrawIcon(301, x + w - 14, y + h / 2, colour, opacity);
        else DrawIcon(301, x + w - 14, y + h / 2, color_accent, 1);
        w -= 28;
    }

    draw_set_font(font);
    const double th = std::max(double(string_height(StringType::FromCStr(" "))), h - 9);
    double textY, anchor;
    int64_t halign, valign;
    if (align == 0 || align == 1) {
        textY = y + std::floor(h / 2) - std::ceil(th / 2);
        anchor = align == 1 ? x + w - 8 : x + 8;
        halign = align == 1 ? 2 : 0;
        valign = 0;
    } else {
        anchor = x + w / 2;
        textY = y + 38;
        halign = 1;
        valign = 2;
    }
    if (font == a->font_mono && h >= 24) textY += 1;

    if (disabled)
        LabelAt(Limit(text + suffix, w - 2 * pad), anchor, textY, halign, valign, color_text_tertiary, alpha_text_tertiary);
    if (text.isEmpty() && !placeholder.isEmpty())
        LabelAt(Limit(placeholder, w - TextWidth(suffix) - 2 * pad), anchor - TextWidth(suffix), textY, halign, valign,
                color_text_tertiary, alpha_text_tertiary);

    bool edited = false;
    if (!disabled) {
        if (align == 0 || align == 1) {
            edited = textbox_draw(tbx, x + 8, textY, w - 16, th, true, align == 1);
        } else {
            const double tw = std::min(w, TextWidth(text + suffix));
            edited = textbox_draw(tbx, x + w / 2 - tw / 2, y + 5, tw, h - 9, true, false);
        }
    }
    if (hovered) a->mouse_cursor = -4;
    if (a->window_focus == idText)
        CallScriptNamed("context_menu_area",
                        {VarType(x), VarType(y), VarType(w), VarType(h), VarType("contextmenutextbox"), tbx,
                         VarType(int64_t(0)), VarType(int64_t(-4)), VarType(int64_t(-4))},
                        Where);
    draw_box(x, y, w, h, false, VarType(color_overlay), alpha_overlay * m.disabled);
    if (hovered && a->mouse_left_released && !(a->window_focus == idText)) {
        a->window_focus = VarType(idText);
        CallScriptNamed("app_mouse_clear", {}, Where);
    }
    if (edited && !(script.type != VarType::TString && script.ToReal() == -4)) {
        VarType call[] = {script, box->text};
        script_execute(ScriptScope(), VarArgs(call, call + 2));
    }
    focused = a->window_focus == idText;
    ControlMicroUpdate(hovered || focused, hovered && a->mouse_left && !focused, focused, disabled);
    return edited ? 1 : 0;
}

void DrawIcon(int64_t frame, double x, double y, int64_t colour, double alpha) {
    CallScriptNamed("draw_image",
                    {VarType(SprIcons), VarType(frame), VarType(x), VarType(y), VarType(int64_t(1)),
                     VarType(int64_t(1)), VarType(colour), VarType(alpha)},
                    Where);
}

ZB_SCRIPT(draw_inputbox);

}  // namespace CppProject
