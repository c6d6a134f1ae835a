// Inset: shrinks selected face regions inward by a thickness, joins them to
// their old outline with a rim of quads and pushes them by a depth.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace CppProject {

void MeshInsetRegion(EditMesh& mesh, const std::vector<int32_t>& list, double thickness, double depth) {
    // Membership by binary search: individual insets call this once per face,
    // so a per-call mask over all faces would make them quadratic.
    std::vector<int32_t> region(list);
    std::sort(region.begin(), region.end());
    auto in_region = [&](int32_t f) { return std::binary_search(region.begin(), region.end(), f); };
    Vec3 sum;
    for (int32_t f : list) sum += mesh.FaceNormal(mesh.faces[f]);
    const Vec3 region_normal = Vec3Normalize(sum);

    std::map<int32_t, std::vector<Vec3>> directions;
    std::vector<std::pair<int32_t, int32_t>> boundary;
    for (int32_t f : list) {
        const Vec3 n = Vec3Normalize(mesh.FaceNormal(mesh.faces[f]));
        const size_t k = mesh.faces[f].verts.size();
        for (size_t i = 0; i < k; ++i) {
            const int32_t a = mesh.faces[f].verts[i], b = mesh.faces[f].verts[(i + 1) % k];
            const int32_t e = mesh.FindEdge(a, b);
            if (e < 0 || size_t(e) >= mesh.edge_faces.size()) continue;
            int in = 0;
            for (int32_t g : mesh.edge_faces[e]) in += in_region(g) ? 1 : 0;
            if (in != 1) continue;
            boundary.emplace_back(f, int32_t(i));
            const Vec3 w = Vec3Normalize(Vec3Cross(n, mesh.verts[b].Pos() - mesh.verts[a].Pos()));
            directions[a].push_back(w);
            directions[b].push_back(w);
        }
    }

    std::map<int32_t, int32_t> inner;
    for (const auto& [f, i] : boundary) {
        const size_t k = mesh.faces[f].verts.size();
        for (int32_t v : {mesh.faces[f].verts[i], mesh.faces[f].verts[(size_t(i) + 1) % k]}) {
            if (inner.count(v)) continue;
            const std::vector<Vec3>& d = directions[v];
            Vec3 offset;
            if (d.size() == 2) {
                // Mitred corner; the divisor floor keeps sharp corners bounded.
                const double s = thickness / std::max(1.0 + Vec3Dot(d[0], d[1]), 0.25);
                offset = (d[0] + d[1]) * s;
            } else {
                Vec3 total;
                for (const Vec3& w : d) total += w;
                offset = thickness * Vec3Normalize(total);
            }
            inner[v] = mesh.AddVert(mesh.verts[v].Pos() + offset, 0);
        }
    }

    std::vector<MeshFace> copies;
    copies.reserve(list.size());
    for (int32_t f : list) {
        MeshFace copy = mesh.faces[f];
        for (size_t c = 0; c < copy.verts.size(); ++c) {
            auto it = inner.find(copy.verts[c]);
            if (it == inner.end()) continue;
            const int32_t v = copy.verts[c];
            double u = 0.0, w = 0.0;
            mesh.CornerUvAt(mesh.faces[f], int32_t(c), mesh.verts[it->second].Pos() - mesh.verts[v].Pos(), u, w);
            copy.verts[c] = it->second;
            copy.uvs[2 * c] = u;
            copy.uvs[2 * c + 1] = w;
        }
        copies.push_back(std::move(copy));
    }
    std::map<int32_t, size_t> copy_of;
    for (size_t i = 0; i < list.size(); ++i) copy_of.emplace(list[i], i);

    for (const auto& [f, i] : boundary) {
        const MeshFace& face = mesh.faces[f];
        const MeshFace& copy = copies[copy_of[f]];
        const size_t k = face.verts.size();
        const size_t j = (size_t(i) + 1) % k;
        const int32_t a = face.verts[i], b = face.verts[j];
        std::vector<double> uvs = {face.uvs[2 * i], face.uvs[2 * i + 1], face.uvs[2 * j], face.uvs[2 * j + 1],
                                   copy.uvs[2 * j], copy.uvs[2 * j + 1], copy.uvs[2 * i], copy.uvs[2 * i + 1]};
        const int32_t material = face.material;
        const uint8_t smooth = face.smooth;
        mesh.AddFace({a, b, inner[b], inner[a]}, uvs, material, smooth, 0);
    }

    for (size_t i = 0; i < list.size(); ++i) {
        MeshFace& face = mesh.faces[list[i]];
        face.verts = copies[i].verts;
        face.uvs = copies[i].uvs;
        face.normals.clear();
    }
    if (depth != 0.0 || std::isnan(depth)) {
        std::vector<uint8_t> moved(mesh.verts.size(), 0);
        for (int32_t f : list) {
            for (int32_t v : mesh.faces[f].verts) {
                if (moved[v]) continue;
                moved[v] = 1;
                mesh.verts[v].SetPos(mesh.verts[v].Pos() + region_normal * depth);
            }
        }
    }
}

int32_t MeshInset(EditMesh& mesh, double thickness, double depth, bool individual) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    if (faces.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();
    if (individual) {
        for (int32_t f : faces) MeshInsetRegion(mesh, {f}, thickness, depth);
    } else {
        MeshInsetRegion(mesh, faces, thickness, depth);
    }
    for (MeshFace& face : mesh.faces) face.flags &= ~uint32_t(FLAG_SELECTED);
    for (int32_t f : faces) mesh.faces[f].flags |= FLAG_SELECTED;
    mesh.Compact();
    mesh.SelectFromFaces();
    return int32_t(faces.size());
}

}  // namespace CppProject
