// The hold menus: the quick right click in a viewport, the items of the
// "viewport" hold menu and of the "viewportgrab" candidate list, typing into
// that list while it is open, and the hand marker of the timeline panel.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/timeline/selection/selection.h"
#include "runtime/builtins/draw_builtins.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"
#include "scripts/ui/text/ui_text.h"

#include <QString>
#include <algorithm>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));
constexpr int64_t MaxListed = 40;
constexpr int64_t QuickClickMs = 250;

int64_t ScriptRow(const char* name) { return Asset::IndexByName(QLatin1String(name)); }

VarType Text(const char* id) { return CallScriptNamed("text_get", {VarType(id)}, "hold_menu_items"); }

// Adds a row to the list being built; returns it.
obj_list_item* AddItem(const VarType& text, const VarType& value, const VarType& secondary, const VarType& icon,
                       const VarType& iconSide, const VarType& script, bool divider) {
    const VarType id = CallScriptNamed(
        "list_item_add",
        {text, value, secondary, None, icon, iconSide, script, VarType(divider), VarType(true)}, "hold_menu_items");
    return InstanceOf<obj_list_item>(id);
}

void SetDisabled(obj_list_item* item, bool disabled) {
    if (item) item->inactive = disabled ? 1 : 0;
}

// The timeline of the open hold menu; a deleted one counts as none.
const obj_timeline* MenuTimeline() { return InstanceOf<obj_timeline>(AppFor("hold_menu_items").hold_menu_tl); }

bool Locked(const VarType& lock) { return lock.type == VarType::TString || (lock.IsNumeric() && lock.ToReal() > 0); }

}  // namespace

namespace {

// Opens the named menu as the first level at the pointer, as a right click on
// an area would, at once without its opening animation.
void OpenMenu(const char* name, const char* caller) {
    app& a = AppFor(caller);
    CallScriptNamed("context_menu_close", {}, caller);
    CallScriptNamed("app_mouse_clear", {}, caller);
    a.hold_menu_tl = VarType(tl_edit);
    a.context_menu_value = None;
    a.context_menu_name = VarType(name);
    a.context_menu_axis_edit = axis_edit;
    a.context_menu_busy_prev = VarType(StringType());
    a.interface_busy = VarType("contextmenu");
    a.context_menu_group = a.context_menu_group_temp;
    const int64_t font = draw_get_font();
    const VarType root = CallScriptNamed(
        "context_menu_add_level", {VarType(name), VarType(a.mouse_x.ToReal() + 1), a.mouse_y, None}, caller);
    if (auto* level = InstanceOf<obj_context_menu_level>(root)) level->open_amount = VarType(0.99);
    if (draw_get_font() != font) draw_set_font(font);
}

}  // namespace

void hold_menu_open() { OpenMenu("viewport", "hold_menu_open"); }

void hold_menu_open_grab() {
    AppFor("hold_menu_open_grab").hold_menu_search = VarType(StringType());
    OpenMenu("viewportgrab", "hold_menu_open_grab");
}

void hold_right_pressed() { AppFor("hold_right_pressed").hold_right_time = current_time(); }

void hold_right_released(const VarType& value) {
    app& a = AppFor("hold_right_released");
    if (value == None && tl_edit != -4 && a.setting_viewport_grab_menu.ToReal() > 0 &&
        current_time() - a.hold_right_time <= QuickClickMs)
        CallScriptNamed("hold_menu_open", {}, "hold_right_released");
}

void hold_list_items(const VarType& timeline, bool withNone, const VarType& search) {
    if (withNone)
        AddItem(Text("listnone"), None, VarType(""), VarType(int64_t(192)), None,
                VarType(ScriptRow("action_tl_hold")), false);
    const ArrType found = hold_candidates(timeline, search);
    const VarType ids = found.Get(0), groups = found.Get(1);
    const int64_t n = std::min<int64_t>(ids.type == VarType::TArray ? ids.Arr()->length : 0, MaxListed);
    int64_t previous = -1;
    for (int64_t i = 0; i < n; ++i) {
        const VarType c = ArrayElement(ids, i);
        const int64_t group = ArrayElement(groups, i).ToInt();
        const obj_timeline* t = InstanceOf<obj_timeline>(c);
        obj_list_item* item = AddItem(VarType(t ? string_remove_newline(t->display_name) : StringType()), c,
                                      VarType(hold_menu_owner_name(c)), group == 0 ? VarType(int64_t(244)) : None,
                                      None, VarType(ScriptRow("action_tl_hold")), false);
        if (item && previous >= 0 && group != previous) item->divider = true;
        previous = group;
    }
    if (n == 0 && !withNone)
        SetDisabled(AddItem(Text("contextmenuholdnothing"), None, VarType(""), None, None, None, false), true);
}

void hold_menu_items(const VarType& menu) {
    const obj_timeline* t = MenuTimeline();
    const VarType tl = t ? VarType(t->id) : None;
    if (menu.ToStr().EqualCStr("viewport")) {
        const bool canHold = t && t->value_type.Get(1).ToBool() && !Locked(t->lock);
        const bool held = t && !Locked(t->lock) && !(ArrayElement(t->value, SlotHoldTarget) == None);
        SetDisabled(AddItem(Text("contextmenuholdnearest"), VarType(int64_t(0)), VarType(""), VarType(int64_t(203)),
                            None, VarType(ScriptRow("action_tl_hold_nearest")), false),
                    !(canHold && !(hold_nearest_hand(tl, 0, None) == None)));
        obj_list_item* grab = AddItem(Text("contextmenuholdgrab"), None, VarType(""), VarType(int64_t(191)),
                                      VarType(int64_t(52)), None, false);
        SetDisabled(grab, !canHold);
        if (grab) grab->context_menu = VarType("viewportgrab");
        SetDisabled(AddItem(Text("contextmenuholdrelease"), None, VarType(""), VarType(int64_t(192)), None,
                            VarType(ScriptRow("action_tl_hold")), false),
                    !held);
        SetDisabled(AddItem(Text("contextmenuholddrop"), None, VarType(""), VarType(int64_t(7)), None,
                            VarType(ScriptRow("action_tl_hold_drop")), false),
                    !held);
        const VarType root = t ? CallScriptNamed("model_export_root_of", {tl}, "hold_menu_items") : None;
        SetDisabled(AddItem(Text("contextmenutlexportmodel"), tl, VarType(""), VarType(int64_t(13)), None,
                            VarType(ScriptRow("action_model_export_show")), true),
                    root == None);
        return;
    }
    const VarType& search = AppFor("hold_menu_items").hold_menu_search;
    const bool empty = search.ToStr().Length() == 0;
    const VarType title = empty ? Text("contextmenuholdsearch")
                                : VarType(StringType::FromQString(search.ToStr().ToQString() + QLatin1Char('_')));
    SetDisabled(AddItem(title, None, VarType(""), VarType(int64_t(301)), None, None, false), true);
    hold_list_items(tl, false, search);
}

void hold_menu_search_update() {
    app& a = AppFor("hold_menu_search_update");
    obj_context_menu_level* level = nullptr;
    const int64_t open = a.context_menu_level_list;
    if (ds_exists(VarType(open), 2))
        for (int64_t i = 0; i < ds_list_size(open); ++i) {
            auto* l = InstanceOf<obj_context_menu_level>(ds_list_find_value(open, i));
            if (l && l->name.type == VarType::TString && l->name.ToStr().EqualCStr("viewportgrab") &&
                l->level_list != -4)
                level = l;
        }
    if (!level) {
        a.hold_menu_search = VarType(StringType());
        return;
    }
    QString typed = a.hold_menu_search.ToStr().ToQString();
    const QString before = typed;
    for (const QChar c : a.keyboard_text.ToQString())
        if (c.unicode() >= 32) typed += c;
    if (keyboard_check_pressed(8) && !typed.isEmpty()) typed.chop(1);
    if (typed == before) return;
    a.hold_menu_search = VarType(StringType::FromQString(typed));
    a.hold_hover = None;
    CallScriptNamed("list_destroy", {VarType(level->level_list)}, "hold_menu_search_update");
    level->level_list =
        CallScriptNamed("list_init_context_menu", {VarType("viewportgrab")}, "hold_menu_search_update").ToInt();
    if (const auto* list = InstanceOf<obj_list>(VarType(level->level_list))) {
        level->level_width = VarType(std::max(level->level_width.ToReal(), list->width.ToReal() + 8));
        int64_t items = 0, dividers = 0;
        if (ds_exists(VarType(list->item), 2))
            for (int64_t i = 0; i < ds_list_size(list->item); ++i) {
                ++items;
                const auto* row = InstanceOf<obj_list_item>(ds_list_find_value(list->item, i));
                dividers += row && row->divider;
            }
        level->level_height = double(24 * items + 8 + 8 * dividers);
    }
    a.context_menu_mouse_on_item = -4;
}

void hold_draw_hand(double x, double y, const VarType& colour, double alpha) {
    static constexpr double Boxes[7][4] = {{1, 1, 1, 4}, {3, 0, 1, 5}, {5, 0, 1, 5}, {7, 1, 1, 4},
                                           {0, 5, 1, 2}, {1, 4, 7, 4}, {2, 8, 5, 1}};
    for (const auto& b : Boxes) draw_box(x + b[0], y + b[1], b[2], b[3], false, colour, alpha);
}

ZB_SCRIPT(hold_menu_open);
ZB_SCRIPT(hold_menu_open_grab);
ZB_SCRIPT(hold_right_pressed);
ZB_SCRIPT(hold_right_released);
ZB_SCRIPT(hold_list_items);
ZB_SCRIPT(hold_menu_items);
ZB_SCRIPT(hold_menu_search_update);
ZB_SCRIPT(hold_draw_hand);

}  // namespace CppProject
