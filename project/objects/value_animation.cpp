// value_animation: one eased 0-to-1 transition of the interface, moved by
// Step toward 1 (goal above 0) or 0 (any other goal).
#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "scripts/math/math.h"

#include <algorithm>

namespace CppProject {

namespace {

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// A goal heads for 1 when above 0; a String goal counts as above 0.
bool HeadsForOne(const VarType& goal) {
    if (goal.type == VarType::TString) return true;
    if (goal.type == VarType::TUndefined) return false;
    return goal.ToReal() > 0;
}

VarType Negated(const VarType& v) {
    if (v.type == VarType::TInteger) return VarType(-v.integer);
    return VarType(-v.ToReal());
}

bool ReducedMotion() { return AppInstance && AppInstance->setting_reduced_motion > 0; }

}  // namespace

void value_animation::Construct(const VarType&) {
    VarType zero(int64_t(0));
    Reset(VarArgs(&zero, &zero + 1));
}

void value_animation::BindMethods() {
    InstanceFuncSlot(MemberName::Reset) = [this](VarArgs args) { return Reset(args); };
    InstanceFuncSlot(MemberName::Step) = [this](VarArgs args) { return Step(args); };
}

VarType value_animation::Reset(VarArgs args) {
    const VarType v = args[0];  // a missing argument reads as Undefined
    for (VarType* m : {&value, &value_last, &value_linear, &value_ease, &value_start, &value_span, &value_progress,
                       &value_progress_ease, &value_goal})
        *m = v;
    return VarType();
}

VarType value_animation::Step(VarArgs args) {
    const double x = args[0].ToReal();
    if (value_linear == value) return VarType(0.0);
    if (ReducedMotion()) {
        value_linear = value;
        value_ease = value;
        value_start = value_linear;
        value_last = value;
        value_span = VarType(0.0);
        value_progress = VarType(0.0);
        return VarType(0.0);
    }
    if (!(value == value_last)) {
        value_start = value_linear;
        value_last = value;
        value_progress = VarType(0.0);
        value_goal = value;
        value_span = HeadsForOne(value) ? VarType(1.0 - value_start.ToReal()) : Negated(value_start);
    }
    const double progress = value_progress.ToReal() + x * FrameDelta();
    value_progress_ease = ease(VarType("easeoutcirc"), VarType(progress));
    value_progress = VarType(Clamp01(progress));
    const double start = value_start.ToReal(), span = value_span.ToReal();
    value_linear = VarType(Clamp01(start + value_progress.ToReal() * span));
    value_ease = VarType(Clamp01(start + value_progress_ease.ToReal() * span));
    return VarType(0.0);
}

}  // namespace CppProject
