// Parenting: placing a timeline in its parent's child list, the render
// list's depth order, the refresh after a change, and the body parts made
// from a model's parts.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <QString>

namespace CppProject {

namespace {

// Depths compare as numbers when both are numbers; other pairs by the
// runtime's general comparison.
bool DepthAbove(const VarType& a, const VarType& b) {
    if (a.IsNumeric() && b.IsNumeric()) return a.ToReal() > b.ToReal();
    return b < a;
}

}  // namespace

bool TimelineIsOrBelow(const VarType& id, const VarType& ancestor) {
    // A tree holds fewer links than live timelines; a longer walk is a cycle.
    size_t steps = TimelineTree::LiveCount() + 1;
    VarType at = id;
    while (steps-- > 0) {
        if (at == ancestor) return true;
        obj_timeline* t = TimelineTree::Find(at);
        if (!t) return false;
        at = t->parent;
    }
    return false;
}

// A parent that is the child itself or lies below it would make a cycle:
// the call is refused with a log line and nothing changes.
void tl_set_parent(ScriptScope scope, const VarArgs& args) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_set_parent");
    const VarType parent = args[0];
    if (TimelineTree::Find(parent) && TimelineIsOrBelow(parent, VarType(t.id))) {
        TimelineTree::Log({VarType("tl_set_parent: a timeline can't be placed below itself"), VarType(t.id)},
                          "tl_set_parent");
        return;
    }
    const int64_t newList = TimelineTree::ChildList(parent);
    if (newList < 0)
        FatalError(QStringLiteral("tl_set_parent: the parent %1 is neither a timeline nor the app").arg(
            QString::number(parent.ToReal())));
    if (!(t.parent == VarType(int64_t(-4)))) {
        const int64_t oldList = TimelineTree::ChildList(t.parent);
        if (oldList >= 0) TimelineTree::ListDeleteValue(oldList, VarType(t.id));
    }
    t.parent = parent;
    int64_t at = ds_list_size(newList);
    if (args.Count() > 1 && args[1].IsNumeric() && args[1].ToReal() >= 0) at = args[1].ToInt();
    ds_list_insert(newList, at, VarType(t.id));
    t.update_matrix = true;
}

void tl_set_parent_root(ScriptScope scope) {
    VarType root(TimelineTree::AppId());
    tl_set_parent(std::move(scope), VarArgs(&root, &root + 1));
}

// The list is sorted by depth, so the place after the last entry of equal
// or lower depth is found by halving; a timeline never sorted in is not
// searched for.
void tl_update_depth(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_depth");
    const int64_t list = TimelineTree::RenderList();
    if (TimelineTree::RenderListHolds(t.id)) TimelineTree::ListDeleteValue(list, VarType(t.id));
    TimelineTree::RenderListNoteIn(t.id);
    const List& entries = *DsFindList(VarType(list));
    int64_t lo = 0, hi = entries.Size();
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        obj_timeline* other = TimelineTree::Find(entries.Get(mid).value);
        if (other && DepthAbove(other->depth, t.depth))
            hi = mid;
        else
            lo = mid + 1;
    }
    ds_list_insert(list, lo, VarType(t.id));
}

void tl_update(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update");
    for (const char* script : {"tl_update_value_types", "tl_update_rot_point", "tl_update_type_name"})
        CallScriptNamedOn(script, t.id, {}, "tl_update");
    tl_update_display_name(ScriptScope(&t, -4));
    tl_update_depth(ScriptScope(&t, -4));
    CallScriptNamedOn("tl_update_model_shape", t.id, {VarType(true)}, "tl_update");
    if (t.type.IsNumeric() && t.type.ToInt() == 6) CallScriptNamedOn("particle_spawner_init", t.id, {}, "tl_update");
}

VarType tl_new_part(ScriptScope scope, const VarType& part) {
    obj_timeline& owner = TimelineTree::Self(scope, "tl_new_part");
    obj_model_part* mp = TimelineTree::Live<obj_model_part>(part);
    if (!mp) FatalError(QStringLiteral("tl_new_part: the model part does not exist"));

    auto* t = new obj_timeline();
    t->type = VarType(int64_t(5));
    t->temp = owner.temp;
    t->model_part = part;
    t->model_part_name = mp->name;
    t->part_of = VarType(owner.id);

    t->inherit_alpha = VarType(true);
    t->inherit_color = VarType(true);
    t->inherit_texture = VarType(true);
    t->inherit_surface = VarType(true);
    t->inherit_subsurface = VarType(true);
    t->inherit_rot_point = VarType(true);
    t->scale_resize = VarType(false);

    t->lock_bend = mp->lock_bend;
    t->backfaces = mp->backfaces;
    t->shadows = mp->shadows;
    t->depth = mp->depth;
    t->has_color_mix = mp->has_color_mix;
    t->bake_tl_flag = mp->has_color_mix;
    t->edit_tool = mp->show_position;

    VarType ownerId(owner.id);
    tl_set_parent(ScriptScope(t, -4), VarArgs(&ownerId, &ownerId + 1));
    tl_update_depth(ScriptScope(t, -4));
    CallScriptNamedOn("tl_value_spawn", t->id, {}, "tl_new_part");

    if (mp->spring_chain_start) {
        t->phys_settings[0] = VarType(int64_t(2));
        t->phys_settings[18] = VarType(true);
        t->phys_settings[23] = VarType(int64_t(1));
    }
    if (mp->physics_cloth) {
        const VarType shape = CallScriptNamedOn("phys_part_cloth_shape", t->id, {}, "tl_new_part");
        if (!(shape == VarType(int64_t(-4)))) t->phys_settings[0] = VarType(int64_t(5));
    }
    return VarType(t->id);
}

// The walk goes down the child lists; a list that (from a damaged file)
// leads back into itself is cut at the depth no tree can exceed.
double tl_has_child(ScriptScope scope, const VarType& x) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_has_child");
    if (x.IsNumeric() && x.ToInt() == TimelineTree::AppId()) return 0;
    const size_t limit = TimelineTree::LiveCount();
    struct Walk {
        const VarType& x;
        size_t limit;
        bool Below(const obj_timeline& at, size_t depth) const {
            if (depth > limit) return false;
            for (const VarType& c : TimelineTree::ListValues(at.tree_list)) {
                obj_timeline* child = TimelineTree::Find(c);
                if (!child) continue;
                if (c == x || Below(*child, depth + 1)) return true;
            }
            return false;
        }
    };
    return Walk{x, limit}.Below(t, 0) ? 1 : 0;
}

ZB_SCRIPT(tl_set_parent);
ZB_SCRIPT(tl_set_parent_root);
ZB_SCRIPT(tl_update_depth);
ZB_SCRIPT(tl_update);
ZB_SCRIPT(tl_new_part);
ZB_SCRIPT(tl_has_child);

}  // namespace CppProject
