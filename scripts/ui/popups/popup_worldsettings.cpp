// The world import settings popup: the unload-regions, schematic and filter
// switches, and the block filter edited by moving blocks between the list of
// all blocks and the list of filtered ones; with the setting actions it uses.
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

const VarType NoBlock(int64_t(-4));

bool Selected(const VarType& v) { return !(v.IsNumeric() && v.ToReal() == -4); }

void Sortlist(const char* name, std::initializer_list<VarType> args) { Ui(name, args); }

// Moves block b to the end of the filter.
void MoveRight(app& a, const VarType& b) {
    Sortlist("sortlist_add", {a.filter_filtered_list, b, VarType(int64_t(-1))});
    Sortlist("sortlist_remove", {a.filter_blocks_list, b});
    Sortlist("sortlist_update", {a.filter_filtered_list});
    Sortlist("sortlist_update", {a.filter_blocks_list});
    if (List* filter = DsFindList(VarType(a.setting_world_import_filter_list))) filter->Append(b);
    a.filter_blocks_selected = NoBlock;
}

// Moves block b back among all blocks, in ascending block order.
void MoveLeft(app& a, const VarType& b) {
    int64_t position = 0;
    if (const obj_sortlist* all = LiveInstance<obj_sortlist>(a.filter_blocks_list)) {
        const int64_t size = ds_list_size(all->list);
        while (position < size) {
            const VarType v = ds_list_find_value(all->list, position);
            if (v.type == VarType::TString || v.ToReal() > b.ToReal()) break;
            ++position;
        }
    }
    Sortlist("sortlist_add", {a.filter_blocks_list, b, VarType(position)});
    Sortlist("sortlist_remove", {a.filter_filtered_list, b});
    Sortlist("sortlist_update", {a.filter_blocks_list});
    Sortlist("sortlist_update", {a.filter_filtered_list});
    const int64_t filter = a.setting_world_import_filter_list;
    for (int64_t at = ds_list_find_index(filter, b); at >= 0; at = ds_list_find_index(filter, b))
        ds_list_delete(filter, at);
    a.filter_filtered_selected = NoBlock;
}

void SwitchRow(app& a, const char* name, const VarType& value, const char* action, const char* tip) {
    Ui("tab_control_switch", {});
    Ui("draw_switch", {VarType(name), a.layout_x, a.layout_y, value, ScriptRef(action), VarType(tip)});
    Ui("tab_next", {});
}

}  // namespace

void popup_worldsettings_draw() {
    app& a = App();
    a.content_mouse_on = VarType(true);
    a.layout_width = VarType(Dw(a) * 0.5);
    SwitchRow(a, "worldsettingsunloadregions", a.setting_world_import_unload_regions,
              "action_world_import_settings_unload_regions", "worldsettingsunloadregionstip");
    SwitchRow(a, "worldsettingsschematic", VarType(a.setting_world_import_schematic),
              "action_world_import_settings_schematic", "worldsettingsschematictip");
    SwitchRow(a, "worldsettingsfilterenabled", VarType(a.setting_world_import_filter_enabled),
              "action_world_import_settings_filter_enabled", "");
    if (!a.setting_world_import_filter_enabled) return;

    Ui("tab_control_togglebutton", {});
    const VarType mode = a.setting_world_import_filter_mode;
    for (int64_t value : {int64_t(0), int64_t(1)})
        Ui("togglebutton_add", {VarType(value == 0 ? "worldsettingsfilterremove" : "worldsettingsfilterkeep"),
                                VarType(int64_t(-4)), VarType(value), VarType(mode.ToReal() == double(value)),
                                ScriptRef("action_world_import_settings_filter_mode")});
    Ui("draw_togglebutton", {VarType("worldsettingsfiltermode"), a.layout_x, a.layout_y});
    Ui("tab_next", {});

    const double u = (a.content_width.ToReal() - 24) / 2;
    SetDy(a, Dy(a) + 8);
    const double top = Dy(a);
    Ui("tab_control_sortlist", {VarType(int64_t(10))});
    const double h = a.layout_row_height;
    const double x = Dx(a);
    Ui("sortlist_draw", {a.filter_blocks_list, VarType(x), VarType(top), VarType(u - 20), VarType(h),
                         a.filter_blocks_selected, VarType(false), Text("worldsettingsfilterblocks")});
    Ui("sortlist_draw", {a.filter_filtered_list, VarType(x + u + 20), VarType(top), VarType(u - 20), VarType(h),
                         a.filter_filtered_selected, VarType(false), Text("worldsettingsfilterfiltered")});
    if (ButtonIcon("worldsettingsfilterright", x + u - 12, top + h / 2 - 16, 52, VarType(int64_t(-4)),
                   !Selected(a.filter_blocks_selected), VarType("")))
        MoveRight(a, a.filter_blocks_selected);
    if (ButtonIcon("worldsettingsfilterleft", x + u - 12, top + h / 2 + 16, 50, VarType(int64_t(-4)),
                   !Selected(a.filter_filtered_selected), VarType("")))
        MoveLeft(a, a.filter_filtered_selected);
    Ui("tab_next", {});
    a.layout_width = VarType(a.content_width.ToReal() - 24);
    SetDy(a, Dy(a) + 8);
    Ui("draw_tooltip_label", {VarType("worldsettingsfilterhelp"), VarType(int64_t(166)), VarType(int64_t(0))});
}

void action_world_import_settings_unload_regions(const VarType& value) {
    App().setting_world_import_unload_regions = value;
}
void action_world_import_settings_schematic(const VarType& value) { App().setting_world_import_schematic = value.ToReal(); }
void action_world_import_settings_filter_enabled(const VarType& value) {
    App().setting_world_import_filter_enabled = On(value);
}
void action_world_import_settings_filter_mode(const VarType& value) { App().setting_world_import_filter_mode = value; }
void action_world_import_settings_block_select(const VarType& index) {
    App().filter_blocks_selected = VarType(int64_t(std::trunc(index.ToReal())));
}
void action_world_import_settings_filter_select(const VarType& index) {
    App().filter_filtered_selected = VarType(int64_t(std::trunc(index.ToReal())));
}

ZB_SCRIPT(popup_worldsettings_draw);
ZB_SCRIPT(action_world_import_settings_unload_regions);
ZB_SCRIPT(action_world_import_settings_schematic);
ZB_SCRIPT(action_world_import_settings_filter_enabled);
ZB_SCRIPT(action_world_import_settings_filter_mode);
ZB_SCRIPT(action_world_import_settings_block_select);
ZB_SCRIPT(action_world_import_settings_filter_select);

}  // namespace CppProject
