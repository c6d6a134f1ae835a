// The Euler filter pass over a timeline's rotation keys and the filter that
// follows a rotation value edit: each rotation key keeps angles equivalent to
// what the user set but as close as possible to the previous key's.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/math/math.h"
#include "scripts/math/rotation/rotation.h"
#include "scripts/math/rotation/rotation_common.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/timeline/history/history_data.h"

#include <cmath>

namespace CppProject {

using namespace RotationDetail;

namespace {

bool HasRotationValues(const obj_timeline& t) { return t.value_type.Get(2).ToBool(); }

bool PerComponentAfter(const VarType& keyframe) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    const VarType interp = kf ? SlotValue(kf->value, SlotRotInterp) : VarType();
    return interp.IsNumeric() && interp.ToReal() == 1;
}

double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

}  // namespace

int64_t rot_filter_tl(const VarType& timeline, bool selectedOnly, const VarType& history, bool apply) {
    obj_timeline* t = TimelineOf(timeline);
    if (!t || !HasRotationValues(*t)) return 0;
    ChannelsCheck(*t);
    const ArrType keys = t->channels_rot_keys;
    VecType reference(0, 0, 0);
    int64_t count = 0;
    for (int64_t i = 0; i < keys.length; ++i) {
        const VarType key = keys.Get(i);
        obj_keyframe* kf = KeyframeOf(key);
        VecType m = RotQuatKeyRot(*t, key);
        const bool examined =
            i > 0 && kf && (kf->selected > 0 || !selectedOnly) && !PerComponentAfter(keys.Get(i - 1));
        if (examined) {
            const VecType h = rot_euler_filter(VarType(m), VarType(reference));
            if (!rot_euler_equals(VarType(h), VarType(m))) {
                ++count;
                if (apply) {
                    rot_hist_key(history, VarType(t->id), key, true);
                    for (int64_t j = 0; j < 3; ++j) {
                        if (std::fabs(h.v[j] - m.v[j]) < 1e-6) continue;
                        SetSlot(kf->value, SlotRotX + j, VarType(h.v[j]));
                        const VarType channels = SlotValue(kf->value, SlotKeyChannels);
                        if (!IsEmptyText(channels))
                            SetSlot(kf->value, SlotKeyChannels, tl_channels_key(channels, VarType(SlotRotX + j), true));
                    }
                    t->channels_dirty = true;
                    ChannelsCheck(*t);
                    rot_hist_key(history, VarType(t->id), key, false);
                    t->update_matrix = true;
                }
                m = h;
            }
        }
        // The next key follows the filtered value, also when nothing is applied.
        reference = m;
    }
    return count;
}

int64_t rot_quat_value_set_filter() {
    if (!AppInstance || AppInstance->history_undo > 0 || AppInstance->history_redo > 0) return 0;
    obj_history* entry = HistoryOf(VarType(history_data));
    if (!entry) return 0;
    if (!(entry->script == VarType(ScriptIndex("tl_value_set")))) return 0;
    if (!(entry->value_script == VarType(ScriptIndex("action_tl_frame_rot")) ||
          entry->value_script == VarType(ScriptIndex("action_tl_frame_rot_xyz"))))
        return 0;

    // Where each of ROT_X, ROT_Y, ROT_Z sits among the edited slots (−1: not edited).
    int64_t place[3] = {-1, -1, -1};
    const ArrType edited = entry->value.type == VarType::TArray ? *entry->value.Arr() : ArrType();
    for (int64_t c = 0; c < 3; ++c)
        for (int64_t s = 0; s < entry->value_slot_amount; ++s)
            if (edited.Get(s).IsNumeric() && edited.Get(s).ToReal() == double(SlotRotX + c)) {
                place[c] = s;
                break;
            }
    if (place[0] < 0 && place[1] < 0 && place[2] < 0) return 0;
    const bool all = place[0] >= 0 && place[1] >= 0 && place[2] >= 0;

    for (int64_t j = 0; j < entry->value_edit_amount; ++j) {
        obj_timeline* t = TimelineBySaveId(entry->value_edit_tl.Get(j));
        if (!t) continue;
        const int64_t index = entry->value_edit_index.Get(j).ToInt();
        const int64_t size = ds_list_size(t->keyframe_list);
        if (index < 0 || index >= size) continue;
        const VarType key = ds_list_find_value(t->keyframe_list, index);
        obj_keyframe* kf = KeyframeOf(key);
        if (!kf) continue;
        VarType previous;
        for (int64_t p = index - 1; p >= 0 && previous.type == VarType::TUndefined; --p) {
            const VarType candidate = ds_list_find_value(t->keyframe_list, p);
            if (tl_rot_quat_is_key(candidate)) previous = candidate;
        }
        if (previous.type == VarType::TUndefined) continue;
        // Only segments that blend as a quaternion are filtered.
        if (!Truthy(RotQuatSeg(*t, previous))) continue;
        ChannelsCheck(*t);
        const VecType b = RotQuatKeyRot(*t, key), f = RotQuatKeyRot(*t, previous);
        VecType d = b;
        if (all) {
            d = rot_euler_filter(VarType(b), VarType(f));
        } else {
            for (int64_t c = 0; c < 3; ++c) {
                if (place[c] < 0) continue;
                const double delta = b.v[c] - f.v[c];
                d.v[c] = b.v[c] - std::floor((std::fabs(delta) + 180 - 1e-6) / 360) * Sign(delta) * 360;
            }
        }
        for (int64_t c = 0; c < 3; ++c) {
            if (place[c] < 0 || std::fabs(d.v[c] - b.v[c]) < 1e-6) continue;
            const int64_t slot = SlotRotX + c;
            SetSlot(kf->value, slot, VarType(d.v[c]));
            // Redo repeats the filtered value.
            VarType& record = entry->value_edit_new[j];
            if (record.type == VarType::TArray) (*record.Arr())[place[c]] = VarType(d.v[c]);
            const VarType channels = SlotValue(kf->value, SlotKeyChannels);
            if (!IsEmptyText(channels) && !tl_channels_has(channels, VarType(slot))) {
                const VarType keyed = tl_channels_key(channels, VarType(slot), true);
                SetSlot(kf->value, SlotKeyChannels, keyed);
                entry->value_edit_channels_new[j] = keyed;
                t->channels_dirty = true;
            }
            if (kf->position == AppInstance->timeline_marker && t->selected > 0) SetSlot(t->value, slot, VarType(d.v[c]));
            t->update_matrix = true;
        }
    }
    return 0;
}

ZB_SCRIPT(rot_filter_tl);
ZB_SCRIPT(rot_quat_value_set_filter);

}  // namespace CppProject
