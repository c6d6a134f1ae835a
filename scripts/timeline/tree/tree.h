// The tree of timelines: every timeline has one parent (a timeline, or the
// app object as the invisible root) and each parent lists its children in
// order in its tree_list. This header offers the timeline's events, the
// parenting, copy, removal, save-mark and tree-list scripts, and the small
// kit they share.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/log/log.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <vector>

namespace CppProject {

// The global render list: timeline ids sorted by ascending depth. -4 until
// the first timeline is sorted into it (the render start-up may make it).
extern int64_t render_list;
// The objects whose banner pattern skin must be rebuilt.
extern ArrType pattern_update_list;

namespace TimelineTree {

// The live instance of T with that id; null for -4, other kinds,
// destroyed instances and non-numbers.
template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric() || id.ToInt() < 0) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}
// A number above 0 (the scripts' test of a flag or count).
inline bool Above0(const VarType& v) { return v.IsNumeric() && v.ToReal() > 0; }
// The live timeline with that id; null for -4, the app, other objects,
// destroyed instances and non-numbers.
obj_timeline* Find(const VarType& id);
// Self as a timeline; a fatal error naming the script otherwise.
obj_timeline& Self(const ScriptScope& scope, const char* script);
app& App(const char* script);
int64_t AppId();
// The tree list of a parent: the app's for the app's id, a timeline's own;
// -1 when the id names neither (a missing parent).
int64_t ChildList(const VarType& parent);
// The render list, made when it does not exist yet.
int64_t RenderList();
// Whether the id may be in the render list: false only for ids that were
// never sorted in (or were dropped by the removal) since the list was made.
bool RenderListHolds(int64_t id);
void RenderListNoteIn(int64_t id);
void RenderListNoteOut(int64_t id);
// Removes the first entry equal to the value; false when there is none.
bool ListDeleteValue(int64_t list, const VarType& value);
// The list's entries as values (a snapshot safe against changes of the list).
std::vector<VarType> ListValues(int64_t list);
// The live timelines, newest first, and their number.
std::vector<obj_timeline*> AllTimelines();
size_t LiveCount();
// A number-valued member that only some layouts declare yet: its value, or
// the fallback while the timeline's layout does not declare the name.
int64_t OptionalMember(Object& instance, const char* name, int64_t fallback);
// One log line through the log script's row.
void Log(std::initializer_list<VarType> values, const char* script);

}  // namespace TimelineTree

// Events of obj_timeline (bound by TimelineEventsBind, which the create
// path runs before the first timeline is made).
void tl_event_create(ScriptScope scope);
void tl_event_destroy(ScriptScope scope);
void TimelineEventsBind();

// Parenting and the render order.
void tl_set_parent(ScriptScope scope, const VarArgs& args);
void tl_set_parent_root(ScriptScope scope);
void tl_update_depth(ScriptScope scope);
void tl_update(ScriptScope scope);
void tl_update_display_name(ScriptScope scope);
VarType tl_new_part(ScriptScope scope, const VarType& part);
// 1 when the timeline X lies below self, else 0 (self itself gives 0).
double tl_has_child(ScriptScope scope, const VarType& x);
// Whether `ancestor` is `id` or one of its ancestors along the parent links
// (a walk that ends on cycles and missing parents).
bool TimelineIsOrBelow(const VarType& id, const VarType& ancestor);

// Copying and duplicating.
void tl_copy(ScriptScope scope, const VarType& target);
VarType tl_duplicate(ScriptScope scope);

// Removal.
void tl_remove_clean(ScriptScope scope, const VarArgs& args);

// Save marks and save ids.
void tl_save(ScriptScope scope);
void tl_get_save_ids(ScriptScope scope);
void tl_find_save_ids(ScriptScope scope);

// The timeline panel's rows.
void tl_update_list(ScriptScope scope, const VarArgs& args);
double tl_update_list_filter(const VarType& timeline);
void tl_update_list_indent(ScriptScope scope, double indent);
void tl_update_length();
void tl_update_marker_length();

// Visibility. What is being rendered: "image" or "movie" while an export
// renders, else -4; the view being rendered, -4 for none; and the image
// export's option to draw hidden timelines.
extern VarType exporting;
extern int64_t render_view;
extern VarType export_include_hidden;
double tl_hide_mode_final();
double tl_hide_mode_hidden(const VarType& timeline);
double tl_get_visible(ScriptScope scope);
double tl_hide_mode_scatter_shown(int64_t n, double p);
void tl_update_hide(ScriptScope scope);

// Cube shapes and cut holes.
ArrType tl_shape_cube_values(const VarType& timeline);
double tl_shape_cube_add_value(int64_t slot, double amount, bool relative);
bool tl_shape_cube_own(const VarType& timeline);
VarType tl_shape_cube_vbuffer(ScriptScope scope);
VarType tl_cut_hole_matrix(const VarType& timeline);

// Lookups.
VarType tl_part_find(ScriptScope scope, const VarType& name);
VarType tl_find_part(const VarType& saveId, const VarType& name);
VarType tl_outline_get(const VarType& timeline);
ArrType tl_path_offset_get_position(const VarType& path, double distance);
double tl_scatter_rand(double x);
ArrType tl_scatter_sources();

// Selection.
void tl_update_parent_is_selected(ScriptScope scope);
void tl_select(ScriptScope scope);
void tl_select_single(ScriptScope scope);
void tl_deselect(ScriptScope scope);
void tl_deselect_all();

}  // namespace CppProject
