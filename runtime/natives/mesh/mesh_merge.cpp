// Merge: welds the selected vertices at their centre or by distance, then
// drops the faces and edges the welding made degenerate or duplicate.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace CppProject {

namespace {

// Cell number of a coordinate; non-finite and huge values are clamped so the
// conversion is always defined.
int64_t CellOf(double x, double cell) {
    const double c = std::floor(x / cell);
    if (!(c > -4e18)) return c != c ? 0 : int64_t(-4e18);
    if (c > 4e18) return int64_t(4e18);
    return int64_t(c);
}

}  // namespace

void MeshApplyMergeMap(EditMesh& mesh, const std::vector<int32_t>& map) {
    for (size_t i = 0; i < mesh.verts.size() && i < map.size(); ++i)
        if (map[i] != int32_t(i)) mesh.verts[i].flags |= FLAG_DELETED;
    auto remap = [&](int32_t v) { return (v >= 0 && size_t(v) < map.size()) ? map[v] : v; };
    for (MeshFace& face : mesh.faces)
        for (int32_t& v : face.verts) v = remap(v);
    for (MeshEdge& e : mesh.edges) {
        e.vert_a = remap(e.vert_a);
        e.vert_b = remap(e.vert_b);
    }
    std::map<std::vector<int32_t>, int32_t> seen;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        std::vector<int32_t> key = mesh.faces[f].verts;
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());
        if (key.size() < 3) continue;
        if (!seen.emplace(std::move(key), int32_t(f)).second) mesh.faces[f].flags |= FLAG_DELETED;
    }
}

int32_t MeshMerge(EditMesh& mesh, int32_t mode, double distance) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> selected = mesh.SelectedVerts();
    if (selected.size() < 2) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    std::vector<int32_t> map(mesh.verts.size());
    for (size_t i = 0; i < map.size(); ++i) map[i] = int32_t(i);
    int32_t merged = 0;

    if (mode == 0) {
        mesh.verts[selected[0]].SetPos(mesh.SelectionCentre(0));
        for (size_t i = 1; i < selected.size(); ++i) map[selected[i]] = selected[0];
        merged = int32_t(selected.size() - 1);
    } else {
        if (!(distance >= 0.0)) distance = 0.0;
        const double cell = std::max(1e-6, distance);
        using Cell = std::array<int64_t, 3>;
        std::map<Cell, std::vector<int32_t>> cells;
        std::vector<Cell> cell_of(mesh.verts.size());
        for (int32_t v : selected) {
            const MeshVert& p = mesh.verts[v];
            cell_of[v] = {CellOf(p.x, cell), CellOf(p.y, cell), CellOf(p.z, cell)};
            cells[cell_of[v]].push_back(v);
        }
        std::vector<uint8_t> done(mesh.verts.size(), 0);
        std::vector<int32_t> near;
        for (int32_t p : selected) {
            if (done[p]) continue;
            near.clear();
            const Cell c = cell_of[p];
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        auto it = cells.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
                        if (it != cells.end()) near.insert(near.end(), it->second.begin(), it->second.end());
                    }
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            const Vec3 pp = mesh.verts[p].Pos();
            for (int32_t q : near) {
                if (q <= p || done[q]) continue;
                if (Vec3Length(mesh.verts[q].Pos() - pp) <= distance) {
                    done[q] = 1;
                    map[q] = p;
                    ++merged;
                }
            }
        }
    }

    if (merged == 0) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();
    MeshApplyMergeMap(mesh, map);
    mesh.Compact();
    MeshFlushFromVertsByMode(mesh);
    return merged;
}

}  // namespace CppProject
