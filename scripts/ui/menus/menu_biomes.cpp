// The biome drop-down's rows: top-level biomes, groups with an expand button
// and their variants indented under an expanded group; while searching, a
// flat list of every selectable biome.
#include "scripts/ui/menus/menus.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/ui/lists/list_model.h"

namespace CppProject {

extern int64_t biome_list __attribute__((weak));
extern VarType list_item_last;

namespace {

constexpr const char* Caller = "menu_biome_init";
constexpr int64_t ChevronSprite = 91;

obj_biome* Biome(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* b = static_cast<obj_biome*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_biome::TypeNumber)));
    return b && b->IsLive() ? b : nullptr;
}

obj_list_item* AddBiome(const obj_biome& b) {
    menu_add_item(b.name, CallScriptNamed("minecraft_asset_get_name", {VarType("biome"), b.name}, Caller),
                  VarType(int64_t(-4)), VarType(int64_t(-4)), VarType(int64_t(-4)));
    return static_cast<obj_list_item*>(Asset::Find(list_item_last.ToInt(), AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
}

}  // namespace

int64_t menu_biome_init(const VarType& menuId) {
    const app& a = *AppInstance;
    auto* menu = static_cast<obj_menu*>(Asset::Find(menuId.ToInt(), AssetKey(AssetKind::Object, obj_menu::TypeNumber)));
    if (!menu) FatalError(QStringLiteral("menu_biome_init: %1 is no menu").arg(menuId.ToInt()));
    list_init_start();
    const bool flat = a.menu_flat;
    if (const obj_biome* current = Biome(CallScriptNamed("find_biome", {menu->menu_value}, Caller)))
        if (!flat && current->parent_biome != -4 && menu->menu_ani.ToReal() == 0)
            if (obj_biome* parent = Biome(VarType(current->parent_biome))) parent->extend = 1;

    const List* top = DsFindList(VarType(&biome_list ? biome_list : -4));
    for (int64_t i = 0; top && i < top->Size(); ++i) {
        obj_biome* g = Biome(top->Get(i).value);
        if (!g) continue;
        const List* variants = g->variant_list == -4 ? nullptr : DsFindList(VarType(g->variant_list));
        const bool hasVariants = variants && variants->Size() > 0;
        obj_list_item* row = nullptr;
        if (!(flat && g->group.ToReal() > 0)) row = AddBiome(*g);
        if (!hasVariants) {
            if (!flat && row) row->indent = 20;
        } else if (!flat && row) {
            VarType args[9] = {VarType(row->id),
                               VarType(StringType::FromQString(string(VarType(g->id)).ToQString() + "extend")),
                               VarType(ScriptNamed("menu_item_set_extend", Caller).index),
                               VarType(g->extend),
                               VarType(g->id),
                               VarType(int64_t(-4)),
                               VarType("left"),
                               VarType(g->extend <= 0 ? "tooltiptlexpand" : "tooltiptlcollapse"),
                               VarType(ChevronSprite)};
            list_item_add_action(VarArgs(args, args + 9));
        }
        if (hasVariants && (g->extend > 0 || flat))
            for (int64_t k = 0; k < variants->Size(); ++k) {
                const obj_biome* v = Biome(variants->Get(k).value);
                if (!v || (!flat && string(v->name).EqualCStr("normal"))) continue;
                obj_list_item* r = AddBiome(*v);
                if (!flat && r) r->indent = 32;
            }
    }
    return list_init_end();
}

ZB_SCRIPT(menu_biome_init);

}  // namespace CppProject
