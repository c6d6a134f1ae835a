// Keybind update, cached colour parsing, hold-keyframe and physics-timeline
// questions, the named micro-animations, the cached file test and the
// clearing of references to removed objects.
#include "runtime/builtins/app_natives.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <QGuiApplication>
#include <QHash>
#include <array>
#include <cstring>
#include <vector>

namespace CppProject {

namespace {

constexpr int64_t KeyCtrl = 17, KeyShift = 16, KeyAlt = 18;
constexpr int64_t KeyUnbound = -1, KeyModifiersOnly = -4;
constexpr int64_t HoldTargetSlot = 350;
constexpr int64_t NoObject = -4;

QHash<int64_t, int64_t>& ColourCache() {
    static QHash<int64_t, int64_t> cache;
    return cache;
}

struct HoldEntry {
    int64_t size = 0;
    VarType stamp;
    bool result = false;
};
QHash<int64_t, HoldEntry>& HoldCache() {
    static QHash<int64_t, HoldEntry> cache;
    return cache;
}

struct FileCache {
    QHash<int64_t, double> results;
    bool started = false;
    int64_t generation = 0;
    VarType context1, context2;
};
FileCache& Files() {
    static FileCache cache;
    return cache;
}
int64_t fileStateGeneration = 0;

obj_timeline* FindTimeline(int64_t id) {
    return static_cast<obj_timeline*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
}

// The timelines, newest first.
std::vector<obj_timeline*> Timelines() {
    std::vector<obj_timeline*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        if (obj_timeline* t = FindTimeline(id)) out.push_back(t);
    return out;
}

bool IsSpring(const obj_timeline& t) { return t.phys_settings.Get(0).EqualInt(2); }
bool CollidesWithSprings(const obj_timeline& t) { return t.phys_settings.Get(26).ToBool(); }
bool fileStateConnected = false;

// The file test of the utilities: 0 for an empty text.
double FileExistsLib(const VarType& path) {
    const QString text = path.ToStr().ToQString();
    if (text.isEmpty()) return 0;
    return lib_file_exists(text) ? 1 : 0;
}

struct NameKey {
    int64_t prefix, a, kind, bits;
    bool operator==(const NameKey& o) const {
        return prefix == o.prefix && a == o.a && kind == o.kind && bits == o.bits;
    }
};
size_t qHash(const NameKey& k, size_t seed = 0) {
    return ::qHash(k.prefix, seed) ^ ::qHash(k.a, seed * 31 + 1) ^ ::qHash(k.kind * 1000003 + k.bits, seed);
}

QHash<NameKey, StringType>& NameCache() {
    static QHash<NameKey, StringType> cache;
    return cache;
}
QHash<int64_t, int64_t>& AnimationIdCache() {
    static QHash<int64_t, int64_t> cache;
    return cache;
}

micro_animation* FindAnimation(int64_t id) {
    return static_cast<micro_animation*>(
        Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
}

value_animation* Channel(const VarType& id) {
    return static_cast<value_animation*>(
        Asset::FindValue(id, AssetKey(AssetKind::Object, value_animation::TypeNumber, true)));
}

// The six channels in the order the goals are set in.
std::array<value_animation*, 6> Channels(const micro_animation& m) {
    return {Channel(m.hover),          Channel(m.active),       Channel(VarType(m.hold)),
            Channel(VarType(m.disabled)), Channel(m.custom), Channel(VarType(m.fade))};
}

void Reset(value_animation* channel, const VarType& value) {
    VarType v = value;
    channel->Reset(VarArgs(&v, &v + 1));
}

}  // namespace

MicroAnimationState microAnimations;

StringType microani_name(const VarType& a, const VarType& b) {
    auto compose = [&] {
        return StringType::FromQString(microAnimations.prefix.ToQString() + a.ToStr().ToQString() +
                                       b.ToStr().ToQString());
    };
    const bool numeric = b.type == VarType::TReal || b.type == VarType::TInteger;
    if (a.type != VarType::TString || !numeric) return compose();
    NameKey key{microAnimations.prefix.ResolvedId(), a.Str()->ResolvedId(), b.type == VarType::TReal ? 1 : 2, 0};
    if (b.type == VarType::TReal) {
        const double real = b.ToReal();
        std::memcpy(&key.bits, &real, sizeof real);
    } else {
        key.bits = b.ToInt();
    }
    QHash<NameKey, StringType>& cache = NameCache();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return found.value();
    const StringType name = compose();
    if (cache.size() > 16384) cache.clear();
    cache.insert(key, name);
    return name;
}

void microani_set(const VarType& a, const VarType& b, const VarType& c, const VarType& d, const VarType& e,
                  const VarType& f, const VarType&, const VarType& h, const VarType& i) {
    const StringType name = microani_name(a, b);
    QHash<int64_t, int64_t>& ids = AnimationIdCache();
    micro_animation* m = nullptr;
    const auto cached = ids.constFind(name.ResolvedId());
    if (cached != ids.constEnd()) {
        m = FindAnimation(cached.value());
        if (m && !(m->key == name)) m = nullptr;
    }
    if (!m) {
        auto* map = static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map, 0, true)));
        const int64_t id = map->Find(VarType(name)).ToInt();
        if (id != 0) {
            if (ids.size() > 16384) ids.clear();
            ids.insert(name.ResolvedId(), id);
            m = FindAnimation(id);
        }
    }
    if (!m) {
        m = new micro_animation(VarType(name));
        const std::array<value_animation*, 6> channel = Channels(*m);
        Reset(channel[0], c);
        Reset(channel[1], VarType(d.ToBool()));
        Reset(channel[2], e);
        Reset(channel[3], VarType(f.ToReal()));
        Reset(channel[4], VarType(h.ToReal()));
        Reset(channel[5], VarType(int64_t(1)));
        m->goal = VarType(i.ToReal());
        m->goal_smooth = VarType(i.ToReal());
    }
    microAnimations.current = m->id;
    m->steps_idle = 0;
    const std::array<value_animation*, 6> channel = Channels(*m);
    constexpr int eased[6] = {0, 2, 3, 4, 5, 6}, linear[6] = {7, 9, 10, 11, 12, 13};
    for (int k = 0; k < 6; ++k) {
        microAnimations.result[eased[k]] = channel[k]->value_ease;
        microAnimations.result[linear[k]] = channel[k]->value_linear;
    }
    microAnimations.result[14] = m->goal_smooth;
}

bool keybind_check_native(obj_keybind& k, int64_t mode, bool ctrl, bool shift, bool alt) {
    const VarType key = ArrayElement(k.keybind, 0);
    if (k.keybind.type == VarType::TArray && key.EqualInt(KeyUnbound)) return false;
    const int64_t code = key.ToInt();
    const bool state = mode == 0   ? keyboard_check(code)
                       : mode == 1 ? keyboard_check_pressed(code)
                                   : keyboard_check_released(code);
    const bool none = key.EqualInt(KeyModifiersOnly);
    if (mode == 0) {
        auto match = [&](bool down, const VarType& wanted) {
            return down == wanted.ToBool() || (k.loose_modifiers && !(wanted > 0));
        };
        k.ctrl_ok = match(ctrl, ArrayElement(k.keybind, 1));
        k.shift_ok = match(shift, ArrayElement(k.keybind, 2));
        k.alt_ok = match(alt, ArrayElement(k.keybind, 3));
    }
    return (state || none) && k.ctrl_ok && k.shift_ok && k.alt_ok;
}

void app_update_keybinds() {
    const bool ctrl = keyboard_check(KeyCtrl), shift = keyboard_check(KeyShift), alt = keyboard_check(KeyAlt);
    const bool cameraBusy =
        AppInstance && AppInstance->interface_busy.ToStr().ToQString().contains(QLatin1String("camera"));
    // Each keybind's answer depends on itself and the modifiers only, so the
    // walk order of the live keybinds does not matter.
    std::vector<obj_keybind*> keybinds;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_keybind::TypeNumber, false)))
        if (auto* k = static_cast<obj_keybind*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_keybind::TypeNumber))))
            keybinds.push_back(k);
    bool cameraTookOver = false;
    for (obj_keybind* k : keybinds) {
        const bool held = keybind_check_native(*k, 0, ctrl, shift, alt);
        k->released = false;
        if (k->active > 0) k->released = keybind_check_native(*k, 2, ctrl, shift, alt);
        k->pressed = keybind_check_native(*k, 1, ctrl, shift, alt);
        k->active.AssignBool(held);
        if (k->pressed && k->loose_modifiers && cameraBusy) cameraTookOver = true;
    }
    if (!cameraTookOver) return;
    for (obj_keybind* k : keybinds) {
        if (k->loose_modifiers) continue;
        k->pressed = false;
        k->active.AssignBool(false);
    }
}

VarType hex_to_color(const VarType& text) {
    if (text.type != VarType::TString)
        return VarType(CallScriptNamed("hex_to_color_scripted", {text}, "CppProject::hex_to_color").ToInt());
    QHash<int64_t, int64_t>& cache = ColourCache();
    const int64_t key = text.Str()->ResolvedId();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return VarType(found.value());
    const int64_t colour = CallScriptNamed("hex_to_color_scripted", {text}, "CppProject::hex_to_color").ToInt();
    if (cache.size() > 8192) cache.clear();
    cache.insert(key, colour);
    return VarType(colour);
}

bool hold_keyframes_any_target(int64_t listId) {
    auto* list = static_cast<List*>(Asset::Find(listId, AssetKey(AssetKind::List, 0, true)));
    for (int64_t i = 0; i < list->Size(); ++i) {
        auto* keyframe = static_cast<obj_keyframe*>(Asset::FindValue(
            list->Get(i).value, AssetKey(AssetKind::Object, obj_keyframe::TypeNumber, true)));
        if (keyframe->value.type != VarType::TArray) continue;
        if (!keyframe->value.Arr()->Get(HoldTargetSlot).EqualInt(NoObject)) return true;
    }
    return false;
}

bool hold_keyframes_any_target_kept(int64_t listId, const VarType& stamp) {
    auto* list = static_cast<List*>(Asset::Find(listId, AssetKey(AssetKind::List, 0, true)));
    QHash<int64_t, HoldEntry>& cache = HoldCache();
    const auto found = cache.constFind(listId);
    if (found != cache.constEnd() && found->size == list->Size() && found->stamp == stamp) return found->result;
    const bool result = hold_keyframes_any_target(listId);
    if (cache.size() > 4096) cache.clear();
    cache.insert(listId, HoldEntry{list->Size(), stamp, result});
    return result;
}

void FileStateChanged() { ++fileStateGeneration; }

double ui_file_exists_cached(const VarType& path, const VarType& context1, const VarType& context2) {
    if (path.type != VarType::TString) return FileExistsLib(path);
    if (!fileStateConnected && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        fileStateConnected = true;
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [] { FileStateChanged(); });
    }
    FileCache& cache = Files();
    if (!cache.started || cache.generation != fileStateGeneration || !(cache.context1 == context1) ||
        !(cache.context2 == context2) || cache.results.size() > 1024) {
        cache.results.clear();
        cache.started = true;
        cache.generation = fileStateGeneration;
        cache.context1 = context1;
        cache.context2 = context2;
    }
    const int64_t key = path.Str()->ResolvedId();
    const auto found = cache.results.constFind(key);
    if (found != cache.results.constEnd()) return found.value();
    const double result = FileExistsLib(path);
    cache.results.insert(key, result);
    return result;
}

bool phys_interactive_any(int64_t listId) {
    auto* list = static_cast<List*>(Asset::Find(listId, AssetKey(AssetKind::List, 0, true)));
    for (int64_t i = 0; i < list->Size(); ++i) {
        const obj_timeline* t = FindTimeline(list->Get(i).value.ToInt());
        if (!t || t->interactive_active || IsSpring(*t)) return true;
    }
    return false;
}

ArrType phys_spring_collide_candidates() {
    ArrType result;
    const std::vector<obj_timeline*> timelines = Timelines();
    bool any = false;
    for (const obj_timeline* t : timelines)
        if (IsSpring(*t) && CollidesWithSprings(*t)) any = true;
    if (!any) return result;
    int64_t n = 0;
    for (obj_timeline* t : timelines) {
        if (!t->IsLive() || t->hide.ToBool()) continue;
        const VarType source =
            CallScriptNamed("phys_tl_spring_source", {VarType(t->id)}, "CppProject::phys_spring_collide_candidates");
        if (source.EqualInt(-4)) continue;
        const obj_timeline* s = FindTimeline(source.ToInt());
        if (s && CollidesWithSprings(*s)) result[n++] = VarType(t->id);
    }
    return result;
}

// ---- Clearing references to removed objects ------------------------------

namespace {

// The reference slots of a value array that every timeline and keyframe
// clears, besides the rig slots: TEXTURE_OBJ, TEXTURE_MATERIAL_OBJ,
// TEXTURE_NORMAL_OBJ, PATH_OBJ, IK_TARGET, IK_TARGET_ANGLE, LOOK_AT_TARGET,
// ROT_TARGET, POS_TARGET, SCALE_TARGET, HOLD_TARGET, ATTRACTOR.
constexpr int64_t ReferenceSlots[] = {240, 241, 242, 259, 263, 266, 268, 272, 273, 278, 350, 39};
// A change of these current values moves the timeline: HOLD_TARGET,
// IK_TARGET, IK_TARGET_ANGLE.
constexpr int64_t MovingSlots[] = {350, 263, 266};
// A change of these inherited values does too: PATH_OBJ, ATTRACTOR,
// TEXTURE_OBJ, TEXTURE_MATERIAL_OBJ, TEXTURE_NORMAL_OBJ.
constexpr int64_t MovingInheritedSlots[] = {259, 39, 240, 241, 242};
constexpr int64_t ParticlesTemplateType = 6;

void ClearIfRemoved(VarType& member, RemovedIdTest removed) {
    if (removed(member)) member.AssignInt(NoObject);
}

bool HoldsRemoved(const VarType& values, int64_t slot, RemovedIdTest removed) {
    return values.type == VarType::TArray && removed(values.Arr()->Get(slot));
}

template <class T>
std::vector<T*> Instances() {
    std::vector<T*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(T::TypeNumber, false)))
        if (auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber)))) out.push_back(o);
    return out;
}

// Clears the fixed reference slots of a value array; answers whether one of
// the rig slots was cleared.
bool ClearValueArray(VarType& values, const std::vector<int64_t>& rigSlots, RemovedIdTest removed) {
    for (int64_t slot : ReferenceSlots) remove_refs_clear_slot(values, slot, removed);
    bool rigCleared = false;
    for (int64_t slot : rigSlots) rigCleared |= remove_refs_clear_slot(values, slot, removed);
    return rigCleared;
}

}  // namespace

bool remove_refs_clear_slot(VarType& values, int64_t slot, RemovedIdTest removed) {
    if (values.type != VarType::TArray) return false;
    ArrType* array = values.Arr();
    if (uint64_t(slot) >= uint64_t(array->length)) return false;
    VarType& element = (*array)[slot];
    if (!removed(element)) return false;
    element.AssignInt(NoObject);
    return true;
}

void remove_refs_clear(RemovedIdTest removed) {
    std::vector<int64_t> rigSlots;
    const VarType rig = CallScriptNamed("rig_obj_values", VarArgs(), "CppProject::remove_refs_clear");
    if (rig.type == VarType::TArray)
        for (int64_t i = 0; i < rig.Arr()->length; ++i) rigSlots.push_back(rig.Arr()->Get(i).ToInt());

    for (obj_template* t : Instances<obj_template>()) {
        ClearIfRemoved(t->shape_tex, removed);
        ClearIfRemoved(t->shape_tex_material, removed);
        ClearIfRemoved(t->shape_tex_normal, removed);
        if (t->type.IsNumeric() && t->type.ToReal() == double(ParticlesTemplateType))
            ClearIfRemoved(t->pc_spawn_region_path, removed);
    }
    for (obj_bench_settings* b : Instances<obj_bench_settings>()) {
        ClearIfRemoved(b->shape_tex, removed);
        ClearIfRemoved(b->shape_tex_material, removed);
        ClearIfRemoved(b->shape_tex_normal, removed);
    }
    for (obj_timeline* t : Instances<obj_timeline>()) {
        bool changed = false;
        for (int64_t slot : MovingSlots) changed = changed || HoldsRemoved(t->value, slot, removed);
        for (int64_t slot : MovingInheritedSlots) changed = changed || removed(t->value_inherit.Get(slot));
        if (ClearValueArray(t->value, rigSlots, removed)) changed = true;
        if (changed) t->update_matrix = true;
    }
    for (obj_keyframe* k : Instances<obj_keyframe>()) ClearValueArray(k->value, rigSlots, removed);
}

ZB_SCRIPT(app_update_keybinds);
ZB_SCRIPT(microani_set, false, 1.5, false, int64_t(0));
ZB_SCRIPT(phys_interactive_any);
ZB_SCRIPT(phys_spring_collide_candidates);
ZB_SCRIPT(hex_to_color);
ZB_SCRIPT(hold_keyframes_any_target);
ZB_SCRIPT(hold_keyframes_any_target_kept);
ZB_SCRIPT(ui_file_exists_cached);

}  // namespace CppProject
