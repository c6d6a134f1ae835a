// Undo and redo: replay one entry by calling its action script again, with
// the edit context of the moment it was recorded and history_undo or
// history_redo raised, so the script restores instead of recording.
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/project/save/edit_state.h"
#include "scripts/timeline/history/history_data.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <QLatin1String>

namespace CppProject {

namespace {

// Raises one replay flag for the length of the call, also when it fails.
class ReplayFlag {
  public:
    explicit ReplayFlag(double& flag) : flag_(flag) { flag_ = 1; }
    ~ReplayFlag() { flag_ = 0; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;

  private:
    double& flag_;
};

// A physics job other than the live simulation blocks undo and redo.
bool Blocked(const app& a) { return a.phys_job_active && !a.phys_job_live; }

// Steps shared by undo and redo up to the call of the entry's script.
obj_history* Prepare(app& a, const VarType& entryId, const char* word, const char* caller) {
    obj_history* e = HistoryEntry(entryId);
    if (!e) return nullptr;
    if (!history_keeps_live(entryId)) CallScriptNamed("phys_live_invalidate", {}, caller);
    a.history_serial += 1;
    CallScriptNamed("action_tl_play_break", {}, caller);
    history_data = e->id;
    temp_edit = save_id_find(e->edit_temp_save_id).ToInt();
    ptype_edit = save_id_find(e->edit_ptype_save_id).ToInt();
    tl_edit = save_id_find(e->edit_tl_save_id).ToInt();
    res_edit = save_id_find(e->edit_res_save_id).ToInt();
    axis_edit = e->edit_axis;
    save_id_seed = e->save_id_seed;
    CallScriptNamed("log", {VarType(word), VarType(script_get_name(e->script))}, caller);
    // The colour picker edits through the history; it must not stay open
    // over a value the replay changes under it.
    if (auto* p = InstanceOf<obj_popup>(VarType(a.popup)); p && p->name.ToStr().EqualCStr("colorpicker"))
        CallScriptNamed("popup_close", {}, caller);
    if (a.interface_busy.type == VarType::TString &&
        a.interface_busy.ToStr().ToQString().contains(QLatin1String("colorpicker"))) {
        a.interface_busy = VarType(StringType());
        CallScriptNamed("app_mouse_clear", {}, caller);
    }
    return e;
}

void RunEntry(app& a, obj_history& e, double& flag, bool undo) {
    ReplayFlag raised(flag);
    VarType argv[3] = {e.script, undo ? e.old_value : e.new_value, VarType(false)};
    const int64_t count = e.has_values ? 3 : 1;
    script_execute(ScriptScope(&a, NoInstance), VarArgs(argv, argv + count));
}

void Finish(app& a, const char* caller) {
    CallScriptNamed("tl_edit_validate", {}, caller);
    a.history_changes = 1;
    render_samples = -1;
}

}  // namespace

void action_toolbar_undo() {
    app& a = AppFor("action_toolbar_undo");
    if (a.history_position >= a.history_amount || Blocked(a)) return;
    obj_history* e = Prepare(a, a.history.Get(int64_t(a.history_position)), "Undo", "action_toolbar_undo");
    if (!e) return;
    RunEntry(a, *e, a.history_undo, true);
    Finish(a, "action_toolbar_undo");
    a.history_position += 1;
}

void action_toolbar_redo() {
    app& a = AppFor("action_toolbar_redo");
    if (a.history_position <= 0 || Blocked(a)) return;
    const VarType id = a.history.Get(int64_t(a.history_position) - 1);
    if (!HistoryEntry(id)) return;
    a.history_position -= 1;
    obj_history* e = Prepare(a, id, "Redo", "action_toolbar_redo");
    RunEntry(a, *e, a.history_redo, false);
    Finish(a, "action_toolbar_redo");
}

ZB_SCRIPT(action_toolbar_undo);
ZB_SCRIPT(action_toolbar_redo);

}  // namespace CppProject
