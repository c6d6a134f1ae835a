// micro_animation: the state transitions of one drawn interface control, six
// value_animation channels and a loosely followed value of its own.
#include "project/objects/micro_animation_registry.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

MicroAnimationCreatedHook microAnimationCreated = nullptr;

namespace {

value_animation* Channel(const VarType& idValue) {
    return static_cast<value_animation*>(
        Asset::FindValue(idValue, AssetKey(AssetKind::Object, value_animation::TypeNumber)));
}

int64_t NewChannel() { return (new value_animation())->id; }

}  // namespace

void micro_animation::Construct(const VarType& argument) {
    if (microAnimationCreated) microAnimationCreated(*this, argument);
    key = argument.type == VarType::TString ? argument.str : StringType();
    steps = 0;
    steps_idle = 0;
    active = VarType(NewChannel());
    hover = VarType(NewChannel());
    hold = NewChannel();
    disabled = NewChannel();
    custom = VarType(NewChannel());
    fade = NewChannel();
    VarType one(int64_t(1));
    Channel(VarType(fade))->Reset(VarArgs(&one, &one + 1));
    goal = VarType(int64_t(0));
    goal_smooth = VarType(int64_t(0));
}

void micro_animation::BindMethods() {
    InstanceFuncSlot(MemberName::Step) = [this](VarArgs args) { return Step(args); };
}

// The six channels were made with the animation and nothing else refers to
// them, so they end with it.
void micro_animation::DestroyEvent() {
    for (const VarType& channel :
         {active, hover, VarType(hold), VarType(disabled), custom, VarType(fade)})
        if (value_animation* c = Channel(channel)) Object::Destroy(c);
}

VarType micro_animation::Step(VarArgs args) {
    VarType x(args[0].ToReal());
    value_animation* order[6] = {Channel(hover),          Channel(active),       Channel(VarType(hold)),
                                 Channel(VarType(disabled)), Channel(custom), Channel(VarType(fade))};
    bool moving = false;
    for (value_animation* c : order)
        if (c && !(c->value_linear == c->value)) moving = true;
    if (moving) {
        value_animation* stepOrder[6] = {order[1], order[0], order[2], order[3], order[4], order[5]};
        for (value_animation* c : stepOrder)
            if (c) c->Step(VarArgs(&x, &x + 1));
    }
    if (goal_smooth == goal) return VarType();
    if (AppInstance && AppInstance->setting_reduced_motion > 0) {
        goal_smooth = goal;
        return VarType();
    }
    const double d = (goal.ToReal() - goal_smooth.ToReal()) / std::max(1.0, 3.0 / FrameDelta());
    double smooth = goal_smooth.ToReal() + d;
    if (std::fabs(d) < 0.01) smooth = goal.ToReal();
    goal_smooth = VarType(std::clamp(smooth, 0.0, 1.0));
    return VarType();
}

}  // namespace CppProject
