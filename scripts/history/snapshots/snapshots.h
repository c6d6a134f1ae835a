// Snapshots that undo entries hold: the keyframes of timelines and the
// selection (kept in the entry itself), and whole timelines with their
// subtrees (obj_history_save instances owned by the entry). They name objects
// by save id, so they stay valid while undo and redo destroy and re-create
// the objects.
#pragma once

#include "project/objects/member_by_name.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace CppProject {

class obj_history;

constexpr int64_t TimelineValueSlots = 507;

// The folders a resource's file is loaded from and copied into.
extern VarType load_folder, save_folder;

// Puts the two folders back as they were when the scope ends.
class ResourceFolderGuard {
  public:
    ResourceFolderGuard() : load_(load_folder), save_(save_folder) {}
    ~ResourceFolderGuard() {
        load_folder = load_;
        save_folder = save_;
    }
    ResourceFolderGuard(const ResourceFolderGuard&) = delete;
    ResourceFolderGuard& operator=(const ResourceFolderGuard&) = delete;

  private:
    VarType load_, save_;
};

// A keyframe or timeline value array with the values that name objects
// (the reference slots) turned into save ids, and back. Other values, and
// references to objects that carry no save id or are not found, stay as they
// are.
ArrType ValuesToSaveIds(const VarType& values);
VarType ValueToSaveId(const VarType& value);
VarType ValueFromSaveId(const VarType& stored);

// A member that an object and its snapshot both declare, resolved once for
// both types; `reference` members name other objects and are kept as save ids.
struct SharedMember {
    MemberSlot from, snapshot;
    bool reference;
};
// The members the two types share, less `own` (and the id); call once per
// pair of types and keep the result.
std::vector<SharedMember> SharedMembers(Object& from, Object& snapshot, std::initializer_list<const char*> own,
                                        std::initializer_list<const char*> references);

// The entry a scope names (a recording runs in the scope of its entry);
// fatal, naming the script, when the scope is no entry.
obj_history& EntryOfScope(const ScriptScope& scope, const char* script);

void history_save_tl_kf_snapshot(ScriptScope scope, const VarType& timelines);
void history_restore_tl_kf_snapshot(ScriptScope scope);
void history_save_tl_select(ScriptScope scope);
void history_restore_tl_select(ScriptScope scope);
void history_save_tl_select_new(ScriptScope scope);
void history_restore_tl_select_new(ScriptScope scope);

// The canonical path of a file named relative to the project folder, or ""
// when the name is absolute, climbs out with "..", or leads (through a link)
// outside the folder, or names no file.
QString HistoryProjectFile(const QString& projectFolder, const VarType& name);
int64_t history_set_res(const VarType& script, const VarType& file, const VarType& oldValue, const VarType& newValue);
VarType history_undo_res();
VarType history_redo_res();
void history_save_loaded(ScriptScope scope);
void history_destroy_loaded(ScriptScope scope);

void history_save_keyframes(ScriptScope scope);
// Overwrites the values of a keyframe already standing at a recorded frame.
void history_restore_keyframes(ScriptScope scope);
void history_copy_render_settings(ScriptScope scope, const VarType& source);

int64_t history_save_ptype(ScriptScope scope, const VarType& ptype);
// Leaves save_id_seed exactly where it was before the call.
int64_t history_restore_ptype(const VarType& snapshot, const VarType& particleTemplate);
int64_t history_save_temp(ScriptScope scope, const VarType& temp);
void history_save_temp_usage_tl(ScriptScope scope, const VarType& temp, const VarType& snapshot, const VarType& parent);
int64_t history_restore_temp(const VarType& snapshot);

// With no entry: whether any timeline or keyframe refers to the part through a
// target slot; with one: records those references, true when it recorded any.
bool history_save_part_usage_tl(double part, const VarType& entry);
void history_restore_part_usage_tl(const VarType& entry);
void history_restore_parts(ScriptScope scope);

// The creation bench's settings, its particle types and the templates it
// made; the restore makes those templates again in addition to any there are.
int64_t history_save_bench(ScriptScope scope);
void history_restore_bench(const VarType& snapshot);

int64_t history_save_res(ScriptScope scope, const VarType& resource);
int64_t history_restore_res(const VarType& snapshot);

int64_t history_save_tl(ScriptScope scope, const VarType& timeline);
int64_t history_restore_tl(const VarType& snapshot, const VarType& timeline);
void history_save_tl_tree(ScriptScope scope, const VarType& root);

}  // namespace CppProject
