// Hold ranges: the spans of frames in which one holder holds a timeline, the
// range at a frame, its wording, and the thin bars under a timeline's row.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));

ArrType Range(const VarType& from, const VarType& to, const VarType& holder) {
    ArrType r;
    r.Push(from);
    r.Push(to);
    r.Push(holder);
    return r;
}

}  // namespace

ArrType hold_ranges(const VarType& timeline) {
    ArrType result;
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return result;
    VarType current = None, start(int64_t(0));
    const std::vector<int64_t> keys = HoldKeyframes(*t);
    for (size_t i = 0; i < keys.size(); ++i) {
        const obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(keys[i]));
        if (!k) continue;
        const VarType raw = ArrayElement(k->value, SlotHoldTarget);
        const VarType target = raw == None ? None : hold_kf_target(VarType(keys[i]));
        if (target == current) continue;
        if (!(current == None)) result.Push(VarType(Range(start, k->position, current)));
        current = target;
        start = i == 0 ? VarType(int64_t(0)) : k->position;
    }
    if (!(current == None)) result.Push(VarType(Range(start, VarType(int64_t(-1)), current)));
    return result;
}

int64_t hold_range_pick(const VarType& ranges, double frame) {
    if (ranges.type != VarType::TArray) return -1;
    const ArrType& list = *ranges.Arr();
    int64_t best = -1;
    for (int64_t i = 0; i < list.length; ++i) {
        const VarType r = list.Get(i);
        const double from = ArrayElement(r, 0).ToReal(), to = ArrayElement(r, 1).ToReal();
        if (from <= frame && (to < 0 || frame < to)) return i;
        if (from <= frame) best = i;
    }
    if (best >= 0) return best;
    return list.length > 0 ? 0 : -1;
}

VarType hold_range_text(const VarType& range) {
    const VarType name(hold_tl_name(ArrayElement(range, 2)));
    if (ArrayElement(range, 1).ToReal() < 0)
        return CallScriptNamed("text_get", {VarType("frameeditorholdrangefrom"), name, VarType(string(ArrayElement(range, 0)))},
                               "hold_range_text");
    return CallScriptNamed(
        "text_get",
        {VarType("frameeditorholdrange"), name, VarType(string(ArrayElement(range, 0))), VarType(string(ArrayElement(range, 1)))},
        "hold_range_text");
}

void hold_timeline_draw_row(const VarType& timeline, double x, double y, double width, double height) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t || !t->value_type.Get(1).ToBool()) return;
    app& a = AppFor("hold_timeline_draw_row");
    if (!CallScriptNamed("hold_keyframes_any_target_kept",
                         {VarType(t->keyframe_list), VarType(a.step_stamp)}, "hold_timeline_draw_row")
             .ToBool())
        return;
    double scroll = 0;
    if (const auto* tab = InstanceOf<obj_tab>(a.timeline_tab))
        if (const auto* bar = InstanceOf<obj_scrollbar>(VarType(tab->hor_scroll))) scroll = bar->value.ToReal();
    const double zoom = a.timeline_zoom.ToReal();
    const ArrType ranges = hold_ranges(timeline);
    for (int64_t i = 0; i < ranges.length; ++i) {
        const VarType r = ranges.Get(i);
        const double from = ArrayElement(r, 0).ToReal(), to = ArrayElement(r, 1).ToReal();
        double x1 = std::floor(from * zoom - scroll) + x;
        double x2 = to < 0 ? x + width : std::floor(to * zoom - scroll) + x;
        x1 = std::max(x1, x);
        x2 = std::min(x2, x + width);
        if (x2 <= x1) continue;
        draw_box(x1, y + height - 4, x2 - x1, 3, false, VarType(color_accent), 0.8);
        tip_set(hold_range_text(r), x1, y + height - 7, x2 - x1, 7, true);
    }
}

ZB_SCRIPT(hold_ranges);
ZB_SCRIPT(hold_range_pick);
ZB_SCRIPT(hold_range_text);
ZB_SCRIPT(hold_timeline_draw_row);

}  // namespace CppProject
