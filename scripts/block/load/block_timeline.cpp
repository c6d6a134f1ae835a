// Blocks that become timelines of their own (signs, banners, heads, chests):
// the definition's "timeline" object read into the block's tl_ members.
#include "scripts/block/load/block_load.h"

#include "runtime/builtins/json_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

using namespace McKit;

namespace {

int64_t KindOf(const VarType& kinds, const char* key) {
    const VarType kind = MapGet(kinds, key);
    return kind.IsPlainNumber() ? kind.ToInt() : -1;
}

VarType Point(const VarType& list) {
    VecType p(0, 0, 0);
    BlockJsonPoint(list, p);
    return VarType(p);
}

VarType StateVars(const VarType& text) { return CallScriptNamed("string_get_state_vars", {text}, "block_load_timeline"); }

// One entry per key of a per-state object: its state list, its value and
// the block's state ids that the state list selects.
ArrType PerState(obj_block& b, const VarType& object, VarType (*value)(const VarType&)) {
    ArrType entries;
    for (const VarType& key : BlockObjectNames(object)) {
        auto* s = new obj_block_tl_state();
        s->state_vars = StateVars(key);
        s->value = value(MapGet(object, key));
        for (int64_t i = 0; i < int64_t(b.state_id_amount); ++i)
            if (state_vars_match_state_id(s->state_vars, b.id, i)) s->state_ids.Push(VarType(i));
        entries.Push(VarType(s->id));
    }
    return entries;
}

}  // namespace

void block_load_timeline(ScriptScope scope, const VarType& timeline, const VarType& kinds) {
    auto* b = static_cast<obj_block*>(scope.self);
    if (!b || b->index != obj_block::TypeNumber) FatalError(QStringLiteral("block_load_timeline runs on an obj_block"));
    b->timeline = VarType(true);

    const VarType model = MapGet(timeline, "model");
    b->tl_model_state_per_state = false;
    if (model.type == VarType::TString) {
        b->tl_model = model;
        b->tl_model_state = VarType(ArrType());
        b->tl_model_state_amount = 0;
        const VarType state = MapGet(timeline, "model_state");
        if (KindOf(kinds, "model_state") == e_json_type_string) {
            b->tl_model_state = StateVars(state);
            b->tl_model_state_per_state = true;
        } else if (KindOf(kinds, "model_state") == e_json_type_object) {
            const ArrType entries = PerState(*b, state, &StateVars);
            b->tl_model_state = VarType(entries);
            b->tl_model_state_amount = entries.length;
            b->tl_model_state_per_state = true;
        }
    } else {
        b->tl_model = VarType(StringType());
    }
    const VarType modelDouble = MapGet(timeline, "model_double");
    if (modelDouble.type == VarType::TBoolean) b->model_double = modelDouble;

    b->tl_has_text = false;
    b->tl_text_front_position = b->tl_text_front_rotation = VarType(ArrType());
    b->tl_text_back_position = b->tl_text_back_rotation = VarType(ArrType());
    b->tl_text_front_scale = b->tl_text_back_scale = VarType(int64_t(1));
    const VarType text = MapGet(timeline, "text");
    if (IsMap(text)) {
        const struct {
            const char* side;
            VarType obj_block::*position;
            VarType obj_block::*rotation;
            VarType obj_block::*scale;
        } sides[] = {{"front", &obj_block::tl_text_front_position, &obj_block::tl_text_front_rotation,
                      &obj_block::tl_text_front_scale},
                     {"back", &obj_block::tl_text_back_position, &obj_block::tl_text_back_rotation,
                      &obj_block::tl_text_back_scale}};
        for (const auto& side : sides) {
            const VarType s = MapGet(text, side.side);
            if (!IsMap(s)) continue;
            b->*side.position = Point(MapGet(s, "position"));
            b->*side.rotation = Point(MapGet(s, "rotation"));
            const VarType scale = MapGet(s, "scale");
            b->*side.scale = scale.IsPlainNumber() ? scale : VarType(int64_t(1));
        }
        b->tl_has_text = true;
    }
    const VarType pattern = MapGet(timeline, "pattern_type");
    b->tl_pattern_type = pattern.type == VarType::TString ? pattern : VarType(StringType());

    const struct {
        const char* key;
        VarType obj_block::*plain;
        int64_t obj_block::*amount;
        ArrType obj_block::*states;
    } placements[] = {
        {"rotation_point", &obj_block::tl_rotation_point, &obj_block::tl_rotation_point_amount, &obj_block::tl_rotation_point_list},
        {"position", &obj_block::tl_position, &obj_block::tl_position_amount, &obj_block::tl_position_list},
        {"rotation", &obj_block::tl_rotation, &obj_block::tl_rotation_amount, &obj_block::tl_rotation_list},
    };
    for (const auto& p : placements) {
        b->*p.plain = VarType(VecType(0, 0, 0));
        b->*p.amount = 0;
        b->*p.states = ArrType();
        const VarType value = MapGet(timeline, p.key);
        if (KindOf(kinds, p.key) == e_json_type_array) {
            b->*p.plain = Point(value);
        } else if (KindOf(kinds, p.key) == e_json_type_object) {
            b->*p.states = PerState(*b, value, &Point);
            b->*p.amount = (b->*p.states).length;
        }
    }
}

ZB_SCRIPT(block_load_timeline);

}  // namespace CppProject
