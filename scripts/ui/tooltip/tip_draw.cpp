// tip_draw: the tip's fade, its slide toward the target, and its box, arrow,
// key text and lines; tip_set_keybind.
#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::tip_draw";
// The arrow's sprite (its asset-table row): frames 0 and 1 the centred
// arrow's fill and outline, 2 and 3 the corner arrow's.
constexpr int64_t SprTooltipArrow = 129;

void Label(const VarType& text, double x, double y, int64_t halign, int64_t colour, double alpha) {
    VarType args[] = {text, VarType(x), VarType(y), VarType(halign), VarType(int64_t(2)), VarType(colour),
                      VarType(alpha)};
    draw_label(VarArgs(args, args + 7));
}

}  // namespace

void tip_draw() {
    app* a = AppInstance;
    if (a->tip_window != CurrentWindow()) return;
    const double delta = FrameDelta();
    double alpha = a->tip_alpha.ToReal();
    const bool requested = a->tip_show;
    alpha = requested ? std::min(1.0, alpha + 0.1 * delta) : std::max(0.0, alpha - 0.1 * delta);
    alpha = CallScriptNamed("test_reduced_motion", {VarType(requested ? 1.0 : 0.0), VarType(alpha)}, Where).ToReal();
    a->tip_alpha = VarType(alpha);
    if (alpha == 0) {
        a->tip_control_x = a->tip_control_y = VarType(int64_t(-4));
        a->tip_draw_x = a->tip_draw_y = a->tip_arrow_draw_x = a->tip_arrow_draw_y = VarType(int64_t(-1));
        return;
    }
    struct Eased {
        VarType& drawn;
        const VarType& target;
    };
    Eased coords[] = {{a->tip_draw_x, a->tip_x},
                      {a->tip_draw_y, a->tip_y},
                      {a->tip_arrow_draw_x, a->tip_arrow_x},
                      {a->tip_arrow_draw_y, a->tip_arrow_y}};
    const bool appearing = a->tip_draw_x.ToReal() == -1;
    for (Eased& c : coords) {
        const double drawn = c.drawn.ToReal(), target = c.target.ToReal();
        c.drawn = VarType(appearing ? target : drawn + (target - drawn) / std::max(1.0, 4 / delta));
    }
    const double bx = a->tip_draw_x.ToReal(), by = a->tip_draw_y.ToReal();
    const double w = a->tip_w, h = a->tip_h;
    a->content_x = VarType(bx);
    a->content_y = VarType(by);
    a->content_width = VarType(w);
    a->content_height = VarType(h);

    draw_set_alpha(alpha);
    draw_box(bx, by, w, h, false, VarType(color_level_top), 1);
    draw_outline(bx, by, w, h, 1, VarType(color_border), alpha_border, false);
    CallScriptNamed("render_set_culling", {VarType(false)}, Where);
    const int64_t frame = 2 * int64_t(a->tip_arrow_corner);
    const double rotation = a->tip_right ? 90 : 0;
    const int64_t ax = int64_t(a->tip_arrow_draw_x.ToReal()), ay = int64_t(a->tip_arrow_draw_y.ToReal());
    draw_sprite_ext(SprTooltipArrow, frame, ax, ay, a->tip_arrow_xscale, a->tip_arrow_yscale, rotation, color_level_top,
                    alpha);
    draw_sprite_ext(SprTooltipArrow, frame + 1, ax, ay, a->tip_arrow_xscale, a->tip_arrow_yscale, rotation,
                    color_border, alpha_border * alpha);
    CallScriptNamed("render_set_culling", {VarType(true)}, Where);

    double y = by + h - 4;
    draw_set_font(a->font_regular_small);
    if (a->tip_show_keybind)
        Label(VarType(a->tip_keybind_text), bx + w - 8, y - 1, 2, color_text_tertiary, alpha_text_tertiary);
    const ArrType& lines = a->tip_lines;
    const bool left = a->tip_show_keybind || lines.length > 3;
    const double lx = left ? bx + 8 : bx + std::round(w / 2);
    for (int64_t i = 0; i < lines.length; ++i) {
        Label(lines.Get(i), lx, y - 1, left ? 0 : 1, color_text_main, alpha_text_main);
        y -= 15;
    }
    draw_set_alpha(1);
    a->tip_show = false;
}

void tip_set_keybind(int64_t index) {
    app* a = AppInstance;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_keybind::TypeNumber, false))) {
        auto* k = static_cast<obj_keybind*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_keybind::TypeNumber)));
        if (k && k->keybind_index == index) {
            a->tip_keybind = k->keybind;
            return;
        }
    }
    a->tip_keybind = VarType(int64_t(-4));
}

ZB_SCRIPT(tip_draw);
ZB_SCRIPT(tip_set_keybind);

}  // namespace CppProject
