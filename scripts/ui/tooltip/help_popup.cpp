// The help popup: opening, closing, its cached layout and its frame.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::help_popup_draw";

bool CacheValid(const app* a) {
    return a->help_popup_text == a->help_popup_cache_text && a->help_popup_cache_font == a->font_regular_small &&
           a->help_popup_cache_language == a->setting_language_filename && a->help_popup_cache_layout.length > 0;
}

}  // namespace

void help_popup_open(const VarType& text, const VarType& x, const VarType& y) {
    app* a = AppInstance;
    a->help_popup_text = VarType(string(text));
    a->help_popup_x = x;
    a->help_popup_y = y;
    a->help_popup_window = CurrentWindow();
    a->help_popup_age = 0;
    ArrType box;
    for (int i = 0; i < 4; ++i) box.Push(VarType(int64_t(0)));
    a->help_popup_box = box;
    a->help_popup_cache_layout = ArrType();
}

void help_popup_close() { AppInstance->help_popup_text = VarType(""); }

ArrType help_popup_layout(const VarType& text) {
    app* a = AppInstance;
    const int64_t font = draw_get_font();
    draw_set_font(a->font_regular_small);
    const VarType wrapped = CallScriptNamed("string_wrap_lines", {text, VarType(360.0)}, "CppProject::help_popup_layout");
    double lineHeight = std::max(15.0, double(string_height(StringType::FromCStr("A"))));
    double width = 0;
    const int64_t count = wrapped.type == VarType::TArray ? wrapped.Arr()->length : 0;
    for (int64_t i = 0; i < count; ++i) {
        const StringType line = string(ArrayElement(wrapped, i));
        width = std::max(width, double(string_width(line)));
        lineHeight = std::max(lineHeight, double(string_height(line)));
    }
    draw_set_font(font);
    ArrType layout;
    layout.Push(wrapped);
    layout.Push(VarType(width + 24));
    layout.Push(VarType(double(count) * lineHeight + 20));
    layout.Push(VarType(lineHeight));
    return layout;
}

void help_popup_draw() {
    app* a = AppInstance;
    if (string(a->help_popup_text).ToQString().isEmpty() || a->help_popup_window != CurrentWindow()) return;
    if (!CacheValid(a)) {
        a->help_popup_cache_layout = help_popup_layout(a->help_popup_text);
        a->help_popup_cache_text = string(a->help_popup_text);
        a->help_popup_cache_font = a->font_regular_small;
        a->help_popup_cache_language = a->setting_language_filename;
    }
    const ArrType& layout = a->help_popup_cache_layout;
    const VarType lines = layout.Get(0);
    const double w = layout.Get(1).ToReal(), h = layout.Get(2).ToReal(), lineHeight = layout.Get(3).ToReal();
    const double ww = a->window_width, wh = a->window_height;
    const double x = std::clamp(a->help_popup_x.ToReal() - std::floor(w / 2), 4.0, std::max(4.0, ww - w - 4));
    double y = a->help_popup_y.ToReal();
    if (y + h > wh - 4) y = std::max(4.0, a->help_popup_y.ToReal() - h - 28);
    ArrType box;
    for (double v : {x, y, w, h}) box.Push(VarType(v));
    a->help_popup_box = box;

    CallScriptNamed("draw_dropshadow", {VarType(x), VarType(y), VarType(w), VarType(h), VarType(int64_t(0)), VarType(1.0)},
                    Where);
    draw_box(x, y, w, h, false, VarType(color_level_top), 1);
    draw_outline(x, y, w, h, 1, VarType(color_border), alpha_border, false);
    const VarType saved[] = {a->content_x, a->content_y, a->content_width, a->content_height};
    a->content_x = VarType(x);
    a->content_y = VarType(y);
    a->content_width = VarType(w);
    a->content_height = VarType(h);
    draw_set_font(a->font_regular_small);
    const int64_t count = lines.type == VarType::TArray ? lines.Arr()->length : 0;
    for (int64_t i = 0; i < count; ++i) {
        VarType args[] = {ArrayElement(lines, i),  VarType(x + 12),         VarType(y + 10 + double(i) * lineHeight),
                          VarType(int64_t(0)),     VarType(int64_t(0)),     VarType(color_text_main),
                          VarType(alpha_text_main)};
        draw_label(VarArgs(args, args + 7));
    }
    a->content_x = saved[0];
    a->content_y = saved[1];
    a->content_width = saved[2];
    a->content_height = saved[3];

    const bool over = app_mouse_box(x, y, w, h, VarType(""));
    if (over) a->mouse_on_overlay = true;
    a->help_popup_age += 1;
    if (a->help_popup_age > 2 && ((a->mouse_left_pressed > 0 && !over) || keyboard_check_pressed(27)))
        a->help_popup_text = VarType("");
}

ZB_SCRIPT(help_popup_open);
ZB_SCRIPT(help_popup_close);
ZB_SCRIPT(help_popup_draw);
ZB_SCRIPT(help_popup_layout);

}  // namespace CppProject
