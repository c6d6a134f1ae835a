// The state values of character models: whether a state offers a value,
// whether a template's state vars fit a model, the renames of old state
// names, and the repair of values saved under the wrong state.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/project/load/legacy.h"

#include <QSet>

namespace CppProject {

using namespace ModelKit;

namespace {

bool IsNone(const VarType& v) { return v.IsPlainNumber() && v.ToReal() == -4; }

// The state of the model under that name, or null.
obj_model_state* StateOf(const obj_model& m, const VarType& name) {
    if (!IsMap(VarType(m.state_map)) || !ds_map_exists(m.state_map, name)) return nullptr;
    return Instance<obj_model_state>(ds_map_find_value(m.state_map, name));
}

std::vector<VarType> StateNames(const obj_model& m) {
    std::vector<VarType> names;
    if (!IsMap(VarType(m.state_map))) return names;
    for (VarType k = ds_map_find_first(m.state_map); k.type != VarType::TUndefined; k = ds_map_find_next(m.state_map, k))
        names.push_back(k);
    return names;
}

const ArrType* Values(const obj_model_state& s) {
    return s.value_name.type == VarType::TArray ? s.value_name.Arr() : nullptr;
}

// Sets the value of a state in the vars, appending the pair when absent.
void SetValue(ArrType& vars, const VarType& name, const VarType& value) {
    for (int64_t i = 0; i + 1 < vars.length; i += 2)
        if (vars.data[i] == name) {
            vars.data[i + 1] = value;
            return;
        }
    vars.Push(name);
    vars.Push(value);
}

}  // namespace

bool model_state_has_value(const VarType& state, const VarType& value) {
    if (value.type != VarType::TString) return false;
    auto* s = Instance<obj_model_state>(state);
    const ArrType* values = s ? Values(*s) : nullptr;
    if (!values) return false;
    for (int64_t i = 0; i < std::min<int64_t>(int64_t(s->value_amount), values->length); ++i)
        if (values->data[i] == value) return true;
    return false;
}

bool model_state_fits(const VarType& model, const VarType& vars) {
    auto* m = Instance<obj_model>(model);
    if (!m || vars.type != VarType::TArray) return false;
    const ArrType& a = *vars.Arr();
    if (a.length % 2 != 0) return false;
    if (!IsMap(VarType(m->state_map))) return a.length == 0;
    if (a.length / 2 != ds_map_size(m->state_map)) return false;
    QSet<QString> seen;
    for (int64_t i = 0; i < a.length; i += 2) {
        const VarType& name = a.data[i];
        const VarType& value = a.data[i + 1];
        if (name.type != VarType::TString || value.type != VarType::TString) return false;
        const QString text = name.ToStr().ToQString();
        if (seen.contains(text)) return false;
        seen.insert(text);
        obj_model_state* s = StateOf(*m, name);
        if (!s || s->value_amount < 1 || !model_state_has_value(VarType(s->id), value)) return false;
    }
    return true;
}

void model_state_legacy_rename(ScriptScope scope, double version) {
    auto* t = Instance<obj_template>(VarType(scope.SelfId()));
    if (!t || !IsMap(VarType(legacyTables.model_states))) return;
    const VarType renames = ds_map_find_value(legacyTables.model_states, t->model_name);
    if (!IsMap(renames)) return;
    obj_model* m = nullptr;
    if (auto* set = Instance<obj_minecraft_assets>(VarType(minecraft_assets)); set && IsMap(VarType(set->model_name_map)))
        m = Instance<obj_model>(ds_map_find_value(set->model_name_map, t->model_name));
    const bool older = m ? version < m->version.ToReal() : true;
    const bool noStates = !m || !IsMap(VarType(m->state_map));
    for (int64_t i = 0; t->model_state.type == VarType::TArray && i < t->model_state.Arr()->length; i += 2) {
        const VarType name = t->model_state.Arr()->data[i];
        if (!ds_map_exists(renames.ToInt(), name)) continue;
        const VarType renamed = ds_map_find_value(renames.ToInt(), name);
        if (!IsNone(state_vars_get_value(t->model_state, renamed))) continue;
        if (older || noStates || !StateOf(*m, name)) t->model_state.Arr()->data[i] = renamed;
    }
}

void model_state_repair(ScriptScope scope, const VarType& model) {
    auto* t = Instance<obj_template>(VarType(scope.SelfId()));
    auto* m = Instance<obj_model>(model);
    if (!t || !m || !IsMap(VarType(m->state_map)) || t->model_state.type != VarType::TArray) return;
    for (int64_t i = 0; i + 1 < t->model_state.Arr()->length; i += 2) {
        const VarType name = t->model_state.Arr()->data[i];
        const VarType value = t->model_state.Arr()->data[i + 1];
        obj_model_state* s = StateOf(*m, name);
        if (!s || model_state_has_value(VarType(s->id), value)) continue;
        VarType target;
        for (const VarType& k : StateNames(*m)) {
            if (k == name || !IsNone(state_vars_get_value(t->model_state, k))) continue;
            if (obj_model_state* other = StateOf(*m, k); other && model_state_has_value(VarType(other->id), value)) {
                target = k;
                break;
            }
        }
        if (target.type == VarType::TUndefined) continue;
        VarType fallback = state_vars_get_value(m->default_state, name);
        if (fallback.type != VarType::TString) {
            fallback = VarType("");
            if (const ArrType* values = Values(*s); values && s->value_amount >= 1 && values->length > 0)
                fallback = values->data[0];
        }
        SetValue(*t->model_state.Arr(), target, value);
        t->model_state.Arr()->data[i + 1] = fallback;
        Log({VarType("Model state repaired"), t->model_name,
             VarType(StringType::FromQString(target.ToStr().ToQString() + "=" + value.ToStr().ToQString())),
             VarType(StringType::FromQString(name.ToStr().ToQString() + "=" + fallback.ToStr().ToQString()))});
    }
}

ZB_SCRIPT(model_state_has_value);
ZB_SCRIPT(model_state_fits);
ZB_SCRIPT(model_state_legacy_rename);
ZB_SCRIPT(model_state_repair);

}  // namespace CppProject
