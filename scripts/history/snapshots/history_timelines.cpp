// Timeline snapshots: a deleted timeline comes back with its values,
// keyframes, children and place in the tree, its save id, and every template,
// timeline and keyframe that pointed at it pointing at it again.
#include "scripts/history/snapshots/snapshots.h"

#include "scripts/timeline/channels/channels.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));
constexpr int64_t ParticleTemplateType = 6;

// The ten reference slots, in the order the snapshot lists them, with the
// snapshot's lists for the timelines and keyframes that point through them.
struct RefSlot {
    int64_t slot;
    int64_t obj_history_save::*tlAmount;
    ArrType obj_history_save::*tlList;
    int64_t obj_history_save::*kfAmount;
    ArrType obj_history_save::*kfTl;
    ArrType obj_history_save::*kfIndex;
};
using S = obj_history_save;
const std::array<RefSlot, 10> RefSlots = {{
    {240, &S::usage_tl_texture_amount, &S::usage_tl_texture, &S::usage_kf_texture_amount, &S::usage_kf_texture_tl,
     &S::usage_kf_texture_index},
    {259, &S::usage_tl_path_amount, &S::usage_tl_path, &S::usage_kf_path_amount, &S::usage_kf_path_tl,
     &S::usage_kf_path_index},
    {39, &S::usage_tl_attractor_amount, &S::usage_tl_attractor, &S::usage_kf_attractor_amount,
     &S::usage_kf_attractor_tl, &S::usage_kf_attractor_index},
    {263, &S::usage_tl_ik_target_amount, &S::usage_tl_ik_target, &S::usage_kf_ik_target_amount,
     &S::usage_kf_ik_target_tl, &S::usage_kf_ik_target_index},
    {266, &S::usage_tl_ik_target_angle_amount, &S::usage_tl_ik_target_angle, &S::usage_kf_ik_target_angle_amount,
     &S::usage_kf_ik_target_angle_tl, &S::usage_kf_ik_target_angle_index},
    {272, &S::usage_tl_rot_target_amount, &S::usage_tl_rot_target, &S::usage_kf_rot_target_amount,
     &S::usage_kf_rot_target_tl, &S::usage_kf_rot_target_index},
    {268, &S::usage_tl_look_at_target_amount, &S::usage_tl_look_at_target, &S::usage_kf_look_at_target_amount,
     &S::usage_kf_look_at_target_tl, &S::usage_kf_look_at_target_index},
    {273, &S::usage_tl_pos_target_amount, &S::usage_tl_pos_target, &S::usage_kf_pos_target_amount,
     &S::usage_kf_pos_target_tl, &S::usage_kf_pos_target_index},
    {278, &S::usage_tl_scale_target_amount, &S::usage_tl_scale_target, &S::usage_kf_scale_target_amount,
     &S::usage_kf_scale_target_tl, &S::usage_kf_scale_target_index},
    {350, &S::usage_tl_hold_target_amount, &S::usage_tl_hold_target, &S::usage_kf_hold_target_amount,
     &S::usage_kf_hold_target_tl, &S::usage_kf_hold_target_index},
}};

// Who points at which timeline, gathered in one walk over the templates,
// timelines and keyframes, so that saving a whole subtree does not walk the
// project once per saved timeline.
struct ReferenceIndex {
    struct Refs {
        std::vector<VarType> shapeTex, spawnPath;
        std::array<std::vector<VarType>, 10> timelines;
        std::array<std::vector<std::pair<VarType, int64_t>>, 10> keyframes;
    };
    std::unordered_map<int64_t, Refs> byTarget;

    ReferenceIndex() {
        for (obj_template* t : InstancesOf<obj_template>()) {
            if (t->shape_tex.IsNumeric()) byTarget[t->shape_tex.ToInt()].shapeTex.push_back(t->save_id);
            if (t->type == VarType(ParticleTemplateType) && t->pc_spawn_region_path.IsNumeric())
                byTarget[t->pc_spawn_region_path.ToInt()].spawnPath.push_back(t->save_id);
        }
        for (obj_timeline* u : InstancesOf<obj_timeline>()) {
            for (size_t r = 0; r < RefSlots.size(); ++r) {
                const VarType v = ArrayElement(u->value, RefSlots[r].slot);
                if (v.IsNumeric() && v.ToInt() >= 0) byTarget[v.ToInt()].timelines[r].push_back(u->save_id);
            }
            const int64_t n = ds_list_size(u->keyframe_list);
            for (int64_t j = 0; j < n; ++j) {
                const obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(u->keyframe_list, j));
                if (!k) continue;
                for (size_t r = 0; r < RefSlots.size(); ++r) {
                    const VarType v = ArrayElement(k->value, RefSlots[r].slot);
                    if (v.IsNumeric() && v.ToInt() >= 0)
                        byTarget[v.ToInt()].keyframes[r].emplace_back(u->save_id, j);
                }
            }
        }
    }
    const Refs* Find(int64_t id) const {
        const auto it = byTarget.find(id);
        return it == byTarget.end() ? nullptr : &it->second;
    }
};

// The timeline members a snapshot keeps: those its own layout shares with the
// timeline's, less the ones the snapshot fills itself.
const std::vector<SharedMember>& CopiedMembers(obj_timeline& t, obj_history_save& s) {
    static const std::vector<SharedMember> members = SharedMembers(
        t, s,
        {"save_id", "value_default", "part_amount", "pattern_type", "pattern_base_color", "pattern_pattern_list",
         "pattern_color_list"},
        {"parent", "part_of", "temp", "model", "model_tex", "model_tex_material", "model_tex_normal", "item_tex",
         "block_tex", "block_tex_material", "block_tex_normal", "text_font", "glint_tex"});
    return members;
}

ArrType ListIds(int64_t list) {
    ArrType out;
    const int64_t n = ds_exists(VarType(list), 2) ? ds_list_size(list) : 0;
    for (int64_t i = 0; i < n; ++i) out.Push(ds_list_find_value(list, i));
    return out;
}

int64_t SaveTimeline(obj_history& entry, obj_timeline& t, const ReferenceIndex& index) {
    auto* s = new obj_history_save();
    s->history_entry = VarType(entry.id);
    for (const SharedMember& m : CopiedMembers(t, *s)) {
        const VarType v = MemberGetAt(t, m.from);
        MemberSetAt(*s, m.snapshot, m.reference ? ValueToSaveId(v) : v);
    }
    s->save_id = t.save_id;
    s->value_default = ValuesToSaveIds(VarType(t.value_default));

    // Only keyframes that exist are counted: a dead id would come back as a
    // keyframe at no position.
    s->keyframe_amount = 0;
    for (const VarType& id : [&] {
             ArrType ids = ListIds(t.keyframe_list);
             return std::vector<VarType>(ids.data, ids.data + ids.length);
         }()) {
        const obj_keyframe* k = InstanceOf<obj_keyframe>(id);
        if (!k) continue;
        s->keyframe_pos_list.Push(k->position);
        s->keyframe_value_list.Push(VarType(ValuesToSaveIds(k->value)));
        s->keyframe_amount += 1;
    }

    if (const ReferenceIndex::Refs* refs = index.Find(t.id)) {
        for (const VarType& id : refs->shapeTex) s->usage_temp_shape_tex_tl.Push(id);
        for (const VarType& id : refs->spawnPath) s->usage_temp_pc_spawn_region_path.Push(id);
        for (size_t r = 0; r < RefSlots.size(); ++r) {
            for (const VarType& id : refs->timelines[r]) (s->*RefSlots[r].tlList).Push(id);
            for (const auto& [tl, at] : refs->keyframes[r]) {
                (s->*RefSlots[r].kfTl).Push(tl);
                (s->*RefSlots[r].kfIndex).Push(VarType(at));
            }
        }
    }
    s->usage_temp_shape_tex_tl_amount = s->usage_temp_shape_tex_tl.length;
    s->usage_temp_pc_spawn_region_path_amount = s->usage_temp_pc_spawn_region_path.length;
    for (const RefSlot& r : RefSlots) {
        s->*r.tlAmount = (s->*r.tlList).length;
        s->*r.kfAmount = (s->*r.kfTl).length;
    }
    CallScriptNamedOn("rig_history_save_usage", s->id, {VarType(t.id)}, "history_save_tl");

    s->pattern_type = VarType(StringType());
    if (t.pattern_type.ToStr().Length() > 0 && !(t.pattern_base_color == None)) {
        s->pattern_type = t.pattern_type;
        s->pattern_base_color = t.pattern_base_color;
        s->pattern_pattern_list = t.pattern_pattern_list;
        s->pattern_color_list = t.pattern_color_list;
    }
    const ArrType children = ListIds(t.tree_list);
    s->tree_save_amount = children.length;
    for (int64_t i = 0; i < children.length; ++i)
        if (obj_timeline* child = InstanceOf<obj_timeline>(children.Get(i)))
            s->tree_save[i] = VarType(SaveTimeline(entry, *child, index));
    s->part_amount = 0;
    if (t.part_list != -4) {
        const ArrType parts = ListIds(t.part_list);
        for (int64_t i = 0; i < parts.length; ++i) s->part_save_list.Push(ValueToSaveId(parts.Get(i)));
        s->part_amount = parts.length;
    }
    return s->id;
}

void SaveTree(obj_history& entry, int64_t treeList, const ReferenceIndex& index) {
    const ArrType children = ListIds(treeList);
    for (int64_t i = 0; i < children.length; ++i) {
        obj_timeline* c = InstanceOf<obj_timeline>(children.Get(i));
        if (!c) continue;
        if (c->selected > 0 && c->part_of == None) {
            entry.removed_tl_snapshot[entry.removed_tl_amount] = VarType(SaveTimeline(entry, *c, index));
            entry.removed_tl_amount += 1;
        } else {
            SaveTree(entry, c->tree_list, index);
        }
    }
}

// The tree list of a parent: a timeline's, or the scene root's (the app).
int64_t TreeListOf(const VarType& parent) {
    if (const obj_timeline* p = InstanceOf<obj_timeline>(parent)) return p->tree_list;
    if (AppInstance && parent == VarType(AppInstance->id)) return AppInstance->tree_list;
    return -4;
}

void Unlink(const obj_timeline& t) {
    for (int64_t list : {TreeListOf(t.parent), AppInstance ? AppInstance->tree_list : int64_t(-4)}) {
        if (!ds_exists(VarType(list), 2)) continue;
        const int64_t at = ds_list_find_index(list, VarType(t.id));
        if (at >= 0) ds_list_delete(list, at);
    }
}

}  // namespace

int64_t history_save_tl(ScriptScope scope, const VarType& timeline) {
    obj_history& e = EntryOfScope(scope, "history_save_tl");
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) FatalError(QStringLiteral("history_save_tl: %1 is not a timeline").arg(timeline.ToStr().ToQString()));
    return SaveTimeline(e, *t, ReferenceIndex());
}

void history_save_tl_tree(ScriptScope scope, const VarType& root) {
    obj_history& e = EntryOfScope(scope, "history_save_tl_tree");
    SaveTree(e, TreeListOf(root), ReferenceIndex());
}

int64_t history_restore_tl(const VarType& snapshot, const VarType& timeline) {
    const obj_history_save* s = InstanceOf<obj_history_save>(snapshot);
    if (!s) FatalError(QStringLiteral("history_restore_tl: %1 is not a snapshot").arg(snapshot.ToStr().ToQString()));
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) {
        t = new obj_timeline();
    } else {
        Unlink(*t);  // a restore into a listed timeline must not list it twice
    }
    auto& snapshotObject = const_cast<obj_history_save&>(*s);
    for (const SharedMember& m : CopiedMembers(*t, snapshotObject)) {
        const VarType v = MemberGetAt(snapshotObject, m.snapshot);
        MemberSetAt(*t, m.from, m.reference ? ValueFromSaveId(v) : v);
    }
    t->save_id = s->save_id;
    // A parent that is gone (or never was) puts the timeline at the root.
    if (TreeListOf(t->parent) == -4 && AppInstance) t->parent = VarType(AppInstance->id);
    if (obj_template* temp = InstanceOf<obj_template>(t->temp)) temp->count += 1;
    for (int64_t slot = 0; slot < TimelineValueSlots; ++slot)
        t->value_default[slot] = ValueFromSaveId(s->value_default.Get(slot));

    for (int64_t i = 0; i < s->keyframe_amount; ++i) {
        const VarType id = CallScriptNamedOn("tl_keyframe_add", t->id, {s->keyframe_pos_list.Get(i), None},
                                             "history_restore_tl");
        obj_keyframe* k = InstanceOf<obj_keyframe>(id);
        if (!k) continue;
        k->selected = 0;
        k->sound_play = -4;
        const VarType stored = s->keyframe_value_list.Get(i);
        if (k->value.type != VarType::TArray) k->value = VarType(ArrType());
        ArrType& values = *k->value.ArrRef();
        for (int64_t slot = 0; slot < TimelineValueSlots; ++slot)
            values[slot] = ValueFromSaveId(ArrayElement(stored, slot));
    }

    const int64_t tree = TreeListOf(t->parent);
    if (ds_exists(VarType(tree), 2)) {
        const VarType at = t->parent_tree_index;
        if (at.IsNumeric() && at.ToInt() >= 0 && at.ToInt() <= ds_list_size(tree))
            ds_list_insert(tree, at.ToInt(), VarType(t->id));
        else
            ds_list_insert(tree, ds_list_size(tree), VarType(t->id));
    }
    if (s->pattern_type.ToStr().Length() > 0) {
        t->pattern_type = s->pattern_type;
        t->pattern_base_color = s->pattern_base_color;
        t->pattern_pattern_list = s->pattern_pattern_list;
        t->pattern_color_list = s->pattern_color_list;
        if (pattern_update_queue.type != VarType::TArray) pattern_update_queue = VarType(ArrType());
        pattern_update_queue.ArrRef()->Push(VarType(t->id));
    }
    for (const char* script : {"tl_update_scenery_part", "tl_update"})
        CallScriptNamedOn(script, t->id, {}, "history_restore_tl");
    CallScriptNamedOn("tl_update_values", t->id, {VarType(int64_t(1))}, "history_restore_tl");

    for (int64_t i = 0; i < s->tree_save_amount; ++i) history_restore_tl(s->tree_save.Get(i), None);
    if (s->part_amount > 0) {
        t->part_list = ds_list_create();
        for (int64_t i = 0; i < s->part_amount; ++i)
            ds_list_insert(t->part_list, i, save_id_find(s->part_save_list.Get(i)));
    }

    const VarType self(t->id);
    for (int64_t i = 0; i < s->usage_temp_shape_tex_tl_amount; ++i)
        if (obj_template* temp = InstanceOf<obj_template>(save_id_find(s->usage_temp_shape_tex_tl.Get(i))))
            temp->shape_tex = self;
    for (int64_t i = 0; i < s->usage_temp_pc_spawn_region_path_amount; ++i)
        if (obj_template* temp = InstanceOf<obj_template>(save_id_find(s->usage_temp_pc_spawn_region_path.Get(i))))
            temp->pc_spawn_region_path = self;
    for (const RefSlot& r : RefSlots) {
        for (int64_t i = 0; i < s->*r.tlAmount; ++i)
            if (obj_timeline* u = InstanceOf<obj_timeline>(save_id_find((s->*r.tlList).Get(i)))) {
                SetSlotValue(u->value, r.slot, self);
                u->update_matrix = true;
            }
        for (int64_t i = 0; i < s->*r.kfAmount; ++i) {
            const obj_timeline* u = InstanceOf<obj_timeline>(save_id_find((s->*r.kfTl).Get(i)));
            const int64_t at = (s->*r.kfIndex).Get(i).ToInt();
            if (!u || at < 0 || at >= ds_list_size(u->keyframe_list)) continue;
            if (obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(u->keyframe_list, at)))
                SetSlotValue(k->value, r.slot, self);
        }
    }
    CallScriptNamedOn("rig_history_restore_usage", t->id, {snapshot}, "history_restore_tl");
    return t->id;
}

ZB_SCRIPT(history_save_tl);
ZB_SCRIPT(history_restore_tl, -4);
ZB_SCRIPT(history_save_tl_tree);

}  // namespace CppProject
