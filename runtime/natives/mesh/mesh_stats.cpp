// Topology and size figures of a mesh for the status display and checks.
#include "runtime/natives/mesh/edit_mesh.h"

namespace CppProject {

std::array<double, 14> EditMesh::Stats() {
    RebuildTopology();
    std::array<double, 14> r{};
    r[0] = double(verts.size());
    r[1] = double(edges.size());
    r[2] = double(faces.size());
    for (const MeshVert& v : verts) r[3] += (v.flags & 3) == 1;
    for (const MeshEdge& e : edges) r[4] += (e.flags & 3) == 1;
    for (const MeshFace& f : faces) r[5] += (f.flags & 3) == 1;
    for (size_t i = 0; i < edges.size(); ++i) {
        const auto ef = edge_faces[i];
        if (ef.empty()) {
            r[9] += 1;
        } else if (ef.size() == 1) {
            r[6] += 1;
        } else if (ef.size() >= 3) {
            r[7] += 1;
        } else {
            const MeshEdge& e = edges[i];
            const bool a = faces[size_t(ef[0])].HasSide(e.vert_a, e.vert_b);
            const bool b = faces[size_t(ef[1])].HasSide(e.vert_a, e.vert_b);
            if (a == b) r[12] += 1;
        }
    }
    for (size_t i = 0; i < verts.size(); ++i) r[8] += vert_edges[i].empty();

    std::vector<int32_t> parent(verts.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = int32_t(i);
    auto find = [&](int32_t x) {
        while (parent[size_t(x)] != x) {
            parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
            x = parent[size_t(x)];
        }
        return x;
    };
    for (const MeshEdge& e : edges) {
        int32_t a = find(e.vert_a), b = find(e.vert_b);
        if (a == b) continue;
        if (a < b) parent[size_t(b)] = a;
        else parent[size_t(a)] = b;
    }
    for (size_t i = 0; i < parent.size(); ++i) r[10] += find(int32_t(i)) == int32_t(i);
    r[11] = r[0] - r[1] + r[2];

    double volume = 0.0;
    for (const MeshFace& f : faces) {
        const std::vector<int32_t> tris = TriangulateFace(f);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vec3 p0 = verts[size_t(f.verts[size_t(tris[t])])].Pos();
            const Vec3 p1 = verts[size_t(f.verts[size_t(tris[t + 1])])].Pos();
            const Vec3 p2 = verts[size_t(f.verts[size_t(tris[t + 2])])].Pos();
            volume += Vec3Dot(p0, Vec3Cross(p1, p2)) / 6.0;
        }
    }
    r[13] = volume;
    return r;
}

}  // namespace CppProject
