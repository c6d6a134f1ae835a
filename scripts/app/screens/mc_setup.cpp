// The Minecraft asset set-up screen: a 600 x 500 card in the middle of the
// window, choosing a found Minecraft version (or none) to build the asset
// set from, or following a build's progress.
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/screens/screen_kit.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

McSetupState mcSetup;

namespace {

const char* const Caller = "CppProject::window_draw_mc_setup";
constexpr double RowHeight = 36;

// A text button: width from its label, no icon, left (anchor 0) or right
// (anchor 2) edge at x. True in the frame it is clicked.
bool SetupButton(const char* textId, double x, double y, int64_t kind, int64_t anchor, bool disabled = false,
            const VarType& text = VarType(StringType())) {
    return ScreenCall("draw_button_label", {TextIdValue(textId), VarType(x), VarType(y), VarType(int64_t(-4)),
                                            VarType(int64_t(-4)), VarType(kind), VarType(int64_t(-4)), VarType(anchor),
                                            VarType(disabled), text})
        .ToBool();
}

double BoxX(const app& a) { return a.layout_x.ToReal(); }
double BoxY(const app& a) { return a.layout_y.ToReal(); }
double BoxW(const app& a) { return a.layout_width.ToReal(); }

void BuildingView(app& a, double lowerRow) {
    const VarType status = ScreenCall("mc_assets_build_status", {});
    const ArrType* s = status.type == VarType::TArray ? status.Arr() : nullptr;
    const double progress = s ? s->Get(1).ToReal() : 0;
    const VarType title = TextIs(mcSetup.buildVersion, "none")
                              ? Text("mcsetupbuildingwithout", {}, Caller)
                              : Text("mcsetupbuilding", {mcSetup.buildVersion}, Caller);
    const VarType percent(StringType::FromQString(QString::number(int64_t(std::floor(progress * 100))) + QLatin1Char('%')));
    ScreenCall("draw_loading_bar", {a.layout_x, a.layout_y, a.layout_width, VarType(8.0), VarType(progress), title, percent});
    a.layout_y = VarType(BoxY(a) + 40);
    ScreenLabel(s ? s->Get(2) : VarType(StringType()), BoxX(a), BoxY(a), 0, 0, color_text_tertiary, alpha_text_tertiary,
                a.font_regular_small);
    if (SetupButton("mcsetupcancel", BoxX(a) + BoxW(a), lowerRow, 1, 2)) ScreenCall("mc_assets_build_cancel", {});
}

void VersionRows(app& a, int64_t n, double h) {
    const double x = BoxX(a), top = BoxY(a), w = BoxW(a);
    clip_begin(int64_t(x + 1), int64_t(top + 1), int64_t(w - 2), int64_t(h - 2));
    auto* bar = LiveInstance<obj_scrollbar>(VarType(mcSetup.scrollbar));
    const double scroll = bar ? bar->value.ToReal() : 0;
    const ArrType& installs = *mcSetup.installs.Arr();
    for (int64_t i = 0; i < n; ++i) {
        const double y = top - scroll + double(i) * RowHeight;
        const bool visible = y + RowHeight > top && y < top + h;
        const bool hovered = visible && app_mouse_box(x, std::max(top, y), w - 12, std::min(RowHeight, top + h - y),
                                                      VarType(StringType()));
        const bool selected = i == mcSetup.selected;
        if (selected) draw_box(x + 1, y, w - 2, RowHeight, false, VarType(color_accent), 0.15);
        else if (hovered) draw_box(x + 1, y, w - 2, RowHeight, false, VarType(color_accent), 0.06);
        const VarType entry = installs.Get(i);
        const ArrType* row = entry.type == VarType::TArray ? entry.Arr() : nullptr;
        ScreenLabel(row ? row->Get(0) : VarType(), x + 12, y + 18, 0, 2, selected ? color_accent : color_text_main,
                    selected ? 1.0 : alpha_text_main, a.interface_font);
        ScreenLabel(row ? row->Get(2) : VarType(), x + 12, y + 32, 0, 2, color_text_tertiary, alpha_text_tertiary,
                    a.font_regular_small);
        if (hovered) {
            a.mouse_cursor = -21;
            if (a.mouse_left_released) mcSetup.selected = i;
        }
    }
    clip_end();
    a.window_scroll_focus = StringType::FromQString(QString::number(mcSetup.scrollbar));
    ScreenCall("scrollbar_draw", {VarType(mcSetup.scrollbar), VarType(int64_t(0)), VarType(x + w - 10), VarType(top + 2),
                                  VarType(h - 4), VarType(double(n) * RowHeight)});
}

void ChoosingView(app& a, double lowerRow) {
    const int64_t n = mcSetup.installs.type == VarType::TArray ? mcSetup.installs.Arr()->length : 0;
    const bool message = TextFilled(mcSetup.message);
    double h = lowerRow - 48 - BoxY(a) - (message ? 40 : 0);
    ScreenLabel(Text("mcsetupversions", {}, Caller), BoxX(a), BoxY(a), 0, 0, color_text_tertiary, alpha_text_tertiary,
                a.interface_font);
    a.layout_y = VarType(BoxY(a) + 22);
    h -= 22;
    draw_outline(BoxX(a), BoxY(a), BoxW(a), h, 1, VarType(color_border), alpha_border, true);
    if (n > 0) VersionRows(a, n, h);
    else
        ScreenLabel(Text("mcsetupnone", {}, Caller), BoxX(a) + 12, BoxY(a) + 12, 0, 0, color_text_secondary,
                    alpha_text_secondary, a.font_text, 18, BoxW(a) - 24);
    a.layout_y = VarType(BoxY(a) + h + 8);

    if (SetupButton("mcsetuppickjar", BoxX(a), BoxY(a), 1, 0)) ScreenCall("minecraft_assets_setup_pick_file", {VarType(int64_t(0))});
    draw_set_font(a.font_medium);
    const double w = double(string_width(Text("mcsetuppickjar", {}, Caller).ToStr()));
    if (SetupButton("mcsetuppickfolder", BoxX(a) + w + 32, BoxY(a), 1, 0))
        ScreenCall("minecraft_assets_setup_pick_file", {VarType(int64_t(1))});
    if (message)
        ScreenLabel(mcSetup.message, BoxX(a), BoxY(a) + 40, 0, 0, ui_error, 1, a.font_regular_small, 14, BoxW(a));

    if (SetupButton("mcsetupwithout", BoxX(a), lowerRow, 1, 0)) ScreenCall("minecraft_assets_setup_build", {VarType(int64_t(-1))});
    const bool chosen = mcSetup.selected >= 0 && mcSetup.selected < n;
    const VarType version = chosen ? mcSetup.installs.Arr()->Get(mcSetup.selected).Arr()->Get(0) : VarType(StringType());
    const VarType label = Text("mcsetupbuild", {version}, Caller);
    if (SetupButton("mcsetupbuild", BoxX(a) + BoxW(a), lowerRow, 0, 2, !chosen, label) && chosen)
        ScreenCall("minecraft_assets_setup_build", {VarType(mcSetup.selected)});
}

}  // namespace

void window_draw_mc_setup() {
    app& a = AppFor("window_draw_mc_setup");
    ScreenCall("minecraft_assets_setup_step", {});
    if (!a.current_screen.EqualCStr("mc_setup")) return;
    draw_clear(color_level_middle);
    a.content_width = VarType(int64_t(600));
    a.content_height = VarType(int64_t(500));
    const double cx = std::floor(a.window_width * 0.5 - 300), cy = std::floor(a.window_height * 0.5 - 250);
    a.content_x = VarType(cx);
    a.content_y = VarType(cy);
    a.content_mouse_on = VarType(true);
    a.layout_x = a.content_x;
    a.layout_y = a.content_y;
    a.layout_width = a.content_width;
    a.layout_height = a.content_height;

    draw_box(cx, cy, 600, 500, false, VarType(color_level_top), 1);
    draw_outline(cx, cy, 600, 500, 1, VarType(color_border), alpha_border, true);
    ScreenCall("draw_dropshadow", {VarType(cx), VarType(cy), VarType(600.0), VarType(500.0), VarType(int64_t(0)), VarType(1.0)});

    a.layout_x = VarType(cx + 24);
    a.layout_y = VarType(cy + 24);
    a.layout_width = VarType(600.0 - 48);
    ScreenLabel(Text("mcsetuptitle", {}, Caller), BoxX(a), BoxY(a) + 24, 0, 2, color_accent, 1, a.font_medium_large);
    a.layout_y = VarType(BoxY(a) + 40);
    const VarType explanation = Text("mcsetuptext", {}, Caller);
    ScreenLabel(explanation, BoxX(a), BoxY(a), 0, 0, color_text_secondary, alpha_text_secondary, a.font_text, 18, BoxW(a));
    draw_set_font(a.font_text);
    a.layout_y = VarType(BoxY(a) + double(string_height_ext(explanation.ToStr(), 18, int64_t(BoxW(a)))) + 16);

    const double lowerRow = cy + 500 - 56;
    if (mcSetup.state.EqualCStr("build")) BuildingView(a, lowerRow);
    else ChoosingView(a, lowerRow);
    current_step += 1;
}

ZB_SCRIPT(window_draw_mc_setup);

}  // namespace CppProject
