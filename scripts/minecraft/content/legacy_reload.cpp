// Legacy numeric block ids with their data values, and the reload of the
// asset set's character and special-block models.
#include "scripts/minecraft/content/content.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

using namespace McKit;

namespace {

struct BitGroup {
    const char* key;
    int64_t mask;
    double divisor;
};
constexpr BitGroup BitGroups[] = {{"0x1", 1, 1},       {"0x2", 2, 2},         {"0x4", 4, 4},    {"0x8", 8, 8},
                                  {"0x1+0x2", 3, 1}, {"0x1+0x2+0x4", 7, 1}, {"0x4+0x8", 12, 4}};

VarType Call(const char* script, std::initializer_list<VarType> args) {
    return CallScriptNamed(script, args, "minecraft_assets_load_legacy_block_data");
}

}  // namespace

void minecraft_assets_load_legacy_block_data(ScriptScope scope, const VarType& legacyId, const VarType& data,
                                             int64_t mask, double divisor) {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(scope.SelfId()));
    const int64_t id = legacyId.ToInt();
    for (const VarType& key : MapKeys(data)) {
        const VarType value = MapGet(data, key);
        const BitGroup* group = nullptr;
        for (const BitGroup& g : BitGroups)
            if (Text(key) == QLatin1String(g.key)) group = &g;
        if (group) {
            minecraft_assets_load_legacy_block_data(ScriptScope(scope), legacyId, value, group->mask, group->divisor);
            continue;
        }
        const VarType v = Call("string_get_real", {key, VarType()});
        const VarType vars = Call("string_get_state_vars", {value});
        const VarType mcId = state_vars_get_value(vars, VarType("id"));
        const bool hasId = !(mcId.IsPlainNumber() && mcId.ToReal() == -4);
        const QString name = hasId ? WithoutMinecraft(Text(mcId)) : QString();
        VarType block = VarType(int64_t(-4));
        if (mcId.type == VarType::TString && set && ds_map_exists(set->block_id_map, mcId))
            block = MapGet(VarType(set->block_id_map), mcId);

        std::vector<int64_t> targets;
        if (mask > 0) {
            for (int64_t d = 0; d < 16; ++d)
                if (v.IsPlainNumber() && double(d & mask) / divisor == v.ToReal()) targets.push_back(d);
        } else if (v.IsPlainNumber()) {
            targets.push_back(v.ToInt());
        }
        for (int64_t d : targets) {
            VarType& stateVars = Cell(legacy_block_state_vars, id, d);
            if (stateVars.type != VarType::TArray) stateVars = VarType(ArrType());
            if (!(block.IsPlainNumber() && block.ToReal() == -4)) {
                Cell(legacy_blocks, id, d) = block;
                if (auto* b = InstanceOf<obj_block>(block))
                    if (IsMap(VarType(b->mc_id_state_map)) && ds_map_exists(b->mc_id_state_map, mcId))
                        state_vars_add(Cell(legacy_block_state_vars, id, d), MapGet(VarType(b->mc_id_state_map), mcId));
            }
            if (vars.type == VarType::TArray) state_vars_add(Cell(legacy_block_state_vars, id, d), vars);
            if (hasId) Cell(legacy_block_names, id, d) = VarType(Str(name));
        }
    }
}

void MinecraftAssetsLoadModels(const VarType& entries, const char* folder, int64_t list) {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) return;
    const VarType path =
        VarType(Str(assets_unzip_dir.ToQString() + QStringLiteral("assets/minecraft/models/") + QLatin1String(folder)));
    for (int64_t i = 0; i < ListSize(entries); ++i) {
        const VarType m = CallScriptNamed("model_load", {ListAt(entries, i), path}, "minecraft_assets_load");
        auto* model = m.ToReal() > 0 ? InstanceOf<obj_model>(m) : nullptr;
        if (!model) {
            Log({VarType("Could not load model")});
            continue;
        }
        DsFindMap(VarType(set->model_name_map))->Set(model->name, DsEntry(m));
        DsFindList(VarType(list))->Append(m);
    }
}

void MinecraftAssetsFreeModelFiles() {
    for (const VarType& key : MapKeys(VarType(block_model_file_cache))) {
        const VarType f = MapGet(VarType(block_model_file_cache), key);
        if (f.ToReal() > 0)
            if (Object* o = static_cast<Object*>(Asset::FindOfKind(f.ToInt(), AssetKind::Object, 0)))
                if (o->IsLive()) Object::Destroy(o);
    }
}

bool minecraft_assets_reload() {
    QString file = ProgramFolder() + QStringLiteral("Data/Minecraft/26.3.zbdata");
    if (assets_current_set.type == VarType::TArray && assets_current_set.Arr()->length > 0)
        file = Text(assets_current_set.Value(1));
    Log({VarType("Reloading models")});
    const int64_t kinds = ds_int_map_create();
    const int64_t json = json_load(Str(file), VarType(kinds));
    if (!IsMap(VarType(json))) {
        Log({VarType("Could not parse JSON"), VarType(Str(file))});
        if (IsList(VarType(json))) ds_list_destroy(json);
        ds_map_destroy(kinds);
        return false;
    }
    block_model_file_cache = ds_map_create();
    if (auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets))) {
        ds_map_clear(set->model_name_map);
        ds_list_clear(set->char_list);
        ds_list_clear(set->special_block_list);
        auto load = [&](const char* key, const char* missing, const char* folder, int64_t list) {
            const VarType entries = MapGet(VarType(json), key);
            if (entries.type == VarType::TUndefined) {
                Log({VarType(missing)});
                return false;
            }
            MinecraftAssetsLoadModels(entries, folder, list);
            return true;
        };
        if (load("characters", "No character list found", "character/", set->char_list))
            load("special_blocks", "No special block list found", "special_block/", set->special_block_list);
        MinecraftAssetsFreeModelFiles();
    }
    ds_map_destroy(block_model_file_cache);
    block_model_file_cache = -4;
    ds_map_destroy(json);
    ds_map_destroy(kinds);

    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_template::TypeNumber, false)))
        if (auto* t = InstanceOf<obj_template>(VarType(id))) {
            const double type = t->type.ToReal();
            if (t->type.IsPlainNumber() && (type == 0 || type == 1))
                CallScriptNamedOn("temp_update_model", id, {}, "minecraft_assets_reload");
        }
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        CallScriptNamedOn("tl_update_scenery_part", id, {}, "minecraft_assets_reload");
    return false;
}

ZB_SCRIPT(minecraft_assets_load_legacy_block_data);
ZB_SCRIPT(minecraft_assets_reload);

}  // namespace CppProject
