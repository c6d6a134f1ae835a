// The undo history: the entry list on the app object, the operations that
// record, merge and drop entries, and undo and redo, which replay an entry by
// calling its action script again with history_undo or history_redo raised.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_history;

// The high-quality render's sample counter; -1 makes it accumulate again.
// Every recording, undo and redo sets it.
extern int64_t render_samples;

void history_startup();
// Drops every entry and snapshot; the list's first slot and history_data
// name no entry afterwards.
void history_clear();
void history_push();
void history_pop();
int64_t new_history(const VarType& script);
// The recorders below return -4 and change nothing while an entry is being
// replayed: an action replayed by undo or redo must not record.
int64_t history_set(const VarType& script);
int64_t history_set_var(const VarType& script, const VarType& oldValue, const VarType& newValue, double combine);
int64_t history_save_var_start(const VarType& script, double combine);
// Runs in the scope of the entry that history_save_var_start returned.
void history_save_var(ScriptScope scope, const VarType& object, const VarType& oldValue, const VarType& newValue);
bool history_script_selection_only(const VarType& script);
bool history_script_keeps_live(const VarType& script);
bool history_keeps_live(const VarType& entry);
void history_tl_choice_save(const VarType& entry, const VarType& resource, double slot);
void history_tl_choice_restore(double slot);

// True while undo or redo replays an entry.
bool HistoryReplaying();
// The entry with this id, or null.
obj_history* HistoryEntry(const VarType& id);

}  // namespace CppProject
