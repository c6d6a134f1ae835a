// Soft bodies: cloth and ropes as particles joined by distance constraints,
// solved by the layer's own extended position-based solver once per engine
// update, with pins that follow animated targets across substeps, wind with
// turbulence and shelter, and one-way contacts against the rigid bodies.
#include "runtime/natives/physics/phys_internal.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <unordered_map>

namespace CppProject::PhysCore {

namespace {

constexpr btScalar kMaxSoftVelocity = 500;

struct Contact {
    btVector3 normal{0, 0, 1};
    btScalar depth = 0;
    bool any = false;
    void Offer(const btVector3& n, btScalar d) {
        if (d > 0 && (!any || d > depth)) {
            any = true;
            depth = d;
            normal = n;
        }
    }
};

struct NearestTriangle : btTriangleCallback {
    btVector3 p;
    btScalar radius;
    Contact* contact;
    const btTransform* transform;
    void processTriangle(btVector3* v, int, int) override {
        btVector3 a = *transform * v[0], b = *transform * v[1], c = *transform * v[2];
        btVector3 q = ClosestOnTriangle(p, a, b, c);
        btVector3 d = p - q;
        btScalar len = d.length();
        if (len >= radius) return;
        btVector3 n = len > 1e-6f ? d / len : (b - a).cross(c - a);
        if (len <= 1e-6f) {
            if (n.length2() <= 0) return;
            n.normalize();
        }
        contact->Offer(n, radius - len);
    }
    static btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
        btVector3 ab = b - a, ac = c - a, ap = p - a;
        btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
        if (d1 <= 0 && d2 <= 0) return a;
        btVector3 bp = p - b;
        btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
        if (d3 >= 0 && d4 <= d3) return b;
        btScalar vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
        btVector3 cp = p - c;
        btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
        if (d6 >= 0 && d5 <= d6) return c;
        btScalar vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
        btScalar va = d3 * d6 - d5 * d4;
        if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        btScalar denom = 1 / (va + vb + vc);
        return a + ab * (vb * denom) + ac * (vc * denom);
    }
};

// The deepest contact of a particle sphere (centre p, radius r) with a shape
// placed at t.
void Collide(const btCollisionShape* shape, const btTransform& t, const btVector3& p, btScalar r, Contact& contact) {
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 q = t.invXform(p);
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btVector3 c(std::clamp(q.x(), -h.x(), h.x()), std::clamp(q.y(), -h.y(), h.y()), std::clamp(q.z(), -h.z(), h.z()));
        btVector3 d = q - c;
        btScalar len = d.length();
        if (len > 1e-6f) {
            if (len < r) contact.Offer(t.getBasis() * (d / len), r - len);
            return;
        }
        // Inside: out through the nearest face.
        int axis = 0;
        btScalar best = BT_LARGE_FLOAT, sign = 1;
        for (int k = 0; k < 3; ++k) {
            btScalar gap = h[k] - std::fabs(q[k]);
            if (gap < best) {
                best = gap;
                axis = k;
                sign = q[k] >= 0 ? 1 : -1;
            }
        }
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        contact.Offer(t.getBasis() * n, best + r);
        return;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        btVector3 d = p - t.getOrigin();
        btScalar len = d.length(), R = static_cast<const btSphereShape*>(shape)->getRadius();
        if (len < R + r) contact.Offer(len > 1e-6f ? d / len : btVector3(0, 0, 1), R + r - len);
        return;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* capsule = static_cast<const btCapsuleShape*>(shape);
        btVector3 q = t.invXform(p);
        int up = capsule->getUpAxis();
        btVector3 c(0, 0, 0);
        c[up] = std::clamp(q[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
        btVector3 d = q - c;
        btScalar len = d.length(), R = capsule->getRadius();
        if (len < R + r) contact.Offer(t.getBasis() * (len > 1e-6f ? d / len : btVector3(0, 0, 1)), R + r - len);
        return;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            Collide(compound->getChildShape(i), t * compound->getChildTransform(i), p, r, contact);
        return;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        NearestTriangle near;
        near.p = p;
        near.radius = r;
        near.contact = &contact;
        near.transform = &t;
        btVector3 q = t.invXform(p);
        btVector3 reach(r, r, r);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&near, q - reach - btVector3(1, 1, 1) * 1e-4f,
                                                                         q + reach + btVector3(1, 1, 1) * 1e-4f);
        return;
    }
    default:
        break;
    }
    if (!shape->isConvex()) return;
    btSphereShape probe(std::max(r, btScalar(1e-4)));
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(shape), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), p);
    input.m_transformB = t;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    if (out.m_hasResult && out.m_distance < 0) contact.Offer(out.m_normalOnBInWorld, -out.m_distance);
}

void Integrate(PhysWorld& w, PhysBody& body, btScalar h) {
    PhysSoftBody& s = *body.soft;
    btVector3 g = w.gravity * btScalar(body.gravityFactor);
    btScalar keep = std::max<btScalar>(0, 1 - btScalar(body.linearDamping) * h);
    for (size_t i = 0; i < s.Count(); ++i) {
        btVector3& v = s.velocity[i];
        if (s.inverseMass[i] > 0) {
            v = (v + g * h) * keep;
            if (v.length2() > kMaxSoftVelocity * kMaxSoftVelocity) v *= kMaxSoftVelocity / v.length();
        }
        s.previous[i] = s.position[i];
        s.position[i] += v * h;
    }
}

void SolveConstraints(PhysSoftBody& s, btScalar h) {
    std::vector<btScalar> lambda(s.edges.size(), 0);
    btScalar hh = h * h;
    for (int it = 0; it < s.iterations; ++it) {
        for (size_t e = 0; e < s.edges.size(); ++e) {
            const SoftEdge& edge = s.edges[e];
            btScalar wa = s.inverseMass[size_t(edge.a)], wb = s.inverseMass[size_t(edge.b)];
            if (wa + wb <= 0) continue;
            btVector3 d = s.position[size_t(edge.a)] - s.position[size_t(edge.b)];
            btScalar len = d.length();
            if (len <= 1e-9f) continue;
            btScalar alpha = edge.compliance / hh;
            btScalar dl = (-(len - edge.rest) - alpha * lambda[e]) / (wa + wb + alpha);
            lambda[e] += dl;
            btVector3 n = d / len;
            s.position[size_t(edge.a)] += n * (wa * dl);
            s.position[size_t(edge.b)] -= n * (wb * dl);
        }
        for (const SoftTether& t : s.tethers) {
            btVector3 d = s.position[size_t(t.particle)] - s.position[size_t(t.anchor)];
            btScalar len = d.length();
            if (len > t.limit) s.position[size_t(t.particle)] -= d * ((len - t.limit) / len);
        }
    }
}

void CollideParticles(PhysWorld& w, PhysBody& body) {
    PhysSoftBody& s = *body.soft;
    btScalar r = s.radius;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const btVector3& p : s.position) {
        lo.setMin(p);
        hi.setMax(p);
    }
    btVector3 reach(r + 1e-3f, r + 1e-3f, r + 1e-3f);
    lo -= reach;
    hi += reach;
    for (auto& slot : w.bodies) {
        if (!slot || !slot->body) continue;
        if (body.group > 0 && slot->group == body.group) continue;
        btRigidBody& rb = *slot->body;
        btVector3 blo, bhi;
        rb.getAabb(blo, bhi);
        if (!TestAabbAgainstAabb2(lo, hi, blo, bhi)) continue;
        for (size_t i = 0; i < s.Count(); ++i) {
            if (s.inverseMass[i] <= 0) continue;
            btVector3& p = s.position[i];
            if (!TestPointAgainstAabb2(blo - reach, bhi + reach, p)) continue;
            Contact c;
            Collide(rb.getCollisionShape(), rb.getWorldTransform(), p, r, c);
            if (!c.any) continue;
            p += c.normal * c.depth;
            // Friction takes back sliding up to friction × the push.
            btVector3 moved = p - s.previous[i];
            btVector3 slide = moved - c.normal * c.normal.dot(moved);
            btScalar limit = s.friction * c.depth, len = slide.length();
            if (len <= limit) p -= slide;
            else if (len > 0) p -= slide * (limit / len);
        }
    }
}

}  // namespace

int64_t SoftBodyCreate(int64_t world, const double* positions, const double* inverseMasses, int64_t count,
                       const int32_t* triangles, int64_t triangleCount, const int32_t* edges, int64_t edgeCount,
                       const int32_t* bendEdges, int64_t bendEdgeCount, double compliance, double bendCompliance,
                       double vertexRadius) {
    PhysWorld* w = FindWorld(world);
    if (!w || count < 1 || !positions || !inverseMasses) return 0;
    if (int64_t(w->bodies.size()) >= kMaxBodiesPerWorld) return 0;
    auto soft = std::make_unique<PhysSoftBody>();
    PhysSoftBody& s = *soft;
    bool anyFixed = false;
    for (int64_t i = 0; i < count; ++i) {
        PhysVec p{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
        if (!Finite(p)) return 0;
        s.position.push_back(ToEngine(p));
        double m = std::isfinite(inverseMasses[i]) ? std::max(inverseMasses[i], 0.0) : 0.0;
        s.inverseMass.push_back(float(m));
        anyFixed |= m <= 0;
    }
    s.previous = s.position;
    s.velocity.assign(s.position.size(), btVector3(0, 0, 0));
    auto valid = [&](int32_t i) { return i >= 0 && i < count; };
    float stretch = float(std::isfinite(compliance) ? std::max(compliance, 0.0) : 0.0);
    float bend = float(std::isfinite(bendCompliance) ? std::max(bendCompliance, 0.0) : 0.0);
    auto addEdge = [&](int32_t a, int32_t b, float c) {
        if (valid(a) && valid(b) && a != b) s.edges.push_back({a, b, 0, c});
    };
    if (triangles && triangleCount > 0) {
        // Face edges hold the cloth; across each shared edge the two opposite
        // corners are joined, as shear when the shared edge is the diagonal of
        // a quad (the longest edge of both triangles), as bend otherwise.
        std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> opposite;
        for (int64_t t = 0; t < triangleCount; ++t) {
            int32_t v[3] = {triangles[t * 3], triangles[t * 3 + 1], triangles[t * 3 + 2]};
            if (!valid(v[0]) || !valid(v[1]) || !valid(v[2]) || v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
            s.faces.insert(s.faces.end(), {v[0], v[1], v[2]});
            for (int k = 0; k < 3; ++k) {
                int32_t a = v[k], b = v[(k + 1) % 3];
                opposite[{std::min(a, b), std::max(a, b)}].push_back(v[(k + 2) % 3]);
            }
        }
        auto longest = [&](int32_t a, int32_t b, int32_t c) {
            btScalar ab = (s.position[size_t(a)] - s.position[size_t(b)]).length2();
            return ab >= (s.position[size_t(b)] - s.position[size_t(c)]).length2() - 1e-12f &&
                   ab >= (s.position[size_t(a)] - s.position[size_t(c)]).length2() - 1e-12f;
        };
        for (const auto& [key, corners] : opposite) {
            addEdge(key.first, key.second, stretch);
            if (corners.size() != 2 || corners[0] == corners[1]) continue;
            bool diagonal = longest(key.first, key.second, corners[0]) && longest(key.first, key.second, corners[1]);
            addEdge(corners[0], corners[1], diagonal ? stretch : bend);
        }
    }
    for (int64_t e = 0; edges && e < edgeCount; ++e) addEdge(edges[e * 2], edges[e * 2 + 1], stretch);
    for (int64_t e = 0; bendEdges && e < bendEdgeCount; ++e) addEdge(bendEdges[e * 2], bendEdges[e * 2 + 1], bend);
    for (SoftEdge& e : s.edges) e.rest = (s.position[size_t(e.a)] - s.position[size_t(e.b)]).length();
    if (anyFixed && !s.faces.empty()) {
        // Long-range attachments: every free particle stays within 1.05 times
        // its distance to the nearest fixed one.
        for (int32_t i = 0; i < int32_t(count); ++i) {
            if (s.inverseMass[size_t(i)] <= 0) continue;
            int32_t best = -1;
            btScalar bestDistance = BT_LARGE_FLOAT;
            for (int32_t k = 0; k < int32_t(count); ++k) {
                if (s.inverseMass[size_t(k)] > 0) continue;
                btScalar d = (s.position[size_t(i)] - s.position[size_t(k)]).length();
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            if (best >= 0) s.tethers.push_back({i, best, bestDistance * 1.05f});
        }
    }
    s.radius = float(std::isfinite(vertexRadius) ? std::max(vertexRadius, 0.0) * kToEngine : 0.0);
    auto body = std::make_unique<PhysBody>();
    body->soft = std::move(soft);
    body->motionType = 2;
    body->linearDamping = 0.1;
    body->angularDamping = 0;
    w->bodies.push_back(std::move(body));
    return int64_t(w->bodies.size());
}

void SoftBodySetParams(int64_t world, int64_t body, double linearDamping, double gravityFactor, double friction,
                       int64_t iterations) {
    PhysWorld* w = FindWorld(world);
    PhysBody* b = w ? w->Body(body) : nullptr;
    if (!b || !b->soft) return;
    if (std::isfinite(linearDamping)) b->linearDamping = std::max(linearDamping, 0.0);
    if (std::isfinite(gravityFactor)) b->gravityFactor = gravityFactor;
    if (std::isfinite(friction)) b->soft->friction = float(std::max(friction, 0.0));
    b->soft->iterations = int(std::clamp<int64_t>(iterations, 1, kMaxSolverIterations));
}

void SoftBodySetWind(int64_t world, int64_t body, PhysVec wind, double drag, double turbulence, double timeBase,
                     double shelterDistance) {
    PhysWorld* w = FindWorld(world);
    if (!w) return;
    btVector3 v = ToEngine(wind);
    if (!Finite(wind) || !std::isfinite(drag) || v.length2() <= 1e-12f || drag <= 0) {
        w->wind.erase(body);
        return;
    }
    PhysSoftBody* s = w->Soft(body);
    if (!s) {
        w->wind.erase(body);
        return;
    }
    PhysWindState& state = w->wind[body];
    state.wind = v;
    state.drag = drag * 16;
    state.turbulence = std::isfinite(turbulence) ? std::max(turbulence, 0.0) : 0.0;
    state.timeBase = std::isfinite(timeBase) ? timeBase : 0.0;
    state.shelter.assign(s->Count(), 1.0f);
    double reach = std::isfinite(shelterDistance) ? shelterDistance * kToEngine : 0.0;
    if (reach <= 0) return;
    btVector3 upwind = -v.normalized() * btScalar(reach);
    for (size_t i = 0; i < s->Count(); ++i) {
        btVector3 from = s->position[i], to = from + upwind;
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        w->world->rayTest(from, to, ray);
        if (!ray.hasHit()) continue;
        float a = std::clamp((float(ray.m_closestHitFraction) - 0.5f) * 2, 0.0f, 1.0f);
        state.shelter[i] = (3 - 2 * a) * a * a;
    }
}

void SoftBodyGetPositions(int64_t world, int64_t body, double* out, int64_t count) {
    if (!out || count <= 0) return;
    std::fill(out, out + count * 3, 0.0);
    PhysWorld* w = FindWorld(world);
    PhysSoftBody* s = w ? w->Soft(body) : nullptr;
    if (!s) return;
    int64_t n = std::min<int64_t>(count, int64_t(s->Count()));
    for (int64_t i = 0; i < n; ++i) {
        PhysVec p = ToScript(s->position[size_t(i)]);
        out[i * 3] = p.x;
        out[i * 3 + 1] = p.y;
        out[i * 3 + 2] = p.z;
    }
}

void SoftBodySetPins(int64_t world, int64_t body, const int32_t* indices, const double* targets, int64_t count) {
    PhysWorld* w = FindWorld(world);
    if (!w) return;
    count = std::max<int64_t>(count, 0);
    PhysPinSet& set = w->pins[body];
    bool changed = !set.initialised || int64_t(set.indices.size()) != count;
    set.indices.assign(indices, indices + count);
    set.targets.clear();
    for (int64_t i = 0; i < count; ++i) {
        PhysVec t{targets[i * 3], targets[i * 3 + 1], targets[i * 3 + 2]};
        // A non-finite target keeps the pin where it was last asked to be.
        if (!Finite(t)) t = size_t(i) < set.previous.size() ? ToScript(set.previous[size_t(i)]) : PhysVec{};
        set.targets.push_back(ToEngine(t));
    }
    if (changed) set.previous = set.targets;
    set.initialised = true;
}

void SoftBodyPinPass(PhysWorld& w, double fraction, double dt) {
    for (auto& [id, set] : w.pins) {
        PhysSoftBody* s = w.Soft(id);
        if (!s || set.indices.empty()) continue;
        for (size_t i = 0; i < set.indices.size() && i < set.targets.size(); ++i) {
            int32_t v = set.indices[i];
            if (v < 0 || size_t(v) >= s->Count()) continue;  // not a particle of this body
            btVector3 from = set.previous[i], to = set.targets[i];
            s->position[size_t(v)] = from + (to - from) * btScalar(fraction);
            s->velocity[size_t(v)] = (to - from) / btScalar(dt);
        }
    }
}

void SoftBodyWindPass(PhysWorld& w, double h, int substep) {
    std::vector<btVector3> normals;
    for (auto& [id, state] : w.wind) {
        PhysSoftBody* s = w.Soft(id);
        if (!s) continue;
        normals.assign(s->Count(), btVector3(0, 0, 0));
        for (size_t f = 0; f + 2 < s->faces.size(); f += 3) {
            size_t a = size_t(s->faces[f]), b = size_t(s->faces[f + 1]), c = size_t(s->faces[f + 2]);
            btVector3 n = (s->position[b] - s->position[a]).cross(s->position[c] - s->position[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
        double phaseTime = (substep * h + state.timeBase) * 2.3;
        for (size_t i = 0; i < s->Count(); ++i) {
            if (s->inverseMass[i] <= 0 || normals[i].length2() <= 1e-12f) continue;
            double g = i < state.shelter.size() ? state.shelter[i] : 1.0;
            const btVector3& p = s->position[i];
            double phase = std::sin(p.x() * 1.1 + phaseTime + p.y() * 0.8 + p.z() * 0.5);
            btVector3 r = state.wind * btScalar((phase * state.turbulence * 0.35 + 1) * g) - s->velocity[i];
            btVector3 n = normals[i].normalized();
            btVector3 across = n * n.dot(r), along = r - across;
            s->velocity[i] += across * btScalar(std::min(state.drag * across.length() * h, 1.0)) +
                              along * btScalar(std::min(state.drag * 0.1 * along.length() * h, 1.0));
        }
    }
}

void SoftBodyUpdate(PhysWorld& w, btScalar h) {
    for (auto& slot : w.bodies) {
        if (!slot || !slot->soft) continue;
        PhysSoftBody& s = *slot->soft;
        Integrate(w, *slot, h);
        SolveConstraints(s, h);
        CollideParticles(w, *slot);
        for (size_t i = 0; i < s.Count(); ++i)
            if (s.inverseMass[i] > 0) s.velocity[i] = (s.position[i] - s.previous[i]) / h;
    }
}

void SoftBodyStepDone(PhysWorld& w) {
    for (auto& [id, set] : w.pins) set.previous = set.targets;
    for (auto& [id, set] : w.colliders) set.previous = set.targets;
}

SoftBodyInfo SoftBodyDescribe(int64_t world, int64_t body) {
    SoftBodyInfo info;
    PhysWorld* w = FindWorld(world);
    PhysSoftBody* s = w ? w->Soft(body) : nullptr;
    if (!s) return info;
    info.exists = true;
    info.particles = int64_t(s->Count());
    info.edges = int64_t(s->edges.size());
    info.tethers = int64_t(s->tethers.size());
    info.iterations = s->iterations;
    info.windy = w->wind.count(body) != 0;
    return info;
}

}  // namespace CppProject::PhysCore
