// The hint box that offers another rotation space while the gimbal rings are
// swapped: hit-tested in the frame after it was drawn, drawn where the edited
// timeline shows on screen.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

namespace CppProject {

namespace {

VarType Text(const char* id) {
    VarType arg(id);
    return text_get(VarArgs(&arg, &arg + 1));
}

}  // namespace

int64_t rot_gimbal_hint_mouse(int64_t view) {
    app* a = AppInstance;
    if (!a) return 0;
    int64_t& requested = *a->GetIntRef(MemberName::gimbal_hint_view);
    const int64_t drawn = *a->GetIntRef(MemberName::gimbal_hint_view_drawn);
    double& hover = *a->GetRealRef(MemberName::gimbal_hint_hover);

    const bool wasRequested = view == requested;
    if (wasRequested) requested = -4;
    if (view == drawn) hover = 0;

    const double x = *a->GetRealRef(MemberName::gimbal_hint_x), y = *a->GetRealRef(MemberName::gimbal_hint_y);
    const double w = *a->GetRealRef(MemberName::gimbal_hint_width);
    const double h = *a->GetRealRef(MemberName::gimbal_hint_height);
    if (!wasRequested || view != drawn || !(w > 0) || !(a->content_mouse_on > 0.0) ||
        !BusyStateIdle(a->interface_busy))
        return 0;
    if (!app_mouse_box(x, y, w, h, VarType(""))) return 0;

    hover = 1;
    a->content_mouse_on = VarType(false);  // the view below ignores the mouse
    a->mouse_cursor = -21;
    tip_set(Text("viewgimbalhinttip"), x, y, w, h, false);
    if (a->mouse_left_pressed > 0) {
        action_setting_rotate_space(VarType(int64_t(1)));
        a->mouse_left_pressed = 0;
    }
    return 0;
}

int64_t rot_gimbal_hint_draw(int64_t view) {
    app* a = AppInstance;
    if (!a || view != *a->GetIntRef(MemberName::gimbal_hint_view)) return 0;
    const VarType text = Text("viewgimbalhint");
    const int64_t font = a->font_regular_small;  // font_small
    draw_set_font(font);
    const GimbalHintBox box = GimbalHintPlace(
        a->GetVarRef(MemberName::gimbal_hint_anchor_x)->ToReal(), a->GetVarRef(MemberName::gimbal_hint_anchor_y)->ToReal(), a->content_x.ToReal(), a->content_y.ToReal(),
        a->content_width.ToReal(), a->content_height.ToReal(), double(string_width(text.ToStr())));

    const double hover = *a->GetRealRef(MemberName::gimbal_hint_hover);
    draw_box(box.x, box.y, box.width, box.height, false, VarType(color_level_top), hover > 0 ? 1 : 0.85);
    draw_outline(box.x, box.y, box.width, box.height, 1, VarType(color_accent), 1, false);
    VarType label[] = {text,
                       VarType(box.x + box.width / 2),
                       VarType(box.y + 11),
                       VarType(int64_t(1)),
                       VarType(int64_t(1)),
                       VarType(color_accent),
                       VarType(1.0),
                       VarType(font)};
    draw_label(VarArgs(label, label + 8));

    *a->GetIntRef(MemberName::gimbal_hint_view_drawn) = view;
    *a->GetRealRef(MemberName::gimbal_hint_x) = box.x;
    *a->GetRealRef(MemberName::gimbal_hint_y) = box.y;
    *a->GetRealRef(MemberName::gimbal_hint_width) = box.width;
    *a->GetRealRef(MemberName::gimbal_hint_height) = 22;
    return 0;
}

ZB_SCRIPT(rot_gimbal_hint_mouse);
ZB_SCRIPT(rot_gimbal_hint_draw);

}  // namespace CppProject
