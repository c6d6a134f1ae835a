// Snapping: a projected snapshot of a mesh per id and the screen-space query
// for the vertex, edge or face under the cursor.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace CppProject {

namespace {

struct SnapState {
    std::unique_ptr<EditMesh> mesh;
    std::vector<ScreenVertex> screen;
};

std::map<int64_t, SnapState>& SnapStates() {
    static std::map<int64_t, SnapState> states;
    return states;
}

}  // namespace

int32_t SnapPrepare(int64_t id, const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                    bool occlude, bool exclude_selection) {
    auto copy = std::make_unique<EditMesh>();
    copy->verts = mesh.verts;
    copy->edges = mesh.edges;
    copy->faces = mesh.faces;
    copy->materials = mesh.materials;
    copy->select_mode = mesh.select_mode;
    if (exclude_selection) {
        // The moving part never snaps to itself.
        for (MeshVert& v : copy->verts)
            if (v.flags & FLAG_SELECTED) v.flags |= FLAG_HIDDEN;
        auto selected = [&](int32_t v) {
            return v >= 0 && size_t(v) < copy->verts.size() && (mesh.verts[v].flags & FLAG_SELECTED);
        };
        for (MeshEdge& e : copy->edges)
            if (selected(e.vert_a) || selected(e.vert_b)) e.flags |= FLAG_HIDDEN;
        for (MeshFace& f : copy->faces)
            for (int32_t v : f.verts)
                if (selected(v)) {
                    f.flags |= FLAG_HIDDEN;
                    break;
                }
    }
    const int32_t visible = copy->Project(matrix, width, height, occlude);
    std::vector<ScreenVertex> screen = copy->ProjectVertices(matrix, width, height, IsOrthographic(matrix));
    for (size_t v = 0; v < screen.size(); ++v)
        if (copy->verts[v].flags & FLAG_HIDDEN) screen[v].visible = false;
    SnapState& state = SnapStates()[id];
    state.mesh = std::move(copy);
    state.screen = std::move(screen);
    return visible;
}

SnapHit SnapFind(const EditMesh& mesh, const std::vector<ScreenVertex>& screen, double x, double y, int32_t targets,
                 double radius, bool midpoint) {
    SnapHit hit;
    const size_t nv = mesh.verts.size(), ne = mesh.edges.size();
    if (!mesh.projection_valid || mesh.vert_visible.size() != nv || mesh.edge_visible.size() != ne ||
        screen.size() != nv)
        return hit;
    double best = radius;

    if (targets & 1) {
        int32_t found = -1;
        for (size_t v = 0; v < nv; ++v) {
            if (!mesh.vert_visible[v] || !screen[v].visible) continue;
            const double d = std::hypot(screen[v].x - x, screen[v].y - y);
            if (d < best) {
                best = d;
                found = int32_t(v);
            }
        }
        if (found >= 0) {
            hit.kind = 0;
            hit.index = found;
            hit.point = mesh.verts[found].Pos();
            hit.screen_x = screen[found].x;
            hit.screen_y = screen[found].y;
            hit.depth = screen[found].depth;
            hit.distance = best;
            return hit;
        }
    }

    if (targets & 2) {
        int32_t found = -1;
        for (size_t e = 0; e < ne; ++e) {
            if (!mesh.edge_visible[e]) continue;
            const int32_t ia = mesh.edges[e].vert_a, ib = mesh.edges[e].vert_b;
            if (ia < 0 || ib < 0 || size_t(ia) >= nv || size_t(ib) >= nv) continue;
            const ScreenVertex& A = screen[ia];
            const ScreenVertex& B = screen[ib];
            if (!A.visible || !B.visible) continue;
            double d;
            if (midpoint) {
                const double sum = A.weight + B.weight;
                const double s = std::fabs(sum) < 1e-300 ? 0.5 : A.weight / sum;
                d = std::hypot(A.x + (B.x - A.x) * s - x, A.y + (B.y - A.y) * s - y);
            } else {
                d = PointSegmentDistance(x, y, A.x, A.y, B.x, B.y);
            }
            if (d < best) {
                best = d;
                found = int32_t(e);
            }
        }
        if (found >= 0) {
            const MeshEdge& edge = mesh.edges[found];
            const ScreenVertex& A = screen[edge.vert_a];
            const ScreenVertex& B = screen[edge.vert_b];
            double s = 0.0, t = 0.0;
            if (midpoint) {
                const double sum = A.weight + B.weight;
                s = std::fabs(sum) < 1e-300 ? 0.5 : A.weight / sum;
                t = 0.5;
            } else {
                const double dx = B.x - A.x, dy = B.y - A.y, len2 = dx * dx + dy * dy;
                s = len2 <= 1e-12 ? 0.0 : std::clamp(((x - A.x) * dx + (y - A.y) * dy) / len2, 0.0, 1.0);
                t = PerspectiveEdgeParam(s, A, B);
            }
            const Vec3 pa = mesh.verts[edge.vert_a].Pos(), pb = mesh.verts[edge.vert_b].Pos();
            hit.kind = 1;
            hit.index = found;
            hit.t = t;
            hit.point = pa + (pb - pa) * t;
            hit.screen_x = A.x + (B.x - A.x) * s;
            hit.screen_y = A.y + (B.y - A.y) * s;
            hit.depth = A.depth + (B.depth - A.depth) * s;
            hit.distance = best;
            return hit;
        }
    }

    if (targets & 4) {
        const std::vector<FaceBounds> bounds = mesh.FaceScreenBounds(screen);
        double depth = 0.0;
        Vec3 point;
        const int32_t f = mesh.PickFace(screen, bounds, x, y, depth, point);
        if (f >= 0) {
            hit.kind = 2;
            hit.index = f;
            hit.point = point;
            hit.depth = depth;
            hit.screen_x = x;
            hit.screen_y = y;
            hit.distance = 0.0;
        }
    }
    return hit;
}

SnapHit SnapFindRecorded(int64_t id, double x, double y, int32_t targets, double radius) {
    auto it = SnapStates().find(id);
    if (it == SnapStates().end() || !it->second.mesh) return {};
    return SnapFind(*it->second.mesh, it->second.screen, x, y, targets, radius, false);
}

bool SnapEnd(int64_t id) { return SnapStates().erase(id) > 0; }

}  // namespace CppProject
