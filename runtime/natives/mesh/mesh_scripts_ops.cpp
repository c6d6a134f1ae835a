// Mesh script functions: primitives and the topology operations (extrude to
// bisect), joining and separating meshes and splitting loose parts apart.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_ops.h"
#include "runtime/natives/mesh/mesh_scripts.h"

namespace CppProject {

namespace {

template <class Operation>
int64_t OnMesh(int64_t id, Operation operation) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? int64_t(operation(*mesh)) : 0;
}

}  // namespace

int64_t mesh_edit_primitive(int64_t id, StringType kind, const ArrType& params, const MatrixType& matrix) {
    const std::string name = kind.ToQString().toStdString();
    const std::vector<double> values = ArrayToReals(params);
    const MeshMatrix m = MeshMatrixFrom(matrix);
    return OnMesh(id, [&](EditMesh& mesh) { return mesh.AddPrimitive(name, values, m); });
}

int64_t mesh_edit_extrude(int64_t id, double amount) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshExtrude(mesh, amount); });
}

int64_t mesh_edit_duplicate(int64_t id) { return OnMesh(id, MeshDuplicate); }

int64_t mesh_edit_inset(int64_t id, double thickness, double depth, bool individual) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshInset(mesh, thickness, depth, individual); });
}

int64_t mesh_edit_loop_cut(int64_t id, int64_t edge, int64_t cuts) {
    return OnMesh(id, [&](EditMesh& mesh) {
        if (edge < 0 || uint64_t(edge) >= mesh.edges.size()) return 0;
        return MeshLoopCut(mesh, int32_t(edge), ClampToInt32(cuts));
    });
}

int64_t mesh_edit_bevel(int64_t id, double width, int64_t segments) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshBevel(mesh, width, ClampToInt32(segments)); });
}

int64_t mesh_edit_subdivide(int64_t id, int64_t cuts) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshSubdivide(mesh, ClampToInt32(cuts)); });
}

int64_t mesh_edit_merge(int64_t id, int64_t mode, double distance) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshMerge(mesh, ClampToInt32(mode), distance); });
}

int64_t mesh_edit_dissolve(int64_t id, int64_t mode) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshDissolve(mesh, ClampToInt32(mode)); });
}

int64_t mesh_edit_delete(int64_t id, int64_t mode) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshDelete(mesh, ClampToInt32(mode)); });
}

int64_t mesh_edit_fill(int64_t id) { return OnMesh(id, MeshFill); }

int64_t mesh_edit_bridge(int64_t id) { return OnMesh(id, MeshBridge); }

int64_t mesh_edit_flip_normals(int64_t id) { return OnMesh(id, MeshFlipSelected); }

int64_t mesh_edit_recalc_normals(int64_t id, bool inside) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshRecalcNormals(mesh, inside); });
}

int64_t mesh_edit_split(int64_t id) { return OnMesh(id, MeshSplit); }

int64_t mesh_edit_separate(int64_t id, int64_t target) {
    EditMesh* source = FindEditMesh(id);
    EditMesh* into = FindEditMesh(target);
    if (!source || !into) return 0;
    return MeshSeparate(*source, *into);
}

int64_t mesh_edit_join(int64_t id, int64_t source, const MatrixType& matrix) {
    EditMesh* target = FindEditMesh(id);
    EditMesh* from = FindEditMesh(source);
    if (!target || !from) return 0;
    return MeshJoin(*target, *from, MeshMatrixFrom(matrix));
}

int64_t mesh_edit_mirror(int64_t id, int64_t axis, double centre, bool duplicate, double threshold) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshMirror(mesh, ClampToInt32(axis), centre, duplicate, threshold); });
}

int64_t mesh_edit_triangulate(int64_t id) { return OnMesh(id, MeshTriangulate); }

int64_t mesh_edit_bisect(int64_t id, double px, double py, double pz, double nx, double ny, double nz,
                         bool selected_only) {
    return OnMesh(id, [&](EditMesh& mesh) { return MeshBisect(mesh, {px, py, pz}, {nx, ny, nz}, selected_only); });
}

int64_t mesh_edit_bisect_world(int64_t id, const MatrixType& matrix, double px, double py, double pz, double nx,
                               double ny, double nz, bool selected_only) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    const MeshMatrix m = MeshMatrixFrom(matrix);
    MeshMatrix inverse;
    if (!MeshMat4Invert(m, inverse)) return 0;
    const Vec3 point = MeshMatrixApply(inverse, {px, py, pz});
    // A plane normal goes to mesh space through the transpose of the upper
    // 3 x 3 (the inverse transpose of the inverse); its length does not matter.
    const Vec3 normal{m[0] * nx + m[1] * ny + m[2] * nz, m[4] * nx + m[5] * ny + m[6] * nz,
                      m[8] * nx + m[9] * ny + m[10] * nz};
    return MeshBisect(*mesh, point, normal, selected_only);
}

int64_t mesh_edit_loose_parts(int64_t id) {
    return OnMesh(id, [](EditMesh& mesh) {
        int32_t count = 0;
        MeshLooseParts(mesh, count);
        return count;
    });
}

ArrType mesh_edit_separate_loose(int64_t id, int64_t limit) {
    ArrType result;
    EditMesh* source = FindEditMesh(id);
    if (!source) return result;
    int32_t parts = 0;
    const std::vector<int32_t> part = MeshLooseParts(*source, parts);
    if (parts <= 1 || limit < int64_t(parts) - 1) return result;
    source->RebuildTopology();
    const size_t nf = source->faces.size(), ne = source->edges.size(), nv = source->verts.size();
    EditMeshRegistry& registry = EditMeshRegistry::Global();

    for (int32_t d = 1; d < parts; ++d) {
        std::vector<uint8_t> face_filter(nf, 0), edge_filter(ne, 0), vert_filter(nv, 0);
        for (size_t f = 0; f < nf; ++f) face_filter[f] = part[size_t(source->faces[f].verts[0])] == d;
        for (size_t e = 0; e < ne; ++e)
            edge_filter[e] = source->edge_faces[e].empty() && part[size_t(source->edges[e].vert_a)] == d;
        for (size_t v = 0; v < nv; ++v) vert_filter[v] = part[v] == d && source->vert_edges[v].empty();

        const int64_t new_id = registry.Create();
        EditMesh& target = *registry.Find(new_id);
        target.mtllib = source->mtllib;
        target.select_mode = source->select_mode;
        target.SnapshotLooseEdges();
        std::vector<int32_t> map;
        MeshAppendFrom(target, *source, MeshMatrixIdentity(), 0, &face_filter, &vert_filter, &edge_filter, &map);
        target.Compact();
        MeshCopyEdgeMarks(target, *source, map);
        result.Push(VarType(double(new_id)));
    }

    source->SnapshotLooseEdges();
    for (MeshFace& f : source->faces)
        if (part[size_t(f.verts[0])] != 0) f.flags |= FLAG_DELETED;
    for (MeshEdge& e : source->edges)
        if (part[size_t(e.vert_a)] != 0) e.flags |= FLAG_DELETED;
    for (size_t v = 0; v < nv; ++v)
        if (part[v] != 0) source->verts[v].flags |= FLAG_DELETED;
    source->Compact();
    source->FlushSelection();
    return result;
}

ZB_SCRIPT(mesh_edit_primitive);
ZB_SCRIPT(mesh_edit_extrude);
ZB_SCRIPT(mesh_edit_duplicate);
ZB_SCRIPT(mesh_edit_inset);
ZB_SCRIPT(mesh_edit_loop_cut);
ZB_SCRIPT(mesh_edit_bevel);
ZB_SCRIPT(mesh_edit_subdivide);
ZB_SCRIPT(mesh_edit_merge);
ZB_SCRIPT(mesh_edit_dissolve);
ZB_SCRIPT(mesh_edit_delete);
ZB_SCRIPT(mesh_edit_fill);
ZB_SCRIPT(mesh_edit_bridge);
ZB_SCRIPT(mesh_edit_flip_normals);
ZB_SCRIPT(mesh_edit_recalc_normals);
ZB_SCRIPT(mesh_edit_split);
ZB_SCRIPT(mesh_edit_separate);
ZB_SCRIPT(mesh_edit_join);
ZB_SCRIPT(mesh_edit_mirror);
ZB_SCRIPT(mesh_edit_triangulate);
ZB_SCRIPT(mesh_edit_bisect);
ZB_SCRIPT(mesh_edit_bisect_world);
ZB_SCRIPT(mesh_edit_loose_parts);
ZB_SCRIPT(mesh_edit_separate_loose);

}  // namespace CppProject
