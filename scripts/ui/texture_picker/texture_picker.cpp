// The texture slot and the texture picker's grid, selection, clicks and
// scrollbar.
#include "scripts/ui/texture_picker/texture_picker.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/scrollbar/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::draw_texture_picker";

double TextureSize(const char* which, const VarType& texture) {
    return CallScriptNamed(which, {texture}, Where).ToReal();
}

VarType Arg(const VarArgs& args, int64_t i, const VarType& fallback) { return i < args.Count() ? args[i] : fallback; }

// A non-negative index wrapped into 0..count-1 (0 for an empty range).
int64_t Wrap(int64_t index, int64_t count) {
    if (count <= 0) return 0;
    const int64_t r = index % count;
    return r < 0 ? r + count : r;
}

// Element i of a names list (a list asset or an array), wrapped into range.
VarType NameAt(const VarType& names, int64_t i) {
    if (names.type == VarType::TArray) return names.Arr()->Get(Wrap(i, names.Arr()->length));
    if (!names.IsNumeric()) return VarType();
    const int64_t n = ds_list_size(names.ToInt());
    return n > 0 ? ds_list_find_value(names.ToInt(), Wrap(i, n)) : VarType();
}

}  // namespace

TexturePickerGrid texture_picker_grid(double sheetWidth, double sheetHeight, double sheetColumns, double sheetRows,
                                      double width, bool scrollbarShown) {
    const double cw = std::clamp(std::floor(sheetWidth / sheetColumns), 16.0, 64.0);
    const double ch = std::clamp(std::floor(sheetHeight / sheetRows), 16.0, 64.0);
    // A picker narrower than one cell still shows one column: with none the
    // rows, the scrollbar and the slots' texture coordinates all divide by 0.
    const double cols = std::max(1.0, std::floor((width - 14 * (scrollbarShown ? 1 : 0)) / (cw + 2)));
    return {std::isfinite(cw) ? cw : 16, std::isfinite(ch) ? ch : 16, cols};
}

void draw_texture_slot(const VarArgs& args) {
    const VarType& texture = args[0];
    const double slot = args[1].ToReal(), x = args[2].ToReal(), y = args[3].ToReal();
    const double width = args[4].ToReal(), height = args[5].ToReal();
    const double columns = args[6].ToReal(), rows = args[7].ToReal();
    const int64_t colour = args.Count() > 8 ? args[8].ToInt() : White;
    const double sw = std::max(TextureSize("texture_width", texture) / columns, 1.0);
    const double sh = std::max(TextureSize("texture_height", texture) / rows, 1.0);
    const double column = std::fmod(slot, columns), row = std::trunc(slot / columns);
    const double scale = std::min(width / sw, height / sh);
    draw_texture_start();
    VarType part[] = {texture,     VarType(x),     VarType(y),      VarType(column * sw), VarType(row * sh),
                      VarType(sw), VarType(sh),    VarType(scale),  VarType(scale),       VarType(colour),
                      VarType(1.0)};
    draw_texture_part(VarArgs(part, part + 11));
    draw_texture_done();
}

void draw_texture_picker(ScriptScope scope, const VarArgs& args) {
    app* a = AppInstance;
    if (!a) return;
    const VarType none(int64_t(-4));
    const double value = args[0].ToReal();
    const VarType texture = args[1];
    const double x = args[2].ToReal(), y = args[3].ToReal(), width = args[4].ToReal(), height = args[5].ToReal();
    const int64_t count = args[6].ToInt();
    const double columns = args[7].ToReal(), rows = args[8].ToReal();
    const VarType scrollbarId = args[9], script = args[10];
    const VarType aniTextures = Arg(args, 11, none);
    const int64_t aniCount = Arg(args, 12, none).ToInt();
    const double aniColumns = Arg(args, 13, none).ToReal(), aniRows = Arg(args, 14, none).ToReal();
    const VarType tint = Arg(args, 15, none);
    const VarType name = Arg(args, 16, VarType(StringType()));
    auto* sb = scrollbarId.IsNumeric() ? static_cast<obj_scrollbar*>(Asset::Find(
                                             scrollbarId.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)))
                                       : nullptr;
    if (!sb) FatalError(QStringLiteral("draw_texture_picker: the scrollbar does not exist"));

    draw_outline(x, y, width, height, 1, VarType(color_border), alpha_border, false);
    const TexturePickerGrid grid = texture_picker_grid(TextureSize("texture_width", texture),
                                                       TextureSize("texture_height", texture), columns, rows, width,
                                                       sb->shown);
    const double cw = grid.cellWidth, ch = grid.cellHeight, cols = grid.columns;
    const double pitchX = cw + 2, pitchY = ch + 2;
    const int64_t total = count + (aniCount != -4 ? aniCount : 0);
    const double neededRows = std::ceil(double(total) / cols);
    const double offset = sb->value.IsNumeric() ? sb->value.ToReal() : 0;
    int64_t P = int64_t(std::round(offset / pitchY) * cols);

    const obj_minecraft_assets* set =
        IsOn(tint) ? static_cast<obj_minecraft_assets*>(Asset::Find(
                         minecraft_assets, AssetKey(AssetKind::Object, obj_minecraft_assets::TypeNumber)))
                   : nullptr;
    const StringType focus = string(scrollbarId);
    double dx = x, dy = y;
    for (; P < total; ++P) {
        const bool animated = P >= count;
        const int64_t slot = animated ? P - count : P;
        VarType sheet = texture;
        double sc = columns, sr = rows;
        if (animated) {
            const int64_t frame = CallScriptNamed("block_texture_get_frame", {VarType(int64_t(1))}, Where).ToInt();
            const int64_t frames = aniTextures.type == VarType::TArray ? aniTextures.Arr()->length : 0;
            sheet = frames > 0 ? aniTextures.Arr()->Get(Wrap(frame, frames)) : VarType(int64_t(-1));
            sc = aniColumns;
            sr = aniRows;
        }
        int64_t colour = White;
        if (IsOn(tint)) {
            const VarType names = set ? (animated ? set->block_texture_ani_list : set->block_texture_list) : VarType();
            colour = CallScriptNamed("block_texture_get_blend", {NameAt(names, slot), tint}, Where).ToInt();
        }
        // The selection is the index itself: an animated slot is told apart
        // from the static slot with the same position in its sheet.
        if (double(P) == value) draw_box(dx - 1, dy - 1, cw + 4, ch + 4, false, VarType(color_accent_hover), alpha_accent_hover);
        VarType part[] = {sheet,       VarType(double(slot)), VarType(dx + 1), VarType(dy + 1), VarType(cw),
                          VarType(ch), VarType(sc),           VarType(sr),     VarType(colour)};
        draw_texture_slot(VarArgs(part, part + 9));
        if (app_mouse_box(dx, dy, pitchX, pitchY, VarType(StringType())) && IsOn(a->content_mouse_on)) {
            a->mouse_cursor = CursorHand;
            if (a->mouse_left_pressed > 0) {
                RunScript(scope, script, {VarType(double(P))});
                a->window_focus = VarType(focus);
            }
        }
        dx += pitchX;
        if (dx + pitchX > x + cols * pitchX) {
            dx = x;
            dy += pitchY;
            if (dy + pitchY > y + height) break;
        }
    }

    sb->snap = pitchY;
    scrollbar_draw(scrollbarId, 0, x + width - 12, y, std::floor(height / pitchY) * pitchY, neededRows * pitchY);

    if (total > 0 && !IsEmptyText(name)) {
        TestSeen(name);
        if (TestPress(name)) {
            const double next = value >= 0 ? std::fmod(value + 1, double(total)) : 0;
            RunScript(scope, script, {VarType(next)});
            a->window_focus = VarType(focus);
        }
    }
}

ZB_SCRIPT(draw_texture_slot);
ZB_SCRIPT(draw_texture_picker);

}  // namespace CppProject
