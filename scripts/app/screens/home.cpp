// The home screen: a header with the logo and the version, the buttons that
// start or open a project, and the recent projects (or, with none, a short
// message and a picture).
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_handler.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/recent/recent.h"
#include "scripts/app/screens/screen_kit.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::window_draw_startup";
constexpr double HeaderHeight = 160, LogoY = 76, ContentTop = 208, MaxContentWidth = 1008;

double TextIdWidth(const char* textId, int64_t font) {
    draw_set_font(font);
    return double(string_width(Text(textId, {}, Caller).ToStr()));
}

bool HomeButton(const char* textId, double x, double y) {
    return ScreenCall("draw_button_label", {TextIdValue(textId), VarType(x), VarType(y), VarType(int64_t(-4)),
                                            VarType(int64_t(-4)), VarType(int64_t(1)), VarType(int64_t(-4)),
                                            VarType(int64_t(0)), VarType(false), VarType(StringType())})
        .ToBool();
}

void Header(app& a) {
    draw_box(0, 0, a.window_width, HeaderHeight, false, VarType(color_level_top), 1);
    ScreenCall("draw_divide", {VarType(0.0), VarType(HeaderHeight), VarType(a.window_width)});
    const int64_t logo = ScreenSprite("spr_logo");
    const double logoW = double(sprite_get_width(logo)), logoH = double(sprite_get_height(logo));
    draw_sprite(logo, 0, int64_t(std::trunc(a.window_width * 0.5)), int64_t(LogoY));
    if (a.window_width * 0.5 - logoW * 0.5 > 220)
        ScreenCall("draw_brand_veltrum", {VarType(80.0), VarType(103.0), VarType(0.68)});
    const VarType version(StringType::FromQString(ProgramVersionText()));
    const bool clicked =
        ScreenCall("draw_button_text", {Text("startupversion", {version}, Caller),
                                        VarType(std::floor(logoW * 0.5) + a.window_width * 0.5 + 8),
                                        VarType(std::floor(logoH * 0.5 + LogoY) - 8)})
            .ToBool();
    if (clicked) ScreenCall("popup_switch", {VarType(a.popup_about)});
}

// The new and open buttons; the browse button's left edge.
double ProjectButtons(app& a, bool empty) {
    const double newW = TextIdWidth("startupnewproject", a.font_medium) + 52;
    const double browseW = TextIdWidth("startupbrowse", a.font_medium) + 52;
    double browseX, newX;
    if (empty) {
        browseX = std::round(a.window_width * 0.5 - (newW + browseW) * 0.5);
        newX = browseX + browseW + 24;
    } else {
        newX = a.window_width * 0.5 + a.layout_width.ToReal() * 0.5 - newW;
        browseX = newX - 12 - browseW;
    }
    const double y = a.layout_y.ToReal();
    if (HomeButton("startupbrowse", browseX, y)) {
        if (ScreenCall("project_load", {}).ToBool()) a.current_screen = StringType();
    }
    if (HomeButton("startupnewproject", newX, y)) {
        ScreenCall("popup_newproject_clear", {});
        ScreenCall("popup_switch", {VarType(a.popup_newproject)});
    }
    return browseX;
}

void RecentProjects(app& a, double browseX) {
    const bool grid = TextIs(a.recent_view, "grid");
    const double y0 = a.layout_y.ToReal(), width = a.layout_width.ToReal();
    if (ScreenCall("draw_button_icon",
                   {VarType(ZB_LIT("startuprecentdisplay")), VarType(browseX - 32), VarType(y0 + 4), VarType(24.0),
                    VarType(24.0), VarType(false), VarType(int64_t(grid ? 366 : 365)), VarType(int64_t(-4)), VarType(false),
                    TextIdValue(grid ? "tooltipviewlist" : "tooltipviewgrid")})
            .ToBool())
        a.recent_view = VarType(TextIs(a.recent_view, "list") ? ZB_LIT("grid") : ZB_LIT("list"));
    const double x = a.window_width * 0.5 - width * 0.5;
    a.layout_x = VarType(x);
    ScreenLabel(Text("startuprecentprojects", {}, Caller), x, y0 + 16, 0, 1, color_text_main, alpha_text_main,
                a.font_medium_large);
    const double sortX = x + TextIdWidth("startuprecentprojects", a.font_medium_large) + 16;
    if (HomeButton("startupsortby", sortX, y0)) {
        ScreenCall("menu_settings_set", {VarType(sortX), VarType(y0), TextIdValue("startupsortby")});
        a.settings_menu_busy_prev = VarType(int64_t(-4));
    }
    const double searchW = std::min(280.0, width * 0.5);
    recent_search_draw(x + width - searchW, y0 + 38, searchW);
    const double top = y0 + 72;
    a.layout_y = VarType(top);
    const double entries = double(ds_list_size(a.recent_list));
    const double height =
        TextIs(a.recent_view, "list")
            ? std::min(a.window_height - top, std::min(entries, 8.0) * 44) + 28
            : std::min(a.window_height - top, std::ceil(a.recent_display_count.ToReal() / double(recent_grid_columns(width))) * 256);
    recent_search_draw_none(x, top, width);
    ScreenCall("tab_control", {VarType(height)});
    ScreenCall("draw_recent", {VarType(x), VarType(top), VarType(width), VarType(height)});
    ScreenCall("tab_next", {VarType(int64_t(1))});
}

void EmptyState(app& a) {
    const int64_t picture = ScreenSprite("spr_bramwel_splash");
    const double x = std::round(a.window_width * 0.5 / 2) * 2;
    const double y = std::round(((a.window_height - 320) * 0.5 + 320) / 2) * 2;
    if (a.window_height >= y + double(sprite_get_height(picture)) * 0.5) draw_sprite(picture, 0, int64_t(x), int64_t(y));
}

}  // namespace

void window_draw_startup() {
    app& a = AppFor("window_draw_startup");
    // The home screen's content is the whole window.
    a.content_x = VarType(0.0);
    a.content_y = VarType(0.0);
    a.content_width = VarType(a.window_width);
    a.content_height = VarType(a.window_height);
    a.content_mouse_on = VarType(app_mouse_box(a.content_x.ToReal(), a.content_y.ToReal(), a.content_width.ToReal(),
                                               a.content_height.ToReal(), VarType(StringType())) &&
                                 !a.popup_mouse_on && !a.toast_mouse_on && !(a.context_menu_mouse_on > 0));
    draw_clear(color_level_middle);
    ScreenCall("draw_pattern", {VarType(0.0), VarType(HeaderHeight), VarType(a.window_width),
                                VarType(a.window_height - HeaderHeight)});
    Header(a);
    a.layout_y = VarType(ContentTop);
    a.layout_width = VarType(std::min(a.window_width - 48, MaxContentWidth));
    const bool empty = ds_list_size(a.recent_list) == 0;
    if (empty) {
        ScreenLabel(Text("recentnone", {}, Caller), a.window_width * 0.5, ContentTop, 1, 1, color_text_main,
                    alpha_text_main, a.font_regular_large);
        a.layout_y = VarType(ContentTop + 48);
    }
    const double browseX = ProjectButtons(a, empty);
    if (empty) EmptyState(a);
    else RecentProjects(a, browseX);
}

ZB_SCRIPT(window_draw_startup);

}  // namespace CppProject
