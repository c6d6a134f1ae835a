// Mesh script functions: creating, copying and destroying meshes, reading and
// writing single elements, materials and edge marks, and whole meshes as ten
// arrays of numbers.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_scripts.h"

#include <unordered_set>

namespace CppProject {

namespace {

bool InRange(int64_t index, size_t count) { return index >= 0 && uint64_t(index) < count; }

ArrType Reals(std::initializer_list<double> values) {
    ArrType out;
    for (double v : values) out.Push(VarType(v));
    return out;
}

double Bit(int64_t flags, int64_t bit) { return (flags & bit) ? 1.0 : 0.0; }

std::string Utf8(const StringType& text) { return text.ToQString().toStdString(); }

}  // namespace

// ---------------------------------------------------------------------------
// Lifecycle.

int64_t mesh_edit_create() { return EditMeshRegistry::Global().Create(); }

bool mesh_edit_destroy(int64_t id) { return EditMeshRegistry::Global().Destroy(id); }

bool mesh_edit_exists(int64_t id) { return FindEditMesh(id) != nullptr; }

bool mesh_edit_clear(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return false;
    mesh->Clear();
    return true;
}

int64_t mesh_edit_copy(int64_t id) { return EditMeshRegistry::Global().Copy(id); }

ArrType mesh_edit_stats(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    for (double v : mesh->Stats()) out.Push(VarType(v));
    return out;
}

// ---------------------------------------------------------------------------
// Elements.

ArrType mesh_edit_vert_get(int64_t id, int64_t vertex) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(vertex, mesh->verts.size())) return ArrType();
    const MeshVert& v = mesh->verts[size_t(vertex)];
    ArrType out = VertexToArray(v);
    out.Push(VarType(Bit(v.flags, FLAG_SELECTED)));
    out.Push(VarType(Bit(v.flags, FLAG_HIDDEN)));
    return out;
}

bool mesh_edit_vert_set(int64_t id, int64_t vertex, double x, double y, double z) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(vertex, mesh->verts.size())) return false;
    mesh->verts[size_t(vertex)].SetPos({x, y, z});
    mesh->ClearCustomNormals();
    mesh->projection_valid = 0;
    return true;
}

int64_t mesh_edit_add_vert(int64_t id, double x, double y, double z) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return -1;
    const int32_t index = mesh->AddVert({x, y, z}, 0);
    mesh->InvalidateTopology();
    return index;
}

int64_t mesh_edit_add_face(int64_t id, const ArrType& corners, const ArrType& uvs, int64_t material) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || corners.length <= 2) return -1;
    std::vector<int32_t> verts;
    verts.reserve(size_t(corners.length));
    for (int64_t i = 0; i < corners.length; ++i) {
        const int64_t v = corners.data[i].ToInt();
        if (!InRange(v, mesh->verts.size())) return -1;
        verts.push_back(int32_t(v));
    }
    std::vector<double> uv = ArrayToReals(uvs);
    if (uv.size() != 2 * verts.size()) uv.clear();
    int32_t mat = 0;
    if (InRange(material, mesh->materials.size())) {
        mat = int32_t(material);
    } else {
        mesh->EnsureMaterial();
    }
    const size_t before = mesh->faces.size();
    mesh->SnapshotLooseEdges();
    mesh->AddFace(verts, uv, mat, 0, 0);
    mesh->Compact();
    if (mesh->faces.size() > before) return int64_t(mesh->faces.size()) - 1;
    return -1;
}

ArrType mesh_edit_edge_get(int64_t id, int64_t edge) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(edge, mesh->edges.size())) return ArrType();
    mesh->RebuildTopology();
    const MeshEdge& e = mesh->edges[size_t(edge)];
    return Reals({double(e.vert_a), double(e.vert_b), Bit(e.flags, FLAG_SELECTED), Bit(e.flags, FLAG_HIDDEN),
                  Bit(e.flags, EDGE_SEAM), Bit(e.flags, EDGE_SHARP), double(mesh->edge_faces[size_t(edge)].size())});
}

ArrType mesh_edit_face_get(int64_t id, int64_t face) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(face, mesh->faces.size())) return ArrType();
    const MeshFace& f = mesh->faces[size_t(face)];
    ArrType out = Reals({double(f.material), double(f.smooth), Bit(f.flags, FLAG_SELECTED),
                         Bit(f.flags, FLAG_HIDDEN), double(f.has_uv)});
    out.Push(VarType(FaceVertsToArray(f)));
    ArrType uvs;
    for (double v : f.uvs) uvs.Push(VarType(v));
    out.Push(VarType(std::move(uvs)));
    return out;
}

bool mesh_edit_face_uv_set(int64_t id, int64_t face, int64_t corner, double u, double v) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(face, mesh->faces.size())) return false;
    MeshFace& f = mesh->faces[size_t(face)];
    if (!InRange(corner, f.verts.size()) || f.uvs.size() < 2 * f.verts.size()) return false;
    f.uvs[2 * size_t(corner)] = u;
    f.uvs[2 * size_t(corner) + 1] = v;
    f.has_uv = 1;
    return true;
}

ArrType mesh_edit_face_flags(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    out.Reserve(int64_t(mesh->faces.size()));
    for (const MeshFace& f : mesh->faces)
        out.Push(VarType(Bit(f.flags, FLAG_SELECTED) + 2 * Bit(f.flags, FLAG_HIDDEN) + 4.0 * f.has_uv));
    return out;
}

ArrType mesh_edit_edge_flags(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    out.Reserve(int64_t(mesh->edges.size()));
    for (const MeshEdge& e : mesh->edges) out.Push(VarType(double(e.flags & 15)));
    return out;
}

int64_t mesh_edit_uvs_set(int64_t id, const ArrType& faces, const ArrType& uvs) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    const std::vector<double> values = ArrayToReals(uvs);
    size_t p = 0;
    int64_t count = 0;
    for (int64_t i = 0; i < faces.length; ++i) {
        const int64_t index = faces.data[i].ToInt();
        if (!InRange(index, mesh->faces.size())) break;
        MeshFace& f = mesh->faces[size_t(index)];
        const size_t need = f.uvs.size();
        if (need > values.size() - p) break;
        std::copy(values.begin() + std::ptrdiff_t(p), values.begin() + std::ptrdiff_t(p + need), f.uvs.begin());
        f.has_uv = 1;
        p += need;
        ++count;
    }
    return count;
}

ArrType mesh_edit_selected(int64_t id, int64_t kind) {
    const EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    const std::vector<int32_t> list =
        kind == 0 ? mesh->SelectedVerts() : kind == 1 ? mesh->SelectedEdges() : mesh->SelectedFaces();
    out.Reserve(int64_t(list.size()));
    for (int32_t i : list) out.Push(VarType(double(i)));
    return out;
}

ArrType mesh_edit_active(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return Reals({-1.0, -1.0});
    return Reals({double(mesh->active_kind), double(mesh->active_index)});
}

// ---------------------------------------------------------------------------
// Materials and marks.

ArrType mesh_edit_materials(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    for (const std::string& name : mesh->materials)
        out.Push(VarType(StringType::FromQString(QString::fromStdString(name))));
    return out;
}

int64_t mesh_edit_material_add(int64_t id, StringType name) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return -1;
    return mesh->AddMaterial(Utf8(name));
}

bool mesh_edit_material_rename(int64_t id, int64_t material, StringType name) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(material, mesh->materials.size())) return false;
    const std::string text = Utf8(name);
    for (size_t other = 0; other < mesh->materials.size(); ++other) {
        if (int64_t(other) == material || mesh->materials[other] != text) continue;
        for (MeshFace& f : mesh->faces)
            if (f.material == material) f.material = int32_t(other);
        return true;
    }
    mesh->materials[size_t(material)] = text;
    return true;
}

int64_t mesh_edit_set_material(int64_t id, int64_t material) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(material, mesh->materials.size())) return 0;
    int64_t changed = 0;
    for (int32_t f : mesh->SelectedFaces()) {
        MeshFace& face = mesh->faces[size_t(f)];
        if (face.material == material) continue;
        face.material = int32_t(material);
        ++changed;
    }
    return changed;
}

int64_t mesh_edit_set_smooth(int64_t id, bool smooth) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    const uint8_t value = smooth ? 1 : 0;
    int64_t changed = 0;
    for (int32_t f : mesh->SelectedFaces()) {
        MeshFace& face = mesh->faces[size_t(f)];
        if (face.smooth == value) continue;
        face.smooth = value;
        face.normals.clear();
        ++changed;
    }
    return changed;
}

int64_t mesh_edit_mark_edges(int64_t id, int64_t kind, bool on) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    const int32_t bit = kind == 1 ? EDGE_SHARP : EDGE_SEAM;
    int64_t changed = 0;
    for (int32_t e : mesh->SelectedEdges()) {
        int32_t& flags = mesh->edges[size_t(e)].flags;
        const int32_t next = on ? (flags | bit) : (flags & ~bit);
        if (next == flags) continue;
        flags = next;
        ++changed;
    }
    if (kind == 1 && changed > 0) mesh->ClearCustomNormals();
    return changed;
}

// ---------------------------------------------------------------------------
// Bulk data.

ArrType mesh_edit_data(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    if (!mesh) return out;
    mesh->RebuildTopology();
    ArrType positions, counts, corners, uvs, materials, smooth, names, edges, has_uv, edge_flags;
    positions.Reserve(int64_t(3 * mesh->verts.size()));
    for (const MeshVert& v : mesh->verts) {
        positions.Push(VarType(v.x));
        positions.Push(VarType(v.y));
        positions.Push(VarType(v.z));
    }
    for (const MeshFace& f : mesh->faces) {
        counts.Push(VarType(double(f.verts.size())));
        for (int32_t v : f.verts) corners.Push(VarType(double(v)));
        for (size_t c = 0; c < 2 * f.verts.size(); ++c) uvs.Push(VarType(c < f.uvs.size() ? f.uvs[c] : 0.0));
        materials.Push(VarType(double(f.material)));
        smooth.Push(VarType(double(f.smooth)));
        has_uv.Push(VarType(double(f.has_uv)));
    }
    for (const std::string& name : mesh->materials)
        names.Push(VarType(StringType::FromQString(QString::fromStdString(name))));
    for (const MeshEdge& e : mesh->edges) {
        edges.Push(VarType(double(e.vert_a)));
        edges.Push(VarType(double(e.vert_b)));
        edge_flags.Push(VarType(double(e.flags & 15)));
    }
    for (ArrType* part : {&positions, &counts, &corners, &uvs, &materials, &smooth, &names, &edges, &has_uv,
                          &edge_flags})
        out.Push(VarType(std::move(*part)));
    return out;
}

bool mesh_edit_data_set(int64_t id, const VarType& data) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return false;
    const VarType* d = &data;
    while (d->storage == VarType::TVariantRef) d = d->varRef;
    if (d->storage != VarType::TArray && d->storage != VarType::TArrayRef) return false;
    const ArrType& parts = *d->arr;
    if (parts.length < 8) return false;
    auto list = [&parts](int64_t i) { return i < parts.length ? ValueToReals(parts.data[i]) : std::vector<double>(); };
    const std::vector<double> positions = list(0), counts = list(1), corners = list(2), uvs = list(3),
                              materials = list(4), smooth = list(5), edges = list(7), has_uv = list(8),
                              edge_flags = list(9);
    const VarType* names_value = &parts.data[6];
    while (names_value->storage == VarType::TVariantRef) names_value = names_value->varRef;
    if (names_value->storage != VarType::TArray && names_value->storage != VarType::TArrayRef) return false;
    const ArrType& names = *names_value->arr;

    EditMesh fresh;
    fresh.select_mode = mesh->select_mode;
    for (int64_t i = 0; i < names.length; ++i) fresh.materials.push_back(Utf8(names.data[i].ToStr()));

    const size_t vertex_count = positions.size() / 3;
    fresh.verts.reserve(vertex_count);
    for (size_t v = 0; v < vertex_count; ++v) fresh.AddVert({positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]}, 0);

    fresh.faces.reserve(counts.size());
    size_t c = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        const int64_t n = RealToInt(counts[k]);
        if (n < 3 || uint64_t(n) > corners.size() - c || uint64_t(n) > uvs.size() / 2 - c) return false;
        MeshFace face;
        for (int64_t j = 0; j < n; ++j) {
            const double value = corners[c + size_t(j)];
            const int64_t v = RealToInt(value);
            if (!(value >= 0) || !InRange(v, vertex_count)) return false;
            // A corner repeating the one before it is dropped, as compaction
            // would drop it, so no face ever has a side from a vertex to itself.
            if (!face.verts.empty() && face.verts.back() == int32_t(v)) continue;
            face.verts.push_back(int32_t(v));
            face.uvs.push_back(uvs[2 * (c + size_t(j))]);
            face.uvs.push_back(uvs[2 * (c + size_t(j)) + 1]);
        }
        while (face.verts.size() > 1 && face.verts.back() == face.verts.front()) {
            face.verts.pop_back();
            face.uvs.resize(face.uvs.size() - 2);
        }
        if (face.verts.size() < 3) return false;
        int64_t mat = k < materials.size() ? RealToInt(materials[k]) : 0;
        if (!InRange(mat, fresh.materials.size())) {
            mat = 0;
            fresh.EnsureMaterial();
        }
        face.material = int32_t(mat);
        face.smooth = (k < smooth.size() && smooth[k] > 0.5) ? 1 : 0;
        face.has_uv = (k >= has_uv.size() || has_uv[k] > 0.5) ? 1 : 0;
        fresh.faces.push_back(std::move(face));
        c += size_t(n);
    }

    std::unordered_set<EdgeKey> keys;
    fresh.edges.reserve(edges.size() / 2);
    for (size_t p = 0; p + 1 < edges.size(); p += 2) {
        const double a = edges[p], b = edges[p + 1];
        const int64_t ia = RealToInt(a), ib = RealToInt(b);
        if (!(a >= 0) || !(b >= 0) || !InRange(ia, vertex_count) || !InRange(ib, vertex_count) || ia == ib)
            return false;
        const size_t pair = p / 2;
        const int32_t flags = pair < edge_flags.size() ? int32_t(RealToInt(edge_flags[pair]) & 15) : 0;
        fresh.edges.push_back({int32_t(ia), int32_t(ib), flags});
        keys.insert(EdgeKeyOf(int32_t(ia), int32_t(ib)));
    }
    for (const MeshFace& face : fresh.faces) {
        const size_t n = face.verts.size();
        for (size_t j = 0; j < n; ++j) {
            const int32_t a = face.verts[j], b = face.verts[(j + 1) % n];
            if (a == b || !keys.insert(EdgeKeyOf(a, b)).second) continue;
            fresh.edges.push_back({a, b, 0});
        }
    }
    if (!fresh.faces.empty()) fresh.EnsureMaterial();

    fresh.mtllib = std::move(mesh->mtllib);
    fresh.undo_stack = std::move(mesh->undo_stack);
    fresh.redo_stack = std::move(mesh->redo_stack);
    fresh.InvalidateTopology();
    *mesh = std::move(fresh);
    return true;
}

ZB_SCRIPT(mesh_edit_create);
ZB_SCRIPT(mesh_edit_destroy);
ZB_SCRIPT(mesh_edit_exists);
ZB_SCRIPT(mesh_edit_clear);
ZB_SCRIPT(mesh_edit_copy);
ZB_SCRIPT(mesh_edit_stats);
ZB_SCRIPT(mesh_edit_vert_get);
ZB_SCRIPT(mesh_edit_vert_set);
ZB_SCRIPT(mesh_edit_add_vert);
ZB_SCRIPT(mesh_edit_add_face);
ZB_SCRIPT(mesh_edit_edge_get);
ZB_SCRIPT(mesh_edit_face_get);
ZB_SCRIPT(mesh_edit_face_uv_set);
ZB_SCRIPT(mesh_edit_face_flags);
ZB_SCRIPT(mesh_edit_edge_flags);
ZB_SCRIPT(mesh_edit_uvs_set);
ZB_SCRIPT(mesh_edit_selected);
ZB_SCRIPT(mesh_edit_active);
ZB_SCRIPT(mesh_edit_materials);
ZB_SCRIPT(mesh_edit_material_add);
ZB_SCRIPT(mesh_edit_material_rename);
ZB_SCRIPT(mesh_edit_set_material);
ZB_SCRIPT(mesh_edit_set_smooth);
ZB_SCRIPT(mesh_edit_mark_edges);
ZB_SCRIPT(mesh_edit_data);
ZB_SCRIPT(mesh_edit_data_set);

}  // namespace CppProject
