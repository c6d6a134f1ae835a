// The rotation history of an undo entry: per changed key the timeline's save
// id, the key's position and its rotation and KEY_CHANNELS before and after;
// per converted timeline its old rotation mode. Records name timelines by
// save id and keys by position, so they survive objects being recreated.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/math/rotation/rotation.h"
#include "scripts/math/rotation/rotation_common.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

using namespace RotationDetail;

void rot_hist_init(const VarType& history) {
    obj_history* h = HistoryOf(history);
    if (!h) return;
    h->rot_amount = 0;
    h->record_amount = 0;
    for (ArrType* records : {&h->rot_a, &h->rot_b, &h->rot_c, &h->rot_d, &h->rot_e, &h->rot_f, &h->rot_g, &h->rot_h,
                             &h->rot_i, &h->rot_j, &h->rot_convert_a, &h->rot_convert_b})
        *records = ArrType();
    h->rot_convert_value = App("rot_hist_init").project_rotation_quaternion;
}

int64_t rot_hist_key(const VarType& history, const VarType& timeline, const VarType& keyframe, bool before) {
    obj_history* h = HistoryOf(history);
    const obj_keyframe* kf = KeyframeOf(keyframe);
    if (!h || !kf) return 0;
    const int64_t n = h->rot_amount;
    const VarType& v = kf->value;
    if (before) {
        h->rot_a[n] = save_id_get(timeline);
        h->rot_b[n] = kf->position;
        h->rot_c[n] = SlotValue(v, SlotRotX);
        h->rot_d[n] = SlotValue(v, SlotRotX + 1);
        h->rot_e[n] = SlotValue(v, SlotRotX + 2);
        h->rot_f[n] = SlotValue(v, SlotKeyChannels);
    } else {
        h->rot_g[n] = SlotValue(v, SlotRotX);
        h->rot_h[n] = SlotValue(v, SlotRotX + 1);
        h->rot_i[n] = SlotValue(v, SlotRotX + 2);
        h->rot_j[n] = SlotValue(v, SlotKeyChannels);
        h->rot_amount = n + 1;
    }
    return 0;
}

void rot_hist_restore(const VarType& history, const VarType& redo) {
    obj_history* h = HistoryOf(history);
    if (!h) return;
    const bool forward = redo > 0.0;
    const int64_t n = h->rot_amount;
    // Undo walks backwards, so a key recorded twice ends with its first old values.
    for (int64_t k = 0; k < n; ++k) {
        const int64_t i = forward ? k : n - 1 - k;
        obj_timeline* t = TimelineBySaveId(h->rot_a.Get(i));
        if (!t) continue;
        obj_keyframe* kf = KeyframeOf(VarType(tl_channel_kf_at(VarType(t->id), h->rot_b.Get(i))));
        if (!kf) continue;
        SetSlot(kf->value, SlotRotX, (forward ? h->rot_g : h->rot_c).Get(i));
        SetSlot(kf->value, SlotRotX + 1, (forward ? h->rot_h : h->rot_d).Get(i));
        SetSlot(kf->value, SlotRotX + 2, (forward ? h->rot_i : h->rot_e).Get(i));
        SetSlot(kf->value, SlotKeyChannels, (forward ? h->rot_j : h->rot_f).Get(i));
        t->channels_dirty = true;
        t->update_matrix = true;
    }
    for (int64_t i = 0; i < h->record_amount; ++i) {
        obj_timeline* t = TimelineBySaveId(h->rot_convert_a.Get(i));
        if (!t) continue;
        t->rotation_quaternion = forward ? VarType(true) : h->rot_convert_b.Get(i);
        t->update_matrix = true;
    }
}

ZB_SCRIPT(rot_hist_init);
ZB_SCRIPT(rot_hist_key);
ZB_SCRIPT(rot_hist_restore);

}  // namespace CppProject
