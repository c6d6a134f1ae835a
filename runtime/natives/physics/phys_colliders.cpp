// Soft body colliders: moving rounded boxes interpolated across substeps.
// Particles are pushed out before and after every update, one driven deep
// inside goes back to where it was, and one that starts inside a box is
// excused from it until it has left.
#include "runtime/natives/physics/phys_internal.h"

#include <algorithm>

namespace CppProject::PhysCore {

BoxDistance BoxColliderDistance(const PhysBoxCollider& c, const btVector3& q) {
    static const btVector3 kWorldAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    btVector3 axis[3];
    btScalar half[3], d[3], e[3];
    btVector3 centre = c.Centre(), rel = q - centre, box = centre, delta(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        axis[k] = c.Axis(k);
        axis[k] = axis[k].length2() <= 1e-12f ? kWorldAxes[k] : axis[k].normalized();
        half[k] = std::max(c.Half(k), 0.0f);
        d[k] = axis[k].dot(rel);
        e[k] = std::clamp(d[k], -half[k], half[k]);
        box += axis[k] * e[k];
        delta += axis[k] * (d[k] - e[k]);
    }
    btScalar rounding = std::max(c.Rounding(), 0.0f);
    BoxDistance out;
    btScalar len = delta.length();
    if (len > 1e-6f) {
        out.normal = delta / len;
        out.surface = box + out.normal * rounding;
        out.distance = len - rounding;
        return out;
    }
    btScalar margin[3] = {half[0] - std::fabs(d[0]), half[1] - std::fabs(d[1]), half[2] - std::fabs(d[2])};
    int k = std::min(margin[0], margin[1]) > margin[2] ? 2 : margin[0] > margin[1] ? 1 : 0;
    out.normal = axis[k] * (d[k] < 0 ? btScalar(-1) : btScalar(1));
    out.surface = q + out.normal * (margin[k] + rounding);
    out.distance = -(margin[k] + rounding);
    return out;
}

bool ColliderPush(PhysColliderSet& set, size_t particle, btVector3& p, btVector3& v) {
    bool pushed = false;
    btScalar r = set.radius;
    for (size_t j = 0; j < set.current.size(); ++j) {
        const PhysBoxCollider& c = set.current[j];
        size_t slot = particle * size_t(set.count) + j;
        bool inTable = slot < set.excuses.size();
        if ((p - c.Centre()).length() > r + c.Bounding()) {
            if (inTable) set.excuses[slot] = 0;
            continue;
        }
        BoxDistance hit = BoxColliderDistance(c, p);
        if (inTable && set.excuses[slot]) {
            if (hit.distance >= 0) set.excuses[slot] = 0;
            continue;
        }
        if (hit.distance >= r) continue;
        p = hit.surface + hit.normal * r;
        btScalar into = v.dot(hit.normal);
        if (into < 0) v -= hit.normal * into;
        pushed = true;
    }
    return pushed;
}

bool ColliderDeepInside(const PhysColliderSet& set, size_t particle, const btVector3& p) {
    for (size_t j = 0; j < set.current.size(); ++j) {
        const PhysBoxCollider& c = set.current[j];
        size_t slot = particle * size_t(set.count) + j;
        if (slot < set.excuses.size() && set.excuses[slot]) continue;
        if ((p - c.Centre()).length() > set.radius + c.Bounding()) continue;
        if (BoxColliderDistance(c, p).distance < -0.1f * set.radius) return true;
    }
    return false;
}

void ColliderPass(PhysWorld& w, int64_t body, PhysColliderSet& set, double fraction, bool first) {
    PhysSoftBody* s = w.Soft(body);
    if (set.count == 0 || !s) return;
    set.current.resize(set.targets.size());
    for (size_t j = 0; j < set.targets.size(); ++j)
        for (int k = 0; k < 17; ++k) {
            float a = set.previous[j].v[k], b = set.targets[j].v[k];
            set.current[j].v[k] = a + (b - a) * float(fraction);
        }
    if (first || set.safe.size() != s->Count()) set.safe.resize(s->Count());
    auto pushAll = [&](size_t i, btVector3& p, btVector3& v) {
        bool any = false;
        for (int n = 0; n < 4 && ColliderPush(set, i, p, v); ++n) any = true;
        return any;
    };
    for (size_t i = 0; i < s->Count(); ++i) {
        btVector3 p = s->position[i], v = s->velocity[i];
        if (s->inverseMass[i] <= 0) {
            if (first) set.safe[i] = p;
            continue;
        }
        bool pushed = pushAll(i, p, v);
        if (first) {
            set.safe[i] = p;
            if (!pushed) continue;
        } else {
            if (!pushed) continue;
            if (ColliderDeepInside(set, i, p)) {
                p = set.safe[i];
                v = btVector3(0, 0, 0);
                pushAll(i, p, v);
            }
        }
        s->position[i] = p;
        s->velocity[i] = v;
    }
}

void SoftBodySetColliders(int64_t world, int64_t body, const double* colliders, int64_t count, double particleRadius) {
    PhysWorld* w = FindWorld(world);
    if (!w) return;
    if (count <= 0 || !colliders) {
        w->colliders.erase(body);
        return;
    }
    PhysColliderSet& set = w->colliders[body];
    bool changed = !set.initialised || set.count != count;
    set.count = int(std::min<int64_t>(count, 1 << 20));
    set.radius = float(std::isfinite(particleRadius) ? std::max(particleRadius, 0.0) * kToEngine : 0.0);
    set.targets.assign(size_t(set.count), PhysBoxCollider{});
    for (int j = 0; j < set.count; ++j) {
        const double* in = colliders + j * 17;
        PhysBoxCollider& c = set.targets[size_t(j)];
        for (int k = 0; k < 17; ++k) {
            // Centre, half extents and radii are lengths; the axes are unscaled.
            double scale = (k >= 3 && k < 12) ? 1.0 : kToEngine;
            c.v[k] = std::isfinite(in[k]) ? float(in[k] * scale) : 0.0f;
        }
    }
    if (!changed) return;
    set.previous = set.targets;
    set.excuses.clear();
    if (set.initialised) return;
    set.initialised = true;
    PhysSoftBody* s = w->Soft(body);
    if (!s) return;
    set.excuses.assign(s->Count() * size_t(set.count), 0);
    for (size_t i = 0; i < s->Count(); ++i)
        for (int j = 0; j < set.count; ++j)
            if (BoxColliderDistance(set.targets[size_t(j)], s->position[i]).distance < -0.003125f)
                set.excuses[i * size_t(set.count) + size_t(j)] = 1;
}

}  // namespace CppProject::PhysCore
