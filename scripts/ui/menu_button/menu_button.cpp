// draw_button_menu: caption, morph into the open menu's header, content,
// filter field, chevron, opening and wheel stepping.
#include "scripts/ui/menu_button/menu_button.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/textbox/textbox.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

extern VarType list_item_script;
extern VarType list_item_value;

namespace {

constexpr const char* Where = "CppProject::draw_button_menu";
constexpr int64_t ChevronDown = 48, ChevronUp = 54;

VarType Arg(const VarArgs& args, int64_t i, const VarType& fallback) {
    return i < args.Count() && args[i].type != VarType::TUndefined ? args[i] : fallback;
}

double Result(int64_t i) { return microAnimations.result.Value(i).ToReal(); }

bool Filled(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() > 0; }

obj_menu* MenuOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* m = static_cast<obj_menu*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_menu::TypeNumber)));
    return m && m->IsLive() ? m : nullptr;
}

obj_list* ListOf(int64_t id) {
    auto* l = static_cast<obj_list*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
    return l && l->IsLive() ? l : nullptr;
}

int64_t EntryCount(int64_t list) {
    const obj_list* l = ListOf(list);
    return l ? ds_list_size(l->item) : 0;
}

// The entries of a menu of that type; -4 for a type that builds none.
int64_t BuildEntries(int64_t type, const VarType& name, obj_menu& menu) {
    if (type == 0 || type == 1) return CallScriptNamed("list_init", {name}, Where).ToInt();
    if (type == 2) return CallScriptNamed("menu_timeline_init", {VarType(menu.id)}, Where).ToInt();
    if (type == 3) return CallScriptNamed("menu_biome_init", {VarType(menu.id)}, Where).ToInt();
    return -4;
}

// The flag of a new list record that a rebuild clears (the one the entry
// drawing reads last).
void ClearListFlag(int64_t list) {
    if (obj_list* l = ListOf(list)) l->show_ticks = false;
}

void FreezeContext(app& a) {
    a.menu_model_state_copy = a.menu_model_state;
    a.menu_block_state_copy = a.menu_block_state;
    auto* armor = static_cast<obj_popup*>(
        Asset::Find(a.popup_armor_editor, AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
    if (armor && armor->IsLive()) {
        a.armor_menu_piece = armor->armor_menu_piece;
        a.armor_menu_piece_type = int64_t(armor->armor_menu_value);
    }
}

// With a caption the frame's fade channel stays at full strength.
void HoldFade(int64_t record) {
    auto* m = static_cast<micro_animation*>(Asset::Find(record, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    if (!m) return;
    if (auto* fade = static_cast<value_animation*>(
            Asset::FindValue(VarType(m->fade), AssetKey(AssetKind::Object, value_animation::TypeNumber))))
        fade->value = VarType(int64_t(1));
}

}  // namespace

MenuDirection menu_button_direction(double y, double height, double windowHeight) {
    const double below = windowHeight - (y + height), above = y;
    const bool eightFitBelow = windowHeight >= y + height + 8 * height;
    // Upward only when that side has more room: a button near the top of a
    // short window keeps opening downward.
    const bool up = !eightFitBelow && above > below;
    const double rows = std::floor(0.9 * (up ? above : below) / std::max(1.0, height));
    return {up, std::max<int64_t>(1, int64_t(rows))};
}

bool draw_button_menu(const VarArgs& args) {
    if (!AppInstance) return false;
    app& a = *AppInstance;
    const VarType none(int64_t(-4));
    VarType name = args[0];
    const int64_t type = args[1].ToInt();
    double x = args[2].ToReal(), y = args[3].ToReal(), width = args[4].ToReal();
    const double height = args[5].ToReal();
    const VarType value = args[6], text = args[7], script = args[8];
    const bool disabled = IsOn(Arg(args, 9, VarType(false)));
    const VarType texture = Arg(args, 10, none), icon = Arg(args, 11, none);
    const VarType captionText = Arg(args, 12, VarType(StringType()));
    VarType textureColour = Arg(args, 13, VarType(White)), textureAlpha = Arg(args, 14, VarType(int64_t(1)));
    if (IsNone(textureColour)) textureColour = VarType(White);
    if (IsNone(textureAlpha)) textureAlpha = VarType(int64_t(1));
    const VarType captionWidthArg = Arg(args, 15, none);
    bool captionAbove = IsOn(Arg(args, 16, VarType(false)));

    // Caption and list name.
    StringType caption;
    if (!IsNone(a.menu_model)) {
        caption = CallScriptNamed("minecraft_asset_get_name", {VarType(ZB_LIT("modelstate")), name}, Where).ToStr();
        name = VarType(ZB_LIT("modelstate") + string(name));
    } else if (!IsNone(a.menu_block)) {
        caption = CallScriptNamed("minecraft_asset_get_name", {VarType(ZB_LIT("blockstate")), name}, Where).ToStr();
        name = VarType(ZB_LIT("blockstate") + string(name));
    } else {
        caption = TextGet(name);
    }
    // The menu key.
    StringType key = string(name);
    if (a.menu_bench) {
        key = ZB_LIT("bench") + key;
    } else if (IsNone(a.content_tab) && a.popup != -4) {
        auto* popup = static_cast<obj_popup*>(Asset::Find(a.popup, AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
        if (popup) key = string(popup->name) + key;
    }
    const VarType keyVar(key);

    // The open menu of this key (the last match wins).
    obj_menu* found = nullptr;
    for (int64_t i = 0; i < ds_list_size(a.menu_list); ++i)
        if (obj_menu* m = MenuOf(ds_list_find_value(a.menu_list, i)))
            if (m->menu_name == keyVar) found = m;
    const bool closing = found && found->menu_ani_type == ZB_LIT("hide");
    const bool open = type != 4 && found && !closing;
    const MenuDirection direction = menu_button_direction(y, height, a.window_height);

    microani_set(keyVar, none, VarType(false), VarType(false), VarType(false), VarType(int64_t(0)), VarType(1.5),
                 VarType(int64_t(0)), VarType(0.5));
    const int64_t record = microAnimations.current;
    auto values = [] {
        struct {
            double hover, press, active, disabled, direction, fade, scroll;
        } v{Result(0), Result(2), Result(3), Result(4), Result(12), Result(6), Result(14)};
        return v;
    };
    auto v = values();
    const int64_t textColour = Merge(Merge(Merge(color_text_secondary, color_text_main, v.hover), color_accent, v.active),
                                     color_text_tertiary, v.disabled);
    const double textAlpha = Lerp(Lerp(Lerp(alpha_text_secondary, alpha_text_main, v.hover), alpha_accent, v.active),
                                  alpha_text_tertiary, v.disabled);

    if (type != 1) {
        draw_set_font(a.font_bold);
        const double layoutWidth = a.layout_width.ToReal();
        const bool compact = IsOn(a.compact_layout), narrow = IsOn(a.layout_compact_override);
        if (IsNone(captionWidthArg) && compact && !narrow && !captionAbove && a.layout_menu_inline &&
            double(string_width(caption)) > layoutWidth / 3 - 8) {
            captionAbove = true;
            a.layout_row_height += 17;
        }
        a.layout_menu_inline = false;
        if ((IsNone(captionWidthArg) && !compact) || narrow || captionAbove) {
            const StringType shown = string_limit(VarType(caption), VarType(layoutWidth), ZB_LIT("...")).ToStr();
            Label(shown, x, y - 3, 0, 0, textColour, textAlpha);
            const double sw = double(string_width(shown));
            if (layoutWidth > sw + 28) draw_help_circle(VarType(StringType()), x + sw + 4, y - 5, false, name);
            y += 17;
        } else {
            double cw = captionWidthArg.ToReal();
            StringType shown = caption;
            if (IsNone(captionWidthArg)) {
                const double sw = double(string_width(caption));
                cw = std::clamp(sw + 8, layoutWidth / 3, layoutWidth * 0.5);
                if (sw > cw - 8) {
                    tip_set(VarType(caption), x, y, cw - 8, height, true);
                    shown = string_limit(VarType(caption), VarType(cw - 8), ZB_LIT("...")).ToStr();
                }
            }
            Label(shown, x, y + height * 0.5, 0, 1, textColour, textAlpha);
            width -= cw;
            x += cw;
        }
        HoldFade(record);
    }

    if (found) {
        const double t = found->menu_ani.ToReal();
        if (type == 1) {
            x = Lerp(x, found->menu_x.ToReal(), t);
            width = Lerp(width, found->menu_width.ToReal(), t);
        } else {
            x = Lerp(x, std::max(a.layout_x.ToReal(), found->menu_x.ToReal()), t);
            width = Lerp(width, std::min(a.layout_width.ToReal(), found->menu_width.ToReal()), t);
        }
    }

    const int64_t outline = Merge(Merge(Merge(color_border, color_text_secondary, v.hover), color_accent, v.press),
                                  color_accent, v.active);
    const double outlineAlpha = Lerp(Lerp(Lerp(alpha_border, alpha_text_secondary, v.hover), alpha_accent, v.press),
                                     alpha_accent, v.active);
    draw_box(x, y, width, height, false, VarType(color_level_top), draw_get_alpha());
    draw_outline(x, y, width, height, 1, VarType(outline), outlineAlpha * v.fade, true);
    draw_box_hover(x, y, width, height, v.press);

    const bool mouseOn = (app_mouse_box(x, y, width, height, VarType(StringType())) && !disabled &&
                          IsOn(a.content_mouse_on)) ||
                         (found && app_mouse_box(x, y, width, height, VarType(ZB_LIT("menu"))));
    if (mouseOn) a.mouse_cursor = CursorHand;

    // The content: the value's entry, sliding with a wheel step.
    auto* filter = static_cast<obj_textbox*>(
        Asset::Find(a.menu_search_textbox, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    const bool filtering = open && filter && Filled(filter->text);
    VarType entryArgs[] = {filtering ? VarType(StringType()) : text, none, VarType(captionText), texture, icon,
                           VarType(int64_t(-1)), none, VarType(false), VarType(false)};
    const int64_t entryId = list_item_add(VarArgs(entryArgs, entryArgs + 9));
    if (auto* entry = static_cast<obj_list_item*>(
            Asset::Find(entryId, AssetKey(AssetKind::Object, obj_list_item::TypeNumber)))) {
        entry->inactive = (disabled || open) ? 1 : 0;
        if (type == 4) {
            entry->thumbnail_blend = VarType(color_text_secondary);
            entry->thumbnail_alpha = VarType(alpha_text_secondary);
            entry->thumbnail_box = false;
        } else {
            entry->thumbnail_blend = textureColour;
            entry->thumbnail_alpha = textureAlpha;
        }
    }
    const bool clip = v.scroll != 0.5;
    if (clip) clip_begin(int64_t(x), int64_t(y), int64_t(width), int64_t(height));
    CallScriptNamed("list_item_draw",
                    {VarType(entryId), VarType(x), VarType(y + (v.scroll * 2 - 1) * 12), VarType(width),
                     VarType(height), VarType(false), none, none, VarType(false)},
                    Where);
    if (Asset* entry = Asset::Find(entryId, AssetKey(AssetKind::Object, obj_list_item::TypeNumber)))
        Object::Destroy(static_cast<Object*>(entry));
    if (clip) clip_end();

    // The filter field of the open menu.
    if (open && filter) {
        const VarType busy = a.interface_busy, contentMouse = a.content_mouse_on;
        if (a.interface_busy == VarType(ZB_LIT("menu"))) {
            a.interface_busy = a.menu_search_last;
            a.content_mouse_on = VarType(true);
        }
        const StringType filterId = string(VarType(filter->id));
        if (mouseOn && a.mouse_left_released && !(string(a.window_focus) == filterId)) {
            a.window_focus = VarType(filterId);
            app_mouse_clear();
        }
        if (textbox_draw(VarType(filter->id), x + 8 + (IsNone(texture) ? 0 : 28), y + height * 0.5 - 8, width - 32,
                         height, true, false)) {
            a.menu_current = VarType(found->id);
            a.menu_flat = Filled(filter->text);
            a.menu_search_text = filter->text;
            list_destroy(VarType(found->menu_list));
            found->menu_list = BuildEntries(type, name, *found);
            found->menu_count = EntryCount(found->menu_list);
            ClearListFlag(found->menu_list);
            found->menu_flag = false;
            found->menu_offset = -1;
            a.menu_search_text = VarType(StringType());
            a.menu_flat = false;
        }
        a.menu_search_last = a.interface_busy;
        a.interface_busy = busy;
        a.content_mouse_on = contentMouse;
    }
    microAnimations.current = record;

    // The chevron, fading between down and up.
    const int64_t chevron = Merge(Merge(Merge(color_text_tertiary, color_text_secondary, v.hover), color_accent,
                                        v.active),
                                  color_text_tertiary, v.disabled);
    const double chevronAlpha = Lerp(Lerp(Lerp(alpha_text_tertiary, alpha_text_secondary, v.hover), alpha_accent,
                                          v.active),
                                     alpha_text_tertiary, v.disabled);
    Image(uiSprites.icons, ChevronDown, x + width - 12, y + height * 0.5, 1, 1, chevron, chevronAlpha * (1 - v.direction));
    Image(uiSprites.icons, ChevronUp, x + width - 12, y + height * 0.5, 1, 1, chevron, chevronAlpha * v.direction);
    draw_box(x, y, width, height, false, VarType(color_overlay), alpha_overlay * v.disabled);
    const bool shownOpen = found && !closing;
    MicroGoals(mouseOn, mouseOn && a.mouse_left, shownOpen, disabled, shownOpen ? !direction.up : direction.up, 0.5);
    const VarType testName(ZB_LIT("menu:") + key);
    if (!disabled) TestSeen(testName);

    if (found) {
        a.menu_x = VarType(x);
        a.menu_y = VarType(y);
        if (mouseOn && a.mouse_left_released && closing) {
            a.interface_busy = VarType(ZB_LIT("menu"));
            a.window_focus = VarType(string(VarType(a.menu_search_textbox)));
            found->menu_ani_type = ZB_LIT("show");
            app_mouse_clear();
        }
        return false;
    }

    if (mouseOn && InputState::KeyState(17).held && a.mouse_wheel != 0) {
        // Ctrl and the wheel: the next or previous entry, as a pending choice.
        FreezeContext(a);
        auto* temp = new obj_menu();
        temp->menu_value = value;
        temp->menu_name = keyVar;
        temp->menu_include_tl_edit = CallScriptNamed("menu_include_tl_edit_get", {keyVar}, Where).ToBool();
        temp->menu_scroll_a = 0;
        a.menu_current = VarType(temp->id);
        a.menu_flat = true;
        VarType stepScript = script;
        int64_t list = BuildEntries(type == 4 ? 0 : type, name, *temp);
        if (type == 4) stepScript = VarType(Asset::IndexByName(QStringLiteral("action_tl_frame_transition")));
        a.menu_flat = false;
        if (list > 0) CallScriptNamed("list_value_filter", {VarType(list)}, Where);
        const obj_list* l = ListOf(list);
        const int64_t n = l ? ds_list_size(l->item) : 0;
        int64_t current = 0;
        for (int64_t i = 0; i < n; ++i) {
            auto* item = static_cast<obj_list_item*>(Asset::Find(ds_list_find_value(l->item, i).ToInt(),
                                                                  AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
            if (item && item->value == value && item->actions_left == -4) {
                current = i;
                break;
            }
        }
        if (n > 0) {
            const int64_t next = ((current + int64_t(a.mouse_wheel)) % n + n) % n;
            auto* item = static_cast<obj_list_item*>(Asset::Find(ds_list_find_value(l->item, next).ToInt(),
                                                                  AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
            list_item_script = stepScript;
            list_item_value = item ? item->value : VarType();
        }
        MicroGoals(mouseOn, true, false, disabled, direction.up, (a.mouse_wheel + 1) * 0.5);
        if (list > 0) list_destroy(VarType(list));
        Object::Destroy(temp);
        a.menu_current = none;
        microAnimations.current = record;
        return true;
    }

    const bool press = !disabled && TestPress(testName);
    if (!((mouseOn && a.mouse_left_released) || press)) {
        microAnimations.current = record;
        return false;
    }
    // Opening.
    auto* menu = new obj_menu();
    menu->menu_busy_prev = a.interface_busy;
    a.interface_busy = VarType(ZB_LIT("menu"));
    a.window_focus = VarType(StringType());
    app_mouse_clear();
    menu->menu_name = keyVar;
    menu->menu_type = VarType(type);
    menu->menu_window = window_get_current();
    menu->menu_script = script;
    menu->menu_value = value;
    menu->menu_ani_type = ZB_LIT("show");
    menu->menu_flip = direction.up ? 1 : 0;
    menu->menu_x = menu->menu_x_start = VarType(x);
    menu->menu_y = VarType(y);
    menu->menu_width = menu->menu_w = menu->menu_item_w = VarType(width);
    menu->menu_button_h = menu->menu_item_h = VarType(height);
    menu->menu_include_tl_edit = CallScriptNamed("menu_include_tl_edit_get", {keyVar}, Where).ToBool();
    menu->layout_x = a.content_x;
    menu->layout_w = a.content_width;
    menu->menu_scroll_a = 0;
    menu->menu_scroll_b = 0;
    menu->menu_mark = -4;
    menu->menu_extra = 0;
    menu->menu_flag = false;
    a.menu_current = VarType(menu->id);
    a.menu_flat = false;
    FreezeContext(a);
    if (type != 4) a.window_focus = VarType(string(VarType(a.menu_search_textbox)));
    const int64_t list = BuildEntries(type, name, *menu);
    if (list > 0) menu->menu_list = list;
    menu->menu_count = EntryCount(list);
    if (list > 0) ClearListFlag(list);
    CallScriptNamedOn("menu_focus_selected", menu->id, {}, Where);
    // At least one row, on the side with the room.
    menu->menu_step = double(direction.rows);
    a.menu_popup = a.popup;
    microAnimations.current = record;
    return true;
}

ZB_SCRIPT(draw_button_menu);

}  // namespace CppProject
