// Block definitions (members, states, Minecraft ids, state files and the
// per-state-id tables), state ids, state variables and the sheet slot maps.
#include "scripts/block/load/block_load.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/arr_scripts.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_scope.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

using namespace McKit;

VarType block_list = VarType(ArrType());
VarType block_render_models = VarType(ArrType());
int64_t block_slot_map = -4, block_animated_slot_map = -4;
int64_t block_slot_map_size = 0, block_animated_slot_map_size = 0;
bool block_slot_maps_valid = false;

namespace {

int64_t Length(const VarType& v) { return v.type == VarType::TArray ? v.Arr()->length : 0; }

VarType StateVarsOf(const VarType& text) {
    return CallScriptNamed("string_get_state_vars", {text}, "block_load");
}

}  // namespace

std::vector<VarType> BlockObjectNames(const VarType& map) {
    std::vector<VarType> keys = MapKeys(map);
    std::stable_sort(keys.begin(), keys.end(), [](const VarType& l, const VarType& r) { return Text(l) < Text(r); });
    return keys;
}

void BlockRegistriesReset() {
    ArrType none;
    none.Push(VarType(int64_t(-4)));
    block_list = VarType(none);
    block_render_models = VarType(none);
}

namespace {

// The namespace of a block name or Minecraft id: the text before ":", or
// "minecraft" for a bare name.
QString NamespaceOf(const QString& id) {
    const int colon = int(id.indexOf(QLatin1Char(':')));
    return colon < 0 ? QStringLiteral("minecraft") : id.left(colon);
}

// A blockstates "file" of an entry; one that could leave the asset folders
// is refused with a log line.
bool FileReference(const VarType& file, const VarType& block) {
    if (BlockReferenceValid(Text(file))) return true;
    Log({VarType("Invalid state file reference"), block, VarType(Str(Text(file).left(200)))});
    return false;
}

// The asset index of the hook script "prefix" + type, -1 when no script bears it.
int64_t HookScript(const char* prefix, const QString& type) {
    const int64_t index = Asset::IndexByName(QLatin1String(prefix) + type);
    return index < 0 ? -1 : index;
}

}  // namespace

int64_t block_load(const VarType& entry, const VarType& kinds) {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    auto* b = new obj_block();
    b->list_index = Length(block_list);
    block_list[Length(block_list)] = VarType(b->id);

    const VarType name = MapGet(entry, "name");
    if (name.type != VarType::TString) {
        Log({VarType("Missing parameter \"name\"")});
        return -4;
    }
    b->name = name;
    const VarType type = MapGet(entry, "type");
    if (type.type == VarType::TString) {
        b->type = type;
        b->set_script = HookScript("block_set_", Text(type));
        b->generate_script = HookScript("block_generate_", Text(type));
    } else {
        b->type = VarType(StringType());
        b->set_script = b->generate_script = -4;
    }
    const VarType file = MapGet(entry, "file");
    b->filename = file.type == VarType::TString && FileReference(file, name) ? file : VarType(StringType());
    auto numberOr = [&](const char* key, const VarType& fallback) {
        const VarType v = MapGet(entry, key);
        return v.IsPlainNumber() ? v : fallback;
    };
    auto boolOr = [&](const char* key, bool fallback) {
        const VarType v = MapGet(entry, key);
        return v.type == VarType::TBoolean ? v : VarType(fallback);
    };
    b->emissive = numberOr("emissive", VarType(int64_t(0)));
    b->random_offset = boolOr("random_offset", false);
    b->random_offset_xz = boolOr("random_offset_xz", false);

    // States: each variable multiplies the number of state ids.
    b->state_map = -4;
    b->state_id_amount = 1;
    const VarType states = MapGet(entry, "states");
    if (IsMap(states)) {
        b->state_map = ds_map_create();
        // Variables are numbered in the order the JSON reader gives an
        // object's names (by text), never in the map's hash order, so the
        // numbering is the same on every load.
        for (const VarType& key : BlockObjectNames(states)) {
            auto* st = new obj_block_state();
            const VarType values = MapGet(states, key);
            st->name = key;
            st->value_amount = double(ListSize(values));
            st->value_index_map = ds_map_create();
            st->id_mul = b->state_id_amount;
            b->state_id_amount *= st->value_amount;
            ArrType names, files, stateFiles, emissive, offset, offsetXz;
            for (int64_t i = 0; i < ListSize(values); ++i) {
                VarType v = ListAt(values, i);
                VarType valueFile = VarType(StringType()), e = VarType(int64_t(-4)), r = e, x = e;
                if (IsMap(v)) {
                    const VarType f = MapGet(v, "file");
                    if (f.type == VarType::TString && FileReference(f, name)) valueFile = f;
                    const VarType em = MapGet(v, "emissive");
                    if (em.IsPlainNumber()) e = em;
                    const VarType ro = MapGet(v, "random_offset");
                    if (ro.type == VarType::TBoolean) r = ro;
                    const VarType rx = MapGet(v, "random_offset_xz");
                    if (rx.type == VarType::TBoolean) x = rx;
                    v = MapGet(v, "value");
                }
                names.Push(v);
                files.Push(valueFile);
                stateFiles.Push(VarType(int64_t(-4)));
                emissive.Push(e);
                offset.Push(r);
                offsetXz.Push(x);
                ds_map_add(st->value_index_map, v, VarType(i));
            }
            st->value_name = VarType(names);
            st->value_file_name = files;
            st->value_file = stateFiles;
            st->value_emissive = emissive;
            st->value_random_offset = offset;
            st->value_random_offset_xz = offsetXz;
            ds_map_add(b->state_map, key, VarType(st->id));
        }
        // The builder keeps a state id in 16 bits, and a block without any
        // state id cannot be placed: such a definition is refused.
        if (!(b->state_id_amount >= 1 && b->state_id_amount <= BlockStateIdLimit)) {
            Log({VarType("Invalid block states"), name, VarType(b->state_id_amount)});
            return -4;
        }
    }

    // The blockstates file needs the state ids built above.
    b->loaded_file = VarType(int64_t(-4));
    if (!Text(b->filename).isEmpty())
        b->loaded_file = VarType(block_load_state_file(block_state_file_path(b->filename), b->id, VarType(ArrType())));

    const VarType defaultState = MapGet(entry, "default_state");
    b->default_state = defaultState.type == VarType::TString ? StateVarsOf(defaultState) : VarType(ArrType());
    if (Text(name).contains(QLatin1Char(':'))) {
        // A mod block keeps only the pairs of variables it has.
        ArrType kept;
        const VarType& d = b->default_state;
        if (b->state_map != -4 && Length(d) > 1)
            for (int64_t i = 0; i + 1 < Length(d); i += 2)
                if (ds_map_exists(b->state_map, d.Value(i))) {
                    kept.Push(d.Value(i));
                    kept.Push(d.Value(i + 1));
                }
        b->default_state = VarType(kept);
    }
    b->subsurface = numberOr("subsurface", VarType(int64_t(0)));
    const VarType wind = MapGet(entry, "wind");
    b->wind_axis_y = 0;
    b->wind_ymin_block = VarType(int64_t(-4));
    if (IsMap(wind)) {
        const VarType axis = MapGet(wind, "axis");
        if (axis.type == VarType::TString) b->wind_axis_y = Text(axis) == QLatin1String("y") ? 1 : 2;
        const VarType ymin = MapGet(wind, "ymin");
        if (ymin.IsPlainNumber()) b->wind_ymin_block = ymin;
    }
    b->waterlogged = boolOr("waterlogged", false);
    b->require_models = boolOr("require_models", false);
    b->timeline = VarType(false);
    b->model_double = VarType(false);
    const VarType timeline = MapGet(entry, "timeline");
    if (IsMap(timeline)) block_load_timeline(ScriptScope(b, NoInstance), timeline, MapGet(kinds, timeline));
    b->multithreaded = boolOr("multithreaded", true);

    // Minecraft ids; a later block with the same id takes it over. An id of
    // another namespace than the block's own is refused, so a mod block can
    // never take over a game block's id (nor the other way round).
    ArrType ids;
    b->mc_id_state_map = -4;
    const VarType id = MapGet(entry, "id");
    const int64_t idMap = set ? set->block_id_map : -4;
    const QString blockNamespace = NamespaceOf(Text(name));
    auto ownNamespace = [&](const VarType& key) {
        if (NamespaceOf(Text(key)) == blockNamespace) return true;
        Log({VarType("Block id of another namespace refused"), name, key});
        return false;
    };
    if (id.type == VarType::TString) {
        if (ownNamespace(id)) {
            ids.Push(VarType(Str(WithoutMinecraft(Text(id)))));
            if (IsMap(VarType(idMap))) DsFindMap(VarType(idMap))->Set(id, DsEntry(VarType(b->id)));
        }
    } else if (IsMap(id)) {
        b->mc_id_state_map = ds_map_create();
        for (const VarType& key : MapKeys(id)) {
            if (!ownNamespace(key)) continue;
            ids.Push(VarType(Str(WithoutMinecraft(Text(key)))));
            DsFindMap(VarType(b->mc_id_state_map))->Set(key, DsEntry(StateVarsOf(MapGet(id, key))));
            if (IsMap(VarType(idMap))) DsFindMap(VarType(idMap))->Set(key, DsEntry(VarType(b->id)));
        }
    }
    b->mc_ids = ids;
    block_load_old_ids(ScriptScope(b, NoInstance));

    // Per state id: the variant or multipart cases of the state file in
    // force, and the emissive and offset values, values of a variable
    // overriding the block's own.
    b->state_id_models = b->state_id_emissive = b->state_id_random_offset = b->state_id_random_offset_xz =
        VarType(int64_t(-4));
    std::vector<obj_block_state*> variables;
    if (b->state_map != -4)
        for (const VarType& key : BlockObjectNames(VarType(b->state_map)))
            if (auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), key))) variables.push_back(st);
    for (int64_t i = 0; i < int64_t(b->state_id_amount); ++i) {
        VarType f = b->loaded_file, e = b->emissive, r = b->random_offset, x = b->random_offset_xz;
        for (obj_block_state* st : variables) {
            const int64_t j = int64_t(std::fmod(std::trunc(double(i) / st->id_mul), st->value_amount));
            if (!Text(st->value_file_name[j]).isEmpty()) {
                // A file that could not be read is remembered as -1 and not read again.
                if (st->value_file[j].ToReal() == -4) {
                    ArrType own;
                    own.Push(st->name);
                    own.Push(st->value_name.Value(j));
                    const int64_t read =
                        block_load_state_file(block_state_file_path(st->value_file_name[j]), b->id, VarType(own));
                    st->value_file[j] = VarType(read > 0 ? read : int64_t(-1));
                }
                f = st->value_file[j];
            }
            if (st->value_emissive[j].ToReal() != -4) e = st->value_emissive[j];
            if (!(st->value_random_offset[j].IsPlainNumber() && st->value_random_offset[j].ToReal() == -4))
                r = st->value_random_offset[j];
            if (!(st->value_random_offset_xz[j].IsPlainNumber() && st->value_random_offset_xz[j].ToReal() == -4))
                x = st->value_random_offset_xz[j];
        }
        b->state_id_models[i] = VarType(int64_t(-4));
        auto* file = f.ToReal() > 0 ? InstanceOf<obj_block_load_state_file>(f) : nullptr;
        if (!file) continue;
        VarType v = MapGet(VarType(file->state_id_map), VarType(double(i)));
        if (v.type == VarType::TUndefined) v = MapGet(VarType(file->state_id_map), VarType(0.0));
        b->state_id_models[i] = v.type == VarType::TUndefined ? VarType(int64_t(-4)) : v;
        b->state_id_emissive[i] = e;
        b->state_id_random_offset[i] = r;
        b->state_id_random_offset_xz[i] = x;
    }
    return b->id;
}

ArrType block_old_ids() {
    ArrType pairs;
    for (const auto& [from, to] : {std::pair{"minecraft:grass", "minecraft:short_grass"},
                                   std::pair{"minecraft:chain", "minecraft:iron_chain"}}) {
        ArrType pair;
        pair.Push(VarType(from));
        pair.Push(VarType(to));
        pairs.Push(VarType(pair));
    }
    return pairs;
}

void block_load_old_ids(ScriptScope scope) {
    auto* b = static_cast<obj_block*>(scope.self);
    if (!b || b->index != obj_block::TypeNumber) FatalError(QStringLiteral("block_load_old_ids runs on an obj_block"));
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set || !IsMap(VarType(set->block_id_map))) return;
    Map* idMap = DsFindMap(VarType(set->block_id_map));
    const VarType pairs = VarType(block_old_ids());
    for (int64_t i = 0; i < Length(pairs); ++i) {
        const VarType from = pairs.Value(i).Value(0), to = pairs.Value(i).Value(1);
        if (!(MapGet(VarType(set->block_id_map), to) == VarType(b->id)) || idMap->Exists(from)) continue;
        idMap->Set(from, DsEntry(VarType(b->id)));
        b->mc_ids[b->mc_ids.length] = VarType(Str(WithoutMinecraft(Text(from))));
        if (b->mc_id_state_map != -4 && ds_map_exists(b->mc_id_state_map, to))
            DsFindMap(VarType(b->mc_id_state_map))->Set(from, DsEntry(MapGet(VarType(b->mc_id_state_map), to)));
    }
}

double block_get_state_id(const VarType& block, const VarType& vars) {
    if (Length(vars) == 0) return 0;
    auto* b = InstanceOf<obj_block>(block);
    if (!b) FatalError(QStringLiteral("block_get_state_id: %1 is not a loaded block").arg(Text(block)));
    if (b->state_map == -4) return 0;
    double id = 0;
    for (int64_t i = 0; i + 1 < Length(vars); i += 2) {
        const VarType name = vars.Value(i);
        if (name.type == VarType::TString && Text(name) == QLatin1String("id")) continue;
        auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), name));
        if (!st) continue;
        const VarType index = MapGet(VarType(st->value_index_map), vars.Value(i + 1));
        if (!index.IsPlainNumber()) continue;
        id += st->id_mul * index.ToReal();
    }
    return id;
}

void block_texture_slot_maps_update() {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) return;
    if (block_slot_maps_valid) {
        ds_map_destroy(block_slot_map);
        ds_map_destroy(block_animated_slot_map);
    }
    auto fill = [](const VarType& list, int64_t& map, int64_t& size) {
        map = ds_string_map_create();
        size = ListSize(list);
        for (int64_t i = 0; i < size; ++i) {
            const VarType name = ListAt(list, i);
            if (!ds_map_exists(map, name)) ds_map_add(map, name, VarType(i));
        }
    };
    fill(set->block_texture_list, block_slot_map, block_slot_map_size);
    fill(set->block_texture_ani_list, block_animated_slot_map, block_animated_slot_map_size);
    block_slot_maps_valid = true;
}

void state_vars_add(VarType& vars, const VarType& add) {
    if (vars.type != VarType::TArray) vars = VarType(ArrType());
    for (int64_t i = 0; i < Length(add); i += 2) {
        int64_t j = 0;
        while (j < Length(vars) && !(vars.Value(j) == add.Value(i))) j += 2;
        vars[j] = add.Value(i);
        vars[j + 1] = add.Value(i + 1);
    }
}

VarType state_vars_get_value(const VarType& vars, const VarType& name) {
    for (int64_t i = 0; i < Length(vars); i += 2)
        if (vars.Value(i) == name) return vars.Value(i + 1);
    return VarType(int64_t(-4));
}

double state_vars_set_value(VarType& vars, const VarType& name, const VarType& value) {
    if (vars.type != VarType::TArray) vars = VarType(ArrType());
    int64_t i = 0;
    while (i < Length(vars) && !(vars.Value(i) == name)) i += 2;
    if (i >= Length(vars)) {
        i = Length(vars);
        vars[i] = name;
    }
    vars[i + 1] = value;
    return 0;
}

bool state_vars_match_state_id(const VarType& vars, int64_t block, int64_t stateId) {
    for (int64_t i = 0; i < Length(vars); i += 2) {
        const VarType wanted = vars.Value(i + 1);
        const VarType actual = block_get_state_id_value(VarType(block), double(stateId), vars.Value(i));
        const bool isArray =
            wanted.type == VarType::TArray || wanted.type == VarType::TVector || wanted.type == VarType::TMatrix;
        if (isArray ? !array_contains(wanted, actual) : !(wanted == actual)) return false;
    }
    return true;
}

namespace {

// The loaded block of an id; -4 gives null, anything else that is no block
// is the runtime's fatal lookup error.
obj_block* BlockOrNone(const VarType& block, const char* script) {
    if (block.IsPlainNumber() && block.ToReal() == -4) return nullptr;
    auto* b = InstanceOf<obj_block>(block);
    if (!b) FatalError(QStringLiteral("%1: %2 is not a loaded block").arg(QLatin1String(script), Text(block)));
    return b;
}

}  // namespace

VarType block_get_state_id_value(const VarType& block, double stateId, const VarType& name) {
    obj_block* b = BlockOrNone(block, "block_get_state_id_value");
    if (!b || b->state_map == -4) return VarType();
    auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), name));
    if (!st || !(st->id_mul > 0) || !(st->value_amount > 0)) return VarType();
    const double step = std::trunc(stateId / st->id_mul);
    const double index = std::fmod(step, st->value_amount);
    if (!(index >= 0) || index >= double(Length(st->value_name))) return VarType();
    return st->value_name.Value(int64_t(index));
}

ArrType block_get_state_id_state_vars(const VarType& block, double stateId) {
    ArrType vars;
    obj_block* b = BlockOrNone(block, "block_get_state_id_state_vars");
    if (!b || b->state_map == -4) return vars;
    for (const VarType& key : MapKeys(VarType(b->state_map))) {
        auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), key));
        if (!st) continue;
        vars.Push(st->name);
        vars.Push(block_get_state_id_value(block, stateId, st->name));
    }
    return vars;
}

namespace {

obj_builder_thread& Worker(const ScriptScope& scope, const char* script) {
    auto* t = static_cast<obj_builder_thread*>(scope.self);
    if (!t || t->index != obj_builder_thread::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a builder worker").arg(QLatin1String(script)));
    return *t;
}

}  // namespace

bool block_state_unconnected(ScriptScope scope, const VarType& names) {
    obj_builder_thread& t = Worker(scope, "block_state_unconnected");
    for (int64_t i = 0; i < Length(names); ++i) {
        const VarType v = block_get_state_id_value(t.block_current, t.block_state_id, names.Value(i));
        if (v.type != VarType::TString) return false;
        const QString text = Text(v);
        if (text != QLatin1String("false") && text != QLatin1String("none")) return false;
    }
    return true;
}

VarType block_stairs_facing_at(ScriptScope scope, double dx, double dy, const VarType& half) {
    obj_builder_thread& t = Worker(scope, "block_stairs_facing_at");
    const VarType none = VarType(StringType());
    const double x = std::trunc(double(t.build_pos_x) + dx), y = std::trunc(double(t.build_pos_y) + dy);
    if (x < 0 || y < 0 || x >= double(t.build_size_x) || y >= double(t.build_size_y)) return none;
    const VarType at[] = {VarType(int64_t(x)), VarType(int64_t(y)), VarType(t.build_pos_z)};
    const VarType b = CallScriptNamedOn("builder_get_block", t.id, {at[0], at[1], at[2]}, "block_stairs_facing_at");
    auto* block = b.IsPlainNumber() && b.ToReal() != -4 ? InstanceOf<obj_block>(b) : nullptr;
    if (!block || Text(block->type) != QLatin1String("stairs")) return none;
    const double s =
        CallScriptNamedOn("builder_get_state_id", t.id, {at[0], at[1], at[2]}, "block_stairs_facing_at").ToReal();
    if (!(block_get_state_id_value(b, s, VarType("half")) == half)) return none;
    return block_get_state_id_value(b, s, VarType("facing"));
}

ZB_SCRIPT(block_load);
ZB_SCRIPT(block_get_state_id);
ZB_SCRIPT(block_texture_slot_maps_update);
ZB_SCRIPT(state_vars_add);
ZB_SCRIPT(state_vars_get_value);
ZB_SCRIPT(state_vars_set_value);
ZB_SCRIPT(state_vars_match_state_id);
ZB_SCRIPT(block_get_state_id_value);
ZB_SCRIPT(block_get_state_id_state_vars);
ZB_SCRIPT(block_state_unconnected);
ZB_SCRIPT(block_stairs_facing_at);
ZB_SCRIPT(block_old_ids);
ZB_SCRIPT(block_load_old_ids);

}  // namespace CppProject
