// Small lookups on the tree: body parts by model-part name, the outline
// that applies, the point at a distance along a path, the scatter tools'
// own random numbers and the timelines the scatter tool copies.
#include "scripts/timeline/tree/tree.h"

#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/math/math.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t None = -4;
constexpr double Modulus = 2147483647;

bool IsNone(const VarType& v) { return v.IsNumeric() && v.ToInt() == None; }
bool IsEmptyText(const VarType& v) { return v.type == VarType::TString && v.ToStr().Length() == 0; }

}  // namespace

VarType tl_part_find(ScriptScope scope, const VarType& name) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_part_find");
    for (const VarType& p : TimelineTree::ListValues(t.part_list))
        if (obj_timeline* part = TimelineTree::Find(p); part && part->model_part_name == name) return VarType(part->id);
    return VarType(int64_t(None));
}

VarType tl_find_part(const VarType& saveId, const VarType& name) {
    if (IsEmptyText(saveId) || IsEmptyText(name)) return VarType(int64_t(None));
    const VarType owner = save_id_find(saveId);
    if (!TimelineTree::Find(owner)) return VarType(int64_t(None));
    for (obj_timeline* t : TimelineTree::AllTimelines())
        if (t->part_of == owner && t->model_part_name == name) return VarType(t->id);
    return VarType(int64_t(None));
}

// The walk up is bounded by the number of timelines, so a parent cycle ends.
VarType tl_outline_get(const VarType& timeline) {
    size_t steps = TimelineTree::LiveCount();
    for (obj_timeline* t = TimelineTree::Find(timeline); t && steps-- > 0; t = TimelineTree::Find(t->parent)) {
        if (t->outline.type != VarType::TArray) return VarType(int64_t(None));
        const ArrType& o = *t->outline.Arr();
        if (o.Get(0).IsNumeric() && o.Get(0).ToReal() > 0) return t->outline;
        if (o.Get(4).IsNumeric() && o.Get(4).ToReal() > 0) return VarType(int64_t(None));
    }
    return VarType(int64_t(None));
}

ArrType tl_path_offset_get_position(const VarType& path, double distance) {
    obj_timeline* p = TimelineTree::Find(path);
    if (!p) FatalError(QStringLiteral("tl_path_offset_get_position: the path does not exist"));
    const double n = double(p->path_table.length);
    const double length = p->path_length.IsNumeric() ? p->path_length.ToReal() : 0;
    const double t = length != 0 ? distance / length * (n - 1) : 0;
    const bool closed = p->path_closed.IsNumeric() && p->path_closed.ToReal() > 0;
    return spline_get_point(t, p->path_table, p->path_closed, p->path_smooth, closed ? n - 1 : 0);
}

double tl_scatter_rand(double x) {
    app& a = TimelineTree::App("tl_scatter_rand");
    if (x >= 0) {
        const double v = std::floor(x) * 7919 + 104729;
        a.scatter_rand_state = (v - std::floor(v / (Modulus - 1)) * (Modulus - 1)) + 1;
        for (int i = 0; i < 8; ++i) tl_scatter_rand(-1);
        return 0;
    }
    double s = a.scatter_rand_state * 16807;
    s -= std::floor(s / Modulus) * Modulus;
    a.scatter_rand_state = s;
    return (s - 1) / (Modulus - 1);
}

ArrType tl_scatter_sources() {
    const int64_t appId = TimelineTree::AppId();
    const size_t limit = TimelineTree::LiveCount();
    ArrType result;
    VarType common{int64_t(None)};
    for (obj_timeline* t : TimelineTree::AllTimelines()) {
        if (!(t->selected > 0) || !IsNone(t->part_of) || t->removing) continue;
        const VarType has = t->value_type.Get(1);
        if (!(has.IsNumeric() && has.ToReal() > 0)) continue;
        bool ancestorSelected = false;
        size_t steps = limit;
        for (obj_timeline* up = TimelineTree::Find(t->parent); up && steps-- > 0; up = TimelineTree::Find(up->parent)) {
            if (up->id == appId) break;
            if (up->selected > 0) {
                ancestorSelected = true;
                break;
            }
        }
        if (ancestorSelected) continue;
        if (IsNone(common)) common = t->parent;
        if (t->parent == common) result.Push(VarType(t->id));
    }
    return result;
}

ZB_SCRIPT(tl_part_find);
ZB_SCRIPT(tl_find_part);
ZB_SCRIPT(tl_outline_get);
ZB_SCRIPT(tl_path_offset_get_position);
ZB_SCRIPT(tl_scatter_rand);
ZB_SCRIPT(tl_scatter_sources);

}  // namespace CppProject
