// Gathering what lies near a spring: the placed rows and points of other
// spring timelines, the bounding spheres that reach a point, and the springs
// that are neither ancestors nor descendants of it. Brute force over the
// given lists, distances in world units.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

obj_timeline* LiveTimeline(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<obj_timeline*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

double Real(const ArrType& a, int64_t i) { return a.Get(i).ToReal(); }

double Distance(double x, double y, double z, const ArrType& a, int64_t at) {
    double dx = x - Real(a, at), dy = y - Real(a, at + 1), dz = z - Real(a, at + 2);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Candidate {
    double distance;
    int64_t list, item;
};

void SortByDistance(std::vector<Candidate>& c) {
    std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
}

}  // namespace

// Whether b is a proper ancestor of a (false past 10,000 parents).
bool timeline_has_ancestor(int64_t a, int64_t b) {
    obj_timeline* t = LiveTimeline(VarType(a));
    for (int hops = 0; t && hops < 10000; ++hops) {
        if (t->parent.IsNumeric() && t->parent.ToInt() == b) return true;
        t = LiveTimeline(t->parent);
    }
    return false;
}

ArrType phys_contact_gather_rows(const ArrType& ids, double x, double y, double z, double reach, double margin,
                                 int64_t count) {
    ArrType out;
    if (count <= 0) return out;
    std::vector<Candidate> found;
    for (int64_t i = 0; i < ids.length; ++i) {
        obj_timeline* t = LiveTimeline(ids.Get(i));
        if (!t) continue;
        const ArrType& rows = t->contact_seen_rows;
        for (int64_t j = 0; j < rows.length / 18; ++j) {
            double d = Distance(x, y, z, rows, j * 18);
            if (d <= reach + Real(rows, j * 18 + 16) + margin) found.push_back({d, i, j});
        }
    }
    SortByDistance(found);
    for (size_t k = 0; k < found.size() && int64_t(k) < count; ++k) {
        const ArrType& rows = LiveTimeline(ids.Get(found[k].list))->contact_seen_rows;
        for (int64_t e = 0; e < 18; ++e) out.Push(VarType(Real(rows, found[k].item * 18 + e)));
        out.Push(VarType(double(found[k].list)));
        out.Push(VarType(double(found[k].item)));
    }
    return out;
}

ArrType phys_contact_gather_points(const ArrType& ids, double x, double y, double z, double reach, int64_t count) {
    ArrType out;
    if (count <= 0) return out;
    std::vector<Candidate> found;
    for (int64_t i = 0; i < ids.length; ++i) {
        obj_timeline* t = LiveTimeline(ids.Get(i));
        if (!t) continue;
        const ArrType& rows = t->contact_seen_rows;
        bool near = false;
        for (int64_t j = 0; j < rows.length / 18 && !near; ++j)
            near = Distance(x, y, z, rows, j * 18) <= reach + Real(rows, j * 18 + 16);
        if (!near) continue;
        const ArrType& points = t->contact_seen_points;
        for (int64_t k = 0; k < points.length / 3; ++k) {
            double d = Distance(x, y, z, points, k * 3);
            if (d <= reach) found.push_back({d, i, k});
        }
    }
    SortByDistance(found);
    for (size_t k = 0; k < found.size() && int64_t(k) < count; ++k) {
        obj_timeline* t = LiveTimeline(ids.Get(found[k].list));
        const ArrType& points = t->contact_seen_points;
        // Partners of another length than the points: each point is its own partner.
        const ArrType& partners =
            t->contact_seen_built_points.length == points.length ? t->contact_seen_built_points : points;
        for (int64_t e = 0; e < 3; ++e) out.Push(VarType(Real(points, found[k].item * 3 + e)));
        for (int64_t e = 0; e < 3; ++e) out.Push(VarType(Real(partners, found[k].item * 3 + e)));
        out.Push(VarType(double(found[k].list)));
        out.Push(VarType(double(found[k].item)));
    }
    return out;
}

ArrType phys_contact_near_spheres(const ArrType& spheres, double x, double y, double z, double margin) {
    ArrType out;
    for (int64_t i = 0; i < spheres.length / 4; ++i) {
        bool hasRadius = i * 4 + 3 < spheres.length;
        double radius = hasRadius ? Real(spheres, i * 4 + 3) : 0;
        if (hasRadius && radius < 0) continue;
        if (Distance(x, y, z, spheres, i * 4) <= radius + margin) out.Push(VarType(double(i)));
    }
    return out;
}

ArrType phys_contact_near_springs(int64_t self, const ArrType& ids) {
    ArrType out;
    for (int64_t i = 0; i < ids.length; ++i) {
        VarType id = ids.Get(i);
        if (!LiveTimeline(id)) continue;
        int64_t c = id.ToInt();
        if (c == self || timeline_has_ancestor(c, self) || timeline_has_ancestor(self, c)) continue;
        out.Push(VarType(c));
    }
    return out;
}

ZB_SCRIPT(phys_contact_gather_rows);
ZB_SCRIPT(phys_contact_gather_points);
ZB_SCRIPT(phys_contact_near_spheres);
ZB_SCRIPT(phys_contact_near_springs);

}  // namespace CppProject
