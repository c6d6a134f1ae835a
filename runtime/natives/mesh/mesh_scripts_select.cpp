// Mesh script functions: selection, hiding, projection and picking, the
// selection's centre and normal, and transforms of the selected vertices.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_ops.h"
#include "runtime/natives/mesh/mesh_scripts.h"

#include <cmath>

namespace CppProject {

namespace {

bool InRange(int64_t index, size_t count) { return index >= 0 && uint64_t(index) < count; }

ArrType Reals(std::initializer_list<double> values) {
    ArrType out;
    for (double v : values) out.Push(VarType(v));
    return out;
}

int64_t Transform(int64_t id, const MeshMatrix& matrix) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->TransformSelection(matrix) : 0;
}

}  // namespace

int64_t mesh_edit_select_mode(int64_t id, int64_t mode) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    if (mode < 1 || mode > 7) return mesh->select_mode;
    return mesh->SetSelectMode(int32_t(mode));
}

bool mesh_edit_select(int64_t id, int64_t kind, int64_t index, bool on) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || kind < 0 || kind > 2) return false;
    const size_t count = kind == 0 ? mesh->verts.size() : kind == 1 ? mesh->edges.size() : mesh->faces.size();
    if (!InRange(index, count)) return false;
    return mesh->SelectElement(int32_t(kind), int32_t(index), on);
}

int64_t mesh_edit_select_all(int64_t id, int64_t action) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return mesh->SelectAll(action == 1 ? 1 : action == 2 ? 2 : 0);
}

int64_t mesh_edit_select_linked(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->SelectLinked() : 0;
}

int64_t mesh_edit_select_loop(int64_t id, int64_t edge, bool extend) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(edge, mesh->edges.size())) return 0;
    const std::vector<int32_t> loop = mesh->EdgeLoop(int32_t(edge));
    mesh->SelectEdges(loop, extend);
    return int64_t(loop.size());
}

int64_t mesh_edit_select_ring(int64_t id, int64_t edge, bool extend) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh || !InRange(edge, mesh->edges.size())) return 0;
    std::vector<int32_t> ring_edges, ring_faces;
    bool closed = false;
    mesh->EdgeRing(int32_t(edge), ring_edges, ring_faces, closed);
    if (!extend) mesh->DeselectAll();
    for (int32_t e : ring_edges) {
        MeshEdge& ed = mesh->edges[size_t(e)];
        ed.flags |= FLAG_SELECTED;
        mesh->verts[size_t(ed.vert_a)].flags |= FLAG_SELECTED;
        mesh->verts[size_t(ed.vert_b)].flags |= FLAG_SELECTED;
    }
    if (mesh->select_mode & 1)
        mesh->FlushFromVerts();
    else if (mesh->select_mode & 2)
        mesh->FlushFromEdges();
    else
        mesh->FlushSelection();
    return int64_t(ring_edges.size());
}

int64_t mesh_edit_select_grow(int64_t id, bool grow) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->GrowSelection(grow) : 0;
}

int64_t mesh_edit_select_box(int64_t id, const MatrixType& matrix, double width, double height, double x1, double y1,
                             double x2, double y2, int64_t mode, bool occlude) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    return mesh->SelectBox(MeshMatrixFrom(matrix), width, height, x1, y1, x2, y2, ClampToInt32(mode), occlude);
}

int64_t mesh_edit_select_similar(int64_t id, int64_t criterion, double threshold) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? MeshSelectSimilar(*mesh, ClampToInt32(criterion), threshold) : 0;
}

int64_t mesh_edit_hide(int64_t id, bool unselected) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->Hide(unselected) : 0;
}

int64_t mesh_edit_reveal(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->Reveal() : 0;
}

int64_t mesh_edit_project(int64_t id, const MatrixType& matrix, double width, double height, bool occlude) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh ? mesh->Project(MeshMatrixFrom(matrix), width, height, occlude) : 0;
}

ArrType mesh_edit_pick(int64_t id, double x, double y, int64_t mode, double radius) {
    const EditMesh* mesh = FindEditMesh(id);
    int32_t kind = -1, index = -1;
    double distance = 0.0;
    if (mesh) mesh->Pick(x, y, ClampToInt32(mode), radius, kind, index, distance);
    if (kind < 0 || index < 0) return Reals({-1.0, -1.0, 0.0});
    return Reals({double(kind), double(index), distance});
}

int64_t mesh_edit_nearest_selected(int64_t id, double x, double y) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh || mesh->verts.empty()) return -1;
    const size_t n = mesh->verts.size();
    const bool cached = mesh->projection_valid && mesh->vert_screen_x.size() == n &&
                        mesh->vert_screen_y.size() == n && mesh->vert_projected.size() == n;
    int64_t best = -1;
    double best_distance = 1e300;
    for (size_t v = 0; v < n; ++v) {
        if ((mesh->verts[v].flags & (FLAG_SELECTED | FLAG_HIDDEN)) != FLAG_SELECTED) continue;
        if (!cached) return int64_t(v);
        if (!mesh->vert_projected[v]) continue;
        const double d = std::hypot(mesh->vert_screen_x[v] - x, mesh->vert_screen_y[v] - y);
        if (d < best_distance) {
            best_distance = d;
            best = int64_t(v);
        }
    }
    return best;
}

ArrType mesh_edit_selection_center(int64_t id, int64_t mode) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return Reals({0.0, 0.0, 0.0});
    const Vec3 c = mesh->SelectionCentre(mode == 1 ? 1 : 0);
    return Reals({c.x, c.y, c.z});
}

ArrType mesh_edit_selection_normal(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return Reals({0.0, 0.0, 0.0});
    const Vec3 n = mesh->SelectionNormal();
    return Reals({n.x, n.y, n.z});
}

int64_t mesh_edit_translate(int64_t id, double x, double y, double z) {
    return Transform(id, MeshMatrixTranslate({x, y, z}));
}

int64_t mesh_edit_rotate(int64_t id, int64_t axis, double angle, double px, double py, double pz) {
    return Transform(id, MeshMatrixRotate(axis < 0 ? 0 : axis > 2 ? 2 : axis, angle, {px, py, pz}));
}

int64_t mesh_edit_scale(int64_t id, double sx, double sy, double sz, double px, double py, double pz) {
    return Transform(id, MeshMatrixScale({sx, sy, sz}, {px, py, pz}));
}

int64_t mesh_edit_transform(int64_t id, const MatrixType& matrix) { return Transform(id, MeshMatrixFrom(matrix)); }

ZB_SCRIPT(mesh_edit_select_mode);
ZB_SCRIPT(mesh_edit_select);
ZB_SCRIPT(mesh_edit_select_all);
ZB_SCRIPT(mesh_edit_select_linked);
ZB_SCRIPT(mesh_edit_select_loop);
ZB_SCRIPT(mesh_edit_select_ring);
ZB_SCRIPT(mesh_edit_select_grow);
ZB_SCRIPT(mesh_edit_select_box);
ZB_SCRIPT(mesh_edit_select_similar);
ZB_SCRIPT(mesh_edit_hide);
ZB_SCRIPT(mesh_edit_reveal);
ZB_SCRIPT(mesh_edit_project);
ZB_SCRIPT(mesh_edit_pick);
ZB_SCRIPT(mesh_edit_nearest_selected);
ZB_SCRIPT(mesh_edit_selection_center);
ZB_SCRIPT(mesh_edit_selection_normal);
ZB_SCRIPT(mesh_edit_translate);
ZB_SCRIPT(mesh_edit_rotate);
ZB_SCRIPT(mesh_edit_scale);
ZB_SCRIPT(mesh_edit_transform);

}  // namespace CppProject
