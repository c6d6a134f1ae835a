// The popups that offer something: the advanced program mode to simple-mode
// users, and the separate model editor (with the choice not to see it again).
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/text/ui_text.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

double Width(const char* textId) { return double(string_width(Text(textId).ToStr())); }

}  // namespace

void popup_advanced_draw() {
    app& a = App();
    const double dx = Dx(a), dw = Dw(a);
    draw_set_font(a.font_medium_large);
    const StringType info = string_limit_ext(Text("advancedinfo"), dw - 32, 100000000);
    Label(VarType(info), std::floor(dx + dw * 0.5), Dy(a), 1, 0, color_text_main, alpha_text_main, a.font_medium_large);
    SetDy(a, Dy(a) + string_height(info) + 19);

    draw_set_font(a.font_medium);
    const double w1 = Width("advancedenable");
    Ui("tab_control_button_label", {});
    if (ButtonLabel("advancedenable", dx + dw - 24 - w1, Dy(a), -4, -4, 0, VarType(int64_t(-4)), 0, false)) {
        Ui("action_setting_program_mode", {VarType(true)});
        popup_close();
    }
    draw_set_font(a.font_medium);
    const double w = w1 + Width("advancednotnow");
    if (ButtonLabel("advancednotnow", dx + dw - 60 - w, Dy(a), -4, -4, 1, VarType(int64_t(-4)), 0, false))
        popup_close();
    Ui("tab_next", {VarType(int64_t(1))});
}

void popup_pelkwork_draw() {
    app& a = App();
    obj_popup& p = Open(a);
    const double dx = Dx(a), dw = Dw(a);
    SetDy(a, Dy(a) + 8);
    const int64_t picture = Asset::IndexByName(QStringLiteral("spr_pelkwork_ad"));
    Ui("draw_image", {VarType(picture), VarType(int64_t(0)), VarType(dx + dw * 0.5), a.layout_y});
    SetDy(a, Dy(a) + sprite_get_height(picture) + 8);

    draw_set_font(a.font_medium_large);
    const StringType info = string_limit_ext(Text("pelkworkinfo"), dw + 24, a.layout_height.ToReal());
    Label(VarType(info), dx + dw * 0.5, Dy(a), 1, 0, color_text_main, alpha_text_main, a.font_medium_large);
    SetDy(a, Dy(a) + 64);

    draw_set_font(a.font_medium);
    const double w = Width("pelkworkdownload") + Width("pelkworknotnow");
    Ui("tab_control_button_label", {});
    if (ButtonLabel("pelkworknotnow", dx + dw - 60 - w, Dy(a), -4, -4, 1, VarType(int64_t(-4)), 0, false))
        popup_close();
    if (Clicked(Ui("draw_checkbox", {VarType("pelkworkdontshow"), VarType(dx), VarType(Dy(a) + 4),
                                      VarType(p.pelkwork_hidden), VarType(int64_t(-4)), VarType("")})))
        p.pelkwork_hidden = !p.pelkwork_hidden;
    Ui("tab_next", {VarType(int64_t(1))});
}

ZB_SCRIPT(popup_advanced_draw);
ZB_SCRIPT(popup_pelkwork_draw);

}  // namespace CppProject
