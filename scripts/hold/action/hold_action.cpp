// The hold action: the selected timelines held by a holder (or released, or
// dropped) from the current frame on, as one undo step that keeps the
// keyframes of the changed timelines before and after.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/history/core/history.h"
#include "scripts/history/snapshots/snapshots.h"
#include "scripts/timeline/history/history_data.h"
#include "scripts/hold/eval/hold.h"

#include <cmath>

namespace CppProject {

void hold_set(const VarType& timeline, const VarType& target, double frame);
void hold_kf_drop(const VarType& timeline, double frame);
ArrType hold_selected_tls(const VarType& target);

namespace {

const VarType None(int64_t(-4));

// The six keyframe snapshot members and one kept copy of them.
struct KeptCopy {
    ArrType& tl;
    int64_t& tlAmount;
    ArrType& owner;
    ArrType& pos;
    ArrType& value;
    int64_t& amount;
};

KeptCopy Copy(obj_history& e, bool after) {
    if (after)
        return {e.hold_redo_tl_save_id, e.hold_redo_tl_amount, e.hold_redo_kf_tl,
                e.hold_redo_kf_position, e.hold_redo_kf_value, e.hold_redo_kf_amount};
    return {e.hold_undo_tl_save_id, e.hold_undo_tl_amount, e.hold_undo_kf_tl,
            e.hold_undo_kf_position, e.hold_undo_kf_value, e.hold_undo_kf_amount};
}

void Keep(obj_history& e, bool after) {
    KeptCopy c = Copy(e, after);
    c.tl = e.kf_snapshot_tl_save_id;
    c.tlAmount = e.kf_snapshot_tl_amount;
    c.owner = e.kf_snapshot_kf_tl;
    c.pos = e.kf_snapshot_kf_position;
    c.value = e.kf_snapshot_kf_value;
    c.amount = e.kf_snapshot_kf_amount;
}

void Use(obj_history& e, bool after) {
    KeptCopy c = Copy(e, after);
    e.kf_snapshot_tl_save_id = c.tl;
    e.kf_snapshot_tl_amount = c.tlAmount;
    e.kf_snapshot_kf_tl = c.owner;
    e.kf_snapshot_kf_position = c.pos;
    e.kf_snapshot_kf_value = c.value;
    e.kf_snapshot_kf_amount = c.amount;
}

void Refresh(app& a, const char* caller) {
    CallScriptNamed("tl_update_length", {}, caller);
    CallScriptNamed("app_update_tl_edit", {}, caller);
    a.view_refresh_count = VarType(int64_t(0));  // the views redraw
}

}  // namespace

void hold_snapshot_keep(ScriptScope scope, bool after) { Keep(EntryOfScope(scope, "hold_snapshot_keep"), after); }

void hold_snapshot_use(ScriptScope scope, double after) { Use(EntryOfScope(scope, "hold_snapshot_use"), after > 0); }

void hold_action_do(const VarType& script, const VarType& target, bool drop) {
    app& a = AppFor("hold_action_do");
    const ArrType timelines = hold_selected_tls(target);
    if (timelines.length == 0) return;
    // Halves away from zero, never before the first frame.
    const double frame = std::max(0.0, std::round(a.timeline_marker.ToReal()));
    obj_history* e = HistoryEntry(VarType(history_set(script)));
    if (!e) return;
    const ScriptScope entry(e, a.id);
    history_save_tl_select(entry);
    history_save_tl_kf_snapshot(entry, VarType(timelines));
    Keep(*e, false);
    hold_eval_frame(VarType(frame));
    for (int64_t i = 0; i < timelines.length; ++i) {
        hold_set(timelines.Get(i), target, frame);
        if (drop && target == None) hold_kf_drop(timelines.Get(i), frame);
    }
    history_save_tl_kf_snapshot(entry, VarType(timelines));
    Keep(*e, true);
    history_save_tl_select_new(entry);
    Refresh(a, "hold_action_do");
}

void hold_history_restore(double redo) {
    app& a = AppFor("hold_history_restore");
    if (obj_history* e = HistoryEntry(VarType(history_data))) {
        const ScriptScope entry(e, a.id);
        Use(*e, redo > 0);
        history_restore_tl_kf_snapshot(entry);
        if (redo > 0)
            history_restore_tl_select_new(entry);
        else
            history_restore_tl_select(entry);
    }
    for (obj_timeline* t : InstancesOf<obj_timeline>())
        CallScriptNamedOn("tl_update_values", t->id, {VarType(int64_t(1))}, "hold_history_restore");
    CallScriptNamedOn("tl_update_matrix", a.id, {}, "hold_history_restore");
    Refresh(a, "hold_history_restore");
}

void action_tl_hold(const VarType& target) {
    app& a = AppFor("action_tl_hold");
    if (HistoryReplaying()) {
        hold_history_restore(a.history_redo);
        return;
    }
    if (!CallScriptNamed("tl_target_valid", {target}, "action_tl_hold").ToBool()) return;
    const VarType holder = target == VarType(a.id) ? None : target;
    hold_action_do(VarType(Asset::IndexByName(QStringLiteral("action_tl_hold"))), holder, false);
}

void action_tl_hold_drop() {
    app& a = AppFor("action_tl_hold_drop");
    if (HistoryReplaying()) {
        hold_history_restore(a.history_redo);
        return;
    }
    hold_action_do(VarType(Asset::IndexByName(QStringLiteral("action_tl_hold_drop"))), None, true);
}

ZB_SCRIPT(hold_snapshot_keep);
ZB_SCRIPT(hold_snapshot_use);
ZB_SCRIPT(hold_action_do);
ZB_SCRIPT(hold_history_restore);
ZB_SCRIPT(action_tl_hold);
ZB_SCRIPT(action_tl_hold_drop);

}  // namespace CppProject
