// The mesh registry by id, the edge hash map, and the data-model members of
// EditMesh: adjacency rebuild, element appends and materials.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace CppProject {

// --- EdgeMap ---------------------------------------------------------------

void* LargeTableAllocateBytes(size_t bytes) {
    constexpr size_t kHuge = size_t(2) << 20;
    void* p = nullptr;
    if (bytes >= kHuge) {
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, rounded);
#ifdef __linux__
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
#endif
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void EdgeMap::Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
}

void EdgeMap::Reserve(size_t n) {
    // At most three quarters full.
    size_t cap = 16;
    while (cap * 3 < n * 4 + 4) cap <<= 1;
    Allocate(cap);
    count_ = 0;
}

void EdgeMap::Allocate(size_t capacity) {
    slots_.assign(capacity, Slot{0, -1});
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
}

int32_t EdgeMap::Find(EdgeKey key) const {
    if (slots_.empty()) return -1;
    size_t i = Home(key);
    while (true) {
        const Slot& s = slots_[i];
        if (s.value < 0) return -1;
        if (s.key == key) return s.value;
        i = (i + 1) & mask_;
    }
}

void EdgeMap::Grow() {
    std::vector<Slot, LargeTableAllocator<Slot>> old = std::move(slots_);
    Allocate(old.empty() ? 16 : old.size() * 2);
    for (const Slot& s : old) {
        if (s.value < 0) continue;
        size_t i = Home(s.key);
        while (slots_[i].value >= 0) i = (i + 1) & mask_;
        slots_[i] = s;
    }
}

int32_t& EdgeMap::FindOrInsert(EdgeKey key, int32_t value) {
    if (slots_.empty() || (count_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t i = Home(key);
    while (slots_[i].value >= 0) {
        if (slots_[i].key == key) return slots_[i].value;
        i = (i + 1) & mask_;
    }
    slots_[i] = {key, value};
    ++count_;
    return slots_[i].value;
}

int32_t* EdgeMap::FindSlot(EdgeKey key) {
    if (slots_.empty()) return nullptr;
    size_t i = Home(key);
    while (true) {
        Slot& s = slots_[i];
        if (s.value < 0) return nullptr;
        if (s.key == key) return &s.value;
        i = (i + 1) & mask_;
    }
}

bool EdgeMap::Insert(EdgeKey key, int32_t value) {
    const size_t before = count_;
    FindOrInsert(key, value);
    return count_ != before;
}

// --- Adjacency -------------------------------------------------------------

// Edge lists up to this length are scanned rather than looked up.
constexpr size_t kShortEdgeList = 16;

void EditMesh::RebuildTopology() {
    if (topology_valid) return;
    const size_t nv = verts.size(), ne = edges.size(), nf = faces.size();

    edge_lookup_.Clear();
    edge_lookup_built_ = 0;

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

    // Side edges per corner, looked up once for both passes. A short list of
    // edges at the corner's vertex is scanned in edge order (the lowest index
    // wins, as in the lookup); long lists go through the hash map.
    size_t corners = 0;
    for (const MeshFace& f : faces) corners += f.verts.size();
    std::vector<int32_t> side_edge(corners, -1);
    {
        size_t c = 0;
        for (const MeshFace& f : faces) {
            const size_t n = f.verts.size();
            for (size_t j = 0; j < n; ++j, ++c) {
                const int32_t a = f.verts[j], b = f.verts[(j + 1) % n];
                if (size_t(uint32_t(a)) >= nv) continue;
                const auto around = vert_edges[size_t(a)];
                if (around.size() > kShortEdgeList) {
                    BuildEdgeLookup();
                    side_edge[c] = edge_lookup_.Find(EdgeKeyOf(a, b));
                    continue;
                }
                for (int32_t e : around) {
                    const MeshEdge& ed = edges[size_t(e)];
                    if ((ed.vert_a == a && ed.vert_b == b) || (ed.vert_a == b && ed.vert_b == a)) {
                        side_edge[c] = e;
                        break;
                    }
                }
            }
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

const EdgeMap& EditMesh::EdgeLookup() {
    RebuildTopology();
    BuildEdgeLookup();
    return edge_lookup_;
}

void EditMesh::BuildEdgeLookup() {
    if (!edge_lookup_built_) {
        const size_t ne = edges.size();
        edge_lookup_.Reserve(ne + 1);
        constexpr size_t kAhead = 16;
        for (size_t i = 0; i < ne; ++i) {
            if (i + kAhead < ne) edge_lookup_.Prefetch(EdgeKeyOf(edges[i + kAhead].vert_a, edges[i + kAhead].vert_b));
            edge_lookup_.Insert(EdgeKeyOf(edges[i].vert_a, edges[i].vert_b), int32_t(i));
        }
        edge_lookup_built_ = 1;
    }
}

int32_t EditMesh::FindEdge(int32_t a, int32_t b) {
    RebuildTopology();
    // The lists describe the vertices as they were when they were built.
    const size_t nv = vert_edges.size();
    if (a < 0 || b < 0 || size_t(a) >= nv || size_t(b) >= nv) return -1;
    // The shorter of the two lists holds the edge if any; vert_edges runs in
    // edge order, so the first match is the lowest index.
    const auto la = vert_edges[size_t(a)], lb = vert_edges[size_t(b)];
    const auto list = la.size() <= lb.size() ? la : lb;
    if (list.size() > kShortEdgeList) {
        BuildEdgeLookup();
        return edge_lookup_.Find(EdgeKeyOf(a, b));
    }
    for (int32_t e : list) {
        const MeshEdge& ed = edges[size_t(e)];
        if ((ed.vert_a == a && ed.vert_b == b) || (ed.vert_a == b && ed.vert_b == a)) return e;
    }
    return -1;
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
