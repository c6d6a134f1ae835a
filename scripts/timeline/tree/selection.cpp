// Selecting and deselecting timelines: the edited timeline, the number of
// selected timelines and the selection serial are kept here alone.
#include "scripts/timeline/tree/tree.h"

#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

namespace {

void AmountAdd(app& a, int64_t by) {
    a.tl_edit_amount = VarType(int64_t((a.tl_edit_amount.IsNumeric() ? a.tl_edit_amount.ToInt() : 0) + by));
}

void KeyframesDeselect(int64_t keepTimeline) {
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_keyframe::TypeNumber, false))) {
        auto* k = static_cast<obj_keyframe*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_keyframe::TypeNumber)));
        if (!k || !k->IsLive()) continue;
        if (keepTimeline >= 0 && k->timeline.IsNumeric() && k->timeline.ToInt() == keepTimeline) continue;
        k->selected = 0;
    }
}

// The children's flags follow their parent's; the depth bound ends a walk
// through child lists that a damaged file made circular.
void ParentIsSelected(obj_timeline& t, size_t depth, size_t limit) {
    obj_timeline* parent = TimelineTree::Find(t.parent);
    t.parent_is_selected = parent && (parent->selected > 0 || parent->parent_is_selected);
    if (depth >= limit) return;
    for (const VarType& c : TimelineTree::ListValues(t.tree_list))
        if (obj_timeline* child = TimelineTree::Find(c)) ParentIsSelected(*child, depth + 1, limit);
}

}  // namespace

void tl_update_parent_is_selected(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_parent_is_selected");
    ParentIsSelected(t, 0, TimelineTree::LiveCount());
}

void tl_select(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_select");
    if (t.selected > 0) return;
    app& a = TimelineTree::App("tl_select");
    t.selected = 1;
    ++a.selection_serial;
    AmountAdd(a, 1);
    tl_edit = t.id;
    tl_update_parent_is_selected(ScriptScope(&t, -4));
}

void tl_select_single(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_select_single");
    app& a = TimelineTree::App("tl_select_single");
    for (obj_timeline* other : TimelineTree::AllTimelines()) {
        if (other == &t) continue;
        other->selected = 0;
        other->keyframe_select = VarType(int64_t(-4));
        other->keyframe_select_amount = 0;
        other->parent_is_selected = false;
    }
    KeyframesDeselect(t.id);
    a.tl_edit_amount = VarType(int64_t(1));
    tl_edit = t.id;
    t.selected = 1;
    ++a.selection_serial;
    tl_update_parent_is_selected(ScriptScope(&t, -4));
}

void tl_deselect(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_deselect");
    if (!(t.selected > 0)) return;
    app& a = TimelineTree::App("tl_deselect");
    t.selected = 0;
    ++a.selection_serial;
    if (t.keyframe_select.IsNumeric() && t.keyframe_select.ToReal() > 0)
        for (const VarType& k : TimelineTree::ListValues(t.keyframe_list)) {
            auto* kf = k.IsNumeric() ? static_cast<obj_keyframe*>(Asset::Find(
                                           k.ToInt(), AssetKey(AssetKind::Object, obj_keyframe::TypeNumber)))
                                     : nullptr;
            if (kf && kf->IsLive()) kf->selected = 0;
        }
    t.keyframe_select = VarType(int64_t(-4));
    t.keyframe_select_amount = 0;
    AmountAdd(a, -1);
    // The edited timeline becomes the earliest created of those still
    // selected: the oldest first, stopping at the first found.
    tl_edit = -4;
    if (const InstanceList* list = InstanceList::Find(obj_timeline::TypeNumber, false))
        for (int64_t id : list->ids)
            if (obj_timeline* other = id ? TimelineTree::Find(VarType(id)) : nullptr; other && other->selected > 0) {
                tl_edit = other->id;
                break;
            }
    CallScriptNamedOn("tl_update_value_types_show", t.id, {}, "tl_deselect");
    tl_update_parent_is_selected(ScriptScope(&t, -4));
}

void tl_deselect_all() {
    app& a = TimelineTree::App("tl_deselect_all");
    for (obj_timeline* t : TimelineTree::AllTimelines()) {
        if (t->selected > 0) {
            CallScriptNamedOn("tl_update_value_types_show", t->id, {}, "tl_deselect_all");
            t->selected = 0;
            t->keyframe_select = VarType(int64_t(-4));
            t->keyframe_select_amount = 0;
        }
        t->parent_is_selected = false;
    }
    KeyframesDeselect(-1);
    a.channel_sel_chan = ArrType();
    a.channel_sel_kf = ArrType();
    ++a.selection_serial;
    a.tl_edit_amount = VarType(int64_t(0));
    tl_edit = -4;
}

ZB_SCRIPT(tl_update_parent_is_selected);
ZB_SCRIPT(tl_select);
ZB_SCRIPT(tl_select_single);
ZB_SCRIPT(tl_deselect);
ZB_SCRIPT(tl_deselect_all);

}  // namespace CppProject
