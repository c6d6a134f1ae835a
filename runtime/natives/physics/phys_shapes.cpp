// Physics shapes: the process-wide registry, primitives, convex hulls,
// triangle meshes, placed copies and compounds. Shapes are shared: a body or
// compound keeps its shape alive after the shape's id is freed.
#include "runtime/natives/physics/phys_internal.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <unordered_map>

namespace CppProject::PhysCore {

namespace {

std::unordered_map<int64_t, ShapePtr> g_shapes;
std::unordered_map<int64_t, std::vector<ShapePtr>> g_pending;
int64_t g_nextShape = 1;

int64_t Register(ShapePtr s) {
    int64_t id = g_nextShape++;
    g_shapes[id] = std::move(s);
    return id;
}

ShapePtr Bare(btCollisionShape* shape) {
    auto s = std::make_shared<ShapeRef>();
    s->shape.reset(shape);
    return s;
}

// A copy of inner placed at a position and rotation (engine units).
ShapePtr Placed(ShapePtr inner, const btTransform& t) {
    auto s = std::make_shared<ShapeRef>();
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(t, inner->shape.get());
    s->shape = std::move(compound);
    s->children.push_back(std::move(inner));
    return s;
}

// Registers the shape, wrapped in a placed copy when the offset or rotation
// is not the identity.
int64_t MakeShape(ShapePtr shape, PhysVec offset, const btQuaternion& rotation) {
    if (!Finite(offset)) return 0;
    btVector3 o = ToEngine(offset);
    btQuaternion d = rotation - btQuaternion::getIdentity();
    if (o.length2() <= 1e-12f && d.length2() <= 1e-12f) return Register(std::move(shape));
    return Register(Placed(std::move(shape), btTransform(rotation, o)));
}

btScalar Size(double v, double scale = kToEngine) { return std::max(btScalar(std::fabs(v) * scale), btScalar(0.001)); }

}  // namespace

ShapePtr FindShape(int64_t id) {
    auto it = g_shapes.find(id);
    return it == g_shapes.end() ? nullptr : it->second;
}

bool ShapeExists(int64_t shape) { return g_shapes.count(shape) != 0; }

int64_t ShapeBox(PhysVec halfExtents, PhysVec offset) {
    StartUp();
    if (!Finite(halfExtents)) return 0;
    btVector3 h(Size(halfExtents.x), Size(halfExtents.y), Size(halfExtents.z));
    btScalar radius = std::min(btScalar(0.5) * std::min({h.x(), h.y(), h.z()}), btScalar(0.05));
    auto* box = new btBoxShape(h);
    box->setMargin(radius);
    return MakeShape(Bare(box), offset, btQuaternion::getIdentity());
}

int64_t ShapeSphere(double radius, PhysVec offset) {
    StartUp();
    if (!Finite(radius)) return 0;
    return MakeShape(Bare(new btSphereShape(Size(radius))), offset, btQuaternion::getIdentity());
}

int64_t ShapeCapsule(double halfHeight, double radius, int64_t axis, PhysVec offset) {
    StartUp();
    if (!Finite(halfHeight) || !Finite(radius)) return 0;
    // The capsule lies along Y; axis 0 turns it onto X, axis 2 onto Z.
    btQuaternion rotation = btQuaternion::getIdentity();
    if (axis == 0) rotation = btQuaternion(0, 0, -0.70710677f, 0.70710677f);
    else if (axis == 2) rotation = btQuaternion(0.70710677f, 0, 0, 0.70710677f);
    auto* capsule = new btCapsuleShape(Size(radius), 2 * Size(halfHeight));
    return MakeShape(Bare(capsule), offset, rotation);
}

int64_t ShapeConvexHull(const double* points, int64_t count, PhysVec offset) {
    StartUp();
    if (!points || count < 4) return 0;
    std::vector<btScalar> p(size_t(count) * 3);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int64_t i = 0; i < count * 3; ++i) {
        if (!std::isfinite(points[i])) return 0;
        p[size_t(i)] = btScalar(points[i] * kToEngine);
    }
    for (int64_t i = 0; i < count; ++i) {
        btVector3 v(p[size_t(i * 3)], p[size_t(i * 3 + 1)], p[size_t(i * 3 + 2)]);
        lo.setMin(v);
        hi.setMax(v);
    }
    btVector3 extent = hi - lo;
    btScalar radius = std::clamp(std::min({extent.x(), extent.y(), extent.z()}) * btScalar(0.25), btScalar(0), btScalar(0.05));
    // The engine rounds a hull by its margin outward; the points are pulled in
    // by the same amount so the rounded hull keeps the given size.
    btConvexHullComputer hull;
    btScalar shrunk = radius > 0 ? hull.compute(p.data(), sizeof(btScalar) * 3, int(count), radius, 0)
                                 : hull.compute(p.data(), sizeof(btScalar) * 3, int(count), 0, 0);
    if (shrunk < 0 || hull.vertices.size() < 3) return 0;
    if (radius > 0 && hull.vertices.size() < 4) return 0;
    auto* shape = new btConvexHullShape();
    for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    shape->recalcLocalAabb();
    shape->setMargin(radius);
    return MakeShape(Bare(shape), offset, btQuaternion::getIdentity());
}

int64_t ShapeMesh(const float* vertices, int64_t vertexCount, const int32_t* triangles, int64_t triangleCount) {
    StartUp();
    if (!vertices || !triangles || vertexCount < 1 || triangleCount < 1) return 0;
    auto s = std::make_shared<ShapeRef>();
    s->vertices.reserve(size_t(vertexCount) * 3);
    for (int64_t i = 0; i < vertexCount * 3; ++i) {
        if (!std::isfinite(vertices[i])) return 0;
        s->vertices.push_back(float(vertices[i] * kToEngine));
    }
    // Triangles naming a vertex that does not exist, or one vertex twice, are
    // dropped.
    for (int64_t t = 0; t < triangleCount; ++t) {
        int32_t a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        if (a == b || b == c || a == c) continue;
        s->indices.insert(s->indices.end(), {a, b, c});
    }
    if (s->indices.empty()) return 0;
    btIndexedMesh part;
    part.m_numTriangles = int(s->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int32_t);
    part.m_numVertices = int(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(part, PHY_INTEGER);
    s->shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    s->mesh = std::move(array);
    return Register(std::move(s));
}

int64_t ShapeTransform(int64_t shape, const PhysMatrix& matrix) {
    ShapePtr inner = FindShape(shape);
    if (!inner || !Finite(matrix)) return 0;
    return Register(Placed(std::move(inner), PlacementFromMatrix(matrix)));
}

int64_t ShapeCompoundBegin() {
    StartUp();
    int64_t id = g_nextShape++;
    g_pending[id];
    return id;
}

void ShapeCompoundAdd(int64_t compound, int64_t shape) {
    auto it = g_pending.find(compound);
    ShapePtr member = FindShape(shape);
    if (it == g_pending.end() || !member) return;
    it->second.push_back(std::move(member));
}

int64_t ShapeCompoundEnd(int64_t compound) {
    auto it = g_pending.find(compound);
    if (it == g_pending.end()) return 0;
    std::vector<ShapePtr> members = std::move(it->second);
    g_pending.erase(it);
    if (members.size() < 2) return 0;
    auto s = std::make_shared<ShapeRef>();
    auto shape = std::make_unique<btCompoundShape>(true, int(members.size()));
    for (const ShapePtr& m : members) shape->addChildShape(btTransform::getIdentity(), m->shape.get());
    s->shape = std::move(shape);
    s->children = std::move(members);
    g_shapes[compound] = std::move(s);
    return compound;
}

void ShapeFree(int64_t shape) {
    g_shapes.erase(shape);
    g_pending.erase(shape);
}

}  // namespace CppProject::PhysCore
