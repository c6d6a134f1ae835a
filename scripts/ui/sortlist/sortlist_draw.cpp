// sortlist_draw and sortlist_draw_button: the filter button or title, the
// search field, the header with its sort buttons and column dividers, the
// rows and the scrollbar of one sortable list in one frame.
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
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/scrollbar/scrollbar.h"
#include "scripts/ui/sortlist/sortlist.h"
#include "scripts/ui/textbox/textbox.h"
#include "scripts/ui/textbox/textbox_controls.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Where = "CppProject::sortlist_draw";

bool Hover(double x, double y, double w, double h) {
    return app_mouse_box(x, y, w, h, VarType("")) && AppInstance->content_mouse_on.ToReal() > 0;
}

bool IsNoScript(const VarType& v) { return v.type != VarType::TString && v.ToReal() == -4; }

QString InterfaceText(const QString& id) {
    VarType arg(StringType::FromQString(id));
    return string(text_get(VarArgs(&arg, &arg + 1))).ToQString();
}

// After a search edit of two or more characters, the creation bench re-applies
// its current block or model to the list being searched.
void BenchReapply(const obj_sortlist& l) {
    app* a = AppInstance;
    auto* bench = static_cast<obj_bench_settings*>(
        Asset::Find(a->bench_settings, AssetKey(AssetKind::Object, obj_bench_settings::TypeNumber)));
    if (!bench) return;
    if (bench->block_list == l.id) {
        CallScriptNamed("action_bench_block_name", {bench->block_name}, Where);
    } else if (bench->char_list == l.id || bench->special_block_list == l.id || bench->bodypart_list == l.id) {
        CallScriptNamed("action_bench_model_name", {bench->model_name}, Where);
    }
}

// The button just drawn is shown active while its menu is open: the goal of
// the active amount of the current micro-animation.
void ShowActive() {
    auto* m = static_cast<micro_animation*>(
        Asset::Find(microAnimations.current, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    if (!m) return;
    auto* active =
        static_cast<value_animation*>(Asset::Find(m->active.ToInt(), AssetKey(AssetKind::Object, value_animation::TypeNumber)));
    if (active) active->value = VarType(true);
}

}  // namespace

bool sortlist_draw_button(const VarType& name, double x, double y, double w, double h, int64_t icon, bool first,
                          bool last, bool headerHover) {
    app* a = AppInstance;
    double tw = w - 16;
    const bool on = Hover(x, y, w - 5, h) && a->mouse_cursor == 0;
    if (on) a->mouse_cursor = -21;
    if (!first && headerHover)
        CallScriptNamed("draw_line_ext",
                        {VarType(x - 1), VarType(y + 4), VarType(x - 1), VarType(y + h - 4),
                         VarType(color_text_tertiary), VarType(alpha_text_tertiary)},
                        "CppProject::sortlist_draw_button");
    draw_set_font(a->font_bold);
    if (icon != -4 && on) tw -= 28;
    tw = std::max(0.0, tw);
    VarType id = name;
    const QString full = string(text_get(VarArgs(&id, &id + 1))).ToQString();
    const QString label = Limit(full, tw);
    if (label != full) tip_set(VarType(StringType::FromQString(full)), x, y, w, h, true);
    if (icon != -4 && on && tw > 28)
        DrawIcon(icon, x + 8 + TextWidth(label) + 4 + 12, y + h / 2, color_text_secondary, alpha_text_secondary);
    if (last && !first)
        LabelAt(label, x + w - 8 - (icon != -4 && on ? 28 : 0), y + h / 2, 2, 1, color_text_secondary,
                alpha_text_secondary);
    else
        LabelAt(label, x + 8, y + h / 2, 0, 1, color_text_secondary, alpha_text_secondary);
    if (on && a->mouse_left_released) {
        CallScriptNamed("app_mouse_clear", {}, "CppProject::sortlist_draw_button");
        return true;
    }
    return false;
}

double sortlist_draw(const VarArgs& args) {
    app* a = AppInstance;
    const VarType listId = args[0];
    auto& l = *static_cast<obj_sortlist*>(
        Asset::Find(listId.ToInt(), AssetKey(AssetKind::Object, obj_sortlist::TypeNumber, true)));
    double x = args[1].ToReal(), y = args[2].ToReal(), w = args[3].ToReal(), h = args[4].ToReal();
    const VarType value = args[5];
    const bool filters = args.Count() > 6 && args[6].type != VarType::TUndefined ? args[6].ToBool() : true;
    const QString title = args.Count() > 7 && args[7].type != VarType::TUndefined ? string(args[7]).ToQString() : QString();
    const double r = a->layout_row_height;
    auto& sb = *static_cast<obj_scrollbar*>(
        Asset::Find(l.scroll, AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber, true)));
    const StringType sbName = string(VarType(sb.id));

    // A divider drag of this list ends with the button up even in a frame in
    // which the list is not drawn.
    auto endResize = [&] {
        if (a->interface_busy == StringType::FromCStr("sortlist_resize") && a->sortlist_resize_list == listId &&
            !a->mouse_left)
            a->interface_busy = VarType("");
    };
    if (OutsideContent(x, y, w, h)) {
        if (a->tab_collect) TabRecord(VarType(l.tbx_search), y);
        endResize();
        return 0;
    }

    double fx = x, fw = w;
    if (filters && title.isEmpty()) {
        const StringType buttonName = StringType::FromCStr("listfilter") + string(VarType(l.id));
        const bool clicked = CallScriptNamed("draw_button_icon",
                                             {VarType(buttonName), VarType(x), VarType(y), VarType(24.0),
                                              VarType(24.0), VarType(!ds_list_empty(l.filters)), VarType(int64_t(132)),
                                              VarType(int64_t(-4)), VarType(false), VarType("tooltipfilterlist")},
                                             Where)
                                 .ToBool();
        if (clicked) {
            CallScriptNamed("menu_settings_set",
                            {VarType(x), VarType(y), VarType(buttonName), VarType(24.0)}, Where);
            a->settings_menu_script = ScriptNamed("sortlist_filters_draw", Where).index;
            a->settings_menu_value = listId;
            a->settings_menu_max_height = VarType(256.0);
        }
        if (a->settings_menu_name == buttonName && !(a->settings_menu_ani_type == StringType::FromCStr("hide")))
            ShowActive();
        fx += 32;
        fw -= 32;
    }
    if (!title.isEmpty()) {
        draw_set_font(a->font_bold);
        LabelAt(Limit(title, w - 144), x, y + 12, 0, 1, color_text_secondary, alpha_text_secondary);
        fx += w - 144;
        fw -= w - 144;
    }

    const StringType fieldName = StringType::FromCStr("listsearch") + string(VarType(l.id));
    VarType field[] = {VarType(fieldName),  VarType(fx),   VarType(y), VarType(fw), VarType(24.0),
                       VarType(l.tbx_search), VarType(int64_t(-4)), VarType(StringType::FromQString(InterfaceText("listsearch"))),
                       VarType("none"), VarType(false)};
    if (draw_textfield(VarArgs(field, field + 10)) > 0) {
        sb.value = sb.value_goal = VarType(int64_t(0));
        auto* search = static_cast<obj_textbox*>(
            Asset::Find(l.tbx_search, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
        const QString text = string(search->text).ToQString();
        l.sort_aux = text.isEmpty() ? 0 : 1;  // searching
        sortlist_update(listId);
        if (text.size() > 1) BenchReapply(l);
    }

    h -= 32;
    y += 32;
    if (r > h) {
        endResize();
        return 0;
    }
    const bool headerHover = Hover(x, y, w, r);

    if (a->interface_busy == StringType::FromCStr("sortlist_resize") && a->sortlist_resize_list == listId) {
        const int64_t c = a->sortlist_resize_column;
        double p = a->sortlist_resize_start + (a->mouse_x.ToReal() - a->mouse_click_x) / w;
        p = std::clamp(p, 0.0, 0.9);
        if (c > 0) p = std::max(p, l.column_spare.Get(c - 1).ToReal() + 0.1);
        if (c < l.column_count - 1) p = std::min(p, l.column_spare.Get(c + 1).ToReal() - 0.1);
        l.column_spare[c] = VarType(p);
        a->mouse_cursor = -9;
        if (!a->mouse_left) {
            a->interface_busy = VarType("");
            CallScriptNamed("app_mouse_clear", {}, Where);
        }
    }

    for (int64_t c = 0; c < l.column_count; ++c) {
        const double cx = std::floor(w * l.column_spare.Get(c).ToReal());
        const double width = c == l.column_count - 1 ? std::ceil(w - cx)
                                                      : std::ceil(l.column_spare.Get(c + 1).ToReal() * w - 0.00001) - cx;
        l.column_widths[c] = VarType(width);
        if (c > 0 && Hover(x + cx - 5, y, 10, r)) {
            a->mouse_cursor = -9;
            if (a->mouse_left_pressed > 0) {
                a->sortlist_resize_list = listId;
                a->sortlist_resize_column = c;
                a->sortlist_resize_start = l.column_spare.Get(c).ToReal();
                a->interface_busy = VarType("sortlist_resize");
            }
        }
        const int64_t icon = c == l.sort_column ? (l.sort_descending ? 316 : 315) : -4;
        const VarType name(StringType::FromCStr("column") + string(l.column_names.Get(c)));
        if (sortlist_draw_button(name, x + cx, y + 4, width, r, icon, c == 0, c == l.column_count - 1, headerHover))
            sortlist_header_clicked(l, c);
    }

    double ly = y + r + 10;
    CallScriptNamed("draw_divide", {VarType(x + 1), VarType(ly - 3), VarType(w - 2)}, Where);

    if (a->window_focus == sbName) {
        draw_outline(x, y, w, h, 1, VarType(color_accent), 1, true);
        a->window_scroll_focus = sbName;
        if (!Hover(x, y, w, h) && a->content_mouse_on.ToReal() > 0 && a->mouse_left &&
            !(a->interface_busy == StringType::FromCStr("scrollbar")))
            a->window_focus = VarType("");
    } else {
        draw_outline(x, y, w, h, 1, VarType(color_border), alpha_border, true);
    }

    draw_set_font(a->font_regular);
    const List& shown = *DsFindList(VarType(l.display_list));
    for (int64_t i = int64_t(std::round(sb.value.ToReal() / r)); i < shown.Size() && ly + r <= y + h; ++i, ly += r) {
        const VarType v = shown.Get(i).value;
        const double rw = sb.shown ? w - 12 : w;
        const bool selected = v == value;
        const bool hover = Hover(x, ly, rw, r);
        if (selected || (hover && a->mouse_left)) {
            draw_box(x, ly, rw, r, false, VarType(color_selection), alpha_selection);
            if (hover && a->mouse_left)
                CallScriptNamed("draw_box_hover", {VarType(x), VarType(ly), VarType(rw), VarType(r), VarType(1.0)}, Where);
        } else if (hover) {
            draw_box(x, ly, rw, r, false, VarType(color_overlay), alpha_overlay);
        }
        for (int64_t c = 0; c < l.column_count; ++c) {
            const double tx = x + std::floor(w * l.column_spare.Get(c).ToReal()) + 8;
            const bool lastColumn = c == l.column_count - 1;
            const double cw = l.column_widths.Get(c).ToReal() - 8 - (lastColumn && sb.shown ? 12 : 0);
            const bool right = lastColumn && c != 0;
            const QString text = string(sortlist_column_get(listId, v, c)).ToQString();
            const QString cut = Limit(text, cw);
            if (cut != text) tip_set(VarType(StringType::FromQString(text)), tx, ly, cw, r, true);
            LabelAt(cut, right ? tx + (cw - 8) : tx, ly + r / 2, right ? 2 : 0, 1, selected ? color_accent : color_text_main,
                    selected ? 1 : alpha_text_main);
        }
        if (hover) {
            a->mouse_cursor = -21;
            if (a->mouse_left_released) {
                VarType call[] = {l.script, l.click_select && selected ? VarType(int64_t(-4)) : v};
                if (!IsNoScript(l.script)) script_execute(ScriptScope(), VarArgs(call, call + 2));
                CallScriptNamed("app_mouse_clear", {}, Where);
                if (sb.shown) a->window_focus = VarType(sbName);
            }
        }
    }

    sb.snap = r;
    scrollbar_draw(VarType(sb.id), 0, x + w - 12, y + r + 10, std::floor((h - (r + 10)) / r) * r,
                   double(shown.Size()) * r);
    return 0;
}


double sortlist_filters_draw() {
    app* a = AppInstance;
    const VarType listId = a->settings_menu_value;
    auto* l = static_cast<obj_sortlist*>(
        Asset::Find(listId.ToInt(), AssetKey(AssetKind::Object, obj_sortlist::TypeNumber)));
    if (!l) return 0;
    const QString kind0 = string(l->column_names.Get(0)).ToQString();
    const bool library = kind0 == QLatin1String("libname");
    if (!library && kind0 != QLatin1String("resname")) return 0;
    const int64_t types = library ? temp_type_list : res_type_list;

    clip_begin(int64_t(a->content_x.ToReal()), int64_t(a->content_y.ToReal()), int64_t(a->settings_menu_width.ToReal()),
               int64_t(a->settings_menu_height.ToReal()));
    double offset = 0;
    auto* menuBar = static_cast<obj_scrollbar*>(Asset::Find(a->settings_menu_scrollbar.ToInt(),
                                                            AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
    if (menuBar && menuBar->shown) offset = -menuBar->value.ToReal();
    draw_set_font(a->font_bold);
    double width = 0;
    for (int64_t i = 0; i < ds_list_size(types); ++i) {
        const VarType name = ds_list_find_value(types, i);
        const QString n = string(name).ToQString();
        if (!library && (n == QLatin1String("packunzipped") || n == QLatin1String("legacyblocksheet") ||
                         n == QLatin1String("fromworld")))
            continue;
        const VarType textId(StringType::FromQString(QStringLiteral("type") + n));
        width = std::floor(std::max(width, TextWidth(InterfaceText(QStringLiteral("type") + n))));
        CallScriptNamed("tab_control_checkbox", {}, "CppProject::sortlist_filters_draw");
        const bool on = ds_list_find_index(l->filters, name) >= 0;
        const bool toggled = CallScriptNamed("draw_checkbox",
                                             {textId, a->layout_x, VarType(a->layout_y.ToReal() + offset), VarType(on),
                                              VarType(int64_t(-4)), VarType("")},
                                             "CppProject::sortlist_filters_draw")
                                 .ToBool();
        if (toggled) {
            const int64_t at = ds_list_find_index(l->filters, name);
            if (at >= 0) ds_list_delete(l->filters, at);
            else DsFindList(VarType(l->filters))->Append(name);
            sortlist_update(listId);
        }
        CallScriptNamed("tab_next", {VarType(int64_t(1))}, "CppProject::sortlist_filters_draw");
    }
    clip_end();
    a->settings_menu_width = VarType(width + 88);
    return 0;
}

ZB_SCRIPT(sortlist_filters_draw);
ZB_SCRIPT(sortlist_draw);
ZB_SCRIPT(sortlist_draw_button);

}  // namespace CppProject
