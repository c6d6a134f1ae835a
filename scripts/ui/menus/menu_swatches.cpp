// The swatches level of a colour field's context menu: the Minecraft colour
// sets as rows of swatch buttons; a pick sets or mixes the field's colour.
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

extern VarType swatch_list __attribute__((weak));
extern VarType list_item_script;
extern VarType list_item_value;

bool menu_swatches_draw() {
    app& a = *AppInstance;
    auto* level = static_cast<obj_context_menu_level*>(
        Asset::Find(a.context_menu_level.ToInt(), AssetKey(AssetKind::Object, obj_context_menu_level::TypeNumber)));
    const double top = a.layout_y.ToReal();
    const double x = a.layout_x.ToReal() + 8;
    double y = top + 8 + 14;
    a.layout_x = VarType(x);
    Label(string(TextOf(VarType("minecraftsection"))), x, y, 0, 2, color_text_secondary, alpha_text_secondary,
          a.font_medium_small);
    y += 4;
    const bool setLevel = level && string(level->name).EqualCStr("contextmenuswatchset");
    const ArrType* sets = &swatch_list && swatch_list.type == VarType::TArray ? swatch_list.Arr() : nullptr;
    for (int64_t s = 0; sets && s < sets->length; ++s) {
        const auto* set = static_cast<obj_swatch*>(
            Asset::Find(sets->Get(s).ToInt(), AssetKey(AssetKind::Object, obj_swatch::TypeNumber)));
        if (!set) continue;
        y += 14;
        const QString name = string(set->name).ToQString();
        Label(string(TextOf(VarType(StringType::FromQString("swatch" + name)))), x, y, 0, 2, color_text_secondary,
              alpha_text_tertiary, a.font_medium_small);
        y += 9;
        double sx = x;
        const int64_t count = set->color_values.length;
        for (int64_t j = 0; j < count; ++j) {
            const VarType colour = set->color_values.Get(j);
            const VarType tip(StringType::FromQString("swatch" + name + string(set->color_names.Get(j)).ToQString()));
            if (draw_button_swatch(sx, y, 20, 20, tip, colour.ToInt())) {
                list_item_script = VarType(ScriptNamed(setLevel ? "action_value_set_color" : "action_value_mix_color",
                                                       "menu_swatches_draw").index);
                list_item_value = colour;
                CallScriptNamed("context_menu_close", {}, "menu_swatches_draw");
                app_mouse_clear();
                a.interface_busy = a.context_menu_busy_prev;
                a.layout_y = VarType(y);
                return true;
            }
            sx += 24;
            if (j % 8 == 7 && j != count - 1) {
                y += 24;
                sx = x;
            }
        }
        y += 24;
    }
    y += 8;
    a.layout_y = VarType(y);
    if (level) level->level_height = y - top;
    return false;
}

ZB_SCRIPT(menu_swatches_draw);

}  // namespace CppProject
