// The mesh registry by id, the edge hash map, and the data-model members of
// EditMesh: adjacency rebuild, element appends and materials.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

// --- EdgeMap ---------------------------------------------------------------

void EdgeMap::Clear() {
    keys_.clear();
    values_.clear();
    mask_ = 0;
    count_ = 0;
}

void EdgeMap::Reserve(size_t n) {
    size_t cap = 16;
    while (cap < 2 * n + 2) cap <<= 1;
    keys_.assign(cap, 0);
    values_.assign(cap, -1);
    mask_ = cap - 1;
    count_ = 0;
}

int32_t EdgeMap::Find(EdgeKey key) const {
    if (values_.empty()) return -1;
    size_t i = size_t(EdgeKeyHash(key)) & mask_;
    while (true) {
        int32_t v = values_[i];
        if (v < 0) return -1;
        if (keys_[i] == key) return v;
        i = (i + 1) & mask_;
    }
}

void EdgeMap::Grow() {
    std::vector<EdgeKey> old_keys = std::move(keys_);
    std::vector<int32_t> old_values = std::move(values_);
    size_t cap = old_keys.empty() ? 16 : old_keys.size() * 2;
    keys_.assign(cap, 0);
    values_.assign(cap, -1);
    mask_ = cap - 1;
    for (size_t j = 0; j < old_keys.size(); ++j) {
        if (old_values[j] < 0) continue;
        size_t i = size_t(EdgeKeyHash(old_keys[j])) & mask_;
        while (values_[i] >= 0) i = (i + 1) & mask_;
        keys_[i] = old_keys[j];
        values_[i] = old_values[j];
    }
}

bool EdgeMap::Insert(EdgeKey key, int32_t value) {
    if (values_.empty() || (count_ + 1) * 2 > values_.size()) Grow();
    size_t i = size_t(EdgeKeyHash(key)) & mask_;
    while (values_[i] >= 0) {
        if (keys_[i] == key) return false;
        i = (i + 1) & mask_;
    }
    keys_[i] = key;
    values_[i] = value;
    ++count_;
    return true;
}

// --- Adjacency -------------------------------------------------------------

void EditMesh::RebuildTopology() {
    if (topology_valid) return;
    const size_t nv = verts.size(), ne = edges.size(), nf = faces.size();

    edge_lookup.Reserve(2 * ne + 1);
    for (size_t i = 0; i < ne; ++i)
        edge_lookup.Insert(EdgeKeyOf(edges[i].vert_a, edges[i].vert_b), int32_t(i));

    // vert_edges: counted, then filled, in edge order.
    vert_edges.offsets.assign(nv + 1, 0);
    for (const MeshEdge& e : edges) {
        if (size_t(uint32_t(e.vert_a)) < nv) ++vert_edges.offsets[size_t(e.vert_a) + 1];
        if (e.vert_b != e.vert_a && size_t(uint32_t(e.vert_b)) < nv) ++vert_edges.offsets[size_t(e.vert_b) + 1];
    }
    for (size_t i = 0; i < nv; ++i) vert_edges.offsets[i + 1] += vert_edges.offsets[i];
    vert_edges.items.resize(size_t(vert_edges.offsets[nv]));
    {
        std::vector<int64_t> fill(vert_edges.offsets.begin(), vert_edges.offsets.end() - 1);
        for (size_t i = 0; i < ne; ++i) {
            const MeshEdge& e = edges[i];
            if (size_t(uint32_t(e.vert_a)) < nv) vert_edges.items[size_t(fill[size_t(e.vert_a)]++)] = int32_t(i);
            if (e.vert_b != e.vert_a && size_t(uint32_t(e.vert_b)) < nv)
                vert_edges.items[size_t(fill[size_t(e.vert_b)]++)] = int32_t(i);
        }
    }

    // Side edges per corner, looked up once for both passes.
    size_t corners = 0;
    for (const MeshFace& f : faces) corners += f.verts.size();
    std::vector<int32_t> side_edge(corners, -1);
    {
        size_t c = 0;
        for (const MeshFace& f : faces) {
            const size_t n = f.verts.size();
            for (size_t j = 0; j < n; ++j, ++c) side_edge[c] = edge_lookup.Find(EdgeKeyOf(f.verts[j], f.verts[(j + 1) % n]));
        }
    }

    // vert_faces and edge_faces: a face is entered once per list even when it
    // touches the element at several corners in a row.
    std::vector<int32_t> last_v(nv, -1), last_e(ne, -1);
    vert_faces.offsets.assign(nv + 1, 0);
    edge_faces.offsets.assign(ne + 1, 0);
    {
        size_t c = 0;
        for (size_t fi = 0; fi < nf; ++fi) {
            const MeshFace& f = faces[fi];
            for (size_t j = 0; j < f.verts.size(); ++j, ++c) {
                size_t v = size_t(uint32_t(f.verts[j]));
                if (v < nv && last_v[v] != int32_t(fi)) { last_v[v] = int32_t(fi); ++vert_faces.offsets[v + 1]; }
                int32_t e = side_edge[c];
                if (e >= 0 && last_e[size_t(e)] != int32_t(fi)) { last_e[size_t(e)] = int32_t(fi); ++edge_faces.offsets[size_t(e) + 1]; }
            }
        }
    }
    for (size_t i = 0; i < nv; ++i) vert_faces.offsets[i + 1] += vert_faces.offsets[i];
    for (size_t i = 0; i < ne; ++i) edge_faces.offsets[i + 1] += edge_faces.offsets[i];
    vert_faces.items.resize(size_t(vert_faces.offsets[nv]));
    edge_faces.items.resize(size_t(edge_faces.offsets[ne]));
    std::fill(last_v.begin(), last_v.end(), -1);
    std::fill(last_e.begin(), last_e.end(), -1);
    {
        std::vector<int64_t> fill_v(vert_faces.offsets.begin(), vert_faces.offsets.end() - 1);
        std::vector<int64_t> fill_e(edge_faces.offsets.begin(), edge_faces.offsets.end() - 1);
        size_t c = 0;
        for (size_t fi = 0; fi < nf; ++fi) {
            const MeshFace& f = faces[fi];
            for (size_t j = 0; j < f.verts.size(); ++j, ++c) {
                size_t v = size_t(uint32_t(f.verts[j]));
                if (v < nv && last_v[v] != int32_t(fi)) { last_v[v] = int32_t(fi); vert_faces.items[size_t(fill_v[v]++)] = int32_t(fi); }
                int32_t e = side_edge[c];
                if (e >= 0 && last_e[size_t(e)] != int32_t(fi)) {
                    last_e[size_t(e)] = int32_t(fi);
                    edge_faces.items[size_t(fill_e[size_t(e)]++)] = int32_t(fi);
                }
            }
        }
    }
    topology_valid = 1;
}

int32_t EditMesh::FindEdge(int32_t a, int32_t b) {
    RebuildTopology();
    return edge_lookup.Find(EdgeKeyOf(a, b));
}

void EditMesh::SnapshotLooseEdges() {
    RebuildTopology();
    edge_was_loose.assign(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i) edge_was_loose[i] = edge_faces[i].empty() ? 1 : 0;
}

int32_t EditMesh::AddVert(Vec3 position, int32_t flags) {
    verts.push_back({position.x, position.y, position.z, flags});
    return int32_t(verts.size() - 1);
}

void EditMesh::AddEdge(int32_t a, int32_t b, int32_t flags) {
    edges.push_back({a, b, flags | EDGE_KEEP_LOOSE});
}

int32_t EditMesh::AddMaterial(const std::string& name) {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i] == name) return int32_t(i);
    materials.push_back(name);
    return int32_t(materials.size() - 1);
}

int32_t EditMesh::EnsureMaterial() {
    if (materials.empty()) materials.emplace_back();
    return 0;
}

void EditMesh::Clear() {
    EditMesh fresh;
    fresh.select_mode = select_mode;
    fresh.undo_stack = std::move(undo_stack);
    fresh.redo_stack = std::move(redo_stack);
    *this = std::move(fresh);
}

std::string& MeshCoreLastError() {
    static std::string text;
    return text;
}

// --- Registry --------------------------------------------------------------

EditMeshRegistry& EditMeshRegistry::Global() {
    static EditMeshRegistry registry;
    return registry;
}

int64_t EditMeshRegistry::Create() { return Add(std::make_unique<EditMesh>()); }

int64_t EditMeshRegistry::Add(std::unique_ptr<EditMesh> mesh) {
    int64_t id = next_id_++;
    meshes_[id] = std::move(mesh);
    return id;
}

int64_t EditMeshRegistry::Copy(int64_t id) {
    const EditMesh* src = Find(id);
    if (!src) return -1;
    auto copy = std::make_unique<EditMesh>(*src);
    copy->undo_stack.clear();
    copy->redo_stack.clear();
    copy->InvalidateTopology();
    return Add(std::move(copy));
}

EditMesh* EditMeshRegistry::Find(int64_t id) const {
    auto it = meshes_.find(id);
    return it == meshes_.end() ? nullptr : it->second.get();
}

bool EditMeshRegistry::Destroy(int64_t id) { return meshes_.erase(id) > 0; }

EditMesh* FindEditMesh(int64_t id) { return EditMeshRegistry::Global().Find(id); }

}  // namespace CppProject
