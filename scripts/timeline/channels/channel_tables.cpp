// The channel tables of a timeline (per slot: the keyframes that key it and
// their own eases), rebuilt lazily or updated in place after one key's own
// ease changed, the change signature that guards them, the search for the key at or before a position, and the keyframe at a
// position.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/channels/channels.h"

#include <QStringList>
#include <cstring>
#include <vector>

namespace CppProject {

namespace {

// Two 64-bit words, one FNV-1a and one multiply-xorshift, fed the same bytes.
class Signature {
  public:
    void Byte(uint8_t c) {
        a_ = (a_ ^ c) * 0x100000001b3ULL;
        b_ = (b_ + c) * 0xff51afd7ed558ccdULL;
        b_ ^= b_ >> 29;
    }
    void Number(double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 8; ++i) Byte(uint8_t(bits >> (8 * i)));
    }
    void Value(const VarType& v) {
        if (v.IsNumeric()) {
            Byte(1);
            Number(v.ToReal());
        } else if (v.type == VarType::TString) {
            const QString& text = *v.Str()->QStrPtr();
            Byte(2);
            Number(double(text.size()));
            for (QChar c : text) {
                Byte(uint8_t(c.unicode() & 0xff));
                Byte(uint8_t(c.unicode() >> 8));
            }
        } else {
            Byte(uint8_t(v.type + 3));
        }
    }
    void Missing() { Byte(255); }
    StringType Text(int64_t count) const {
        return StringType::FromQString(QString::number(a_, 16) + u'_' + QString::number(b_, 16) + u'_' +
                                       QString::number(count));
    }

  private:
    uint64_t a_ = 0xcbf29ce484222325ULL;
    uint64_t b_ = 0x9e3779b97f4a7c15ULL;
};

int64_t HistoryStamp() { return AppInstance ? AppInstance->history_serial : 0; }

// Some token leaves a slot out ("-NAME").
bool HasExclusion(const VarType& channels) { return string(channels).QStrPtr()->contains(QLatin1String(";-")); }

ArrType Filled(const VarType& value, int64_t count) {
    ArrType out;
    out.Reserve(count);
    for (int64_t i = 0; i < count; ++i) out.Push(value);
    return out;
}

// Writes key `index`'s entries in one slot's tables from its own ease text
// (the empty text: none): the transition, the four ease numbers and the curve
// cache. A "curve" transition becomes "linear" when the slot may not use
// curves; curveAllowed (-1 not yet asked) keeps the answer for the next key.
void SetKeyEntry(const obj_timeline& t, int64_t slot, int64_t index, const StringType& own, ArrType& transitions,
                 ArrType& eases, VarType& curves, int& curveAllowed, const char* caller) {
    if (own.Length() == 0) {
        transitions[index] = VarType(StringType());
        for (int j = 0; j < 4; ++j) eases[index * 4 + j] = VarType(0.0);
        if (curves.type == VarType::TArray)
            for (int j = 0; j < 6; ++j) (*curves.Arr())[index * 6 + j] = VarType(0.0);
        return;
    }
    const ArrType ease = tl_channels_ease_parse(VarType(own));
    StringType transition = string(ease.Get(0));
    for (int j = 0; j < 4; ++j) eases[index * 4 + j] = VarType(ease.Get(j + 1).ToReal());
    curves = CallScriptNamedOn("tl_curve_cache_set", -4, {curves, VarType(index), VarType(ease)}, caller);
    if (*transition.QStrPtr() == QLatin1String("curve")) {
        if (curveAllowed < 0)
            curveAllowed =
                CallScriptNamedOn("tl_curve_value_ok", t.id, {VarType(t.id), VarType(slot)}, caller) > 0.0;
        if (!curveAllowed) transition = StringType::FromQString(QStringLiteral("linear"));
    }
    transitions[index] = VarType(transition);
}

StringType TimelineSignature(const obj_timeline& timeline) {
    const List* keyframes = DsFindList(VarType(timeline.keyframe_list));
    const int64_t n = keyframes ? keyframes->Size() : 0;
    Signature sig;
    sig.Number(double(n));
    for (int64_t i = 0; i < n; ++i) {
        const VarType entry = keyframes->Get(i).value;
        sig.Value(entry);
        const obj_keyframe* kf = KeyframeOf(entry);
        if (kf && kf->value.type == VarType::TArray)
            sig.Value(SlotValue(kf->value, SlotKeyChannels));
        else
            sig.Missing();
    }
    return sig.Text(n);
}

}  // namespace

StringType tl_channels_sig(const VarType& timeline) {
    const obj_timeline* t = TimelineOf(timeline);
    return t ? TimelineSignature(*t) : StringType();
}

void ChannelsCheck(obj_timeline& t) {
    if (t.channels_dirty || ds_list_size(t.keyframe_list) != t.channels_keyframe_count) return ChannelsUpdate(t);
    const int64_t stamp = HistoryStamp();
    if (t.channels_stamp == stamp) return;
    // Undo and redo restore channel strings without marking the timeline.
    t.channels_stamp = stamp;
    if (TimelineSignature(t) != t.channels_signature) ChannelsUpdate(t);
}

void ChannelsUpdate(obj_timeline& t) {
    const List* list = DsFindList(VarType(t.keyframe_list));
    const int64_t n = list ? list->Size() : 0;
    t.channels_dirty = false;
    t.channels_stamp = HistoryStamp();
    t.channels_keyframe_count = n;
    t.channels_signature = TimelineSignature(t);
    t.channels_find_index = 0;

    std::vector<VarType> keyframes;
    std::vector<VarType> channels;
    keyframes.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        keyframes.push_back(list->Get(i).value);
        const obj_keyframe* kf = KeyframeOf(keyframes.back());
        channels.push_back(kf ? SlotValue(kf->value, SlotKeyChannels) : VarType());
    }

    ArrType rotKeys;
    for (const VarType& kf : keyframes)
        if (tl_rot_quat_is_key(kf)) rotKeys.Push(kf);
    t.channels_rot_keys = rotKeys;

    // Usage: some keyframe has a string other than the empty text; partial
    // when one of them keys only some channels.
    bool used = false, partial = false;
    for (const VarType& kc : channels) {
        if (IsEmptyText(kc)) continue;
        used = true;
        if (!tl_channels_all(kc) || HasExclusion(kc)) {
            partial = true;
            break;
        }
    }
    t.channels_present = used;     // the per-slot tables below are valid only while set
    t.channels_active = partial;   // some keyframe keys only part of the channels
    if (!used) {
        t.channels_keyframes = ArrType();
        t.channel_slots = ArrType();
        return;
    }

    ArrType isKeyed = Filled(VarType(false), ValueSlotCount);
    ArrType keys = Filled(VarType(int64_t(0)), ValueSlotCount);
    ArrType transitions = keys, eases = keys, curves = keys, hints = keys;
    ArrType allKeys, keyed;
    for (size_t i = 0; i < keyframes.size(); ++i) {
        const VarType& kc = channels[i];
        if (tl_channels_all(kc)) allKeys.Push(keyframes[i]);
        if (IsEmptyText(kc)) continue;
        const QString text = *string(kc).QStrPtr();
        for (QString token : text.split(u';', Qt::SkipEmptyParts)) {
            if (token.startsWith(u'-')) token.remove(0, 1);
            const QString name = token.left(token.indexOf(u'=') >= 0 ? token.indexOf(u'=') : token.size());
            if (name == QLatin1String("*")) continue;
            const int64_t slot = ds_list_find_index(value_name_list, VarType(StringType::FromQString(name)));
            if (slot < 0 || slot >= ValueSlotCount || isKeyed.Get(slot).ToBool()) continue;
            isKeyed[slot] = VarType(true);
            keyed.Push(VarType(slot));
        }
    }

    for (int64_t k = 0; k < keyed.length; ++k) {
        const int64_t slot = keyed.Get(k).ToInt();
        ArrType slotKeys, slotTransitions, slotEases;
        VarType slotCurves = VarType(ArrType());
        int curveAllowed = -1;  // asked on the slot's first "curve" key
        for (size_t i = 0; i < keyframes.size(); ++i) {
            if (!tl_channels_has(channels[i], VarType(slot))) continue;
            const int64_t index = slotKeys.length;
            slotKeys.Push(keyframes[i]);
            SetKeyEntry(t, slot, index, tl_channels_ease_get(channels[i], VarType(slot)), slotTransitions, slotEases,
                        slotCurves, curveAllowed, "CppProject::tl_channels_update");
        }
        keys[slot] = VarType(slotKeys);
        transitions[slot] = VarType(slotTransitions);
        eases[slot] = VarType(slotEases);
        curves[slot] = slotCurves;
    }
    t.channels_keyframes = allKeys;
    t.channel_slots = keyed;
    t.channel_keyed = isKeyed;
    t.channel_key_frames = keys;
    t.channel_key_eases = transitions;
    t.channel_key_ease_params = eases;
    t.channel_curve_cache = curves;
    t.channel_ease_values = hints;
}

namespace {

// Recomputes the table entries of one key after its own ease of the slot
// changed; false when the change is not of that kind (the tables must be
// rebuilt instead).
bool EaseChangedInPlace(obj_timeline& t, const VarType& keyframe, int64_t slot, const VarType& oldChannels) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    if (!kf || t.channels_dirty || !t.channels_present || slot < 0 || slot >= ValueSlotCount) return false;
    if (!t.channel_keyed.Get(slot).ToBool()) return false;
    const VarType newChannels = SlotValue(kf->value, SlotKeyChannels);
    if (IsEmptyText(oldChannels) || IsEmptyText(newChannels)) return false;
    if (!tl_channels_has(oldChannels, VarType(slot)) || !tl_channels_has(newChannels, VarType(slot))) return false;
    if (tl_channels_all(oldChannels) != tl_channels_all(newChannels)) return false;
    if (HasExclusion(oldChannels) != HasExclusion(newChannels)) return false;

    const VarType keys = t.channel_key_frames.Get(slot);
    if (keys.type != VarType::TArray) return false;
    int64_t index = -1;
    for (int64_t i = 0; i < keys.Arr()->length; ++i)
        if (keys.Arr()->Get(i) == keyframe) index = i;
    if (index < 0) return false;

    VarType transitions = t.channel_key_eases.Get(slot);
    VarType eases = t.channel_key_ease_params.Get(slot);
    VarType curves = t.channel_curve_cache.Get(slot);
    if (transitions.type != VarType::TArray || eases.type != VarType::TArray) return false;
    const StringType own = tl_channels_ease_get(newChannels, VarType(slot));
    if (own.Length() == 0 && curves.type != VarType::TArray) curves = VarType(ArrType());
    int curveAllowed = -1;
    SetKeyEntry(t, slot, index, own, *transitions.Arr(), *eases.Arr(), curves, curveAllowed,
                "CppProject::tl_channels_ease_changed");
    t.channel_key_eases[slot] = transitions;
    t.channel_key_ease_params[slot] = eases;
    t.channel_curve_cache[slot] = curves;
    t.channels_signature = TimelineSignature(t);
    return true;
}

}  // namespace

void ChannelsEaseChanged(obj_timeline& t, const VarType& keyframe, const VarType& slot, const VarType& oldChannels) {
    if (!EaseChangedInPlace(t, keyframe, slot.ToInt(), oldChannels)) t.channels_dirty = true;
}

void tl_channels_ease_changed(ScriptScope scope, const VarType& keyframe, const VarType& slot,
                              const VarType& oldChannels) {
    ChannelsEaseChanged(SelfTimeline(scope, "tl_channels_ease_changed"), keyframe, slot, oldChannels);
}

void tl_channels_check(ScriptScope scope) { ChannelsCheck(SelfTimeline(scope, "tl_channels_check")); }

void tl_channels_update(ScriptScope scope) { ChannelsUpdate(SelfTimeline(scope, "tl_channels_update")); }

int64_t tl_channel_kf_at(const VarType& timeline, const VarType& position) {
    const obj_timeline* t = TimelineOf(timeline);
    const List* list = t ? DsFindList(VarType(t->keyframe_list)) : nullptr;
    if (!list) return -4;
    const double at = position.ToReal();
    for (int64_t i = 0; i < list->Size(); ++i) {
        const obj_keyframe* kf = KeyframeOf(list->Get(i).value);
        if (!kf) continue;
        const double p = kf->position.ToReal();
        if (p == at) return kf->id;
        if (p > at) break;
    }
    return -4;
}

int64_t tl_channels_find(const VarType& keys, const VarType& hint, const VarType& position) {
    if (keys.type != VarType::TArray || keys.Arr()->length == 0) return 0;
    const ArrType& list = *keys.Arr();
    const int64_t last = list.length - 1;
    const double at = position.ToReal();
    auto after = [&](int64_t i) {
        const obj_keyframe* kf = KeyframeOf(list.Get(i));
        if (!kf) FatalError(QStringLiteral("tl_channels_find: key %1 is not a keyframe").arg(i));
        return kf->position.ToReal() > at;
    };
    int64_t i = RealToInt(median(hint.ToReal(), 0, double(last)));
    while (i > 0 && after(i)) --i;
    while (i < last && !after(i + 1)) ++i;
    return i;
}

ZB_SCRIPT(tl_channels_sig);
ZB_SCRIPT(tl_channels_check);
ZB_SCRIPT(tl_channels_update);
ZB_SCRIPT(tl_channels_ease_changed);
ZB_SCRIPT(tl_channel_kf_at);
ZB_SCRIPT(tl_channels_find);

}  // namespace CppProject
