// Who may hold: the timelines that can be holders, hands and their sides, the
// character the user means, the nearest hand, and the sorted candidate list.
#include "project/objects/app_instance.h"
#include "generated/project/objects/object_types.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/ui/text/ui_text.h"

#include <QString>
#include <cmath>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));
constexpr double FarAway = 100000000;
constexpr int64_t BodyPartType = 5;

double Distance(const VecType& a, const VecType& b) {
    const double dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

VecType PosOf(const VarType& value) {
    VecType p;
    value.ToVec(p);
    return p;
}

bool Above0(const VarType& v) { return v.IsNumeric() && v.ToReal() > 0; }

QString Lower(const VarType& text) { return text.ToStr().ToQString().toLower(); }

}  // namespace

bool hold_candidate_type_ok(const VarType& timeline) {
    const obj_timeline* u = InstanceOf<obj_timeline>(timeline);
    if (!u) return false;
    for (int64_t type : {21, 20, 26, 16, 18, 17, 27, 23})
        if (u->type == VarType(type)) return false;
    return !Above0(u->hide) && !u->removing;
}

StringType hold_part_name(const VarType& timeline) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t || !(t->type == VarType(BodyPartType))) return StringType();
    return string_lower(t->model_part_name.ToStr());
}

int64_t hold_hand_side(const VarType& timeline) {
    const QString n = hold_part_name(timeline).ToQString();
    if (n.isEmpty()) return 0;
    if (n == QLatin1String("right_arm")) return 1;
    if (n == QLatin1String("left_arm")) return 2;
    if (!n.contains(QLatin1String("hand"))) return 0;
    const QString first2 = n.left(2), last2 = n.right(2);
    auto sided = [&](const char* word, const char* a, const char* b, std::initializer_list<const char*> ends) {
        if (n.contains(QLatin1String(word)) || first2 == QLatin1String(a) || first2 == QLatin1String(b)) return true;
        for (const char* e : ends)
            if (last2 == QLatin1String(e)) return true;
        return false;
    };
    if (sided("right", "r_", "r.", {"_r", ".r", "-r", " r"})) return 1;
    if (sided("left", "l_", "l.", {"_l", ".l", "-l", " l"})) return 2;
    return 3;
}

VarType hold_char_root(const VarType& timeline) {
    const obj_timeline* x = InstanceOf<obj_timeline>(timeline);
    if (!x) return None;
    if (!(x->part_of == None) && InstanceOf<obj_timeline>(x->part_of)) return x->part_of;
    return x->part_list != -4 ? VarType(x->id) : None;
}

VarType hold_char_pick(const VarType& timeline) {
    const VarType root = hold_char_root(timeline);
    for (obj_timeline* d : InstancesOf<obj_timeline>()) {
        if (!(d->selected > 0) || VarType(d->id) == timeline) continue;
        const VarType r = hold_char_root(VarType(d->id));
        if (!(r == None) && !(r == root)) return r;
    }
    const obj_timeline* x = InstanceOf<obj_timeline>(timeline);
    if (!x) return None;
    const VecType p = PosOf(x->world_pos);
    VarType result = None;
    double best = FarAway;
    for (obj_timeline* t : InstancesOf<obj_timeline>()) {
        if (t->part_list == -4 || VarType(t->id) == root || Above0(t->hide) || t->removing) continue;
        const double d = Distance(PosOf(t->world_pos), p);
        if (d < best) {
            result = VarType(t->id);
            best = d;
        }
    }
    return result;
}

StringType hold_menu_owner_name(const VarType& timeline) {
    const obj_timeline* x = InstanceOf<obj_timeline>(timeline);
    const obj_timeline* owner = x && !(x->part_of == None) ? InstanceOf<obj_timeline>(x->part_of) : nullptr;
    return owner ? string_remove_newline(owner->display_name) : StringType();
}

VarType hold_nearest_hand(const VarType& timeline, double side, const VarType& character) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return None;
    const VecType p = PosOf(t->world_pos);
    VarType best = None;
    double bestDistance = FarAway;
    for (obj_timeline* h : InstancesOf<obj_timeline>()) {
        if (!(h->type == VarType(BodyPartType)) || !(character == None || h->part_of == character)) continue;
        const int64_t e = hold_hand_side(VarType(h->id));
        if (e == 0 || (side > 0 && double(e) != side)) continue;
        if (!hold_candidate_type_ok(VarType(h->id)) || !hold_target_ok(timeline, VarType(h->id))) continue;
        const double d = Distance(p, hold_grip_point(VarType(h->id)));
        if (bestDistance > d) {
            best = VarType(h->id);
            bestDistance = d;
        }
    }
    return best;
}

ArrType hold_candidates(const VarType& timeline, const VarType& search) {
    ArrType ids, groups;
    std::vector<double> keys;
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (t) {
        const VecType p = PosOf(t->world_pos);
        const VarType character = hold_char_pick(timeline);
        const QString query = Lower(search);
        for (obj_timeline* u : InstancesOf<obj_timeline>()) {
            const VarType id(u->id);
            if (!hold_candidate_type_ok(id) || !hold_target_ok(timeline, id)) continue;
            if (!query.isEmpty() && !Lower(u->display_name).contains(query)) continue;
            int64_t group = 2;
            VecType point;
            if (hold_hand_side(id) > 0) {
                group = 0;
                point = hold_grip_point(id);
            } else {
                point = PosOf(u->world_pos);
                if (!(character == None) && u->part_of == character) group = 1;
            }
            ids.Push(id);
            groups.Push(VarType(group));
            keys.push_back(std::min(Distance(point, p), FarAway) + double(group) * FarAway);
        }
        // A selection sort, so equal keys keep the walk's order.
        for (size_t j = 0; j + 1 < keys.size(); ++j) {
            size_t w = j;
            for (size_t k = j + 1; k < keys.size(); ++k)
                if (keys[k] < keys[w]) w = k;
            if (w == j) continue;
            std::swap(keys[j], keys[w]);
            std::swap(ids[int64_t(j)], ids[int64_t(w)]);
            std::swap(groups[int64_t(j)], groups[int64_t(w)]);
        }
    }
    ArrType out;
    out.Push(VarType(std::move(ids)));
    out.Push(VarType(std::move(groups)));
    return out;
}

ZB_SCRIPT(hold_candidate_type_ok);
ZB_SCRIPT(hold_part_name);
ZB_SCRIPT(hold_hand_side);
ZB_SCRIPT(hold_char_root);
ZB_SCRIPT(hold_char_pick);
ZB_SCRIPT(hold_menu_owner_name);
ZB_SCRIPT(hold_nearest_hand);
ZB_SCRIPT(hold_candidates);

}  // namespace CppProject
