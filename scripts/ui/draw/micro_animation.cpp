// The goals of the current micro-animation record, the reading of its eased
// values and the reduced-motion switch.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

namespace {

value_animation* Channel(const VarType& id) {
    return static_cast<value_animation*>(
        Asset::FindValue(id, AssetKey(AssetKind::Object, value_animation::TypeNumber)));
}

micro_animation* Current() {
    if (microAnimations.current == -4) return nullptr;
    return static_cast<micro_animation*>(
        Asset::Find(microAnimations.current, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
}

void Goal(const VarType& channel, const VarType& goal) {
    if (value_animation* c = Channel(channel)) c->value = goal;
}

double Result(int64_t i) { return microAnimations.result.Value(i).ToReal(); }

}  // namespace

void microani_update(const VarArgs& args) {
    micro_animation* m = Current();
    if (!m) return;
    const int64_t n = args.Count();
    Goal(m->hover, args[0]);
    Goal(m->active, args[1]);
    Goal(VarType(m->hold), args[2]);
    if (n > 3) Goal(VarType(m->disabled), args[3]);
    if (n > 4) Goal(m->custom, args[4]);
    if (n > 5) m->goal = args[5];
}

void MicroGoals(bool hover, bool press, bool active) {
    VarType v[3] = {VarType(hover), VarType(press), VarType(active)};
    microani_update(VarArgs(v, v + 3));
}

void MicroGoals(bool hover, bool press, bool active, bool disabled) {
    VarType v[4] = {VarType(hover), VarType(press), VarType(active), VarType(disabled)};
    microani_update(VarArgs(v, v + 4));
}

void MicroGoals(bool hover, bool press, bool active, bool disabled, double fifth, double direct) {
    VarType v[6] = {VarType(hover), VarType(press),  VarType(active),
                          VarType(disabled), VarType(fifth), VarType(direct)};
    microani_update(VarArgs(v, v + 6));
}

void MicroSet(const VarType& key, const VarType& owner, bool hover, bool press, const VarType& active,
              double disabled, double knob) {
    microani_set(key, owner, VarType(hover), VarType(press), active, VarType(disabled), VarType(1.5), VarType(0.0),
                 VarType(knob));
}

MicroValues MicroRead() { return {Result(0), Result(2), Result(3), Result(4), Result(14)}; }

VarType test_reduced_motion(const VarType& valueReduced, const VarType& valueNormal) {
    const app* a = AppInstance;
    return a && a->setting_reduced_motion > 0 ? valueReduced : valueNormal;
}

ZB_SCRIPT(microani_update);
ZB_SCRIPT(test_reduced_motion);

}  // namespace CppProject
