// The resource record's events and the pack loaders in their first form.
// The sheet, picture and colour-map builders are not built yet: each loader
// says in the log what it left unmade, and the model texture loader records
// the model textures the set lacks (the capes' missing test reads them).
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QFileInfo>

namespace CppProject {

using namespace McKit;

namespace {

obj_resource& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_resource::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a resource").arg(QLatin1String(script)));
    return *static_cast<obj_resource*>(scope.self);
}

void NotMade(const char* what, int64_t count) {
    Log({VarType(what), VarType("not made, the sheet builder is not built yet"), VarType(count)});
}

obj_minecraft_assets* Set() { return InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); }

}  // namespace

void res_event_create(ScriptScope scope) {
    obj_resource& r = Self(scope, "res_event_create");
    r.item_sheet_size = VarType(VecType(32.0, 32.0));
}

void res_event_destroy(ScriptScope scope) {
    obj_resource& r = Self(scope, "res_event_destroy");
    if (IsMap(VarType(r.model_texture_load_map))) ds_map_destroy(r.model_texture_load_map);
    r.model_texture_load_map = -4;
}

void res_load_pack_model_textures(ScriptScope scope) {
    obj_resource& r = Self(scope, "res_load_pack_model_textures");
    obj_minecraft_assets* set = Set();
    if (!set || r.id != minecraft_resource) return;
    app& a = App("res_load_pack_model_textures");
    if (IsMap(VarType(a.model_textures_missing))) ds_map_clear(a.model_textures_missing);
    else a.model_textures_missing = ds_map_create();
    const VarType list = set->model_texture_list;
    int64_t missing = 0;
    for (int64_t i = 0; i < ListSize(list); ++i) {
        const QString name = Text(ListAt(list, i)).section(QLatin1Char(' '), 0, 0);
        const QString file = assets_unzip_dir.ToQString() + QStringLiteral("assets/minecraft/textures/") + name +
                             QStringLiteral(".png");
        if (QFileInfo::exists(file)) continue;
        ds_map_add(a.model_textures_missing, VarType(Str(name)), VarType(true));
        ++missing;
    }
    Log({VarType("Model textures"), VarType(ListSize(list)), VarType("missing"), VarType(missing)});
    NotMade("Model texture pictures", ListSize(list));
}

void res_load_pack_block_textures(ScriptScope scope) {
    Self(scope, "res_load_pack_block_textures");
    if (obj_minecraft_assets* set = Set())
        NotMade("Block texture sheets", ListSize(set->block_texture_list) + ListSize(set->block_texture_ani_list));
}

void res_load_pack_item_textures(ScriptScope scope, const VarType&, const VarType&) {
    Self(scope, "res_load_pack_item_textures");
    if (obj_minecraft_assets* set = Set()) NotMade("Item texture sheet", ListSize(set->item_texture_list));
}

void res_load_pack_particle_textures(ScriptScope scope) {
    Self(scope, "res_load_pack_particle_textures");
    if (obj_minecraft_assets* set = Set()) NotMade("Particle textures", ListSize(set->particle_texture_list));
}

void res_load_pack_misc(ScriptScope scope) {
    Self(scope, "res_load_pack_misc");
    NotMade("Sky, cloud and glint textures", 0);
}

void res_update_colors(ScriptScope scope, const VarType& biome) {
    Self(scope, "res_update_colors");
    Log({VarType("Biome colour maps not made, the colour map builder is not built yet"), biome});
}

ZB_SCRIPT(res_event_create);
ZB_SCRIPT(res_event_destroy);
ZB_SCRIPT(res_load_pack_model_textures);
ZB_SCRIPT(res_load_pack_block_textures);
ZB_SCRIPT(res_load_pack_item_textures);
ZB_SCRIPT(res_load_pack_particle_textures);
ZB_SCRIPT(res_load_pack_misc);
ZB_SCRIPT(res_update_colors);

}  // namespace CppProject
