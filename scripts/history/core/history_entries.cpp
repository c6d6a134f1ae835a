// The entry list of the undo history: start-up, clearing, making room, dropping
// the redo branch, and the recorders that make or merge an entry.
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/project/save/edit_state.h"
#include "scripts/timeline/history/history_data.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <unordered_set>

namespace CppProject {

int64_t render_samples = 0;

namespace {

constexpr const char* Caller = "history";

int64_t Amount(const app& a) { return int64_t(a.history_amount); }
int64_t Pos(const app& a) { return int64_t(a.history_position); }

// Destroys the entries and every snapshot that one of them owns, walking the
// snapshots once however many entries go.
void DestroyEntries(const std::unordered_set<int64_t>& entries) {
    if (entries.empty()) return;
    for (obj_history_save* s : InstancesOf<obj_history_save>())
        if (s->history_entry.IsNumeric() && entries.count(s->history_entry.ToInt())) Object::Destroy(s);
    for (int64_t id : entries) Object::Destroy(InstanceOf<obj_history>(VarType(id)));
}

// The merge candidate: the newest entry when there is one and it was made by
// the same script with the same axis and selection.
obj_history* MergeCandidate(const app& a, const VarType& script, double combine) {
    if (!(combine > 0) || Amount(a) <= 0) return nullptr;
    obj_history* e = HistoryEntry(a.history.Get(0));
    if (!e || !(e->script == script) || !(e->edit_axis == axis_edit) || e->selection_stamp != a.selection_serial)
        return nullptr;
    return e;
}

void InvalidateLiveUnlessKept(const VarType& script) {
    if (!history_script_keeps_live(script)) CallScriptNamed("phys_live_invalidate", {}, Caller);
}

}  // namespace

bool HistoryReplaying() { return AppInstance && (AppInstance->history_undo != 0 || AppInstance->history_redo != 0); }

obj_history* HistoryEntry(const VarType& id) { return InstanceOf<obj_history>(id); }

void history_startup() {
    app& a = AppFor("history_startup");
    a.history[0] = VarType(int64_t(-4));
    a.history_amount = 0;
    a.history_position = 0;
    a.history_undo = 0;
    a.history_redo = 0;
    a.history_changes = 0;
    history_data = -4;
}

void history_clear() {
    app& a = AppFor("history_clear");
    a.history_amount = 0;
    a.history_position = 0;
    for (obj_history_save* s : InstancesOf<obj_history_save>()) Object::Destroy(s);
    for (obj_history* e : InstancesOf<obj_history>()) Object::Destroy(e);
    // Nothing may keep naming a destroyed entry.
    a.history[0] = VarType(int64_t(-4));
    history_data = -4;
}

void history_push() {
    app& a = AppFor("history_push");
    if (HistoryReplaying()) return;
    a.history_amount += 1;
    for (int64_t i = Amount(a) - 1; i > 0; --i) a.history[i] = a.history.Get(i - 1);
}

void history_pop() {
    app& a = AppFor("history_pop");
    if (HistoryReplaying()) return;
    a.history_serial += 1;
    a.project_changed = 1;
    CallScriptNamed("action_tl_play_break", {}, "history_pop");
    const int64_t n = Pos(a);
    if (n > 0) {
        a.history_amount -= double(n);
        std::unordered_set<int64_t> dropped;
        for (int64_t i = 0; i < n; ++i) {
            const VarType id = a.history.Get(i);
            if (id.IsNumeric() && id.ToInt() != 0) dropped.insert(id.ToInt());
        }
        DestroyEntries(dropped);
        for (int64_t i = 0; i < Amount(a); ++i) a.history[i] = a.history.Get(i + n);
    }
    a.history_position = 0;
    render_samples = -1;
    a.history_changes = 1;
}

int64_t new_history(const VarType& script) {
    app& a = AppFor("new_history");
    render_samples = -1;
    auto* e = new obj_history();
    e->script = script;
    e->edit_temp_save_id = save_id_get(VarType(temp_edit));
    e->edit_ptype_save_id = save_id_get(VarType(ptype_edit));
    e->edit_tl_save_id = save_id_get(VarType(tl_edit));
    e->edit_res_save_id = save_id_get(VarType(res_edit));
    e->edit_axis = axis_edit;
    e->save_id_seed = save_id_seed;
    e->selection_stamp = a.selection_serial;
    return e->id;
}

int64_t history_set(const VarType& script) {
    app& a = AppFor("history_set");
    if (HistoryReplaying()) return -4;
    history_pop();
    history_push();
    InvalidateLiveUnlessKept(script);
    CallScriptNamed("log", {VarType("Action"), VarType(script_get_name(script))}, "history_set");
    const int64_t id = new_history(script);
    a.history[0] = VarType(id);
    return id;
}

int64_t history_set_var(const VarType& script, const VarType& oldValue, const VarType& newValue, double combine) {
    app& a = AppFor("history_set_var");
    if (HistoryReplaying()) return -4;
    history_pop();
    InvalidateLiveUnlessKept(script);
    obj_history* e = MergeCandidate(a, script, combine);
    if (e && !(e->edit_temp_save_id == save_id_get(VarType(temp_edit)))) e = nullptr;
    if (!e) {
        history_push();
        CallScriptNamed("log",
                        {VarType("Action Set variable"), VarType(script_get_name(script)), oldValue, newValue,
                         VarType(combine)},
                        "history_set_var");
        e = HistoryEntry(VarType(new_history(script)));
        e->old_value = oldValue;
        e->has_values = true;
        a.history[0] = VarType(e->id);
    }
    e->new_value = newValue;
    return e->id;
}

int64_t history_save_var_start(const VarType& script, double combine) {
    app& a = AppFor("history_save_var_start");
    if (HistoryReplaying()) return -4;
    history_pop();
    InvalidateLiveUnlessKept(script);
    obj_history* e = MergeCandidate(a, script, combine);
    if (e) {
        e->save_var_keep_old = false;
    } else {
        history_push();
        e = HistoryEntry(VarType(new_history(script)));
        e->save_var_keep_old = true;
        a.history[0] = VarType(e->id);
    }
    e->save_var_amount = 0;
    return e->id;
}

void history_save_var(ScriptScope scope, const VarType& object, const VarType& oldValue, const VarType& newValue) {
    auto* e = dynamic_cast<obj_history*>(scope.self);
    if (!e) FatalError(QStringLiteral("history_save_var: runs in the scope of an undo entry"));
    const int64_t i = e->save_var_amount;
    e->save_var_obj[i] = save_id_get(object);
    if (e->save_var_keep_old) e->save_var_old[i] = oldValue;
    e->save_var_new[i] = newValue;
    e->save_var_amount = i + 1;
}

void history_tl_choice_save(const VarType& entry, const VarType& resource, double slot) {
    obj_history* e = HistoryEntry(entry);
    auto* r = InstanceOf<obj_resource>(resource);
    if (!e || !r) return;
    e->scenery_tl_res_save_id = r->save_id;
    if (slot == 0) {
        e->scenery_tl_add_old = r->scenery_tl_add;
        e->scenery_tl_counted_old = r->scenery_tl_counted;
    } else if (slot == 1) {
        e->scenery_tl_add_new = r->scenery_tl_add;
        e->scenery_tl_counted_new = r->scenery_tl_counted;
    }
}

void history_tl_choice_restore(double slot) {
    obj_history* e = HistoryEntry(VarType(history_data));
    if (!e || e->scenery_tl_res_save_id == VarType(int64_t(-4))) return;
    auto* r = InstanceOf<obj_resource>(save_id_find(e->scenery_tl_res_save_id));
    if (!r) return;
    const bool after = slot > 0;
    r->scenery_tl_add = after ? e->scenery_tl_add_new : e->scenery_tl_add_old;
    r->scenery_tl_counted = after ? e->scenery_tl_counted_new : e->scenery_tl_counted_old;
    MemberSet(*r, "scenery_tl_asking", VarType(false));
}

ZB_SCRIPT(history_startup);
ZB_SCRIPT(history_clear);
ZB_SCRIPT(history_push);
ZB_SCRIPT(history_pop);
ZB_SCRIPT(new_history);
ZB_SCRIPT(history_set);
ZB_SCRIPT(history_set_var);
ZB_SCRIPT(history_save_var_start);
ZB_SCRIPT(history_save_var);
ZB_SCRIPT(history_tl_choice_save);
ZB_SCRIPT(history_tl_choice_restore);

}  // namespace CppProject
