// Mirror of the selection across an axis plane, in place or as a copy that
// shares the vertices lying on the plane.
#include "runtime/natives/mesh/mesh_ops.h"

#include <cmath>

namespace CppProject {

namespace {

double& AxisOf(MeshVert& v, int32_t axis) { return axis <= 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

int32_t MeshMirror(EditMesh& mesh, int32_t axis, double centre, bool duplicate, double threshold) {
    if (!duplicate) {
        const std::vector<int32_t> verts = mesh.SelectedVerts();
        for (int32_t v : verts) {
            double& c = AxisOf(mesh.verts[v], axis);
            c = 2.0 * centre - c;
        }
        for (int32_t f : mesh.SelectedFaces()) mesh.faces[f].Flip();
        mesh.ClearCustomNormals();
        mesh.InvalidateTopology();
        return int32_t(verts.size());
    }

    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> verts = mesh.SelectedVerts();
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    const std::vector<int32_t> edges = mesh.SelectedEdges();
    if (verts.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();
    std::vector<int32_t> partner(mesh.verts.size(), -1);
    for (int32_t v : verts) {
        const double c = AxisOf(mesh.verts[v], axis);
        if (std::fabs(c - centre) <= threshold) {
            partner[v] = v;
        } else {
            MeshVert copy = mesh.verts[v];
            AxisOf(copy, axis) = 2.0 * centre - c;
            partner[v] = mesh.AddVert(copy.Pos(), FLAG_SELECTED);
        }
    }
    // A corner outside the vertex selection (hidden) keeps its own vertex.
    auto mirrored = [&](int32_t v) { return partner[v] >= 0 ? partner[v] : v; };
    for (int32_t f : faces) {
        MeshFace copy = mesh.faces[f];
        for (int32_t& v : copy.verts) v = mirrored(v);
        copy.Flip();
        copy.flags = FLAG_SELECTED;
        mesh.faces.push_back(std::move(copy));
    }
    for (int32_t e : edges) {
        if (!mesh.edge_faces[e].empty()) continue;
        mesh.AddEdge(mirrored(mesh.edges[e].vert_a), mirrored(mesh.edges[e].vert_b), FLAG_SELECTED);
    }
    mesh.Compact();
    MeshFlushFromVertsByMode(mesh);
    return int32_t(verts.size());
}

}  // namespace CppProject
