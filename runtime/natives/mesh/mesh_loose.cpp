// Loose parts: numbers the sets of vertices joined by edges.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>

namespace CppProject {

std::vector<int32_t> MeshLooseParts(EditMesh& mesh, int32_t& count) {
    mesh.EnsureTopology();
    const size_t n = mesh.verts.size();
    std::vector<int32_t> parent(n);
    for (size_t i = 0; i < n; ++i) parent[i] = int32_t(i);
    auto find = [&](int32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };
    for (const MeshEdge& e : mesh.edges) {
        if (e.vert_a < 0 || e.vert_b < 0 || size_t(e.vert_a) >= n || size_t(e.vert_b) >= n) continue;
        const int32_t ra = find(e.vert_a), rb = find(e.vert_b);
        // The root of a part is always its lowest vertex index.
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    std::vector<int32_t> label(n, -1), part(n, 0);
    count = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = find(int32_t(i));
        if (label[r] < 0) label[r] = count++;
        part[i] = label[r];
    }
    return part;
}

}  // namespace CppProject
