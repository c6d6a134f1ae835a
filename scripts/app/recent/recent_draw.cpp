// draw_recent: the recent projects of the home screen in one of three views
// (simple lines, a list with columns, a grid of cards), opening a project on
// release over its row, pinning and removing entries.
#include "scripts/app/recent/recent.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/scrollbar/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::draw_recent";
constexpr double RowHeight = 44, HeaderHeight = 28, Card = 240, CardPitch = 256;
constexpr int64_t RemoveIcon = 89, PinIcon = 257;

bool Blocked(const app& a) { return a.popup_mouse_on || a.toast_mouse_on || a.context_menu_mouse_on; }

bool Over(double x, double y, double w, double h) { return app_mouse_box(x, y, w, h, VarType(StringType())); }

StringType EntryKey(const char* prefix, const obj_recent& e) { return StringType::FromCStr(prefix) + string(VarType(e.id)); }

obj_recent* EntryAt(const VarType& list, int64_t i) { return RecentEntry(ds_list_find_value(list.ToInt(), i)); }

StringType Limit(const StringType& text, double width) {
    return string_limit(VarType(text), VarType(width), ZB_LIT("...")).ToStr();
}

// The remove or pin button of an entry; a click marks the entry through its
// action.
void EntryButton(app& a, const char* prefix, int64_t icon, const char* tip, const char* action, obj_recent& e,
                 double x, double y, const VarType& value) {
    const VarType buttonName(EntryKey(prefix, e));
    // Removing takes the project off the user's own list.
    std::optional<SelfTestFileGuard> guard;
    if (icon == RemoveIcon) guard.emplace(buttonName);
    if (draw_button_icon(ScriptScope(&a, -4), buttonName, x, y, 24, 24, value, icon,
                         VarType(int64_t(-4)), VarType(false), VarType(StringType::FromCStr(tip)), uiSprites.icons) > 0)
        CallScriptNamed(action, {VarType(e.id)}, Where);
}

void Highlight(double x, double y, double w, double h) {
    const MicroValues m = MicroRead();
    draw_box(x, y, w, h, false, VarType(color_overlay), alpha_overlay * m.hover);
    draw_box_hover(x, y, w, h, m.hover);
    draw_box(x, y, w, h, false, VarType(color_selection), alpha_selection * m.press);
}

// The opening step of a hovered row: true when draw_recent must return at
// once (a release over an existing project's row).
bool OpenOnRelease(app& a, const obj_recent& e, bool hovered) {
    if (!hovered) return false;
    a.mouse_cursor = CursorHand;
    if (!a.mouse_left_released) return false;
    if (CallScriptNamed("file_exists_lib", {e.filename}, Where).ToBool()) {
        if (CallScriptNamed("project_load", {e.filename}, Where).ToBool()) a.current_screen = StringType();
        return true;
    }
    CallScriptNamed("error", {VarType(ZB_LIT("erroropenprojectexists"))}, Where);
    return false;
}

// The micro-animation, highlight and opening step of a row; true to return.
bool RowEnd(app& a, obj_recent& e, double x, double y, double w, bool hovered) {
    const VarType key(EntryKey("recent", e));
    MicroSet(key, VarType(int64_t(-4)), hovered, hovered && a.mouse_left, VarType(false));
    Highlight(x, y, w, RowHeight);
    MicroGoals(hovered, hovered && a.mouse_left, false);
    return OpenOnRelease(a, e, hovered);
}

void Divider(double x, double y, double width) {
    draw_box(x + 4, y + RowHeight - 1, width - 8, 1, false, VarType(color_overlay), alpha_overlay);
}

// Each view returns true when it opened a project (the end step is skipped).
bool DrawSimple(app& a, double x, double y, double width, double height) {
    draw_set_font(a.font_regular);
    const VarType shown(a.recent_list_display);
    double ry = y;
    // The shown list: a project the search hid cannot be opened from here.
    for (int64_t i = 0; i < a.recent_display_count.ToInt() && ry + RowHeight <= y + height; ++i, ry += RowHeight) {
        obj_recent* e = EntryAt(shown, i);
        if (!e) continue;
        const bool over = Over(x, ry, width, RowHeight) && !Blocked(a);
        bool hovered = false;
        if (over) {
            EntryButton(a, "recentdelete", RemoveIcon, "tooltipremove", "action_recent_remove", *e, x + width - 32,
                        ry + 8, VarType(false));
            hovered = !Over(x + width - 32, ry + 8, 24, 24);
        }
        Label(Limit(filename_name(string(e->name)), width - 68), x + 12, ry + 22, 0, 1, color_text_main,
              alpha_text_main);
        Divider(x, ry, width);
        if (RowEnd(a, *e, x, ry, width, hovered)) return true;
    }
    return false;
}

bool DrawList(app& a, double x, double y, double width, double height, bool& stop) {
    draw_set_font(a.font_bold);
    const double count = a.recent_display_count.ToReal();
    int64_t first = 0;
    if (height - HeaderHeight < count * RowHeight) {
        a.window_scroll_focus = string(a.recent_scrollbar);
        scrollbar_draw(a.recent_scrollbar, 0, x + width - 12, y + HeaderHeight, height - HeaderHeight,
                       count * RowHeight);
        auto* sb = static_cast<obj_scrollbar*>(
            Asset::Find(a.recent_scrollbar.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
        first = int64_t(std::round((sb ? sb->value.ToReal() : 0) / RowHeight));
        width -= 12;
    }
    if (height < HeaderHeight) {
        stop = true;
        return false;
    }
    const double cw = (width - 36) / 2;
    Label(TextGet(VarType(ZB_LIT("recentname"))), x + 12, y + 14, 0, 1, color_text_secondary, alpha_text_secondary);
    Label(TextGet(VarType(ZB_LIT("recentlastopened"))), x + 24 + cw, y + 14, 0, 1, color_text_secondary,
          alpha_text_secondary);
    double ry = y + HeaderHeight;
    draw_set_font(a.font_regular);
    const VarType shown(a.recent_list_display);
    for (int64_t i = first; i < int64_t(count) && ry + RowHeight <= y + height; ++i, ry += RowHeight) {
        obj_recent* e = EntryAt(shown, i);
        if (!e) continue;
        const bool over = Over(x, ry, width, RowHeight) && !Blocked(a);
        Label(Limit(filename_name(string(e->name)), cw), x + 12, ry + 22, 0, 1, color_text_main, alpha_text_main);
        Label(Limit(string(recent_time_string(e->last_opened)), cw), x + 24 + cw, ry + 22, 0, 1,
              color_text_secondary, alpha_text_secondary);
        double bx = x + width - 34;
        bool hovered = false;
        if (over) {
            EntryButton(a, "recentdelete", RemoveIcon, "tooltipremove", "action_recent_remove", *e, bx, ry + 10,
                        VarType(false));
            hovered = !Over(bx, ry + 8, 24, 24);
        }
        bx -= 28;
        if (over || IsOn(e->pinned)) {
            EntryButton(a, "recentpin", PinIcon, "tooltippin", "action_recent_pin", *e, bx, ry + 10, e->pinned);
            if (hovered) hovered = !Over(bx, ry + 8, 24, 24);
        }
        Divider(x, ry, width);
        if (RowEnd(a, *e, x, ry, width, hovered)) return true;
    }
    return false;
}

bool DrawGrid(app& a, double x, double y, double width, double height) {
    const double count = a.recent_display_count.ToReal();
    double offset = 0;
    if (height < count * CardPitch) {
        a.window_scroll_focus = string(a.recent_scrollbar);
        const double rows = std::ceil(count / double(recent_grid_columns(width)));
        scrollbar_draw(a.recent_scrollbar, 0, x + width - 12, y, height, rows * CardPitch);
        auto* sb = static_cast<obj_scrollbar*>(
            Asset::Find(a.recent_scrollbar.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
        offset = sb ? sb->value.ToReal() : 0;
    }
    const double left = a.layout_x.ToReal();
    double cx = left, cy = a.layout_y.ToReal() - offset;
    const bool inArea = Over(x, y, width, height);
    clip_begin(int64_t(x - 2), int64_t(y - 1), int64_t(width + 4), int64_t(height + 2));
    const VarType shown(a.recent_list_display);
    bool opened = false;
    for (int64_t i = 0; i < int64_t(count); ++i) {
        if (cy < y + height && cy + CardPitch > y) {
            const VarType id = ds_list_find_value(shown.ToInt(), i);
            obj_recent* e = RecentEntry(id);
            if (!e) {
                recent_load(false);
                break;
            }
            const bool pinned = IsOn(e->pinned);
            const bool over = inArea && Over(cx, cy, Card, Card) && !Blocked(a);
            const double strip = (over ? 28 : 0) + (over || pinned ? 32 : 4);
            const VarType key(EntryKey("recent", *e));
            MicroSet(key, VarType(int64_t(-4)), over, over && a.mouse_left, VarType(false));
            const MicroValues m = MicroRead();
            draw_box(cx, cy, Card, Card, false, VarType(color_overlay), alpha_overlay * m.hover);
            draw_box_hover(cx, cy, Card, Card, m.hover);
            draw_box(cx, cy, Card, Card, false, VarType(color_selection), alpha_selection * m.press);
            draw_outline(cx, cy, Card, Card, 1, VarType(pinned ? color_accent : color_border),
                         pinned ? 1 : alpha_border, false);
            draw_divide(cx, cy + 181, Card);
            const VarType& thumb = e->thumbnail;
            if (thumb.IsNumeric() && thumb.ToInt() != -4) {
                const double tw = double(sprite_get_width(thumb.ToInt())), th = double(sprite_get_height(thumb.ToInt()));
                const double f = std::max({1.0, tw / Card, th / 180});
                draw_sprite_ext(thumb.ToInt(), 0, int64_t(cx + 120 - tw / f * 0.5), int64_t(cy + 90 - th / f * 0.5),
                                1 / f, 1 / f, 0, White, 1);
            } else {
                draw_sprite(Asset::IndexByName(QStringLiteral("spr_missing_thumbnail")), 0, int64_t(cx), int64_t(cy));
            }
            const bool hovered = over && !Over(cx + 232 - strip, cy + 8, strip, 32);
            if (over || pinned) {
                draw_box(cx + 232 - strip, cy + 8, strip, 32, false, VarType(color_level_middle), 1);
                draw_outline(cx + 232 - strip, cy + 8, strip, 32, 1, VarType(color_border), alpha_border, true);
                EntryButton(a, "recentpin", PinIcon, "tooltippin", "action_recent_pin", *e, cx + 204, cy + 12,
                            e->pinned);
            }
            if (over)
                EntryButton(a, "recentdelete", RemoveIcon, "tooltipremove", "action_recent_remove", *e, cx + 176,
                            cy + 12, VarType(false));
            MicroSet(key, VarType(int64_t(-4)), hovered, hovered && a.mouse_left, VarType(false));
            MicroGoals(over, over && a.mouse_left, false);
            draw_set_font(a.font_regular);
            Label(Limit(string(e->name), 210), cx + 15, cy + 209, 0, 2, color_text_main, alpha_text_main);
            Label(string(recent_time_string(e->last_opened)), cx + 15, cy + 228, 0, 2, color_text_secondary,
                  alpha_text_secondary);
            if (OpenOnRelease(a, *e, hovered)) {
                opened = true;
                break;
            }
        }
        // The next card goes on a new row when it would cross the right edge.
        cx += CardPitch;
        if (cx + Card > x + width) {
            cx = left;
            cy += CardPitch;
        }
    }
    clip_end();
    if (opened) return true;
    const double v = percent(offset, 0, 25, true);
    draw_gradient(x, y - 1, width, 16, Black, v * 0.25, v * 0.25, 0, 0);
    return false;
}

}  // namespace

int64_t recent_grid_columns(double width) {
    return std::max<int64_t>(1, int64_t(std::floor((width - Card) / CardPitch)) + 1);
}

double draw_recent(const VarArgs& args) {
    if (!AppInstance) return 0;
    app& a = *AppInstance;
    const double x = args[0].ToReal(), y = args[1].ToReal(), width = args[2].ToReal(), height = args[3].ToReal();
    const QString view = (args.Count() > 4 ? args[4] : a.recent_view).ToStr().ToQString();
    bool opened = false, stop = false;
    if (view == QLatin1String("simple"))
        opened = DrawSimple(a, x, y, width, height);
    else if (view == QLatin1String("list"))
        opened = DrawList(a, x, y, width, height, stop);
    else if (view == QLatin1String("grid"))
        opened = DrawGrid(a, x, y, width, height);
    else
        return 0;
    if (opened || stop) return 0;
    if (IsOn(a.recent_update_needed)) {
        recent_update();
        recent_save();
        a.recent_update_needed = VarType(false);
    }
    return 0;
}

ZB_SCRIPT(draw_recent);

}  // namespace CppProject
