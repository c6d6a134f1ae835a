// Channel keys: a keyframe's KEY_CHANNELS text (slot 337) lets it key only
// some value slots and give single slots an ease of their own. The empty
// text keys every slot; otherwise ";"-delimited tokens: "*" (all), NAME,
// NAME=EASE (own ease) and -NAME (left out although "*" is present).
// Each timeline caches per slot the keyframes that key it (tl_channels_check).
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>
#include <initializer_list>

namespace CppProject {

class obj_timeline;
class obj_keyframe;

// Value slots used here.
constexpr int64_t SlotRotX = 3;
constexpr int64_t SlotKeyChannels = 337;
constexpr int64_t SlotRotInterp = 506;
constexpr int64_t ValueSlotCount = 507;

// The list (a List id) of the 507 keyframe value names by slot, made by the
// start-up vocabulary tables; -4 until then. Channel tokens name slots by it.
extern int64_t value_name_list;

// ---- The channel key string --------------------------------------------------
// An empty script.
void tl_channels();
// The non-empty tokens of the text, in order (duplicates kept).
ArrType tl_channels_tokens(const VarType& channels);
// ";" + each token + ";" (";" for none); the single token "*" gives "".
StringType tl_channels_join(const VarType& tokens);
// The slot name a token is about: without a leading "-" and an "=EASE".
StringType tl_channels_token_name(const VarType& token);
bool tl_channels_has(const VarType& channels, const VarType& slot);
// The string with the slot keyed (keyed true) or unkeyed, in canonical form;
// the value itself when the slot already has that state.
VarType tl_channels_key(const VarType& channels, const VarType& slot, bool keyed);
// The string with every slot of the array keyed, in order.
VarType tl_channels_key_list(const VarType& channels, const VarType& slots);
// True for the empty text and for strings holding the all token.
bool tl_channels_all(const VarType& channels);
// The slot's own ease text, or the empty text.
StringType tl_channels_ease_get(const VarType& channels, const VarType& slot);
// [transition, ease in x, ease in y, ease out x, ease out y] (+ four curve
// handle numbers and the handle letters for a text of 10 fields or more);
// missing or non-numeric fields keep "linear", 1, 0, 0, 1 (0 for handles).
ArrType tl_channels_ease_parse(const VarType& text);
// The string with the slot keyed and its own ease set; an empty ease text
// clears the own ease (the slot stays keyed).
StringType tl_channels_ease_set(const VarType& channels, const VarType& slot, const VarType& ease);
// The ease text of an ease array: numbers with six decimals; the ten-field
// form for arrays of more than nine elements.
StringType tl_channels_ease_string(const VarType& ease);
// The ease array the slot uses on the keyframe: its own ease, else the
// keyframe's TRANSITION and four ease numbers. A keyframe id that names no
// keyframe is fatal.
ArrType tl_channels_kf_ease(const VarType& keyframe, const VarType& slot);
// The keyframe's own ease as ease text.
StringType tl_channels_kf_own_ease(const VarType& keyframe);
// The transition the slot uses on the keyframe.
VarType tl_channels_kf_transition(const VarType& keyframe, const VarType& slot);
// Progress x (0 to 1) shaped by the ease: the bezier through (0, 0), the two
// handles and (1, 1) for "bezier", else the named transition.
double tl_channels_ease_progress(const VarType& ease, double x);
// The slots that are never channels: 9, 312 to 317, 328 to 337 and 506.
bool tl_channel_internal(const VarType& slot);

// ---- Channel tables of a timeline ---------------------------------------------
// Rebuilds the timeline's tables when they are marked dirty, when its
// keyframe count changed, or (at most once per history stamp) when its
// signature changed. Runs on the timeline.
void tl_channels_check(ScriptScope scope);
void tl_channels_update(ScriptScope scope);
void ChannelsCheck(obj_timeline& timeline);
void ChannelsUpdate(obj_timeline& timeline);
// Runs on the timeline after the keyframe's KEY_CHANNELS was replaced to
// change the own ease of one slot (oldChannels: the string before). Updates
// that key's table entries in place when only its ease changed; otherwise
// marks the tables for a rebuild.
void tl_channels_ease_changed(ScriptScope scope, const VarType& keyframe, const VarType& slot,
                              const VarType& oldChannels);
void ChannelsEaseChanged(obj_timeline& timeline, const VarType& keyframe, const VarType& slot,
                         const VarType& oldChannels);
// A text that changes whenever the keyframe list or a KEY_CHANNELS value of
// it changes; "" when the id names no timeline.
StringType tl_channels_sig(const VarType& timeline);
// The index of the last key (of keyframe ids ordered by position) at or
// before the position, 0 when all lie after it; the walk starts at the hint
// (clamped into the keys), which does not change the answer. 0 for no keys.
int64_t tl_channels_find(const VarType& keys, const VarType& hint, const VarType& position);
// The keyframe at exactly that position (the list is in position order), -4.
int64_t tl_channel_kf_at(const VarType& timeline, const VarType& position);

// ---- Rotation keys --------------------------------------------------------------
// The keyframe keys at least one of ROT_X, ROT_Y, ROT_Z.
bool tl_rot_quat_is_key(const VarType& keyframe);
// The keyframe keys all three of them.
bool tl_rot_quat_key_full(const VarType& keyframe);
// One of its rotation slots has a "curve" own ease.
bool tl_rot_quat_seg_curve(const VarType& keyframe);
// Runs on a timeline: some keyframe of it has ROT_INTERP 2.
bool tl_rot_quat_any_key(ScriptScope scope);
// The graph editor shows the timeline's rotation as a quaternion: its
// rotation_quaternion is on, or some keyframe has ROT_INTERP 2; false for
// an id that names no timeline.
bool tl_rot_quat_graph(const VarType& timeline);
// Runs on a timeline: its rotation keys, the channel tables brought up to date.
ArrType tl_rot_quat_keys(ScriptScope scope);
// The ease of the rotation segment that starts at the keyframe: that of its
// first keyed rotation slot, else of ROT_X.
ArrType tl_rot_quat_kf_ease(const VarType& keyframe);
// Whether the rotation segment starting at the keyframe blends as a
// quaternion: false for ROT_INTERP 1, true for 2, else the timeline's
// rotation_quaternion value itself (callers test it as > 0 or text).
VarType tl_rot_quat_seg(ScriptScope scope, const VarType& keyframe);
VarType RotQuatSeg(const obj_timeline& timeline, const VarType& keyframe);
// The timeline's rotation at the keyframe: keyed angles from the keyframe,
// the others from the channel animation at its position.
VecType tl_rot_quat_key_rot(ScriptScope scope, const VarType& keyframe);
VecType RotQuatKeyRot(obj_timeline& timeline, const VarType& keyframe);

// ---- Shared helpers -------------------------------------------------------------
// The value is the empty text (a key string that keys every slot).
inline bool IsEmptyText(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() == 0; }
// The live instance with that id, or null.
obj_timeline* TimelineOf(const VarType& id);
obj_keyframe* KeyframeOf(const VarType& id);
// Slot i of a keyframe's (or timeline's) value array; Undefined when missing.
VarType SlotValue(const VarType& values, int64_t slot);
// Writes slot i of a value array; a value that is no array becomes one.
void SetSlotValue(VarType& values, int64_t slot, const VarType& v);
// The timeline a script runs on; fatal, naming the script, on anything else.
obj_timeline& SelfTimeline(const ScriptScope& scope, const char* script);

}  // namespace CppProject
