// Blockstates files: which variant or which multipart cases each state id of
// a block uses, and the render models of their model entries.
#include "scripts/block/load/block_load.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace McKit;

namespace {

int64_t Length(const VarType& v) { return v.type == VarType::TArray ? v.Arr()->length : 0; }

int64_t KindOf(const VarType& kinds, const VarType& object, const VarType& key) {
    const VarType kind = MapGet(MapGet(kinds, object), key);
    return kind.IsPlainNumber() ? kind.ToInt() : -1;
}

// Appends a case to the state id's array of cases.
void AppendCase(int64_t stateMap, double stateId, int64_t caseId) {
    VarType cases = MapGet(VarType(stateMap), VarType(stateId));
    if (cases.type != VarType::TArray) cases = VarType(ArrType());
    cases[Length(cases)] = VarType(caseId);
    DsFindMap(VarType(stateMap))->Set(VarType(stateId), DsEntry(cases));
}

// A condition object as a state-variable list; "a|b" values become arrays of
// alternatives, JSON Booleans "true" / "false".
VarType ConditionVars(const VarType& condition, const VarType& kinds) {
    VarType vars = VarType(ArrType());
    for (const VarType& name : BlockObjectNames(condition)) {
        VarType v = MapGet(condition, name);
        if (KindOf(kinds, condition, name) == e_json_type_boolean) v = VarType(v.ToReal() > 0 ? "true" : "false");
        else if (v.type != VarType::TString) v = VarType(v.ToStr());
        if (Text(v).contains(QLatin1Char('|'))) {
            ArrType alternatives;
            for (const QString& part : Text(v).split(QLatin1Char('|'))) alternatives.Push(VarType(Str(part)));
            v = VarType(alternatives);
        }
        state_vars_set_value(vars, name, v);
    }
    return vars;
}

// Reads the model entries of a variant or case (one entry or an array);
// false when one of them fails, after which the variant or case is dropped.
bool ReadModels(Object& holder, const VarType& value, bool array, const VarType& type) {
    const ScriptScope scope(&holder, NoInstance);
    if (!array) return block_load_variant_model(scope, value, type);
    for (int64_t i = 0; i < ListSize(value); ++i)
        if (!block_load_variant_model(scope, ListAt(value, i), type)) return false;
    return true;
}

// The preview colours the asset set's index gives for the file.
void PreviewColours(obj_block_load_state_file& f, const QString& path) {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set || CallScriptNamed("mod_blocks_is_mod_file", {VarType(Str(path))}, "block_load_state_file").ToReal() > 0)
        return;
    const VarType p = MapGet(set->block_preview_texture_map, f.name);
    if (!IsMap(p)) return;
    auto colour = [&](const char* key, VarType& out) {
        const VarType v = MapGet(p, key);
        if (v.type == VarType::TUndefined) return;
        out = v.type == VarType::TString ? CallScriptNamed("hex_to_color", {v}, "block_load_state_file")
                                         : VarType(int64_t(-4));
    };
    colour("colorY", f.color_y);
    colour("colorZ", f.color_z);
    if (f.color_y.ToReal() < 0 && f.color_z.ToReal() != -1) f.color_y = f.color_z;
    else if (f.color_z.ToReal() < 0 && f.color_y.ToReal() != -1) f.color_z = f.color_y;
    if (MapGet(p, "alphaY").IsPlainNumber()) f.alpha_y = MapGet(p, "alphaY");
    if (MapGet(p, "alphaZ").IsPlainNumber()) f.alpha_z = MapGet(p, "alphaZ");
    if (f.color_y.ToReal() >= 0 && f.color_z.ToReal() >= 0 && f.alpha_y.ToReal() < 0 && f.alpha_z.ToReal() < 0)
        f.alpha_y = f.alpha_z = VarType(int64_t(1));
    else if (f.alpha_y.ToReal() < 0 && f.alpha_z.ToReal() >= 0) f.alpha_y = f.alpha_z;
    else if (f.alpha_z.ToReal() < 0 && f.alpha_y.ToReal() >= 0) f.alpha_z = f.alpha_y;
}

}  // namespace

bool block_load_variant_model(ScriptScope scope, const VarType& entry, const VarType& type) {
    Object* holder = scope.self;
    const bool variant = holder && holder->index == obj_block_load_variant::TypeNumber;
    const bool multipart = holder && holder->index == obj_block_load_multipart_case::TypeNumber;
    if (!variant && !multipart)
        FatalError(QStringLiteral("block_load_variant_model runs on a variant or a multipart case"));
    const VarType model = MapGet(entry, "model");
    if (!IsMap(entry) || model.type == VarType::TUndefined) {
        Log({VarType("Missing parameter \"model\"")});
        return false;
    }
    if (!BlockReferenceValid(Text(model))) {
        Log({VarType("Invalid model reference"), VarType(Str(Text(model).left(200)))});
        return false;
    }
    const int64_t file = block_load_model_file(block_model_file_path(model), -4, 0);
    if (file <= 0) return false;

    auto angle = [&](const char* key) {
        const VarType v = MapGet(entry, key);
        if (v.type == VarType::TUndefined) return 0.0;
        return std::clamp(std::round(v.ToReal() / 90) * 90, 0.0, 270.0);
    };
    const VecType rotation(angle("x"), angle("z"), angle("y"));
    const VarType lockValue = MapGet(entry, "uvlock");
    bool lock = false;
    if (lockValue.type == VarType::TBoolean) lock = lockValue.ToBool();
    else if (lockValue.type == VarType::TString) lock = Text(lockValue) == QLatin1String("true");
    VarType weight = MapGet(entry, "weight");
    if (weight.type == VarType::TUndefined) weight = VarType(int64_t(1));

    auto* v = variant ? static_cast<obj_block_load_variant*>(holder) : nullptr;
    auto* c = multipart ? static_cast<obj_block_load_multipart_case*>(holder) : nullptr;
    VarType& weightTotal = v ? v->weight_total : c->weight_total;
    VarType& models = v ? v->model : c->model;
    int64_t& amount = v ? v->model_amount : c->model_amount;
    weightTotal = VarType(weightTotal.ToReal() + weight.ToReal());

    const int64_t m = block_load_render_model(scope, VarType(file), rotation, VarType(lock), false, weight, -4);
    if (models.type != VarType::TArray) models = VarType(ArrType());
    models[amount] = VarType(m);
    if (Text(type) == QLatin1String("leaves")) {
        const int64_t twin = block_load_render_model(scope, VarType(file), rotation, VarType(lock), true, weight, -4);
        if (auto* rm = InstanceOf<obj_block_render_model>(VarType(m))) rm->opaque_model = twin;
    }
    amount += 1;
    return true;
}

int64_t block_load_state_file(const StringType& path, int64_t block, const VarType& vars) {
    const QString p = path.ToQString();
    const VarType key = VarType(path);
    if (IsMap(VarType(block_state_file_cache)) && ds_map_exists(block_state_file_cache, key)) return -4;
    auto* b = InstanceOf<obj_block>(VarType(block));
    if (!b) FatalError(QStringLiteral("block_load_state_file: %1 is not a loaded block").arg(block));
    const QString fileName = QFileInfo(p).fileName();

    const int64_t kinds = ds_int_map_create();
    const int64_t doc = json_load(path, VarType(kinds));
    if (!IsMap(VarType(doc))) {
        ds_map_destroy(kinds);
        if (!QFileInfo::exists(p)) {
            if (IsMap(VarType(block_state_file_cache))) ds_map_add(block_state_file_cache, key, VarType(true));
            Log({VarType("Could not find state file"), VarType(Str(fileName))});
        } else {
            Log({VarType("Could not parse state file"), VarType(Str(fileName))});
        }
        return -4;
    }
    const VarType variants = MapGet(VarType(doc), "variants"), multipart = MapGet(VarType(doc), "multipart");
    const bool hasVariants = KindOf(VarType(kinds), VarType(doc), VarType("variants")) == e_json_type_object;
    const bool hasMultipart = KindOf(VarType(kinds), VarType(doc), VarType("multipart")) == e_json_type_array;
    if (!hasVariants && !hasMultipart) {
        Log({VarType("No models in the states file"), VarType(path)});
        ds_map_destroy(doc);
        ds_map_destroy(kinds);
        return -4;
    }

    auto* f = new obj_block_load_state_file();
    f->name = VarType(Str(fileName));
    f->state_id_map = ds_map_create();
    f->first_state_id = 0;
    f->color_y = f->alpha_y = f->color_z = f->alpha_z = VarType(int64_t(-1));
    PreviewColours(*f, p);

    bool firstSet = false;
    if (hasVariants) {
        for (const VarType& k : BlockObjectNames(variants)) {
            double id = 0;
            if (!(Text(k).isEmpty() || Text(k) == QLatin1String("normal"))) {
                VarType s = CallScriptNamed("string_get_state_vars", {k}, "block_load_state_file");
                if (s.type != VarType::TArray) continue;
                state_vars_add(s, vars);
                id = block_get_state_id(VarType(block), s);
            }
            auto* v = new obj_block_load_variant();
            v->block_render_model = f->id;
            v->model_amount = 0;
            v->weight_total = VarType(int64_t(0));
            const VarType value = MapGet(variants, k);
            // A variant whose models cannot be read is dropped alone.
            if (!ReadModels(*v, value, KindOf(VarType(kinds), variants, k) == e_json_type_array, b->type)) {
                Log({VarType("Variant dropped"), VarType(Str(fileName)), k});
                Object::Destroy(v);
                continue;
            }
            DsFindMap(VarType(f->state_id_map))->Set(VarType(id), DsEntry(VarType(v->id)));
            if (!firstSet) f->first_state_id = id;
            firstSet = true;
        }
    } else {
        for (int64_t c = 0; c < ListSize(multipart); ++c) {
            const VarType part = ListAt(multipart, c);
            auto* mc = new obj_block_load_multipart_case();
            mc->block_render_model = f->id;
            mc->model_amount = 0;
            mc->weight_total = VarType(int64_t(0));
            const VarType apply = IsMap(part) ? MapGet(part, "apply") : VarType();
            if (!ReadModels(*mc, apply, KindOf(VarType(kinds), part, VarType("apply")) == e_json_type_array, b->type)) {
                Log({VarType("Multipart case dropped"), VarType(Str(fileName)), VarType(c)});
                Object::Destroy(mc);
                continue;
            }
            const VarType when = IsMap(part) && KindOf(VarType(kinds), part, VarType("when")) == e_json_type_object
                                     ? MapGet(part, "when")
                                     : VarType();
            const int64_t amount = int64_t(b->state_id_amount);
            if (!IsMap(when) || MapKeys(when).empty()) {
                for (int64_t i = 0; i < amount; ++i) AppendCase(f->state_id_map, double(i), mc->id);
                if (!firstSet) f->first_state_id = 0;
                firstSet = true;
            } else if (KindOf(VarType(kinds), when, VarType("OR")) == e_json_type_array) {
                const VarType any = MapGet(when, "OR");
                for (int64_t a = 0; a < ListSize(any); ++a) {
                    const VarType list = ConditionVars(ListAt(any, a), VarType(kinds));
                    for (int64_t i = 0; i < amount; ++i)
                        if (state_vars_match_state_id(list, block, i)) AppendCase(f->state_id_map, double(i), mc->id);
                }
            } else if (KindOf(VarType(kinds), when, VarType("AND")) == e_json_type_array) {
                const VarType all = MapGet(when, "AND");
                std::vector<VarType> lists;
                for (int64_t a = 0; a < ListSize(all); ++a) lists.push_back(ConditionVars(ListAt(all, a), VarType(kinds)));
                for (int64_t i = 0; i < amount; ++i)
                    if (std::all_of(lists.begin(), lists.end(),
                                    [&](const VarType& l) { return state_vars_match_state_id(l, block, i); }))
                        AppendCase(f->state_id_map, double(i), mc->id);
            } else {
                const VarType list = ConditionVars(when, VarType(kinds));
                for (int64_t i = 0; i < amount; ++i) {
                    if (!state_vars_match_state_id(list, block, i)) continue;
                    AppendCase(f->state_id_map, double(i), mc->id);
                    if (!firstSet) f->first_state_id = double(i);
                    firstSet = true;
                }
            }
        }
    }
    ds_map_destroy(doc);
    ds_map_destroy(kinds);
    return f->id;
}

ZB_SCRIPT(block_load_variant_model);
ZB_SCRIPT(block_load_state_file);

}  // namespace CppProject
