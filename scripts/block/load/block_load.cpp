// block_load in its first form (members, states, Minecraft ids), state ids,
// state variables and the sheet slot maps.
#include "scripts/block/load/block_load.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void BlockRegistriesReset() {
    ArrType none;
    none.Push(VarType(int64_t(-4)));
    block_list = VarType(none);
    block_render_models = VarType(none);
}

int64_t block_load(const VarType& entry, const VarType&) {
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
    b->type = type.type == VarType::TString ? type : VarType(StringType());
    const VarType file = MapGet(entry, "file");
    b->filename = file.type == VarType::TString ? file : VarType(StringType());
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
        for (const VarType& key : MapKeys(states)) {
            auto* st = new obj_block_state();
            const VarType values = MapGet(states, key);
            st->name = key;
            st->value_amount = double(ListSize(values));
            st->value_index_map = ds_map_create();
            st->id_mul = b->state_id_amount;
            b->state_id_amount *= st->value_amount;
            ArrType names, files, emissive, offset, offsetXz;
            for (int64_t i = 0; i < ListSize(values); ++i) {
                VarType v = ListAt(values, i);
                VarType valueFile = VarType(StringType()), e = VarType(int64_t(-4)), r = e, x = e;
                if (IsMap(v)) {
                    const VarType f = MapGet(v, "file");
                    if (f.type == VarType::TString) valueFile = f;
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
                emissive.Push(e);
                offset.Push(r);
                offsetXz.Push(x);
                ds_map_add(st->value_index_map, v, VarType(i));
            }
            st->value_name = VarType(names);
            st->value_file_name = files;
            st->value_emissive = emissive;
            st->value_random_offset = offset;
            st->value_random_offset_xz = offsetXz;
            ds_map_add(b->state_map, key, VarType(st->id));
        }
    }

    const VarType defaultState = MapGet(entry, "default_state");
    b->default_state = defaultState.type == VarType::TString ? StateVarsOf(defaultState) : VarType(ArrType());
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
    b->multithreaded = boolOr("multithreaded", true);

    // Minecraft ids; a later block with the same id takes it over.
    ArrType ids;
    b->mc_id_state_map = -4;
    const VarType id = MapGet(entry, "id");
    const int64_t idMap = set ? set->block_id_map : -4;
    if (id.type == VarType::TString) {
        ids.Push(VarType(Str(WithoutMinecraft(Text(id)))));
        if (IsMap(VarType(idMap))) DsFindMap(VarType(idMap))->Set(id, DsEntry(VarType(b->id)));
    } else if (IsMap(id)) {
        b->mc_id_state_map = ds_map_create();
        for (const VarType& key : MapKeys(id)) {
            ids.Push(VarType(Str(WithoutMinecraft(Text(key)))));
            DsFindMap(VarType(b->mc_id_state_map))->Set(key, DsEntry(StateVarsOf(MapGet(id, key))));
            if (IsMap(VarType(idMap))) DsFindMap(VarType(idMap))->Set(key, DsEntry(VarType(b->id)));
        }
    }
    b->mc_ids = ids;

    // No state file is read: every state id has no model.
    ArrType models;
    for (int64_t i = 0; i < int64_t(b->state_id_amount); ++i) models.Push(VarType(int64_t(-4)));
    b->state_id_models = VarType(models);
    return b->id;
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

namespace {

// The block's state variables in the order their steps grow (the order they
// were loaded in); empty for anything but a block with states.
std::vector<obj_block_state*> StatesInOrder(const VarType& block) {
    std::vector<obj_block_state*> out;
    auto* b = InstanceOf<obj_block>(block);
    if (!b || b->state_map == -4) return out;
    for (const VarType& key : MapKeys(VarType(b->state_map)))
        if (auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), key))) out.push_back(st);
    std::stable_sort(out.begin(), out.end(), [](obj_block_state* a, obj_block_state* c) { return a->id_mul < c->id_mul; });
    return out;
}

// The value text a state id gives the variable; Undefined when the id names no value.
VarType StateValue(const obj_block_state& st, double stateId) {
    if (!(st.id_mul > 0) || !(st.value_amount >= 1) || !std::isfinite(stateId)) return VarType();
    const double index = std::fmod(std::trunc(stateId / st.id_mul), st.value_amount);
    if (index < 0) return VarType();
    return st.value_name.Value(int64_t(index));
}

}  // namespace

VarType block_get_state_id_value(const VarType& block, double stateId, const VarType& variable) {
    auto* b = InstanceOf<obj_block>(block);
    if (!b || b->state_map == -4) return VarType();
    auto* st = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), variable));
    return st ? StateValue(*st, stateId) : VarType();
}

VarType block_get_state_id_state_vars(const VarType& block, double stateId) {
    ArrType vars;
    for (obj_block_state* st : StatesInOrder(block)) {
        vars.Push(st->name);
        vars.Push(StateValue(*st, stateId));
    }
    return VarType(std::move(vars));
}

VarType state_vars_get_value(const VarType& vars, const VarType& name) {
    for (int64_t i = 0; i < Length(vars); i += 2)
        if (vars.Value(i) == name) return vars.Value(i + 1);
    return VarType(int64_t(-4));
}

ZB_SCRIPT(block_load);
ZB_SCRIPT(block_get_state_id);
ZB_SCRIPT(block_texture_slot_maps_update);
ZB_SCRIPT(state_vars_add);
ZB_SCRIPT(state_vars_get_value);
ZB_SCRIPT(block_get_state_id_value);
ZB_SCRIPT(block_get_state_id_state_vars);

}  // namespace CppProject
